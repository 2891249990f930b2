#!/usr/bin/python3
"""Structural checks of the committed data files, read independently of their generator:
Pillow decodes the PCX entries, a strict reader here checks the encoding rules the program's
decoder relies on, and the tables below restate which screens show each picture, in which
palette, at which place."""

import io
import math
import os
import re
import struct
import sys
import unittest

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

# Screens: the palette they show pictures with and the entries they fade in.
SCREENS = {
    "menu": ("_master", [(1, 192)]),
    "title": ("_sec_master", [(176, 191)]),
    "index": ("_sec_master", [(176, 191)]),  # entries are shifted and held within 176..191
    "page1": ("_sec_master", [(1, 64), (176, 191)]),
    "page2": ("_3_master", [(1, 111), (176, 191)]),
    "page3": ("_4_master", [(1, 92), (176, 191)]),
    "page4": ("_sec_master", [(1, 143), (176, 191)]),
    "page5": ("_sec_master", [(1, 143), (176, 191)]),
    "page6": ("_sec_master", [(1, 143), (176, 191)]),
    "page7": ("_sec_master", [(1, 143), (176, 191)]),
    "page8": ("_sec_master", [(1, 143), (176, 191)]),
    "page9": ("_sec_master", [(1, 143), (176, 191)]),
    "simulation": ("_sec_master", [(1, 192)]),
    "quiz": ("_4_master", [(1, 192)]),
    "formula": ("_sec_master", [(1, 192)]),
    "splash1": ("_5_master", [(1, 192)]),
    "splash2": ("_6_master", [(1, 192)]),
    # drawn over every screen and through every transition: only entries no fade touches
    "everywhere": (None, [(193, 207), (240, 255)]),
}

# Where each picture stands: (screen, x, y, how) with how "at" for the top left corner,
# "centre" for a centre point, "hcentre" for centred on x with its top at y.
PLACES = {
    "tutor": [("menu", 55, 138, "at")], "inter": [("menu", 55, 180, "at")],
    "latih": [("menu", 55, 219, "at")], "rumus": [("menu", 55, 260, "at")],
    "tamat_on": [("menu", 586, 378, "at")], "tamat_off": [("menu", 586, 378, "at")],
    "dlg": [("menu", 200, 140, "at")], "yes": [("menu", 424, 213, "at")],
    "no": [("menu", 456, 213, "at")], "pointer_arrow": [("everywhere", 0, 0, "at")],
    "kezelvoraan": [("title", 250, 188, "at"), ("index", 250, 10, "at")],
    "back_off": [("everywhere", 500, 375, "at")], "back_on": [("everywhere", 500, 375, "at")],
    "next_off": [("everywhere", 590, 375, "at")], "next_on": [("everywhere", 590, 375, "at")],
    "main_off": [("everywhere", 541, 377, "at")], "main_on": [("everywhere", 541, 377, "at")],
    "force": [("page1", 40, 90, "at"), ("formula", 10, 10, "at")],
    "potential_energy": [("page4", 10, 90, "at"), ("formula", 220, 10, "at")],
    "potential_gravity": [("page4", 10, 250, "at"), ("formula", 440, 10, "at")],
    "gravity": [("page2", 45, 90, "at")], "gravity_small": [("page3", 10, 90, "at")],
    "grafg": [("page3", 10, 265, "at"), ("page5", 10, 86, "at")],
    "gravityr": [("page3", 500, 90, "at")], "grafv1": [("page5", 305, 86, "at")],
    "grafv2": [("page5", 318, 201, "at")],
    "hle": [("page6", 230, 90, "at"), ("formula", 10, 200, "at")],
    "table": [("page9", 250, 180, "at")],
    "kepler": [("page9", 250, 75, "at"), ("formula", 220, 200, "at")],
    "radius": [("page7", 30, 90, "at")],
    "gorbit": [("page8", 30, 90, "at"), ("formula", 440, 200, "at")],
    "moon": [("page1", 400, 200, "centre")], "asteroid": [("page1", 400, 50, "centre")],
    "sun": [("page4", 400, 200, "centre")], "rock2": [("page4", 500, 200, "centre"),
                                                      ("simulation", 320, 200, "centre")],
    "tball": [("simulation", 320, 200, "centre")],
    "surface": [("page2", 100, 340, "at")], "rock": [("page2", 272, 362, "at")],
    "earth": [("page3", 320, 200, "centre")],
    "rball": [("quiz", 170, 270, "centre")], "gball": [("quiz", 170, 270, "centre")],
    "cball": [("quiz", 170, 270, "centre")],
    "vosk": [("splash1", 320, 200, "centre")], "splash": [("splash2", 300, 200, "centre")],
}
for _i, _n in enumerate(["hsgn", "kmg", "pg", "tkg", "graf", "hl", "lg", "gs", "hk"]):
    PLACES[_n] = [("index", 320, 70 + 30 * _i, "hcentre")]

PAGE_SCREENS = {"page%d" % n for n in range(1, 10)}
BUTTON_ROW = (500, 375)  # the page buttons occupy x >= 500, y >= 375
DROP = {"g": 4, "j": 4, "p": 3, "q": 3, "y": 4, "s": 1, ",": 4}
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


class ArchiveTest(unittest.TestCase):
    """The Malay edition's archive; the English edition's runs the same checks below."""
    FOLDER = ""
    QUESTION = "adakah anda pasti untuk keluar?"  # the exit dialog's question

    @classmethod
    def setUpClass(cls):
        cls.F = Files.of(cls.FOLDER)

    def test_entries_headers_and_encoding(self):
        for name, data, n in self.F.entries:
            with self.subTest(picture=name):
                self.assertGreaterEqual(n, 128 + 769)
                self.assertLess(n - 128, 65536)
                man, ver, enc, bpp, x, y, x2, y2 = struct.unpack_from("<BBBBHHHH", data, 0)
                (np_,) = struct.unpack_from("<B", data, 65)
                (bpl,) = struct.unpack_from("<H", data, 66)
                self.assertEqual((man, enc, bpp, np_, x, y), (10, 1, 8, 1, 0, 0))
                w, h = x2 + 1, y2 + 1
                self.assertEqual(bpl, w + (w & 1))
                self.assertLess(w * h, 65536, "the picture's size field is 16 bits")
                pix, end = strict_decode(data, w, h, bpl)
                self.assertTrue((pix == self.F.pix[name]).all(), "Pillow reads the same")
                self.assertEqual(end, n - 769, "the palette trailer follows the lines")
                self.assertEqual(data[end], 12)
                self.assertTrue(pix.any(), "every picture shows something")

    def test_background_record_fills_the_rest_of_the_file(self):
        self.assertEqual(len(self.F.record), 768 + 256000 + 6 * 768)
        self.assertEqual(self.F.record[:768], self.F.record[256768:256768 + 768],
                         "the first palette is the menu's")

    def test_palettes_are_six_bit(self):
        for name, pal in self.F.pals.items():
            self.assertLessEqual(int(pal.max()), 63, name)
            self.assertEqual(pal[0].tolist(), [0, 0, 0], name)

    def test_entries_that_outlive_fades_are_the_same_in_every_palette(self):
        # stars, pointer and buttons: 192..207 and 240..255 are loaded whole with _master and
        # _sec_master and kept by every other screen
        keep = sorted(ranges([(192, 207), (240, 255)]))
        for name in ["_sec_master", "_3_master", "_4_master"]:
            self.assertTrue((self.F.pals[name][keep] == self.F.pals["_master"][keep]).all(), name)
        # the caption ramp: a page switch restores it from _master, a caption from _sec_master
        cap = list(range(208, 240))
        self.assertTrue((self.F.pals["_sec_master"][cap] == self.F.pals["_master"][cap]).all())

    def test_caption_ramp_rises_and_the_stars_are_lit(self):
        pal = self.F.pals["_sec_master"].astype(float)
        lum = [luminance(pal[i]) for i in range(208, 240)]
        self.assertTrue(all(b >= a for a, b in zip(lum, lum[1:])), lum)
        self.assertGreater(lum[-1], 55)
        for i in range(192, 198):
            self.assertGreater(luminance(pal[i]), 15, i)

    def test_each_picture_uses_only_what_its_screens_fade_in(self):
        for name in ORDER:
            used = set(np.unique(self.F.pix[name]).tolist()) - {0}
            for screen, *_ in PLACES[name]:
                with self.subTest(picture=name, screen=screen):
                    allowed = ranges(SCREENS[screen][1])
                    self.assertTrue(used <= allowed, sorted(used - allowed)[:10])

    def test_pictures_fit_their_places(self):
        for name in ORDER:
            h, w = self.F.pix[name].shape
            for screen, x, y, how in PLACES[name]:
                if how == "centre":
                    x, y = x - w // 2, y - h // 2
                elif how == "hcentre":
                    x = x - (w >> 1)
                if screen == "everywhere" and name == "pointer_arrow":
                    continue
                with self.subTest(picture=name, screen=screen):
                    self.assertGreaterEqual(x, 0)
                    self.assertGreaterEqual(y, 0)
                    self.assertLessEqual(x + w, 640)
                    self.assertLessEqual(y + h, 400)
                    if screen in PAGE_SCREENS:
                        self.assertGreaterEqual(y, 27, "captions' row kept clear")
                        self.assertFalse(x + w > BUTTON_ROW[0] and y + h > BUTTON_ROW[1],
                                         "buttons' row kept clear")
                    if screen == "index":
                        self.assertLessEqual(h, 30, "index entries every 30 rows")

    def test_centred_pictures_stand_in_the_screens_middle(self):
        # (picture, screen, left edge the screen draws it at); the middle of what the picture
        # shows must fall within a column of x 320, as the index entries do
        for name, screen, left in [("kezelvoraan", "title", 250), ("kezelvoraan", "index", 250),
                                   ("hle", "page6", 230), ("vosk", "splash1", None),
                                   ("splash", "splash2", None)]:
            pix = self.F.pix[name]
            h, w = pix.shape
            if left is None:
                x, _y, _how = [pl[1:] for pl in PLACES[name] if pl[0] == screen][0]
                left = x - w // 2
            cols = np.nonzero((pix != 0).any(axis=0))[0]
            middle = left + (int(cols[0]) + int(cols[-1]) + 1) / 2
            with self.subTest(picture=name, screen=screen):
                self.assertLessEqual(abs(middle - 320), 1.5, middle)

    def test_pictures_keep_clear_of_their_pages_diagrams(self):
        # What each page draws itself with lines and circles, as rectangles (edges included)
        clear = {
            # page 3: the circle of R2 = 150 about (320, 200)
            "page3": (170, 50, 470, 350),
            # page 4: the circle of 170 about (400, 200), where the diagram comes to rest
            "page4": (230, 30, 570, 370),
            # page 8: the orbit of 100 about (320, 200), the satellite's circle of 10 and its
            # velocity arrow, whose tip reaches x 208 at angles near 160 degrees
            "page8": (208, 90, 432, 310),
        }
        for name in ORDER:
            h, w = self.F.pix[name].shape
            for screen, x, y, how in PLACES[name]:
                if screen not in clear or how != "at":
                    continue
                x0, y0, x1, y1 = clear[screen]
                with self.subTest(picture=name, screen=screen):
                    self.assertTrue(x + w - 1 < x0 or x > x1 or y + h - 1 < y0 or y > y1)
        # page 9: the law stands above the table
        self.assertLess(75 + self.F.pix["kepler"].shape[0], 180)

    def test_formula_sheet_columns_share_their_widths(self):
        # the sheet's panels stand in columns at x 10, 220 and 440, two to a column
        P = self.F.pix
        for top, bottom in [("force", "hle"), ("potential_energy", "kepler"),
                            ("potential_gravity", "gorbit")]:
            with self.subTest(column=top):
                self.assertEqual(P[top].shape[1], P[bottom].shape[1])
        self.assertLessEqual(10 + P["force"].shape[1], 220 - 10)
        self.assertLessEqual(220 + P["kepler"].shape[1], 440 - 10)

    def test_menu_and_button_geometry(self):
        P = self.F.pix
        hts = [P[n].shape[0] for n in ["tutor", "inter", "latih", "rumus"]]
        # items 42, 39 and 41 rows apart; the wave moves them up to 3 rows
        self.assertLessEqual(max(hts) + 3, 39)
        self.assertLessEqual(55 + max(P[n].shape[1] for n in ["tutor", "inter", "latih",
                                                               "rumus"]), 380 - 80 - 4)
        self.assertEqual(P["tamat_on"].shape, P["tamat_off"].shape)
        for a, b in [("back_off", "back_on"), ("next_off", "next_on"), ("main_off", "main_on")]:
            self.assertEqual(P[a].shape, P[b].shape)
        bw, mw = P["back_off"].shape[1], P["main_off"].shape[1]
        nw = P["next_off"].shape[1]
        # the back button's live columns end before the main button, the next button's begin
        # after it; the dead zones are the 15 columns facing each other
        self.assertLess(500 + bw - 15, 541)
        self.assertGreater(590 + 15, 541 + mw - 1)
        self.assertLessEqual(590 + nw, 640)
        # dialog: the yes and no places inside the panel, side by side
        dh, dw = P["dlg"].shape
        self.assertLessEqual(224 + P["yes"].shape[1], 256)
        self.assertLessEqual(256 + P["no"].shape[1], dw)
        self.assertLessEqual(73 + max(P["yes"].shape[0], P["no"].shape[0]), dh)
        self.assertGreaterEqual(dw, 7 + 6 * len(self.QUESTION))
        # the simulation grabs the ball with a rectangle of rock2's size
        self.assertEqual(P["rock2"].shape, P["tball"].shape)

    def test_round_bodies_show_round_on_a_4_3_screen(self):
        # 640x400 on a 4:3 screen: a pixel is (3 / 400) / (4 / 640) = 1.2 times taller than
        # wide, so a body that looks round covers 1.2 columns per row
        aspect = (3 / 400) / (4 / 640)
        for name in ["moon", "earth", "sun", "tball"]:
            pix = self.F.pix[name]
            rows = np.nonzero((pix != 0).any(axis=1))[0]
            cols = np.nonzero((pix != 0).any(axis=0))[0]
            h, w = rows[-1] - rows[0] + 1, cols[-1] - cols[0] + 1
            with self.subTest(picture=name):
                self.assertLessEqual(abs(w - aspect * h), 1.5, (w, h))
                # and the ink is a disc, not a box: the corners stay transparent
                self.assertEqual(int(pix[rows[0], cols[0]]), 0)
                self.assertEqual(int(pix[rows[-1], cols[-1]]), 0)
                # its widest row is the middle one, its tallest column the middle one
                mid_r, mid_c = (rows[0] + rows[-1]) // 2, (cols[0] + cols[-1]) // 2
                self.assertGreaterEqual(np.count_nonzero(pix[mid_r]), w - 2)
                self.assertGreaterEqual(np.count_nonzero(pix[:, mid_c]), h - 2)

    def test_fixed_colours_read_on_black(self):
        for pal_name, idx in [("_master", [186, 239, 230, 255]),
                              ("_sec_master", [180, 186, 190, 191]),
                              ("_3_master", [190]), ("_4_master", [186, 188, 190, 191, 139,
                                                                   174, 239])]:
            pal = self.F.pals[pal_name].astype(float) * 255 / 63
            for i in idx:
                self.assertGreater(luminance(pal[i]), 70, (pal_name, i))
        p4 = self.F.pals["_4_master"].astype(int)
        self.assertGreater(p4[174][0], p4[174][1] + 20, "fail verdict is red")
        self.assertGreater(p4[239][1], p4[239][0], "pass verdict is green")
        ink = self.F.pals["_sec_master"].astype(float)
        lum = [luminance(ink[i]) for i in range(176, 192)]
        self.assertTrue(all(b > a for a, b in zip(lum, lum[1:])),
                        "176..191 is a ramp (field ring, index brightness)")

    def test_sphere_area_of_the_background_is_dark(self):
        bg = self.F.background()
        pal = self.F.pals["_master"].astype(float)
        lum = np.array([luminance(c) for c in pal])
        disk = bg[120:281, 300:461]
        self.assertLess(float(lum[disk].mean()) * 3, luminance(pal[186]))
        self.assertLess(float(lum[bg[106:118, 200:560]].mean()) * 3, luminance(pal[239]))
        self.assertFalse(set(np.unique(bg).tolist()) & ranges([(192, 207), (240, 255)]))


class EnglishArchiveTest(ArchiveTest):
    """The English edition's archive (data/en/data.vo), held to the same rules."""
    FOLDER = "en"
    QUESTION = "are you sure you want to exit?"


# The translation table: its rows of the words inside pictures, (key, Malay, English)
DOC = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "docs", "english.md")
PIC_ROW = re.compile(r'^\|\s*(pic\.[a-z0-9_.]+)\s*\|\s*`"(.*)"`\s*\|\s*`"(.*)"`\s*\|\s*$')


def picture_rows():
    rows = {}
    with open(DOC, encoding="utf-8") as f:
        for line in f:
            m = PIC_ROW.match(line)
            if m:
                rows[m.group(1)] = (m.group(2), m.group(3))
    return rows


INDEX = ["hsgn", "kmg", "pg", "tkg", "graf", "hl", "lg", "gs", "hk"]
# The words each picture shows, by the keys of the translation table. The index entries share
# one size, set by all nine titles, so each depends on all nine.
WORDS_OF = {
    "tutor": ["menu.tutor"], "inter": ["menu.inter"], "latih": ["menu.latih"],
    "rumus": ["menu.rumus"], "tamat_on": ["menu.tamat"], "tamat_off": ["menu.tamat"],
    "dlg": ["dialog.hint", "dialog.yes", "dialog.no"], "yes": ["dialog.yes"],
    "no": ["dialog.no"], "kezelvoraan": ["title_card"],
    "back_off": ["button.back"], "back_on": ["button.back"], "next_off": ["button.next"],
    "next_on": ["button.next"], "main_off": ["button.main"], "main_on": ["button.main"],
    "force": ["force.title", "force.note"],
    "potential_energy": ["potential_energy.title", "potential_energy.note"],
    "potential_gravity": ["potential_gravity.title", "potential_gravity.note",
                          "potential_gravity.note2"],
    "gravity": ["gravity.title", "gravity.note", "gravity.note2"],
    "gravity_small": ["gravity_small.title"], "gravityr": ["gravityr.title"],
    "grafv2": ["grafv2.note"], "hle": ["hle.title", "hle.note"],
    "table": ["table.head.planet", "table.head.mass", "table.head.distance",
              "table.head.period", "table.unit.days"] + [
        "table.planet." + p for p in ("mercury", "venus", "earth", "mars", "jupiter",
                                      "saturn", "uranus", "neptune")],
    "kepler": ["kepler.title", "kepler.note"],
    "radius": ["radius.title", "radius.caption", "radius.note"], "gorbit": ["gorbit.title"],
    "vosk": ["splash1.title", "splash1.subtitle"], "splash": ["splash2.title", "splash2.subtitle"],
}
for _n in INDEX:
    WORDS_OF[_n] = ["index.%d" % k for k in range(1, 10)]
BACKGROUND_WORDS = ["background.title", "background.subtitle"]
# pictures whose width is that of their words: the menu items (standing at x 55), the index
# entries (centred on x 320) and the title card (wide enough to be centred from x 250)
WIDTH_OF_WORDS = {"tutor", "inter", "latih", "rumus", "kezelvoraan"} | set(INDEX)


class EditionsTest(unittest.TestCase):
    """What the English data set shares with the Malay one, and what it draws again."""

    @classmethod
    def setUpClass(cls):
        cls.ms, cls.en = Files.of(""), Files.of("en")
        cls.rows = picture_rows()

    def words_differ(self, keys):
        return any(self.rows["pic." + k][0] != self.rows["pic." + k][1] for k in keys)

    def test_every_word_of_the_table_is_drawn_by_a_picture(self):
        drawn = {"pic." + k for keys in WORDS_OF.values() for k in keys}
        drawn |= {"pic." + k for k in BACKGROUND_WORDS}
        self.assertGreater(len(self.rows), 50)
        self.assertEqual(sorted(self.rows), sorted(drawn))

    def test_the_english_folder_holds_only_what_differs(self):
        # the fonts and the sphere have no words: the English edition reads the Malay files
        self.assertEqual(os.listdir(os.path.join(DATA, "en")), ["data.vo"])
        self.assertNotEqual(self.ms.vo, self.en.vo)

    def test_the_palettes_are_the_malay_ones(self):
        self.assertEqual(self.en.record[:768], self.ms.record[:768])
        self.assertEqual(self.en.record[256768:], self.ms.record[256768:])
        # and every picture carries its Malay twin's palette trailer
        for (name, a, _), (_, b, _) in zip(self.ms.entries, self.en.entries):
            with self.subTest(picture=name):
                self.assertEqual(a[-769:], b[-769:])

    def test_pictures_without_new_words_are_byte_for_byte_the_malay_ones(self):
        same = [name for name in ORDER if not self.words_differ(WORDS_OF.get(name, []))]
        # the fourteen pictures without words, and the menu's "Tutorial" in both languages
        self.assertEqual(len(same), 15, same)
        for (name, a, _), (_, b, _) in zip(self.ms.entries, self.en.entries):
            with self.subTest(picture=name):
                if name in same:
                    self.assertEqual(a, b)
                else:
                    self.assertNotEqual(a, b)
                    self.assertFalse(self.ms.pix[name].shape == self.en.pix[name].shape and (
                        self.ms.pix[name] == self.en.pix[name]).all())

    def test_english_pictures_keep_their_twins_size(self):
        for name in ORDER:
            (hm, wm), (he, we) = self.ms.pix[name].shape, self.en.pix[name].shape
            with self.subTest(picture=name):
                self.assertEqual(he, hm)
                if name not in WIDTH_OF_WORDS:
                    self.assertEqual(we, wm)
        # the nine index entries share one size, so that centred they stand as one list
        for F in (self.ms, self.en):
            self.assertEqual(len({F.pix[n].shape for n in INDEX}), 1)
        # the menu items stay inside the menu's panel, which ends at x 292
        for name in ["tutor", "inter", "latih", "rumus"]:
            self.assertLessEqual(55 + self.en.pix[name].shape[1], 292, name)

    def test_words_stay_inside_their_pictures_frames(self):
        # A picture of a fixed size keeps its rim, its rounded corners and the transparent
        # edge around its words: the outermost rows and columns are the Malay twin's. A word
        # that ran into the rim or past the edge would change them.
        for name in ORDER:
            m, e = self.ms.pix[name], self.en.pix[name]
            with self.subTest(picture=name):
                if name not in WIDTH_OF_WORDS:
                    for edge in (np.s_[0, :], np.s_[-1, :], np.s_[:, 0], np.s_[:, -1]):
                        self.assertTrue((m[edge] == e[edge]).all())
                elif name in ("tutor", "inter", "latih", "rumus"):
                    # the icon disc is the same; the word ends before the last column
                    self.assertTrue((m[:, :40] == e[:, :40]).all())
                    self.assertFalse(e[:, -1].any())
                else:
                    # words alone on a transparent ground: no ink on the outermost columns
                    self.assertFalse(e[:, 0].any() or e[:, -1].any() or e[0].any())
        # Inside a picture, the strips that keep its words apart are the Malay twin's too: four
        # columns before each column of the planets' table and before its rim (not the last
        # one, which the hook of a "j" reaches), the space between the dialog's two buttons and
        # right of them, and the space between the black hole's caption and the equations.
        gaps = {
            "table": [np.s_[:, c - 5:c - 1] for c in (84, 166, 244, 312, 380)],
            "dlg": [np.s_[73:89, 252:256], np.s_[73:89, 288:295]],
            "radius": [np.s_[130:158, 158:168]],
        }
        for name, strips in gaps.items():
            for k, strip in enumerate(strips):
                with self.subTest(picture=name, strip=k):
                    self.assertTrue((self.ms.pix[name][strip] == self.en.pix[name][strip]).all())

    def test_the_background_differs_only_where_its_words_stand(self):
        diff = self.ms.background() != self.en.background()
        self.assertTrue(self.words_differ(BACKGROUND_WORDS))
        self.assertTrue(diff.any())
        ys, xs = np.nonzero(diff)
        # the title from (48, 30), the subtitle from (52, 74), both with their soft edges
        self.assertGreaterEqual(int(ys.min()), 24)
        self.assertLess(int(ys.max()), 100)
        self.assertGreaterEqual(int(xs.min()), 40)


class FontTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.F = Files.of("")

    def test_records(self):
        self.assertEqual(len(self.F.glyphs), 64)
        self.assertEqual(self.F.fonts_rest, b"")
        total = 0
        for ch, data, n in self.F.glyphs:
            with self.subTest(glyph=ch):
                self.assertTrue(128 <= n <= 32767)
                man, ver, enc, bpp, x, y, x2, y2 = struct.unpack_from("<BBBBHHHH", data, 0)
                self.assertEqual((man, enc, bpp, x, y), (10, 1, 8, 0, 0))
                (bpl,) = struct.unpack_from("<H", data, 66)
                self.assertGreaterEqual(bpl, x2 + 1)
                total += (x2 + 1) * (y2 + 1)
        self.assertLessEqual(total, 65535)

    def test_glyphs_stand_on_the_baseline(self):
        for ch, data, n in self.F.glyphs:
            im = Image.open(io.BytesIO(data))
            im.load()
            g = np.asarray(im, dtype=np.uint8)
            h, w = g.shape
            drop = DROP.get(ch, 0)
            with self.subTest(glyph=ch):
                vals = g[g > 0]
                # +15 typing flash stays inside the caption range
                self.assertGreaterEqual(int(vals.min()), 208)
                self.assertLessEqual(int(vals.max()) + 15, 239)
                self.assertLessEqual(h, 16 + drop)
                base_row = h - 1 - drop  # the row standing on the baseline (text y + 15)
                self.assertTrue(g[base_row].any(), "stands on the baseline")
                below = g[base_row + 1:]
                if ch == "s":
                    self.assertFalse(below.any(), "s gets a transparent row")
                elif drop:
                    self.assertTrue(below.any(), "reaches below the baseline")
                self.assertGreater(w, 0)

    def test_longest_caption_fits_the_screen(self):
        widths = {}
        for ch, data, n in self.F.glyphs:
            x2 = struct.unpack_from("<H", data, 8)[0]
            widths[ch] = x2 + 1
        text = "di infiniti keupayaan zelvora sifar kerana tiada medan zelvora di situ"
        adv = sum(10 if c == " " else widths.get(c, 0) + 1 for c in text)
        self.assertLessEqual(10 + adv, 640)


class SphereTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.F = Files.of("")

    def test_points(self):
        self.assertEqual(len(self.F.sphere), 19200)
        pts = np.frombuffer(self.F.sphere, dtype="<f8").reshape(800, 3)
        self.assertTrue(np.isfinite(pts).all())
        r = np.sqrt((pts ** 2).sum(axis=1))
        self.assertLess(float(r.max() - r.min()), 1e-9, "one radius")
        R = float(r[0])
        # centred on (380, 200): clear of the typed line (y 110..114) and the menu items
        self.assertGreater(200 - R, 116)
        self.assertLess(R, 380 - 300)
        # evenly spread: no two points much closer than the spacing of an even cover
        d = np.sqrt(((pts[:, None, :] - pts[None, :, :]) ** 2).sum(axis=2))
        d[np.arange(800), np.arange(800)] = np.inf
        nearest = d.min(axis=1)
        spacing = math.sqrt(4 * math.pi * R * R / 800)
        self.assertGreater(float(nearest.min()), 0.6 * spacing)
        self.assertLess(float(nearest.max()), 1.5 * spacing)
        self.assertLess(float(np.abs(pts.mean(axis=0)).max()), 0.05 * R)


class IconTest(unittest.TestCase):
    ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")

    def icon(self, size):
        path = os.path.join(self.ROOT, "dist", "icons", "hicolor", "%dx%d" % (size, size),
                            "apps", "zelvora.png")
        im = Image.open(path)
        im.load()
        return im

    def test_every_hicolor_size_is_a_square_rgba_picture_of_its_size(self):
        for size in (16, 32, 48, 64, 128, 256):
            with self.subTest(size=size):
                im = self.icon(size)
                self.assertEqual(im.format, "PNG")
                self.assertEqual(im.size, (size, size))
                self.assertEqual(im.mode, "RGBA")
                a = np.asarray(im)
                # transparent corners, an opaque planet in the middle
                for y, x in [(0, 0), (0, size - 1), (size - 1, 0), (size - 1, size - 1)]:
                    self.assertEqual(int(a[y, x, 3]), 0)
                self.assertEqual(int(a[size // 2, size // 2, 3]), 255)

    def test_window_icon_file_holds_the_64_pixel_icon(self):
        # The window's icon, kept as raw RGBA beside the window's sources, is the 64x64 PNG's
        # picture, byte for byte (the PNG read by Pillow).
        with open(os.path.join(self.ROOT, "src", "backends", "window", "window_icon.rgba"),
                  "rb") as f:
            raw = f.read()
        self.assertEqual(len(raw), 64 * 64 * 4)
        arr = np.frombuffer(raw, dtype=np.uint8).reshape(64, 64, 4)
        self.assertTrue((arr == np.asarray(self.icon(64))).all())

    def test_window_icon_header_made_by_the_build_holds_the_64_pixel_icon(self):
        # The header the build generates from that file (the window's build only; the path
        # comes from CMake, "" without the window).
        header = os.environ.get("ZV_WINDOW_ICON_HEADER", "")
        if not header:
            self.skipTest("this build has no window")
        with open(header) as f:
            text = f.read()
        w = int(text.split("window_icon_width = ")[1].split(";")[0])
        h = int(text.split("window_icon_height = ")[1].split(";")[0])
        self.assertEqual((w, h), (64, 64))
        body = text.split("window_icon_rgba[")[1].split("{", 1)[1].split("}", 1)[0]
        vals = [int(v, 16) for v in body.replace("\n", " ").split(",") if v.strip()]
        self.assertEqual(len(vals), 64 * 64 * 4)
        arr = np.array(vals, dtype=np.uint8).reshape(64, 64, 4)
        self.assertTrue((arr == np.asarray(self.icon(64))).all())


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0]])
