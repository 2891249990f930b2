#!/usr/bin/python3
"""The words the art pipeline draws into the pictures (tools/mkdata/words.py) are those of the
translation table in docs/english.md, row for row, in both languages."""

import os
import re
import sys
import unittest

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
sys.path.insert(0, os.path.join(ROOT, "tools", "mkdata"))

import words  # noqa: E402

# a row of the pictures' words: | key | `"Malay"` | `"English"` |, the strings as the painters
# write them (raw: a backslash is TeX)
ROW = re.compile(r'^\|\s*(pic\.[a-z0-9_.]+)\s*\|\s*`"(.*)"`\s*\|\s*`"(.*)"`\s*\|\s*$')


def table_rows():
    rows = {}
    with open(os.path.join(ROOT, "docs", "english.md"), encoding="utf-8") as f:
        for n, line in enumerate(f, 1):
            m = ROW.match(line)
            if m:
                assert m.group(1) not in rows, "line %d repeats %s" % (n, m.group(1))
                rows[m.group(1)] = (m.group(2), m.group(3))
    return rows


class WordsTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.rows = table_rows()

    def test_the_tables_hold_the_keys_of_the_translation(self):
        self.assertGreater(len(self.rows), 50)
        self.assertEqual(sorted(words.MALAY), sorted(self.rows))
        self.assertEqual(sorted(words.ENGLISH), sorted(self.rows))

    def test_every_word_is_the_translations(self):
        for key, (ms, en) in self.rows.items():
            with self.subTest(key=key):
                self.assertEqual(words.MALAY.get(key), ms)
                self.assertEqual(words.ENGLISH.get(key), en)


if __name__ == "__main__":
    unittest.main()
