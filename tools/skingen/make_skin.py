#!/usr/bin/env python3
"""Builds the Default skin, the tray icon and the language files.

Run from the repository root:

    python3 tools/skingen/make_skin.py

Everything is drawn with the skin's palette (platform/system/palette.txt),
which the program's controls and pages take their colours from too, so the
title bar, the window edges, the caption buttons and the Settings/About
dialog always agree with each other and with the program.  Every skin
picture is drawn at its design size and again at twice the size ("@2x").
The output is deterministic for a given font file and Pillow version.
"""

import argparse
import math
import os
import subprocess
import sys

from PIL import Image, ImageDraw, ImageFont

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

PALETTE = os.path.join(ROOT, "platform", "system", "palette.txt")


def read_palette(path):
    """The skin's named colours: a name, then red, green, blue and an optional
    alpha per line; "#" starts a comment."""
    colours = {}
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            words = line.split("#", 1)[0].split()
            if not words:
                continue
            if len(words) not in (4, 5) or not all(w.isdigit() and int(w) <= 255 for w in words[1:]):
                sys.exit("%s:%d: not a name and three or four numbers" % (path, number))
            colours[words[0]] = tuple(int(w) for w in words[1:])
    return colours


P = read_palette(PALETTE)

# --------------------------------------------------------------------------
# Colours (from the palette) and sizes
# --------------------------------------------------------------------------

# Title bar: 1 px highlight, vertical gradient, then a two-row bottom edge.
TITLE_HEIGHT = 30
TITLE_HIGHLIGHT = P["title_highlight"]
TITLE_GRAD_TOP = P["title_top"]          # row 1
TITLE_GRAD_BOTTOM = P["title_bottom"]    # row 27
TITLE_SHADOW = P["title_shadow"]         # row 28
TITLE_BOTTOM_LINE = P["title_bottom_line"]  # row 29

# Window frame: a lighter outer line and a dark inner line.
EDGE_OUTER = TITLE_HIGHLIGHT
EDGE_INNER = TITLE_BOTTOM_LINE

# Accent (used sparingly: emblem, selected tab bar, OK button).
ACCENT = P["accent"]
ACCENT_LIGHT = P["accent_light"]
ACCENT_DARK = P["accent_dark"]
ACCENT_RIM = P["accent_rim"]
WHITE = P["white"]

# Caption glyphs.
GLYPH = P["glyph"]
GLYPH_HOVER = WHITE
HOVER_PLATE = P["hover_plate"]  # translucent white over the gradient
CLOSE_RED = P["close_red"]

# The program's icon in the hicolor theme, px.
ICON_SIZES = (16, 22, 24, 32, 48, 64, 128, 256, 512)

# Settings/About dialog.
DLG_W, DLG_H = 552, 352
DLG_HEADER_H = 34
DLG_PANEL = P["dialog_panel"]
DLG_STRIP = P["dialog_strip"]
DLG_STRIP_EDGE = P["dialog_strip_edge"]  # right-hand column of the tab strip
DLG_STRIP_RIGHT = 112              # the strip covers x 0..111
DLG_TAB_TEXT = P["dialog_tab_text"]
DLG_TAB_TEXT_DIM = P["dim_text"]
DLG_SEPARATOR_Y = 288
DLG_SEP_DARK = P["dialog_separator_dark"]
DLG_SEP_LIGHT = P["dialog_separator_light"]

# Dialog buttons.
BTN_W, BTN_H = 81, 27
BTN_RADIUS = 4
OK_FACE = (P["ok_face_top"], P["ok_face_bottom"])
OK_FACE_HOVER = (P["ok_face_hover_top"], P["ok_face_hover_bottom"])
OK_BORDER = P["ok_border"]
OK_BORDER_HOVER = P["ok_border_hover"]
OK_SHINE = P["ok_shine"]
OK_SHINE_HOVER = P["ok_shine_hover"]
OK_TEXT = WHITE
NEUTRAL_FACE = (P["neutral_face_top"], P["neutral_face_bottom"])
NEUTRAL_FACE_HOVER = (P["neutral_face_hover_top"], P["neutral_face_hover_bottom"])
NEUTRAL_BORDER = P["neutral_border"]
NEUTRAL_BORDER_HOVER = P["neutral_border_hover"]
NEUTRAL_SHINE = P["neutral_shine"]
NEUTRAL_SHINE_HOVER = P["neutral_shine_hover"]
NEUTRAL_TEXT = P["neutral_text"]
NEUTRAL_TEXT_HOVER = WHITE

# Pop-up close tab.
POPUP_TAB = P["popup_tab"]
POPUP_TAB_BORDER = P["popup_tab_border"]
POPUP_TEXT = P["popup_text"]
POPUP_PAGE = P["popup_page"]

SS = 4  # supersampling factor for anti-aliased shapes


# --------------------------------------------------------------------------
# Helpers
# --------------------------------------------------------------------------

def find_font():
    try:
        path = subprocess.run(
            ["fc-match", "-f", "%{file}", "WenQuanYi Micro Hei"],
            check=True, capture_output=True, text=True).stdout.strip()
    except (OSError, subprocess.CalledProcessError) as exc:
        sys.exit("make_skin: cannot run fc-match (%s); use --font" % exc)
    if not path or not os.path.isfile(path):
        sys.exit("make_skin: fc-match found no usable font; use --font")
    return path


class Fonts:
    def __init__(self, path):
        self.path = path
        self.cache = {}

    def get(self, size):
        if size not in self.cache:
            # Index 0 of a collection is the proportional face.
            self.cache[size] = ImageFont.truetype(self.path, size, index=0)
        return self.cache[size]


def lerp(a, b, t):
    return tuple(int(round(x + (y - x) * t)) for x, y in zip(a, b))


def ramp(r):
    """The title-bar gradient, linear over rows 1..27; other rows are
    extrapolated so the dialog header can reuse the same ramp."""
    t = (r - 1) / 26.0
    return tuple(max(0, min(255, int(round(a + (b - a) * t))))
                 for a, b in zip(TITLE_GRAD_TOP, TITLE_GRAD_BOTTOM))


def title_row(r, k=1):
    """Colour of title-bar row r of a picture drawn k times the size: the
    lines keep their colour over their k rows, the gradient runs on."""
    line = r // k
    if line == 0:
        return TITLE_HIGHLIGHT
    if line == 28:
        return TITLE_SHADOW
    if line == 29:
        return TITLE_BOTTOM_LINE
    return ramp((r + 0.5) / k - 0.5)


def title_strip(width, top=0, height=TITLE_HEIGHT, k=1):
    """A piece of the title bar, rows top..top+height-1, k times the size."""
    im = Image.new("RGB", (width * k, height * k))
    d = ImageDraw.Draw(im)
    for y in range(height * k):
        d.line([(0, y), (width * k - 1, y)], fill=title_row(top * k + y, k))
    return im


def scaled(box, k):
    return tuple(v * k for v in box)


def pixels(box, k):
    """The inclusive pixel box (x0, y0, x1, y1) of a picture k times the size."""
    x0, y0, x1, y1 = box
    return [x0 * k, y0 * k, (x1 + 1) * k - 1, (y1 + 1) * k - 1]


def hline(d, x0, x1, y, fill, k=1):
    """A one-pixel line across x0..x1 at row y, k pixels thick at k times the size."""
    if k == 1:
        d.line([(x0, y), (x1, y)], fill=fill)
    else:
        d.rectangle(pixels((x0, y, x1, y), k), fill=fill)


def vline(d, x, y0, y1, fill, k=1):
    if k == 1:
        d.line([(x, y0), (x, y1)], fill=fill)
    else:
        d.rectangle(pixels((x, y0, x, y1), k), fill=fill)


def vgradient(size, top, bottom):
    w, h = size
    im = Image.new("RGB", size)
    d = ImageDraw.Draw(im)
    for y in range(h):
        d.line([(0, y), (w - 1, y)], fill=lerp(top, bottom, y / max(1, h - 1)))
    return im


def rounded_mask(size, box, radius, corners=(True, True, True, True)):
    """Anti-aliased mask of a rounded rectangle; box in pixel units,
    inclusive-exclusive (x0, y0, x1, y1)."""
    w, h = size
    big = Image.new("L", (w * SS, h * SS), 0)
    d = ImageDraw.Draw(big)
    x0, y0, x1, y1 = box
    box = [x0 * SS, y0 * SS, x1 * SS - 1, y1 * SS - 1]
    r = radius * SS
    d.rounded_rectangle(box, radius=r, fill=255)
    # Square off the corners that should stay sharp (top-left, top-right,
    # bottom-right, bottom-left).
    bx0, by0, bx1, by1 = box
    squares = [(bx0, by0, bx0 + r, by0 + r), (bx1 - r, by0, bx1, by0 + r),
               (bx1 - r, by1 - r, bx1, by1), (bx0, by1 - r, bx0 + r, by1)]
    for rounded, sq in zip(corners, squares):
        if not rounded:
            d.rectangle(sq, fill=255)
    return big.resize(size, Image.Resampling.BOX)


def paste_color(base, color, mask):
    layer = Image.new("RGB", base.size, color[:3])
    if len(color) == 4:
        mask = mask.point(lambda v, a=color[3]: v * a // 255)
    base.paste(layer, (0, 0), mask)


def draw_text(im, center, text, font, fill):
    d = ImageDraw.Draw(im)
    d.text(center, text, font=font, fill=fill, anchor="mm")


def exact_palette(im):
    """Return a P image holding exactly the colours of im, or None when the
    picture has more colours than a GIF palette allows."""
    colours = im.getcolors(256)
    if colours is None:
        return None
    colours.sort(key=lambda c: (-c[0], c[1]))
    index = {c: i for i, (_, c) in enumerate(colours)}
    out = Image.new("P", im.size)
    out.putdata([index[p] for p in im.getdata()])
    pal = []
    for _, c in colours:
        pal.extend(c)
    pal.extend([0] * (768 - len(pal)))
    out.putpalette(pal)
    return out


def to_palette(im):
    im = im.convert("RGB")
    out = exact_palette(im)
    if out is None:
        # Too many tones (anti-aliased words over a gradient): build an
        # adaptive palette and map without dithering so flat areas stay flat.
        out = adaptive_palette(im, 256)
    return out


def adaptive_palette(im, colours):
    """Quantize without dithering; of a few methods keep the one with the
    smallest worst-case error, then the smallest average error."""
    best = None
    src = list(im.getdata())
    for method in (Image.Quantize.MAXCOVERAGE, Image.Quantize.MEDIANCUT):
        p = im.quantize(colors=colours, method=method, kmeans=3,
                        dither=Image.Dither.NONE)
        errs = [max(abs(a - b) for a, b in zip(x, y))
                for x, y in zip(src, p.convert("RGB").getdata())]
        score = (max(errs), sum(errs))
        if best is None or score < best[0]:
            best = (score, p)
    return best[1]


class Writer:
    def __init__(self, root):
        self.root = root
        self.written = []

    def path(self, rel):
        full = os.path.join(self.root, rel)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        self.written.append(rel)
        return full

    def gif(self, rel, im, transparent_mask=None):
        if transparent_mask is None:
            to_palette(im).save(self.path(rel), "GIF", optimize=False)
            return
        # Reserve palette entry 255 for transparent pixels.
        rgb = im.convert("RGB")
        if rgb.getcolors(255) is None:
            p = adaptive_palette(rgb, 255)
        else:
            p = exact_palette(rgb)
        pal = p.getpalette()[:768]
        pal.extend([0] * (768 - len(pal)))
        p.paste(255, (0, 0), transparent_mask)
        p.putpalette(pal)
        p.save(self.path(rel), "GIF", optimize=False, transparency=255)

    def jpeg(self, rel, im):
        im.convert("RGB").save(self.path(rel), "JPEG", quality=100,
                               subsampling=0, optimize=False)

    def ico(self, rel, images):
        images = sorted(images, key=lambda i: -i.size[0])
        images[0].save(self.path(rel), "ICO",
                       sizes=[i.size for i in images],
                       append_images=images[1:], bitmap_format="bmp")

    def png(self, rel, im):
        im.save(self.path(rel), "PNG", optimize=False)

    def text(self, rel, content, encoding, newline="\r\n"):
        with open(self.path(rel), "w", encoding=encoding, newline=newline) as f:
            f.write(content)


# --------------------------------------------------------------------------
# Emblem: an orange disc with a white play triangle
# --------------------------------------------------------------------------

def inset_polygon(pts, r):
    """The corners of a convex polygon moved inward by r along every edge: the
    polygon that, outlined with a round pen of width 2r, fills the original
    outline with rounded corners."""
    n = len(pts)
    gx = sum(p[0] for p in pts) / n
    gy = sum(p[1] for p in pts) / n
    # Move every edge inward by r (convex polygon, counter-clockwise or not:
    # "inward" is towards the centroid).
    lines = []
    for i in range(n):
        (x0, y0), (x1, y1) = pts[i], pts[(i + 1) % n]
        ex, ey = x1 - x0, y1 - y0
        ln = math.hypot(ex, ey)
        nx, ny = -ey / ln, ex / ln
        if (gx - x0) * nx + (gy - y0) * ny < 0:
            nx, ny = -nx, -ny
        lines.append(((x0 + nx * r, y0 + ny * r), (ex, ey)))
    inset = []
    for i in range(n):
        (p0, e0), (p1, e1) = lines[i - 1], lines[i]
        den = e0[0] * e1[1] - e0[1] * e1[0]
        t = ((p1[0] - p0[0]) * e1[1] - (p1[1] - p0[1]) * e1[0]) / den
        inset.append((p0[0] + e0[0] * t, p0[1] + e0[1] * t))
    return inset


def rounded_polygon(d, pts, r, fill):
    """Fills a convex polygon whose corners are rounded with radius r while
    keeping the outline where the sharp polygon would be."""
    inset = inset_polygon(pts, r)
    n = len(inset)
    d.polygon(inset, fill=fill)
    for i in range(n):
        d.line([inset[i], inset[(i + 1) % n]], fill=fill, width=int(round(2 * r)))
    for (x, y) in inset:
        d.ellipse([x - r, y - r, x + r, y + r], fill=fill)


def play_triangle(s):
    """The play triangle on a disc of diameter s, nudged right so it looks
    centred in the disc, and its corner radius."""
    cx = s * 0.5 + s * 0.045
    cy = s * 0.5
    half_h = s * 0.25
    return ([(cx - half_h * 0.82, cy - half_h),
             (cx - half_h * 0.82, cy + half_h),
             (cx + half_h * 0.98, cy)], s * 0.035)


def emblem(size, scale=8):
    """RGBA emblem, size x size, transparent outside the disc."""
    s = size * scale
    disc = vgradient((s, s), ACCENT_LIGHT, ACCENT_DARK).convert("RGBA")
    mask = Image.new("L", (s, s), 0)
    md = ImageDraw.Draw(mask)
    md.ellipse([0, 0, s - 1, s - 1], fill=255)

    d = ImageDraw.Draw(disc)
    if size >= 40:
        # A faint darker rim keeps the large disc crisp on the dark panel.
        rim = max(1, s // 64)
        d.ellipse([0, 0, s - 1, s - 1], outline=ACCENT_RIM, width=rim)

    tri, r = play_triangle(s)
    rounded_polygon(d, tri, r, WHITE)

    disc.putalpha(mask)
    return disc.resize((size, size), Image.Resampling.LANCZOS)


def emblem_svg():
    """The emblem as a scalable picture, drawn as emblem() draws it: the disc's
    gradient, its rim, the triangle with rounded corners."""
    s = 64
    tri, r = play_triangle(s)
    points = " ".join("%.3f,%.3f" % p for p in inset_polygon(tri, r))
    hexc = lambda c: "#%02x%02x%02x" % c[:3]
    return (
        '<?xml version="1.0" encoding="UTF-8"?>\n'
        '<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">\n'
        '  <defs>\n'
        '    <linearGradient id="disc" x1="0" y1="0" x2="0" y2="1">\n'
        '      <stop offset="0" stop-color="%s"/>\n'
        '      <stop offset="1" stop-color="%s"/>\n'
        '    </linearGradient>\n'
        '  </defs>\n'
        '  <circle cx="%g" cy="%g" r="%g" fill="url(#disc)" stroke="%s" stroke-width="1"/>\n'
        '  <polygon points="%s" fill="#ffffff" stroke="#ffffff" stroke-width="%.3f" stroke-linejoin="round"/>\n'
        '</svg>\n'
        % (s, s, s, s, hexc(ACCENT_LIGHT), hexc(ACCENT_DARK), s / 2, s / 2, s / 2 - 0.5,
           hexc(ACCENT_RIM), points, 2 * r))


def emblem_on(background, size, offset):
    im = background.copy().convert("RGBA")
    e = emblem(size)
    im.alpha_composite(e, offset)
    return im.convert("RGB")


# --------------------------------------------------------------------------
# Title bar, frame and caption buttons
# --------------------------------------------------------------------------

def caption_background(w, h, top, k=1):
    return title_strip(w, top, h, k)


def hover_plate(im, box, colour, k=1, radius=3):
    paste_color(im, colour, rounded_mask(im.size, scaled(box, k), radius * k))


def glyph_mask(size, draw_fn, k=1):
    """Anti-aliased mask of a glyph drawn by draw_fn(draw, scale), where scale
    turns the glyph's design pixels into the mask's drawing units."""
    w, h = size
    big = Image.new("L", (w * k * SS, h * k * SS), 0)
    draw_fn(ImageDraw.Draw(big), SS * k)
    return big.resize((w * k, h * k), Image.Resampling.BOX)


def caption_button(kind, hover, k=1):
    w, h = 26, 20
    im = caption_background(w, h, 4, k)
    if hover:
        if kind == "close":
            hover_plate(im, (0, 0, w, h), CLOSE_RED, k)
        else:
            hover_plate(im, (0, 0, w, h), HOVER_PLATE, k)
    colour = GLYPH_HOVER if hover else GLYPH
    d = ImageDraw.Draw(im)
    if kind == "min":
        d.rectangle(pixels((8, 13, 17, 13), k), fill=colour)
    elif kind == "max":
        d.rectangle(pixels((8, 5, 17, 14), k), outline=colour, width=k)
        hline(d, 9, 16, 6, colour, k)  # heavier top like a title bar
    elif kind == "close":
        def x(dd, s):
            lw = 1.5 * s
            a0, a1 = 8.5 * s, 17.5 * s
            b0, b1 = 5.5 * s, 14.5 * s
            dd.line([(a0, b0), (a1, b1)], fill=255, width=int(lw))
            dd.line([(a0, b1), (a1, b0)], fill=255, width=int(lw))
        paste_color(im, colour, glyph_mask((w, h), x, k))
    return im


def options_button(hover, k=1):
    w, h = 44, 26
    im = caption_background(w, h, 4, k)
    if hover:
        hover_plate(im, (2, 0, w - 2, 20), HOVER_PLATE, k)
    colour = GLYPH_HOVER if hover else GLYPH
    d = ImageDraw.Draw(im)
    # Three lines ...
    for y in (6, 10, 14):
        hline(d, 13, 24, y, colour, k)

    # ... and a small down-chevron beside them.
    def chevron(dd, s):
        dd.line([(27.5 * s, 8.5 * s), (31.0 * s, 12.0 * s), (34.5 * s, 8.5 * s)],
                fill=255, width=int(1.5 * s), joint="curve")
    paste_color(im, colour, glyph_mask((w, h), chevron, k))
    return im


def popup_close(fonts, hover, k=1):
    w, h = 51 * k, 21 * k
    face = CLOSE_RED if hover else POPUP_TAB
    im = Image.new("RGB", (w, h), face)
    # Only the bottom-left corner is rounded: the tab sits in the top-right
    # corner of the pop-up.  Pixels outside the curve become transparent.
    shape = rounded_mask((w, h), (0, -6 * k, w + 6 * k, h), 6 * k)
    if not hover:
        inner = rounded_mask((w, h), (k, -6 * k, w + 6 * k, h - k), 5 * k)
        edge = Image.new("L", (w, h))
        edge.putdata([max(0, a - b) for a, b in zip(shape.getdata(), inner.getdata())])
        paste_color(im, POPUP_TAB_BORDER, edge)
    text_colour = WHITE if hover else POPUP_TEXT
    # "关闭" followed by a drawn cross (the font's own × is too small).
    # Sizes here are in the picture's own pixels.
    font = fonts.get(12 * k)
    tw = font.getlength("关闭")
    cross, gap = 7 * k, 4 * k
    left = round((w - (tw + gap + cross)) / 2) + k
    ImageDraw.Draw(im).text((left, h / 2), "关闭", font=font, fill=text_colour,
                            anchor="lm")
    cx0 = left + int(round(tw)) + gap
    half = 0.5 * k

    def x(dd, s):
        a0, a1 = (cx0 + half) * s, (cx0 + cross - half) * s
        b0, b1 = 7.5 * k * s, (7 * k + cross - half) * s
        dd.line([(a0, b0), (a1, b1)], fill=255, width=int(1.25 * k * s))
        dd.line([(a0, b1), (a1, b0)], fill=255, width=int(1.25 * k * s))
    paste_color(im, text_colour, glyph_mask((w, h), x))
    transparent = shape.point(lambda v: 255 if v < 110 else 0)
    # Edge pixels that stay opaque are blended toward a light page colour,
    # which is what the tab normally sits on.
    page = Image.new("RGB", (w, h), POPUP_PAGE)
    im = Image.composite(im, page, shape)
    return im, transparent


# --------------------------------------------------------------------------
# Settings/About dialog
# --------------------------------------------------------------------------

def dialog_row(y, k=1):
    """Colour of header row y of the dialog drawn k times the size.  The
    header uses the title bar ramp shifted by four rows, so the caption close
    button (drawn for y=4 on the title bar) blends in at y=8 here."""
    line = y // k
    if line == 0:
        return TITLE_HIGHLIGHT
    if line == DLG_HEADER_H - 2:
        return TITLE_SHADOW
    if line == DLG_HEADER_H - 1:
        return TITLE_BOTTOM_LINE
    return ramp((y + 0.5) / k - 0.5 - 4)


def dialog_background(k=1):
    im = Image.new("RGB", (DLG_W * k, DLG_H * k), DLG_PANEL)
    d = ImageDraw.Draw(im)
    for y in range(DLG_HEADER_H * k):
        d.line([(0, y), (DLG_W * k - 1, y)], fill=dialog_row(y, k))
    # Tab column.
    d.rectangle(pixels((0, DLG_HEADER_H, DLG_STRIP_RIGHT - 1, DLG_H - 1), k), fill=DLG_STRIP)
    vline(d, DLG_STRIP_RIGHT - 1, DLG_HEADER_H, DLG_H - 1, DLG_STRIP_EDGE, k)
    # Etched separator above the buttons.
    x0, x1 = DLG_STRIP_RIGHT + 22, DLG_W - 22
    hline(d, x0, x1, DLG_SEPARATOR_Y, DLG_SEP_DARK, k)
    hline(d, x0, x1, DLG_SEPARATOR_Y + 1, DLG_SEP_LIGHT, k)
    # Frame: light outer line, dark inner line below the header.
    d.rectangle(pixels((0, 0, DLG_W - 1, DLG_H - 1), k), outline=EDGE_OUTER, width=k)
    vline(d, 1, DLG_HEADER_H, DLG_H - 2, EDGE_INNER, k)
    vline(d, DLG_W - 2, DLG_HEADER_H, DLG_H - 2, EDGE_INNER, k)
    hline(d, 1, DLG_W - 2, DLG_H - 2, EDGE_INNER, k)
    return im


def tab(fonts, text, selected, k=1):
    w, h = 102, 36
    im = Image.new("RGB", (w * k, h * k), DLG_STRIP)
    if selected:
        # The selected tab runs into the page: panel colour up to its right
        # edge, which covers the strip's dark edge column.
        paste_color(im, DLG_PANEL,
                    rounded_mask(im.size, scaled((0, 0, w + 8, h), k), 5 * k,
                                 corners=(True, False, False, True)))
        paste_color(im, ACCENT, rounded_mask(im.size, scaled((0, 8, 3, h - 8), k), k))
        colour = DLG_TAB_TEXT
    else:
        vline(ImageDraw.Draw(im), w - 1, 0, h - 1, DLG_STRIP_EDGE, k)
        colour = DLG_TAB_TEXT_DIM
    draw_text(im, ((w / 2 + 1) * k, h / 2 * k), text, fonts.get(14 * k), colour)
    return im


def dialog_button(fonts, text, style, hover, k=1):
    w, h = BTN_W * k, BTN_H * k
    im = Image.new("RGB", (w, h), DLG_PANEL)
    if style == "ok":
        face = OK_FACE_HOVER if hover else OK_FACE
        border = OK_BORDER_HOVER if hover else OK_BORDER
        text_colour = OK_TEXT
        shine = OK_SHINE_HOVER if hover else OK_SHINE
    else:
        face = NEUTRAL_FACE_HOVER if hover else NEUTRAL_FACE
        border = NEUTRAL_BORDER_HOVER if hover else NEUTRAL_BORDER
        text_colour = NEUTRAL_TEXT_HOVER if hover else NEUTRAL_TEXT
        shine = NEUTRAL_SHINE_HOVER if hover else NEUTRAL_SHINE
    outer = rounded_mask((w, h), (0, 0, w, h), BTN_RADIUS * k)
    inner = rounded_mask((w, h), (k, k, w - k, h - k), (BTN_RADIUS - 1) * k)
    im.paste(Image.new("RGB", (w, h), border), (0, 0), outer)
    im.paste(vgradient((w, h), face[0], face[1]), (0, 0), inner)
    # One-pixel highlight just inside the top edge.
    hl = Image.new("L", (w, h), 0)
    hline(ImageDraw.Draw(hl), BTN_RADIUS, BTN_W - 1 - BTN_RADIUS, 1, 255, k)
    paste_color(im, shine, hl)
    draw_text(im, (w / 2, h / 2), text, fonts.get(13 * k), text_colour)
    return im


# --------------------------------------------------------------------------
# Language files
# --------------------------------------------------------------------------

LANGUAGES = {
    "Chinese Simplified.db": [
        ("Name", "维洛影音"),
        ("Column 1", "影视片库"),
        ("Column 2", "电视直播"),
        ("Column 3", "应用中心"),
        ("Column 4", "玩玩游戏"),
        ("Column 5", "官方推荐"),
    ],
    "Chinese Traditional.db": [
        ("Name", "維洛影音"),
        ("Column 1", "影視片庫"),
        ("Column 2", "電視直播"),
        ("Column 3", "應用中心"),
        ("Column 4", "玩玩遊戲"),
        ("Column 5", "官方推薦"),
    ],
    "English.db": [
        ("Name", "Veloro"),
        ("Column 1", "Films"),
        ("Column 2", "Live TV"),
        ("Column 3", "Apps"),
        ("Column 4", "Games"),
        ("Column 5", "Featured"),
    ],
}

# (file letter for selected, unselected, text) per language.
TABS = {
    "Option": [("A", "B", "软件设置"), ("E", "F", "軟件設置"), ("G", "H", "Settings")],
    "About": [("A", "B", "关于软件"), ("C", "D", "關於軟件"), ("E", "F", "About")],
}

# (normal letter, mouse-over letter, text) per language.
BUTTONS = {
    "Confirm": ("ok", [("A", "B", "确定"), ("C", "D", "確定"), ("E", "F", "OK")]),
    "Cancel": ("neutral", [("A", "B", "取消"), ("C", "D", "取消"), ("E", "F", "Cancel")]),
    "Apply": ("neutral", [("A", "B", "应用"), ("C", "D", "應用"), ("E", "F", "Apply")]),
}


# --------------------------------------------------------------------------

def skin_pictures(w, fonts, k):
    """Every picture of the skin, drawn k times its design size: at 1 the
    files the program names, at 2 their "@2x" forms for screens of twice the
    pixel density."""
    def name(file):
        stem, ext = os.path.splitext(file)
        return "data/Skins/Default/" + stem + ("@%dx" % k if k > 1 else "") + ext

    # Title bar and frame.
    w.gif(name("TopBackground.gif"), title_strip(3840, k=k))
    length = 2160
    left = Image.new("RGB", (2 * k, length * k), EDGE_INNER)
    vline(ImageDraw.Draw(left), 0, 0, length - 1, EDGE_OUTER, k)
    w.gif(name("Left.gif"), left)
    right = Image.new("RGB", (2 * k, length * k), EDGE_INNER)
    vline(ImageDraw.Draw(right), 1, 0, length - 1, EDGE_OUTER, k)
    w.gif(name("Right.gif"), right)
    foot = Image.new("RGB", (3840 * k, 2 * k), EDGE_INNER)
    hline(ImageDraw.Draw(foot), 0, 3839, 1, EDGE_OUTER, k)
    w.gif(name("Foot.gif"), foot)

    # Logo in the title bar (placed at y=3, 22x26).
    w.jpeg(name("Top.jpg"), emblem_on(title_strip(22, 3, 26, k), 18 * k, (2 * k, 2 * k)))

    # Caption buttons.
    w.gif(name("OptionC.gif"), options_button(False, k))
    w.gif(name("OptionD.gif"), options_button(True, k))
    for base, kind in (("Minimality", "min"), ("Maximization", "max"), ("Close", "close")):
        w.gif(name(base + "A.gif"), caption_button(kind, False, k))
        w.gif(name(base + "B.gif"), caption_button(kind, True, k))

    # Pop-up close tab.
    for letter, hover in (("C", False), ("D", True)):
        im, transparent = popup_close(fonts, hover, k)
        w.gif(name("Close%s.gif" % letter), im, transparent)

    # Settings/About dialog.
    w.gif(name("BackgroundA.gif"), dialog_background(k))
    for base, langs in TABS.items():
        for sel, unsel, text in langs:
            w.gif(name(base + sel + ".gif"), tab(fonts, text, True, k))
            w.gif(name(base + unsel + ".gif"), tab(fonts, text, False, k))
    for base, (style, langs) in BUTTONS.items():
        for normal, hover, text in langs:
            w.gif(name(base + normal + ".gif"), dialog_button(fonts, text, style, False, k))
            w.gif(name(base + hover + ".gif"), dialog_button(fonts, text, style, True, k))
    w.gif(name("AboutLOGO.gif"),
          emblem_on(Image.new("RGB", (80 * k, 80 * k), DLG_PANEL), 76 * k, (2 * k, 2 * k)))


def build(out_root, font_path):
    fonts = Fonts(font_path)
    w = Writer(out_root)

    for k in (1, 2):
        skin_pictures(w, fonts, k)

    # Tray icon.
    w.ico("data/Icon/TrayLOGO.ico", [emblem(s) for s in (64, 48, 32, 24, 16)])
    # The program's icon in the package's icon theme (hicolor): every size a
    # desktop asks for, and the scalable picture.
    for size in ICON_SIZES:
        w.png("packaging/icons/hicolor/%dx%d/apps/veloro.png" % (size, size), emblem(size))
    w.text("packaging/icons/hicolor/scalable/apps/veloro.svg", emblem_svg(), "utf-8", newline="\n")

    # Language files: INI, GBK, CRLF.
    for fname, entries in LANGUAGES.items():
        body = "[Config]\n" + "".join("%s=%s\n" % kv for kv in entries)
        w.text("data/Language/" + fname, body, "gbk")

    return w.written


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", default=ROOT,
                    help="tree to write into (default: the repository root)")
    ap.add_argument("--font", help="font file to draw words with "
                    "(default: WenQuanYi Micro Hei located with fc-match)")
    args = ap.parse_args()
    font = args.font or find_font()
    for rel in build(args.out, font):
        print(rel)


if __name__ == "__main__":
    main()
