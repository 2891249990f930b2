"""The proportional caption font: 64 glyph pictures standing on a baseline 16 rows below the
text position.

Glyph pixels hold 208 + coverage level (0..16): a glyph drawn with the typing flash (+15, then
one step less each frame) climbs into 224..239, which the caption ramp takes to white, and never
leaves the range 208..239 that the caption fades own."""

import numpy as np
from PIL import Image, ImageDraw

import render

ORDER = (
    [chr(c) for c in range(ord("a"), ord("z") + 1)]
    + [chr(c) for c in range(ord("A"), ord("Z") + 1)]
    + [chr(c) for c in range(ord("0"), ord("9") + 1)]
    + [",", "."]
)
DROP = {"g": 4, "j": 4, "p": 3, "q": 3, "y": 4, "s": 1, ",": 4}
BASE = 208
TOP = 224 - BASE  # highest coverage level
SS = 4  # supersampling
SIZE = 13  # pixel size of the font at 1x
FONT = render.SANS_BOLD

# texts drawn with this font (captions of the tutorial, the simulation title): all must fit the
# 640-pixel screen from x 10
TEXTS = [
    "Kezelvoraan ialah kewujudan daya tarikan pada jasad",
    "Keupayaan zelvora ialah kerja untuk memindah seunit jisim ke infiniti",
    "di infiniti keupayaan zelvora sifar kerana tiada medan zelvora di situ",
    "daripada persamaan, semakin tinggi jarak semakin kurang zelvora",
    "Jejari lubang gelap boleh dikira jika halaju lepasan diganti...",
    "Jadual berikut menunjukkan pemalar planet sistem solar",
    "Medan zelvora mempunyai keupayaan untuk melakukan kerja dan...",
    "Pergerakan Zarah Dalam Ruang Bebas",
]


def _render(ch):
    f = render.font(FONT, SIZE * SS)
    adv = f.getlength(ch) / SS
    l, t, r, b = f.getbbox(ch, anchor="ls")
    shift = max(0, -l)
    W = int(np.ceil(max(adv * SS, r + shift))) + SS
    H = 24 * SS
    base_y = 16 * SS  # baseline = bottom edge of row 15
    im = Image.new("L", (W, H), 0)
    ImageDraw.Draw(im).text((shift, base_y), ch, font=f, fill=255, anchor="ls")
    a = np.asarray(im, dtype=np.float64) / 255.0
    # s takes its drop as transparent rows: its shape itself stays on the baseline
    drop = 0 if ch == "s" else DROP.get(ch, 0)
    rows = np.nonzero(a.max(axis=1) > 0)[0]
    top4, bot4 = rows[0], rows[-1] + 1
    if bot4 > base_y + drop * SS:
        # the font's shape reaches lower than this glyph may: squeeze the part below the
        # baseline (or, for glyphs that may not descend at all, the whole glyph) to fit
        src_top = base_y if drop else top4
        part = Image.fromarray(np.uint8(np.rint(a[src_top:bot4] * 255)), "L")
        new_h = base_y + drop * SS - src_top
        part = part.resize((W, new_h), Image.LANCZOS)
        a[src_top:] = 0
        a[src_top:src_top + new_h] = np.asarray(part, dtype=np.float64) / 255.0
    # down to 1x by averaging 4x4 blocks
    W1 = (W + SS - 1) // SS
    pad = np.zeros((H, W1 * SS))
    pad[:, :W] = a
    cov = pad.reshape(H // SS, SS, W1, SS).mean(axis=(1, 3))
    return cov, int(round(adv)), shift / SS


def build():
    """Returns [(char, pixel array)] in file order."""
    out = []
    for ch in ORDER:
        cov, adv, _ = _render(ch)
        drop = DROP.get(ch, 0)
        pix = render.levels(cov, BASE, BASE + TOP, cut=0.14)
        live = np.nonzero(pix.max(axis=0) > 0)[0]
        # the picture is the advance less the one pixel the text routine adds, bearings
        # included; widen it only where ink would be cut off
        width = max(adv - 1, live[-1] + 1)
        pix = pix[:, :width]
        rows = np.nonzero(pix.max(axis=1) > 0)[0]
        top = rows[0]
        pix = pix[top:16 + drop]
        check(ch, pix, drop)
        out.append((ch, pix))
    return out


def check(ch, pix, drop):
    h = pix.shape[0]
    below = pix[h - drop:] if drop else pix[:0]
    above = pix[:h - drop]
    assert above.max() > 0, ch
    vals = pix[pix > 0]
    assert vals.min() >= BASE and vals.max() + 15 <= 239, ch
    if ch == "s":
        assert below.max() == 0, "s carries one transparent row below the baseline"
    elif drop:
        assert below.max() > 0, "%r must reach below the baseline" % ch
    assert h <= 16 + drop


def width_of(text, glyph_map):
    w = 0
    for ch in text:
        if ch == " ":
            w += 10
        elif ch in glyph_map:
            w += glyph_map[ch].shape[1] + 1
        else:
            w += 1
    return w
