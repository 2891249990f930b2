"""The program's two fonts as it draws them: the caption font's glyph pictures (data/fonts.dat)
and the 5x5 dot font (its table in src/assets/fonts.cpp)."""

import re
import struct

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
