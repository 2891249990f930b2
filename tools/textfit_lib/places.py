"""Where the program draws each text of the table, and whether its ink lies in its room."""

import re
from collections import namedtuple

from textfit_lib import SCREEN_W

# --- where the program draws each text ----------------------------------------------------------

# kind: "at" drawn from x; "centred" centred on x as _ptext centres; "lines" typed from x by the
# teletype, "~" starting a line; "twin" a label that moves with its diagram, whose room is the
# width of its Malay twin. prefix and suffix stand beside the text on its line.
Place = namedtuple("Place", "font kind x left right what prefix suffix")


def place(key, cap, dot, pics):
    """Where the program draws the text of a key: a Place, or "console", "shell" (outside the
    frame) or "picture"."""

    def at(font, x, right=SCREEN_W - 1, what=None, left=None, prefix="", suffix=""):
        return Place(font, "at", x, x if left is None else left, right,
                     what or "the screen from x %d" % x, prefix, suffix)

    ball_w = pics["_img_cball"][0]
    ball_left = 170 - ball_w // 2  # the balls are centred on x 170
    if key == "prompt.enter":
        return "console"
    if key.startswith("shell."):
        return "shell"  # the browser page around the canvas, the window's title bar
    if key.startswith("pic."):
        return "picture"
    if key.startswith("menu.line."):
        # typed at y 110, between the background's subtitle (above y 92) and the sphere (its
        # top at y 124)
        return Place(dot, "centred", 380, 0, SCREEN_W - 1, "the screen, centred on x 380",
                     "", "")
    if re.match(r"page\d\.caption\.\d+$", key) or key == "end.line":
        # at (10, 10); rows 10 to 29 hold no diagram on any page (the highest that stands
        # still is page 5's label at y 70; page 1's orbiting body passes through)
        return at(cap, 10)
    if key == "sim.title":
        return at(cap, 140)
    if key.startswith("sim.readout."):
        # the label, then the value: getstring writes at most 9 characters
        return at(dot, 10, suffix="-12345.67")
    buttons = {"sim.button.mula": (320, 349, 3), "sim.button.running": (320, 349, 3),
               "sim.button.reset": (354, 390, 4), "sim.button.zelvora": (268, 315, 4)}
    if key in buttons:
        x, x2, dx = buttons[key]
        return at(dot, x + dx, x2 - 1, "inside its button, %d..%d" % (x, x2), left=x + 1)
    if key == "sim.prompt.gravity":
        return at(dot, 25, 159, "inside the entry frame, 20..160", left=21)
    if re.match(r"quiz\.q\d\d\.text$", key):
        return Place(dot, "lines", 100, 100, SCREEN_W - 1, "the screen from x 100", "", "")
    if re.match(r"quiz\.q\d\d\.answer\.[abcd]$", key):
        return at(dot, 190)
    if key.startswith("quiz.letter."):
        return at(dot, 168, ball_left + ball_w - 1, "on its ball", left=ball_left)
    if key.startswith("quiz.verdict."):
        return at(dot, 120, ball_left - 1, "left of the answer balls at x %d" % ball_left)
    if key in ("quiz.results.heading", "quiz.results.comment_label"):
        return at(dot, 150)
    if key in ("quiz.mark.pass", "quiz.mark.fail"):
        return at(dot, 160, prefix="100 %")  # the widest mark before the word
    if key.startswith("quiz.comment."):
        return at(dot, 160)
    if key == "dialog.title":
        # the open panel stands at x 200; its title bar spans panel columns 4..291
        return at(dot, 215, 490, "the panel's title bar, 205..490", left=205)
    if key == "dialog.question":
        # above the rule that spans panel columns 8..287
        return at(dot, 207, 487, "the panel, over its rule, 208..487")
    if key in ("page5.label.graf_g", "page5.label.graf_v"):
        x, pic = (10, "_img_grafg") if key.endswith("_g") else (305, "_img_grafv1")
        w = pics[pic][0]
        return at(dot, x, x + w - 1, "over its graph, %s, %d wide" % (pic, w))
    if re.match(r"page\d\.label\.", key):
        return Place(dot, "twin", 0, 0, 0, "the width of its Malay twin", "", "")
    raise KeyError(key)


def lines_ink(p, text):
    """[(the line's text, (left, right) of its ink or None)] of a text drawn at p."""
    f = p.font
    if p.kind == "centred":
        return [(text, f.ink(text, p.x - (6 * len(text)) // 2))]
    if p.kind == "lines":
        out = []
        lines = text.split("~")
        for i, line in enumerate(lines):
            ink = f.ink(line, p.x)
            # the block cursor, 5 pixels wide: after the last character while the line is
            # typed, one column further while a line break pauses the typing
            cursor = p.x + 6 * len(line) + (6 if i < len(lines) - 1 else 0)
            left = p.x if ink is None else min(ink[0], p.x)
            out.append((line, (left, max(cursor + 4, ink[1] if ink else p.x))))
        return out
    full = p.prefix + text + p.suffix
    return [(full, f.ink(full, p.x))]


def width_of(ink_lines):
    return max((i[1] - i[0] + 1 for _t, i in ink_lines if i), default=0)


def right_of(ink_lines):
    return max((i[1] for _t, i in ink_lines if i), default=0)


def check_program_text(key, p, ms, en):
    """(the problems of the English text, the report's figures)."""
    missing = sorted({c for c in en.replace("~", "") if not p.font.shows(c)})
    im, ie = lines_ink(p, ms), lines_ink(p, en)
    problems = []
    if missing:
        problems.append("cannot show %s" % " ".join(repr(c) for c in missing))
    if p.kind == "twin":
        wm, we = width_of(im), width_of(ie)
        if we > wm:
            problems.append("%d wide, its Malay twin %d" % (we, wm))
        return problems, "ms %4d wide  en %4d wide  room: %s" % (wm, we, p.what), we > wm
    for line, ink in ie:
        if ink and (ink[0] < p.left or ink[1] > p.right):
            problems.append("%r runs over %d..%d" % (line[:30], ink[0], ink[1]))
    if p.kind == "lines" and ms.count("~") != en.count("~"):
        problems.append("%d line(s) where the Malay has %d" % (en.count("~") + 1,
                                                                   ms.count("~") + 1))
    rm, re_ = right_of(im), right_of(ie)
    return problems, "ms to x %3d  en to x %3d  room %d..%d: %s" % (
        rm, re_, p.left, p.right, p.what), re_ > rm
