"""Shared drawing helpers: cairo canvases in unit space, layered outlines, PNG output.

Everything here is deterministic: no clocks, no unseeded randomness, and PNGs are
written by our own encoder path (Pillow, fixed compression) so that a rerun gives
the same bytes.
"""
import io
import math
import os

import cairo
from PIL import Image, ImageChops

WHITE = (1.0, 1.0, 1.0)
LIGHT = (0.80, 0.80, 0.80)   # secondary parts: tint to a darker shade of the theme colour
MID = (0.62, 0.62, 0.62)
DARK = (0.27, 0.27, 0.27)    # outlines and small accents
BLACK = (0.0, 0.0, 0.0)


def surface_to_image(surface):
    """Cairo ARGB32 (premultiplied) -> Pillow RGBA (straight alpha)."""
    surface.flush()
    w, h = surface.get_width(), surface.get_height()
    img = Image.frombuffer("RGBA", (w, h), bytes(surface.get_data()), "raw", "BGRa",
                           surface.get_stride(), 1)
    return img.copy()


def cut_out(img, dark=0.30, light=0.60):
    """A tinted picture as a cut-out: parts darker than `dark` become holes, parts
    lighter than `light` stay whole, with a ramp between; colours stay as they are.
    The game multiplies a picture by the theme colour, which turns a dark detail on a
    white shape into the same colour as the shape under a black theme; a hole shows
    the background through under any theme."""
    img = img.convert("RGBA")
    lum = img.convert("RGB").convert("L")
    lo, hi = dark * 255.0, light * 255.0
    keep = lum.point(lambda v: 0 if v <= lo else 255 if v >= hi else int(round((v - lo) * 255.0 / (hi - lo))))
    r, g, b, a = img.split()
    a = ImageChops.multiply(a, keep)
    return Image.merge("RGBA", (r, g, b, a))


def save_png(img, path):
    """Writes a PNG with fixed settings (no metadata, maximum compression)."""
    os.makedirs(os.path.dirname(path) or ".", exist_ok=True)
    # Fully transparent pixels carry no colour: zero them so that the bytes do not
    # depend on rasteriser leftovers and compress better.
    if img.mode == "RGBA":
        mask = img.getchannel("A").point(lambda v: 255 if v > 0 else 0)
        img = Image.composite(img, Image.new("RGBA", img.size, (0, 0, 0, 0)), mask)
    buf = io.BytesIO()
    img.save(buf, format="PNG", optimize=True, compress_level=9)
    data = buf.getvalue()
    with open(path, "wb") as f:
        f.write(data)
    return len(data)


def save_jpg(img, path, quality=82):
    os.makedirs(os.path.dirname(path) or ".", exist_ok=True)
    buf = io.BytesIO()
    img.convert("RGB").save(buf, format="JPEG", quality=quality, optimize=True)
    with open(path, "wb") as f:
        f.write(buf.getvalue())
    return len(buf.getvalue())


class Canvas:
    """A w x h pixel canvas with a y-up unit space: unit (0, 0) sits at pixel (ox, oy)."""

    def __init__(self, w, h, scale=1.0, ox=None, oy=None):
        self.w, self.h = int(w), int(h)
        self.surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, self.w, self.h)
        self.ctx = cairo.Context(self.surface)
        self.ctx.set_antialias(cairo.ANTIALIAS_BEST)
        self.scale = scale
        self.ox = self.w / 2 if ox is None else ox
        self.oy = self.h if oy is None else oy
        self.reset()

    def reset(self):
        c = self.ctx
        c.identity_matrix()
        c.translate(self.ox, self.oy)
        c.scale(self.scale, -self.scale)

    def image(self):
        return surface_to_image(self.surface)


# ---------------------------------------------------------------- primitives
class Prim:
    """One drawable: a path builder plus how to paint it (stroke or fill)."""

    def __init__(self, kind, build, color=WHITE, width=0.0, alpha=1.0, outline=True):
        self.kind, self.build, self.color = kind, build, color
        self.width, self.alpha, self.outline = width, alpha, outline


def line(pts, width, color=WHITE, **kw):
    pts = list(pts)

    def build(c):
        c.move_to(*pts[0])
        for p in pts[1:]:
            c.line_to(*p)
    return Prim("stroke", build, color, width, **kw)


def curve(p0, p1, p2, p3, width, color=WHITE, **kw):
    def build(c):
        c.move_to(*p0)
        c.curve_to(*p1, *p2, *p3)
    return Prim("stroke", build, color, width, **kw)


def circle(center, r, color=WHITE, **kw):
    def build(c):
        c.new_sub_path()
        c.arc(center[0], center[1], r, 0, 2 * math.pi)
    return Prim("fill", build, color, **kw)


def ring(center, r, width, color=WHITE, **kw):
    def build(c):
        c.new_sub_path()
        c.arc(center[0], center[1], r, 0, 2 * math.pi)
    return Prim("stroke", build, color, width, **kw)


def poly(pts, color=WHITE, **kw):
    pts = list(pts)

    def build(c):
        c.move_to(*pts[0])
        for p in pts[1:]:
            c.line_to(*p)
        c.close_path()
    return Prim("fill", build, color, **kw)


def path(builder, color=WHITE, **kw):
    return Prim("fill", builder, color, **kw)


def rrect_path(c, x, y, w, h, r):
    r = min(r, w / 2, h / 2)
    c.new_sub_path()
    c.arc(x + w - r, y + r, r, -math.pi / 2, 0)
    c.arc(x + w - r, y + h - r, r, 0, math.pi / 2)
    c.arc(x + r, y + h - r, r, math.pi / 2, math.pi)
    c.arc(x + r, y + r, r, math.pi, 1.5 * math.pi)
    c.close_path()


def rrect(x, y, w, h, r, color=WHITE, **kw):
    return Prim("fill", lambda c: rrect_path(c, x, y, w, h, r), color, **kw)


def paint_layers(canvas, layers, outline_px=1.1, outline_color=DARK):
    """Each layer: outline pass (every prim widened, dark), then the colour pass.
    Layers paint in order, so a front layer shows its own outline over the body."""
    c = canvas.ctx
    ow = 2 * outline_px / canvas.scale
    c.set_line_cap(cairo.LINE_CAP_ROUND)
    c.set_line_join(cairo.LINE_JOIN_ROUND)
    for layer in layers:
        if outline_px > 0:
            for p in layer:
                if not p.outline:
                    continue
                c.new_path()
                p.build(c)
                c.set_source_rgba(*outline_color, p.alpha)
                if p.kind == "stroke":
                    c.set_line_width(p.width + ow)
                    c.stroke()
                else:
                    c.fill_preserve()
                    c.set_line_width(ow)
                    c.stroke()
        for p in layer:
            c.new_path()
            p.build(c)
            c.set_source_rgba(*p.color, p.alpha)
            if p.kind == "stroke":
                c.set_line_width(p.width)
                c.stroke()
            else:
                c.fill()


def paint(canvas, prims):
    """Paints without outlines (UI art: clean white shapes)."""
    paint_layers(canvas, [prims], outline_px=0)


def text_path(c, text, x, y, size, font="DejaVu Sans", bold=True, anchor=(0.5, 0.5)):
    """Adds the outline of a text to the current path in y-up unit space."""
    c.save()
    c.select_font_face(font, cairo.FONT_SLANT_NORMAL,
                       cairo.FONT_WEIGHT_BOLD if bold else cairo.FONT_WEIGHT_NORMAL)
    c.set_font_size(size)
    ext = c.text_extents(text)
    c.translate(x, y)
    c.scale(1, -1)
    c.move_to(-ext.x_bearing - ext.width * anchor[0], -ext.y_bearing - ext.height * (1 - anchor[1]))
    c.text_path(text)
    c.restore()


def text(txt, x, y, size, color=WHITE, font="DejaVu Sans", bold=True, anchor=(0.5, 0.5), **kw):
    return Prim("fill", lambda c: text_path(c, txt, x, y, size, font, bold, anchor), color, **kw)


def lerp(a, b, t):
    return a + (b - a) * t


def polar(cx, cy, r, deg):
    """Point at angle deg measured counter-clockwise from +x."""
    a = math.radians(deg)
    return (cx + r * math.cos(a), cy + r * math.sin(a))
