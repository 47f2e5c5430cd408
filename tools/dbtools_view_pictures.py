#!/usr/bin/env python3
"""Draws the object-tree pictures of the database painter's views (dbtools/views/*.bmp).

Usage: dbtools_view_pictures.py OUTDIR. Each picture is 16 by 16, drawn from the glyph
grid below over magenta 0xFF00FF, the mask colour the nodes add them with. The views and
synonyms categories share them.
"""
import os
import struct
import sys

MAGENTA = 0xFF00FF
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


def overlay(rows, badge, left, top):
    out = [list(row) for row in rows]
    for y, line in enumerate(badge):
        for x, mark in enumerate(line):
            if mark != ".":
                out[top + y][left + x] = mark
    return ["".join(row) for row in out]


PICTURES = {
    "view.bmp": VIEW,
    "system_view.bmp": overlay(VIEW, GEAR, 0, 11),
}


def bitmap(rows):
    width, height = 16, 16
    stride = width * 3
    pixels = bytearray()
    for row in reversed(rows):
        for mark in row:
            colour = MAGENTA if mark == "." else COLORS[mark]
            pixels += bytes((colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF))
        pixels += bytes((4 - stride % 4) % 4)
    header = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    file_header = struct.pack("<2sIHHI", b"BM", 14 + len(header) + len(pixels), 0, 0, 14 + len(header))
    return file_header + header + bytes(pixels)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "dbtools", "views")
    for name, rows in PICTURES.items():
        assert len(rows) == 16 and all(len(r) == 16 for r in rows), name
        with open(os.path.join(out, name), "wb") as f:
            f.write(bitmap(rows))


if __name__ == "__main__":
    main()
