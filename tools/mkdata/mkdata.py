#!/usr/bin/python3
"""Generates the courseware's three data files from code:

  data.vo     53 PCX pictures (4-byte length before each), then the background record: a
              palette, the 640x400 background in the bank pieces the screen store takes, and
              the six stored palettes
  fonts.dat   64 PCX glyphs (2-byte length before each)
  sphere.dat  800 points of three little-endian doubles

and the English edition's data.vo in en/: the same archive with the pictures that have words
drawn again with the English words (words.py); its pictures without words, its palettes and the
rest of its background are byte for byte the Malay ones. The fonts and the sphere have no words:
the English edition has no copy of them and takes the Malay files (a file is looked up in en/
first, then in the data folder).

and the program's icon (dist/icons/hicolor/*/apps/zelvora.png and src/backends/window/window_icon.rgba,
written under --icons ROOT, the checkout).

Usage: mkdata.py --out DIR [--icons ROOT] | --check [--against DIR] [--icons ROOT]
       | --preview DIR
"""

import argparse
import os
import struct
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import numpy as np  # noqa: E402

import glyphs  # noqa: E402
import icons  # noqa: E402
import palettes as P  # noqa: E402
import pcx  # noqa: E402
import pictures  # noqa: E402
import render  # noqa: E402
import scene  # noqa: E402
import words as W  # noqa: E402

# the Malay edition's three files, then the archive of each other edition in its own folder
FILES = ("data.vo", "fonts.dat", "sphere.dat") + tuple(
    folder + "/data.vo" for folder, _t in W.EDITIONS.values() if folder)
PAL_ORDER = ["_master", "_sec_master", "_3_master", "_4_master", "_5_master", "_6_master"]
MAX_PICTURE = 65531  # bytes of one decoded picture: its size field is 16 bits and the
#                      staging buffer 64 KiB
MAX_GLYPHS = 65535


def build():
    """Everything in memory: returns {file name: bytes}, the names as in FILES."""
    render.setup_matplotlib()
    # The palettes are made from the Malay pictures, and every edition shows its pictures
    # through them: the colours of a screen are the same in both, and a picture without words
    # reduces to the same entry in both archives.
    bg_rgb = pictures.paint(scene.background_rgb, scene.BACKGROUND_WORDS, W.MALAY)
    splash1 = pictures.paint(scene.splash1_rgba, scene.SPLASH1_WORDS, W.MALAY)
    splash2 = pictures.paint(scene.splash2_rgba, scene.SPLASH2_WORDS, W.MALAY)
    scene_cols = scene.median_colours(bg_rgb, P.M_SCENE[1] - P.M_SCENE[0] + 1)
    pals = P.build_palettes(scene_cols, scene.rgba_colours(splash1, 191),
                            scene.rgba_colours(splash2, 191))
    pal = {p.name: p for p in pals}

    painters = {name: (pname, allowed, fn, keys)
                for name, pname, allowed, fn, keys in pictures.PICTURES}
    painters["_img_vosk"] = ("_5_master", [(1, 191)], scene.splash1_rgba, scene.SPLASH1_WORDS)
    painters["_img_splash"] = ("_6_master", [(1, 191)], scene.splash2_rgba, scene.SPLASH2_WORDS)
    assert sorted(painters) == sorted(pictures.ARCHIVE_ORDER), set(painters) ^ set(
        pictures.ARCHIVE_ORDER)

    malay = _entries(painters, pal, W.MALAY, None)
    files = {"data.vo": _archive(malay, bg_rgb, pal)}
    for folder, table in W.EDITIONS.values():
        if table is not W.MALAY:
            bg = pictures.paint(scene.background_rgb, scene.BACKGROUND_WORDS, table)
            files[folder + "/data.vo"] = _archive(_entries(painters, pal, table, malay), bg, pal)
    files["fonts.dat"] = _fonts(pal)
    sphere = scene.sphere_points()
    assert len(sphere) == 19200
    files["sphere.dat"] = sphere
    assert sorted(files) == sorted(FILES), sorted(files)
    return files


def _entries(painters, pal, table, shared):
    """{picture: its archive entry, the 4-byte length and the PCX file} of the edition whose
    words are table. A picture with words is drawn with the edition's words; one without is
    taken from shared (the Malay edition's entries) when given."""
    entries = {}
    for name in pictures.ARCHIVE_ORDER:
        pname, allowed, fn, keys = painters[name]
        if shared is not None and not keys:
            entries[name] = shared[name]
            continue
        shown = pal["_master" if pname == "*" else pname]
        out = pictures.paint(fn, keys, table)
        allowed_idx = render.indices(allowed)
        if isinstance(out, np.ndarray):
            pix = out.astype(np.uint8)
        else:
            pix = render.quantize(out, shown, allowed_idx,
                                  dither=pictures.DITHER.get(name, 0.0))
        used = set(np.unique(pix).tolist()) - {0}
        assert used <= set(allowed_idx), (name, sorted(used - set(allowed_idx)))
        assert used, name
        h, w = pix.shape
        assert w * h <= MAX_PICTURE, (name, w, h)
        data = pcx.encode(pix, shown.vga())
        assert len(data) - 128 < 65536, (name, len(data))
        assert (pcx.decode(data) == pix).all(), name
        entries[name] = struct.pack("<I", len(data)) + data
    return entries


def _archive(entries, bg_rgb, pal):
    """data.vo: the entries in the archive order, then the background record: the menu's
    palette, the background in its bank pieces, the six stored palettes."""
    bg = render.quantize(
        _rgba(bg_rgb), pal["_master"], render.indices([P.M_SCENE]), alpha_cut=0.0, dither=7.0)
    lin = bg.reshape(-1).tobytes()
    assert len(lin) == 256000
    banks = [lin[k * 65536:(k + 1) * 65536] for k in range(4)]
    assert len(banks[3]) == 59392
    vo = bytearray(b"".join(entries[name] for name in pictures.ARCHIVE_ORDER))
    start = len(vo)
    vo += pal["_master"].vga().tobytes()
    for k in range(3):
        vo += banks[k][:65532]
    vo += banks[3]
    for k in range(3):
        vo += banks[k][65532:65536]
    for name in PAL_ORDER:
        vo += pal[name].vga().tobytes()
    assert len(vo) - start == 768 + 256000 + 6 * 768
    return bytes(vo)


def _fonts(pal):
    fonts = bytearray()
    total = 0
    gmap = {}
    for ch, gp in glyphs.build():
        data = pcx.encode(gp, pal["_sec_master"].vga())
        assert 128 <= len(data) <= 32767, ch
        fonts += struct.pack("<h", len(data)) + data
        total += gp.size
        gmap[ch] = gp
    assert total <= MAX_GLYPHS
    for t in glyphs.TEXTS:
        assert 10 + glyphs.width_of(t, gmap) <= 640, t
    return bytes(fonts)


def _rgba(rgb):
    from PIL import Image

    a = np.zeros(rgb.shape[:2] + (4,), dtype=np.uint8)
    a[..., :3] = np.clip(np.rint(rgb), 0, 255)
    a[..., 3] = 255
    return Image.fromarray(a, "RGBA")


def write(files, out):
    for name in FILES:
        path = os.path.join(out, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(files[name])


def write_icons(root):
    for rel, data in icons.build().items():
        path = os.path.join(root, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)


def check(against, icon_root):
    files = build()
    bad = []
    wanted = [(os.path.join(against, name), files[name]) for name in FILES]
    wanted += [(os.path.join(icon_root, rel), data) for rel, data in icons.build().items()]
    for path, new in wanted:
        try:
            with open(path, "rb") as f:
                old = f.read()
        except OSError:
            bad.append("%s (missing)" % path)
            continue
        if old != new:
            first = next((i for i, (a, b) in enumerate(zip(old, new)) if a != b),
                         min(len(old), len(new)))
            bad.append("%s (committed %d bytes, generated %d, first difference at byte %d)"
                       % (path, len(old), len(new), first))
    bad += _strays(against)
    if bad:
        print("mkdata: the committed data files differ from a fresh generation:")
        for b in bad:
            print("  " + b)
        print("regenerate them with: /usr/bin/python3 tools/mkdata/mkdata.py --out data"
              " --icons .")
        return 1
    print("mkdata: %s and the %d icon files reproduce byte for byte"
          % (", ".join(FILES), len(wanted) - len(FILES)))
    return 0


def _strays(against):
    """Files in an edition's folder that the generator does not write there. The program
    looks for a file in the edition's folder first, so a copy of a shared file (the fonts, the
    sphere) left there would be read instead of the data folder's and could drift from it."""
    out = []
    for folder in sorted({os.path.dirname(n) for n in FILES} - {""}):
        ours = {os.path.basename(n) for n in FILES if os.path.dirname(n) == folder}
        path = os.path.join(against, folder)
        for name in sorted(set(os.listdir(path)) - ours) if os.path.isdir(path) else []:
            out.append("%s (not generated: the edition shares this file with the data folder)"
                       % os.path.join(path, name))
    return out


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--out", help="write the three files into this folder and the English "
                    "edition's archive into its en/")
    ap.add_argument("--check", action="store_true",
                    help="generate in memory and compare with the files in --against")
    ap.add_argument("--against", default=os.path.join(HERE, "..", "..", "data"))
    ap.add_argument("--icons", metavar="ROOT", default=None,
                    help="with --out: also write the icon files under ROOT (the checkout); "
                    "with --check: compare them there (default: this checkout)")
    ap.add_argument("--preview", metavar="DIR",
                    help="generate into a temporary folder and write PNG previews into DIR")
    a = ap.parse_args(argv)
    t0 = time.monotonic()
    if a.check:
        rc = check(a.against, a.icons or os.path.join(HERE, "..", ".."))
    elif a.preview:
        import preview

        with tempfile.TemporaryDirectory() as tmp:
            write(build(), tmp)
            preview.run(tmp, a.preview)
        rc = 0
    elif a.out:
        write(build(), a.out)
        if a.icons:
            write_icons(a.icons)
        rc = 0
    else:
        ap.print_help()
        return 2
    print("mkdata: %.1f s" % (time.monotonic() - t0))
    return rc


if __name__ == "__main__":
    sys.exit(main())
