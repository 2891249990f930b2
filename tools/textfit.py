#!/usr/bin/python3
"""Measures every text the learner reads, in Malay and in English, as the program draws it, and
holds each English text against the room it has on the screen.

The texts come from the translation table, docs/english.md: one row per text, keyed by what it
is, with the Malay original and its English twin, each a double-quoted string inside a code
span (in the program's texts the escapes \\n, \\" and \\\\; in the rows of pictures, keys
"pic.*", the painter's own raw string, where a backslash is TeX).

How a text is drawn is the program's own rule:

  - the caption font (data/fonts.dat: 64 glyph pictures, "a".."z", "A".."Z", "0".."9", comma,
    full stop): a blank moves the pen 10 pixels, a glyph its width plus 1, a character without
    a glyph 1 pixel and draws nothing;
  - the 5x5 dot font (its table in src/assets/fonts.cpp): 6 pixels a character, blanks and blank
    glyphs included, lower case with the capitals' shapes;
  - the words inside pictures (tools/mkdata/): Pillow, in the DejaVu face and size the
    picture's painter uses; the formula pieces ($...$) of a line that mixes words and formulas
    are estimated, erring on the wide side, and such widths are marked with "~".

Each text has the room the layout gives it: the screen from where the text starts, the frame
or button it stands in, the graph it labels, the column of a table, the panel or canvas of a
picture, or, for a label that moves with its diagram, the width of its Malay twin. A text fits
when all its ink lies in that room and its font shows every character it uses.

The tool also holds the Malay column to the program's sources (each original must be one of
their texts) and lists the texts of the tests' copy of the courseware's words
(tests/golden/golden.h) that have no row.

Usage: textfit.py [--doc FILE] [--data DIR] [--all | --longer] [--key PATTERN]
Exit status: 0 when every English text fits, 1 when one does not, 2 on unreadable input.
"""

import argparse
import ast
import fnmatch
import glob
import os
import re
import struct
import sys
from collections import namedtuple

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
SCREEN_W = 640
CONSOLE_COLUMNS = 80

# --- the program's two fonts ------------------------------------------------------------------

GLYPH_ORDER = ([chr(c) for c in range(ord("a"), ord("z") + 1)]
               + [chr(c) for c in range(ord("A"), ord("Z") + 1)]
               + [chr(c) for c in range(ord("0"), ord("9") + 1)] + [",", "."])


def decode_pcx_lines(body, width, lines, bpl):
    """The run-length scan lines of a PCX body, each bpl bytes long, of which the first width
    are kept. A byte with both top bits set counts (its low six bits) the byte after it."""
    rows = []
    p = 0
    for _ in range(lines):
        line = bytearray()
        while len(line) < bpl:
            if p >= len(body):
                raise ValueError("a glyph's scan lines run past its record")
            b = body[p]
            p += 1
            if b >= 0xC0:
                if p >= len(body):
                    raise ValueError("a glyph's scan lines run past its record")
                line += bytes([body[p]]) * (b & 0x3F)
                p += 1
            else:
                line.append(b)
        rows.append(bytes(line[:width]))
    return rows


class CaptionFont:
    """The proportional font of fonts.dat, drawn as _putstr draws it."""

    name = "caption font"

    def __init__(self, path):
        with open(path, "rb") as f:
            data = f.read()
        self.glyphs = {}  # character -> (width, (first, last) inked column or None)
        p = 0
        for ch in GLYPH_ORDER:
            if p + 130 > len(data):
                raise ValueError("%s ends before the glyph of %r" % (path, ch))
            (n,) = struct.unpack_from("<h", data, p)
            if n < 128 or p + 2 + n > len(data):
                raise ValueError("%s: the glyph of %r has a record of %d bytes" % (path, ch, n))
            head = data[p + 2:p + 130]
            x2, y2 = struct.unpack_from("<HH", head, 8)
            (bpl,) = struct.unpack_from("<H", head, 66)
            width = x2 + 1
            rows = decode_pcx_lines(data[p + 130:p + 2 + n], width, y2 + 1, bpl)
            inked = [c for c in range(width) if any(r[c] for r in rows)]
            self.glyphs[ch] = (width, (inked[0], inked[-1]) if inked else None)
            p += 2 + n

    def shows(self, ch):
        return ch == " " or ch in self.glyphs

    def ink(self, text, x):
        """The first and last column of the ink of text drawn from x, or None."""
        pen = 0
        left = right = None
        for ch in text:
            if ch == " ":
                pen += 10
                continue
            g = self.glyphs.get(ch)
            if g is None:
                pen += 1
                continue
            w, cols = g
            if cols:
                a, b = x + pen + cols[0], x + pen + cols[1]
                left = a if left is None else min(left, a)
                right = b if right is None else max(right, b)
            pen += w + 1
        return None if left is None else (left, right)


class DotFont:
    """The 5x5 dot font of src/assets/fonts.cpp, drawn as _print draws it."""

    name = "5x5 font"

    def __init__(self, path):
        with open(path, encoding="utf-8") as f:
            src = f.read()
        m = re.search(r"_5x5font\s*\[[^\]]*\]\s*=\s*\{(.*?)\};", src, re.S)
        if not m:
            raise ValueError("%s holds no _5x5font table" % path)
        dots = [int(v) for v in re.findall(r"\d+", re.sub(r"//[^\n]*", "", m.group(1)))]
        if len(dots) != 256 * 25:
            raise ValueError("%s: _5x5font has %d values, not 6400" % (path, len(dots)))
        self.cols = []  # per code: (first, last) column with a dot, or None
        for c in range(256):
            g = dots[25 * c:25 * c + 25]
            cols = [k for k in range(5) if any(g[5 * r + k] for r in range(5))]
            self.cols.append((cols[0], cols[-1]) if cols else None)

    def shows(self, ch):
        return ch == " " or (ord(ch) < 256 and self.cols[ord(ch)] is not None)

    def ink(self, text, x):
        left = right = None
        for i, ch in enumerate(text):
            cols = self.cols[ord(ch)] if ord(ch) < 256 else None
            if cols:
                a, b = x + 6 * i + cols[0], x + 6 * i + cols[1]
                left = a if left is None else min(left, a)
                right = b if right is None else max(right, b)
        return None if left is None else (left, right)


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


# --- the translation table ------------------------------------------------------------------------

STRING = r'"(?:[^"\\]|\\.)*"'
ROW = re.compile(r"^\|\s*`?([a-z0-9_.]+)`?\s*\|\s*`(%s)`\s*\|\s*`(%s)`\s*\|" % (STRING, STRING))


def unquote(s, escapes):
    """The text of a double-quoted string; with escapes, \\n, \\" and \\\\ are read."""
    body = s[1:-1]
    if not escapes:
        return body
    return re.sub(r"\\(.)", lambda m: {"n": "\n"}.get(m.group(1), m.group(1)), body)


def read_table(path):
    """{key: (Malay, English)} of every row of the table."""
    rows = {}
    with open(path, encoding="utf-8") as f:
        for n, line in enumerate(f, 1):
            m = ROW.match(line)
            if not m:
                continue
            key = m.group(1)
            if key in rows:
                raise ValueError("%s:%d: %s is in the table twice" % (path, n, key))
            esc = not key.startswith("pic.")
            rows[key] = (unquote(m.group(2), esc), unquote(m.group(3), esc))
    return rows


def read_picture_sizes(data_dir):
    """{painter name: (width, height)} of every picture of data.vo, read in the archive order
    that tools/mkdata/pictures.py writes."""
    with open(os.path.join(ROOT, "tools", "mkdata", "pictures.py"), encoding="utf-8") as f:
        tree = ast.parse(f.read())
    order = None
    for node in tree.body:
        if isinstance(node, ast.Assign) and any(
                isinstance(t, ast.Name) and t.id == "ARCHIVE_ORDER" for t in node.targets):
            order = ast.literal_eval(node.value)
    if not order:
        raise ValueError("tools/mkdata/pictures.py names no ARCHIVE_ORDER")
    with open(os.path.join(data_dir, "data.vo"), "rb") as f:
        data = f.read()
    sizes = {}
    p = 0
    for name in order:
        if p + 4 + 128 > len(data):
            raise ValueError("%s ends before the picture %s" % (data_dir, name))
        (n,) = struct.unpack_from("<I", data, p)
        x2, y2 = struct.unpack_from("<HH", data, p + 4 + 8)
        sizes[name] = (x2 + 1, y2 + 1)
        p += 4 + n
    return sizes


# --- where the program draws each text ----------------------------------------------------------

# kind: "at" drawn from x; "centred" centred on x as _ptext centres; "lines" typed from x by the
# teletype, "~" starting a line; "twin" a label that moves with its diagram, whose room is the
# width of its Malay twin. prefix and suffix stand beside the text on its line.
Place = namedtuple("Place", "font kind x left right what prefix suffix")


def place(key, cap, dot, pics):
    """Where the program draws the text of a key: a Place, or "console", "shell" (outside the
    frame) or "picture"."""

    def at(font, x, right=SCREEN_W - 1, what=None, left=None, prefix="", suffix=""):
        return Place(font, "at", x, x if left is None else left, right,
                     what or "the screen from x %d" % x, prefix, suffix)

    ball_w = pics["_img_cball"][0]
    ball_left = 170 - ball_w // 2  # the balls are centred on x 170
    if key == "prompt.enter":
        return "console"
    if key.startswith("shell."):
        return "shell"  # the browser page around the canvas, the window's title bar
    if key.startswith("pic."):
        return "picture"
    if key.startswith("menu.line."):
        # typed at y 110, between the background's subtitle (above y 92) and the sphere (its
        # top at y 124)
        return Place(dot, "centred", 380, 0, SCREEN_W - 1, "the screen, centred on x 380",
                     "", "")
    if re.match(r"page\d\.caption\.\d+$", key) or key == "end.line":
        # at (10, 10); rows 10 to 29 hold no diagram on any page (the highest that stands
        # still is page 5's label at y 70; page 1's orbiting body passes through)
        return at(cap, 10)
    if key == "sim.title":
        return at(cap, 140)
    if key.startswith("sim.readout."):
        # the label, then the value: getstring writes at most 9 characters
        return at(dot, 10, suffix="-12345.67")
    buttons = {"sim.button.mula": (320, 349, 3), "sim.button.running": (320, 349, 3),
               "sim.button.reset": (354, 390, 4), "sim.button.zelvora": (268, 315, 4)}
    if key in buttons:
        x, x2, dx = buttons[key]
        return at(dot, x + dx, x2 - 1, "inside its button, %d..%d" % (x, x2), left=x + 1)
    if key == "sim.prompt.gravity":
        return at(dot, 25, 159, "inside the entry frame, 20..160", left=21)
    if re.match(r"quiz\.q\d\d\.text$", key):
        return Place(dot, "lines", 100, 100, SCREEN_W - 1, "the screen from x 100", "", "")
    if re.match(r"quiz\.q\d\d\.answer\.[abcd]$", key):
        return at(dot, 190)
    if key.startswith("quiz.letter."):
        return at(dot, 168, ball_left + ball_w - 1, "on its ball", left=ball_left)
    if key.startswith("quiz.verdict."):
        return at(dot, 120, ball_left - 1, "left of the answer balls at x %d" % ball_left)
    if key in ("quiz.results.heading", "quiz.results.comment_label"):
        return at(dot, 150)
    if key in ("quiz.mark.pass", "quiz.mark.fail"):
        return at(dot, 160, prefix="100 %")  # the widest mark before the word
    if key.startswith("quiz.comment."):
        return at(dot, 160)
    if key == "dialog.title":
        # the open panel stands at x 200; its title bar spans panel columns 4..291
        return at(dot, 215, 490, "the panel's title bar, 205..490", left=205)
    if key == "dialog.question":
        # above the rule that spans panel columns 8..287
        return at(dot, 207, 487, "the panel, over its rule, 208..487")
    if key in ("page5.label.graf_g", "page5.label.graf_v"):
        x, pic = (10, "_img_grafg") if key.endswith("_g") else (305, "_img_grafv1")
        w = pics[pic][0]
        return at(dot, x, x + w - 1, "over its graph, %s, %d wide" % (pic, w))
    if re.match(r"page\d\.label\.", key):
        return Place(dot, "twin", 0, 0, 0, "the width of its Malay twin", "", "")
    raise KeyError(key)


def lines_ink(p, text):
    """[(the line's text, (left, right) of its ink or None)] of a text drawn at p."""
    f = p.font
    if p.kind == "centred":
        return [(text, f.ink(text, p.x - (6 * len(text)) // 2))]
    if p.kind == "lines":
        out = []
        lines = text.split("~")
        for i, line in enumerate(lines):
            ink = f.ink(line, p.x)
            # the block cursor, 5 pixels wide: after the last character while the line is
            # typed, one column further while a line break pauses the typing
            cursor = p.x + 6 * len(line) + (6 if i < len(lines) - 1 else 0)
            left = p.x if ink is None else min(ink[0], p.x)
            out.append((line, (left, max(cursor + 4, ink[1] if ink else p.x))))
        return out
    full = p.prefix + text + p.suffix
    return [(full, f.ink(full, p.x))]


def width_of(ink_lines):
    return max((i[1] - i[0] + 1 for _t, i in ink_lines if i), default=0)


def right_of(ink_lines):
    return max((i[1] for _t, i in ink_lines if i), default=0)


def check_program_text(key, p, ms, en):
    """(the problems of the English text, the report's figures)."""
    missing = sorted({c for c in en.replace("~", "") if not p.font.shows(c)})
    im, ie = lines_ink(p, ms), lines_ink(p, en)
    problems = []
    if missing:
        problems.append("cannot show %s" % " ".join(repr(c) for c in missing))
    if p.kind == "twin":
        wm, we = width_of(im), width_of(ie)
        if we > wm:
            problems.append("%d wide, its Malay twin %d" % (we, wm))
        return problems, "ms %4d wide  en %4d wide  room: %s" % (wm, we, p.what), we > wm
    for line, ink in ie:
        if ink and (ink[0] < p.left or ink[1] > p.right):
            problems.append("%r runs over %d..%d" % (line[:30], ink[0], ink[1]))
    if p.kind == "lines" and ms.count("~") != en.count("~"):
        problems.append("%d line(s) where the Malay has %d" % (en.count("~") + 1,
                                                                   ms.count("~") + 1))
    rm, re_ = right_of(im), right_of(ie)
    return problems, "ms to x %3d  en to x %3d  room %d..%d: %s" % (
        rm, re_, p.left, p.right, p.what), re_ > rm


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


# --- the Malay originals, held to the program's sources ------------------------------------------

C_SOURCES = ["src/zelvora/*.cpp", "src/zelvora/*.h", "src/host/window_title.cpp",
             "tests/golden/golden.h"]
PY_SOURCES = ["tools/mkdata/*.py"]
PAGE_SOURCES = ["src/backends/web/shell.html", "src/backends/web/web_page.js",
                "src/backends/web/web_texts.js"]
C_TOKEN = re.compile(r"//[^\n]*|/\*.*?\*/|'(?:[^'\\\n]|\\.)*'|\"((?:[^\"\\\n]|\\.)*)\"|\s+|.",
                     re.S)


def c_unescape(body):
    out = bytearray()
    i = 0
    while i < len(body):
        c = body[i]
        if c != "\\" or i + 1 == len(body):
            out += c.encode("utf-8")
            i += 1
            continue
        n = body[i + 1]
        m = re.match(r"x([0-9A-Fa-f]+)|([0-7]{1,3})", body[i + 1:])
        if m:
            out.append(int(m.group(1), 16) & 0xFF if m.group(1) else int(m.group(2), 8) & 0xFF)
            i += 1 + len(m.group(0))
        else:
            out += {"n": b"\n", "t": b"\t", "r": b"\r"}.get(n, n.encode("utf-8"))
            i += 2
    return out.decode("utf-8", errors="replace")


def c_strings(text):
    """The string literals of a C++ source, adjacent ones joined as the compiler joins them;
    comments and character literals are read past, so that a quote inside them starts
    nothing."""
    out = []
    cur = None
    for m in C_TOKEN.finditer(text):
        tok = m.group(0)
        if tok.startswith('"'):
            cur = (cur or "") + c_unescape(m.group(1))
        elif tok.isspace() or tok.startswith("//") or tok.startswith("/*"):
            continue
        elif cur is not None:
            out.append(cur)
            cur = None
    if cur is not None:
        out.append(cur)
    return out


def py_strings(text):
    return [n.value for n in ast.walk(ast.parse(text))
            if isinstance(n, ast.Constant) and isinstance(n.value, str)]


def read_sources(patterns):
    for pattern in patterns:
        for path in sorted(glob.glob(os.path.join(ROOT, pattern))):
            with open(path, encoding="utf-8") as f:
                yield f.read()


def check_sources(rows):
    """Notes on the Malay column: originals that are not among the program's texts, and texts
    of the tests' copy of the courseware's words that have no row."""
    texts = set()
    for src in read_sources(C_SOURCES):
        texts.update(c_strings(src))
    for src in read_sources(PY_SOURCES):
        texts.update(py_strings(src))
    page = "".join(read_sources(PAGE_SOURCES))
    notes = []
    for key in sorted(rows, key=sort_key):
        ms = rows[key][0]
        if not ms or ms in texts or (key.startswith("shell.") and ms in page):
            continue
        notes.append("%s: the Malay %r is not a text of the program's sources" % (key, ms))
    have = {v[0] for v in rows.values()}
    for golden in read_sources(["tests/golden/golden.h"]):
        for t in c_strings(golden):
            if t and t not in have:
                notes.append("the tests' copy of the texts holds %r, which has no row" % t)
    return notes


# --- the report -----------------------------------------------------------------------------------

def sort_key(key):
    return [int(p) if p.isdigit() else p for p in re.split(r"(\d+)", key)]


def check(rows, cap, dot, pics, only=None, show_all=False, show_longer=False):
    """(the number of English texts that do not fit, the report's lines)."""
    rules = picture_rules()
    bad = 0
    out = []
    for key in sorted(rows, key=sort_key):
        if only and not fnmatch.fnmatch(key, only):
            continue
        ms, en = rows[key]
        p = place(key, cap, dot, pics)
        note = ""
        if p == "shell":
            problems, figures, longer = [], "not drawn in the frame", False
        elif p == "console":
            lm = max(len(s) for s in ms.split("\n"))
            le = max(len(s) for s in en.split("\n"))
            problems = [] if le <= CONSOLE_COLUMNS else ["%d columns" % le]
            figures = "ms %d columns  en %d columns  room %d: the text console" % (
                lm, le, CONSOLE_COLUMNS)
            longer = le > lm
        elif p == "picture":
            if key not in rules:
                raise KeyError(key)
            problems, figures, note, longer = check_picture(rules[key], ms, en)
        else:
            problems, figures, longer = check_program_text(key, p, ms, en)
        if problems:
            bad += 1
        if show_all or problems or note or (show_longer and longer):
            verdict = "DOES NOT FIT: " + "; ".join(problems) if problems else "fits"
            out.append("%-28s %s  %s%s" % (key, figures, verdict, ", " + note if note else ""))
    return bad, out


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--doc", default=os.path.join(ROOT, "docs", "english.md"),
                    help="the translation table (default: docs/english.md)")
    ap.add_argument("--data", default=os.path.join(ROOT, "data"),
                    help="the folder of fonts.dat and data.vo (default: data)")
    ap.add_argument("--all", action="store_true", help="list every text")
    ap.add_argument("--longer", action="store_true",
                    help="also list the texts that are wider than their Malay twin")
    ap.add_argument("--key", help="only the keys matching this pattern, such as 'quiz.*'")
    a = ap.parse_args(argv)
    try:
        rows = read_table(a.doc)
        if not rows:
            raise ValueError("%s holds no rows" % a.doc)
        cap = CaptionFont(os.path.join(a.data, "fonts.dat"))
        dot = DotFont(os.path.join(ROOT, "src", "assets", "fonts.cpp"))
        pics = read_picture_sizes(a.data)
        bad, out = check(rows, cap, dot, pics, a.key, a.all, a.longer)
        notes = [] if a.key else check_sources(rows)
    except (OSError, ValueError) as e:
        print("textfit: %s" % e, file=sys.stderr)
        return 2
    except KeyError as e:
        print("textfit: no place is known for the key %s" % e, file=sys.stderr)
        return 2
    for line in out + ["note: " + n for n in notes]:
        print(line)
    n = sum(1 for k in rows if not a.key or fnmatch.fnmatch(k, a.key))
    print("textfit: %d texts, %d do not fit" % (n, bad))
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
