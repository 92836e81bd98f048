"""Achievement badges: one 128 x 128 picture per achievement, named
"<key>_Achievement_<tier>.png" (for example "Y_3_Achievement_1.png"), 350 in all.

A badge is the mode's icon inside a rim that grows richer with the tier (1 plain ring,
2 double ring, 3 studded ring, 4 scalloped rim, 5 scalloped rim with ribbons and a
star), with one pip per difficulty step under the icon. The board tints badges with
the theme colour, so a badge is stored as a white cut-out: the gap inside the rim, the
icon, the pips and the tier marks are holes, which any tint leaves readable.
"""
import math

from common import LIGHT, MID, WHITE, circle, cut_out, line, paint, paint_layers, poly, polar, ring
import ui

SIZE = 128


def _scallop(c, r_in, r_out, n):
    c.new_sub_path()
    for k in range(n * 2 + 1):
        a = math.radians(90 + k * 180.0 / n)
        r = r_out if k % 2 == 0 else r_in
        (c.move_to if k == 0 else c.line_to)(50 + r * math.cos(a), 50 + r * math.sin(a))
    c.close_path()


def _star(cx, cy, r, color=WHITE):
    pts = [polar(cx, cy, r if k % 2 == 0 else r * 0.45, 90 + k * 36) for k in range(10)]
    return poly(pts, color)


def draw_badge(mode, level, tier):
    """level: difficulty - 1 (1 to 5); tier: 1 to 5."""
    cv = ui.new_canvas(SIZE, SIZE)
    c = cv.ctx
    rim = []
    if tier >= 5:
        rim += [poly([(30, 22), (18, 2), (30, 6), (38, -2), (42, 20)], WHITE),
                poly([(70, 22), (82, 2), (70, 6), (62, -2), (58, 20)], WHITE)]
    if tier >= 4:
        from common import Prim
        rim.append(Prim("fill", lambda c: _scallop(c, 41, 47, 18), WHITE))
        rim.append(circle((50, 50), 39, LIGHT, outline=False))
        face_r = 35
    else:
        rim.append(circle((50, 50), 44, WHITE))
        rim.append(circle((50, 50), 38, LIGHT, outline=False))
        face_r = 34
    paint_layers(cv, [rim], outline_px=1.3)
    extras = [circle((50, 50), face_r, WHITE, outline=False)]
    if tier == 2:
        extras.append(ring((50, 50), 41, 1.6, MID))
    if tier == 3:
        for k in range(12):
            extras.append(circle(polar(50, 50, 41, k * 30 + 15), 1.9, MID))
    paint(cv, extras)
    if tier >= 5:
        paint_layers(cv, [[_star(50, 92, 9)]], outline_px=1.1)
    # The mode icon, drawn light on the white face.
    icon = ui.render(("mode", 100, 100, ui.mode_icon(mode), set(), ""))
    icon = icon.resize((52, 52))
    grey = icon.copy()
    r, g, b, a = grey.split()
    from PIL import Image
    grey = Image.merge("RGBA", (r.point(lambda v: v * 150 // 255), g.point(lambda v: v * 150 // 255),
                                b.point(lambda v: v * 150 // 255), a))
    img = cv.image()
    img.alpha_composite(grey, (38, 30))
    pips = ui.new_canvas(SIZE, SIZE)
    prims = []
    for i in range(level):
        x = 50 + (i - (level - 1) / 2) * 8
        prims.append(poly([(x, 26), (x + 3, 23), (x, 20), (x - 3, 23)], MID))
    paint(pips, prims)
    img.alpha_composite(pips.image())
    # Only the white parts stay; everything drawn grey or dark becomes a hole.
    return cut_out(img, dark=0.82, light=0.95)


KEY_PREFIX = {100001: "C", 100002: "S", 100003: "E", 100004: "B", 100005: "Y", 100006: "BT",
              100007: "AA", 100008: "SHUTTLE"}


def achievement_key(mode, difficulty):
    n = difficulty - 1
    if mode in KEY_PREFIX:
        return "%s_%d" % (KEY_PREFIX[mode], n)
    return "M_%d_%d" % (mode, n)


def badge_name(mode, difficulty, tier):
    return "%s_Achievement_%d.png" % (achievement_key(mode, difficulty), tier)


def frames():
    for mode in range(100001, 100015):
        for d in range(2, 7):
            for tier in range(1, 6):
                yield badge_name(mode, d, tier), draw_badge(mode, d - 1, tier)
