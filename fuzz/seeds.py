#!/usr/bin/python3
"""Writes the seed corpora of the fuzz targets (cut from data/ and from the tests' scripts) and
the hand-made regression inputs: cases the fuzzers do not reach alone. Run from the checkout:
    /usr/bin/python3 fuzz/seeds.py
The files are committed; run it again only when data/ or the formats change."""
import os
import struct

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
FUZZ = os.path.join(ROOT, "fuzz")


def put(kind, target, name, data):
    d = os.path.join(FUZZ, kind, target)
    os.makedirs(d, exist_ok=True)
    with open(os.path.join(d, name), "wb") as f:
        f.write(data)


def pcx_header(w, h, bpl):
    hdr = bytearray(128)
    hdr[0], hdr[1], hdr[2], hdr[3] = 10, 5, 1, 8
    struct.pack_into("<HHHH", hdr, 4, 0, 0, w - 1, h - 1)
    hdr[65] = 1
    struct.pack_into("<H", hdr, 66, bpl)
    return bytes(hdr)


def rle_line(values):
    """Run-length encodes one scan line: runs of up to 63, a value of 0xC0 or more always as a
    run."""
    out = bytearray()
    i = 0
    while i < len(values):
        v = values[i]
        n = 1
        while i + n < len(values) and values[i + n] == v and n < 63:
            n += 1
        if n > 1 or v >= 0xC0:
            out += bytes([0xC0 | n, v])
        else:
            out.append(v)
        i += n
    return bytes(out)


def pcx(w, h, bpl, pixel=lambda x, y: (x + y) % 256):
    body = b"".join(rle_line([pixel(x, y) if x < w else 0 for x in range(bpl)]) for y in range(h))
    return pcx_header(w, h, bpl) + body


def archive_entry(p):
    return struct.pack("<I", len(p)) + p


def font_record(p):
    return struct.pack("<h", len(p)) + p


def records(blob, count, length):
    """Where the first `count` records of `blob` end, each a length field (the struct format
    `length`) and that many bytes."""
    at = 0
    for _ in range(count):
        (n,) = struct.unpack_from(length, blob, at)
        at += struct.calcsize(length) + n
    return at


def entries(blob, count):
    """The first `count` entries of an archive, by their length fields."""
    return records(blob, count, "<I")


def glyph_records(blob, count):
    return records(blob, count, "<h")


def main():
    data_vo = open(os.path.join(ROOT, "data", "data.vo"), "rb").read()
    fonts = open(os.path.join(ROOT, "data", "fonts.dat"), "rb").read()
    sphere = open(os.path.join(ROOT, "data", "sphere.dat"), "rb").read()

    # The archive: its first pictures as shipped (the rest missing), and a whole archive of 53
    # small pictures with the start of a background record.
    put("corpus", "archive", "shipped-first-4", data_vo[: entries(data_vo, 4)])
    tiny = b"".join(archive_entry(pcx(2 + i % 5, 1 + i % 3, 2 + i % 5 + i % 2)) for i in range(53))
    put("corpus", "archive", "small-53", tiny + bytes(range(256)) * 3 + b"\x01" * 512)
    # The background record: its start as shipped.
    bg = entries(data_vo, 53)
    put("corpus", "background", "shipped-head-4k", data_vo[bg : bg + 4096])
    put("corpus", "background", "shipped-palette", data_vo[bg : bg + 768])
    # The font: the whole shipped file and its first three glyphs.
    put("corpus", "fonts", "shipped", fonts)
    put("corpus", "fonts", "shipped-first-3", fonts[: glyph_records(fonts, 3)])
    # The sphere: the shipped points, and the first hundred with a pointer position after them.
    put("corpus", "sphere", "shipped", sphere)
    put("corpus", "sphere", "shipped-100-points", sphere[: 100 * 24])

    # Scripts as the tests write them: the prompt, the splashes, then the menu and its items.
    click = lambda x, y: f"move {x} {y}\nwait 1\ndown left\nwait 1\nup left\nwait 1\n"
    scripts = {
        "prompt-only": "press enter\nrelease enter\n",
        "splashes": "press enter\nrelease enter\nwait 900\nsnap a.pcx\n",
        "menu-tutorial": "press enter\nrelease enter\nwait 880\n" + click(62, 146) + "wait 200\n"
        + click(600, 370) + "wait 80\n",
        "menu-simulation": "press enter\nrelease enter\nwait 880\n" + click(62, 188)
        + "wait 100\npress 5\nwait 2\nrelease 5\nwait 2\npress period\nwait 2\nrelease period\n"
        "wait 2\npress enter\nwait 2\nrelease enter\nwait 2\nmove 300 200\ndown right\nwait 3\n"
        "move 340 180\nwait 3\nup right\nwait 60\n",
        "menu-quiz-f10": "press enter\nrelease enter\nwait 880\n" + click(62, 227) + "wait 120\n"
        + click(200, 200) + "press f10\nwait 1\nrelease f10\nwait 2\npress f\nwait 1\nrelease f\n",
        "exit-dialog": "# the exit item, then no, then Esc\npress enter\nrelease enter\nwait 880\n"
        + click(600, 385) + "wait 70\n" + click(360, 250) + "wait 70\nkey 0x01\nwait 2\n",
        "every-command": "clock 946684800\nkey 0x1c\nkey 0x9c\nmotion -5 7\nmove 10 10\n"
        "type abc 12.5\nclick 100 100\ndown middle\nup middle\nquit\n",
    }
    for name, text in scripts.items():
        put("corpus", "script", name, text.encode())

    # Command lines, arguments separated by NUL bytes.
    lines = {
        "plain": [],
        "force-480": ["-x"],
        "old-vesa": ["--vesa", "1.2", "-x"],
        "no-xms": ["--no-xms"],
        "small-pool": ["--xms-kb", "300"],
        "no-mouse": ["--no-mouse"],
        "small-heap": ["--far-heap-kb", "200"],
        "headless": ["--headless", "--script", "-", "--fps", "35"],
        "window": ["--scale", "nearest", "--aspect", "square", "--fullscreen"],
        "help": ["--help"],
        "version": ["--version"],
        "end-of-options": ["--", "--xms-kb", "-x"],
    }
    for name, args in lines.items():
        line = b"\0".join(a.encode() for a in args)
        put("corpus", "options", name, line)
        put("corpus", "startup", name, line)

    # Hand-made cases. A 32767x2 picture whose scan lines are 65535 bytes long: its size is just
    # below 65536 and each line's pad reaches far past the work buffer.
    wide = pcx(32767, 2, 65535, lambda x, y: 7 if x < 32767 else 0)
    put("regressions", "archive", "picture-32767x2-bpl-65535", archive_entry(wide))
    # A glyph 32768 pixels wide: its width does not fit the catalogue's signed 16 bits and is
    # stored negative. The other 63 glyphs are 1x1, so the font loads and is drawn.
    glyph = pcx(32768, 1, 32768, lambda x, y: 1)
    rest = b"".join(font_record(pcx(1, 1, 1)) for _ in range(63))
    put("regressions", "fonts", "glyph-32768-wide", font_record(glyph) + rest)
    # Headers whose width times height would not fit 32 bits: 65536 x 65536.
    hdr = bytearray(pcx_header(1, 1, 1))
    struct.pack_into("<HHHH", hdr, 4, 0, 0, 0xFFFF, 0xFFFF)
    struct.pack_into("<H", hdr, 66, 0xFFFF)
    put("regressions", "archive", "picture-65536x65536", archive_entry(bytes(hdr) + b"\xff\x01" * 64))
    put("regressions", "fonts", "glyph-65536x65536", font_record(bytes(hdr) + b"\xff\x01" * 64))


if __name__ == "__main__":
    main()
