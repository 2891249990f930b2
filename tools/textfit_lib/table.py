"""The translation table (docs/english.md) and the sizes of the pictures in the archive."""

import ast
import os
import re
import struct

from textfit_lib import ROOT

# --- the translation table ------------------------------------------------------------------------

STRING = r'"(?:[^"\\]|\\.)*"'
ROW = re.compile(r"^\|\s*`?([a-z0-9_.]+)`?\s*\|\s*`(%s)`\s*\|\s*`(%s)`\s*\|" % (STRING, STRING))


def unquote(s, escapes):
    """The text of a double-quoted string; with escapes, \\n, \\" and \\\\ are read."""
    body = s[1:-1]
    if not escapes:
        return body
    return re.sub(r"\\(.)", lambda m: {"n": "\n"}.get(m.group(1), m.group(1)), body)


def read_table(path):
    """{key: (Malay, English)} of every row of the table."""
    rows = {}
    with open(path, encoding="utf-8") as f:
        for n, line in enumerate(f, 1):
            m = ROW.match(line)
            if not m:
                continue
            key = m.group(1)
            if key in rows:
                raise ValueError("%s:%d: %s is in the table twice" % (path, n, key))
            esc = not key.startswith("pic.")
            rows[key] = (unquote(m.group(2), esc), unquote(m.group(3), esc))
    return rows


def read_picture_sizes(data_dir):
    """{painter name: (width, height)} of every picture of data.vo, read in the archive order
    that tools/mkdata/pictures.py writes."""
    with open(os.path.join(ROOT, "tools", "mkdata", "pictures.py"), encoding="utf-8") as f:
        tree = ast.parse(f.read())
    order = None
    for node in tree.body:
        if isinstance(node, ast.Assign) and any(
                isinstance(t, ast.Name) and t.id == "ARCHIVE_ORDER" for t in node.targets):
            order = ast.literal_eval(node.value)
    if not order:
        raise ValueError("tools/mkdata/pictures.py names no ARCHIVE_ORDER")
    with open(os.path.join(data_dir, "data.vo"), "rb") as f:
        data = f.read()
    sizes = {}
    p = 0
    for name in order:
        if p + 4 + 128 > len(data):
            raise ValueError("%s ends before the picture %s" % (data_dir, name))
        (n,) = struct.unpack_from("<I", data, p)
        x2, y2 = struct.unpack_from("<HH", data, p + 4 + 8)
        sizes[name] = (x2 + 1, y2 + 1)
        p += 4 + n
    return sizes


# the keys in their order in the report, numbers by their value
def sort_key(key):
    return [int(p) if p.isdigit() else p for p in re.split(r"(\d+)", key)]
