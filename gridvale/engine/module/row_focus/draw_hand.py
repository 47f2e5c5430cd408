#!/usr/bin/env python3
"""Draws the row focus hand (16 x 16, 24 bpp): a hand pointing right, dark outline and
white fill on magenta, the colour the painter leaves transparent. Run from
gridvale/engine/module."""
import struct

HAND = [
    "................",
    "................",
    "....XXXXX.......",
    "...X.....XXXXXX.",
    "..X...........X.",
    "..X.....XXXXXX..",
    "..X........X....",
    "..X........X....",
    "..X.......XX....",
    "..X........X....",
    "...X......XX....",
    "....XXXXXXX.....",
    "................",
    "................",
    "................",
    "................",
]


def inside(row, x):
    line = HAND[row]
    marks = [i for i, c in enumerate(line) if c == 'X']
    return bool(marks) and marks[0] < x < marks[-1] and line[x] == '.'


def pixel(row, x):
    if HAND[row][x] == 'X':
        return (0, 0, 0)
    if inside(row, x) and 3 <= row <= 10:
        return (255, 255, 255)
    return (255, 0, 255)


def main():
    width = height = 16
    stride = width * 3
    data = bytearray()
    for row in reversed(range(height)):
        for x in range(width):
            r, g, b = pixel(row, x)
            data += bytes((b, g, r))
    header = struct.pack('<2sIHHI', b'BM', 54 + len(data), 0, 0, 54)
    info = struct.pack('<IiiHHIIiiII', 40, width, height, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    assert stride % 4 == 0
    with open('row_focus/hand.bmp', 'wb') as f:
        f.write(header + info + data)


if __name__ == '__main__':
    main()
