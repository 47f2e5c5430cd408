#!/usr/bin/env python3
"""Draws the pictures of the pipeline painter's New Data Pipeline and profile dialogs
(pipeline/painter/*.bmp).

Usage: pipeline_dialog_pictures.py OUTDIR. The kind buttons' pictures (quick select, SQL
select, query, stored procedure) are 32 by 32, each mark of their 16 by 16 glyph drawn as
two by two pixels; the shared-profile mark is 16 by 16. Everything is drawn over magenta
0xFF00FF, the colour the dialogs take as transparent.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from dbtools_pictures import picture  # noqa: E402
from devcore_pictures import write_bmp  # noqa: E402

COLORS = {"k": 0x000000, "w": 0xFFFFFF, "b": 0x2050C0, "l": 0xA0C0F0, "g": 0x208040, "y": 0xE0C020,
          "r": 0xC03030, "o": 0xF08020}

# A lightning bolt over a grid: the quick select.
QUICK = [
    "................",
    ".kkkkkkkkkkkk...",
    ".kbbbbbbbbbbk...",
    ".kkkkkkkkkkkk...",
    ".kwwwkwwwwwwk...",
    ".kkkkkkkkkkkk...",
    ".kwwwkwwwwyyk...",
    ".kkkkkkkkyyk....",
    ".kwwwkwwyyyyyy..",
    ".kkkkkkkkkyyk...",
    "........kyyk....",
    ".......kyyk.....",
    "......kyk.......",
    ".....kk.........",
    "................",
    "................",
]

# The letters S, Q, L on a page: the SQL select.
SQL = [
    "................",
    "..kkkkkkkkkk....",
    "..kwwwwwwwwkk...",
    "..kwwwwwwwwwkk..",
    "..kwbbwbbwbwwk..",
    "..kwbwwbwbbwwk..",
    "..kwbbwbwbbwwk..",
    "..kwwbwbbwbwwk..",
    "..kwbbwbbbbbwk..",
    "..kwwwwwwwwwwk..",
    "..kwllllllllwk..",
    "..kwwwwwwwwwwk..",
    "..kwllllllwwwk..",
    "..kwwwwwwwwwwk..",
    "..kkkkkkkkkkkk..",
    "................",
]

# A page with a magnifier: the query.
QUERY = [
    "................",
    "..kkkkkkkkk.....",
    "..kwwwwwwwkk....",
    "..kwllllwwwkk...",
    "..kwwwwwwwwwk...",
    "..kwllllkkkwk...",
    "..kwwwwkllkkk...",
    "..kwlllklllk....",
    "..kwwwwkllkk....",
    "..kwllllkkkgk...",
    "..kwwwwwwwwkgk..",
    "..kkkkkkkkkkkgk.",
    ".............kg.",
    "................",
    "................",
    "................",
]

# A cylinder with a gear: the stored procedure.
PROCEDURE = [
    "................",
    "....kkkkkkkk....",
    "..kkllllllllkk..",
    "..kllllllllllk..",
    "..kkllllllllkk..",
    "..kbkkkkkkkkbk..",
    "..kbbbbbbbbbbk..",
    "..kbbbbbbbrrbk..",
    "..kbbbbbbrrrrk..",
    "..kbbbbbbrwwrk..",
    "..kbbbbbbrrrrk..",
    "..kkbbbbbbrrkk..",
    "....kkkkkkkk....",
    "................",
    "................",
    "................",
]

# Two heads: a profile shared from the team's profile file (orange, a colour no other
# picture of the dialogs uses).
SHARED = [
    "................",
    "................",
    "....kkk.........",
    "...kooook..kkk..",
    "...kooook.kooook",
    "...kooook.kooook",
    "....kkk..kkooook",
    "..kkgggkk..kkk..",
    ".kgggggggkkgggk.",
    ".kgggggggkgggggk",
    ".kgggggggkgggggk",
    ".kkkkkkkkkkkkkkk",
    "................",
    "................",
    "................",
    "................",
]


def doubled(rows):
    """The glyph with every mark two by two."""
    out = []
    for row in rows:
        wide = "".join(mark * 2 for mark in row)
        out += [wide, wide]
    return out


PICTURES = {
    "quick_select.bmp": doubled(QUICK),
    "sql_select.bmp": doubled(SQL),
    "query.bmp": doubled(QUERY),
    "procedure.bmp": doubled(PROCEDURE),
    "shared_profile.bmp": SHARED,
}


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "pipeline", "painter")
    for name, rows in PICTURES.items():
        assert all(len(row) == len(rows) for row in rows), name
        write_bmp(os.path.join(out, name), picture(rows, COLORS))


if __name__ == "__main__":
    main()
