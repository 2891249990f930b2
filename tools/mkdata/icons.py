"""The program's icon: the ringed planet of the studio's logo, drawn for square pixels (a desktop
shows icons 1:1), in the usual hicolor sizes as PNG, as the raw 64x64 RGBA picture the
window hands to the window system (window_icon.rgba, made a header at build time), and in the two sizes a browser asks of an
installable page (src/backends/web/icons/, named in src/backends/web/manifest.webmanifest)."""

import io

import numpy as np
from PIL import Image, ImageDraw

from shading import sphere_shade

SIZES = (16, 32, 48, 64, 128, 256)
WEB_SIZES = (192, 512)
HEADER_SIZE = 64
OVERSAMPLE = 4  # each size is drawn 4 times larger and reduced: smooth edges at 16 too


def icon_rgba(size):
    """The icon at size x size: a gold ring round a lit blue planet, with a small moon."""
    n = size * OVERSAMPLE
    im = Image.new("RGBA", (n, n), (0, 0, 0, 0))
    cx, cy = n / 2.0, n / 2.0
    ring = Image.new("RGBA", (n, n), (0, 0, 0, 0))
    rd = ImageDraw.Draw(ring)
    rw, rh = n * 0.48, n * 0.13
    rd.ellipse((cx - rw, cy - rh, cx + rw, cy + rh), outline=(255, 200, 80, 255),
               width=max(OVERSAMPLE, int(round(n * 0.045))))
    # back half of the ring, the planet, then the front half
    im.alpha_composite(ring.crop((0, 0, n, int(cy))), dest=(0, 0))
    d = int(round(n * 0.60))
    ball = sphere_shade(d, (140, 210, 255), (6, 20, 60), gamma=0.9, width=d)
    im.alpha_composite(ball, dest=(int(round(cx - d / 2.0)), int(round(cy - d / 2.0))))
    im.alpha_composite(ring.crop((0, int(cy), n, n)), dest=(0, int(cy)))
    md = ImageDraw.Draw(im)
    m = n * 0.075
    mx, my = cx + n * 0.36, cy - n * 0.27
    md.ellipse((mx - m, my - m, mx + m, my + m), fill=(255, 240, 190, 255))
    return im.reduce(OVERSAMPLE)


def png_bytes(im):
    out = io.BytesIO()
    # no time stamp or text chunks: the same picture gives the same bytes
    im.save(out, "PNG", optimize=False, compress_level=9)
    return out.getvalue()


def rgba_bytes(im):
    """The picture as the window hands it to the window system: rows from the top, 8 bits a
    channel, R G B A (the build turns the file into a header, cmake/embed_rgba.cmake)."""
    return np.asarray(im.convert("RGBA"), dtype=np.uint8).tobytes()


def build():
    """{path relative to the checkout: bytes} for every icon file."""
    files = {}
    for s in SIZES:
        files["dist/icons/hicolor/%dx%d/apps/zelvora.png" % (s, s)] = png_bytes(icon_rgba(s))
    files["src/backends/window/window_icon.rgba"] = rgba_bytes(icon_rgba(HEADER_SIZE))
    for s in WEB_SIZES:
        files["src/backends/web/icons/zelvora-%d.png" % s] = png_bytes(icon_rgba(s))
    return files
