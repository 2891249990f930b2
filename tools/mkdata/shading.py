"""The shaded bodies' geometry and light: how wide a body is drawn to show round on a 4:3
monitor, a lit ball, and smooth noise for the surfaces."""

import math

import numpy as np
from PIL import Image


# In the 640x400 modes a 4:3 monitor stretches 400 lines over the height that 480 would fill at
# square pixels, so each pixel shows 480 / 400 = 1.2 times taller than wide. A body that is to
# look round is therefore drawn 1.2 times wider than tall. (The 640x480 mode has square pixels;
# the pictures serve both modes and are drawn for 640x400, the one every screen starts in.)
PIXEL_ASPECT = 1.2


def round_width(height):
    """The width in frame pixels of a body that shows round at the given height."""
    return int(round(height * PIXEL_ASPECT))


def ellipse_coords(w, h):
    """Per pixel: the offset from the centre in units of the half-axes (dx, dy), so that
    dx^2 + dy^2 = 1 is the rim of a body w x h, and the distance from the centre in units of
    the half-height, which counts on-screen distance in lines."""
    yy, xx = np.mgrid[0:h, 0:w]
    dx = (xx - (w - 1) / 2.0) / (w / 2.0)
    dy = (yy - (h - 1) / 2.0) / (h / 2.0)
    return dx, dy


def sphere_shade(height, lit, dark, light_dir=(-0.6, -0.6), gamma=1.0, rng=None, texture=0.0,
                 spots=(), width=None):
    """A lit ball as RGBA, height rows tall and by default round_width(height) columns wide
    (round on the screen), with optional mottling and dark spots (craters). Spots are given as
    (x, y, r) on a square grid of height x height and stretched with the ball."""
    h = height
    w = round_width(h) if width is None else width
    yy, xx = np.mgrid[0:h, 0:w]
    dx, dy = ellipse_coords(w, h)
    rr2 = dx * dx + dy * dy
    inside = rr2 <= 1.0
    dz = np.sqrt(np.clip(1 - rr2, 0, 1))
    lx, ly = light_dir
    lz = math.sqrt(max(0.0, 1 - lx * lx - ly * ly))
    shade = np.clip(dx * lx + dy * ly + dz * lz, 0, 1) ** gamma
    if texture and rng is not None:
        noise = smooth_noise(rng, h, w, 4) * texture
        shade = np.clip(shade * (1 + noise), 0, 1)
    sx_scale = w / float(h)
    for (sx, sy, sr) in spots:
        # distance on the screen, in lines: columns count 1 / sx_scale of a line
        d = np.sqrt(((xx + 0.5) / sx_scale - (sx + 0.5)) ** 2 + (yy - sy) ** 2)
        shade = np.where(d < sr, shade * 0.62, shade)
        rim = (d >= sr) & (d < sr + 1.2)
        shade = np.where(rim, np.clip(shade * 1.15, 0, 1), shade)
    rgb = np.array(dark)[None, None] * (1 - shade[..., None]) + np.array(lit) * shade[..., None]
    a = np.zeros((h, w, 4))
    a[..., :3] = rgb
    # anti-aliased rim: coverage falls over about one line at the edge
    edge = np.clip((1.0 - np.sqrt(rr2)) * h / 2.0 + 0.5, 0, 1)
    a[..., 3] = np.where(inside | (edge > 0), edge * 255, 0)
    return Image.fromarray(np.uint8(np.rint(a)), "RGBA")


def smooth_noise(rng, h, w, scale):
    """Value noise in -1..1, smooth at the given cell size, from a seeded generator."""
    gh, gw = h // scale + 3, w // scale + 3
    g = rng.uniform(-1, 1, (gh, gw))
    im = Image.fromarray(np.uint8((g + 1) * 127.5), "L").resize(
        (gw * scale, gh * scale), Image.BICUBIC)
    a = np.asarray(im, dtype=np.float64)[scale:scale + h, scale:scale + w] / 127.5 - 1
    return a


