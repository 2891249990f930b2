"""The 53 pictures of the archive, drawn in true colour and reduced to the palette entries the
screens that show them fade in. The painters are in pics_menu.py, pics_diagrams.py and
pics_bodies.py, on the shared kit of paint_kit.py and shading.py; importing them enters each
picture into the catalogue (PICTURES) in the order below."""

import pics_menu  # noqa: F401
import pics_diagrams  # noqa: F401
import pics_bodies  # noqa: F401
from paint_kit import PICTURES, paint  # noqa: F401

# Strength of the ordered dither for the shaded bodies whose ramps are short (the earth's
# ocean has 8 entries): without it their shading shows as rings.
DITHER = {"_img_earth": 14.0, "_img_moon": 8.0}

# archive order of the catalogue
ARCHIVE_ORDER = [
    "_img_tutor", "_img_inter", "_img_latih", "_img_rumus", "_img_tamat_on", "_img_tamat_off",
    "_img_dlg", "_img_yes", "_img_no", "_img_pointer_arrow", "_img_kezelvoraan",
    "_img_back_off", "_img_back_on", "_img_next_off", "_img_next_on", "_img_main_off",
    "_img_main_on", "_img_force", "_img_potential_energy", "_img_potential_gravity",
    "_img_hsgn", "_img_kmg", "_img_pg", "_img_tkg", "_img_graf", "_img_hl", "_img_lg",
    "_img_gs", "_img_hk", "_img_gravity", "_img_gravity_small", "_img_grafg", "_img_gravityr",
    "_img_grafv1", "_img_grafv2", "_img_hle", "_img_table", "_img_kepler", "_img_radius",
    "_img_gorbit", "_img_moon", "_img_asteroid", "_img_sun", "_img_rock2", "_img_tball",
    "_img_surface", "_img_rock", "_img_earth", "_img_rball", "_img_gball", "_img_cball",
    "_img_vosk", "_img_splash",
]
