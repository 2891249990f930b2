#!/usr/bin/python3
"""Makes the SCORM 1.2 package of the browser build: a zip of the page's files with an
imsmanifest.xml that names them, which a learning platform (Moodle: Add an activity, SCORM
package) takes as one activity whose launch is the page.

Usage: tools/web_scorm.py [--lang en] DIST OUT.zip FILE...
  --lang en  the English edition: the course's title in English and a launch that opens the
             page with ?lang=en (the default is the Malay edition, the page as it opens)
  DIST       the built page's folder (web/dist)
  FILE       the page's files to pack, relative to DIST

The zip is the same bytes for the same files: entries in sorted order, each with the same date
and permissions, compressed at one level.
"""
import re
import sys
import zipfile
from pathlib import Path
from xml.sax.saxutils import escape, quoteattr

# Each edition's course: its manifest's identifier, its title (the page's own title in that
# language) and the launch address, whose query the page reads as it does in a browser's bar.
EDITIONS = {
    "ms": ("zelvora-graviti", "zelvora: Graviti", ""),
    "en": ("zelvora-graviti-en", "zelvora: Gravitation", "?lang=en"),
}
LAUNCH = "index.html"
MANIFEST = "imsmanifest.xml"
# The date every entry carries (the zip format's earliest).
FIXED_DATE = (1980, 1, 1, 0, 0, 0)


def manifest(files, lang="ms"):
    identifier, title, query = EDITIONS[lang]
    refs = "\n".join("      <file href=%s/>" % quoteattr(f) for f in files)
    return f"""<?xml version="1.0" encoding="UTF-8"?>
<manifest identifier={quoteattr(identifier)} version="1.0"
    xmlns="http://www.imsproject.org/xsd/imscp_rootv1p1p2"
    xmlns:adlcp="http://www.adlnet.org/xsd/adlcp_rootv1p2">
  <metadata>
    <schema>ADL SCORM</schema>
    <schemaversion>1.2</schemaversion>
  </metadata>
  <organizations default="zelvora-org">
    <organization identifier="zelvora-org">
      <title>{escape(title)}</title>
      <item identifier="zelvora-item" identifierref="zelvora-page" isvisible="true">
        <title>{escape(title)}</title>
      </item>
    </organization>
  </organizations>
  <resources>
    <resource identifier="zelvora-page" type="webcontent" adlcp:scormtype="sco" href={quoteattr(LAUNCH + query)}>
{refs}
    </resource>
  </resources>
</manifest>
"""


def entry(name):
    info = zipfile.ZipInfo(name, FIXED_DATE)
    info.compress_type = zipfile.ZIP_DEFLATED
    info.create_system = 3  # permissions below are Unix ones
    info.external_attr = 0o100644 << 16
    return info


def main(argv):
    lang = "ms"
    if len(argv) > 2 and argv[1] == "--lang":
        lang = argv[2]
        argv = argv[:1] + argv[3:]
        if lang not in EDITIONS:
            sys.stderr.write(f"web_scorm.py: bad value {lang!r} for --lang (ms or en)\n")
            return 2
    if len(argv) < 4:
        sys.stderr.write(__doc__)
        return 2
    dist, out, names = Path(argv[1]), Path(argv[2]), sorted(set(argv[3:]))
    for name in names:
        # Plain relative names only: each becomes a href of the manifest and a path in the zip.
        if not re.fullmatch(r"[A-Za-z0-9_-][A-Za-z0-9._-]*(/[A-Za-z0-9_-][A-Za-z0-9._-]*)*", name):
            sys.stderr.write(f"web_scorm.py: not a plain relative file name: {name!r}\n")
            return 2
        if not (dist / name).is_file():
            sys.stderr.write(f"web_scorm.py: no such file: {dist / name}\n")
            return 2
    if MANIFEST in names:
        # The manifest is this tool's own; a folder's file of that name would take its place.
        sys.stderr.write(f"web_scorm.py: {MANIFEST} is the package's own manifest, "
                         "not a file to pack\n")
        return 2
    for name in names:
        # Written over one of its own files, the package would replace the page in the folder.
        if out.resolve() == (dist / name).resolve():
            sys.stderr.write(f"web_scorm.py: the package would be written over {dist / name}, "
                             "one of the files it packs\n")
            return 2
    if LAUNCH not in names:
        sys.stderr.write(f"web_scorm.py: the launch page {LAUNCH} is not among the files\n")
        return 2
    tmp = out.with_name(out.name + ".tmp")
    with zipfile.ZipFile(tmp, "w") as z:
        entries = {MANIFEST: manifest(names, lang).encode("utf-8")}
        for name in names:
            entries[name] = (dist / name).read_bytes()
        for name in sorted(entries):
            z.writestr(entry(name), entries[name], compresslevel=9)
    tmp.replace(out)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
