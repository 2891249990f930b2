"""The committed data files as the structural checks read them, independently of their generator:
the data folder, the archive's order, the palettes' names, the glyphs of the caption font, a
strict reader of the PCX encoding rules the program's decoder relies on, and each edition's files
read once."""

import io
import os
import struct
import sys

import numpy as np
from PIL import Image

DATA = sys.argv[1] if len(sys.argv) > 1 and os.path.isdir(sys.argv[1]) else os.path.join(
    os.path.dirname(os.path.abspath(__file__)), "..", "..", "data")

ORDER = [
    "tutor", "inter", "latih", "rumus", "tamat_on", "tamat_off", "dlg", "yes", "no",
    "pointer_arrow", "kezelvoraan", "back_off", "back_on", "next_off", "next_on", "main_off",
    "main_on", "force", "potential_energy", "potential_gravity", "hsgn", "kmg", "pg", "tkg",
    "graf", "hl", "lg", "gs", "hk", "gravity", "gravity_small", "grafg", "gravityr", "grafv1",
    "grafv2", "hle", "table", "kepler", "radius", "gorbit", "moon", "asteroid", "sun", "rock2",
    "tball", "surface", "rock", "earth", "rball", "gball", "cball", "vosk", "splash",
]
PALS = ["_master", "_sec_master", "_3_master", "_4_master", "_5_master", "_6_master"]

GLYPHS = ([chr(c) for c in range(97, 123)] + [chr(c) for c in range(65, 91)]
          + [chr(c) for c in range(48, 58)] + [",", "."])


def strict_decode(data, w, h, bpl):
    """The program's decoding, with the rules of the format checked on the way: every run
    ends within its line and no pixel value of 0xC0 or more is written as a literal byte
    (it would read as a run count)."""
    out = np.zeros((h, w), dtype=np.uint8)
    p = 128
    for k in range(h):
        line = []
        while len(line) < bpl:
            b = data[p]
            p += 1
            if b & 0xC0 == 0xC0:
                c = (b & 0x3F) or 1
                line += [data[p]] * c
                p += 1
                if len(line) > bpl:
                    raise AssertionError("run crosses the end of line %d" % k)
            else:
                line.append(b)
        out[k] = line[:w]
    return out, p


def luminance(c):
    return 0.30 * c[0] + 0.59 * c[1] + 0.11 * c[2]


def ranges(rs):
    s = set()
    for lo, hi in rs:
        s.update(range(lo, hi + 1))
    return s


def edition_file(folder, name):
    """Where an edition finds a data file: in its own folder under the data folder when the
    file is there, else in the data folder itself (the Malay edition's, folder "")."""
    own = os.path.join(DATA, folder, name)
    return own if folder and os.path.exists(own) else os.path.join(DATA, name)


class Files:
    """The data files of one edition, read once."""
    _editions = {}

    @classmethod
    def of(cls, folder=""):
        if folder not in cls._editions:
            cls._editions[folder] = cls(folder)
        return cls._editions[folder]

    def __init__(self, folder):
        with open(edition_file(folder, "data.vo"), "rb") as f:
            self.vo = f.read()
        with open(edition_file(folder, "fonts.dat"), "rb") as f:
            self.fonts = f.read()
        with open(edition_file(folder, "sphere.dat"), "rb") as f:
            self.sphere = f.read()
        self.entries = []
        p = 0
        for name in ORDER:
            (n,) = struct.unpack_from("<I", self.vo, p)
            self.entries.append((name, self.vo[p + 4:p + 4 + n], n))
            p += 4 + n
        self.record = self.vo[p:]
        self.pix = {}
        for name, data, n in self.entries:
            im = Image.open(io.BytesIO(data))
            im.load()
            self.pix[name] = np.asarray(im, dtype=np.uint8)
        base = 768 + 256000
        self.pals = {name: np.frombuffer(self.record[base + 768 * i:base + 768 * (i + 1)],
                                         dtype=np.uint8).reshape(256, 3)
                     for i, name in enumerate(PALS)}
        self.glyphs = []
        p = 0
        for ch in GLYPHS:
            (n,) = struct.unpack_from("<h", self.fonts, p)
            self.glyphs.append((ch, self.fonts[p + 2:p + 2 + n], n))
            p += 2 + n
        self.fonts_rest = self.fonts[p:]

    def background(self):
        """The 400 x 640 background, put together from its bank pieces."""
        rec = self.record
        pieces = [rec[768 + k * 65532:768 + (k + 1) * 65532] for k in range(3)]
        bank3 = rec[768 + 3 * 65532:768 + 3 * 65532 + 59392]
        trailer = rec[768 + 3 * 65532 + 59392:768 + 256000]
        lin = b"".join(pieces[k] + trailer[4 * k:4 * k + 4] for k in range(3)) + bank3
        return np.frombuffer(lin, dtype=np.uint8).reshape(400, 640)
