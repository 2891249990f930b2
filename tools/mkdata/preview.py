#!/usr/bin/python3
"""Writes every picture of data.vo and the menu background as PNG through the palette the
screens show it with, the glyphs, a contact sheet and a few screen mock-ups; then the same for
the English edition into en/ (its archive from the data folder's en/, its fonts and sphere
found there or else in the data folder, as the program finds them), and a sheet of every
picture that differs between the editions, the Malay one beside the English one.

Reads the files as they are (Pillow decodes the PCX entries), so what it shows is what the
program reads.

Usage: preview.py [--data DIR] --out DIR
"""

import argparse
import io
import math
import os
import struct
import sys

import numpy as np
from PIL import Image, ImageDraw

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import pictures  # noqa: E402
from glyphs import ORDER as GLYPH_ORDER, DROP  # noqa: E402

PAL_ORDER = ["_master", "_sec_master", "_3_master", "_4_master", "_5_master", "_6_master"]
SHOWN_WITH = {name: pal for name, pal, _a, _f, _w in pictures.PICTURES}
SHOWN_WITH["_img_vosk"] = "_5_master"
SHOWN_WITH["_img_splash"] = "_6_master"


# the texts the program draws over the mock-ups, by edition (docs/english.md)
TEXTS = {
    "ms": {
        "menu": "dilengkapi dengan nota yang ringkas dan teranimasi",
        "dialog": "adakah anda pasti untuk keluar?",
        "dialog.title": "keluar",
        "page1": "daya tersebut adalah seperti di bawah...",
        "page2": "Zelvora bumi kita ialah 9.81 pada permukaan",
        "page3": "secara graf nilai zelvora jasad ialah",
        "simulation": "Pergerakan Zarah Dalam Ruang Bebas",
    },
    "en": {
        "menu": "complete with short, animated notes",
        "dialog": "are you sure you want to exit?",
        "dialog.title": "exit",
        "page1": "The force is given by the equation below...",
        "page2": "At the surface of our Earth, g is 9.81 N per kg",
        "page3": "On a graph, the value of g for the body looks like this",
        "simulation": "Motion of a Particle in Free Space",
    },
}


def edition_file(data_dir, folder, name):
    """Where an edition finds a data file: in its own folder when the file is there, else in
    the data folder (the Malay edition's, whose folder is "")."""
    own = os.path.join(data_dir, folder, name)
    return own if folder and os.path.exists(own) else os.path.join(data_dir, name)


def read_archive(path):
    with open(path, "rb") as f:
        data = f.read()
    pics = {}
    p = 0
    for name in pictures.ARCHIVE_ORDER:
        (n,) = struct.unpack_from("<I", data, p)
        im = Image.open(io.BytesIO(data[p + 4:p + 4 + n]))
        im.load()
        pics[name] = np.asarray(im, dtype=np.uint8)
        p += 4 + n
    rec = data[p:]
    assert len(rec) == 768 + 256000 + 6 * 768, len(rec)
    pieces = [rec[768 + k * 65532:768 + (k + 1) * 65532] for k in range(3)]
    bank3 = rec[768 + 3 * 65532:768 + 3 * 65532 + 59392]
    trailer = rec[768 + 3 * 65532 + 59392:768 + 256000]
    lin = b"".join(pieces[k] + trailer[4 * k:4 * k + 4] for k in range(3)) + bank3
    bg = np.frombuffer(lin, dtype=np.uint8).reshape(400, 640)
    pals = {}
    for i, name in enumerate(PAL_ORDER):
        raw = np.frombuffer(rec[768 + 256000 + 768 * i:768 + 256000 + 768 * (i + 1)],
                            dtype=np.uint8).reshape(256, 3)
        pals[name] = np.rint(raw.astype(np.float64) * 255 / 63).astype(np.uint8)
    return pics, bg, pals


def read_fonts(path):
    with open(path, "rb") as f:
        data = f.read()
    out = {}
    p = 0
    for ch in GLYPH_ORDER:
        (n,) = struct.unpack_from("<h", data, p)
        im = Image.open(io.BytesIO(data[p + 2:p + 2 + n]))
        im.load()
        out[ch] = np.asarray(im, dtype=np.uint8)
        p += 2 + n
    return out


def rgb(pix, pal, bgcol=(0, 0, 0)):
    out = pal[pix].copy()
    out[pix == 0] = bgcol
    return Image.fromarray(out, "RGB")


class Screen:
    """A 640x400 index screen to compose mock-ups the way the program draws."""

    def __init__(self, base=None):
        self.s = np.zeros((400, 640), dtype=np.uint8) if base is None else base.copy()

    def put(self, pix, x, y, shift=0, lo=0, hi=255):
        h, w = pix.shape
        for r in range(h):
            for c in range(w):
                v = int(pix[r, c])
                if v and 0 <= x + c < 640 and 0 <= y + r < 400:
                    v = min(max((v + shift) % 256, lo), hi)
                    self.s[y + r, x + c] = v

    def centre(self, pix, x, y):
        self.put(pix, x - pix.shape[1] // 2, y - pix.shape[0] // 2)

    def dot(self, x, y, c):
        if 0 <= x < 640 and 0 <= y < 400:
            self.s[y, x] = c

    def text(self, glyphs, s, x, y, d=0):
        pen = 0
        for ch in s:
            if ch == " ":
                pen += 10
                continue
            g = glyphs.get(ch)
            if g is None:
                pen += 1
                continue
            locy = 16 - g.shape[0] + DROP.get(ch, 0)
            h, w = g.shape
            for r in range(h):
                for c in range(w):
                    if g[r, c]:
                        self.dot(x + pen + c, y + r + locy, (int(g[r, c]) + d) % 256)
            pen += w + 1

    def circle(self, cx, cy, r, c):
        for k in range(max(8, int(2 * math.pi * r))):
            t = 2 * math.pi * k / max(8, int(2 * math.pi * r))
            self.dot(int(cx + r * math.cos(t)), int(cy + r * math.sin(t)), c)

    def line(self, x0, y0, x1, y1, c):
        n = max(abs(x1 - x0), abs(y1 - y0), 1)
        for k in range(n + 1):
            self.dot(int(round(x0 + (x1 - x0) * k / n)), int(round(y0 + (y1 - y0) * k / n)), c)

    def png(self, pal):
        return Image.fromarray(pal[self.s], "RGB")


def sphere_dots(scr, path, rotx=34, roty=20, rotz=40):
    with open(path, "rb") as f:
        data = f.read()
    st = [math.sin(i * 0.01746) for i in range(360)]
    ct = [math.cos(i * 0.01746) for i in range(360)]
    for i in range(800):
        x, y, z = struct.unpack_from("<ddd", data, 24 * i)
        cy, sy, cz, sz, cx, sx = ct[roty], st[roty], ct[rotz], st[rotz], ct[rotx], st[rotx]
        u = cy * x - sy * z
        w = sy * x + cy * z
        gx = int(u * cz + sz * y)
        gy = int(w * sx + (cz * y - u * sz) * cx)
        scr.dot(gx + 380, gy + 200, 186)


def dot_line(scr, line, x, y, c):
    """Where the 5x5 font draws a line: a chequered cell for each character that is not a
    blank, 6 pixels apart."""
    cell = np.full((5, 5), c, dtype=np.uint8) * (np.arange(25).reshape(5, 5) % 2 == 0)
    for i, ch in enumerate(line):
        if ch != " ":
            scr.put(cell, x + 6 * i, y)


def mockups(pics, bg, pals, glyphs, sphere_path, texts):
    P = pics
    out = {}
    # main menu with the exit dialog open and the pointer on "ya"
    m = Screen(bg)
    sphere_dots(m, sphere_path)
    line = texts["menu"]
    dot_line(m, line, 380 - (6 * len(line)) // 2, 110, 239)
    for name, x, y in [("_img_tutor", 55, 138), ("_img_inter", 55, 180),
                       ("_img_latih", 55, 219), ("_img_rumus", 55, 260),
                       ("_img_tamat_off", 586, 378)]:
        m.put(P[name], x, y)
    out["mock_menu"] = m.png(pals["_master"])
    m.put(P["_img_tamat_on"], 586, 378)
    m.put(P["_img_dlg"], 200, 140)
    dot_line(m, texts["dialog.title"], 215, 146, 255)
    dot_line(m, texts["dialog"], 207, 160, 230)
    m.put(P["_img_yes"], 424, 213)
    m.put(P["_img_pointer_arrow"], 432, 218)
    out["mock_dialog"] = m.png(pals["_master"])

    def buttons(s, lit_next=False):
        s.put(P["_img_next_on" if lit_next else "_img_next_off"], 590, 375)
        s.put(P["_img_back_off"], 500, 375)
        s.put(P["_img_main_off"], 541, 377)

    # tutorial index
    s = Screen()
    s.put(P["_img_kezelvoraan"], 250, 10)
    for i, name in enumerate(["_img_hsgn", "_img_kmg", "_img_pg", "_img_tkg", "_img_graf",
                              "_img_hl", "_img_lg", "_img_gs", "_img_hk"]):
        pix = P[name]
        s.put(pix, 320 - (pix.shape[1] >> 1), 70 + 30 * i, 3 if i == 2 else -3, 176, 191)
    s.put(P["_img_main_on"], 541, 377)
    out["mock_index"] = s.png(pals["_sec_master"])

    # page 1 near the end of its captions
    s = Screen()
    s.text(glyphs, texts["page1"], 10, 10)
    s.centre(P["_img_moon"], 400, 200)
    s.circle(400, 200, 60, 186)
    s.centre(P["_img_asteroid"], 400 + 150, 200)
    s.put(P["_img_force"], 40, 90)
    buttons(s)
    out["mock_page1"] = s.png(pals["_sec_master"])

    # page 2: the rock has landed
    s = Screen()
    s.text(glyphs, texts["page2"], 10, 10, 8)
    s.put(P["_img_surface"], 100, 340)
    s.put(P["_img_rock"], 272, 362)
    s.put(P["_img_gravity"], 45, 90)
    buttons(s)
    out["mock_page2"] = s.png(pals["_3_master"])

    # page 3
    s = Screen()
    s.text(glyphs, texts["page3"], 10, 10)
    s.centre(P["_img_earth"], 320, 200)
    R = P["_img_earth"].shape[1] >> 1
    s.circle(320, 200, R - 30, 190)
    s.circle(320, 200, 150, 190)
    s.line(320, 200, 320 + R, 200, 190)
    s.put(P["_img_gravity_small"], 10, 90)
    s.put(P["_img_gravityr"], 500, 90)
    s.put(P["_img_grafg"], 10, 265)
    buttons(s)
    out["mock_page3"] = s.png(pals["_4_master"])

    # page 4
    s = Screen()
    s.circle(400, 200, 100, 190)
    s.circle(400, 200, 170, 190)
    s.centre(P["_img_rock2"], 400 + 100 + 60, 200)
    s.centre(P["_img_sun"], 400, 200)
    s.put(P["_img_potential_energy"], 10, 90)
    s.put(P["_img_potential_gravity"], 10, 250)
    buttons(s)
    out["mock_page4"] = s.png(pals["_sec_master"])

    # page 5
    s = Screen()
    s.put(P["_img_grafg"], 10, 86)
    s.put(P["_img_grafv1"], 305, 86)
    s.put(P["_img_grafv2"], 318, 201)
    buttons(s)
    out["mock_page5"] = s.png(pals["_sec_master"])

    # pages 6, 7, 8, 9
    s = Screen()
    s.put(P["_img_hle"], 230, 90)
    buttons(s)
    out["mock_page6"] = s.png(pals["_sec_master"])
    s = Screen()
    s.put(P["_img_radius"], 30, 90)
    buttons(s)
    out["mock_page7"] = s.png(pals["_sec_master"])
    s = Screen()
    s.circle(320, 200, 100, 190)
    s.circle(420, 200, 10, 190)
    s.line(420, 200, 420, 250, 190)
    s.put(P["_img_gorbit"], 30, 90)
    buttons(s)
    out["mock_page8"] = s.png(pals["_sec_master"])
    s = Screen()
    s.put(P["_img_table"], 250, 180)
    s.put(P["_img_kepler"], 250, 75)
    buttons(s, True)
    out["mock_page9"] = s.png(pals["_sec_master"])

    # formula sheet
    s = Screen()
    for name, x, y in [("_img_force", 10, 10), ("_img_potential_energy", 220, 10),
                       ("_img_potential_gravity", 440, 10), ("_img_hle", 10, 200),
                       ("_img_kepler", 220, 200), ("_img_gorbit", 440, 200)]:
        s.put(P[name], x, y)
    s.put(P["_img_main_off"], 541, 377)
    out["mock_formula"] = s.png(pals["_sec_master"])

    # simulation and quiz
    s = Screen()
    s.text(glyphs, texts["simulation"], 140, 10)
    s.centre(P["_img_tball"], 320, 200)
    s.put(P["_img_main_off"], 541, 377)
    out["mock_simulation"] = s.png(pals["_sec_master"])
    s = Screen()
    for k, name in enumerate(["_img_cball", "_img_gball", "_img_rball", "_img_cball"]):
        s.centre(P[name], 170, 180 + 30 * k)
    s.put(P["_img_main_off"], 541, 377)
    out["mock_quiz"] = s.png(pals["_4_master"])
    return out


def edition(data_dir, folder, lang, out_dir):
    """The previews of one edition into out_dir; returns its pictures as RGB images."""
    os.makedirs(out_dir, exist_ok=True)
    pics, bg, pals = read_archive(edition_file(data_dir, folder, "data.vo"))
    glyphs = read_fonts(edition_file(data_dir, folder, "fonts.dat"))
    rgb(bg, pals["_master"]).save(os.path.join(out_dir, "background.png"))
    tiles = []
    for i, name in enumerate(pictures.ARCHIVE_ORDER):
        pal = SHOWN_WITH[name]
        pal = "_master" if pal == "*" else pal
        im = rgb(pics[name], pals[pal])
        im.save(os.path.join(out_dir, "%02d%s.png" % (i + 1, name)))
        tiles.append((name, im))
    # glyph sheet: every glyph on its baseline, at 4x
    g = Screen()
    g.text(glyphs, "abcdefghijklmnopqrstuvwxyz", 4, 2)
    g.text(glyphs, "ABCDEFGHIJKLMNOPQRSTUVWXYZ", 4, 24)
    g.text(glyphs, "0123456789, .  jeg,  Qpy s", 4, 46)
    for d in (15, 8, 0):
        g.text(glyphs, "Kezelvoraan ialah +%d" % d, 4, 68 + (15 - d) * 3, d)
    gl = g.png(pals["_sec_master"]).crop((0, 0, 320, 120))
    gl.resize((1280, 480), Image.NEAREST).save(os.path.join(out_dir, "glyphs.png"))
    sphere = edition_file(data_dir, folder, "sphere.dat")
    for name, im in mockups(pics, bg, pals, glyphs, sphere, TEXTS[lang]).items():
        im.save(os.path.join(out_dir, name + ".png"))
    contact_sheet(tiles).save(os.path.join(out_dir, "contact_sheet.png"))
    print("preview: %d pictures, the background, glyphs and mock-ups in %s"
          % (len(tiles), out_dir))
    return dict(tiles), rgb(bg, pals["_master"])


def contact_sheet(tiles, W=1300):
    x = y = 8
    rowh = 0
    place = []
    for name, im in tiles:
        w, h = im.size
        if x + w > W - 8:
            x = 8
            y += rowh + 22
            rowh = 0
        place.append((name, im, x, y))
        x += max(w, 90) + 14
        rowh = max(rowh, h)
    sheet = Image.new("RGB", (W, y + rowh + 30), (40, 40, 48))
    d = ImageDraw.Draw(sheet)
    for name, im, x, y in place:
        sheet.paste(im, (x, y + 12))
        d.text((x, y), name, fill=(200, 200, 120))
    return sheet


def compare(ms, en, out_dir, zoom=2):
    """Sheets of every picture that differs between the editions, at zoom times its size: the
    Malay one on the left, the English one on the right, on one row."""
    rows = [(name, ms[name], en[name]) for name in ms
            if np.asarray(ms[name]).shape != np.asarray(en[name]).shape
            or (np.asarray(ms[name]) != np.asarray(en[name])).any()]
    sheets = []
    cur, height = [], 0
    for row in rows:
        h = max(row[1].size[1], row[2].size[1]) * zoom + 20
        if cur and height + h > 1400:
            sheets.append(cur)
            cur, height = [], 0
        cur.append(row)
        height += h
    if cur:
        sheets.append(cur)
    for k, sheet_rows in enumerate(sheets, 1):
        left = max(r[1].size[0] for r in sheet_rows) * zoom + 24
        W = left + max(r[2].size[0] for r in sheet_rows) * zoom + 16
        H = sum(max(r[1].size[1], r[2].size[1]) * zoom + 20 for r in sheet_rows) + 8
        sheet = Image.new("RGB", (W, H), (40, 40, 48))
        d = ImageDraw.Draw(sheet)
        y = 8
        for name, a, b in sheet_rows:
            d.text((8, y), "%s  %dx%d | %dx%d" % ((name,) + a.size + b.size),
                   fill=(200, 200, 120))
            sheet.paste(a.resize((a.size[0] * zoom, a.size[1] * zoom), Image.NEAREST), (8, y + 12))
            sheet.paste(b.resize((b.size[0] * zoom, b.size[1] * zoom), Image.NEAREST),
                        (left, y + 12))
            y += max(a.size[1], b.size[1]) * zoom + 20
        sheet.save(os.path.join(out_dir, "compare_%d.png" % k))
    print("preview: %d pictures differ between the editions, side by side in %s/compare_*.png"
          % (len(rows), out_dir))


def run(data_dir, out_dir):
    ms, ms_bg = edition(data_dir, "", "ms", out_dir)
    if os.path.exists(os.path.join(data_dir, "en", "data.vo")):
        en, en_bg = edition(data_dir, "en", "en", os.path.join(out_dir, "en"))
        ms["background"], en["background"] = ms_bg, en_bg
        compare(ms, en, out_dir)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--data", default=os.path.join(HERE, "..", "..", "data"))
    ap.add_argument("--out", required=True)
    a = ap.parse_args()
    run(a.data, a.out)


if __name__ == "__main__":
    main()
