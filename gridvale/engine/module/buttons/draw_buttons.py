#!/usr/bin/env python3
"""Draws the engine's built-in button pictures (resources 200-218) as 16 x 16, 24-bit
BMP files beside this script. Each picture is a small glyph on the button face colour
(192, 192, 192), which LR_LOADMAP3DCOLORS maps to the system's face colour."""
import os
import struct

SIZE = 16
FACE = (192, 192, 192)
INK = (0, 0, 0)
MARK = (0, 0, 128)
RED = (160, 0, 0)


def blank():
    return [[FACE] * SIZE for _ in range(SIZE)]


def box(p, x0, y0, x1, y1, colour=INK, fill=None):
    for y in range(y0, y1 + 1):
        for x in range(x0, x1 + 1):
            edge = x in (x0, x1) or y in (y0, y1)
            if edge:
                p[y][x] = colour
            elif fill:
                p[y][x] = fill


def line(p, x0, y0, x1, y1, colour=INK):
    steps = max(abs(x1 - x0), abs(y1 - y0)) or 1
    for i in range(steps + 1):
        p[round(y0 + (y1 - y0) * i / steps)][round(x0 + (x1 - x0) * i / steps)] = colour


def arrow(p, direction, bar=False, double=False):
    # A solid triangle pointing left or right, with a bar at its tip for first/last.
    tips = [7] if not double else [5, 10]
    for tip in tips:
        for d in range(5):
            for y in range(7 - d, 8 + d + 1):
                x = tip + d if direction < 0 else tip - d
                p[y][x] = MARK
    if bar:
        x = 3 if direction < 0 else 12
        line(p, x, 3, x, 12, MARK)


def page(p):
    box(p, 3, 1, 12, 14, INK, (255, 255, 255))
    for y in (4, 7, 10):
        line(p, 5, y, 10, y)


def cross(p, colour=RED):
    line(p, 3, 3, 12, 12, colour)
    line(p, 12, 3, 3, 12, colour)
    line(p, 4, 3, 12, 11, colour)
    line(p, 11, 3, 3, 11, colour)


def plus(p, colour=MARK):
    line(p, 7, 3, 7, 12, colour)
    line(p, 8, 3, 8, 12, colour)
    line(p, 3, 7, 12, 7, colour)
    line(p, 3, 8, 12, 8, colour)


def lines(p, count=3):
    for i in range(count):
        line(p, 3, 4 + 3 * i, 12 - 2 * i, 4 + 3 * i)


def funnel(p):
    for y in range(3, 8):
        line(p, 2 + (y - 3), y, 13 - (y - 3), y, MARK)
    box(p, 7, 8, 8, 13, MARK, MARK)


def printer(p):
    box(p, 2, 6, 13, 11, INK, (128, 128, 128))
    box(p, 4, 2, 11, 6, INK, (255, 255, 255))
    box(p, 4, 11, 11, 14, INK, (255, 255, 255))


def lens(p):
    box(p, 3, 3, 9, 9, INK)
    line(p, 9, 9, 13, 13)
    line(p, 10, 9, 13, 12)


def disk(p):
    box(p, 2, 2, 13, 13, INK, MARK)
    box(p, 4, 2, 11, 6, INK, (255, 255, 255))


def question(p):
    line(p, 5, 3, 10, 3, MARK)
    line(p, 10, 3, 10, 7, MARK)
    line(p, 10, 7, 7, 8, MARK)
    line(p, 7, 8, 7, 10, MARK)
    p[12][7] = MARK


def draw(code):
    p = blank()
    if code == 200:   # retrieve
        page(p)
        arrow(p, -1)
    elif code == 201:  # cancel
        cross(p)
    elif code == 202:  # next page
        arrow(p, 1)
    elif code == 203:  # prior page
        arrow(p, -1)
    elif code == 204:  # first page
        arrow(p, -1, bar=True)
    elif code == 205:  # last page
        arrow(p, 1, bar=True)
    elif code == 206:  # sort
        lines(p)
        line(p, 13, 3, 13, 12, MARK)
    elif code == 207:  # filter
        funnel(p)
    elif code == 208:  # delete row
        lines(p, 2)
        cross(p)
    elif code == 209:  # append row
        lines(p, 2)
        plus(p)
    elif code == 210:  # insert row
        plus(p)
        line(p, 2, 14, 13, 14)
    elif code == 211:  # update
        disk(p)
    elif code == 212:  # save rows as
        disk(p)
        plus(p, (255, 255, 0))
    elif code == 213:  # print
        printer(p)
    elif code == 214:  # preview
        page(p)
        lens(p)
    elif code == 215:  # preview with rulers
        lens(p)
        line(p, 0, 15, 15, 15)
        line(p, 0, 0, 0, 15)
    elif code == 216:  # query mode
        question(p)
    elif code == 217:  # query sort
        question(p)
        line(p, 13, 3, 13, 12)
    elif code == 218:  # query clear
        question(p)
        cross(p)
    return p


def write(path, pixels):
    row = SIZE * 3
    padded = (row + 3) & ~3
    data = bytearray()
    for y in reversed(range(SIZE)):
        line_bytes = bytearray()
        for (r, g, b) in pixels[y]:
            line_bytes += bytes((b, g, r))
        data += line_bytes + bytes(padded - row)
    header = struct.pack("<2sIHHI", b"BM", 14 + 40 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    with open(path, "wb") as out:
        out.write(header + info + data)


if __name__ == "__main__":
    here = os.path.dirname(os.path.abspath(__file__))
    for code in range(200, 219):
        write(os.path.join(here, "button%d.bmp" % code), draw(code))
