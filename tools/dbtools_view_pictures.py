#!/usr/bin/env python3
"""Draws the object-tree pictures of the database painter's views (dbtools/views/*.bmp).

Usage: dbtools_view_pictures.py OUTDIR. Each picture is 16 by 16, drawn from the glyph
grid below over magenta 0xFF00FF, the mask colour the nodes add them with. The views and
synonyms categories share them.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from dbtools_pictures import overlay, write_glyph  # noqa: E402

COLORS = {"k": 0x000000, "w": 0xFFFFFF, "b": 0x2050C0, "l": 0xA0C0F0, "r": 0xC03030}

# A table seen through a lens: the view.
VIEW = [
    "................",
    "................",
    ".kkkkkkkkkkkk...",
    ".kbbbbbbbbbbk...",
    ".kkkkkkkkkkkk...",
    ".kwwwkwwwwwwk...",
    ".kkkkkkkkkkkk...",
    ".kwwwkwkkkkwk...",
    ".kkkkkkkllllk...",
    ".kwwwkkllllllk..",
    ".kkkkkkllllllk..",
    "......kllllllk..",
    ".......kllllk.k.",
    "........kkkk..kk",
    "...............k",
    "................",
]

GEAR = [".rr.", "rrrr", "rwwr", "rrrr", ".rr."]


PICTURES = {
    "view.bmp": VIEW,
    "system_view.bmp": overlay(VIEW, GEAR, 0, 11),
}


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "dbtools", "views")
    for name, rows in PICTURES.items():
        write_glyph(os.path.join(out, name), name, rows, COLORS)


if __name__ == "__main__":
    main()
