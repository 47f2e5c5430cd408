#!/usr/bin/env python3
"""Draws the painter's module pictures beside this script: the default pictures of
button actions (resources 200-218, the same glyphs the engine shows for the actions,
drawn by the engine's own drawing script) and the layout-column cursor (resource 2),
a 32 x 32 monochrome cursor of two bars with arrows pointing left and right."""
import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ENGINE_PICTURES = os.path.join(HERE, "..", "..", "..", "gridvale", "engine", "module", "buttons")

CURSOR = 32
HOT_X, HOT_Y = 15, 15


def column_cursor():
    """Rows of ' ' (transparent), '#' (black) and '.' (white)."""
    grid = [[" "] * CURSOR for _ in range(CURSOR)]

    def put(x, y, c):
        if 0 <= x < CURSOR and 0 <= y < CURSOR:
            grid[y][x] = c

    # Two vertical bars, white outlined in black, on both sides of the hot spot.
    for y in range(HOT_Y - 8, HOT_Y + 9):
        for x in (HOT_X - 2, HOT_X + 2):
            put(x - 1, y, "#")
            put(x, y, ".")
            put(x + 1, y, "#")
    for x in (HOT_X - 3, HOT_X - 2, HOT_X - 1, HOT_X + 1, HOT_X + 2, HOT_X + 3):
        put(x, HOT_Y - 9, "#")
        put(x, HOT_Y + 9, "#")
    # Arrows pointing outwards, their shafts on the hot spot's row.
    for side in (-1, 1):
        tip = HOT_X + side * 14
        for d in range(5):
            x = tip - side * d
            for y in range(HOT_Y - d, HOT_Y + d + 1):
                put(x, y, "#" if abs(y - HOT_Y) == d else ".")
        put(tip + side, HOT_Y, "#")
        for x in range(HOT_X + side * 5, tip - side * 4, side):
            put(x, HOT_Y - 1, "#")
            put(x, HOT_Y, ".")
            put(x, HOT_Y + 1, "#")
    return ["".join(row) for row in grid]


def write_cursor(path, rows):
    def mask(test):
        data = bytearray()
        for row in reversed(rows):
            bits = 0
            for x, c in enumerate(row):
                if test(c):
                    bits |= 1 << (31 - x)
            data += struct.pack(">I", bits)
        return bytes(data)

    xor = mask(lambda c: c == ".")
    and_ = mask(lambda c: c == " ")
    info = struct.pack("<IiiHHIIiiII", 40, CURSOR, CURSOR * 2, 1, 1, 0, len(xor) + len(and_), 0, 0, 2, 0)
    palette = bytes((0, 0, 0, 0, 255, 255, 255, 0))
    image = info + palette + xor + and_
    header = struct.pack("<HHH", 0, 2, 1)
    entry = struct.pack("<BBBBHHII", CURSOR, CURSOR, 0, 0, HOT_X, HOT_Y, len(image), 6 + 16)
    with open(path, "wb") as out:
        out.write(header + entry + image)


if __name__ == "__main__":
    sys.path.insert(0, ENGINE_PICTURES)
    import draw_buttons

    for code in range(200, 219):
        draw_buttons.write(os.path.join(HERE, "button%d.bmp" % code), draw_buttons.draw(code))
    write_cursor(os.path.join(HERE, "column.cur"), column_cursor())
