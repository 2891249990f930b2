"""The menu background, the two start-up pictures and the sphere points."""

import math
import struct

import numpy as np
from PIL import Image, ImageDraw, ImageFilter

import render as R
from paint_kit import gradient_text
from shading import PIXEL_ASPECT, round_width, smooth_noise, sphere_shade

W, H = 640, 400
SPHERE_CENTRE = (380, 200)
SPLASH2_CENTRE_X = 300  # where the second splash centres its picture
SPHERE_RADIUS = 76.0  # the top of the sphere (y 124) stays under the typed line at y 110


def _radial(cx, cy, r, w=W, h=H, aspect=1.0):
    """1 at (cx, cy) falling to 0 at r lines away; with aspect 1.2 columns count 1/1.2 of a
    line, so the glow shows round on a 4:3 screen."""
    yy, xx = np.mgrid[0:h, 0:w]
    return np.clip(1 - np.sqrt(((xx - cx) / aspect) ** 2 + (yy - cy) ** 2) / r, 0, 1)


# the words each picture draws (see words.py)
BACKGROUND_WORDS = ("pic.background.title", "pic.background.subtitle")
SPLASH1_WORDS = ("pic.splash1.title", "pic.splash1.subtitle")
SPLASH2_WORDS = ("pic.splash2.title", "pic.splash2.subtitle")


def background_rgb(t):
    """A calm space scene: dark sky with a faint nebula, a dim planet low on the left, the
    program's name at the top, a quiet panel behind the menu items and a dark halo where the
    sphere turns. Returns an RGB float array (H, W, 3)."""
    rng = np.random.default_rng(1234)
    yy, xx = np.mgrid[0:H, 0:W]
    sky = np.zeros((H, W, 3))
    sky[:] = np.array([2, 3, 10])
    sky += (yy / H)[..., None] * np.array([4, 4, 14])
    n1 = smooth_noise(rng, H, W, 60) * 0.6 + smooth_noise(rng, H, W, 20) * 0.4
    n2 = smooth_noise(rng, H, W, 45) * 0.7 + smooth_noise(rng, H, W, 15) * 0.3
    neb1 = np.clip(n1 - 0.05, 0, 1) ** 1.4
    neb2 = np.clip(n2 - 0.15, 0, 1) ** 1.4
    # keep the nebula away from the sphere and the typed line
    calm = 1 - 0.85 * _radial(380, 190, 160)
    sky += (neb1 * calm)[..., None] * np.array([22, 40, 95])
    sky += (neb2 * calm)[..., None] * np.array([60, 22, 80])
    # a faint halo framing the sphere
    sky += (_radial(380, 200, 120) ** 2)[..., None] * np.array([6, 12, 30])
    # distant fixed stars, faint, below the twinkling ones the program draws
    for _ in range(220):
        x, y = int(rng.integers(0, W)), int(rng.integers(0, H))
        b = float(rng.uniform(40, 110))
        sky[y, x] = np.maximum(sky[y, x], [b, b, b * 1.15])
    # dim planet with a lit rim, low on the left, below the menu items
    # (columns count 1 / PIXEL_ASPECT of a line, so its rim shows round on a 4:3 screen)
    cx, cy, r = 110, 585, 260
    d = np.sqrt(((xx - cx) / PIXEL_ASPECT) ** 2 + (yy - cy) ** 2)
    body = d <= r
    lx, ly = 0.55, -0.8
    nx, ny = (xx - cx) / (r * PIXEL_ASPECT), (yy - cy) / r
    lit = np.clip(nx * lx + ny * ly, 0, 1) ** 2.5
    planet = np.array([8, 16, 34]) + lit[..., None] * np.array([40, 90, 130])
    bands = smooth_noise(rng, H, W, 8)[..., None] * np.array([3, 5, 8])
    sky = np.where(body[..., None], planet + bands, sky)
    atmo = np.clip(1 - np.abs(d - r) / 6, 0, 1) * np.clip(lit * 4, 0, 1)
    sky += atmo[..., None] * np.array([40, 110, 160])
    # a quiet panel behind the menu items
    img = Image.fromarray(np.uint8(np.clip(sky, 0, 255)), "RGB").convert("RGBA")
    over = R.canvas(W, H)
    od = ImageDraw.Draw(over)
    od.rounded_rectangle((40, 126, 292, 306), 12, fill=(4, 8, 22, 170),
                         outline=(40, 70, 120, 200), width=1)
    od.line((56, 170, 276, 170), fill=(30, 50, 90, 200))
    od.line((56, 211, 276, 211), fill=(30, 50, 90, 200))
    od.line((56, 252, 276, 252), fill=(30, 50, 90, 200))
    img.alpha_composite(over)
    # the program's name and a subtitle
    title = gradient_text(t["pic.background.title"], R.SANS_BOLD, 34, (210, 235, 255),
                          (60, 120, 200), glow=(10, 30, 80))
    img.alpha_composite(title, dest=(48, 30))
    sub = R.mask_to_rgba(R.text_mask(t["pic.background.subtitle"], R.SANS, 13, pad=1),
                         (120, 150, 190))
    img.alpha_composite(sub, dest=(52, 74))
    return np.asarray(img.convert("RGB"), dtype=np.float64)


def splash1_rgba(t):
    """The studio's logo: a ringed emblem and its name."""
    w, h = 300, 200
    im = R.canvas(w, h)
    d = ImageDraw.Draw(im)
    cx, cy = 150, 78
    # back half of the ring, the planet, then the front half
    ring = R.canvas(w, h)
    rd = ImageDraw.Draw(ring)
    rd.ellipse((cx - 95, cy - 22, cx + 95, cy + 22), outline=(255, 200, 80, 255), width=4)
    im.alpha_composite(ring.crop((0, 0, w, cy)), dest=(0, 0))
    ball = sphere_shade(96, (140, 210, 255), (6, 20, 60), gamma=0.9)
    im.alpha_composite(ball, dest=(cx - ball.size[0] // 2, cy - 48))
    im.alpha_composite(ring.crop((0, cy, w, h)), dest=(0, cy))
    # a small moon above the ring, round on the screen like the planet
    mw = round_width(14)
    d.ellipse((cx + 66, cy - 31, cx + 66 + mw, cy - 17), fill=(255, 240, 190, 255))
    name = gradient_text(t["pic.splash1.title"], R.SANS_BOLD, 36, (255, 244, 200),
                         (230, 140, 30), glow=(80, 30, 0))
    im.alpha_composite(name, dest=((w - name.size[0]) // 2, 132))
    sub = R.mask_to_rgba(R.text_mask(t["pic.splash1.subtitle"], R.SANS, 13, pad=1),
                         (150, 190, 235))
    im.alpha_composite(sub, dest=((w - sub.size[0]) // 2, 178))
    return im


def splash2_rgba(t):
    """The title picture: a ringed planet and the name of the chapter. The screen centres the
    picture on x 300, so its content stands 20 columns right of the picture's middle to sit in
    the middle of the screen."""
    w, h = 340, 190
    mid = w // 2 + (320 - SPLASH2_CENTRE_X)
    im = R.canvas(w, h)
    cx, cy = mid, 66
    glow = _radial(cx, cy, 90, w, h, aspect=PIXEL_ASPECT) ** 2
    ga = R.mask_to_rgba(glow * 0.6, (80, 40, 140))
    im.alpha_composite(ga)
    ring = R.canvas(w, h)
    rd = ImageDraw.Draw(ring)
    for k, colr in enumerate([(120, 80, 160), (200, 150, 220), (255, 210, 160)]):
        rd.ellipse((cx - 120 + 8 * k, cy - 26 + 2 * k, cx + 120 - 8 * k, cy + 26 - 2 * k),
                   outline=colr + (255,), width=3)
    im.alpha_composite(ring.crop((0, 0, w, cy)), dest=(0, 0))
    ball = sphere_shade(104, (255, 200, 140), (40, 8, 30), gamma=0.8)
    im.alpha_composite(ball, dest=(cx - ball.size[0] // 2, cy - 52))
    im.alpha_composite(ring.crop((0, cy, w, h)), dest=(0, cy))
    title = gradient_text(t["pic.splash2.title"], R.SANS_BOLD, 35, (255, 255, 255),
                          (180, 120, 255), glow=(60, 10, 90))
    im.alpha_composite(title, dest=(mid - title.size[0] // 2, 122))
    sub = R.mask_to_rgba(R.text_mask(t["pic.splash2.subtitle"], R.SANS, 13, pad=1),
                         (220, 200, 255))
    im.alpha_composite(sub, dest=(mid - sub.size[0] // 2, 172))
    assert w * h <= 65531
    return im


def median_colours(rgb, n, weights=None):
    """n representative colours of an RGB array (median cut, no dithering)."""
    im = Image.fromarray(np.uint8(np.clip(np.rint(rgb), 0, 255)), "RGB")
    q = im.quantize(colors=n, method=Image.Quantize.MEDIANCUT, dither=Image.Dither.NONE)
    pal = q.getpalette()[: 3 * n]
    cols = [tuple(pal[3 * i:3 * i + 3]) for i in range(n)]
    while len(cols) < n:
        cols.append(cols[-1])
    # darkest first, so the entries read as a ramp in a palette dump
    cols.sort(key=lambda c: (0.3 * c[0] + 0.59 * c[1] + 0.11 * c[2], c))
    return cols


def rgba_colours(img, n):
    a = np.asarray(img, dtype=np.float64)
    alpha = a[..., 3:4] / 255.0
    rgb = (a[..., :3] * alpha)[a[..., 3] >= 90]
    # a strip image of the opaque pixels
    side = int(math.ceil(math.sqrt(len(rgb))))
    strip = np.zeros((side * side, 3))
    strip[: len(rgb)] = rgb
    strip[len(rgb):] = rgb[0]
    return median_colours(strip.reshape(side, side, 3), n)


def sphere_points(n=800, r=SPHERE_RADIUS):
    """Evenly spread points on a sphere (golden-angle spiral), 24 bytes each."""
    out = bytearray()
    golden = math.pi * (3 - math.sqrt(5))
    for i in range(n):
        y = 1 - (i + 0.5) * 2 / n
        rad = math.sqrt(1 - y * y)
        th = golden * i
        out += struct.pack("<ddd", r * rad * math.cos(th), r * y, r * rad * math.sin(th))
    return bytes(out)
