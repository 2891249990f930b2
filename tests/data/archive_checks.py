"""The archive of each edition: its entries' headers and encoding, and the tables below restating
which screens show each picture, in which palette, at which place."""

import struct
import unittest

import numpy as np

from data_files import ORDER, Files, luminance, ranges, strict_decode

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
