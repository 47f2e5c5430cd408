#!/usr/bin/env python3
"""Draws the object-tree pictures of the database painter's tables (dbtools/tables/*.bmp).

Usage: dbtools_table_pictures.py OUTDIR. Each picture is 16 by 16, drawn from the glyph
grid below over magenta 0xFF00FF, the mask colour the nodes add them with. (The
web-service table's picture, 8600, is the procedures folder's.)
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from dbtools_pictures import overlay, recolour, write_glyph  # noqa: E402

# Glyph marks: '.' the mask, then one colour per letter.
COLORS = {
    "k": 0x000000, "g": 0x808080, "w": 0xFFFFFF, "b": 0x2050C0, "l": 0xA0C0F0, "y": 0xF0D050,
    "o": 0xC08020, "r": 0xC03030, "n": 0x208040, "p": 0x8040A0, "c": 0x40A0C0,
}

TABLE = [
    "................",
    "................",
    ".kkkkkkkkkkkkkk.",
    ".kbbbbbbbbbbbbk.",
    ".kbbbbbbbbbbbbk.",
    ".kkkkkkkkkkkkkk.",
    ".kwwwwkwwwwwwwk.",
    ".kkkkkkkkkkkkkk.",
    ".kwwwwkwwwwwwwk.",
    ".kkkkkkkkkkkkkk.",
    ".kwwwwkwwwwwwwk.",
    ".kkkkkkkkkkkkkk.",
    ".kwwwwkwwwwwwwk.",
    ".kkkkkkkkkkkkkk.",
    "................",
    "................",
]


GEAR = [".rr.", "rrrr", "rwwr", "rrrr", ".rr."]

COLUMN = [
    "................",
    "................",
    "......kkkkk.....",
    "......kbbbk.....",
    "......kkkkk.....",
    "......kwwwk.....",
    "......kkkkk.....",
    "......kwwwk.....",
    "......kkkkk.....",
    "......kwwwk.....",
    "......kkkkk.....",
    "......kwwwk.....",
    "......kkkkk.....",
    "................",
    "................",
    "................",
]

KEY = [
    "................",
    "................",
    "................",
    "...yyyy.........",
    "..yy..yy........",
    "..y....yyyyyyyy.",
    "..y....yyyyyyyy.",
    "..yy..yy...y.yy.",
    "...yyyy....y..y.",
    "................",
    "................",
    "................",
    "................",
    "................",
    "................",
    "................",
]

INDEX = [
    "................",
    "................",
    "..kkkkkkkkkkk...",
    "..kwwwwwwwwwk...",
    "..kwccccccwwk...",
    "..kwwwwwwwwwk...",
    "..kwccccwwwwk...",
    "..kwwwwwwwwwk...",
    "..kwccccccwwk...",
    "..kwwwwwwwwwk...",
    "..kwccccwwwwk...",
    "..kwwwwwwwwwk...",
    "..kkkkkkkkkkk...",
    "................",
    "................",
    "................",
]

TRIGGER = [
    "................",
    "................",
    ".........ooo....",
    "........ooo.....",
    ".......ooo......",
    "......ooo.......",
    ".....oooooooo...",
    "........ooo.....",
    ".......ooo......",
    "......ooo.......",
    ".....ooo........",
    "....oo..........",
    "...o............",
    "................",
    "................",
    "................",
]

PICTURES = {
    "table.bmp": TABLE,
    "system_table.bmp": overlay(recolour(TABLE, "b", "g"), GEAR, 11, 10),
    "column.bmp": COLUMN,
    "key_column.bmp": overlay(COLUMN, ["yy.", "yyyy", "yy."], 10, 4),
    "primary_key.bmp": KEY,
    "foreign_key.bmp": recolour(KEY, "y", "p"),
    "index.bmp": INDEX,
    "trigger.bmp": TRIGGER,
}


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    for name, rows in PICTURES.items():
        write_glyph(os.path.join(sys.argv[1], name), name, rows, COLORS)


if __name__ == "__main__":
    main()
