"""The bodies of the diagrams and the quiz's balls, shaded in true colour."""

import numpy as np
from PIL import Image, ImageDraw

import render as R
from paint_kit import ACTIVITY, PAGE2, PAGE3, PAGE4UP, TUT_COMMON, mix, picture
from shading import ellipse_coords, round_width, smooth_noise, sphere_shade



# --- the bodies of the diagrams --------------------------------------------------------------

@picture("_img_moon", "_sec_master", TUT_COMMON)
def p_moon():
    # lit from the upper right and falling off steeply: the page prints "m1: jasad" in its
    # near-white 190 from 30 columns left of the centre across the middle, on the dark side
    rng = np.random.default_rng(101)
    return sphere_shade(60, (230, 230, 234), (26, 26, 30), rng=rng, texture=0.25, gamma=2.2,
                        light_dir=(0.6, -0.6),
                        spots=[(20, 22, 5), (38, 30, 4), (27, 42, 6), (42, 16, 3)])


@picture("_img_asteroid", "_sec_master", TUT_COMMON)
def p_asteroid():
    im = R.canvas(22, 16)
    d = ImageDraw.Draw(im)
    d.polygon([(2, 7), (6, 2), (13, 1), (20, 5), (21, 10), (15, 15), (6, 14), (1, 11)],
              fill=(120, 120, 126, 255), outline=(70, 70, 76, 255))
    d.polygon([(6, 3), (13, 2), (17, 6), (9, 8)], fill=(200, 200, 205, 255))
    d.ellipse((12, 8, 16, 12), fill=(60, 60, 66, 255))
    return im


@picture("_img_surface", "_3_master", PAGE2)
def p_surface():
    rng = np.random.default_rng(202)
    w, h = 390, 60
    ground = 32  # the ground line, at y 372 when the picture stands at 340
    a = np.zeros((h, w, 4))
    # hills behind the ground, leaving the top left corner clear for the label
    xs = np.arange(w)
    hill = (ground - 4 - 16 * (0.5 + 0.5 * np.sin(xs / 37.0 + 1.0)) * np.clip((xs - 60) / 80, 0, 1)
            - 6 * np.sin(xs / 13.0) ** 2 * np.clip((xs - 60) / 80, 0, 1))
    for x in range(w):
        top = int(hill[x])
        for y in range(max(top, 0), ground):
            t = (y - top) / max(1, ground - top)
            a[y, x, :3] = mix((50, 64, 100), (20, 26, 46), t)
            a[y, x, 3] = 255
    noise = smooth_noise(rng, h, w, 3)
    for y in range(ground, h):
        t = (y - ground) / (h - ground)
        for x in range(w):
            if y < ground + 3:
                c = mix((150, 220, 110), (50, 140, 45), (y - ground) / 3 + 0.2 * noise[y, x])
            else:
                c = mix((170, 120, 70), (40, 22, 8), min(1, t + 0.25 * noise[y, x]))
            a[y, x, :3] = c
            a[y, x, 3] = 255
    return Image.fromarray(np.uint8(np.clip(np.rint(a), 0, 255)), "RGBA")


@picture("_img_rock", "_3_master", PAGE2)
def p_rock():
    im = R.canvas(14, 10)
    d = ImageDraw.Draw(im)
    d.polygon([(1, 5), (4, 1), (10, 0), (13, 4), (12, 9), (3, 9)], fill=(150, 110, 65, 255),
              outline=(60, 36, 14, 255))
    d.polygon([(4, 2), (9, 1), (11, 4), (6, 5)], fill=(200, 150, 95, 255))
    return im


@picture("_img_earth", "_4_master", PAGE3)
def p_earth():
    rng = np.random.default_rng(303)
    h = 140  # the page sets the label above it and the radius lines from its size
    im = sphere_shade(h, (130, 200, 255), (4, 16, 50), gamma=0.8)
    w = im.size[0]
    a = np.asarray(im, dtype=np.float64).copy()
    dx, dy = ellipse_coords(w, h)
    # continents drawn on the screen's proportions: the noise is made on a grid of lines and
    # stretched across the columns with the body
    land = np.asarray(Image.fromarray(np.uint8(smooth_noise(rng, h, h, 14) > 0.18) * 255)
                      .resize((w, h), Image.NEAREST)) > 0
    dist = np.sqrt(dx * dx + dy * dy)  # 1 on the rim
    shade = a[..., 2:3] / 255.0
    landcol = np.array([80, 170, 70]) * (0.35 + 0.65 * shade)
    a[..., :3] = np.where(land[..., None] & (dist[..., None] < 1 - 2.0 / h), landcol,
                          a[..., :3])
    # cut-away quarter (lower right) showing crust, mantle and core
    cut = (dx >= 0) & (dy >= 0) & (dist < 1)
    # crust, mantle, outer core (from 0.55 of the radius) and inner core (0.19), to scale
    layers = [(0.97, (160, 110, 60)), (0.9, (230, 110, 10)), (0.55, (255, 190, 60)),
              (0.19, (255, 235, 120))]
    for frac, colr in layers:
        m = cut & (dist < frac)
        a[m, :3] = colr
    a[cut, 3] = 255
    return Image.fromarray(np.uint8(np.rint(a)), "RGBA")


@picture("_img_sun", "_sec_master", PAGE4UP)
def p_sun():
    rng = np.random.default_rng(404)
    n = 84
    w = round_width(n)
    dx, dy = ellipse_coords(w, n)
    d = np.sqrt(dx * dx + dy * dy)  # 1 where the corona ends
    core = 30 / 42
    noise = np.asarray(Image.fromarray(np.uint8((smooth_noise(rng, n, n, 5) + 1) * 127.5))
                       .resize((w, n), Image.BICUBIC), dtype=np.float64) / 127.5 - 1
    t = np.clip(1 - d / core, 0, 1) ** 0.5 + 0.08 * noise
    stops = [np.array(s, dtype=np.float64) for s in
             [(170, 30, 0), (255, 130, 0), (255, 220, 60), (255, 255, 220)]]
    t = np.clip(t, 0, 1) * 3
    i = np.minimum(t.astype(int), 2)
    f = (t - i)[..., None]
    st = np.stack(stops)
    rgb = st[i] * (1 - f) + st[i + 1] * f
    # corona: a soft glow beyond the disc
    glow = np.clip((1 - d) / (1 - core), 0, 1) ** 1.5
    a = np.zeros((n, w, 4))
    disc = d <= core
    a[..., :3] = np.where(disc[..., None], rgb, np.array([255, 130, 0]) * glow[..., None] + 0)
    a[..., 3] = np.where(disc, 255, glow * 255)
    return Image.fromarray(np.uint8(np.rint(np.clip(a, 0, 255))), "RGBA")


@picture("_img_rock2", "_sec_master", PAGE4UP)
def p_rock2():
    # as wide as the simulation's ball: the simulation grabs the ball with a rectangle of
    # this picture's size
    w = round_width(16)
    im = R.canvas(w, 16)
    d = ImageDraw.Draw(im)

    def sx(pts):
        return [(x * (w - 1) / 15.0, y) for x, y in pts]

    d.polygon(sx([(1, 7), (5, 2), (11, 1), (15, 6), (14, 12), (8, 15), (2, 12)]),
              fill=(110, 80, 55, 255), outline=(50, 34, 22, 255))
    d.polygon(sx([(5, 3), (11, 2), (13, 6), (7, 7)]), fill=(215, 190, 150, 255))
    return im


@picture("_img_tball", "_sec_master", ACTIVITY)
def p_tball():
    return sphere_shade(16, (200, 255, 230), (4, 24, 20), gamma=0.9)


def quiz_ball(lit, dark):
    # a ring, dark in the middle, so the letter the quiz prints on it stays readable
    # kept 20 x 20: the quiz finds a click on a ball with a square of its width
    im = sphere_shade(20, lit, dark, gamma=0.9, width=20)
    a = np.asarray(im, dtype=np.float64).copy()
    yy, xx = np.mgrid[0:20, 0:20]
    d = np.sqrt((xx - 9.5) ** 2 + (yy - 9.5) ** 2)
    inner = d < 5.5
    a[inner, :3] = np.array(dark) * 1.4
    return Image.fromarray(np.uint8(np.rint(np.clip(a, 0, 255))), "RGBA")


@picture("_img_rball", "_4_master", ACTIVITY)
def p_rball():
    return quiz_ball((255, 190, 180), (30, 2, 2))


@picture("_img_gball", "_4_master", ACTIVITY)
def p_gball():
    return quiz_ball((200, 255, 200), (2, 24, 6))


@picture("_img_cball", "_4_master", ACTIVITY)
def p_cball():
    return quiz_ball((200, 215, 240), (10, 14, 26))

