"""Drawing helpers: true-colour RGBA canvases, text and formulas, and the reduction of a canvas
to palette indices."""

import os

import matplotlib

matplotlib.use("Agg")
from matplotlib import rcParams  # noqa: E402
from matplotlib.backends.backend_agg import FigureCanvasAgg  # noqa: E402
from matplotlib.figure import Figure  # noqa: E402
from matplotlib.font_manager import FontProperties  # noqa: E402

import numpy as np  # noqa: E402
from PIL import Image, ImageDraw, ImageFont  # noqa: E402

FONT_DIR = "/usr/share/fonts/truetype/dejavu"  # Debian package fonts-dejavu-core
SANS = os.path.join(FONT_DIR, "DejaVuSans.ttf")
SANS_BOLD = os.path.join(FONT_DIR, "DejaVuSans-Bold.ttf")
SANS_COND_BOLD = os.path.join(FONT_DIR, "DejaVuSansCondensed-Bold.ttf")
SERIF_BOLD = os.path.join(FONT_DIR, "DejaVuSerif-Bold.ttf")


def setup_matplotlib():
    """Fixed settings, whatever the user's matplotlibrc says."""
    matplotlib.rcdefaults()
    rcParams["font.family"] = "DejaVu Sans"
    rcParams["mathtext.fontset"] = "dejavusans"
    rcParams["text.antialiased"] = True
    rcParams["lines.antialiased"] = True
    rcParams["svg.hashsalt"] = "zelvora"
    rcParams["axes.unicode_minus"] = True
    rcParams["path.simplify"] = False


_fonts = {}


def font(path, size):
    key = (path, size)
    if key not in _fonts:
        _fonts[key] = ImageFont.truetype(path, size)
    return _fonts[key]


def canvas(w, h):
    return Image.new("RGBA", (w, h), (0, 0, 0, 0))


def text_size(txt, path, size):
    f = font(path, size)
    l, t, r, b = f.getbbox(txt)
    return r - l, b - t, l, t


def draw_text(img, xy, txt, path, size, fill, anchor="la"):
    d = ImageDraw.Draw(img)
    d.text(xy, txt, font=font(path, size), fill=fill, anchor=anchor)


def text_mask(txt, path, size, pad=0):
    """Coverage (0..1 float array) of a text line, cropped to its ink plus pad."""
    w, h, l, t = text_size(txt, path, size)
    im = Image.new("L", (w + 2 * pad, h + 2 * pad), 0)
    ImageDraw.Draw(im).text((pad - l, pad - t), txt, font=font(path, size), fill=255)
    return np.asarray(im, dtype=np.float64) / 255.0


def math_rgba(tex, size, colour=(255, 255, 255)):
    """A formula typeset with matplotlib's mathtext, as a cropped RGBA PIL image (size in
    pixels: the figure runs at 72 dots per inch, so points are pixels)."""
    fig = figure(900, 4 * size + 40, dpi=72)
    fig.text(0.01, 0.5, tex, fontsize=size, color=tuple(float(c) / 255.0 for c in colour),
             va="center", ha="left", fontproperties=FontProperties(family="DejaVu Sans",
                                                                   size=size))
    im = figure_rgba(fig)
    bbox = im.getchannel("A").getbbox()
    assert bbox and bbox[2] < im.size[0] - 2, tex
    return im.crop(bbox)


def paste(dst, src, xy):
    """Alpha-composite src onto dst at xy (both RGBA)."""
    dst.alpha_composite(src, dest=(int(xy[0]), int(xy[1])))


def figure(w, h, dpi=100):
    fig = Figure(figsize=(w / dpi, h / dpi), dpi=dpi)
    fig.patch.set_alpha(0.0)
    FigureCanvasAgg(fig)
    return fig


def figure_rgba(fig):
    fig.canvas.draw()
    a = np.asarray(fig.canvas.buffer_rgba()).copy()
    return Image.fromarray(a, "RGBA")


def mask_to_rgba(mask, colour):
    h, w = mask.shape
    a = np.zeros((h, w, 4), dtype=np.uint8)
    a[..., :3] = colour
    a[..., 3] = np.clip(np.rint(mask * 255), 0, 255).astype(np.uint8)
    return Image.fromarray(a, "RGBA")


def indices(ranges):
    """A sorted list of palette indices from ints and inclusive (lo, hi) pairs."""
    out = set()
    for r in ranges:
        if isinstance(r, int):
            out.add(r)
        else:
            out.update(range(r[0], r[1] + 1))
    out.discard(0)
    return sorted(out)


BAYER4 = np.array([[0, 8, 2, 10], [12, 4, 14, 6], [3, 11, 1, 9], [15, 7, 13, 5]]) / 16.0 - 0.47


def quantize(img, palette, allowed, alpha_cut=0.35, dither=0.0):
    """Palette indices for an RGBA canvas: pixels below alpha_cut become 0 (transparent), the
    others are composited over black (the screens are dark) and take the nearest allowed
    colour as the screen shows it, optionally with an ordered dither of the given strength."""
    a = np.asarray(img.convert("RGBA"), dtype=np.float64)
    alpha = a[..., 3] / 255.0
    rgb = a[..., :3] * alpha[..., None]
    if dither:
        # ordered dither: a fixed 4x4 threshold pattern smooths gradients across few colours
        h, w = alpha.shape
        pat = np.tile(BAYER4, (h // 4 + 1, w // 4 + 1))[:h, :w]
        rgb = rgb + pat[..., None] * dither
    idx = np.array(allowed, dtype=np.int64)
    cols = palette.shown()[idx]  # K x 3
    flat = rgb.reshape(-1, 3)
    # weighted distance: the eye is most sensitive to green, least to blue
    wgt = np.array([0.30, 0.59, 0.11]) * 3.0
    best = np.zeros(flat.shape[0], dtype=np.int64)
    bestd = np.full(flat.shape[0], np.inf)
    for k in range(len(idx)):
        d = (((flat - cols[k]) ** 2) * wgt).sum(axis=1)
        better = d < bestd
        best[better] = k
        bestd[better] = d[better]
    out = idx[best].reshape(alpha.shape).astype(np.uint8)
    out[alpha < alpha_cut] = 0
    return out


def levels(mask, lo, hi, cut=0.12):
    """Coverage mapped straight onto a ramp lo..hi (dark to light); below cut transparent."""
    n = hi - lo
    v = lo + np.rint(np.clip(mask, 0, 1) * n).astype(np.int64)
    v[mask < cut] = 0
    return v.astype(np.uint8)
