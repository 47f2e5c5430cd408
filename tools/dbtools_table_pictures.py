#!/usr/bin/env python3
"""Draws the object-tree pictures of the database painter's tables (dbtools/tables/*.bmp).

Usage: dbtools_table_pictures.py OUTDIR. Each picture is 16 by 16, drawn from the glyph
grid below over magenta 0xFF00FF, the mask colour the nodes add them with. (The
web-service table's picture, 8600, is the procedures folder's.)
"""
import os
import struct
import sys

MAGENTA = 0xFF00FF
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


def recolour(rows, old, new):
    return [row.replace(old, new) for row in rows]


def overlay(rows, badge, left, top):
    out = [list(row) for row in rows]
    for y, line in enumerate(badge):
        for x, mark in enumerate(line):
            if mark != ".":
                out[top + y][left + x] = mark
    return ["".join(row) for row in out]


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


def write_bmp(path, rows):
    height, width = len(rows), len(rows[0])
    stride = (width * 3 + 3) & ~3
    data = bytearray()
    for row in reversed(rows):
        line = bytearray()
        for mark in row:
            c = MAGENTA if mark == "." else COLORS[mark]
            line += bytes((c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF))
        data += line + b"\0" * (stride - len(line))
    header = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    with open(path, "wb") as out:
        out.write(b"BM" + struct.pack("<IHHI", 14 + len(header) + len(data), 0, 0, 14 + len(header)))
        out.write(header + data)


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    for name, rows in PICTURES.items():
        assert len(rows) == 16 and all(len(row) == 16 for row in rows), name
        write_bmp(os.path.join(sys.argv[1], name), rows)


if __name__ == "__main__":
    main()
