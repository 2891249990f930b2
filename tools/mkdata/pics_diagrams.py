"""The tutorial's formula panels, index entries, graphs, the planets' table and the diagrams of
the radius and the orbit."""

import math

import numpy as np
from PIL import Image, ImageDraw

import render as R
from render import SANS, SANS_BOLD
from paint_kit import (GREEN, INKMID, INKONLY, PAGE4UP, PICTURES, RED, RIM, TUT_COMMON, WHITE,
                       YELLOW, formula_panel, note, panel, picture, rr)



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

