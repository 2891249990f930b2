"""The 53 pictures of the archive, drawn in true colour and reduced to the palette entries the
screens that show them fade in."""

import math

import numpy as np
from PIL import Image, ImageDraw, ImageFilter

import palettes as P
import render as R
from render import SANS, SANS_BOLD, SANS_COND_BOLD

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

# Strength of the ordered dither for the shaded bodies whose ramps are short (the earth's
# ocean has 8 entries): without it their shading shows as rings.
DITHER = {"_img_earth": 14.0, "_img_moon": 8.0}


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


# --- main menu -------------------------------------------------------------------------------

def menu_item(label, icon):
    h = 34
    txt = gradient_text(label, SANS_BOLD, 22, (255, 246, 200), (210, 120, 20), glow=(90, 40, 0))
    w = 42 + txt.size[0]
    im = R.canvas(w, h)
    d = ImageDraw.Draw(im)
    # round icon: a teal disc with a symbol, 35 pixels wide for 29 tall so that it shows round
    # on a 4:3 screen, where the 400-line mode's pixels are 1.2 times taller than wide
    d.ellipse((1, 3, 35, 31), fill=(0, 30, 40, 255), outline=(60, 180, 210, 255), width=2)
    icon(im, d, 18, 17)
    R.paste(im, txt, (40, (h - txt.size[1]) // 2))
    return im


def icon_book(im, d, cx, cy):
    d.polygon([(cx - 9, cy - 6), (cx, cy - 3), (cx, cy + 8), (cx - 9, cy + 5)],
              fill=(170, 240, 255, 255))
    d.polygon([(cx + 9, cy - 6), (cx + 1, cy - 3), (cx + 1, cy + 8), (cx + 9, cy + 5)],
              fill=(110, 210, 235, 255))


def icon_orbit(im, d, cx, cy):
    d.ellipse((cx - 10, cy - 5, cx + 10, cy + 5), outline=(170, 240, 255, 255), width=1)
    d.ellipse((cx - 4, cy - 4, cx + 4, cy + 4), fill=(110, 210, 235, 255))
    d.ellipse((cx + 6, cy - 6, cx + 10, cy - 2), fill=(255, 240, 200, 255))


def icon_question(im, d, cx, cy):
    R.draw_text(im, (cx, cy + 1), "?", SANS_BOLD, 20, (170, 240, 255, 255), anchor="mm")


def icon_sigma(im, d, cx, cy):
    R.paste(im, R.math_rgba(r"$\Sigma$", 17, (170, 240, 255)), (cx - 6, cy - 8))


@picture("_img_tutor", "_master", ACTIVITY, words=["pic.menu.tutor"])
def p_tutor(t):
    return menu_item(t["pic.menu.tutor"], icon_book)


@picture("_img_inter", "_master", ACTIVITY, words=["pic.menu.inter"])
def p_inter(t):
    return menu_item(t["pic.menu.inter"], icon_orbit)


@picture("_img_latih", "_master", ACTIVITY, words=["pic.menu.latih"])
def p_latih(t):
    return menu_item(t["pic.menu.latih"], icon_question)


@picture("_img_rumus", "_master", ACTIVITY, words=["pic.menu.rumus"])
def p_rumus(t):
    return menu_item(t["pic.menu.rumus"], icon_sigma)


def tamat(lit, label):
    im = R.canvas(50, 20)
    d = ImageDraw.Draw(im)
    if lit:
        rr(d, (0, 0, 49, 19), 6, fill=(60, 20, 10, 255), outline=(230, 110, 50, 255))
        R.draw_text(im, (25, 10), label, SANS_BOLD, 13, (255, 248, 210, 255), anchor="mm")
    else:
        rr(d, (0, 0, 49, 19), 6, outline=(150, 80, 10, 255))
        R.draw_text(im, (25, 10), label, SANS_BOLD, 13, (230, 160, 50, 255), anchor="mm")
    return im


@picture("_img_tamat_on", "_master", ACTIVITY, words=["pic.menu.tamat"])
def p_tamat_on(t):
    return tamat(True, t["pic.menu.tamat"])


@picture("_img_tamat_off", "_master", ACTIVITY, words=["pic.menu.tamat"])
def p_tamat_off(t):
    return tamat(False, t["pic.menu.tamat"])


# --- exit dialog (over the menu) ---------------------------------------------------------------

DLG_W, DLG_H = 296, 96


def dlg_button(w, label, lit):
    im = R.canvas(w, 16)
    d = ImageDraw.Draw(im)
    if lit:
        rr(d, (0, 0, w - 1, 15), 4, fill=(230, 110, 50, 255), outline=(255, 248, 210, 255))
        R.draw_text(im, (w // 2, 8), label, SANS_BOLD, 9, (255, 255, 255, 255), anchor="mm")
    else:
        rr(d, (0, 0, w - 1, 15), 4, fill=(18, 30, 70, 255), outline=(50, 80, 150, 255))
        R.draw_text(im, (w // 2, 8), label, SANS_BOLD, 9, (150, 190, 240, 255), anchor="mm")
    return im


@picture("_img_dlg", "_master", ACTIVITY,
         words=["pic.dialog.hint", "pic.dialog.yes", "pic.dialog.no"])
def p_dlg(t):
    im = R.canvas(DLG_W, DLG_H)
    d = ImageDraw.Draw(im)
    rr(d, (0, 0, DLG_W - 1, DLG_H - 1), 8, fill=(4, 8, 24, 255), outline=(150, 190, 240, 255))
    # title bar behind the title the program prints at (15, 6)
    rr(d, (4, 3, DLG_W - 5, 14), 4, fill=(18, 30, 70, 255))
    d.line((8, 32, DLG_W - 9, 32), fill=(50, 80, 150, 255))
    # between the question and the buttons: the program's emblem, a ringed planet, and a hint
    ball = sphere_shade(20, (170, 240, 255), (0, 18, 24), gamma=0.9)
    bx = 24 - ball.size[0] // 2  # the ball and its ring share the centre column 24
    R.paste(im, ball, (bx, 42))
    d.ellipse((8, 48, 40, 56), outline=(255, 190, 60, 255))
    R.paste(im, ball.crop((0, 0, ball.size[0], 10)), (bx, 42))
    hint = note(t["pic.dialog.hint"], 9, (150, 190, 240))
    assert 50 + hint.size[0] <= DLG_W - 8, hint.size
    R.paste(im, hint, (50, 47))
    R.paste(im, dlg_button(28, t["pic.dialog.yes"], False), (224, 73))
    R.paste(im, dlg_button(32, t["pic.dialog.no"], False), (256, 73))
    return im


@picture("_img_yes", "_master", ACTIVITY, words=["pic.dialog.yes"])
def p_yes(t):
    return dlg_button(28, t["pic.dialog.yes"], True)


@picture("_img_no", "_master", ACTIVITY, words=["pic.dialog.no"])
def p_no(t):
    return dlg_button(32, t["pic.dialog.no"], True)


# --- pointer, title, page buttons --------------------------------------------------------------

@picture("_img_pointer_arrow", "*", POINTER)
def p_pointer():
    # drawn index by index: the outline and a fill that lightens towards the tip
    h, w = 19, 12
    pix = np.zeros((h, w), dtype=np.uint8)
    im = Image.new("L", (w, h), 0)
    d = ImageDraw.Draw(im)
    shape = [(0, 0), (0, 15), (4, 11), (7, 18), (9, 17), (6, 10), (11, 10)]
    d.polygon(shape, fill=2, outline=1)
    a = np.asarray(im)
    for y in range(h):
        for x in range(w):
            if a[y, x] == 1:
                pix[y, x] = 198
            elif a[y, x] == 2:
                pix[y, x] = 203 - min(3, (x + y) // 6)
    return pix


TITLE_X = 250  # the title card and the index both put the title's left edge here


@picture("_img_kezelvoraan", "_sec_master", INKONLY, words=["pic.title_card"])
def p_title(t):
    # 140 or 141 columns wide, so that standing at x 250 it is centred on the screen's
    # middle like the index entries below it: a word narrower than that is padded evenly on
    # both sides up to 140
    m = R.text_mask(t["pic.title_card"], SANS_COND_BOLD, 19, pad=1)
    side = max(0, (2 * (320 - TITLE_X) - m.shape[1]) // 2)
    m = np.pad(m, ((0, 0), (side, side)))
    h, w = m.shape
    assert abs(TITLE_X + w / 2 - 320) <= 1, w
    # brightness falls from the top of the letters to their foot; a bar underlines the word,
    # from one column inside its first letter to one inside its last
    grad = np.linspace(1.0, 0.62, h)[:, None]
    cov = m * grad
    out = np.zeros((h + 5, w))
    out[:h] = cov
    out[h + 1:h + 3, side + 2:w - side - 2] = np.linspace(0.35, 1.0, w - 2 * side - 4)[None, :]
    return R.levels(out, 176, 191, cut=0.15)


def button_shape(w, h, lit, label, arrow):
    """Page buttons: a face with a rim and a label, all in the entries no fade touches."""
    face = (20, 70, 110) if not lit else (60, 170, 220)
    face_top = (6, 22, 40) if not lit else (20, 90, 130)
    rim = (90, 150, 200) if not lit else (170, 220, 255)
    txt = (150, 190, 215) if not lit else (255, 255, 255)
    im = R.canvas(w, h)
    grad = np.zeros((h, w, 4), dtype=np.uint8)
    for y in range(h):
        grad[y, :, :3] = mix(face_top, face, y / (h - 1))
    mask = Image.new("L", (w, h), 0)
    md = ImageDraw.Draw(mask)
    md.rounded_rectangle((0, 0, w - 1, h - 1), h // 2 - 1, fill=255)
    grad[..., 3] = np.asarray(mask)
    im = Image.fromarray(grad, "RGBA")
    d = ImageDraw.Draw(im)
    d.rounded_rectangle((0, 0, w - 1, h - 1), h // 2 - 1, outline=rim + (255,))
    return im, d, txt


def page_button(lit, kind, label):
    # main (541, 377) is drawn last, over the inner ends of back (500, 375) and next
    # (590, 375); their labels stay in the columns left showing
    if kind == "main":
        w, h = 52, 22
        im, d, txt = button_shape(w, h, lit, label, None)
        R.draw_text(im, (w // 2, h // 2), label, SANS_BOLD, 10, txt + (255,), anchor="mm")
        return im
    w, h = (54, 25) if kind == "back" else (50, 25)
    im, d, txt = button_shape(w, h, lit, None, None)
    cy = h // 2
    if kind == "back":
        # showing: columns 0..40
        d.polygon([(5, cy), (10, cy - 5), (10, cy + 5)], fill=txt + (255,))
        R.draw_text(im, (13, cy), label, SANS_BOLD, 9, txt + (255,), anchor="lm")
    else:
        # showing: columns 3..49
        d.polygon([(w - 6, cy), (w - 11, cy - 5), (w - 11, cy + 5)], fill=txt + (255,))
        R.draw_text(im, (w - 14, cy), label, SANS_BOLD, 9, txt + (255,), anchor="rm")
    return im


for _kind in ("back", "next", "main"):
    for _lit in (False, True):
        def _mk(t, kind=_kind, lit=_lit):
            return page_button(lit, kind, t["pic.button." + kind])

        PICTURES.append(("_img_%s_%s" % (_kind, "on" if _lit else "off"), "*", BUTTONS, _mk,
                         ("pic.button." + _kind,)))


# --- formulas ------------------------------------------------------------------------------

@picture("_img_force", "_sec_master", TUT_COMMON,
         words=["pic.force.title", "pic.force.note"])
def p_force(t):
    # On the formula sheet the six panels stand in three columns at x 10, 220 and 440 and
    # two rows at y 10 and 200: the panels of a column share a width (180, 200, 172, set by
    # the pages that show them too) and the upper row is 100 high like most of the lower.
    return formula_panel(180, t["pic.force.title"], h=100, items=[
        (r"$F = \dfrac{G\,m_1 m_2}{r^2}$", 22),
        (r"$G = 6.67\times10^{-11}\ \mathrm{N\,m^2\,kg^{-2}}$", 10),
        (t["pic.force.note"], 0),
    ])


@picture("_img_potential_energy", "_sec_master", PAGE4UP,
         words=["pic.potential_energy.title", "pic.potential_energy.note"])
def p_pot_energy(t):
    return formula_panel(200, t["pic.potential_energy.title"], h=100, items=[
        (r"$U = -\dfrac{G\,M m}{r}$", 22),
        (t["pic.potential_energy.note"], 0),
    ])


@picture("_img_potential_gravity", "_sec_master", PAGE4UP,
         words=["pic.potential_gravity.title", "pic.potential_gravity.note",
                "pic.potential_gravity.note2"])
def p_pot_gravity(t):
    return formula_panel(172, t["pic.potential_gravity.title"], h=100, items=[
        (r"$V = \dfrac{U}{m} = -\dfrac{G\,M}{r}$", 18),
        (t["pic.potential_gravity.note"], 0),
        (t["pic.potential_gravity.note2"], 0),
    ])


# --- index entries ----------------------------------------------------------------------------

INDEX = ["_img_hsgn", "_img_kmg", "_img_pg", "_img_tkg", "_img_graf", "_img_hl", "_img_lg",
         "_img_gs", "_img_hk"]
# every entry takes its size from all nine titles
INDEX_WORDS = tuple("pic.index.%d" % n for n in range(1, len(INDEX) + 1))


def _index_masks(t):
    """The nine entries drawn on canvases of one size with one baseline, the numbers
    right-aligned in a column and the titles starting at one column: centred on the screen's
    middle, they then stand as an aligned list."""
    f = R.font(SANS_BOLD, 15)
    masks = []
    for n, key in enumerate(INDEX_WORDS, 1):
        label = t[key]
        im = Image.new("L", (420, 30), 0)
        d = ImageDraw.Draw(im)
        d.text((24, 22), "%d." % n, font=f, fill=255, anchor="rs")
        d.text((32, 22), label, font=f, fill=255, anchor="ls")
        masks.append(im)
    box = [min(m.getbbox()[0] for m in masks), min(m.getbbox()[1] for m in masks),
           max(m.getbbox()[2] for m in masks), max(m.getbbox()[3] for m in masks)]
    box = (box[0] - 2, box[1] - 2, box[2] + 2, box[3] + 2)
    return [np.asarray(m.crop(box), dtype=np.float64) / 255.0 for m in masks]


def index_entry(n, t):
    m = _index_masks(t)[n - 1]
    # full ink at 188: shifted -3 at rest (185) and +3 under the pointer (191)
    return R.levels(m * (12 / 15), 176, 191, cut=0.12)


for _n, _name in enumerate(INDEX, 1):
    PICTURES.append((_name, "_sec_master", INKONLY, (lambda t, n=_n: index_entry(n, t)),
                     INDEX_WORDS))


# --- graphs -----------------------------------------------------------------------------------

def graph_axes(fig, rect):
    ax = fig.add_axes(rect)
    ax.set_facecolor((0, 0, 0, 0))
    for s in ("top", "right"):
        ax.spines[s].set_visible(False)
    for s in ("left", "bottom"):
        ax.spines[s].set_color(col(WHITE))
        ax.spines[s].set_linewidth(1.0)
    ax.tick_params(colors=col(WHITE), labelsize=9, length=3, width=1)
    return ax


def col(c):
    return tuple(float(v) / 255.0 for v in c)


@picture("_img_grafg", "_sec_master", TUT_COMMON)
def p_grafg():
    w, h = 155, 108
    fig = R.figure(w, h, dpi=72)
    ax = graph_axes(fig, (0.16, 0.2, 0.78, 0.72))
    r = np.linspace(0, 4, 400)
    g = np.where(r <= 1, r, 1 / np.maximum(r, 1e-9) ** 2)
    ax.plot(r, g, color=col(YELLOW), lw=1.6)
    ax.plot([1, 1], [0, 1], color=col(INKMID), lw=0.8, dashes=(2, 2))
    ax.set_xlim(0, 4)
    ax.set_ylim(0, 1.2)
    ax.set_xticks([1])
    ax.set_xticklabels(["R"])
    ax.set_yticks([])
    ax.set_xlabel("r", color=col(WHITE), fontsize=10, labelpad=-4, loc="right")
    ax.set_ylabel("g", color=col(WHITE), fontsize=10, rotation=0, labelpad=6, loc="top")
    ax.text(0.55, 1.06, r"$g\propto r$", color=col(GREEN), fontsize=10, ha="center")
    ax.text(2.5, 0.45, r"$g\propto 1/r^2$", color=col(GREEN), fontsize=10, ha="center")
    return R.figure_rgba(fig)


@picture("_img_grafv1", "_sec_master", PAGE4UP)
def p_grafv1():
    w, h = 300, 112
    fig = R.figure(w, h, dpi=72)
    ax = fig.add_axes((0.08, 0.06, 0.86, 0.78))
    ax.set_facecolor((0, 0, 0, 0))
    for s in ("bottom", "right"):
        ax.spines[s].set_visible(False)
    for s in ("left", "top"):
        ax.spines[s].set_color(col(WHITE))
    ax.xaxis.tick_top()
    ax.tick_params(colors=col(WHITE), labelsize=9, length=3)
    r = np.linspace(0, 5, 500)
    v = np.where(r >= 1, -1 / np.maximum(r, 1e-9), -(3 - r ** 2) / 2)
    ax.plot(r, v, color=col(YELLOW), lw=1.6)
    ax.plot([1, 1], [-1, 0], color=col(INKMID), lw=0.8, dashes=(2, 2))
    ax.set_xlim(0, 5)
    ax.set_ylim(-1.6, 0)
    ax.set_xticks([1])
    ax.set_xticklabels(["R"])
    ax.set_yticks([0])
    ax.set_yticklabels(["0"])
    ax.text(5.0, 0.1, "r", color=col(WHITE), fontsize=11, ha="right", va="bottom")
    ax.text(-0.12, 0.12, "V", color=col(WHITE), fontsize=11, ha="right", va="bottom")
    return R.figure_rgba(fig)


@picture("_img_grafv2", "_sec_master", PAGE4UP, words=["pic.grafv2.note"])
def p_grafv2(t):
    im = R.canvas(300, 38)
    a = R.math_rgba(r"$V = -\dfrac{G\,M}{r}\ \ (r \geq R)$", 15, WHITE)
    b = R.math_rgba(r"$V \rightarrow 0$", 12, GREEN)
    R.paste(im, a, (0, (38 - a.size[1]) // 2))
    R.paste(im, b, (a.size[0] + 16, (38 - b.size[1]) // 2 - 6))
    R.draw_text(im, (a.size[0] + 16, 24), t["pic.grafv2.note"], SANS, 10, INKMID + (255,))
    return im


@picture("_img_gravity", "_3_master", TUT_COMMON,
         words=["pic.gravity.title", "pic.gravity.note", "pic.gravity.note2"])
def p_gravity(t):
    return formula_panel(215, t["pic.gravity.title"], [
        (r"$g = \dfrac{F}{m} = \dfrac{G\,M}{r^2}$", 20),
        (t["pic.gravity.note"], 0),
        (t["pic.gravity.note2"], 0),
    ])


@picture("_img_gravity_small", "_4_master", TUT_COMMON, words=["pic.gravity_small.title"])
def p_gravity_small(t):
    return formula_panel(150, t["pic.gravity_small.title"], [
        (r"$g = \dfrac{G\,M}{r^2}$", 18),
        (r"$r \geq R$", 0),
    ])


@picture("_img_gravityr", "_4_master", TUT_COMMON, words=["pic.gravityr.title"])
def p_gravityr(t):
    return formula_panel(130, t["pic.gravityr.title"], [
        (r"$g = \dfrac{G\,M\,r}{R^3}$", 18),
        (r"$r \leq R$", 0),
    ])


@picture("_img_hle", "_sec_master", PAGE4UP, words=["pic.hle.title", "pic.hle.note"])
def p_hle(t):
    # 180 wide: standing at x 230 on its page it is centred on the screen's middle
    return formula_panel(180, t["pic.hle.title"], items=[
        (r"$\frac{1}{2}\,m v^2 = \dfrac{G\,M m}{R}$", 13),
        (r"$v = \sqrt{\dfrac{2\,G\,M}{R}}$", 22),
        (t["pic.hle.note"], 0),
    ])


AU = 149.597870700  # 10^9 m
PLANETS = [
    # the key of its name, mass in 10^24 kg, semi-major axis in AU, sidereal period in days
    ("pic.table.planet.mercury", 0.330, 0.38709927, 87.969),
    ("pic.table.planet.venus", 4.87, 0.72333566, 224.701),
    ("pic.table.planet.earth", 5.97, 1.00000261, 365.256),
    ("pic.table.planet.mars", 0.642, 1.52371034, 686.980),
    ("pic.table.planet.jupiter", 1898.0, 5.20288700, 4332.589),
    ("pic.table.planet.saturn", 568.0, 9.53667594, 10759.22),
    ("pic.table.planet.uranus", 86.8, 19.18916464, 30685.4),
    ("pic.table.planet.neptune", 102.0, 30.06992276, 60189.0),
]
TABLE_HEADS = ("pic.table.head.planet", "pic.table.head.mass", "pic.table.head.distance",
               "pic.table.head.period", "pic.table.unit.days")


def kepler_constant(r_au, days):
    """r^3 / T^2 in m^3 s^-2."""
    r = r_au * AU * 1e9
    t = days * 86400.0
    return r ** 3 / t ** 2


def fmt_mass(m):
    return ("%.3g" % m) if m < 100 else "%d" % round(m)


@picture("_img_table", "_sec_master", PAGE4UP,
         words=TABLE_HEADS + tuple(key for key, *_ in PLANETS))
def p_table(t):
    w, h = 380, 170
    im = R.canvas(w, h)
    d = ImageDraw.Draw(im)
    rr(d, (0, 0, w - 1, h - 1), 6, fill=(8, 16, 40, 255), outline=(70, 110, 190, 255))
    cols = [8, 84, 166, 244, 312]
    heads = [
        (t["pic.table.head.planet"], None),
        (t["pic.table.head.mass"], r"$10^{24}\,\mathrm{kg}$"),
        (t["pic.table.head.distance"], r"$10^{9}\,\mathrm{m}$"),
        (t["pic.table.head.period"], t["pic.table.unit.days"]),
        (r"$r^3/T^2$", r"$10^{18}\,\mathrm{m^3 s^{-2}}$"),
    ]
    rows_y = 40
    d.rectangle((1, 4, w - 2, 35), fill=(30, 56, 110, 255))
    for x, (a, b) in zip(cols, heads):
        if a.startswith("$"):
            R.paste(im, R.math_rgba(a, 11, YELLOW), (x, 6))
        else:
            R.draw_text(im, (x, 6), a, SANS_BOLD, 11, YELLOW + (255,))
        if b:
            if b.startswith("$"):
                R.paste(im, R.math_rgba(b, 9, INKMID), (x, 21))
            else:
                R.draw_text(im, (x, 21), b, SANS, 9, INKMID + (255,))
    step = 16
    for i, (key, m, r_au, days) in enumerate(PLANETS):
        y = rows_y + i * step
        if i % 2 == 1:
            d.rectangle((1, y - 2, w - 2, y + step - 3), fill=(16, 30, 70, 255))
        k = kepler_constant(r_au, days) / 1e18
        vals = [t[key], fmt_mass(m), "%.1f" % (r_au * AU), "%.1f" % days, "%.2f" % k]
        for j, (x, v) in enumerate(zip(cols, vals)):
            R.draw_text(im, (x, y), v, SANS_BOLD if j == 0 else SANS, 11, WHITE + (255,))
    return im


@picture("_img_kepler", "_sec_master", PAGE4UP, words=["pic.kepler.title", "pic.kepler.note"])
def p_kepler(t):
    return formula_panel(200, t["pic.kepler.title"], h=100, items=[
        (r"$T^2 = \dfrac{4\pi^2}{G\,M}\,r^3$", 20),
        (t["pic.kepler.note"], 13),
    ])


def black_hole(size):
    """A black hole as the page draws it: a dark disc inside a glowing ring of light, light
    paths falling in, and its radius R marked."""
    im = R.canvas(size, size)
    c = size / 2.0
    yy, xx = np.mgrid[0:size, 0:size]
    d = np.sqrt((xx - c + 0.5) ** 2 + (yy - c + 0.5) ** 2)
    rh = size * 0.25  # the radius R: nothing, not even light, comes back from inside it
    glow = np.exp(-((d - rh * 1.18) / (rh * 0.16)) ** 2)
    halo = np.clip(1 - (d - rh) / (c - rh), 0, 1) ** 2.5 * 0.5
    a = np.zeros((size, size, 4))
    ring = np.clip(glow + halo, 0, 1)
    a[..., :3] = np.array(YELLOW)[None, None] * np.clip(glow, 0, 1)[..., None] + np.array(
        RED)[None, None] * (halo * (1 - np.clip(glow, 0, 1)))[..., None]
    a[..., 3] = np.where(d > rh, ring * 255, 0)
    im = Image.fromarray(np.uint8(np.rint(np.clip(a, 0, 255))), "RGBA")
    dr = ImageDraw.Draw(im)
    # the dark disc, darker than the panel around it
    dr.ellipse((c - rh, c - rh, c + rh, c + rh), fill=(2, 4, 10, 255))
    # two light paths, bent round the hole and falling in
    for start in (160, 340):
        pts = []
        for k in range(40):
            t = k / 39.0
            ang = math.radians(start) + t * 1.9
            rad = (c - 2) * (1 - t) + rh * 0.9 * t
            pts.append((c + rad * math.cos(ang), c + rad * math.sin(ang)))
        dr.line(pts, fill=GREEN + (255,), width=1)
        ex, ey = pts[-1]
        px, py = pts[-4]
        ang = math.atan2(ey - py, ex - px)
        dr.polygon([(ex, ey), (ex - 6 * math.cos(ang - 0.45), ey - 6 * math.sin(ang - 0.45)),
                    (ex - 6 * math.cos(ang + 0.45), ey - 6 * math.sin(ang + 0.45))],
                   fill=GREEN + (255,))
    # the radius
    dr.line((c, c, c + rh - 1, c), fill=WHITE + (255,))
    R.paste(im, R.math_rgba(r"$R$", 11, WHITE), (int(c + rh * 0.3), int(c - 14)))
    return im


@picture("_img_radius", "_sec_master", PAGE4UP,
         words=["pic.radius.title", "pic.radius.caption", "pic.radius.note"])
def p_radius(t):
    # the equations on the left, the hole on the right, a worked example below: the mass of
    # the quiz's black hole, 6.4 x 10^24 kg (the earth's), gives R = 2GM/c^2 = 9.5 mm
    w, h = 300, 196
    im = panel(w, h, t["pic.radius.title"])
    left = [R.math_rgba(r"$c = \sqrt{\dfrac{2\,G\,M}{R}}$", 15),
            R.math_rgba(r"$R = \dfrac{2\,G\,M}{c^2}$", 22),
            R.math_rgba(r"$c = 3.00\times10^{8}\ \mathrm{m\,s^{-1}}$", 10, INKMID)]
    col_w = 160
    y = 26
    for part in left:
        assert part.size[0] <= col_w - 8, part.size
        R.paste(im, part, ((col_w - part.size[0]) // 2 + 2, y))
        y += part.size[1] + 8
    hole = black_hole(118)
    R.paste(im, hole, (col_w + 8, 20))
    cap = note(t["pic.radius.caption"], 9)
    R.paste(im, cap, (col_w + 8 + (118 - cap.size[0]) // 2, 140))
    r_mm = 2 * 6.67e-11 * 6.4e24 / (3.00e8 ** 2) * 1000
    ex = R.math_rgba(t["pic.radius.note"] % r_mm, 11, WHITE)
    assert ex.size[0] <= w - 12, ex.size
    d = ImageDraw.Draw(im)
    d.line((8, 160, w - 9, 160), fill=RIM + (255,))
    R.paste(im, ex, ((w - ex.size[0]) // 2, 168))
    return im


@picture("_img_gorbit", "_sec_master", PAGE4UP, words=["pic.gorbit.title"])
def p_gorbit(t):
    # 172 wide: on its page it ends before the satellite's orbit (x 220, less the satellite's
    # radius of 10 and its velocity arrow, which reaches x 208)
    return formula_panel(172, t["pic.gorbit.title"], [
        (r"$\dfrac{G\,M m}{r^2} = \dfrac{m v^2}{r}$", 15),
        (r"$v = \sqrt{\dfrac{G\,M}{r}}$", 17),
        (r"$T = \dfrac{2\pi r}{v} = 2\pi\sqrt{\dfrac{r^3}{G\,M}}$", 14),
    ])


# --- the bodies of the diagrams --------------------------------------------------------------

# In the 640x400 modes a 4:3 monitor stretches 400 lines over the height that 480 would fill at
# square pixels, so each pixel shows 480 / 400 = 1.2 times taller than wide. A body that is to
# look round is therefore drawn 1.2 times wider than tall. (The 640x480 mode has square pixels;
# the pictures serve both modes and are drawn for 640x400, the one every screen starts in.)
PIXEL_ASPECT = 1.2


def round_width(height):
    """The width in frame pixels of a body that shows round at the given height."""
    return int(round(height * PIXEL_ASPECT))


def ellipse_coords(w, h):
    """Per pixel: the offset from the centre in units of the half-axes (dx, dy), so that
    dx^2 + dy^2 = 1 is the rim of a body w x h, and the distance from the centre in units of
    the half-height, which counts on-screen distance in lines."""
    yy, xx = np.mgrid[0:h, 0:w]
    dx = (xx - (w - 1) / 2.0) / (w / 2.0)
    dy = (yy - (h - 1) / 2.0) / (h / 2.0)
    return dx, dy


def sphere_shade(height, lit, dark, light_dir=(-0.6, -0.6), gamma=1.0, rng=None, texture=0.0,
                 spots=(), width=None):
    """A lit ball as RGBA, height rows tall and by default round_width(height) columns wide
    (round on the screen), with optional mottling and dark spots (craters). Spots are given as
    (x, y, r) on a square grid of height x height and stretched with the ball."""
    h = height
    w = round_width(h) if width is None else width
    yy, xx = np.mgrid[0:h, 0:w]
    dx, dy = ellipse_coords(w, h)
    rr2 = dx * dx + dy * dy
    inside = rr2 <= 1.0
    dz = np.sqrt(np.clip(1 - rr2, 0, 1))
    lx, ly = light_dir
    lz = math.sqrt(max(0.0, 1 - lx * lx - ly * ly))
    shade = np.clip(dx * lx + dy * ly + dz * lz, 0, 1) ** gamma
    if texture and rng is not None:
        noise = smooth_noise(rng, h, w, 4) * texture
        shade = np.clip(shade * (1 + noise), 0, 1)
    sx_scale = w / float(h)
    for (sx, sy, sr) in spots:
        # distance on the screen, in lines: columns count 1 / sx_scale of a line
        d = np.sqrt(((xx + 0.5) / sx_scale - (sx + 0.5)) ** 2 + (yy - sy) ** 2)
        shade = np.where(d < sr, shade * 0.62, shade)
        rim = (d >= sr) & (d < sr + 1.2)
        shade = np.where(rim, np.clip(shade * 1.15, 0, 1), shade)
    rgb = np.array(dark)[None, None] * (1 - shade[..., None]) + np.array(lit) * shade[..., None]
    a = np.zeros((h, w, 4))
    a[..., :3] = rgb
    # anti-aliased rim: coverage falls over about one line at the edge
    edge = np.clip((1.0 - np.sqrt(rr2)) * h / 2.0 + 0.5, 0, 1)
    a[..., 3] = np.where(inside | (edge > 0), edge * 255, 0)
    return Image.fromarray(np.uint8(np.rint(a)), "RGBA")


def smooth_noise(rng, h, w, scale):
    """Value noise in -1..1, smooth at the given cell size, from a seeded generator."""
    gh, gw = h // scale + 3, w // scale + 3
    g = rng.uniform(-1, 1, (gh, gw))
    im = Image.fromarray(np.uint8((g + 1) * 127.5), "L").resize(
        (gw * scale, gh * scale), Image.BICUBIC)
    a = np.asarray(im, dtype=np.float64)[scale:scale + h, scale:scale + w] / 127.5 - 1
    return a


@picture("_img_moon", "_sec_master", TUT_COMMON)
def p_moon():
    # lit from the upper right and falling off steeply: the page prints "m1: jasad" in its
    # near-white 190 from 30 columns left of the centre across the middle, on the dark side
    rng = np.random.default_rng(101)
    return sphere_shade(60, (230, 230, 234), (26, 26, 30), rng=rng, texture=0.25, gamma=2.2,
                        light_dir=(0.6, -0.6),
                        spots=[(20, 22, 5), (38, 30, 4), (27, 42, 6), (42, 16, 3)])


@picture("_img_asteroid", "_sec_master", TUT_COMMON)
def p_asteroid():
    im = R.canvas(22, 16)
    d = ImageDraw.Draw(im)
    d.polygon([(2, 7), (6, 2), (13, 1), (20, 5), (21, 10), (15, 15), (6, 14), (1, 11)],
              fill=(120, 120, 126, 255), outline=(70, 70, 76, 255))
    d.polygon([(6, 3), (13, 2), (17, 6), (9, 8)], fill=(200, 200, 205, 255))
    d.ellipse((12, 8, 16, 12), fill=(60, 60, 66, 255))
    return im


@picture("_img_surface", "_3_master", PAGE2)
def p_surface():
    rng = np.random.default_rng(202)
    w, h = 390, 60
    ground = 32  # the ground line, at y 372 when the picture stands at 340
    a = np.zeros((h, w, 4))
    # hills behind the ground, leaving the top left corner clear for the label
    xs = np.arange(w)
    hill = (ground - 4 - 16 * (0.5 + 0.5 * np.sin(xs / 37.0 + 1.0)) * np.clip((xs - 60) / 80, 0, 1)
            - 6 * np.sin(xs / 13.0) ** 2 * np.clip((xs - 60) / 80, 0, 1))
    for x in range(w):
        top = int(hill[x])
        for y in range(max(top, 0), ground):
            t = (y - top) / max(1, ground - top)
            a[y, x, :3] = mix((50, 64, 100), (20, 26, 46), t)
            a[y, x, 3] = 255
    noise = smooth_noise(rng, h, w, 3)
    for y in range(ground, h):
        t = (y - ground) / (h - ground)
        for x in range(w):
            if y < ground + 3:
                c = mix((150, 220, 110), (50, 140, 45), (y - ground) / 3 + 0.2 * noise[y, x])
            else:
                c = mix((170, 120, 70), (40, 22, 8), min(1, t + 0.25 * noise[y, x]))
            a[y, x, :3] = c
            a[y, x, 3] = 255
    return Image.fromarray(np.uint8(np.clip(np.rint(a), 0, 255)), "RGBA")


@picture("_img_rock", "_3_master", PAGE2)
def p_rock():
    im = R.canvas(14, 10)
    d = ImageDraw.Draw(im)
    d.polygon([(1, 5), (4, 1), (10, 0), (13, 4), (12, 9), (3, 9)], fill=(150, 110, 65, 255),
              outline=(60, 36, 14, 255))
    d.polygon([(4, 2), (9, 1), (11, 4), (6, 5)], fill=(200, 150, 95, 255))
    return im


@picture("_img_earth", "_4_master", PAGE3)
def p_earth():
    rng = np.random.default_rng(303)
    h = 140  # the page sets the label above it and the radius lines from its size
    im = sphere_shade(h, (130, 200, 255), (4, 16, 50), gamma=0.8)
    w = im.size[0]
    a = np.asarray(im, dtype=np.float64).copy()
    dx, dy = ellipse_coords(w, h)
    # continents drawn on the screen's proportions: the noise is made on a grid of lines and
    # stretched across the columns with the body
    land = np.asarray(Image.fromarray(np.uint8(smooth_noise(rng, h, h, 14) > 0.18) * 255)
                      .resize((w, h), Image.NEAREST)) > 0
    dist = np.sqrt(dx * dx + dy * dy)  # 1 on the rim
    shade = a[..., 2:3] / 255.0
    landcol = np.array([80, 170, 70]) * (0.35 + 0.65 * shade)
    a[..., :3] = np.where(land[..., None] & (dist[..., None] < 1 - 2.0 / h), landcol,
                          a[..., :3])
    # cut-away quarter (lower right) showing crust, mantle and core
    cut = (dx >= 0) & (dy >= 0) & (dist < 1)
    # crust, mantle, outer core (from 0.55 of the radius) and inner core (0.19), to scale
    layers = [(0.97, (160, 110, 60)), (0.9, (230, 110, 10)), (0.55, (255, 190, 60)),
              (0.19, (255, 235, 120))]
    for frac, colr in layers:
        m = cut & (dist < frac)
        a[m, :3] = colr
    a[cut, 3] = 255
    return Image.fromarray(np.uint8(np.rint(a)), "RGBA")


@picture("_img_sun", "_sec_master", PAGE4UP)
def p_sun():
    rng = np.random.default_rng(404)
    n = 84
    w = round_width(n)
    dx, dy = ellipse_coords(w, n)
    d = np.sqrt(dx * dx + dy * dy)  # 1 where the corona ends
    core = 30 / 42
    noise = np.asarray(Image.fromarray(np.uint8((smooth_noise(rng, n, n, 5) + 1) * 127.5))
                       .resize((w, n), Image.BICUBIC), dtype=np.float64) / 127.5 - 1
    t = np.clip(1 - d / core, 0, 1) ** 0.5 + 0.08 * noise
    stops = [np.array(s, dtype=np.float64) for s in
             [(170, 30, 0), (255, 130, 0), (255, 220, 60), (255, 255, 220)]]
    t = np.clip(t, 0, 1) * 3
    i = np.minimum(t.astype(int), 2)
    f = (t - i)[..., None]
    st = np.stack(stops)
    rgb = st[i] * (1 - f) + st[i + 1] * f
    # corona: a soft glow beyond the disc
    glow = np.clip((1 - d) / (1 - core), 0, 1) ** 1.5
    a = np.zeros((n, w, 4))
    disc = d <= core
    a[..., :3] = np.where(disc[..., None], rgb, np.array([255, 130, 0]) * glow[..., None] + 0)
    a[..., 3] = np.where(disc, 255, glow * 255)
    return Image.fromarray(np.uint8(np.rint(np.clip(a, 0, 255))), "RGBA")


@picture("_img_rock2", "_sec_master", PAGE4UP)
def p_rock2():
    # as wide as the simulation's ball: the simulation grabs the ball with a rectangle of
    # this picture's size
    w = round_width(16)
    im = R.canvas(w, 16)
    d = ImageDraw.Draw(im)

    def sx(pts):
        return [(x * (w - 1) / 15.0, y) for x, y in pts]

    d.polygon(sx([(1, 7), (5, 2), (11, 1), (15, 6), (14, 12), (8, 15), (2, 12)]),
              fill=(110, 80, 55, 255), outline=(50, 34, 22, 255))
    d.polygon(sx([(5, 3), (11, 2), (13, 6), (7, 7)]), fill=(215, 190, 150, 255))
    return im


@picture("_img_tball", "_sec_master", ACTIVITY)
def p_tball():
    return sphere_shade(16, (200, 255, 230), (4, 24, 20), gamma=0.9)


def quiz_ball(lit, dark):
    # a ring, dark in the middle, so the letter the quiz prints on it stays readable
    # kept 20 x 20: the quiz finds a click on a ball with a square of its width
    im = sphere_shade(20, lit, dark, gamma=0.9, width=20)
    a = np.asarray(im, dtype=np.float64).copy()
    yy, xx = np.mgrid[0:20, 0:20]
    d = np.sqrt((xx - 9.5) ** 2 + (yy - 9.5) ** 2)
    inner = d < 5.5
    a[inner, :3] = np.array(dark) * 1.4
    return Image.fromarray(np.uint8(np.rint(np.clip(a, 0, 255))), "RGBA")


@picture("_img_rball", "_4_master", ACTIVITY)
def p_rball():
    return quiz_ball((255, 190, 180), (30, 2, 2))


@picture("_img_gball", "_4_master", ACTIVITY)
def p_gball():
    return quiz_ball((200, 255, 200), (2, 24, 6))


@picture("_img_cball", "_4_master", ACTIVITY)
def p_cball():
    return quiz_ball((200, 215, 240), (10, 14, 26))


# archive order of the catalogue
ARCHIVE_ORDER = [
    "_img_tutor", "_img_inter", "_img_latih", "_img_rumus", "_img_tamat_on", "_img_tamat_off",
    "_img_dlg", "_img_yes", "_img_no", "_img_pointer_arrow", "_img_kezelvoraan",
    "_img_back_off", "_img_back_on", "_img_next_off", "_img_next_on", "_img_main_off",
    "_img_main_on", "_img_force", "_img_potential_energy", "_img_potential_gravity",
    "_img_hsgn", "_img_kmg", "_img_pg", "_img_tkg", "_img_graf", "_img_hl", "_img_lg",
    "_img_gs", "_img_hk", "_img_gravity", "_img_gravity_small", "_img_grafg", "_img_gravityr",
    "_img_grafv1", "_img_grafv2", "_img_hle", "_img_table", "_img_kepler", "_img_radius",
    "_img_gorbit", "_img_moon", "_img_asteroid", "_img_sun", "_img_rock2", "_img_tball",
    "_img_surface", "_img_rock", "_img_earth", "_img_rball", "_img_gball", "_img_cball",
    "_img_vosk", "_img_splash",
]
