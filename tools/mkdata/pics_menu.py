"""The pictures of the main menu, its exit dialog, the pointer, the title card and the tutorial's
page buttons."""

import numpy as np
from PIL import Image, ImageDraw

import render as R
from render import SANS_BOLD, SANS_COND_BOLD
from paint_kit import (ACTIVITY, BUTTONS, INKONLY, PICTURES, POINTER, gradient_text, mix, note,
                       picture, rr)
from shading import sphere_shade



# --- main menu -------------------------------------------------------------------------------

def menu_item(label, icon):
    h = 34
    txt = gradient_text(label, SANS_BOLD, 22, (255, 246, 200), (210, 120, 20), glow=(90, 40, 0))
    w = 42 + txt.size[0]
    im = R.canvas(w, h)
    d = ImageDraw.Draw(im)
    # round icon: a teal disc with a symbol, 35 pixels wide for 29 tall so that it shows round
    # on a 4:3 screen, where the 400-line mode's pixels are 1.2 times taller than wide
    d.ellipse((1, 3, 35, 31), fill=(0, 30, 40, 255), outline=(60, 180, 210, 255), width=2)
    icon(im, d, 18, 17)
    R.paste(im, txt, (40, (h - txt.size[1]) // 2))
    return im


def icon_book(im, d, cx, cy):
    d.polygon([(cx - 9, cy - 6), (cx, cy - 3), (cx, cy + 8), (cx - 9, cy + 5)],
              fill=(170, 240, 255, 255))
    d.polygon([(cx + 9, cy - 6), (cx + 1, cy - 3), (cx + 1, cy + 8), (cx + 9, cy + 5)],
              fill=(110, 210, 235, 255))


def icon_orbit(im, d, cx, cy):
    d.ellipse((cx - 10, cy - 5, cx + 10, cy + 5), outline=(170, 240, 255, 255), width=1)
    d.ellipse((cx - 4, cy - 4, cx + 4, cy + 4), fill=(110, 210, 235, 255))
    d.ellipse((cx + 6, cy - 6, cx + 10, cy - 2), fill=(255, 240, 200, 255))


def icon_question(im, d, cx, cy):
    R.draw_text(im, (cx, cy + 1), "?", SANS_BOLD, 20, (170, 240, 255, 255), anchor="mm")


def icon_sigma(im, d, cx, cy):
    R.paste(im, R.math_rgba(r"$\Sigma$", 17, (170, 240, 255)), (cx - 6, cy - 8))


@picture("_img_tutor", "_master", ACTIVITY, words=["pic.menu.tutor"])
def p_tutor(t):
    return menu_item(t["pic.menu.tutor"], icon_book)


@picture("_img_inter", "_master", ACTIVITY, words=["pic.menu.inter"])
def p_inter(t):
    return menu_item(t["pic.menu.inter"], icon_orbit)


@picture("_img_latih", "_master", ACTIVITY, words=["pic.menu.latih"])
def p_latih(t):
    return menu_item(t["pic.menu.latih"], icon_question)


@picture("_img_rumus", "_master", ACTIVITY, words=["pic.menu.rumus"])
def p_rumus(t):
    return menu_item(t["pic.menu.rumus"], icon_sigma)


def tamat(lit, label):
    im = R.canvas(50, 20)
    d = ImageDraw.Draw(im)
    if lit:
        rr(d, (0, 0, 49, 19), 6, fill=(60, 20, 10, 255), outline=(230, 110, 50, 255))
        R.draw_text(im, (25, 10), label, SANS_BOLD, 13, (255, 248, 210, 255), anchor="mm")
    else:
        rr(d, (0, 0, 49, 19), 6, outline=(150, 80, 10, 255))
        R.draw_text(im, (25, 10), label, SANS_BOLD, 13, (230, 160, 50, 255), anchor="mm")
    return im


@picture("_img_tamat_on", "_master", ACTIVITY, words=["pic.menu.tamat"])
def p_tamat_on(t):
    return tamat(True, t["pic.menu.tamat"])


@picture("_img_tamat_off", "_master", ACTIVITY, words=["pic.menu.tamat"])
def p_tamat_off(t):
    return tamat(False, t["pic.menu.tamat"])


# --- exit dialog (over the menu) ---------------------------------------------------------------

DLG_W, DLG_H = 296, 96


def dlg_button(w, label, lit):
    im = R.canvas(w, 16)
    d = ImageDraw.Draw(im)
    if lit:
        rr(d, (0, 0, w - 1, 15), 4, fill=(230, 110, 50, 255), outline=(255, 248, 210, 255))
        R.draw_text(im, (w // 2, 8), label, SANS_BOLD, 9, (255, 255, 255, 255), anchor="mm")
    else:
        rr(d, (0, 0, w - 1, 15), 4, fill=(18, 30, 70, 255), outline=(50, 80, 150, 255))
        R.draw_text(im, (w // 2, 8), label, SANS_BOLD, 9, (150, 190, 240, 255), anchor="mm")
    return im


@picture("_img_dlg", "_master", ACTIVITY,
         words=["pic.dialog.hint", "pic.dialog.yes", "pic.dialog.no"])
def p_dlg(t):
    im = R.canvas(DLG_W, DLG_H)
    d = ImageDraw.Draw(im)
    rr(d, (0, 0, DLG_W - 1, DLG_H - 1), 8, fill=(4, 8, 24, 255), outline=(150, 190, 240, 255))
    # title bar behind the title the program prints at (15, 6)
    rr(d, (4, 3, DLG_W - 5, 14), 4, fill=(18, 30, 70, 255))
    d.line((8, 32, DLG_W - 9, 32), fill=(50, 80, 150, 255))
    # between the question and the buttons: the program's emblem, a ringed planet, and a hint
    ball = sphere_shade(20, (170, 240, 255), (0, 18, 24), gamma=0.9)
    bx = 24 - ball.size[0] // 2  # the ball and its ring share the centre column 24
    R.paste(im, ball, (bx, 42))
    d.ellipse((8, 48, 40, 56), outline=(255, 190, 60, 255))
    R.paste(im, ball.crop((0, 0, ball.size[0], 10)), (bx, 42))
    hint = note(t["pic.dialog.hint"], 9, (150, 190, 240))
    assert 50 + hint.size[0] <= DLG_W - 8, hint.size
    R.paste(im, hint, (50, 47))
    R.paste(im, dlg_button(28, t["pic.dialog.yes"], False), (224, 73))
    R.paste(im, dlg_button(32, t["pic.dialog.no"], False), (256, 73))
    return im


@picture("_img_yes", "_master", ACTIVITY, words=["pic.dialog.yes"])
def p_yes(t):
    return dlg_button(28, t["pic.dialog.yes"], True)


@picture("_img_no", "_master", ACTIVITY, words=["pic.dialog.no"])
def p_no(t):
    return dlg_button(32, t["pic.dialog.no"], True)


# --- pointer, title, page buttons --------------------------------------------------------------

@picture("_img_pointer_arrow", "*", POINTER)
def p_pointer():
    # drawn index by index: the outline and a fill that lightens towards the tip
    h, w = 19, 12
    pix = np.zeros((h, w), dtype=np.uint8)
    im = Image.new("L", (w, h), 0)
    d = ImageDraw.Draw(im)
    shape = [(0, 0), (0, 15), (4, 11), (7, 18), (9, 17), (6, 10), (11, 10)]
    d.polygon(shape, fill=2, outline=1)
    a = np.asarray(im)
    for y in range(h):
        for x in range(w):
            if a[y, x] == 1:
                pix[y, x] = 198
            elif a[y, x] == 2:
                pix[y, x] = 203 - min(3, (x + y) // 6)
    return pix


TITLE_X = 250  # the title card and the index both put the title's left edge here


@picture("_img_kezelvoraan", "_sec_master", INKONLY, words=["pic.title_card"])
def p_title(t):
    # 140 or 141 columns wide, so that standing at x 250 it is centred on the screen's
    # middle like the index entries below it: a word narrower than that is padded evenly on
    # both sides up to 140
    m = R.text_mask(t["pic.title_card"], SANS_COND_BOLD, 19, pad=1)
    side = max(0, (2 * (320 - TITLE_X) - m.shape[1]) // 2)
    m = np.pad(m, ((0, 0), (side, side)))
    h, w = m.shape
    assert abs(TITLE_X + w / 2 - 320) <= 1, w
    # brightness falls from the top of the letters to their foot; a bar underlines the word,
    # from one column inside its first letter to one inside its last
    grad = np.linspace(1.0, 0.62, h)[:, None]
    cov = m * grad
    out = np.zeros((h + 5, w))
    out[:h] = cov
    out[h + 1:h + 3, side + 2:w - side - 2] = np.linspace(0.35, 1.0, w - 2 * side - 4)[None, :]
    return R.levels(out, 176, 191, cut=0.15)


def button_shape(w, h, lit, label, arrow):
    """Page buttons: a face with a rim and a label, all in the entries no fade touches."""
    face = (20, 70, 110) if not lit else (60, 170, 220)
    face_top = (6, 22, 40) if not lit else (20, 90, 130)
    rim = (90, 150, 200) if not lit else (170, 220, 255)
    txt = (150, 190, 215) if not lit else (255, 255, 255)
    im = R.canvas(w, h)
    grad = np.zeros((h, w, 4), dtype=np.uint8)
    for y in range(h):
        grad[y, :, :3] = mix(face_top, face, y / (h - 1))
    mask = Image.new("L", (w, h), 0)
    md = ImageDraw.Draw(mask)
    md.rounded_rectangle((0, 0, w - 1, h - 1), h // 2 - 1, fill=255)
    grad[..., 3] = np.asarray(mask)
    im = Image.fromarray(grad, "RGBA")
    d = ImageDraw.Draw(im)
    d.rounded_rectangle((0, 0, w - 1, h - 1), h // 2 - 1, outline=rim + (255,))
    return im, d, txt


def page_button(lit, kind, label):
    # main (541, 377) is drawn last, over the inner ends of back (500, 375) and next
    # (590, 375); their labels stay in the columns left showing
    if kind == "main":
        w, h = 52, 22
        im, d, txt = button_shape(w, h, lit, label, None)
        R.draw_text(im, (w // 2, h // 2), label, SANS_BOLD, 10, txt + (255,), anchor="mm")
        return im
    w, h = (54, 25) if kind == "back" else (50, 25)
    im, d, txt = button_shape(w, h, lit, None, None)
    cy = h // 2
    if kind == "back":
        # showing: columns 0..40
        d.polygon([(5, cy), (10, cy - 5), (10, cy + 5)], fill=txt + (255,))
        R.draw_text(im, (13, cy), label, SANS_BOLD, 9, txt + (255,), anchor="lm")
    else:
        # showing: columns 3..49
        d.polygon([(w - 6, cy), (w - 11, cy - 5), (w - 11, cy + 5)], fill=txt + (255,))
        R.draw_text(im, (w - 14, cy), label, SANS_BOLD, 9, txt + (255,), anchor="rm")
    return im


for _kind in ("back", "next", "main"):
    for _lit in (False, True):
        def _mk(t, kind=_kind, lit=_lit):
            return page_button(lit, kind, t["pic.button." + kind])

        PICTURES.append(("_img_%s_%s" % (_kind, "on" if _lit else "off"), "*", BUTTONS, _mk,
                         ("pic.button." + _kind,)))

