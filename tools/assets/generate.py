"""Makes every asset of the game from code, deterministically.

    tools/assets/generate.sh [--out assets] [--stage build-assets/frames] [--pack-sheet PATH]

Output layout (as the running game sees it: the asset root plus the search-path
folders "sounds", "cfgs", "AdRes", "holiday" and "shuttleJson"):

  assets/                  sprite sheets (Assets.plist/.bsa, Achievement.plist/.bsa), bitmap fonts,
                           particle effects, the plain picture files, ShareNewMode.jpg
  assets/sounds/           every sound effect (.mp3)
  assets/cfgs/             string_cn.plist, string_en.plist, AchievementCfg.plist, AdConfig.plist,
                           json/ads_config.json
  assets/AdRes/            promotion pictures: TovakGame/*.png, aiPaiAd.jpg, ad_close.png, ad_yes.png
  assets/holiday/          holiday pictures and the snowfall effect
  assets/shuttleJson/      ShuttleGround.json, ShuttleObstruct_1.json to _15.json

The frames are first written as plain PNGs into the staging folder (not committed) and
packed with the engine's pack_sheet tool under the texture-archive key (the setting
"sheet.key"; the game uses the same default). The staging folder also receives
contact sheets of all frames for a visual check.
"""
import argparse
import glob
import json
import os
import plistlib
import shutil
import subprocess
import sys

from PIL import Image, ImageDraw, ImageFont

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import badges  # noqa: E402
import common  # noqa: E402
import data  # noqa: E402
import fonts  # noqa: E402
import heroes  # noqa: E402
import particles  # noqa: E402
import shuttle  # noqa: E402
import sounds  # noqa: E402
import ui  # noqa: E402

SHEET_KEY = "0x6B1A2C3D,0x11E4F5A6,0x9C8B7A65,0x2F3E4D5C"
ROOT = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))


def write_plist(path, value):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    text = plistlib.dumps(value, fmt=plistlib.FMT_XML, sort_keys=True)
    # Readers need no document type line; leave it out.
    text = b"\n".join(l for l in text.split(b"\n") if not l.startswith(b"<!DOCTYPE"))
    with open(path, "wb") as f:
        f.write(text)


def write_json(path, value):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        json.dump(value, f, ensure_ascii=False, indent=1, sort_keys=False)
        f.write("\n")


def clean(out):
    os.makedirs(out, exist_ok=True)
    for entry in os.listdir(out):
        if entry == "README.md":
            continue
        p = os.path.join(out, entry)
        shutil.rmtree(p) if os.path.isdir(p) else os.remove(p)


def find_pack_sheet(explicit):
    if explicit:
        return explicit
    env = os.environ.get("PACK_SHEET")
    if env:
        return env
    found = sorted(glob.glob(os.path.join(ROOT, "build*", "pack_sheet")), key=os.path.getmtime, reverse=True)
    if not found:
        sys.exit("generate: pack_sheet not found; build it (cmake --build <dir> --target pack_sheet) "
                 "or pass --pack-sheet")
    return found[0]


def pack(tool, out_base, frames_dir):
    files = sorted(glob.glob(os.path.join(frames_dir, "*.png")))
    subprocess.run([tool, "--key", SHEET_KEY, "--out", out_base] + files, check=True)


def promo_poster():
    """aiPaiAd.jpg: the prize campaign's poster (own colours)."""
    w, h = 480, 640
    cv = common.Canvas(w, h, scale=w / 100.0, ox=0, oy=h)
    c = cv.ctx
    import cairo
    g = cairo.LinearGradient(0, 0, 0, h * 100.0 / w)
    g.add_color_stop_rgb(0, 0.98, 0.45, 0.30)
    g.add_color_stop_rgb(1, 0.99, 0.80, 0.35)
    c.rectangle(0, 0, 100, h * 100.0 / w)
    c.set_source(g)
    c.fill()
    u = h * 100.0 / w
    for x, y, s in ((22, 30, 1.0), (70, 26, 1.3), (48, 18, 0.8)):
        c.new_path()
        common.rrect_path(c, x - 9 * s, y - 8 * s, 18 * s, 14 * s, 2)
        c.set_source_rgb(0.85, 0.15, 0.25)
        c.fill()
        c.rectangle(x - 1.5 * s, y - 8 * s, 3 * s, 14 * s)
        c.set_source_rgb(1, 0.85, 0.3)
        c.fill()
    for txt, y, size in (("WIN PRIZES", u * 0.82, 13), ("PLAY BRISKO", u * 0.7, 8)):
        c.new_path()
        common.text_path(c, txt, 50, y, size)
        c.set_source_rgb(1, 1, 1)
        c.fill()
    img = cv.image()
    hero = heroes.draw_hero(1, heroes.win_pose(6), (192, 208), 1.32)
    img.alpha_composite(hero, (144, 250))
    bg = Image.new("RGBA", img.size, (255, 255, 255, 255))
    bg.alpha_composite(img)
    return bg


def share_picture():
    """ShareNewMode.jpg: the picture shared with the share-a-mode prompt."""
    w = h = 600
    bg = Image.new("RGBA", (w, h), (255, 189, 185, 255))
    cv = common.Canvas(w, h, scale=w / 100.0, ox=0, oy=h)
    c = cv.ctx
    for txt, y, size, rgb in (("BRISKO", 84, 17, (0.89, 0.15, 0.57)), ("NEW MODE!", 70, 9, (0.2, 0.2, 0.2))):
        c.new_path()
        common.text_path(c, txt, 50, y, size)
        c.set_source_rgb(*rgb)
        c.fill()
    c.rectangle(8, 14, 84, 1.4)
    c.set_source_rgb(0.89, 0.15, 0.57)
    c.fill()
    bg.alpha_composite(cv.image())
    for k, hero in enumerate((1, 2, 3, 4, 5)):
        img = heroes.draw_hero(hero, heroes.run_pose(k), (64, 100), 0.88)
        img = tint(img, (227, 38, 145))
        bg.alpha_composite(img, (60 + k * 100, 390))
    return bg


def tint(img, rgb):
    r, g, b, a = img.split()
    return Image.merge("RGBA", (r.point(lambda v: v * rgb[0] // 255), g.point(lambda v: v * rgb[1] // 255),
                                b.point(lambda v: v * rgb[2] // 255), a))


def contact_sheet(frames, path, width=1800, tinted=True):
    """All frames on one page with their names, untinted on grey and tinted on a theme."""
    font = ImageFont.truetype("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 10)
    cells = []
    for name, img in frames:
        cw, ch = max(img.width, 70), img.height + 14
        cells.append((name, img, cw, ch))
    x = y = 4
    row_h = 0
    placed = []
    for name, img, cw, ch in cells:
        if x + cw * 2 + 8 > width:
            x, y, row_h = 4, y + row_h + 6, 0
        placed.append((name, img, x, y))
        x += cw * 2 + 10
        row_h = max(row_h, ch)
    sheet = Image.new("RGBA", (width, y + row_h + 8), (96, 100, 110, 255))
    d = ImageDraw.Draw(sheet)
    for name, img, x, y in placed:
        d.rectangle([x + img.width + 1, y, x + 2 * img.width + 1, y + img.height], fill=(255, 189, 185, 255))
        sheet.alpha_composite(img, (x, y))
        sheet.alpha_composite(tint(img, (227, 38, 145)), (x + img.width + 1, y))
        d.text((x, y + img.height + 1), name[:28], fill=(255, 255, 255, 255), font=font)
    sheet.save(path)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--out", default=os.path.join(ROOT, "assets"))
    ap.add_argument("--stage", default=os.path.join(ROOT, "build-assets", "frames"))
    ap.add_argument("--pack-sheet", default=None)
    ap.add_argument("--no-sounds", action="store_true", help="keep the sounds already in --out")
    args = ap.parse_args()
    out, stage = os.path.abspath(args.out), os.path.abspath(args.stage)
    tool = find_pack_sheet(args.pack_sheet)

    kept_sounds = None
    if args.no_sounds and os.path.isdir(os.path.join(out, "sounds")):
        kept_sounds = os.path.join(stage, "..", "kept_sounds")
        shutil.rmtree(kept_sounds, ignore_errors=True)
        shutil.copytree(os.path.join(out, "sounds"), kept_sounds)
    clean(out)
    shutil.rmtree(stage, ignore_errors=True)
    sheet_dir, ach_dir = os.path.join(stage, "Assets"), os.path.join(stage, "Achievement")
    os.makedirs(sheet_dir)
    os.makedirs(ach_dir)

    sheet_frames = []
    # Pictures: frames of Assets.plist and/or plain files.
    for entry in ui.ITEMS:
        name, w, h, fn, where, folder = entry
        if name == "Y_3_Achievement_1.png":
            continue
        img = ui.render(entry)
        if "file" in where:
            common.save_png(img, os.path.join(out, folder, name))
        if "sheet" in where:
            common.save_png(img, os.path.join(sheet_dir, name))
            sheet_frames.append((name, img))
    clipped = []
    for name, img in heroes.frames():
        common.save_png(img, os.path.join(sheet_dir, name))
        sheet_frames.append((name, img))
        # A hero touching the top or a side of its frame would be cut off on screen.
        box = img.getchannel("A").point(lambda v: 255 if v > 10 else 0).getbbox()
        if box and (box[0] == 0 or box[1] == 0 or box[2] == img.width):
            clipped.append(name)
    if clipped:
        sys.exit("generate: heroes cut off by their frames: " + ", ".join(clipped))
    badge_frames = []
    for name, img in badges.frames():
        common.save_png(img, os.path.join(ach_dir, name))
        badge_frames.append((name, img))
        if name == "Y_3_Achievement_1.png":
            common.save_png(img, os.path.join(out, name))
            common.save_png(img, os.path.join(sheet_dir, name))

    pack(tool, os.path.join(out, "Assets"), sheet_dir)
    pack(tool, os.path.join(out, "Achievement"), ach_dir)

    for fnt, png, page in fonts.fonts():
        name = png[:-4]
        with open(os.path.join(out, name + ".fnt"), "w", encoding="utf-8") as f:
            f.write(fnt)
        common.save_png(page, os.path.join(out, png))

    for path, value in particles.effects():
        if path.endswith(".png"):
            common.save_png(value, os.path.join(out, path))
        else:
            write_plist(os.path.join(out, path), value)

    if kept_sounds:
        shutil.copytree(kept_sounds, os.path.join(out, "sounds"))
    else:
        for name, samples in sounds.sounds():
            sounds.encode(samples, os.path.join(out, "sounds", name))

    en, cn = data.string_tables()
    write_plist(os.path.join(out, "cfgs", "string_en.plist"), en)
    write_plist(os.path.join(out, "cfgs", "string_cn.plist"), cn)
    write_plist(os.path.join(out, "cfgs", "AchievementCfg.plist"), {"Achievements": data.achievements()})
    write_plist(os.path.join(out, "cfgs", "AdConfig.plist"), data.ad_apps())
    write_json(os.path.join(out, "cfgs", "json", "ads_config.json"), data.ADS_CONFIG)
    for name, value in shuttle.files():
        write_json(os.path.join(out, "shuttleJson", name), value)
    problems = [p for n in range(1, 16) for p in shuttle.check(n, shuttle.MAPS[n], shuttle.GROUND[n])]
    if problems:
        sys.exit("generate: unfair Shuttle maps:\n  " + "\n  ".join(problems))

    common.save_jpg(promo_poster(), os.path.join(out, "AdRes", "aiPaiAd.jpg"))
    common.save_jpg(share_picture(), os.path.join(out, "ShareNewMode.jpg"))

    contact_sheet(sheet_frames, os.path.join(stage, "..", "contact_sheet.png"))
    contact_sheet(badge_frames[::5] + badge_frames[1:25], os.path.join(stage, "..", "contact_badges.png"))

    total = 0
    for dirpath, _, names in os.walk(out):
        total += sum(os.path.getsize(os.path.join(dirpath, n)) for n in names)
    print("generate: %d frames in Assets, %d in Achievement, %.2f MB under %s"
          % (len(sheet_frames) + 1, len(badge_frames), total / 1e6, out))


if __name__ == "__main__":
    main()
