"""The PCX variant the courseware reads: 8 bits per pixel, one plane, run-length encoded, left
and top edges 0, with the 256-colour palette trailer."""

import struct

import numpy as np


def header(w, h):
    bpl = w + (w & 1)  # even line length, as PCX writers store it
    hd = struct.pack(
        "<BBBBHHHHHH48sBBHH58s",
        10,  # manufacturer
        5,  # version: 256-colour palette at the end
        1,  # run-length encoding
        8,  # bits per pixel
        0,
        0,
        w - 1,
        h - 1,
        72,
        72,
        bytes(48),
        0,
        1,  # one plane
        bpl,
        1,  # colour palette
        bytes(58),
    )
    assert len(hd) == 128
    return hd, bpl


def encode_lines(pix, bpl):
    """Run-length encodes every scan line on its own (a run never crosses a line end); pixel
    values of 0xC0 and more are always written as runs, since a lone byte with its two top
    bits set would read as a run count."""
    out = bytearray()
    h, w = pix.shape
    for y in range(h):
        line = pix[y].tobytes() + bytes(bpl - w)
        i = 0
        n = len(line)
        while i < n:
            v = line[i]
            j = i + 1
            while j < n and j - i < 63 and line[j] == v:
                j += 1
            run = j - i
            if run > 1 or v >= 0xC0:
                out.append(0xC0 | run)
                out.append(v)
            else:
                out.append(v)
            i = j
    return bytes(out)


def encode(pix, palette_vga):
    """A whole PCX file: header, encoded lines, 0x0C and the palette in 8-bit form."""
    pix = np.ascontiguousarray(pix, dtype=np.uint8)
    h, w = pix.shape
    hd, bpl = header(w, h)
    body = encode_lines(pix, bpl)
    trailer = b"\x0c" + (palette_vga.astype(np.uint16) * 4).astype(np.uint8).tobytes()
    return hd + body + trailer


def decode(data):
    """Reads back a file written by encode (used by the self-check of the generator)."""
    x, y, x2, y2 = struct.unpack_from("<HHHH", data, 4)
    (bpl,) = struct.unpack_from("<H", data, 66)
    w, h = x2 + 1, y2 + 1
    out = np.zeros((h, w), dtype=np.uint8)
    p = 128
    for k in range(h):
        line = bytearray()
        while len(line) < bpl:
            b = data[p]
            p += 1
            if b & 0xC0 == 0xC0:
                c = b & 0x3F or 1
                line += bytes([data[p]]) * c
                p += 1
            else:
                line.append(b)
        assert len(line) == bpl
        out[k] = np.frombuffer(bytes(line[:w]), dtype=np.uint8)
    return out
