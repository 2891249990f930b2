#!/usr/bin/python3
"""Structural checks of the committed data files, read independently of their generator:
Pillow decodes the PCX entries, a strict reader here checks the encoding rules the program's
decoder relies on, and tables restate which screens show each picture, in which
palette, at which place.

The checks are in archive_checks.py (each edition's archive), edition_checks.py (the English
edition beside the Malay one) and small_files_checks.py (the font, the sphere, the icons), on the
reader of data_files.py. Usage: test_data.py [DATA_DIR]"""

import sys
import unittest

from archive_checks import ArchiveTest, EnglishArchiveTest  # noqa: F401
from edition_checks import EditionsTest  # noqa: F401
from small_files_checks import FontTest, IconTest, SphereTest  # noqa: F401


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0]])
