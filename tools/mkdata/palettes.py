"""The six stored palettes of the archive and the colour ranges each screen may use.

Colours are authored as 8-bit RGB and stored as the 6-bit values the VGA colour table takes.
Entries that stay lit through screen transitions (stars, pointer, page buttons) and the caption
ramp are the same in every palette, so nothing jumps when one palette replaces another.
"""

import numpy as np

# Shared layout (see docs/palette.md for the reasons).
INK = (176, 191)  # drawing ramp of the tutorial: dark navy (176) .. near white (191)
STARS = (192, 197)
POINTER = (198, 203)
UI_ACCENT = (204, 207)
CAPTION = (208, 239)
BUTTONS = (240, 254)
DIALOG_TITLE = 255

# Tutorial accents, identical in the three tutorial palettes so a picture drawn with them looks
# the same on every page: entries 1..64 are faded in by every tutorial page.
ACC_YELLOW = (1, 16)
ACC_RED = (17, 32)
ACC_GREEN = (33, 48)
ACC_GREY = (49, 60)
ACC_PANEL = (61, 64)

# _sec_master, pages 4..9, simulation, formula sheet
SEC_SUN = (65, 96)
SEC_ROCK = (97, 112)
SEC_BALL = (113, 128)
SEC_TABLE = (129, 143)

# _3_master, page 2
P2_SOIL = (65, 80)
P2_GRASS = (81, 92)
P2_HILLS = (93, 111)

# _4_master, page 3 and the quiz
P3_OCEAN = (65, 72)
P3_LAND = (73, 78)
P3_CORE = (79, 86)
P3_CRUST = (87, 92)
QZ_CBALL = (93, 108)
QZ_GBALL = (109, 124)
QZ_RBALL = (125, 138)
QZ_COMMENT = 139
QZ_FAIL = 174

# _master, the menu
M_SCENE = (1, 111)
M_ITEMS = (112, 159)
M_DIALOG = (160, 175)


def _lerp(c0, c1, t):
    return tuple(a + (b - a) * t for a, b in zip(c0, c1))


def ramp(stops, n):
    """n colours along a polyline of 8-bit RGB stops, evenly spaced, first and last included."""
    out = []
    segs = len(stops) - 1
    for i in range(n):
        t = i / (n - 1) if n > 1 else 0.0
        s = min(int(t * segs), segs - 1)
        out.append(_lerp(stops[s], stops[s + 1], t * segs - s))
    return out


class Palette:
    """256 entries of 8-bit RGB while authoring; stored as 6-bit."""

    def __init__(self, name):
        self.name = name
        self.rgb = np.zeros((256, 3), dtype=np.float64)
        self.filled = np.zeros(256, dtype=bool)
        self.filled[0] = True

    def put(self, rng, colours):
        lo, hi = (rng, rng) if isinstance(rng, int) else rng
        assert hi - lo + 1 == len(colours), (self.name, rng, len(colours))
        for i, c in enumerate(colours):
            self.rgb[lo + i] = c
            self.filled[lo + i] = True

    def put_ramp(self, rng, stops):
        lo, hi = rng
        self.put(rng, ramp(stops, hi - lo + 1))

    def vga(self):
        """The 768 bytes as the archive stores them: 6-bit components."""
        v = np.clip(np.rint(self.rgb * 63.0 / 255.0), 0, 63).astype(np.uint8)
        return v

    def shown(self):
        """The 8-bit colours the screen shows for the stored 6-bit values."""
        return (self.vga().astype(np.float64) * 255.0 / 63.0)


CAPTION_BASE = (96, 200, 255)


def _common(p):
    p.put_ramp(INK, [(10, 18, 60), (50, 100, 200), (120, 190, 245), (240, 248, 255)])
    p.put(STARS, [(70, 70, 100), (100, 100, 130), (130, 130, 165), (120, 130, 170),
                  (185, 190, 225), (255, 255, 255)])
    # pointer: outline, then a light fill gradient
    p.put(POINTER, [(10, 10, 16), (120, 130, 150), (170, 178, 195), (205, 210, 222),
                    (232, 236, 244), (255, 255, 255)])
    p.put(UI_ACCENT, [(120, 80, 10), (200, 140, 20), (250, 200, 60), (255, 240, 160)])
    # caption ramp: 208 + k is the caption colour at coverage k/16 over black; from 224 on it
    # climbs to white, where a freshly typed glyph starts (+15) and settles back.
    cap = [tuple(c * k / 16.0 for c in CAPTION_BASE) for k in range(17)]
    cap += ramp([CAPTION_BASE, (255, 255, 255)], 16)[1:]
    p.put(CAPTION, cap)
    # page buttons: 240..245 face (dark to light), 246..249 lit face, 250..251 rim, 252..254 text
    p.put((240, 245), ramp([(6, 22, 40), (20, 70, 110)], 6))
    p.put((246, 249), ramp([(20, 90, 130), (60, 170, 220)], 4))
    p.put((250, 251), [(90, 150, 200), (170, 220, 255)])
    p.put((252, 254), [(150, 190, 215), (220, 236, 248), (255, 255, 255)])
    p.put(DIALOG_TITLE, [(255, 214, 90)])


def _tutorial_accents(p):
    p.put_ramp(ACC_YELLOW, [(20, 12, 0), (255, 205, 60), (255, 245, 200)])
    p.put_ramp(ACC_RED, [(24, 4, 4), (255, 90, 80), (255, 210, 200)])
    p.put_ramp(ACC_GREEN, [(4, 22, 8), (100, 225, 120), (215, 255, 220)])
    p.put_ramp(ACC_GREY, [(26, 26, 30), (120, 120, 126), (230, 230, 234)])
    p.put(ACC_PANEL, [(6, 12, 30), (12, 22, 52), (26, 44, 96), (48, 80, 150)])


def _spare(p, rng):
    p.put_ramp(rng, [(20, 20, 24), (200, 200, 205)])


def build_palettes(scene_colours, splash1_colours, splash2_colours):
    """Returns the six stored palettes, in archive order.

    scene_colours: the 111 colours of the menu background (chosen from the rendered scene);
    splash1_colours, splash2_colours: 191 colours each for the two start-up pictures."""
    master = Palette("_master")
    _common(master)
    master.put(M_SCENE, scene_colours)
    # menu items: amber gradient ramp (112..143) and a teal icon ramp (144..159)
    master.put_ramp((112, 143), [(24, 12, 0), (150, 80, 10), (255, 190, 60), (255, 248, 210)])
    master.put_ramp((144, 159), [(0, 18, 24), (30, 130, 160), (170, 240, 255)])
    # dialog panel: deep blue fill, rims, and the hover face of its buttons
    master.put((160, 175), ramp([(4, 8, 24), (18, 30, 70), (50, 80, 150), (150, 190, 240)], 12)
               + ramp([(60, 20, 10), (230, 110, 50)], 4))

    sec = Palette("_sec_master")
    _common(sec)
    _tutorial_accents(sec)
    sec.put_ramp(SEC_SUN, [(40, 0, 0), (170, 30, 0), (255, 130, 0), (255, 220, 60),
                           (255, 255, 220)])
    sec.put_ramp(SEC_ROCK, [(24, 16, 10), (110, 80, 55), (215, 190, 150)])
    sec.put_ramp(SEC_BALL, [(4, 24, 20), (30, 160, 120), (200, 255, 230)])
    sec.put_ramp(SEC_TABLE, [(8, 16, 40), (30, 56, 110), (70, 110, 190)])
    _spare(sec, (144, 175))

    p3 = Palette("_3_master")
    _common(p3)
    _tutorial_accents(p3)
    p3.put_ramp(P2_SOIL, [(22, 12, 4), (120, 75, 35), (200, 150, 95)])
    p3.put_ramp(P2_GRASS, [(6, 30, 8), (50, 140, 45), (150, 220, 110)])
    p3.put_ramp(P2_HILLS, [(10, 14, 30), (50, 64, 100), (140, 160, 200)])
    _spare(p3, (112, 175))

    p4 = Palette("_4_master")
    _common(p4)
    _tutorial_accents(p4)
    p4.put_ramp(P3_OCEAN, [(4, 16, 50), (40, 110, 210), (130, 200, 255)])
    p4.put_ramp(P3_LAND, [(20, 55, 18), (80, 170, 70), (170, 230, 130)])
    p4.put_ramp(P3_CORE, [(90, 20, 0), (230, 110, 10), (255, 235, 120)])
    p4.put_ramp(P3_CRUST, [(60, 36, 18), (160, 110, 60), (220, 180, 120)])
    p4.put_ramp(QZ_CBALL, [(10, 14, 26), (60, 80, 120), (200, 215, 240)])
    p4.put_ramp(QZ_GBALL, [(2, 24, 6), (40, 170, 60), (200, 255, 200)])
    p4.put_ramp(QZ_RBALL, [(30, 2, 2), (200, 40, 30), (255, 190, 180)])
    p4.put(QZ_COMMENT, [(255, 222, 110)])
    _spare(p4, (140, 173))
    p4.put(QZ_FAIL, [(255, 84, 70)])
    _spare(p4, (175, 175))
    # the quiz shows its pass verdict in 239: green there (no caption uses this palette's range)
    p4.put(239, [(120, 255, 140)])

    p5 = Palette("_5_master")
    _common(p5)
    p5.put((1, 191), splash1_colours)

    p6 = Palette("_6_master")
    _common(p6)
    p6.put((1, 191), splash2_colours)

    pals = [master, sec, p3, p4, p5, p6]
    for p in pals:
        missing = [i for i in range(256) if not p.filled[i]]
        assert not missing, (p.name, missing)
    return pals
