#!/usr/bin/python3
"""Measures every text the learner reads, in Malay and in English, as the program draws it, and
holds each against the room it has on the screen.

The texts come from the translation table, docs/english.md: one row per text, keyed by what it
is, with the Malay original and its English twin each written as a double-quoted string inside
a code span (C escapes \\n, \\" and \\\\ allowed).

How a text is drawn is the program's own rule:

  - the caption font (data/fonts.dat: 64 glyph pictures, "a".."z", "A".."Z", "0".."9", comma,
    full stop): a space moves the pen 10 pixels, a glyph its width plus 1, a character without
    a glyph 1 pixel and draws nothing;
  - the 5x5 dot font (the table in src/fonts.cpp): 6 pixels per character, spaces and blank
    glyphs included, lower case shown with the capitals' shapes;
  - the words inside pictures (tools/mkdata/): measured with Pillow in the DejaVu font and
    size the picture's painter uses; formula pieces written in TeX are estimated (the formula
    typesetter is not used here), and those rows say so.

Each row gets the room the layout gives it: the screen's 640 columns from where the text
starts, the frame or button it stands in, the column of a table, the panel of a picture, or,
for a label that moves with a diagram, the width of its Malay twin. A text fits when all its
ink lies in that room and every character it uses shows in its font.

Usage: textfit.py [--doc docs/english.md] [--data DIR] [--all] [--key PATTERN]
Prints one line per text; exit status 1 if an English text does not fit, 2 on bad input.
"""

import argparse
import ast
import fnmatch
import os
import re
import struct
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
SCREEN_W = 640

# --- the two program fonts --------------------------------------------------------------------

GLYPH_ORDER = ([chr(c) for c in range(ord("a"), ord("z") + 1)]
               + [chr(c) for c in range(ord("A"), ord("Z") + 1)]
               + [chr(c) for c in range(ord("0"), ord("9") + 1)] + [",", "."])


def decode_pcx_lines(body, width, lines, bpl):
    """The run-length scan lines of a PCX body: each line bpl bytes long, of which the first
    width are kept. A byte with both top bits set is a count (its low six bits) for the byte
    after it."""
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
    """The proportional font of fonts.dat, drawn as the program's _putstr draws it."""

    name = "caption font"

    def __init__(self, path):
        with open(path, "rb") as f:
            data = f.read()
        self.glyphs = {}
        p = 0
        for ch in GLYPH_ORDER:
            if p + 130 > len(data):
                raise ValueError("%s ends before the glyph of %r" % (path, ch))
            (n,) = struct.unpack_from("<h", data, p)
            if n < 128:
                raise ValueError("%s: the glyph of %r has a record of %d bytes" % (path, ch, n))
            head = data[p + 2:p + 130]
            body = data[p + 130:p + 2 + n]
            x2, y2 = struct.unpack_from("<HH", head, 8)
            (bpl,) = struct.unpack_from("<H", head, 66)
            width, height = x2 + 1, y2 + 1
            rows = decode_pcx_lines(body, width, height, bpl)
            inked = [c for c in range(width) if any(r[c] for r in rows)]
            self.glyphs[ch] = (width, (inked[0], inked[-1]) if inked else None)
            p += 2 + n

    def shows(self, ch):
        return ch == " " or ch in self.glyphs

    def extent(self, text, x):
        """(left, right) columns of the ink of text drawn from x, or None; and the pen's end."""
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
            w, ink = g
            if ink:
                a, b = x + pen + ink[0], x + pen + ink[1]
                left = a if left is None else min(left, a)
                right = b if right is None else max(right, b)
            pen += w + 1
        return (None if left is None else (left, right)), x + pen


class DotFont:
    """The 5x5 dot font of src/fonts.cpp, drawn as the program's _print draws it."""

    name = "5x5 font"

    def __init__(self, path):
        with open(path, encoding="utf-8") as f:
            src = f.read()
        m = re.search(r"_5x5font\s*\[[^\]]*\]\s*=\s*\{(.*?)\};", src, re.S)
        if not m:
            raise ValueError("%s holds no _5x5font table" % path)
        body = re.sub(r"//[^\n]*", "", m.group(1))
        dots = [int(v) for v in re.findall(r"\d+", body)]
        if len(dots) != 256 * 25:
            raise ValueError("%s: _5x5font has %d values, not 6400" % (path, len(dots)))
        self.ink = []
        for c in range(256):
            g = dots[25 * c:25 * c + 25]
            cols = [k for k in range(5) if any(g[5 * r + k] for r in range(5))]
            self.ink.append((cols[0], cols[-1]) if cols else None)

    def shows(self, ch):
        return ch == " " or (ord(ch) < 256 and self.ink[ord(ch)] is not None)

    def extent(self, text, x):
        left = right = None
        for i, ch in enumerate(text):
            ink = self.ink[ord(ch)] if ord(ch) < 256 else None
            if ink:
                a, b = x + 6 * i + ink[0], x + 6 * i + ink[1]
                left = a if left is None else min(left, a)
                right = b if right is None else max(right, b)
        return (None if left is None else (left, right)), x + 6 * len(text)


# --- the words inside pictures ------------------------------------------------------------------

FONT_DIR = "/usr/share/fonts/truetype/dejavu"
SANS = "DejaVuSans.ttf"
SANS_BOLD = "DejaVuSans-Bold.ttf"
SANS_COND_BOLD = "DejaVuSansCondensed-Bold.ttf"
SANS_OBLIQUE = "DejaVuSans-Oblique.ttf"


class PictureFont:
    """A DejaVu font at one pixel size, as the picture painters use it (Pillow, no kerning
    beyond the font's own)."""

    name = "picture words"
    _cache = {}

    def __init__(self, face, size):
        from PIL import ImageFont

        key = (face, size)
        if key not in self._cache:
            self._cache[key] = ImageFont.truetype(os.path.join(FONT_DIR, face), size)
        self.font = self._cache[key]
        self.face, self.size = face, size

    def ink_width(self, text):
        if not text:
            return 0
        l, _t, r, _b = self.font.getbbox(text)
        return r - l

    def advance(self, text):
        return self.font.getlength(text)


def tex_width(tex, size):
    """An estimate of the width of a line that mixes words and $...$ formula pieces as the
    picture painters typeset it: words in DejaVu Sans, formula letters in its oblique, a
    fraction as wide as its wider part, a raised or lowered part at 70 %, the spacing of the
    relations about a fifth of the size on each side. It errs on the wide side."""
    up, it = PictureFont(SANS, size), PictureFont(SANS_OBLIQUE, size)
    parts = re.split(r"(\$[^$]*\$)", tex)
    total = 0.0
    for part in parts:
        if not part:
            continue
        if part.startswith("$"):
            total += _math_width(part[1:-1], size, up, it)
        else:
            total += up.advance(part)
    return int(round(total))


_SYMBOLS = {r"\times": "×", r"\pi": "π", r"\approx": "≈", r"\rightarrow": "→",
            r"\geq": "≥", r"\leq": "≤", r"\propto": "∝", r"\Sigma": "Σ"}


def _group(s, i):
    """The brace group starting at s[i] == '{': (its inside, the index after it)."""
    depth = 0
    for j in range(i, len(s)):
        if s[j] == "{":
            depth += 1
        elif s[j] == "}":
            depth -= 1
            if depth == 0:
                return s[i + 1:j], j + 1
    raise ValueError("unbalanced braces in %r" % s)


def _math_width(m, size, up, it, upright=False):
    w = 0.0
    i = 0
    while i < len(m):
        c = m[i]
        if c == "\\":
            j = i + 1
            while j < len(m) and m[j].isalpha():
                j += 1
            cmd = m[i:j] if j > i + 1 else m[i:i + 2]
            i = j if j > i + 1 else i + 2
            if cmd in (r"\dfrac", r"\frac"):
                a, i = _group(m, i)
                b, i = _group(m, i)
                scale = 1.0 if cmd == r"\dfrac" else 0.7
                w += max(_math_width(a, size * scale, up, it), _math_width(b, size * scale, up,
                                                                              it)) + 0.3 * size
            elif cmd == r"\sqrt":
                a, i = _group(m, i)
                w += _math_width(a, size, up, it) + 0.9 * size
            elif cmd == r"\mathrm":
                a, i = _group(m, i)
                w += _math_width(a, size, up, it, upright=True)
            elif cmd == r"\,":
                w += size / 6.0
            elif cmd == "\\ ":
                w += up.advance(" ")
            elif cmd in _SYMBOLS:
                sym = _SYMBOLS[cmd]
                rel = sym in "≈→≥≤∝×"
                w += up.advance(sym) + (0.4 * size if rel else 0)
            else:
                raise ValueError("no width known for %s" % cmd)
        elif c in "^_":
            i += 1
            if i < len(m) and m[i] == "{":
                a, i = _group(m, i)
            else:
                a, i = m[i], i + 1
            w += 0.7 * _math_width(a, size, up, it, upright)
        elif c == " ":
            i += 1  # spaces inside formulas are not typeset
        elif c in "=+-<>":
            w += up.advance("=" if c == "-" else c) + 0.4 * size
            i += 1
        elif c.isalpha() and not upright:
            w += it.advance(c)
            i += 1
        else:
            w += up.advance(c)
            i += 1
    return w


# --- the translation table ------------------------------------------------------------------------

ROW = re.compile(r'^\|\s*`?([a-z0-9_.]+)`?\s*\|\s*`("(?:[^"\\]|\\.)*")`\s*\|\s*`("(?:[^"\\]|\\.)*")`'
                 r'\s*\|')


def unquote(s, escapes=True):
    """The text of a double-quoted string, with C escapes unless told otherwise."""
    if not escapes:
        return s[1:-1]
    out = []
    i = 1
    while i < len(s) - 1:
        c = s[i]
        if c == "\\":
            n = s[i + 1]
            out.append({"n": "\n", '"': '"', "\\": "\\"}.get(n, "\\" + n))
            i += 2
        else:
            out.append(c)
            i += 1
    return "".join(out)


def read_table(path):
    rows = {}
    with open(path, encoding="utf-8") as f:
        for n, line in enumerate(f, 1):
            m = ROW.match(line)
            if not m:
                continue
            key = m.group(1)
            if key in rows:
                raise ValueError("%s:%d: %s is in the table twice" % (path, n, key))
            # the words of pictures are the painters' own raw strings: a backslash is TeX
            esc = not key.startswith("pic.")
            rows[key] = (unquote(m.group(2), esc), unquote(m.group(3), esc))
    return rows


# --- where each text stands -------------------------------------------------------------------------

class Room:
    """The columns a text's ink may use, and what they are."""

    def __init__(self, left, right, what):
        self.left, self.right, self.what = left, right, what


def read_picture_sizes(data_dir):
    """Width and height of every picture of data.vo, by its painter's name, in archive order
    (the order tools/mkdata/pictures.py writes them)."""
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
        (n,) = struct.unpack_from("<I", data, p)
        x2, y2 = struct.unpack_from("<HH", data, p + 4 + 8)
        sizes[name] = (x2 + 1, y2 + 1)
        p += 4 + n
    return sizes


class Layout:
    """The program's placement of every kind of text, and the room each has."""

    def __init__(self, cap, dot, pics):
        self.cap, self.dot, self.pics = cap, dot, pics

    def rule(self, key):
        """(font, how the text is laid out, a note) for a key."""
        cap, dot = self.cap, self.dot
        screen_from = lambda x: Room(x, SCREEN_W - 1, "the screen from x %d" % x)  # noqa: E731
        if key == "prompt.enter":
            return ("console", None, "text console, 80 columns")
        if key.startswith("menu.line."):
            # typed by _ptext centred on column 380, 6 pixels a character, at y 110 (the
            # sphere's top is at y 124, the background's title and subtitle end above y 92)
            return (dot, ("centred", 380), Room(0, SCREEN_W - 1, "the screen, centred on x 380"))
        if re.match(r"page\d\.caption\.\d+$", key) or key == "end.line":
            # _done_text at (10, 10): rows 10 to 29 hold no diagram on any page (the highest
            # fixed one is page 5's label at y 70; page 1's orbiting body passes through)
            return (cap, ("at", 10), screen_from(10))
        if key == "sim.title":
            return (cap, ("at", 140), screen_from(140))
        if key.startswith("sim.readout."):
            # label and value (getstring: at most 9 characters) at x 10, rows 50 to 79, where
            # nothing else stands but the moving ball and the velocity arrow
            return (dot, ("at", 10, "-12345.67"), screen_from(10))
        buttons = {"sim.button.mula": (320, 349, 3), "sim.button.running": (320, 349, 3),
                   "sim.button.reset": (354, 390, 4), "sim.button.zelvora": (268, 315, 4)}
        if key in buttons:
            x, x2, dx = buttons[key]
            return (dot, ("at", x + dx), Room(x + 1, x2 - 1, "inside its button (%d..%d)"
                                              % (x, x2)))
        if key == "sim.prompt.gravity":
            return (dot, ("at", 25), Room(21, 159, "inside the entry frame (20..160)"))
        if re.match(r"quiz\.q\d\d\.text$", key):
            # _pslow from x 100; while a line break pauses, the block cursor stands two
            # columns after the line, 5 pixels wide
            return (dot, ("lines", 100), screen_from(100))
        if re.match(r"quiz\.q\d\d\.answer\.[abcd]$", key):
            return (dot, ("at", 190), screen_from(190))
        if key.startswith("quiz.letter."):
            bw = self.pics["_img_cball"][0]
            return (dot, ("at", 168), Room(170 - bw // 2, 170 - bw // 2 + bw - 1,
                                           "on its ball"))
        if key.startswith("quiz.verdict."):
            bw = self.pics["_img_cball"][0]
            return (dot, ("at", 120), Room(120, 170 - bw // 2 - 1,
                                           "left of the answer balls (x %d)" % (170 - bw // 2)))
        if key == "quiz.results.heading":
            return (dot, ("at", 150), screen_from(150))
        if key in ("quiz.mark.pass", "quiz.mark.fail"):
            return (dot, ("at", 160, "100 %", "prefix"), screen_from(160))
        if key == "quiz.mark.line":
            return (dot, ("at", 160), screen_from(160))
        if key == "quiz.results.comment_label":
            return (dot, ("at", 150), screen_from(150))
        if key.startswith("quiz.comment."):
            return (dot, ("at", 160), screen_from(160))
        if key in ("dialog.title", "dialog.question"):
            # the open panel stands at x 200; its title bar spans panel columns 4..291, the
            # rule under the question 8..287
            if key == "dialog.title":
                return (dot, ("at", 215), Room(205, 490, "the panel's title bar"))
            return (dot, ("at", 207), Room(207, 487, "the panel, above its rule"))
        if re.match(r"page\d\.label\.", key):
            if key in ("page5.label.graf_g", "page5.label.graf_v"):
                x, pic = (10, "_img_grafg") if key.endswith("_g") else (305, "_img_grafv1")
                w = self.pics[pic][0]
                return (dot, ("at", x), Room(x, x + w - 1, "over its graph (%s, %d wide)"
                                             % (pic, w)))
            # a label that moves with its diagram: the room its Malay twin takes
            return (dot, ("at", 0), "twin")
        if key.startswith("pic."):
            return ("picture", None, None)
        if key.startswith("shell."):
            # the page around the canvas and the window's title bar: not drawn in the frame
            return ("shell", None, None)
        raise KeyError(key)


# --- pictures: the painter's font, size, placement and panel, per key ---------------------------

def picture_rules(pics):
    """key -> (face, size, kind, room width, where the text starts or its anchor, note)
    kind: "left" (text from x; room right edge given), "centre" (centred in the room), "right"
    (ending at x), "tex" (a line with formula pieces, centred in a panel of the given width
    less 6), "mask" (a text mask with padding: its width must be exact or at most)."""
    r = {}
    # main menu items: gradient text, 22 px bold, padded 3, after a 40-pixel icon; the item
    # stands at x 55 in the panel whose right edge is x 292 (menu_item)
    for k in ("tutor", "inter", "latih", "rumus"):
        r["pic.menu." + k] = (SANS_BOLD, 22, "item", 292 - 55 - 42 - 6 - 2, None)
    r["pic.menu.tamat"] = (SANS_BOLD, 13, "centre", 50 - 8, None)
    r["pic.dialog.hint"] = (SANS, 9, "left", 296 - 8 - 50 - 2, None)
    r["pic.dialog.yes"] = (SANS_BOLD, 9, "centre", 28 - 6, None)
    r["pic.dialog.no"] = (SANS_BOLD, 9, "centre", 32 - 6, None)
    # page buttons: back shows columns 0..40 (the main button covers the rest), its label
    # from x 13; next shows columns 3..49, its label ending at x 36; main 52 wide
    r["pic.button.back"] = (SANS_BOLD, 9, "left", 40 - 13, None)
    r["pic.button.next"] = (SANS_BOLD, 9, "left", 36 - 4, None)
    r["pic.button.main"] = (SANS_BOLD, 10, "centre", 52 - 12, None)
    # the title card stands at x 250 and must be 138 to 142 wide to be centred on x 320
    # (p_title: a text mask padded 1 pixel each side)
    r["pic.title_card"] = (SANS_COND_BOLD, 19, "exact", (138, 142), 1)
    r["pic.background.title"] = (SANS_BOLD, 34, "left", SCREEN_W - 48 - 8, None)
    r["pic.background.subtitle"] = (SANS, 13, "left", SCREEN_W - 52 - 8, None)
    r["pic.splash1.title"] = (SANS_BOLD, 36, "centre", 300 - 8, None)
    r["pic.splash1.subtitle"] = (SANS, 13, "centre", 300 - 8, None)
    r["pic.splash2.title"] = (SANS_BOLD, 35, "centre", 2 * (340 - 190) - 8, None)
    r["pic.splash2.subtitle"] = (SANS, 13, "centre", 2 * (340 - 190) - 8, None)
    # index entries: 15 px bold from x 32 on a 420-wide canvas
    for n in range(1, 10):
        r["pic.index.%d" % n] = (SANS_BOLD, 15, "left", 420 - 32 - 4, None)
    # formula panels: title 11 px bold centred; notes and formula lines at most width - 6
    panels = {"force": 180, "potential_energy": 200, "potential_gravity": 172, "gravity": 215,
              "gravity_small": 150, "gravityr": 130, "hle": 180, "kepler": 200, "radius": 300,
              "gorbit": 172}
    for p, w in panels.items():
        r["pic.%s.title" % p] = (SANS_BOLD, 11, "centre", w - 14, None)
        r["pic.%s.note" % p] = (SANS, 11, "tex", w - 6, None)
        r["pic.%s.note2" % p] = (SANS, 11, "tex", w - 6, None)
    r["pic.kepler.note"] = (SANS, 13, "tex", 200 - 6, None)
    r["pic.radius.caption"] = (SANS, 9, "centre", 2 * (300 - 6 - 227), None)
    r["pic.radius.note"] = (SANS, 11, "tex", 300 - 12, None)
    # the graph of V: its formula, then the note from 16 pixels after it, on a 300-wide canvas
    formula = r"$V = -\dfrac{G\,M}{r}\ \ (r \geq R)$"
    r["pic.grafv2.note"] = (SANS, 10, "left", 300 - (tex_width(formula, 15) + 16) - 2, None)
    # the table of planets: columns at 8, 84, 166, 244, 312 of 380
    cols = [8, 84, 166, 244, 312, 380]
    for j, k in enumerate(["planet", "mass", "distance", "period", "constant"]):
        r["pic.table.head.%s" % k] = (SANS_BOLD, 11, "left", cols[j + 1] - cols[j] - 6, None)
    r["pic.table.unit.days"] = (SANS, 9, "left", cols[4] - cols[3] - 6, None)
    for k in ("mercury", "venus", "earth", "mars", "jupiter", "saturn", "uranus", "neptune"):
        r["pic.table.planet.%s" % k] = (SANS_BOLD, 11, "left", cols[1] - cols[0] - 6, None)
    return r


# --- measuring ----------------------------------------------------------------------------------------

def measure_program_text(font, how, text, x_shift=0):
    """[(left, right) or None for each drawn line], the lines' texts, and the characters the font
    cannot show."""
    missing = sorted({c for c in text.replace("~", "") if not font.shows(c)})
    if how[0] == "centred":
        sl = len(text)
        x0 = how[1] - (6 * sl) // 2
        ink, _ = font.extent(text, x0)
        return [ink], [text], missing
    if how[0] == "lines":
        x = how[1]
        lines = text.split("~")
        out = []
        for i, line in enumerate(lines):
            ink, pen = font.extent(line, x)
            # the cursor: after the line while it is typed, one column further while a line
            # break pauses the typing
            cursor = x + 6 * len(line) + (6 if i < len(lines) - 1 else 0)
            right = cursor + 4
            out.append((x if ink is None else min(ink[0], x), max(right, ink[1] if ink else x)))
        return out, lines, missing
    x = how[1] + x_shift
    full = text
    if len(how) > 2:
        full = how[2] + text if len(how) > 3 else text + how[2]
    ink, _ = font.extent(full, x)
    return [ink], [full], missing


def measure_picture_text(rule, text):
    face, size, kind, _room, pad = rule
    if kind == "tex":
        return tex_width(text, size), "estimated"
    w = PictureFont(face, size).ink_width(text)
    if kind == "exact":
        return w + 2 * pad, "exact"  # a text mask: the ink and its padding
    return w, "exact"


def exact_width_choice(rule, text):
    """For a word whose picture must come out at a given width: the size nearest the painter's
    at which some padding gives that width, with the padding that comes nearest the middle of
    the range, as (size, pad, width), or None."""
    face, size, _kind, (lo, hi), pad = rule
    mid = (lo + hi) / 2.0
    for s in sorted(range(size - 3, size + 4), key=lambda v: (abs(v - size), v)):
        w = PictureFont(face, s).ink_width(text)
        fit = [p for p in range(1, 9) if lo <= w + 2 * p <= hi]
        if fit:
            p = min(fit, key=lambda v: (abs(w + 2 * v - mid), abs(v - pad)))
            return s, p, w + 2 * p
    return None


def check_picture(key, rule, ms, en, show_all, show_longer):
    """(1 if the English does not fit else 0, the report line or None)."""
    wm, how_m = measure_picture_text(rule, ms)
    we, how_e = measure_picture_text(rule, en)
    room = rule[3]
    note = ""
    if rule[2] == "exact":
        room_s = "%d..%d wide" % room
        fits = room[0] <= we <= room[1]
        if not fits:
            choice = exact_width_choice(rule, en)
            if choice:
                fits = True
                note = "  (drawn at %d px, padded %d: %d wide; the painter uses %d px, padded %d)" \
                    % (choice[0], choice[1], choice[2], rule[1], rule[4])
    else:
        room_s = "%d wide" % room
        fits = we <= room
    if we > wm and not note:
        note = "  (longer than Malay by %d)" % (we - wm)
    est = "~" if how_e == "estimated" else " "
    if not (show_all or not fits or (show_longer and we > wm)):
        return (0 if fits else 1), None
    face = rule[0].replace("DejaVu", "").replace(".ttf", "")
    return (0 if fits else 1), "%-30s %-22s ms %s%4d  en %s%4d  room %-12s %s%s" % (
        key, "%s %d" % (face, rule[1]), est, wm, est, we, room_s,
        "fits" if fits else "DOES NOT FIT", note)


def check(rows, layout, picture_room, only=None, show_all=False, show_longer=False):
    bad = 0
    lines_out = []
    for key in sorted(rows, key=sort_key):
        if only and not fnmatch.fnmatch(key, only):
            continue
        ms, en = rows[key]
        if key.startswith("pic."):
            rule = picture_room.get(key)
            if rule is None:
                lines_out.append("%-30s no picture rule for this key" % key)
                bad += 1
                continue
            n, line = check_picture(key, rule, ms, en, show_all, show_longer)
            bad += n
            if line:
                lines_out.append(line)
            continue
        font, how, room = layout.rule(key)
        if font == "shell":
            if show_all:
                lines_out.append("%-30s %-12s not drawn in the frame" % (key, "page/window"))
            continue
        if font == "console":
            lm = max(len(s) for s in ms.split("\n"))
            le = max(len(s) for s in en.split("\n"))
            fits = le <= 80
            bad += 0 if fits else 1
            if show_all or not fits:
                lines_out.append("%-30s %-12s ms %4d  en %4d  room %-18s %s" % (
                    key, "console", lm, le, "80 columns", "fits" if fits else "DOES NOT FIT"))
            continue
        ink_m, _, miss_m = measure_program_text(font, how, ms)
        ink_e, lines_e, miss_e = measure_program_text(font, how, en)
        if room == "twin":
            # a label moving with its diagram: it may take the room of its Malay twin
            lm = max((r - l + 1) for l, r in [i for i in ink_m if i])
            le = max(((r - l + 1) for l, r in [i for i in ink_e if i]), default=0)
            fits = le <= lm
            problems = []
            if not fits:
                problems.append("wider than its Malay twin")
            if miss_e:
                problems.append("cannot show %s" % "".join(miss_e))
            if problems:
                bad += 1
            if show_all or problems:
                lines_out.append("%-30s %-12s ms %4d  en %4d  room %-18s %s" % (
                    key, font.name, lm, le, "its Malay twin",
                    "; ".join(problems) if problems else "fits"))
            continue
        problems = []
        for (ink, line) in zip(ink_e, lines_e):
            if ink and (ink[0] < room.left or ink[1] > room.right):
                problems.append("%r runs to x %d, past %d" % (line[:24], ink[1], room.right))
        if miss_e:
            problems.append("cannot show %s" % " ".join(repr(c) for c in miss_e))
        if how[0] == "lines" and ms.count("~") != en.count("~"):
            problems.append("%d lines where the Malay has %d" % (en.count("~") + 1,
                                                                    ms.count("~") + 1))
        rm = max((i[1] for i in ink_m if i), default=0)
        re_ = max((i[1] for i in ink_e if i), default=0)
        if problems:
            bad += 1
        if show_all or problems or (show_longer and re_ > rm):
            lines_out.append("%-30s %-12s ms ..%4d  en ..%4d  room %d..%d (%s) %s" % (
                key, font.name, rm, re_, room.left, room.right, room.what,
                "; ".join(problems) if problems else "fits"))
    return bad, lines_out


# --- the Malay originals, held to the program's sources ------------------------------------------

C_SOURCES = ["src/zelvora/*.cpp", "src/zelvora/*.h", "src/platform/sdl_window.cpp", "tests/golden/golden.h"]
PY_SOURCES = ["tools/mkdata/*.py"]
PAGE_SOURCES = ["web/shell.html", "src/platform/web_page.js"]


def c_unescape(body):
    out = bytearray()
    i = 0
    while i < len(body):
        c = body[i]
        if c != "\\":
            out += c.encode("utf-8")
            i += 1
            continue
        n = body[i + 1]
        if n == "x":
            m = re.match(r"[0-9A-Fa-f]+", body[i + 2:])
            out.append(int(m.group(0), 16) & 0xFF)
            i += 2 + len(m.group(0))
        elif n in "01234567":
            m = re.match(r"[0-7]{1,3}", body[i + 1:])
            out.append(int(m.group(0), 8) & 0xFF)
            i += 1 + len(m.group(0))
        else:
            out += {"n": b"\n", "t": b"\t", "r": b"\r"}.get(n, n.encode("utf-8"))
            i += 2
    return out.decode("utf-8", errors="replace")


C_TOKEN = re.compile(r'//[^\n]*|/\*.*?\*/|\'(?:[^\'\\\n]|\\.)*\'|"((?:[^"\\\n]|\\.)*)"|\s+|.',
                     re.S)


def c_strings(text):
    """The string literals of a C++ source, adjacent ones joined as the compiler joins them;
    comments and character literals are read past, so a quote inside them starts nothing."""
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


def source_texts():
    import glob

    lits = set()
    page = ""
    for pattern in C_SOURCES:
        for path in glob.glob(os.path.join(ROOT, pattern)):
            with open(path, encoding="utf-8") as f:
                lits.update(c_strings(f.read()))
    for pattern in PY_SOURCES:
        for path in glob.glob(os.path.join(ROOT, pattern)):
            with open(path, encoding="utf-8") as f:
                lits.update(py_strings(f.read()))
    for pattern in PAGE_SOURCES:
        for path in glob.glob(os.path.join(ROOT, pattern)):
            with open(path, encoding="utf-8") as f:
                page += f.read()
    return lits, page


def golden_texts():
    """Every text of the tests' hand-written copy of what the learner reads."""
    with open(os.path.join(ROOT, "tests", "golden", "golden.h"), encoding="utf-8") as f:
        return [t for t in c_strings(f.read()) if t]


def check_sources(rows):
    """Notes on the Malay column: originals not found among the program's texts, and texts of
    the tests' copy of the courseware's words that have no row."""
    lits, page = source_texts()
    notes = []
    for key in sorted(rows, key=sort_key):
        ms = rows[key][0]
        if not ms:
            continue
        if key.startswith("shell."):
            if ms not in page and ms not in lits:
                notes.append("%s: the Malay %r is not in the page's sources" % (key, ms))
        elif ms not in lits:
            notes.append("%s: the Malay %r is not a text of the program's sources" % (key, ms))
    have = {v[0] for v in rows.values()}
    for t in golden_texts():
        if t not in have:
            notes.append("the tests' copy holds %r, which has no row" % t)
    return notes


def sort_key(key):
    return [int(p) if p.isdigit() else p for p in re.split(r"(\d+)", key)]


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--doc", default=os.path.join(ROOT, "docs", "english.md"))
    ap.add_argument("--data", default=os.path.join(ROOT, "data"))
    ap.add_argument("--all", action="store_true",
                    help="list every text, not only the ones that do not fit")
    ap.add_argument("--longer", action="store_true",
                    help="also list the texts that are wider than their Malay twin")
    ap.add_argument("--key", help="only the keys matching this pattern (fnmatch)")
    a = ap.parse_args(argv)
    try:
        rows = read_table(a.doc)
        cap = CaptionFont(os.path.join(a.data, "fonts.dat"))
        dot = DotFont(os.path.join(ROOT, "src", "fonts.cpp"))
        pics = read_picture_sizes(a.data)
    except (OSError, ValueError) as e:
        print("textfit: %s" % e, file=sys.stderr)
        return 2
    if not rows:
        print("textfit: %s holds no rows" % a.doc, file=sys.stderr)
        return 2
    layout = Layout(cap, dot, pics)
    try:
        bad, out = check(rows, layout, picture_rules(pics), a.key, a.all, a.longer)
    except KeyError as e:
        print("textfit: no layout known for %s" % e, file=sys.stderr)
        return 2
    for line in out:
        print(line)
    if not a.key:
        for note in check_sources(rows):
            print("note: " + note)
    print("textfit: %d texts, %d do not fit" % (
        sum(1 for k in rows if not a.key or fnmatch.fnmatch(k, a.key)), bad))
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
