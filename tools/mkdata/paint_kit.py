"""What every painter of the archive's pictures shares: the drawing colours, the palette entries
each group of screens fades in, the catalogue the painters enter themselves into, and the panels
and lettering they are built from."""

import numpy as np
from PIL import Image, ImageDraw, ImageFilter

import palettes as P
import render as R
from render import SANS, SANS_BOLD

# 8-bit drawing colours matching the palette ramps
WHITE = (236, 246, 255)
INKMID = (110, 180, 240)
YELLOW = (255, 205, 60)
RED = (255, 90, 80)
GREEN = (100, 225, 120)
PANEL = (12, 22, 52)
PANEL_DARK = (6, 12, 30)
RIM = (48, 80, 150)
GREY = (120, 120, 126)

# Allowed entries per group of screens (see docs/palette.md)
TUT_COMMON = [(1, 64), P.INK]  # faded in by every tutorial page, same in all three palettes
PAGE2 = [(1, 111), P.INK]  # _3_master
PAGE3 = [(1, 92), P.INK]  # _4_master
PAGE4UP = [(1, 143), P.INK]  # _sec_master, pages 4..9
ACTIVITY = [(1, 191)]  # faded 0..192: simulation, quiz, formula sheet, menu
INKONLY = [P.INK]
POINTER = [P.POINTER]
BUTTONS = [P.BUTTONS]

# archive order: (variable, palette the screens show it with, allowed entries, painter, keys of
# the words it draws). A painter with words is called with those words of the edition it draws
# (words.py); one without is called with nothing, and its picture is shared by the editions.
PICTURES = []




def picture(name, pal, allowed, words=()):
    def deco(fn):
        PICTURES.append((name, pal, allowed, fn, tuple(words)))
        return fn

    return deco


def paint(fn, keys, table):
    """A painter's picture for the edition whose words are table. The painter is handed only
    the words it names, so one that reads a word it has not named stops the generation instead
    of drawing the same picture into both editions."""
    return fn({k: table[k] for k in keys}) if keys else fn()


def rr(d, box, r, **kw):
    d.rounded_rectangle(box, r, **kw)


def mix(c0, c1, t):
    return tuple(int(round(a + (b - a) * t)) for a, b in zip(c0, c1))


def gradient_text(txt, path, size, top, bottom, pad=3, glow=None):
    """A line of text filled with a vertical colour gradient, optionally with a soft glow."""
    m = R.text_mask(txt, path, size, pad=pad)
    h, w = m.shape
    t = np.linspace(0, 1, h)[:, None]
    rgb = np.array(top)[None, None, :] * (1 - t[..., None]) + np.array(bottom) * t[..., None]
    a = np.zeros((h, w, 4))
    a[..., :3] = rgb
    a[..., 3] = m * 255
    im = Image.fromarray(np.uint8(np.rint(a)), "RGBA")
    if glow:
        g = Image.fromarray(np.uint8(m * 255), "L").filter(ImageFilter.GaussianBlur(1.6))
        ga = np.asarray(g, dtype=np.float64) / 255.0
        base = R.mask_to_rgba(np.clip(ga * 1.6, 0, 1) * 0.8, glow)
        base.alpha_composite(im)
        im = base
    return im


def panel(w, h, title=None, title_col=YELLOW, r=7):
    im = R.canvas(w, h)
    d = ImageDraw.Draw(im)
    rr(d, (0, 0, w - 1, h - 1), r, fill=PANEL_DARK + (255,), outline=RIM + (255,), width=1)
    if title:
        R.draw_text(im, (w // 2, 4), title, SANS_BOLD, 11, title_col + (255,), anchor="mt")
    return im


def formula_panel(w, title, items, h=None, gap=5):
    """A panel with a title and formulas (mathtext strings with their sizes), centred."""
    # a size of 0 marks a note line: smaller and in the mid ink colour
    parts = [R.math_rgba(tex, size or 11, WHITE if size else INKMID) for tex, size in items]
    top = 20 if title else 8
    need = top + sum(p.size[1] for p in parts) + gap * (len(parts) - 1) + 8
    h = h or need
    im = panel(w, h, title)
    y = top + (h - need) // 2
    for p in parts:
        assert p.size[0] <= w - 6, (title, p.size, w)
        R.paste(im, p, ((w - p.size[0]) // 2, y))
        y += p.size[1] + gap
    return im


def note(txt, size=10, col=INKMID):
    m = R.text_mask(txt, SANS, size, pad=1)
    return R.mask_to_rgba(m, col)

