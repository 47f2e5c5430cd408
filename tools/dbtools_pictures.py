"""What the database tools' picture scripts share: glyph grids drawn into bitmaps.

A glyph is a list of 16 rows of 16 marks: '.' is magenta 0xFF00FF (the mask colour the
nodes add the pictures with), any other mark a colour of the script's palette.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from devcore_pictures import MAGENTA, write_bmp  # noqa: E402


def recolour(rows, old, new):
    """The glyph with mark `old` drawn as `new`."""
    return [row.replace(old, new) for row in rows]


def overlay(rows, badge, left, top):
    """The glyph with `badge` (its '.' marks see-through) laid over it at (left, top)."""
    out = [list(row) for row in rows]
    for y, line in enumerate(badge):
        for x, mark in enumerate(line):
            if mark != ".":
                out[top + y][left + x] = mark
    return ["".join(row) for row in out]


def picture(rows, palette):
    """The glyph's pixels: '.' magenta, a letter its colour in `palette`."""
    return [[MAGENTA if mark == "." else palette[mark] for mark in row] for row in rows]


def write_glyph(path, name, rows, palette):
    """Writes glyph `name` as a 16 x 16 bitmap; it must have 16 rows of 16 marks."""
    assert len(rows) == 16 and all(len(row) == 16 for row in rows), name
    write_bmp(path, picture(rows, palette))
