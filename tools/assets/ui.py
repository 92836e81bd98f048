"""Every picture that is not a hero: play pieces, icons, buttons, boxes, holiday and
promotion pictures.

Each entry is (name, width, height, draw, where): `draw(canvas)` paints in a y-up unit
space of 100 units across the picture's width; `where` is a set of "sheet" (a frame of
Assets.plist) and "file" (a plain image file) — many pictures are both, since screens
take some of them from the frame cache and others as files. Play pieces and icons are
white or light grey because the game tints them with the theme colour; holiday,
promotion and splash pictures keep their own colours.
"""
import math

import cairo

from common import (Canvas, DARK, LIGHT, MID, WHITE, circle, curve, cut_out, line, paint, paint_layers,
                    poly, polar, ring, rrect, rrect_path, text, text_path, Prim, path)
import heroes

S, F = "sheet", "file"
BAR_RIM = (0.16, 0.16, 0.16)
BOTH = {S, F}
ITEMS = []
FONT = "DejaVu Sans"
FONT_CN = "WenQuanYi Micro Hei"


def item(name, w, h, where=BOTH, folder=""):
    def deco(fn):
        ITEMS.append((name, w, h, fn, set(where), folder))
        return fn
    return deco


def unit(cv):
    """Height of the canvas in units (width is always 100)."""
    return cv.h * 100.0 / cv.w


def new_canvas(w, h):
    return Canvas(w, h, scale=w / 100.0, ox=0, oy=h)


def fill_rgb(cv, rgb, build):
    c = cv.ctx
    c.new_path()
    build(c)
    c.set_source_rgba(*[v / 255.0 for v in rgb], 1.0)
    c.fill()


# ---------------------------------------------------------------- plain blocks

@item("white_node.png", 16, 16, {F})
def white_node(cv):
    paint(cv, [poly([(0, 0), (100, 0), (100, 100), (0, 100)])])


@item("kuai_touming.png", 32, 32, {F})
def kuai_touming(cv):
    pass     # fully transparent: the arms that carry heroes and dots are invisible


@item("heroBody.png", 24, 44)
def hero_body(cv):
    paint(cv, [rrect(0, 0, 100, unit(cv), 30)])


@item("loop_yuan.png", 600, 600, {F})
def loop_ring(cv):
    # D = 600: two rings at scale 0.8 stack to 960 points, six at 0.55 fit two across.
    paint(cv, [ring((50, 50), 48.9, 2.0)])


@item("loop_yuan_shixian.png", 40, 40)
def loop_dot(cv):
    paint(cv, [circle((50, 50), 48)])


@item("triangle.png", 240, 208)
def triangle(cv):
    # The base is open: jumpers pass through it; only the slanted sides hit.
    u = unit(cv)
    paint(cv, [line([(3, 3), (50, u - 3), (97, 3)], 5.0)])


@item("circle.png", 240, 240)
def circle_gap(cv):
    # The gap covers the upper right sixth (from 12 o'clock 60 degrees clockwise).
    def build(c):
        c.new_sub_path()
        c.arc(50, 50, 47.5, math.radians(90), math.radians(390))
    paint(cv, [Prim("stroke", build, WHITE, 5.0)])


@item("cross.png", 240, 240)
def cross(cv):
    paint(cv, [line([(2.5, 50), (97.5, 50)], 5.0), line([(50.4, 2.5), (50, 97.5)], 5.0)])


@item("arrow.png", 40, 32)
def arrow(cv):
    paint(cv, [poly([(50, 78), (95, 30), (68, 30), (68, 2), (32, 2), (32, 30), (5, 30)])])


def coin_frame(i):
    def draw(cv):
        a = 2 * math.pi * i / 6
        sx = max(0.12, abs(math.cos(a)))
        c = cv.ctx
        c.save()
        c.translate(50, 50)
        c.scale(sx, 1)
        edge = Prim("fill", lambda c: (c.new_sub_path(), c.arc(0, 0, 46, 0, 2 * math.pi)), LIGHT)
        face = Prim("fill", lambda c: (c.new_sub_path(), c.arc(0, 0, 38, 0, 2 * math.pi)), WHITE)
        star = []
        for k in range(10):
            r = 22 if k % 2 == 0 else 9
            star.append(polar(0, 0, r, 90 + k * 36))
        paint_layers(cv, [[edge], [face], [poly(star, LIGHT)]], outline_px=1.0)
        c.restore()
        if sx > 0.5:
            side = 1 if math.sin(a) >= 0 else -1
            paint(cv, [curve((50 - side * 30 * sx, 70), (50 - side * 34 * sx, 55), (50 - side * 34 * sx, 45),
                             (50 - side * 30 * sx, 30), 3.5, (1, 1, 1), alpha=0.8)])
    return draw


for _i in range(6):
    item("jinbi00_%02d.png" % _i, 40, 40, {S})(coin_frame(_i))


@item("tap.png", 110, 110)
def tap(cv):
    paint(cv, [ring((50, 62), 20, 5, LIGHT), ring((50, 62), 34, 3, LIGHT, alpha=0.6)])
    _finger(cv, 50, 4, 1.0)


def _finger(cv, x, y, k):
    """A pointing hand, fingertip up at (x, y + 70k)."""
    c = cv.ctx

    def build(c):
        rrect_path(c, x - 8 * k, y + 28 * k, 16 * k, 44 * k, 8 * k)
        rrect_path(c, x - 22 * k, y, 44 * k, 40 * k, 14 * k)
        rrect_path(c, x + 4 * k, y + 22 * k, 14 * k, 24 * k, 7 * k)
        rrect_path(c, x + 14 * k, y + 16 * k, 13 * k, 22 * k, 6 * k)
    paint_layers(cv, [[path(build)]], outline_px=1.4)


@item("finger.png", 64, 80)
def finger(cv):
    _finger(cv, 50, 6, 1.2)


@item("ringWav.png", 80, 80)
def ring_wave(cv):
    paint(cv, [ring((50, 50), 44, 6)])


@item("finish.png", 60, 84)
def finish(cv):
    u = unit(cv)
    prims = [line([(12, 2), (12, u - 4)], 7)]
    for r in range(3):
        for k in range(4):
            col = WHITE if (r + k) % 2 == 0 else LIGHT
            x0, y0 = 16 + k * 20, u - 10 - (r + 1) * 16
            prims.append(poly([(x0, y0), (x0 + 20, y0), (x0 + 20, y0 + 16), (x0, y0 + 16)], col))
    paint_layers(cv, [prims], outline_px=1.0)


@item("warning.png", 64, 56)
def warning(cv):
    u = unit(cv)
    tri = poly([(50, u - 3), (97, 3), (3, 3)])
    paint_layers(cv, [[tri], [line([(50, 52), (50, 28)], 9, DARK, outline=False),
                              circle((50, 15), 5, DARK, outline=False)]], outline_px=1.2)


@item("grave.png", 60, 72)
def grave(cv):
    u = unit(cv)

    def stone(c):
        c.move_to(10, 4)
        c.line_to(10, u - 50)
        c.arc(50, u - 50, 40, math.pi, 0)
        c.line_to(90, 4)
        c.close_path()
    paint_layers(cv, [[rrect(2, 0, 96, 10, 4, LIGHT)], [path(stone)],
                      [line([(50, u - 24), (50, u - 64)], 8, LIGHT), line([(34, u - 38), (66, u - 38)], 8, LIGHT)]],
                 outline_px=1.2)


# The time bar is drawn untinted over any theme's background: a dark rim round a
# white core stands out on light and dark backgrounds alike.
@item("lumber_loadbar.png", 400, 28)
def loadbar(cv):
    u = unit(cv)
    paint(cv, [rrect(0, 0, 100, u, 3.5, BAR_RIM), rrect(1.25, 1.25, 97.5, u - 2.5, 2.6, WHITE)])


@item("lumber_loadbar_bg.png", 412, 40)
def loadbar_bg(cv):
    u = unit(cv)
    paint(cv, [Prim("stroke", lambda c: rrect_path(c, 0.6, 0.6, 98.8, u - 1.2, 4.2), BAR_RIM, 1.0),
               Prim("stroke", lambda c: rrect_path(c, 1.3, 1.3, 97.4, u - 2.6, 3.6), WHITE, 0.5)])


@item("warning_box.png", 60, 60)
def warning_box(cv):
    paint(cv, [Prim("stroke", lambda c: rrect_path(c, 6, 6, 88, 88, 16), WHITE, 12)])


@item("piano.png", 120, 120)
def piano(cv):
    # A note on the first tile: "start here".
    paint(cv, [circle((36, 26), 14), line([(48, 28), (48, 82), (76, 90), (76, 72), (48, 64)], 7),
               poly([(48, 82), (76, 90), (76, 74), (48, 66)])])


# ---------------------------------------------------------------- run frame and pop-up pieces

@item("btn_suspend.png", 72, 72)
def pause_button(cv):
    paint(cv, [ring((50, 50), 44, 6), rrect(33, 29, 11, 42, 4), rrect(56, 29, 11, 42, 4)])


def digit(d):
    def draw(cv):
        u = unit(cv)
        paint_layers(cv, [[text(str(d), 50, u / 2, u * 0.92, font=FONT)]], outline_px=2.0)
    return draw


for _d in (1, 2, 3):
    item("pause_%d.png" % _d, 150, 200)(digit(_d))


@item("rBox.png", 64, 64)
def rbox(cv):
    # Nine-slice insets: 20 px on every side (corner radius 18 px).
    paint(cv, [rrect(0, 0, 100, 100, 28)])


@item("btnFrame.png", 64, 64)
def btn_frame(cv):
    # Nine-slice insets: 20 px; a 4 px frame around a transparent middle.
    paint(cv, [Prim("stroke", lambda c: rrect_path(c, 3.5, 3.5, 93, 93, 25), WHITE, 6.5)])


@item("msgBox.png", 64, 64)
def msg_box(cv):
    paint(cv, [Prim("stroke", lambda c: rrect_path(c, 3, 3, 94, 94, 22), WHITE, 5)])


# 490 wide: the daily reward stretches it by 1.2 under nine coins a tenth of the
# screen apart, so the line spans the whole row (588 points).
@item("xian.png", 490, 4)
def xian(cv):
    paint(cv, [poly([(0, 0), (100, 0), (100, unit(cv)), (0, unit(cv))])])


@item("leaderboard_line.png", 100, 2)
def lb_line(cv):
    paint(cv, [poly([(0, 0), (100, 0), (100, unit(cv)), (0, unit(cv))])])


@item("pLine.png", 56, 3)
def p_line(cv):
    paint(cv, [poly([(0, 0), (100, 0), (100, unit(cv)), (0, unit(cv))], LIGHT)])


@item("cover.png", 32, 160)
def cover(cv):
    # Opaque at the top, clear at the bottom; the menus flip it for the lower fade.
    u = unit(cv)
    g = cairo.LinearGradient(0, u, 0, 0)
    g.add_color_stop_rgba(0, 1, 1, 1, 1)
    g.add_color_stop_rgba(1, 1, 1, 1, 0)
    c = cv.ctx
    c.rectangle(0, 0, 100, u)
    c.set_source(g)
    c.fill()


@item("remind.png", 22, 22)
def remind(cv):
    paint(cv, [circle((50, 50), 46)])


@item("page_point_normal.png", 18, 18)
def page_normal(cv):
    paint(cv, [ring((50, 50), 40, 14)])


@item("page_point_select.png", 18, 18)
def page_select(cv):
    paint(cv, [circle((50, 50), 47)])


@item("play_video.png", 84, 60)
def play_video(cv):
    u = unit(cv)
    paint(cv, [rrect(2, 2, 96, u - 4, 16)])
    c = cv.ctx
    c.set_operator(cairo.OPERATOR_CLEAR)
    c.move_to(40, u * 0.25)
    c.line_to(68, u * 0.5)
    c.line_to(40, u * 0.75)
    c.close_path()
    c.fill()
    c.set_operator(cairo.OPERATOR_OVER)


@item("loading_wait.png", 84, 84)
def spinner(cv):
    prims = []
    for k in range(10):
        prims.append(circle(polar(50, 50, 38, 90 - k * 36), 8 - k * 0.45, WHITE, alpha=1.0 - k * 0.08))
    paint(cv, prims)


@item("cancel.png", 64, 64)
def cancel(cv):
    paint(cv, [ring((50, 50), 44, 6), line([(32, 32), (68, 68)], 8), line([(32, 68), (68, 32)], 8)])


@item("close_bt.png", 80, 80, {F})
def close_bt(cv):
    paint(cv, [circle((50, 50), 48, LIGHT), line([(31, 31), (69, 69)], 10), line([(31, 69), (69, 31)], 10)])


@item("back.png", 64, 64)
def back(cv):
    # Points left; the screens mirror it for "next".
    paint(cv, [line([(64, 86), (30, 50), (64, 14)], 12)])


@item("btn_back.png", 96, 96)
def btn_back(cv):
    paint(cv, [ring((50, 50), 45, 5), line([(58, 72), (36, 50), (58, 28)], 8), line([(38, 50), (70, 50)], 8)])


@item("smile.png", 160, 160)
def smile(cv):
    # Eyes and mouth are holes (see CUT_OUT), so the face reads under any tint.
    paint(cv, [circle((50, 50), 46),
               circle((35, 60), 6, DARK, outline=False), circle((65, 60), 6, DARK, outline=False),
               curve((28, 38), (38, 20), (62, 20), (72, 38), 6, DARK, outline=False)])


@item("backMode.png", 160, 160)
def back_mode(cv):
    # "A new version": an up arrow out of a box.
    paint_layers(cv, [[rrect(12, 8, 76, 40, 10, LIGHT)],
                      [poly([(50, 94), (84, 58), (62, 58), (62, 26), (38, 26), (38, 58), (16, 58)])]],
                 outline_px=2.0)


@item("lock.png", 48, 60)
def lock(cv):
    u = unit(cv)
    paint_layers(cv, [[Prim("stroke", lambda c: (c.new_sub_path(), c.arc(50, u * 0.55, 26, 0, math.pi)), LIGHT, 11)],
                      [rrect(8, 4, 84, u * 0.55, 14)],
                      [circle((50, u * 0.33), 8, DARK, outline=False),
                       line([(50, u * 0.3), (50, u * 0.16)], 6, DARK, outline=False)]], outline_px=1.2)


def devil_head(cv, k=1.0, cx=50, cy=45):
    horns = [poly([(cx - 30 * k, cy + 22 * k), (cx - 44 * k, cy + 52 * k), (cx - 16 * k, cy + 34 * k)]),
             poly([(cx + 30 * k, cy + 22 * k), (cx + 44 * k, cy + 52 * k), (cx + 16 * k, cy + 34 * k)])]
    face = [circle((cx, cy), 34 * k)]
    feat = [poly([(cx - 24 * k, cy + 8 * k), (cx - 6 * k, cy + 2 * k), (cx - 8 * k, cy - 6 * k)], DARK, outline=False),
            poly([(cx + 24 * k, cy + 8 * k), (cx + 6 * k, cy + 2 * k), (cx + 8 * k, cy - 6 * k)], DARK, outline=False),
            curve((cx - 18 * k, cy - 14 * k), (cx - 8 * k, cy - 24 * k), (cx + 8 * k, cy - 24 * k),
                  (cx + 18 * k, cy - 14 * k), 5 * k, DARK, outline=False)]
    return [horns, face, feat]


@item("Devil.png", 100, 100)
def devil(cv):
    paint_layers(cv, devil_head(cv), outline_px=1.5)


@item("moyu_lock.png", 100, 100)
def moyu_lock(cv):
    layers = devil_head(cv, 0.9, 44, 50)
    layers.append([Prim("stroke", lambda c: (c.new_sub_path(), c.arc(76, 30, 12, 0, math.pi)), LIGHT, 6),
                   rrect(60, 2, 32, 28, 7)])
    paint_layers(cv, layers, outline_px=1.5)


@item("huizhang_why.png", 128, 128)
def badge_unknown(cv):
    paint_layers(cv, [[ring((50, 50), 44, 6, LIGHT)],
                      [text("?", 50, 50, 60, font=FONT)]], outline_px=1.5)


@item("Y_3_Achievement_1.png", 128, 128, {F})
def badge_sample(cv):
    pass    # replaced by the badge drawer in badges.py (same picture as the frame)


# ---------------------------------------------------------------- result screen

@item("paihang_left.png", 96, 80)
def paihang_left(cv):
    u = unit(cv)
    paint(cv, [rrect(14, 10, 20, 34, 3), rrect(40, 10, 20, 52, 3), rrect(66, 10, 20, 24, 3),
               line([(6, 8), (94, 8)], 4)])


@item("achievement_left.png", 96, 80)
def achievement_left(cv):
    _trophy(cv, 0.8, 50, 4)


def _trophy(cv, k, cx, y0):
    c = [path(lambda c: (c.move_to(cx - 26 * k, y0 + 90 * k), c.line_to(cx + 26 * k, y0 + 90 * k),
                         c.curve_to(cx + 26 * k, y0 + 50 * k, cx + 12 * k, y0 + 40 * k, cx, y0 + 40 * k),
                         c.curve_to(cx - 12 * k, y0 + 40 * k, cx - 26 * k, y0 + 50 * k, cx - 26 * k, y0 + 90 * k),
                         c.close_path())),
         line([(cx, y0 + 40 * k), (cx, y0 + 16 * k)], 8 * k),
         rrect(cx - 20 * k, y0, 40 * k, 14 * k, 4 * k)]
    handles = [Prim("stroke", lambda c: (c.new_sub_path(), c.arc(cx - 26 * k, y0 + 72 * k, 12 * k, math.pi * 0.5,
                                                                 math.pi * 1.5)), LIGHT, 6 * k),
               Prim("stroke", lambda c: (c.new_sub_path(), c.arc(cx + 26 * k, y0 + 72 * k, 12 * k, -math.pi * 0.5,
                                                                 math.pi * 0.5)), LIGHT, 6 * k)]
    paint(cv, handles + c)


@item("shopwall.png", 96, 96)
def shopwall(cv):
    paint_layers(cv, [[rrect(12, 8, 76, 56, 6), rrect(6, 58, 88, 18, 5, LIGHT)],
                      [poly([(44, 8), (56, 8), (56, 76), (44, 76)], LIGHT),
                       curve((50, 76), (30, 100), (16, 82), (50, 76), 5), curve((50, 76), (70, 100), (84, 82), (50, 76), 5)]],
                 outline_px=1.2)


def heart_path(c, cx, cy, k):
    c.move_to(cx, cy - 40 * k)
    c.curve_to(cx - 10 * k, cy - 26 * k, cx - 44 * k, cy - 6 * k, cx - 44 * k, cy + 16 * k)
    c.curve_to(cx - 44 * k, cy + 40 * k, cx - 10 * k, cy + 44 * k, cx, cy + 24 * k)
    c.curve_to(cx + 10 * k, cy + 44 * k, cx + 44 * k, cy + 40 * k, cx + 44 * k, cy + 16 * k)
    c.curve_to(cx + 44 * k, cy - 6 * k, cx + 10 * k, cy - 26 * k, cx, cy - 40 * k)
    c.close_path()


@item("showHeart.png", 96, 96)
def show_heart(cv):
    paint_layers(cv, [[path(lambda c: heart_path(c, 50, 48, 1.0))],
                      [curve((22, 62), (24, 74), (32, 80), (40, 80), 5, LIGHT, outline=False)]], outline_px=1.2)


@item("doubling.png", 96, 96)
def doubling(cv):
    paint_layers(cv, [[circle((36, 50), 30, LIGHT)], [circle((36, 50), 22)],
                      [text("x2", 72, 30, 34, font=FONT)]], outline_px=1.2)


@item("showVideo.png", 96, 96)
def show_video(cv):
    paint_layers(cv, [[rrect(6, 22, 62, 50, 10), poly([(70, 40), (94, 26), (94, 70), (70, 56)], LIGHT)],
                      [circle((24, 82), 10, LIGHT), circle((50, 82), 10, LIGHT)]], outline_px=1.2)


@item("AutoRecord.png", 96, 96)
def auto_record(cv):
    paint(cv, [ring((50, 50), 42, 6), circle((50, 50), 22)])


@item("NoAutoRecord.png", 96, 96)
def no_auto_record(cv):
    paint(cv, [ring((50, 50), 42, 6), circle((50, 50), 22, LIGHT), line([(22, 22), (78, 78)], 8)])


# The promoted app's icon mask and its frame. They sit on the result screen between
# BACK and SHARE (frames 200 wide at 0.28 of the width either side of the centre),
# the frame at scale 1.05: 140 leaves both buttons clear on screens 640 wide.
@item("adcBg.png", 140, 140)
def adc_bg(cv):
    paint(cv, [rrect(0, 0, 100, unit(cv), 18)])


@item("adcBg2.png", 140, 140)
def adc_bg2(cv):
    u = unit(cv)
    paint(cv, [Prim("stroke", lambda c: rrect_path(c, 1.5, 1.5, 97, u - 3, 17), WHITE, 3)])


def _badge_text(txt, size):
    def draw(cv):
        u = unit(cv)
        paint(cv, [Prim("stroke", lambda c: rrect_path(c, 2, 2, 96, u - 4, u / 2 - 2), WHITE, 3.2),
                   text(txt, 50, u / 2, size, font=FONT)])
    return draw


item("icon_online.png", 140, 56)(_badge_text("2P VS", 20))
item("AmzaingMode.png", 140, 56)(_badge_text("AMAZING", 15))


def title_img(txt, font, size):
    def draw(cv):
        u = unit(cv)
        paint_layers(cv, [[text(txt, 50, u / 2, size, font=font)]], outline_px=1.5)
    return draw


item("title_cn.png", 420, 110)(title_img("布里斯科", FONT_CN, 21))
item("title_en.png", 420, 110)(title_img("BRISKO", FONT, 19))


# ---------------------------------------------------------------- main menu and screens

def icon96(name, where=BOTH):
    return item(name, 96, 96, where)


@icon96("gengduo.png")
def more(cv):
    paint(cv, [ring((50, 50), 45, 5), circle((28, 50), 7), circle((50, 50), 7), circle((72, 50), 7)])


@icon96("shop_btn.png")
def shop(cv):
    paint_layers(cv, [[Prim("stroke", lambda c: (c.new_sub_path(), c.arc(50, 62, 16, 0, math.pi)), LIGHT, 6)],
                      [rrect(16, 8, 68, 58, 12)], [circle((50, 36), 14, LIGHT),
                                                    text("$", 50, 36, 18, DARK, font=FONT, outline=False)]],
                 outline_px=1.2)


@icon96("settings.png")
def settings(cv):
    def gear(c):
        c.new_sub_path()
        first = True
        for k in range(8):
            a = k * 45
            for da, r in ((-15, 33), (-9, 45), (9, 45), (15, 33)):
                p = polar(50, 50, r, a + da)
                (c.move_to if first else c.line_to)(*p)
                first = False
        c.close_path()
        c.new_sub_path()
        c.arc_negative(50, 50, 14, 0, -2 * math.pi)
    c = cv.ctx
    c.set_fill_rule(cairo.FILL_RULE_EVEN_ODD)
    paint(cv, [path(gear)])
    c.set_fill_rule(cairo.FILL_RULE_WINDING)


@icon96("paihang.png")
def leaderboard(cv):
    paint(cv, [rrect(10, 8, 24, 44, 4), rrect(38, 8, 24, 64, 4), rrect(66, 8, 24, 32, 4),
               poly([(50, 94), (54, 84), (64, 84), (56, 78), (59, 68), (50, 74), (41, 68), (44, 78), (36, 84), (46, 84)])])


@icon96("chengjiu.png")
def achievements(cv):
    _trophy(cv, 1.0, 50, 2)


@icon96("shequ.png")
def community(cv):
    paint_layers(cv, [[rrect(34, 30, 60, 42, 14, LIGHT), poly([(78, 32), (86, 18), (66, 32)], LIGHT)],
                      [rrect(6, 44, 60, 42, 14), poly([(20, 46), (12, 30), (34, 46)])]], outline_px=1.2)


@icon96("yanse.png")
def palette(cv):
    def body(c):
        c.move_to(50, 94)
        c.curve_to(10, 94, 4, 60, 6, 46)
        c.curve_to(10, 14, 40, 4, 58, 8)
        c.curve_to(72, 12, 66, 28, 78, 30)
        c.curve_to(96, 32, 96, 56, 90, 68)
        c.curve_to(82, 88, 66, 94, 50, 94)
        c.close_path()
    paint_layers(cv, [[path(body)], [circle((30, 68), 8, LIGHT), circle((52, 76), 8, MID), circle((74, 62), 8, LIGHT),
                                     circle((26, 42), 8, MID), circle((52, 26), 9, (1, 1, 1), outline=True)]],
                 outline_px=1.2)


@item("menu_page_icon.png", 64, 64)
def menu_page(cv):
    prims = []
    for r in range(3):
        for k in range(2):
            prims.append(rrect(14 + k * 38, 8 + r * 30, 34, 24, 5))
    paint(cv, prims)


@item("menu_list_icon.png", 64, 64)
def menu_list(cv):
    paint(cv, [rrect(10, 12 + r * 28, 80, 18, 6) for r in range(3)])


@item("Brisko_title.png", 110, 110)
def brisko_title(cv):
    # The game's mark: a runner inside a ring.
    paint(cv, [ring((50, 50), 45, 6)])
    _runner(cv, 30, 12, 76)


@item("zan.png", 96, 96)
def thumbs_up(cv):
    paint_layers(cv, [[rrect(6, 8, 20, 46, 5, LIGHT)],
                      [path(lambda c: (c.move_to(30, 8), c.line_to(80, 8), c.curve_to(92, 8, 94, 20, 90, 26),
                                       c.curve_to(96, 32, 94, 42, 88, 44), c.curve_to(92, 52, 88, 60, 80, 60),
                                       c.line_to(60, 60), c.curve_to(66, 76, 62, 92, 52, 92),
                                       c.curve_to(46, 92, 46, 80, 42, 70), c.line_to(30, 54), c.close_path()))]],
                 outline_px=1.2)


@item("weixin.png", 96, 96)
def share_chat(cv):
    paint_layers(cv, [[path(lambda c: (c.new_sub_path(), c.arc(38, 58, 32, 0, 2 * math.pi))),
                       poly([(18, 34), (12, 18), (32, 30)])],
                      [path(lambda c: (c.new_sub_path(), c.arc(66, 40, 26, 0, 2 * math.pi)), LIGHT),
                       poly([(84, 20), (90, 8), (74, 18)], LIGHT)],
                      [circle((28, 62), 4, DARK, outline=False), circle((46, 62), 4, DARK, outline=False),
                       circle((58, 38), 3.5, DARK, outline=False), circle((74, 38), 3.5, DARK, outline=False)]],
                 outline_px=1.2)


@item("facebook.png", 96, 96)
def friends(cv):
    paint_layers(cv, [[circle((68, 66), 13, LIGHT), rrect(48, 10, 40, 40, 18, LIGHT)],
                      [circle((36, 64), 16), rrect(10, 8, 52, 44, 22)]], outline_px=1.2)


@item("twitter.png", 96, 96)
def bird(cv):
    def b(c):
        c.move_to(10, 30)
        c.curve_to(30, 14, 66, 14, 78, 40)
        c.line_to(94, 52)
        c.line_to(80, 56)
        c.curve_to(78, 72, 62, 82, 50, 76)
        c.curve_to(40, 70, 40, 56, 48, 50)
        c.curve_to(36, 48, 22, 40, 10, 30)
        c.close_path()
    paint_layers(cv, [[path(b)], [circle((62, 64), 3.5, DARK, outline=False)],
                      [curve((30, 38), (40, 54), (56, 54), (62, 44), 5, LIGHT, outline=False)]], outline_px=1.2)


@item("weibo.png", 96, 96)
def megaphone(cv):
    paint_layers(cv, [[poly([(14, 38), (40, 38), (80, 14), (80, 86), (40, 62), (14, 62)])],
                      [poly([(24, 38), (38, 38), (44, 12), (30, 12)], LIGHT)],
                      [curve((86, 36), (94, 44), (94, 56), (86, 64), 4, LIGHT)]], outline_px=1.2)


@item("ThankYou.png", 360, 200, {F})
def thank_you(cv):
    u = unit(cv)
    paint_layers(cv, [[path(lambda c: heart_path(c, 50, u * 0.66, 0.32))],
                      [text("THANK YOU", 50, u * 0.2, 13, font=FONT)]], outline_px=1.5)


# ---------------------------------------------------------------- mode and difficulty icons

def mode_icon(mode):
    def draw(cv):
        MODE_DRAW[mode](cv, 1.0)
    return draw


def overlay(cv, img, x, y):
    """Queues a Pillow image whose bottom-left corner sits at unit (x, y)."""
    cv.overlays = getattr(cv, "overlays", []) + [(img, x, y)]


def _runner(cv, x, y, h, hero=1, frame=1):
    """A running hero h units tall with its frame's left edge at x and feet at y."""
    px = h * cv.w / 100.0
    img = heroes.draw_hero(hero, heroes.run_pose(frame), (int(px * 0.66) + 2, int(px) + 2), px / 100.0 * 0.92)
    overlay(cv, img, x, y)


def m_classic(cv, k):
    paint(cv, [line([(4, 18), (96, 18)], 5), rrect(66, 20, 18, 26, 3), line([(4, 60), (96, 60)], 5, LIGHT),
               rrect(18, 62, 16, 20, 3, LIGHT)])
    _runner(cv, 30, 20, 38)


def m_survive(cv, k):
    paint_layers(cv, [[path(lambda c: (c.move_to(50, 96), c.curve_to(70, 86, 90, 86, 92, 80), c.line_to(92, 44),
                                       c.curve_to(90, 18, 70, 8, 50, 2), c.curve_to(30, 8, 10, 18, 8, 44),
                                       c.line_to(8, 80), c.curve_to(10, 86, 30, 86, 50, 96), c.close_path()))],
                      [path(lambda c: heart_path(c, 50, 52, 0.55), LIGHT)]], outline_px=1.2)


def m_escape(cv, k):
    paint(cv, [line([(4, 14), (96, 14)], 5), line([(84, 16), (84, 80)], 5),
               poly([(84, 80), (60, 70), (84, 60)], LIGHT)])
    _runner(cv, 24, 16, 52)


def m_baozou(cv, k):
    paint(cv, [poly([(58, 98), (22, 48), (46, 48), (36, 2), (78, 58), (52, 58)]),
               line([(4, 12), (30, 12)], 4, LIGHT), line([(70, 86), (96, 86)], 4, LIGHT)])


def m_chuanyue(cv, k):
    paint(cv, [rrect(4, 2, 12, 96, 4), rrect(84, 2, 12, 96, 4),
               line([(22, 8), (78, 30), (22, 52), (78, 74), (50, 92)], 5, LIGHT)])


def m_loop(cv, k):
    paint(cv, [ring((50, 50), 40, 5), circle(polar(50, 50, 40, 200), 8, LIGHT)])
    _runner(cv, 40, 10, 30)


def m_aa(cv, k):
    prims = [circle((50, 56), 20)]
    for a in range(0, 360, 45):
        p1, p2 = polar(50, 56, 20, a), polar(50, 56, 40, a)
        prims += [line([p1, p2], 3), circle(p2, 5, LIGHT)]
    prims.append(line([(50, 2), (50, 14)], 3))
    paint(cv, prims)


def m_shuttle(cv, k):
    paint(cv, [line([(4, 8), (96, 8)], 5), line([(4, 52), (40, 52)], 5), line([(60, 52), (96, 52)], 5),
               line([(4, 96), (96, 96)], 5), poly([(50, 70), (60, 58), (40, 58)], LIGHT),
               poly([(50, 36), (60, 48), (40, 48)], LIGHT), rrect(72, 10, 12, 20, 2, LIGHT)])


def m_intersect(cv, k):
    paint(cv, [rrect(46, 2, 8, 96, 3), rrect(14, 70, 22, 22, 3, LIGHT), rrect(62, 46, 18, 18, 3, LIGHT),
               rrect(22, 14, 18, 30, 5)])


def m_piano(cv, k):
    prims = []
    for r in range(4):
        for c in range(4):
            x, y = 6 + c * 22, 6 + r * 22
            dark = (c == (r * 3 + 1) % 4)
            prims.append(rrect(x, y, 20, 20, 3, WHITE if dark else LIGHT, alpha=1.0 if dark else 0.45))
    paint(cv, prims)


def m_2048(cv, k):
    paint(cv, [rrect(4, 50, 44, 44, 6), rrect(52, 50, 44, 44, 6, LIGHT), rrect(4, 4, 44, 44, 6, LIGHT),
               rrect(52, 4, 44, 44, 6),
               text("20", 26, 72, 22, DARK, font=FONT), text("48", 74, 26, 22, DARK, font=FONT)])


def m_stack(cv, k):
    paint(cv, [rrect(14, 4, 72, 20, 3), rrect(20, 28, 60, 20, 3, LIGHT), rrect(26, 52, 52, 20, 3),
               rrect(38, 76, 52, 20, 3, LIGHT)])


def m_jump(cv, k):
    paint(cv, [line([(8, 60), (30, 96), (52, 60)], 4.5),
               Prim("stroke", lambda c: (c.new_sub_path(), c.arc(72, 32, 22, math.radians(90), math.radians(390))),
                    LIGHT, 4.5)])
    _runner(cv, 58, 4, 26)


def m_lumber(cv, k):
    paint(cv, [rrect(38, 2, 24, 96, 4), rrect(62, 62, 34, 12, 4, LIGHT), rrect(4, 30, 34, 12, 4, LIGHT),
               line([(18, 4), (18, 24)], 4, LIGHT)])


MODE_DRAW = {100001: m_classic, 100002: m_survive, 100003: m_escape, 100004: m_baozou, 100005: m_chuanyue,
             100006: m_loop, 100007: m_aa, 100008: m_shuttle, 100009: m_intersect, 100010: m_piano,
             100011: m_2048, 100012: m_stack, 100013: m_jump, 100014: m_lumber}

for _m in MODE_DRAW:
    item("mode_%d.png" % _m, 100, 100)(mode_icon(_m))


def difficulty_icon(d):
    def draw(cv):
        if d == 6:
            paint_layers(cv, devil_head(cv, 1.0), outline_px=1.5)
            return
        prims = [ring((50, 50), 45, 5)]
        n = d - 1
        for i in range(n):
            x = 50 + (i - (n - 1) / 2) * 17
            prims.append(rrect(x - 6, 24, 12, 26 + i * 6, 4))
        paint(cv, prims)
    return draw


for _d in range(2, 7):
    item("difficult_%d.png" % _d, 100, 100)(difficulty_icon(_d))


# ---------------------------------------------------------------- holiday pictures (own colours)

RED, GREEN, GOLD, SNOW = (214, 48, 49), (32, 140, 74), (246, 196, 64), (250, 252, 255)


# The garland and the snow frame the screen: scores, coin counters and titles sit
# close to the top edge and the lowest texts about 16 points above the bottom, so
# the strand of bulbs keeps to the top 10 pixels and the snow to the bottom 14.
@item("xmasTop.png", 680, 10, {F}, "holiday")
def xmas_top(cv):
    u = unit(cv)
    c = cv.ctx
    c.set_line_width(0.32)
    c.move_to(0, u - 0.2)
    for i in range(17):
        x0 = i * 100 / 17
        c.curve_to(x0 + 1.2, u - 0.55, x0 + 4.7, u - 0.55, x0 + 100 / 17, u - 0.2)
    c.set_source_rgb(*[v / 255 for v in GREEN])
    c.stroke()
    cols = [RED, GOLD, (64, 156, 232), GREEN]
    for i in range(34):
        x = 100 / 68 + i * 100 / 34
        top = u - 0.4 - (0.08 if i % 2 else 0)
        fill_rgb(cv, (90, 90, 90), lambda c, x=x, top=top: c.rectangle(x - 0.18, top - 0.25, 0.36, 0.25))
        fill_rgb(cv, cols[i % 4], lambda c, x=x, top=top: (c.new_sub_path(), c.arc(x, top - 0.61, 0.36, 0, 2 * math.pi)))


@item("xmasBottom.png", 680, 14, {F}, "holiday")
def xmas_bottom(cv):
    u = unit(cv)
    fill_rgb(cv, SNOW, lambda c: (c.move_to(0, 0), c.line_to(0, u * 0.55), c.curve_to(20, u * 0.9, 35, u * 0.4, 50, u * 0.7),
                                  c.curve_to(65, u, 80, u * 0.35, 100, u * 0.75), c.line_to(100, 0), c.close_path()))
    # A rim a shade darker so the snow shows on a white background too.
    c = cv.ctx
    c.move_to(0, u * 0.55)
    c.curve_to(20, u * 0.9, 35, u * 0.4, 50, u * 0.7)
    c.curve_to(65, u, 80, u * 0.35, 100, u * 0.75)
    c.set_line_width(0.3)
    c.set_source_rgb(0.72, 0.80, 0.90)
    c.stroke()


@item("xmasH.png", 70, 56, {F}, "holiday")
def xmas_hat(cv):
    u = unit(cv)
    fill_rgb(cv, RED, lambda c: (c.move_to(10, 18), c.curve_to(20, 60, 50, u, 86, u - 18), c.line_to(88, 18), c.close_path()))
    fill_rgb(cv, SNOW, lambda c: rrect_path(c, 2, 4, 96, 20, 10))
    fill_rgb(cv, SNOW, lambda c: (c.new_sub_path(), c.arc(86, u - 18, 11, 0, 2 * math.pi)))


@item("hoilday_cheer.png", 420, 96, {F}, "holiday")
def holiday_cheer(cv):
    u = unit(cv)
    c = cv.ctx
    c.new_path()
    text_path(c, "HAPPY HOLIDAYS", 50, u / 2, 9.2, font=FONT)
    c.set_source_rgb(*[v / 255 for v in RED])
    c.fill_preserve()
    c.set_source_rgb(1, 1, 1)
    c.set_line_width(0.6)
    c.stroke()
    for x in (3, 97):
        fill_rgb(cv, GOLD, lambda c, x=x: (c.new_sub_path(), c.arc(x, u / 2, 2.2, 0, 2 * math.pi)))


# ---------------------------------------------------------------- promotion pictures (own colours)

GREEN_BTN, GREY_BTN, INK = (52, 178, 96), (150, 156, 164), (40, 44, 52)


def _solid_button(rgb, label, size):
    def draw(cv):
        u = unit(cv)
        fill_rgb(cv, rgb, lambda c: rrect_path(c, 1, 1, 98, u - 2, u / 2 - 1))
        if label:
            fill_rgb(cv, (255, 255, 255), lambda c: text_path(c, label, 50, u / 2, size, font=FONT))
    return draw


item("ad_close.png", 72, 72, {F}, "AdRes")(_solid_button(GREY_BTN, "X", 40))
item("ad_yes.png", 200, 72, {F}, "AdRes")(_solid_button(GREEN_BTN, "GO!", 18))
item("TovakGame/cancelBtn.png", 220, 76, {F}, "AdRes")(_solid_button(GREY_BTN, "", 0))
item("TovakGame/downloadBtn.png", 220, 76, {F}, "AdRes")(_solid_button(GREEN_BTN, "", 0))
item("TovakGame/itemBtn.png", 120, 56, {F}, "AdRes")(_solid_button(GREEN_BTN, "", 0))


@item("TovakGame/loading.png", 120, 56, {F}, "AdRes")
def tovak_loading(cv):
    u = unit(cv)
    fill_rgb(cv, (236, 160, 40), lambda c: rrect_path(c, 1, 1, 98, u - 2, u / 2 - 1))


@item("TovakGame/upBg.png", 640, 64, {F}, "AdRes")
def tovak_up(cv):
    u = unit(cv)
    fill_rgb(cv, INK, lambda c: rrect_path(c, 0, 0, 100, u, 3))


@item("TovakGame/listBg.png", 600, 860, {F}, "AdRes")
def tovak_list(cv):
    u = unit(cv)
    fill_rgb(cv, (255, 255, 255), lambda c: rrect_path(c, 0, 0, 100, u, 6))


@item("TovakGame/itemBg.png", 580, 100, {F}, "AdRes")
def tovak_item(cv):
    u = unit(cv)
    fill_rgb(cv, (255, 255, 255), lambda c: rrect_path(c, 0, 0, 100, u, 4))


def star_path(c, x, y, r):
    c.new_sub_path()
    for i in range(10):
        a = math.pi / 2 + i * math.pi / 5
        rr = r if i % 2 == 0 else r * 0.45
        (c.move_to if i == 0 else c.line_to)(x + rr * math.cos(a), y + rr * math.sin(a))
    c.close_path()


def gamepad(cv, cx, cy, s, back):
    """A white game pad centred at (cx, cy), s units per unit of its 28-unit-wide
    drawing, its buttons cut in the colour `back`: the promotion's sign for other
    games, with no words in it so it reads the same in every language."""
    def body(c):
        rrect_path(c, cx - 14 * s, cy - 5.2 * s, 28 * s, 10.4 * s, 5.2 * s)
        for dx in (-10.5, 10.5):
            c.new_sub_path()
            c.arc(cx + dx * s, cy - 3.2 * s, 5.6 * s, 0, 2 * math.pi)

    def buttons(c):
        rrect_path(c, cx - 13.2 * s, cy - 0.9 * s, 6.4 * s, 1.8 * s, 0.5 * s)
        rrect_path(c, cx - 10.9 * s, cy - 3.2 * s, 1.8 * s, 6.4 * s, 0.5 * s)
        for dx, dy in ((8.4, 1.1), (11.6, -1.3)):
            c.new_sub_path()
            c.arc(cx + dx * s, cy + dy * s, 1.3 * s, 0, 2 * math.pi)
    fill_rgb(cv, (255, 255, 255), body)
    fill_rgb(cv, back, buttons)


@item("TovakGame/title.png", 420, 96, {F}, "AdRes")
def tovak_title(cv):
    u = unit(cv)
    orange = (236, 160, 40)
    fill_rgb(cv, orange, lambda c: rrect_path(c, 0, 0, 100, u, u / 2))
    gamepad(cv, 50, u / 2, 1.0, orange)
    fill_rgb(cv, (255, 255, 255), lambda c: [star_path(c, x, u / 2 + dy, r)
                                             for x, dy, r in ((22, 0, 3.4), (78, 0, 3.4), (12, 1, 2), (88, 1, 2))])


@item("TovakGame/closeBtn.png", 110, 110, {F}, "AdRes")
def tovak_close(cv):
    paint(cv, [ring((50, 50), 44, 7), line([(32, 32), (68, 68)], 9), line([(32, 68), (68, 32)], 9)])


@item("TovakGame/tovakBtn.png", 300, 100, {F}, "AdRes")
def tovak_btn(cv):
    u = unit(cv)
    fill_rgb(cv, INK, lambda c: rrect_path(c, 0, 0, 100, u, u / 2))
    fill_rgb(cv, (246, 196, 64), lambda c: text_path(c, "TOVAK", 50, u / 2, 14, font=FONT))


@item("TovakGame/moreGame.png", 120, 84, {F}, "AdRes")
def tovak_more(cv):
    u = unit(cv)
    fill_rgb(cv, (120, 120, 120), lambda c: (c.rectangle(24, u - 18, 3, 18), c.rectangle(73, u - 18, 3, 18)))
    fill_rgb(cv, (236, 160, 40), lambda c: rrect_path(c, 4, 2, 92, u - 20, 10))
    gamepad(cv, 50, (u - 18) / 2 + 1, 2.4, (236, 160, 40))


@item("TovakGame/splashscreen.png", 680, 1136, {F}, "AdRes")
def splash(cv):
    u = unit(cv)
    fill_rgb(cv, INK, lambda c: c.rectangle(0, 0, 100, u))
    fill_rgb(cv, (246, 196, 64), lambda c: text_path(c, "TOVAK", 50, u * 0.5, 17, font=FONT))
    fill_rgb(cv, (200, 204, 212), lambda c: text_path(c, "GAMES", 50, u * 0.5 - 12, 6.5, font=FONT, bold=False))
    fill_rgb(cv, (246, 196, 64), lambda c: rrect_path(c, 30, u * 0.5 + 11, 40, 1.2, 0.6))
    overlay(cv, heroes.draw_hero(1, heroes.win_pose(6), (192, 208), 1.32), 36, u * 0.5 + 16)


# Pictures the game tints whose details are drawn dark on a light shape: stored as
# cut-outs (dark parts become holes), so they keep their details under a black or
# any other theme colour instead of turning into a plain blot.
CUT_OUT = {"smile.png", "lock.png", "moyu_lock.png", "backMode.png", "huizhang_why.png", "NoAutoRecord.png",
           "showVideo.png", "shopwall.png", "shequ.png", "shop_btn.png", "yanse.png", "doubling.png",
           "showHeart.png", "zan.png", "weixin.png", "facebook.png", "twitter.png", "weibo.png",
           "warning.png", "grave.png", "finish.png", "Devil.png", "difficult_6.png"}
CUT_OUT |= {"jinbi00_%02d.png" % i for i in range(6)}
CUT_OUT |= {"mode_%d.png" % m for m in range(100001, 100015)}


def render(entry):
    """Paints one entry and returns its Pillow image."""
    name, w, h, fn, where, folder = entry
    cv = new_canvas(w, h)
    fn(cv)
    img = cv.image()
    for sub, x, y in getattr(cv, "overlays", []):
        px = int(round(x * w / 100.0))
        py = int(round(h - y * w / 100.0 - sub.height))
        img.alpha_composite(sub, (max(0, px), max(0, py)))
    if name in CUT_OUT:
        img = cut_out(img)
    return img
