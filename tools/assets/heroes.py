"""The ten heroes: stick figures drawn from one skeleton, each with its own build,
headgear and prop, in four series:

  role%d_00..05.png        run cycle            34 x 50 px   (lane runners size blocks from hero 1)
  role%d_win_00..11.png    cheer and jump       64 x 80 px
  role%d_lose_00..11.png   slump, kneel, fall   64 x 80 px   (00 to 11 is one continuous fall, so
                                                              any 0..k..0 walk looks like a stumble)
  lumber_role%d_00..01.png axe up / axe swung   120 x 150 px (taller than the
                                                           140-point branch bound)

Why these run-frame sizes (design 680 x 1136): the classic mode sizes blocks from
role1_00 (w0, h0) up to 2.5 w0 x 2.2 h0 and jumps 3 h high. With w0 = 34, h0 = 50
the widest, tallest block (85 x 110) is cleared for about 20 frames (166 points at
8.3 points a frame) while the hero's probes span 0.9 w0 = 31 points, so even the
worst block leaves a fair tap window; six lanes (161 points each) still hold the
1.95 h jump without leaving the screen. The Shuttle mode shows heroes at half size
(17 x 25) inside 170-point bands. All heroes share the frame sizes; heroes 2, 4 and 8
carry something trailing behind them (headband tails, coat tails, neckerchief), so their body stands a
little forward in the frame, which is why the game probes their back foot closer in.

Why the pose size: the hero chooser puts a locked hero's price and coin (or lock)
at -1.2 w left of the left hero's frame and 2.4 w right of the right one's, the two
heroes standing at a quarter and three quarters of the row. A 64-point frame puts
the right mark's centre 1.9 w = 122 points right of its hero, so a four-digit price
(about 70 points at 30 points) stays whole on screens down to 620 points wide. The
figures are drawn at 0.48 so the fully fallen pose (lose_11, the widest) still fits
the 64 points; cheering hands and jumps fit the 80-point height.

Colours: white bodies with a dark outline, far-side limbs light grey. The game tints
heroes with the theme colour (white becomes the colour, grey a darker shade); where a
screen shows a hero untinted the outline keeps it visible on a white background.
"""
import math

from common import (Canvas, DARK, LIGHT, MID, WHITE, circle, curve, line, lerp,
                    paint_layers, path, poly, rrect)

THIGH, SHIN, TORSO = 24.0, 23.0, 30.0
UARM, FARM = 16.0, 15.0
HEAD_R = 11.0

RUN_SIZE = (34, 50)
POSE_SIZE = (64, 80)
POSE_SCALE = 0.48
LUMBER_SIZE = (120, 150)

# ---------------------------------------------------------------- skeleton

def _dir(a):
    r = math.radians(a)
    return (math.sin(r), -math.cos(r))


def _add(p, d, k):
    return (p[0] + d[0] * k, p[1] + d[1] * k)


def _rot(p, c, deg):
    """Rotates p about c clockwise by deg (forward fall for a right-facing hero)."""
    r = -math.radians(deg)
    x, y = p[0] - c[0], p[1] - c[1]
    return (c[0] + x * math.cos(r) - y * math.sin(r), c[1] + x * math.sin(r) + y * math.cos(r))


POSE_KEYS = dict(x=0, dy=0, lean=0, head=0, bh=0, bk=0, fh=0, fk=0, ba=0, be=0, fa=0, fe=0,
                 rot=0, air=False)


def joints(pose, build):
    p = dict(POSE_KEYS)
    p.update(pose)
    torso = TORSO * build.get("torso", 1.0)
    hip = (p["x"] + build.get("shift", 0.0), THIGH + SHIN + p["dy"])
    neck = _add(hip, _dir(180 - p["lean"]), torso)
    j = {"hip": hip, "neck": neck}
    hr = HEAD_R * build.get("head", 1.0)
    j["head_r"] = hr
    j["head"] = _add(neck, _dir(180 - p["lean"] - p["head"] * 0.6), hr + 1.5)
    j["tilt"] = p["lean"] + p["head"]
    sh = _add(neck, _dir(180 - p["lean"]), -2.5)
    j["shoulder"] = sh
    for side in ("b", "f"):
        a, k = p[side + "h"], p[side + "k"]
        knee = _add(hip, _dir(a), THIGH)
        foot = _add(knee, _dir(a - k), SHIN)
        j[side + "knee"], j[side + "foot"] = knee, foot
        a, e = p[side + "a"] + p["lean"], p[side + "e"]
        elbow = _add(sh, _dir(a), UARM)
        hand = _add(elbow, _dir(a + e), FARM)
        j[side + "elbow"], j[side + "hand"] = elbow, hand
        j[side + "arm_angle"] = a + e
    if p["rot"]:
        for key, v in list(j.items()):
            if isinstance(v, tuple):
                j[key] = _rot(v, hip, p["rot"])
        j["tilt"] += p["rot"]
    lw = build.get("lw", 7.0)
    pts = [v for v in j.values() if isinstance(v, tuple)]
    low = min(y for _, y in pts)
    low = min(low, j["head"][1] - hr)
    if not p["air"]:
        shift = -(low - lw / 2)
        for key, v in list(j.items()):
            if isinstance(v, tuple):
                j[key] = (v[0], v[1] + shift)
    j["lw"] = lw
    j["t"] = p.get("t", 0.0)
    return j


# ---------------------------------------------------------------- hero designs

def _limb(a, b, c, lw, color=WHITE):
    return line([a, b, c], lw, color)


def _eye(j, dx=0.42, dy=0.18, r=1.9):
    hc, hr, t = j["head"], j["head_r"], math.radians(j["tilt"])
    ex, ey = hr * dx, hr * dy
    x = hc[0] + ex * math.cos(t) + ey * math.sin(t)
    y = hc[1] - ex * math.sin(t) + ey * math.cos(t)
    return circle((x, y), r, DARK, outline=False)


def _local(j, pts, origin="head"):
    """Points given in the head's frame (x forward, y up) turned with the head tilt."""
    o = j[origin]
    t = math.radians(j["tilt"])
    return [(o[0] + x * math.cos(t) + y * math.sin(t), o[1] - x * math.sin(t) + y * math.cos(t))
            for x, y in pts]


def standard_body(j, build, back, body, front, limbs=True):
    lw = j["lw"]
    if limbs:
        back.append(_limb(j["hip"], j["bknee"], j["bfoot"], lw, LIGHT))
        back.append(_limb(j["shoulder"], j["belbow"], j["bhand"], lw * 0.92, LIGHT))
    tw = build.get("torso_w", lw * 1.15)
    body.append(line([j["hip"], j["neck"]], tw))
    if limbs:
        front.append(_limb(j["hip"], j["fknee"], j["ffoot"], lw))
        front.append(_limb(j["shoulder"], j["felbow"], j["fhand"], lw * 0.92))


def head_plain(j, body):
    body.append(circle(j["head"], j["head_r"]))
    body.append(_eye(j))


def hero1(j, back, body, front, build):
    """Kip: the plain runner with a curl of hair."""
    standard_body(j, build, back, body, front)
    head_plain(j, body)
    r = j["head_r"]
    p = _local(j, [(-2, r - 1), (-1, r + 5), (4, r + 6), (5, r + 2)])
    body.append(curve(p[0], p[1], p[2], p[3], 3.2))


def hero2(j, back, body, front, build):
    """Ninja: masked head, long headband tails streaming behind, sword on the back."""
    t = j["t"]
    n, hp = j["neck"], j["hip"]
    back.append(line([(n[0] + 7, n[1] + 7), (hp[0] - 12, hp[1] - 3)], 3.6, LIGHT))
    back.append(line([(n[0] + 5, n[1] + 5), (n[0] + 9, n[1] + 9)], 6.0, MID))
    r = j["head_r"]
    k = _local(j, [(-r + 1, 2.5)])[0]
    for off, amp in ((0.0, 1.0), (-3.0, 0.8)):
        pts = [k]
        for i in range(1, 6):
            pts.append((k[0] - i * 6.0, k[1] + off * i * 0.3 - i * 0.6 +
                        math.sin(t * 2 * math.pi + i * 1.1 + off) * (0.8 + i * 0.6) * amp))
        back.append(line(pts, 3.2, LIGHT))
    standard_body(j, build, back, body, front)
    body.append(circle(j["head"], r))
    body.append(line(_local(j, [(-r, 2.5), (r, 2.5)]), 4.6, DARK, outline=False))
    body.append(circle(_local(j, [(r * 0.45, 2.4)])[0], 1.5, WHITE, outline=False))


def hero3(j, back, body, front, build):
    """Robot: box head with antenna, box chest, jointed limbs."""
    lw = j["lw"]
    back.append(_limb(j["hip"], j["bknee"], j["bfoot"], lw, LIGHT))
    back.append(_limb(j["shoulder"], j["belbow"], j["bhand"], lw * 0.9, LIGHT))
    n, hp = j["neck"], j["hip"]
    c = ((n[0] + hp[0]) / 2, (n[1] + hp[1]) / 2)
    body.append(poly(_box(c, 17, 27, j["tilt"])))
    body.append(line([(c[0] - 3, c[1] + 3), (c[0] + 4, c[1] + 3)], 2.4, MID, outline=False))
    r = j["head_r"]
    body.append(poly(_local(j, [(-r, -r * 0.9), (r, -r * 0.9), (r, r * 0.9), (-r, r * 0.9)])))
    ant = _local(j, [(-2, r * 0.9), (-4, r + 7)])
    body.append(line(ant, 2.4))
    body.append(circle(ant[1], 3.0, LIGHT))
    body.append(line(_local(j, [(r * 0.1, r * 0.15), (r * 0.75, r * 0.15)]), 3.0, DARK, outline=False))
    front.append(_limb(j["hip"], j["fknee"], j["ffoot"], lw))
    front.append(_limb(j["shoulder"], j["felbow"], j["fhand"], lw * 0.9))
    for k in ("fknee", "felbow"):
        front.append(circle(j[k], lw * 0.42, LIGHT, outline=False))


def hero4(j, back, body, front, build):
    """Pirate: tricorn hat, eye patch, long coat tails flying behind."""
    t = j["t"]
    n, hp = j["neck"], j["hip"]
    wave = math.sin(t * 2 * math.pi) * 3
    back.append(poly([(n[0] + 2, n[1] - 2), (n[0] - 6, n[1] - 1),
                      (hp[0] - 24, hp[1] - 6 + wave), (hp[0] - 27, hp[1] - 14 - wave),
                      (hp[0] - 12, hp[1] - 12), (hp[0] + 2, hp[1] - 4)], LIGHT))
    standard_body(j, build, back, body, front)
    head_plain(j, body)
    r = j["head_r"]
    body.append(poly(_local(j, [(-r - 5, r - 3), (-r + 2, r + 7), (0, r + 4), (r - 2, r + 7), (r + 5, r - 3),
                                (0, r - 1)])))
    body.append(line(_local(j, [(-r - 3, r - 2.5), (r + 3, r - 2.5)]), 2.2, MID, outline=False))
    body.append(circle(_local(j, [(r * 0.42, r * 0.18)])[0], 3.4, DARK, outline=False))
    body.append(line(_local(j, [(r * 0.42, r * 0.18), (-r * 0.6, r * 0.75)]), 1.4, DARK, outline=False))


def hero5(j, back, body, front, build):
    """Knight: stocky, visored helmet with a plume, round shield on the far arm."""
    if build.get("props", True):
        h = j["bhand"]
        back.append(circle(h, 8.0, LIGHT))
        back.append(circle(h, 2.6, MID, outline=False))
    standard_body(j, build, back, body, front)
    r = j["head_r"]
    body.append(poly(_local(j, [(-r, -r * 0.8), (r * 0.95, -r * 0.8), (r * 1.05, r * 0.4), (r * 0.6, r * 0.95),
                                (-r * 0.6, r * 0.95), (-r, r * 0.4)])))
    body.append(line(_local(j, [(r * 0.1, r * 0.1), (r * 0.95, r * 0.1)]), 2.6, DARK, outline=False))
    p = _local(j, [(0, r * 0.9), (-4, r + 8), (-12, r + 8), (-17, r + 1)])
    body.append(curve(p[0], p[1], p[2], p[3], 4.4, LIGHT))


def hero6(j, back, body, front, build):
    """Wizard: pointed hat, long beard, staff with an orb."""
    if build.get("props", True):
        h = j["fhand"]
        a = math.radians(j["farm_angle"] * 0.15)
        top = (h[0] + 14 * math.sin(a + math.pi), h[1] + 14)
        bot = (h[0] - 16 * math.sin(a), h[1] - 22)
        front.append(line([bot, top], 2.8, LIGHT))
        front.append(circle(top, 3.6))
    standard_body(j, build, back, body, front)
    head_plain(j, body)
    r = j["head_r"]
    body.append(poly(_local(j, [(-r - 4, r - 3), (r + 4, r - 3), (r * 0.2, r - 1), (-r * 0.1, r + 16),
                                (-r * 0.9, r - 1)], )))
    body.append(poly(_local(j, [(-r - 4, r - 4), (r + 4, r - 4), (r + 3, r - 1), (-r - 3, r - 1)]), LIGHT))
    body.append(poly(_local(j, [(r * 0.1, -r * 0.3), (r * 0.95, -r * 0.2), (r * 0.3, -r * 1.9)]), LIGHT))


def hero7(j, back, body, front, build):
    """Astronaut: glass helmet ring, air pack on the back."""
    n, hp = j["neck"], j["hip"]
    c = ((n[0] * 0.65 + hp[0] * 0.35) - 7, (n[1] * 0.65 + hp[1] * 0.35))
    back.append(poly(_box(c, 10, 18, j["tilt"]), LIGHT))
    standard_body(j, build, back, body, front)
    body.append(circle(j["head"], j["head_r"] * 1.18, LIGHT))
    body.append(circle(_local(j, [(j["head_r"] * 0.22, 0.5)])[0], j["head_r"] * 0.78, WHITE, outline=False))
    body.append(circle(_local(j, [(j["head_r"] * 0.55, j["head_r"] * 0.4)])[0], 1.8, MID, outline=False))
    body.append(_eye(j, 0.5, 0.0))


def hero8(j, back, body, front, build):
    """Cowboy: slim, wide-brimmed hat, neckerchief flapping behind."""
    t = j["t"]
    n = j["neck"]
    w = math.sin(t * 2 * math.pi) * 2
    back.append(poly([(n[0] - 1, n[1] + 2), (n[0] - 15, n[1] + 2 + w), (n[0] - 12, n[1] - 5 - w),
                      (n[0] - 2, n[1] - 3)], LIGHT))
    standard_body(j, build, back, body, front)
    head_plain(j, body)
    r = j["head_r"]
    body.append(line(_local(j, [(-r - 7, r - 2), (r + 8, r - 2)]), 3.0))
    body.append(poly(_local(j, [(-r * 0.75, r - 2), (-r * 0.65, r + 7), (0, r + 5), (r * 0.65, r + 7),
                                (r * 0.75, r - 2)])))
    for side, layer, col in (("b", back, LIGHT), ("f", front, WHITE)):
        f = j[side + "foot"]
        layer.append(rrect(f[0] - 3, f[1] - 3.5, 9, 7.5, 2.5, col))


def hero9(j, back, body, front, build):
    """Samurai: topknot, headband, katana worn at the hip."""
    hp = j["hip"]
    a = math.radians(j["tilt"] * 0.5 + 100)
    tip = (hp[0] - 26 * math.sin(a) * -1, hp[1] + 26 * math.cos(a))
    back.append(line([(hp[0] + 6, hp[1] + 3), (hp[0] - 24, hp[1] - 6)], 3.2, LIGHT))
    back.append(line([(hp[0] + 6, hp[1] + 3), (hp[0] + 11, hp[1] + 4.5)], 4.6, MID))
    standard_body(j, build, back, body, front)
    head_plain(j, body)
    r = j["head_r"]
    body.append(line(_local(j, [(-r, r * 0.35), (r, r * 0.35)]), 3.0, LIGHT, outline=False))
    body.append(circle(_local(j, [(-r * 0.35, r + 3)])[0], 4.2))
    body.append(line(_local(j, [(-r * 0.35, r + 3), (-r * 1.1, r + 1)]), 3.0, LIGHT))


def hero10(j, back, body, front, build):
    """King: crown, royal cape, sceptre."""
    t = j["t"]
    n, hp = j["neck"], j["hip"]
    wave = math.sin(t * 2 * math.pi) * 2.5
    back.append(poly([(n[0] + 3, n[1] + 1), (n[0] - 7, n[1] + 2), (hp[0] - 18, hp[1] - 10 + wave),
                      (hp[0] - 4, hp[1] - 14 - wave), (hp[0] + 4, hp[1] - 2)], LIGHT))
    if build.get("props", True):
        h = j["fhand"]
        front.append(line([(h[0] - 4, h[1] - 9), (h[0] + 3, h[1] + 11)], 2.6, LIGHT))
        front.append(circle((h[0] + 3.5, h[1] + 12.5), 3.0))
    standard_body(j, build, back, body, front)
    head_plain(j, body)
    r = j["head_r"]
    body.append(poly(_local(j, [(-r * 0.8, r - 3), (r * 0.8, r - 3), (r * 0.9, r + 8), (r * 0.45, r + 3),
                                (0, r + 9), (-r * 0.45, r + 3), (-r * 0.9, r + 8)])))
    body.append(circle(_local(j, [(0, r + 1)])[0], 1.6, MID, outline=False))


def _box(c, w, h, tilt):
    t = math.radians(tilt)
    pts = []
    for x, y in ((-w / 2, -h / 2), (w / 2, -h / 2), (w / 2, h / 2), (-w / 2, h / 2)):
        pts.append((c[0] + x * math.cos(t) + y * math.sin(t), c[1] - x * math.sin(t) + y * math.cos(t)))
    return pts


HEROES = {
    1: (hero1, {}),
    2: (hero2, {"shift": 5}),
    3: (hero3, {"lw": 7.0}),
    4: (hero4, {"shift": 5}),
    5: (hero5, {"lw": 8.6, "torso_w": 14.0, "head": 1.05}),
    6: (hero6, {"lw": 6.4}),
    7: (hero7, {"lw": 8.0, "torso_w": 12.0, "head": 0.95}),
    8: (hero8, {"shift": 5, "lw": 5.8, "head": 0.95}),
    9: (hero9, {}),
    10: (hero10, {}),
}

# Display names as the hero table has them (English, Chinese); the art follows them.
NAMES = {
    1: ("Stickman", "火柴人"), 2: ("Ninja", "忍者"), 3: ("Robot", "机器人"), 4: ("Pirate", "海盗"),
    5: ("Knight", "骑士"), 6: ("Wizard", "巫师"), 7: ("Astronaut", "宇航员"), 8: ("Cowboy", "牛仔"),
    9: ("Samurai", "武士"), 10: ("King", "国王"),
}

# ---------------------------------------------------------------- animations

def run_pose(i):
    p = 2 * math.pi * i / 6
    return dict(lean=13, head=-4,
                fh=34 * math.sin(p), fk=12 + 52 * max(0.0, math.cos(p)),
                bh=-34 * math.sin(p), bk=12 + 52 * max(0.0, -math.cos(p)),
                fa=-38 * math.sin(p), fe=78, ba=38 * math.sin(p), be=78, t=i / 6)


def _interp(keys, i):
    ks = sorted(keys)
    for a, b in zip(ks, ks[1:]):
        if a <= i <= b:
            t = (i - a) / (b - a)
            pa, pb = keys[a], keys[b]
            out = {}
            for k in set(pa) | set(pb):
                va, vb = pa.get(k, POSE_KEYS.get(k, 0)), pb.get(k, POSE_KEYS.get(k, 0))
                out[k] = (va if t < 0.5 else vb) if isinstance(va, bool) else lerp(va, vb, t)
            return out
    return dict(keys[ks[-1]])


STAND = dict(bh=-7, fh=7, ba=10, be=12, fa=-10, fe=12)

WIN_KEYS = {
    0: dict(STAND),
    2: dict(dy=-9, lean=16, bh=28, bk=62, fh=34, fk=66, ba=-40, be=20, fa=-30, fe=20),
    4: dict(dy=16, air=True, lean=-4, head=-12, bh=-6, bk=18, fh=8, fk=22, ba=-152, be=-6, fa=146, fe=6),
    6: dict(dy=22, air=True, lean=-2, head=-8, bh=36, bk=72, fh=22, fk=64, ba=-146, be=-10, fa=140, fe=10),
    8: dict(dy=8, air=True, lean=4, bh=8, bk=22, fh=14, fk=26, ba=-130, be=-14, fa=124, fe=14),
    9: dict(dy=-6, lean=12, bh=24, bk=48, fh=28, fk=52, ba=60, be=30, fa=46, fe=30),
    10: dict(bh=-7, fh=7, ba=14, be=12, fa=148, fe=34, head=-6),
    11: dict(bh=-7, fh=7, ba=14, be=12, fa=126, fe=-18, head=-6),
}

LOSE_KEYS = {
    0: dict(STAND, head=14, lean=4, ba=4, fa=-4),
    3: dict(STAND, head=36, lean=18, ba=10, be=10, fa=6, fe=14),
    6: dict(bh=50, bk=104, fh=58, fk=110, head=34, lean=36, ba=46, be=14, fa=42, fe=22),
    8: dict(bh=4, bk=98, fh=74, fk=96, head=40, lean=52, ba=72, be=0, fa=66, fe=4),
    9: dict(bh=2, bk=70, fh=40, fk=60, head=24, lean=40, ba=96, be=0, fa=90, fe=0, rot=22),
    10: dict(bh=0, bk=30, fh=12, fk=20, head=10, lean=14, ba=130, be=0, fa=124, fe=0, rot=62),
    11: dict(bh=-2, bk=6, fh=4, fk=4, head=0, lean=2, ba=146, be=0, fa=140, fe=0, rot=88),
}


def win_pose(i):
    p = _interp(WIN_KEYS, i)
    p["t"] = i / 12
    return p


def lose_pose(i):
    p = _interp(LOSE_KEYS, i)
    p["t"] = i / 12
    return p


LUMBER_POSES = [
    dict(lean=-6, head=-4, bh=-14, fh=16, fk=6, ba=196, be=-34, fa=188, fe=-30),
    dict(lean=16, head=6, bh=-18, bk=4, fh=20, fk=14, ba=92, be=-6, fa=84, fe=-2),
]

# ---------------------------------------------------------------- rendering

def draw_hero(hero, pose, size, scale, center_x=0.5, axe=False):
    fn, build = HEROES[hero]
    if axe:
        build = dict(build, props=False, shift=0)
    cv = Canvas(size[0], size[1], scale=scale, ox=size[0] * center_x, oy=size[1] - 1.0)
    j = joints(pose, build)
    back, body, front = [], [], []
    fn(j, back, body, front, build)
    layers = [back, body, front]
    if axe:
        layers.append(_axe(j, pose))
    paint_layers(cv, layers, outline_px=1.0 if scale < 0.6 else 1.3)
    return cv.image()


def _axe(j, pose):
    h = j["fhand"]
    a = math.radians(j["farm_angle"])
    d = (math.sin(a), -math.cos(a))
    grip = (h[0] - d[0] * 6, h[1] - d[1] * 6)
    tip = (h[0] + d[0] * 34, h[1] + d[1] * 34)
    n = (-d[1], d[0])     # across the handle; the blade faces the swing direction
    if n[0] < 0:
        n = (-n[0], -n[1])
    if pose is LUMBER_POSES[1] or n[1] > 0.5:
        n = (d[1], -d[0]) if d[1] > 0 else (-d[1], d[0])
    b0 = (tip[0] - d[0] * 4, tip[1] - d[1] * 4)
    def at(u, v):
        return (b0[0] + d[0] * u + n[0] * v, b0[1] + d[1] * u + n[1] * v)
    blade = [at(-5, 0), at(-4, 6), at(-10, 15), at(10, 15), at(4, 6), at(5, 0), at(4, -4), at(-4, -4)]
    return [line([grip, tip], 4.2, LIGHT), poly(blade, WHITE),
            circle(j["bhand"], 3.2, LIGHT, outline=False)]


def frames():
    """Yields (name, Pillow image) for every hero frame."""
    for hero in range(1, 11):
        for i in range(6):
            yield "role%d_%02d.png" % (hero, i), draw_hero(hero, run_pose(i), RUN_SIZE, 0.39)
        for i in range(12):
            yield "role%d_win_%02d.png" % (hero, i), draw_hero(hero, win_pose(i), POSE_SIZE, POSE_SCALE)
        for i in range(12):
            yield "role%d_lose_%02d.png" % (hero, i), draw_hero(hero, lose_pose(i), POSE_SIZE, POSE_SCALE,
                                                                center_x=0.44)
        for i, pose in enumerate(LUMBER_POSES):
            yield "lumber_role%d_%02d.png" % (hero, i), draw_hero(hero, pose, LUMBER_SIZE, 0.86,
                                                                  center_x=0.38, axe=True)
