"""Bitmap fonts for the score counters, in the text .fnt layout (info, common, page,
chars, char lines) with one PNG page each, rendered from DejaVu Sans Bold.

  number.fnt        white digits with a thin dark edge; the modes tint it
  number_shade.fnt  white digits with a broad dark rim and drop shadow, for counters shown
                    untinted: the rim keeps them readable on the white theme as on the dark ones

Characters: the digits and everything the score texts print: . ' " - + x : / % and space
("%.3f''", "%.3f'", "+%0.3f''", "%02d", "%d").
"""
import math

import cairo
from PIL import Image

from common import surface_to_image

CHARS = "0123456789.'\"-+x:/% "
FONT = "DejaVu Sans"
SIZE = 56
PAD = 4
RIM = 7.0     # the shade font's stroke: half of it shows outside the white digit
SHADOW = 4


def render(name, shade):
    probe = cairo.Context(cairo.ImageSurface(cairo.FORMAT_ARGB32, 8, 8))
    probe.select_font_face(FONT, cairo.FONT_SLANT_NORMAL, cairo.FONT_WEIGHT_BOLD)
    probe.set_font_size(SIZE)
    fe = probe.font_extents()
    ascent, descent = fe[0], fe[1]
    line_h = int(math.ceil(ascent + descent))
    base = int(math.ceil(ascent))
    glyphs = []
    for ch in CHARS:
        ext = probe.text_extents(ch)
        w = max(1, int(math.ceil(ext.width)) + 2 * PAD + (SHADOW if shade else 0))
        h = max(1, int(math.ceil(ext.height)) + 2 * PAD + (SHADOW if shade else 0))
        if ch == " ":
            w, h = 1, 1
        surf = cairo.ImageSurface(cairo.FORMAT_ARGB32, w, h)
        c = cairo.Context(surf)
        c.select_font_face(FONT, cairo.FONT_SLANT_NORMAL, cairo.FONT_WEIGHT_BOLD)
        c.set_font_size(SIZE)
        ox, oy = PAD - ext.x_bearing, PAD - ext.y_bearing
        if ch != " ":
            if shade:
                c.move_to(ox + SHADOW, oy + SHADOW)
                c.text_path(ch)
                c.set_line_join(cairo.LINE_JOIN_ROUND)
                c.set_line_width(RIM)
                c.set_source_rgba(0, 0, 0, 0.6)
                c.stroke_preserve()
                c.fill()
            c.move_to(ox, oy)
            c.text_path(ch)
            c.set_line_join(cairo.LINE_JOIN_ROUND)
            c.set_source_rgba(0.15, 0.15, 0.15, 1) if shade else c.set_source_rgba(0.25, 0.25, 0.25, 1)
            c.set_line_width(RIM if shade else 2.0)
            c.stroke_preserve()
            c.set_source_rgba(1, 1, 1, 1)
            c.fill()
        glyphs.append(dict(ch=ch, img=surface_to_image(surf), xoff=int(math.floor(ext.x_bearing)) - PAD,
                           yoff=base + int(math.floor(ext.y_bearing)) - PAD, adv=int(round(ext.x_advance)) + 2))
    # One row per shelf on a 512-wide page.
    page_w, x, y, shelf = 512, 1, 1, 0
    for g in glyphs:
        if x + g["img"].width + 1 > page_w:
            x, y, shelf = 1, y + shelf + 1, 0
        g["x"], g["y"] = x, y
        x += g["img"].width + 1
        shelf = max(shelf, g["img"].height)
    page_h = 1 << max(5, int(math.ceil(math.log2(y + shelf + 1))))
    page = Image.new("RGBA", (page_w, page_h), (0, 0, 0, 0))
    for g in glyphs:
        page.alpha_composite(g["img"], (g["x"], g["y"]))
    png = name + ".png"
    lines = ['info face="%s" size=%d bold=1 italic=0 charset="" unicode=1 stretchH=100 smooth=1 aa=1 '
             'padding=0,0,0,0 spacing=1,1' % (name, SIZE),
             "common lineHeight=%d base=%d scaleW=%d scaleH=%d pages=1 packed=0" % (line_h, base, page_w, page_h),
             'page id=0 file="%s"' % png,
             "chars count=%d" % len(glyphs)]
    for g in glyphs:
        w, h = (0, 0) if g["ch"] == " " else g["img"].size
        adv = int(round(SIZE * 0.3)) if g["ch"] == " " else g["adv"]
        lines.append("char id=%d x=%d y=%d width=%d height=%d xoffset=%d yoffset=%d xadvance=%d page=0 chnl=15"
                     % (ord(g["ch"]), g["x"], g["y"], w, h, g["xoff"], g["yoff"], adv))
    return "\n".join(lines) + "\n", png, page


def fonts():
    for name, shade in (("number", False), ("number_shade", True)):
        yield render(name, shade)
