"""The Malay originals, held to the program's sources: each must be one of their texts, and the
tests' copy of the courseware's words must have a row for each of its own."""

import ast
import glob
import os
import re

from textfit_lib import ROOT
from textfit_lib.table import sort_key

# --- the Malay originals, held to the program's sources ------------------------------------------

C_SOURCES = ["src/zelvora/*.cpp", "src/zelvora/*.h", "src/host/window_title.cpp",
             "tests/golden/golden.h"]
PY_SOURCES = ["tools/mkdata/*.py"]
PAGE_SOURCES = ["src/backends/web/shell.html", "src/backends/web/web_page.js",
                "src/backends/web/web_texts.js"]
C_TOKEN = re.compile(r"//[^\n]*|/\*.*?\*/|'(?:[^'\\\n]|\\.)*'|\"((?:[^\"\\\n]|\\.)*)\"|\s+|.",
                     re.S)


def c_unescape(body):
    out = bytearray()
    i = 0
    while i < len(body):
        c = body[i]
        if c != "\\" or i + 1 == len(body):
            out += c.encode("utf-8")
            i += 1
            continue
        n = body[i + 1]
        m = re.match(r"x([0-9A-Fa-f]+)|([0-7]{1,3})", body[i + 1:])
        if m:
            out.append(int(m.group(1), 16) & 0xFF if m.group(1) else int(m.group(2), 8) & 0xFF)
            i += 1 + len(m.group(0))
        else:
            out += {"n": b"\n", "t": b"\t", "r": b"\r"}.get(n, n.encode("utf-8"))
            i += 2
    return out.decode("utf-8", errors="replace")


def c_strings(text):
    """The string literals of a C++ source, adjacent ones joined as the compiler joins them;
    comments and character literals are read past, so that a quote inside them starts
    nothing."""
    out = []
    cur = None
    for m in C_TOKEN.finditer(text):
        tok = m.group(0)
        if tok.startswith('"'):
            cur = (cur or "") + c_unescape(m.group(1))
        elif tok.isspace() or tok.startswith("//") or tok.startswith("/*"):
            continue
        elif cur is not None:
            out.append(cur)
            cur = None
    if cur is not None:
        out.append(cur)
    return out


def py_strings(text):
    return [n.value for n in ast.walk(ast.parse(text))
            if isinstance(n, ast.Constant) and isinstance(n.value, str)]


def read_sources(patterns):
    for pattern in patterns:
        for path in sorted(glob.glob(os.path.join(ROOT, pattern))):
            with open(path, encoding="utf-8") as f:
                yield f.read()


def check_sources(rows):
    """Notes on the Malay column: originals that are not among the program's texts, and texts
    of the tests' copy of the courseware's words that have no row."""
    texts = set()
    for src in read_sources(C_SOURCES):
        texts.update(c_strings(src))
    for src in read_sources(PY_SOURCES):
        texts.update(py_strings(src))
    page = "".join(read_sources(PAGE_SOURCES))
    notes = []
    for key in sorted(rows, key=sort_key):
        ms = rows[key][0]
        if not ms or ms in texts or (key.startswith("shell.") and ms in page):
            continue
        notes.append("%s: the Malay %r is not a text of the program's sources" % (key, ms))
    have = {v[0] for v in rows.values()}
    for golden in read_sources(["tests/golden/golden.h"]):
        for t in c_strings(golden):
            if t and t not in have:
                notes.append("the tests' copy of the texts holds %r, which has no row" % t)
    return notes
