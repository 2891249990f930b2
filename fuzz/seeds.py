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
    # The background record. As it is (first byte 1): its start as shipped. In the short form
    # (first byte 0, fuzz/targets.h): the shipped palettes, first and six, with a strip of the
    # shipped pixels that the target repeats over the screen.
    bg = entries(data_vo, 53)
    for name in ("shipped-head-4k", "shipped-palette"):
        stale = os.path.join(FUZZ, "corpus", "background", name)
        if os.path.exists(stale):
            os.remove(stale)
    put("corpus", "background", "record-head-4k", b"\x01" + data_vo[bg : bg + 4096])
    put("corpus", "background", "record-palette", b"\x01" + data_vo[bg : bg + 768])
    record = data_vo[bg:]
    first, six = record[:768], record[768 + 256000 : 768 + 256000 + 6 * 768]
    put("corpus", "background", "short-shipped", b"\x00" + first + six + record[768 : 768 + 1280])
    put("corpus", "background", "short-palettes-only", b"\x00" + first + six)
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
    # From the main menu (the first line "# menu": the target starts past the splashes), one
    # way into each activity and through it.
    key = lambda k: f"press {k}\nwait 2\nrelease {k}\nwait 2\n"
    menu = {
        "menu-start-tutorial-pages": click(62, 154) + "wait 150\n" + click(618, 385) + "wait 120\n"
        + click(618, 385) + "wait 120\n" + click(508, 385) + "wait 120\n" + click(560, 386)
        + "wait 140\n",
        "menu-start-tutorial-index": click(62, 154) + "wait 150\n" + click(320, 138) + "wait 200\n"
        + click(560, 386) + "wait 140\n",
        "menu-start-simulation": click(62, 188) + "wait 130\n" + click(290, 382) + "wait 2\n"
        + key("1") + key("2") + key("period") + key("5") + key("backspace") + key("enter")
        + "move 320 200\ndown right\nwait 2\nmove 360 170\nwait 2\nup right\n" + click(330, 382)
        + "wait 200\n" + click(330, 382) + click(372, 382) + "move 320 200\ndown left\nwait 2\n"
        "move 500 380\nwait 2\nup left\nwait 5\n" + click(560, 386) + "wait 140\n",
        "menu-start-quiz": click(62, 227) + "wait 250\n" + click(170, 180) + "wait 150\n"
        + click(170, 210) + "wait 150\n" + click(170, 240) + "wait 150\n" + click(170, 180)
        + "wait 150\n" + click(170, 270) + "wait 200\n" + click(560, 386) + "wait 140\n",
        "menu-start-formula": click(62, 268) + "wait 300\n" + key("f10") + key("f") + click(560, 386)
        + "wait 140\n",
        "menu-start-exit-yes": click(600, 385) + "wait 60\n" + click(360, 250) + "wait 60\n"
        + click(600, 385) + "wait 60\n" + click(426, 215) + "wait 80\n",
    }
    for name, text in menu.items():
        put("corpus", "script", name, ("# menu\n" + text).encode())

    # Window events for the input latch (fuzz/latch_target.cpp: an operation byte, then its
    # arguments): keys given between frames, arrows with their prefix, repeats, clicks, motion,
    # polls, and more events than the queue holds.
    KEY, REPEAT, MOTION, BUTTONS, FRAME, POLL = 0, 1, 2, 4, 5, 6
    def k(code, ext=False, rep=False):
        return bytes([REPEAT if rep else KEY, 0x80 if ext else 0, code])
    frame = bytes([FRAME])
    latch = {
        "typed-digits": b"".join(k(c) + frame + k(c | 0x80) + frame * 2 for c in (2, 3, 0x34, 10))
        + frame * 8,
        "arrows-and-repeats": k(0x48, True) + frame + k(0x48, True, True) * 3 + frame * 3
        + k(0xC8, True) + k(0x50, True) + k(0x50, True, True) + k(0xD0, True) + frame * 10,
        "clicks-and-motion": bytes([MOTION, 10, 246, BUTTONS, 1, BUTTONS, 0, MOTION, 5, 5])
        + frame * 3 + bytes([BUTTONS, 2, MOTION | 0x10, 3, 1, BUTTONS, 0]) + frame * 4,
        "prompt-polls": k(0x1C) + k(0x9C) + bytes([POLL]) * 4 + frame,
        "full-queues": b"".join(k(0x48, True) + k(0xC8, True) + k(2 + i % 9) for i in range(50))
        + b"".join(bytes([BUTTONS, i % 2]) for i in range(80)) + bytes([MOTION, 100, 100])
        + frame * 300,
    }
    for name, ops in latch.items():
        put("corpus", "latch", name, ops)

    # Pictures for the two PCX writers: a mode byte (bit 0: the script's writer; bit 1 with
    # it: a width from two bytes, a row high; bit 2: 65536 added), a colour table, then sizes
    # and pixels.
    table = bytes((i * 7 + c * 21) % 64 for i in range(256) for c in range(3))
    pixels = bytes(range(256))
    snaps = {
        "script-small": b"\x01" + table + bytes([39, 24]) + pixels,
        "script-odd-width": b"\x01" + table + bytes([4, 2]) + b"\xc0\xff\x00\x3f\xc1",
        "script-width-65534": b"\x03" + table + struct.pack("<H", 65534) + pixels,
        "script-width-65535": b"\x03" + table + struct.pack("<H", 65535) + pixels,
        "f10-screen": b"\x00" + table + pixels * 4,
    }
    for name, data in snaps.items():
        put("corpus", "snapshots", name, data)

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

    # The background record as it is, empty: the loader refuses it and names it.
    put("regressions", "background", "record-empty", b"\x01")
    # The short form with every palette byte 0xFF, past the colour table's 6 bits, and no pixels:
    # the blends at every level start from the largest values.
    put("regressions", "background", "palettes-past-6-bits", b"\x00" + b"\xff" * (7 * 768))
    # A sphere whose points are not numbers, infinite, or far past any screen (a conversion to
    # int of such a value is undefined), with the pointer at -1,-1; and an empty sphere file.
    odd = [float("nan"), float("inf"), -float("inf"), 1e308, -1e308, 5e-324, 2147483648.0,
           -2147483649.0]
    points = b"".join(struct.pack("<3d", odd[i % 8], odd[(i + 3) % 8], odd[(i + 5) % 8])
                      for i in range(800))
    put("regressions", "sphere", "points-nan-inf-huge-pointer-at-minus-one",
        points + b"\xff\xff\xff\xff")
    put("regressions", "sphere", "empty", b"")
    # Scripts: a wait one past the largest (refused with its line), a pointer sent far outside
    # the screen from the menu, lines ending in CR LF.
    put("regressions", "script", "wait-past-the-largest", b"press enter\nwait 1000000001\n")
    put("regressions", "script", "pointer-far-outside-the-screen",
        b"# menu\nmove -5 99999\nclick 700 500\nmotion -100000 -100000\nclick 0 0\nwait 20\n")
    put("regressions", "script", "crlf-lines",
        b"press enter\r\nrelease enter\r\nwait 900\r\npress escape\r\nwait 5\r\n")
    # Start-up with every facility short at once: no XMS, no mouse, a far heap of 1 KiB, the
    # oldest VESA BIOS, the 640x480 mode; what start-up took is given back.
    put("regressions", "startup", "nothing-but-the-least",
        b"\0".join([b"--no-xms", b"--no-mouse", b"--far-heap-kb", b"1", b"--vesa", b"1.0", b"-x"]))
    # The largest motions both ways (-128000 and 127000 a step), many times over, then frames:
    # the pointer's sums stay clamped.
    big = bytes([MOTION | 1 | 0x30])
    put("regressions", "latch", "motion-at-the-largest",
        (big + b"\x80\x80" + big + b"\x7f\x7f") * 20 + (big + b"\x7f\x7f") * 40
        + frame * 3 + bytes([POLL]) + frame)
    # An extended key whose code byte is the prefix itself, pressed and repeated between polls.
    put("regressions", "latch", "extended-prefix-as-code",
        k(0xE0, True) + k(0xE0, True, True) * 2 + bytes([POLL]) + k(0xE0, True) + frame * 2
        + bytes([POLL]) + frame)
    # The script's writer at width 0 and at the widest width the input can ask (131071): both
    # refused, leaving no file.
    put("regressions", "snapshots", "script-width-0", b"\x03" + table + b"\x00\x00\x07")
    put("regressions", "snapshots", "script-width-131071", b"\x07" + table + b"\xff\xff\x07")


if __name__ == "__main__":
    main()
