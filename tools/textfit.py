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

Its parts are in tools/textfit_lib/: the program's fonts (fonts.py), the words of pictures and
each picture key's face, size and room (picture_words.py), the table and the pictures' sizes
(table.py), where the program draws each text (places.py), and the check against the sources
(sources.py); this file makes the report.

Usage: textfit.py [--doc FILE] [--data DIR] [--all | --longer] [--key PATTERN]
Exit status: 0 when every English text fits, 1 when one does not, 2 on unreadable input.
"""

import argparse
import fnmatch
import os
import sys

from textfit_lib import CONSOLE_COLUMNS, ROOT
from textfit_lib.fonts import CaptionFont, DotFont
from textfit_lib.picture_words import check_picture, picture_rules
from textfit_lib.places import check_program_text, place
from textfit_lib.sources import check_sources
from textfit_lib.table import read_picture_sizes, read_table, sort_key

# --- the report -----------------------------------------------------------------------------------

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
