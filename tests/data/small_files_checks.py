"""The caption font (fonts.dat), the sphere's points (sphere.dat) and the icons."""

import io
import math
import os
import struct
import unittest

import numpy as np
from PIL import Image

from data_files import Files

# the rows each glyph has below the baseline (the "s" one that stays transparent)
DROP = {"g": 4, "j": 4, "p": 3, "q": 3, "y": 4, "s": 1, ",": 4}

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
