"""The words inside pictures as their painters draw them (tools/mkdata/): the DejaVu faces
measured with Pillow, formula pieces estimated, and each key's face, size and room."""

import os
import re
from collections import namedtuple

from textfit_lib import SCREEN_W

# --- the words inside pictures ------------------------------------------------------------------

FONT_DIR = "/usr/share/fonts/truetype/dejavu"  # Debian package fonts-dejavu-core
SANS = "DejaVuSans.ttf"
SANS_BOLD = "DejaVuSans-Bold.ttf"
SANS_COND_BOLD = "DejaVuSansCondensed-Bold.ttf"
SANS_OBLIQUE = "DejaVuSans-Oblique.ttf"
_faces = {}


def face(name, size):
    from PIL import ImageFont

    if (name, size) not in _faces:
        _faces[(name, size)] = ImageFont.truetype(os.path.join(FONT_DIR, name), size)
    return _faces[(name, size)]


def ink_width(name, size, text):
    if not text:
        return 0
    l, _t, r, _b = face(name, size).getbbox(text)
    return r - l


def tex_width(tex, size):
    """An estimate of the width of a line of words and $...$ formula pieces as the painters
    typeset it (matplotlib's mathtext with the DejaVu Sans set): words in DejaVu Sans,
    formula letters in its oblique, a fraction as wide as its wider part, a raised or lowered
    part at 70 %, relations and operators with a fifth of the size on each side. Measured
    against the typesetter on the lines of this table it comes out 0 to 5 pixels wide."""
    total = 0.0
    for part in re.split(r"(\$[^$]*\$)", tex):
        if part.startswith("$"):
            total += _math_width(part[1:-1], size)
        elif part:
            total += face(SANS, size).getlength(part)
    return int(round(total))


_SYMBOLS = {r"\times": "×", r"\pi": "π", r"\approx": "≈", r"\rightarrow": "→",
            r"\geq": "≥", r"\leq": "≤", r"\propto": "∝", r"\Sigma": "Σ"}
_RELATIONS = "≈→≥≤∝×"


def _group(s, i):
    """The brace group that starts at s[i]: (its inside, the index after it)."""
    if i >= len(s) or s[i] != "{":
        raise ValueError("a brace group was expected in %r" % s)
    depth = 0
    for j in range(i, len(s)):
        depth += {"{": 1, "}": -1}.get(s[j], 0)
        if depth == 0:
            return s[i + 1:j], j + 1
    raise ValueError("unbalanced braces in %r" % s)


def _math_width(m, size, upright=False):
    up = face(SANS, size)
    w = 0.0
    i = 0
    while i < len(m):
        c = m[i]
        if c == "\\":
            j = i + 1
            while j < len(m) and m[j].isalpha():
                j += 1
            if j == i + 1:
                j = i + 2  # a one-character command: "\," or "\ "
            cmd, i = m[i:j], j
            if cmd in (r"\dfrac", r"\frac"):
                a, i = _group(m, i)
                b, i = _group(m, i)
                s = size if cmd == r"\dfrac" else size * 0.7
                w += max(_math_width(a, s), _math_width(b, s)) + 0.3 * size
            elif cmd == r"\sqrt":
                a, i = _group(m, i)
                w += _math_width(a, size) + 0.9 * size
            elif cmd == r"\mathrm":
                a, i = _group(m, i)
                w += _math_width(a, size, upright=True)
            elif cmd == r"\,":
                w += size / 6.0
            elif cmd == "\\ ":
                w += up.getlength(" ")
            elif cmd in _SYMBOLS:
                sym = _SYMBOLS[cmd]
                w += up.getlength(sym) + (0.4 * size if sym in _RELATIONS else 0)
            else:
                raise ValueError("no width known for %s" % cmd)
        elif c in "^_":
            i += 1
            if i < len(m) and m[i] == "{":
                a, i = _group(m, i)
            else:
                a, i = m[i:i + 1], i + 1
            w += 0.7 * _math_width(a, size, upright)
        elif c == " ":
            i += 1  # blanks inside a formula are not typeset
        elif c in "=+-<>":
            w += up.getlength("=") + 0.4 * size
            i += 1
        else:
            w += (up if upright or not c.isalpha() else face(SANS_OBLIQUE, size)).getlength(c)
            i += 1
    return w


# --- the words of pictures: the painter's face, size and room, per key ---------------------------

# kind: "width" the ink's width must be at most room; "tex" a line with formula pieces,
# estimated, at most room; "exact" a text mask padded pad pixels each side whose width must lie
# in the range room.
PicRule = namedtuple("PicRule", "face size kind room pad what")


def picture_rules():
    r = {}

    def rule(key, face_, size, room, what, kind="width", pad=0):
        r[key] = PicRule(face_, size, kind, room, pad, what)

    # menu items (menu_item): a 40-pixel icon, then the word padded 3; the item stands at x 55
    # in the panel of the background whose right edge is x 292
    for k in ("tutor", "inter", "latih", "rumus"):
        rule("pic.menu." + k, SANS_BOLD, 22, 292 - 55 - 42 - 6 - 2, "the menu's panel")
    rule("pic.menu.tamat", SANS_BOLD, 13, 50 - 8, "its 50-pixel frame")
    rule("pic.dialog.hint", SANS, 9, 296 - 8 - 50 - 2, "the panel, right of the emblem")
    rule("pic.dialog.yes", SANS_BOLD, 9, 28 - 6, "its 28-pixel button")
    rule("pic.dialog.no", SANS_BOLD, 9, 32 - 6, "its 32-pixel button")
    # page buttons: back shows columns 0..40 (the main button covers the rest), its label
    # from x 13; next shows columns 3..49, its label ending at x 36; main is 52 wide
    rule("pic.button.back", SANS_BOLD, 9, 40 - 13, "the shown part of the button")
    rule("pic.button.next", SANS_BOLD, 9, 36 - 4, "the shown part of the button")
    rule("pic.button.main", SANS_BOLD, 10, 52 - 12, "the button, less its round ends")
    # the title card stands at x 250: 138 to 142 wide, it is centred on x 320
    rule("pic.title_card", SANS_COND_BOLD, 19, (138, 142), "centred from x 250", "exact", 1)
    rule("pic.background.title", SANS_BOLD, 34, SCREEN_W - 48 - 8, "the screen from x 48")
    rule("pic.background.subtitle", SANS, 13, SCREEN_W - 52 - 8, "the screen from x 52")
    rule("pic.splash1.title", SANS_BOLD, 36, 300 - 8, "its 300-pixel canvas")
    rule("pic.splash1.subtitle", SANS, 13, 300 - 8, "its 300-pixel canvas")
    # the second picture centres its words 20 columns right of its middle, on x 190 of 340
    rule("pic.splash2.title", SANS_BOLD, 35, 2 * (340 - 190) - 8, "its canvas, centred on 190")
    rule("pic.splash2.subtitle", SANS, 13, 2 * (340 - 190) - 8, "its canvas, centred on 190")
    for n in range(1, 10):
        rule("pic.index.%d" % n, SANS_BOLD, 15, 420 - 32 - 4, "its canvas from x 32")
    # formula panels: the title in 11 px bold, kept 7 pixels from the rim; every other line at
    # most the panel less 6 (formula_panel asserts it)
    panels = {"force": 180, "potential_energy": 200, "potential_gravity": 172, "gravity": 215,
              "gravity_small": 150, "gravityr": 130, "hle": 180, "kepler": 200, "radius": 300,
              "gorbit": 172}
    for p, w in panels.items():
        rule("pic.%s.title" % p, SANS_BOLD, 11, w - 14, "its %d-pixel panel" % w)
        for note in ("note", "note2"):
            rule("pic.%s.%s" % (p, note), SANS, 11, w - 6, "its %d-pixel panel" % w, "tex")
    rule("pic.kepler.note", SANS, 13, 200 - 6, "its 200-pixel panel", "tex")
    # p_radius: the caption centred under the hole (on x 227), the example line at most 288
    rule("pic.radius.caption", SANS, 9, 2 * (300 - 6 - 227), "the panel, centred on 227")
    rule("pic.radius.note", SANS, 11, 300 - 12, "its 300-pixel panel", "tex")
    # p_grafv2: the formula, then the note from 16 pixels after it, on a 300-wide canvas
    formula = tex_width(r"$V = -\dfrac{G\,M}{r}\ \ (r \geq R)$", 15)
    rule("pic.grafv2.note", SANS, 10, 300 - (formula + 16) - 2, "its canvas after the formula")
    # p_table: columns at 8, 84, 166, 244 and 312 of 380
    cols = [8, 84, 166, 244, 312]
    for j, k in enumerate(["planet", "mass", "distance", "period"]):
        rule("pic.table.head.%s" % k, SANS_BOLD, 11, cols[j + 1] - cols[j] - 6, "its column")
    rule("pic.table.unit.days", SANS, 9, cols[4] - cols[3] - 6, "its column")
    for k in ("mercury", "venus", "earth", "mars", "jupiter", "saturn", "uranus", "neptune"):
        rule("pic.table.planet." + k, SANS_BOLD, 11, cols[1] - cols[0] - 6, "its column")
    return r


def picture_width(rule, text):
    if rule.kind == "tex":
        return tex_width(text, rule.size)
    w = ink_width(rule.face, rule.size, text)
    return w + 2 * rule.pad if rule.kind == "exact" else w


def exact_width_choice(rule, text):
    """For a word whose picture must come out at a width in a range: the size nearest the
    painter's at which some padding gives that width, with the padding that comes nearest the
    middle of the range, as (size, pad, width), or None."""
    lo, hi = rule.room
    mid = (lo + hi) / 2.0
    for s in sorted(range(rule.size - 3, rule.size + 4), key=lambda v: (abs(v - rule.size), v)):
        w = ink_width(rule.face, s, text)
        fit = [p for p in range(1, 9) if lo <= w + 2 * p <= hi]
        if fit:
            p = min(fit, key=lambda v: (abs(w + 2 * v - mid), abs(v - rule.pad)))
            return s, p, w + 2 * p
    return None


def check_picture(rule, ms, en):
    """(the problems of the English words, the report's figures, a note)."""
    wm, we = picture_width(rule, ms), picture_width(rule, en)
    est = "~" if rule.kind == "tex" else " "
    note = ""
    problems = []
    if rule.kind == "exact":
        room = "%d..%d wide" % rule.room
        if not rule.room[0] <= we <= rule.room[1]:
            choice = exact_width_choice(rule, en)
            if choice is None:
                problems.append("no size near %d px gives %s" % (rule.size, room))
            else:
                note = "drawn at %d px padded %d: %d wide (the painter: %d px padded %d)" % (
                    choice[0], choice[1], choice[2], rule.size, rule.pad)
    else:
        room = "%d wide" % rule.room
        if we > rule.room:
            problems.append("%d wide" % we)
    name = rule.face.replace("DejaVu", "").replace(".ttf", "")
    return problems, "ms %s%3d wide  en %s%3d wide  room %s: %s, %s %d px" % (
        est, wm, est, we, room, rule.what, name, rule.size), note, we > wm
