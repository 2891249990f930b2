#!/usr/bin/python3
"""Checks F10's PNG copy against the PCX snapshot of the same frame, both read by Pillow.

Usage: shown_model.py SNAP.pcx SNAP-NNNN.png MODE    (MODE: 400 or 480, the display's rows)

The expectation is a model of its own of what a 4:3 monitor showed, written from the display's
description, not from the program:
  - the display: in the 400-row mode the 640x400 frame; in the 480-row mode the frame on rows
    40..439 and colour 0 on the rows above and below;
  - colours: the PCX keeps each 6-bit component of the colour table times 4; a VGA DAC shows
    6-bit c as the 8-bit (c << 2) | (c >> 4), so that 63 is full intensity;
  - 640x480 at square pixels: columns one to one; output row j covers the display rows from
    j * R / 480 to (j + 1) * R / 480 (R display rows), and where a display row ends inside it,
    it is the two rows mixed by the share of it that each covers.
A component whose two rows agree must match exactly; a mixed one within 1.5 of the exact mix (a
filter may work in 1/256 steps of the share and drop the fraction of the result).
Prints what it compared and exits 1 on any difference.
"""
import sys

import numpy as np
from PIL import Image


def main(pcx, png, mode):
    rows = int(mode)
    src = Image.open(pcx)
    assert src.format == "PCX" and src.mode == "P" and src.size == (640, 400), (
        src.format, src.mode, src.size)
    pal = np.array(src.getpalette()[:768], dtype=np.int64).reshape(256, 3)
    six = pal >> 2
    dac = (six << 2) | (six >> 4)
    idx = np.array(src, dtype=np.int64)

    top = 40 if rows == 480 else 0
    display = np.zeros((rows, 640), dtype=np.int64)
    display[top:top + 400] = idx
    colours = dac[display].astype(np.float64)  # rows x 640 x 3

    out = Image.open(png)
    if out.format != "PNG" or out.mode != "RGB" or out.size != (640, 480):
        print("not a 640x480 RGB PNG: %s %s %s" % (out.format, out.mode, out.size))
        return 1
    got = np.array(out, dtype=np.int64)

    want = np.zeros((480, 640, 3))
    mixed_rows = np.zeros(480, dtype=bool)
    exact = np.zeros((480, 640, 3), dtype=bool)
    for j in range(480):
        a, b = j * rows, (j + 1) * rows  # in 1/480 of a display row
        s0 = a // 480
        edge = (s0 + 1) * 480
        share = (b - edge) / rows if edge < b and s0 + 1 < rows else 0.0
        upper = colours[s0]
        lower = colours[s0 + 1] if share else upper
        exact[j] = upper == lower
        want[j] = np.where(exact[j], upper, upper * (1 - share) + lower * share)
        mixed_rows[j] = share > 0
    diff = np.abs(got - want)
    bad_exact = int(np.count_nonzero(exact & (diff != 0)))
    bad_mixed = int(np.count_nonzero(~exact & (diff > 1.5)))
    print("%d rows mixed of 480; %d components exact, %d mixed (worst %.2f); %d and %d off" %
          (int(mixed_rows.sum()), int(exact.sum()), int((~exact).sum()),
           float(diff[~exact].max()) if (~exact).any() else 0.0, bad_exact, bad_mixed))
    return 0 if bad_exact == 0 and bad_mixed == 0 else 1


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:4]))
