#!/usr/bin/env python3
"""Draws the 32 x 32 icons of the Graph Data dialog's type list beside this script, one per
graph type in list order (graphtype0.ico ... graphtype16.ico, resources 11880-11896): area,
bar, column, line, pie, scatter, then the 3-D, stacked and solid forms, each a small picture
of its kind in a few flat colours on a transparent ground."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
SIZE = 32
BLUE, RED, GREEN, GREY, DARK = (0x30, 0x50, 0xC0), (0xC0, 0x30, 0x30), (0x30, 0xA0, 0x40), (0x90, 0x90, 0x90), (
    0x20, 0x20, 0x20)


class Picture:
    def __init__(self):
        self.pixels = [[None] * SIZE for _ in range(SIZE)]

    def put(self, x, y, colour):
        if 0 <= x < SIZE and 0 <= y < SIZE:
            self.pixels[y][x] = colour

    def box(self, x0, y0, x1, y1, colour):
        for y in range(min(y0, y1), max(y0, y1) + 1):
            for x in range(min(x0, x1), max(x0, x1) + 1):
                self.put(x, y, colour)

    def line(self, x0, y0, x1, y1, colour):
        steps = max(abs(x1 - x0), abs(y1 - y0), 1)
        for i in range(steps + 1):
            self.put(round(x0 + (x1 - x0) * i / steps), round(y0 + (y1 - y0) * i / steps), colour)

    def axes(self):
        self.line(3, 2, 3, 28, DARK)
        self.line(3, 28, 29, 28, DARK)


def columns(p, heights, colours, deep=False, solid=False):
    for i, (h, c) in enumerate(zip(heights, colours)):
        x = 6 + i * 8
        p.box(x, 27 - h, x + (6 if solid else 4), 27, c)
        if deep:
            p.box(x + 5, 25 - h, x + 6, 25, GREY)


def bars(p, widths, colours, deep=False, solid=False):
    for i, (w, c) in enumerate(zip(widths, colours)):
        y = 5 + i * 7
        p.box(4, y, 4 + w, y + (6 if solid else 4), c)
        if deep:
            p.box(4, y + 5, 6 + w, y + 6, GREY)


def stacked_columns(p, solid=False):
    for i, (a, b) in enumerate([(8, 6), (12, 5), (6, 9)]):
        x = 6 + i * 8
        w = 6 if solid else 4
        p.box(x, 27 - a, x + w, 27, BLUE)
        p.box(x, 27 - a - b, x + w, 27 - a - 1, RED)


def stacked_bars(p, solid=False):
    for i, (a, b) in enumerate([(10, 6), (14, 5), (7, 9)]):
        y = 6 + i * 7
        h = 6 if solid else 4
        p.box(4, y, 4 + a, y + h, BLUE)
        p.box(5 + a, y, 4 + a + b, y + h, RED)


def area(p, deep=False):
    tops = [20, 14, 17, 9, 12, 6]
    for x in range(4, 29):
        t = tops[min((x - 4) // 5, 5)]
        p.line(x, t, x, 27, BLUE)
        if deep and x < 28:
            p.put(x + 1, t - 1, GREY)


def line(p, deep=False):
    points = [(4, 22), (10, 14), (16, 18), (22, 8), (28, 12)]
    for (x0, y0), (x1, y1) in zip(points, points[1:]):
        p.line(x0, y0, x1, y1, RED)
        p.line(x0, y0 + 1, x1, y1 + 1, RED)
        if deep:
            p.line(x0 + 2, y0 - 2, x1 + 2, y1 - 2, GREY)


def pie(p, deep=False):
    cx, cy, r = 16, 14 if deep else 16, 12
    for y in range(SIZE):
        for x in range(SIZE):
            dx, dy = x - cx, (y - cy) * (1.4 if deep else 1.0)
            if dx * dx + dy * dy <= r * r:
                colour = BLUE if dx >= 0 and dy < 0 else RED if dx >= 0 else GREEN
                p.put(x, y, colour)
            elif deep and dx * dx + ((y - cy - 4) * 1.4) ** 2 <= r * r and y > cy:
                p.put(x, y, GREY)


def scatter(p):
    for x, y in [(7, 22), (11, 17), (15, 19), (18, 11), (23, 13), (26, 6)]:
        p.box(x - 1, y - 1, x + 1, y + 1, GREEN)


DRAW = [
    lambda p: area(p),                                        # Area
    lambda p: bars(p, [14, 22, 10], [BLUE, RED, GREEN]),      # Bar
    lambda p: columns(p, [12, 20, 8], [BLUE, RED, GREEN]),    # Column
    lambda p: line(p),                                        # Line
    lambda p: pie(p),                                         # Pie
    lambda p: scatter(p),                                     # Scatter
    lambda p: area(p, deep=True),                             # 3-D Area
    lambda p: bars(p, [14, 22, 10], [BLUE, RED, GREEN], deep=True),    # 3-D Bar
    lambda p: columns(p, [12, 20, 8], [BLUE, RED, GREEN], deep=True),  # 3-D Column
    lambda p: line(p, deep=True),                             # 3-D Line
    lambda p: pie(p, deep=True),                              # 3-D Pie
    lambda p: stacked_bars(p),                                # Stacked Bar
    lambda p: stacked_columns(p),                             # Stacked Column
    lambda p: bars(p, [14, 22, 10], [BLUE, RED, GREEN], solid=True),    # Solid Bar
    lambda p: columns(p, [12, 20, 8], [BLUE, RED, GREEN], solid=True),  # Solid Column
    lambda p: stacked_bars(p, solid=True),                    # Solid Stacked Bar
    lambda p: stacked_columns(p, solid=True),                 # Solid Stacked Column
]


def icon(picture):
    """A one-image .ico of 32-bit pixels with its AND mask (set where transparent)."""
    xor = bytearray()
    mask = bytearray()
    for y in reversed(range(SIZE)):
        bits = 0
        row = bytearray()
        for x in range(SIZE):
            c = picture.pixels[y][x]
            xor += bytes((c[2], c[1], c[0], 0xFF)) if c else b"\0\0\0\0"
            bits = (bits << 1) | (0 if c else 1)
            if x % 8 == 7:
                row.append(bits)
                bits = 0
        mask += row
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE * 2, 1, 32, 0, len(xor) + len(mask), 0, 0, 0, 0)
    image = header + bytes(xor) + bytes(mask)
    return struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHII", SIZE, SIZE, 0, 0, 1, 32, len(image), 22) + image


def main():
    for position, draw in enumerate(DRAW):
        p = Picture()
        if position not in (4, 10):
            p.axes()
        draw(p)
        with open(os.path.join(HERE, "graphtype%d.ico" % position), "wb") as f:
            f.write(icon(p))


if __name__ == "__main__":
    main()
