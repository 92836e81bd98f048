"""The Shuttle mode's obstacle maps ("ShuttleObstruct_1.json" to "_15.json") and floor
gaps ("ShuttleGround.json").

Map units (0.591 points each). A piece is 1620 long; a lane or floor band is
0.15 x 1136 points = 288 units high, its floor strip takes 0 to 21, so heroes move in
21 to 288. The rules every map keeps, checked by `check` here and by the asset test:

- every obstacle, at rest and along its whole motion (rotations sweep their
  circumscribed circle, moves their travel), stays inside 21 to 288, except the two
  riders of map 15's circle, which the band clips;
- at every x the obstacles standing there at rest leave a free passage of at least
  110 units (a shown hero is about 42), and an obstacle that moves or turns leaves one
  at every moment of its motion;
- between two passages the course climbs or drops at most one unit per unit run, so
  the hero (tap-rise about 7 units a frame, course 3.8 units a frame) can follow;
- no obstacle comes within 20 units of either candidate gap column (gap centre +/- 60);
- obstacles keep 120 units clear of both piece ends, so pieces join fairly.

Motions used (see the game's map motions): map 6 up/down by 72, maps 7 and 8 turning
bars, map 10 type 2 only (down 108 and back: type 1 would drift lower every cycle),
maps 11 and 13 approach moves (135 and 80 units), map 14 bobbing and spinning pieces,
map 15 two riders on opposite sides of the circle (list indexes 0 and 2) plus turning bars.
"""
import math

UNIT = 0.591
BAND_LO, BAND_HI = 21.0, 288.0
PASSAGE = 110.0
GAP_HALF, GAP_MARGIN = 60.0, 20.0
END_MARGIN = 120.0
PIECE = 1620.0


def ob(x, y, w, h, rot=0, act=0, typ=0, general=False):
    return {"shap": 1, "post_x": x, "post_y": y, "width": w, "height": h, "rotate": rot,
            "isAction": act, "actionType": typ, "isGeneralAction": general}


MAPS = {
    1: [ob(300, 61, 40, 80), ob(820, 233, 40, 110), ob(1320, 66, 50, 90)],
    2: [ob(260, 246, 44, 84), ob(560, 61, 44, 80), ob(1100, 240, 40, 96), ob(1400, 71, 40, 100)],
    3: [ob(240, 76, 60, 110), ob(600, 238, 60, 100), ob(900, 71, 50, 100), ob(1380, 228, 50, 120)],
    4: [ob(320, 155, 40, 40), ob(700, 61, 36, 80), ob(1000, 243, 36, 90), ob(1380, 155, 44, 44)],
    5: [ob(200, 66, 40, 90), ob(420, 238, 40, 100), ob(980, 81, 40, 120), ob(1250, 243, 40, 90)],
    6: [ob(300, 90, 40, 50, act=1, typ=1), ob(640, 236, 40, 60, act=1, typ=2), ob(1000, 61, 60, 80),
        ob(1360, 200, 40, 50, act=1, typ=2)],
    7: [ob(380, 96, 16, 110, act=1), ob(900, 238, 50, 100), ob(1320, 210, 16, 110, act=1, rot=90)],
    8: [ob(260, 233, 40, 110), ob(640, 100, 16, 120, act=1, rot=45), ob(1280, 205, 16, 120, act=1, rot=135)],
    9: [ob(250, 120, 40, 40, rot=45), ob(560, 230, 60, 116), ob(820, 71, 60, 100), ob(1380, 210, 44, 44, rot=45)],
    10: [ob(300, 240, 40, 50, act=1, typ=2), ob(740, 71, 60, 100), ob(1100, 245, 40, 40, act=1, typ=2),
         ob(1400, 66, 40, 90)],
    11: [ob(300, 66, 40, 60, act=1, typ=1, general=True), ob(700, 243, 40, 60, act=1, typ=2, general=True),
         ob(1100, 61, 50, 80), ob(1400, 250, 40, 60, act=1, typ=2, general=True)],
    12: [ob(220, 71, 70, 100), ob(520, 238, 70, 100), ob(1020, 76, 70, 110), ob(1340, 233, 70, 110)],
    13: [ob(300, 80, 40, 40, act=1, typ=1, general=True), ob(640, 240, 40, 40, act=1, typ=2, general=True),
         ob(1020, 95, 16, 110, act=1, typ=3, general=True), ob(1400, 61, 50, 80)],
    14: [ob(300, 262, 36, 36, typ=1), ob(640, 95, 16, 110, typ=2), ob(1000, 40, 36, 36, typ=3),
         ob(1360, 42, 26, 26, typ=4)],
    # Map 15: indexes 0 and 2 ride the circle (centre 459/150, radius 150) half a turn apart.
    15: [ob(459, 250, 30, 30, typ=2), ob(1080, 210, 16, 110, typ=1), ob(459, 50, 30, 30, typ=2),
         ob(1400, 66, 50, 90)],
}

# Two candidate gap centres per map: (x1, x2).
GROUND = {1: (560, 1070), 2: (400, 830), 3: (420, 1140), 4: (510, 1190), 5: (700, 1100),
          6: (470, 820), 7: (640, 1110), 8: (450, 960), 9: (400, 1110), 10: (520, 920),
          11: (500, 900), 12: (370, 780), 13: (470, 1210), 14: (470, 820), 15: (760, 1240)}

CIRCLE_C, CIRCLE_R = (271.269 / UNIT, 88.65 / UNIT), 88.65 / UNIT


def _half_extents(o, angle):
    a = math.radians(angle)
    w, h = o["width"], o["height"]
    hx = abs(w / 2 * math.cos(a)) + abs(h / 2 * math.sin(a))
    hy = abs(w / 2 * math.sin(a)) + abs(h / 2 * math.cos(a))
    return hx, hy


def motion(map_no, o, index):
    """The obstacle's motion as (kind, amount): ('still'), ('spin'), ('move', dy_lo, dy_hi),
    ('circle'), ('movespin', lo, hi)."""
    act, typ = o["isAction"], o["actionType"]
    if map_no == 6 and act:
        return ("move", 0, 72) if typ == 1 else ("move", -72, 0)
    if map_no in (7, 8) and act:
        return ("spin",)
    if map_no == 10 and act:
        return ("move", -54 * 3, 54) if typ == 1 else ("move", -108, 0)
    if map_no == 11 and act and o["isGeneralAction"]:
        return ("move", 0, 135) if typ == 1 else ("move", -135, 0)
    if map_no == 13 and act and o["isGeneralAction"]:
        return {1: ("move", 0, 80), 2: ("move", -80, 0), 3: ("spin",)}.get(typ, ("still",))
    if map_no == 14:
        return {1: ("move", -222, 0), 2: ("spin",), 3: ("move", 0, 222), 4: ("movespin", 0, 222)}.get(typ, ("still",))
    if map_no == 15:
        return {1: ("spin",), 2: ("circle",)}.get(typ, ("still",))
    return ("still",)


def footprint(map_no, o, index):
    """(x_lo, x_hi, y_lo, y_hi) swept over the whole motion."""
    m = motion(map_no, o, index)
    x, y = o["post_x"], o["post_y"]
    if m[0] in ("spin", "movespin"):
        r = math.hypot(o["width"], o["height"]) / 2
        lo, hi = (m[1], m[2]) if m[0] == "movespin" else (0, 0)
        return (x - r, x + r, y - r + lo, y + r + hi)
    if m[0] == "circle":
        r = math.hypot(o["width"], o["height"]) / 2
        cx, cy = CIRCLE_C
        return (cx - CIRCLE_R - r, cx + CIRCLE_R + r, cy - CIRCLE_R - r, cy + CIRCLE_R + r)
    hx, hy = _half_extents(o, o["rotate"])
    if m[0] == "move":
        return (x - hx, x + hx, y - hy + m[1], y + hy + m[2])
    return (x - hx, x + hx, y - hy, y + hy)


def rest_box(o):
    hx, hy = _half_extents(o, o["rotate"])
    return (o["post_x"] - hx, o["post_x"] + hx, o["post_y"] - hy, o["post_y"] + hy)


def _passages(boxes, x):
    """Free intervals of the band at x given (x0, x1, y0, y1) boxes."""
    spans = sorted((b[2], b[3]) for b in boxes if b[0] <= x <= b[1])
    free, cur = [], BAND_LO
    for lo, hi in spans:
        if lo > cur:
            free.append((cur, lo))
        cur = max(cur, hi)
    if cur < BAND_HI:
        free.append((cur, BAND_HI))
    return free


def check(map_no, obstacles, gaps):
    """Answers a list of problems (empty when the map keeps every rule)."""
    problems = []
    for i, o in enumerate(obstacles):
        m = motion(map_no, o, i)
        fx0, fx1, fy0, fy1 = footprint(map_no, o, i)
        rx0, rx1, ry0, ry1 = rest_box(o)
        if m[0] != "circle" and (fy0 < BAND_LO - 1e-6 or fy1 > BAND_HI + 1e-6):
            problems.append("map %d obstacle %d leaves the band (%.0f..%.0f)" % (map_no, i, fy0, fy1))
        if ry0 < BAND_LO - 1e-6 or ry1 > BAND_HI + 1e-6:
            problems.append("map %d obstacle %d rests outside the band" % (map_no, i))
        if fx0 < END_MARGIN or fx1 > PIECE - END_MARGIN:
            problems.append("map %d obstacle %d too near a piece end" % (map_no, i))
        for g in gaps:
            if fx1 > g - GAP_HALF - GAP_MARGIN and fx0 < g + GAP_HALF + GAP_MARGIN:
                problems.append("map %d obstacle %d in the gap column at %d" % (map_no, i, g))
        if m[0] != "still":
            # Whatever it does, the moving obstacle alone leaves a passage at every moment.
            r = (math.hypot(o["width"], o["height"]) / 2) if m[0] in ("spin", "movespin", "circle") else \
                _half_extents(o, o["rotate"])[1]
            if m[0] == "circle":
                lo, hi = CIRCLE_C[1] - CIRCLE_R, CIRCLE_C[1] + CIRCLE_R
            else:
                lo, hi = o["post_y"] + (m[1] if len(m) > 1 else 0), o["post_y"] + (m[2] if len(m) > 2 else 0)
            for yc in (lo, (lo + hi) / 2, hi):
                best = max(max(0.0, yc - r - BAND_LO), max(0.0, BAND_HI - (yc + r)))
                if best < PASSAGE:
                    problems.append("map %d obstacle %d closes the band at y %.0f" % (map_no, i, yc))
                    break
    rest = [rest_box(o) for o in obstacles]
    for a in range(len(obstacles)):
        for b in range(a + 1, len(obstacles)):
            fa, fb = footprint(map_no, obstacles[a], a), footprint(map_no, obstacles[b], b)
            both_ride = motion(map_no, obstacles[a], a)[0] == motion(map_no, obstacles[b], b)[0] == "circle"
            if fa[1] > fb[0] and fb[1] > fa[0] and not both_ride:
                problems.append("map %d obstacles %d and %d share a column" % (map_no, a, b))
    prev = None
    for x in range(0, int(PIECE) + 1, 5):
        free = [f for f in _passages(rest, x) if f[1] - f[0] >= PASSAGE]
        if not free:
            problems.append("map %d has no passage at x %d" % (map_no, x))
            break
        if prev is not None:
            px, pfree = prev
            reach = (x - px) * 1.0 + 1e-6
            ok = any(a[0] - reach <= b[1] and b[0] <= a[1] + reach for a in pfree for b in free)
            if not ok:
                problems.append("map %d: passages at x %d and %d are too far apart" % (map_no, px, x))
        prev = (x, free)
    for g in gaps:
        if not (10 < g < 1610):
            problems.append("map %d gap centre %d outside 10..1610" % (map_no, g))
    return problems


def files():
    """Yields (name, JSON-ready value) for the fifteen maps and the ground file."""
    for n in range(1, 16):
        yield "ShuttleObstruct_%d.json" % n, MAPS[n]
    yield "ShuttleGround.json", [{"x1": GROUND[n][0], "x2": GROUND[n][1]} for n in range(1, 16)]
