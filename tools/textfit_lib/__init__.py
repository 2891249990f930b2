"""The parts of tools/textfit.py: the fonts, the words of pictures, the translation table, the
places of the program's texts and the check against the sources."""

import os

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
SCREEN_W = 640
CONSOLE_COLUMNS = 80
