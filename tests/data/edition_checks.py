"""The English edition's archive beside the Malay one: the pictures that carry words differ, and
only those, and take the sizes their words give them."""

import os
import re
import unittest

import numpy as np

from data_files import DATA, ORDER, Files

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
