#!/usr/bin/env python3
"""Draws kxdevcore's button pictures and cursors (devcore/module/*.bmp, *.cur).

Usage: devcore_pictures.py OUTDIR. Every picture is drawn here from the small glyph
grids below: buttons in the greys 0x808080, 0xC0C0C0 and 0xFFFFFF (which the title bar
and tab group replace by the system colours) over magenta 0xFF00FF (their mask colour).
"""
import os
import struct
import sys

MAGENTA, FACE, SHADOW, LIGHT, BLACK = 0xFF00FF, 0xC0C0C0, 0x808080, 0xFFFFFF, 0x000000
GREEN, BLUE, RED, YELLOW = 0x008000, 0x0000C0, 0xC00000, 0xE0E000

# Glyphs: '#' black, '.' untouched; drawn centred in their cell.
GLYPHS = {
    "maximize": ["#########", "#########", "#.......#", "#.......#", "#.......#", "#.......#", "#########"],
    "restore": ["..######", "..######", "..#....#", "######.#", "######.#", "#....###", "#....#..", "######.."],
    "close": ["##....##", ".##..##.", "..####..", "...##...", "..####..", ".##..##.", "##....##"],
    "unpinned": ["....#...", "....####", "#####..#", "....#..#", "....####", "....#..."],
    "pinned": ["#####", "#...#", "#...#", "#...#", "#####", "..#..", "..#..", "..#.."],
    "left": ["...#", "..##", ".###", "####", ".###", "..##", "...#"],
    "right": ["#...", "##..", "###.", "####", "###.", "##..", "#..."],
}


def blank(width, height, color=MAGENTA):
    return [[color] * width for _ in range(height)]


def button(pixels, left, width, height, held):
    """A raised (or, held down, sunken) face filling one cell."""
    for y in range(height):
        for x in range(width):
            pixels[y][left + x] = FACE
    top, bottom = (SHADOW, LIGHT) if held else (LIGHT, SHADOW)
    for x in range(width):
        pixels[0][left + x] = top
        pixels[height - 1][left + x] = BLACK if not held else LIGHT
        pixels[height - 2][left + x] = bottom if not held else pixels[height - 2][left + x]
    for y in range(height):
        pixels[y][left] = top
        pixels[y][left + width - 1] = BLACK if not held else LIGHT
        if not held:
            pixels[y][left + width - 2] = bottom if 0 < y < height - 1 else pixels[y][left + width - 2]


def glyph(pixels, left, width, height, name, shift=0, color=BLACK):
    rows = GLYPHS[name]
    top = (height - len(rows)) // 2 + shift
    start = left + (width - len(rows[0])) // 2 + shift
    for y, row in enumerate(rows):
        for x, mark in enumerate(row):
            if mark == "#":
                pixels[top + y][start + x] = color


def strip(names, width=16, height=14):
    """Cells of buttons: (glyph, held) each."""
    pixels = blank(width * len(names), height)
    for i, (name, held) in enumerate(names):
        button(pixels, i * width, width, height, held)
        glyph(pixels, i * width, width, height, name, 1 if held else 0)
    return pixels


def icons(cells, size=16):
    """Flat 16 x 16 pictures over magenta: each a list of (colour, x0, y0, x1, y1) boxes."""
    pixels = blank(size * len(cells), size)
    for i, boxes in enumerate(cells):
        for color, x0, y0, x1, y1 in boxes:
            for y in range(y0, y1):
                for x in range(x0, x1):
                    pixels[y][i * size + x] = color
    return pixels


def write_bmp(path, pixels):
    height, width = len(pixels), len(pixels[0])
    stride = (width * 3 + 3) & ~3
    data = bytearray()
    for row in reversed(pixels):
        line = bytearray()
        for c in row:
            line += bytes((c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF))
        data += line + b"\0" * (stride - len(line))
    header = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    with open(path, "wb") as out:
        out.write(b"BM" + struct.pack("<IHHI", 14 + len(header) + len(data), 0, 0, 14 + len(header)))
        out.write(header + data)


def write_cur(path, rows, hotspot):
    """A 32 x 32 monochrome cursor: '#' black, 'o' white, anything else transparent."""
    grid = [(row + " " * 32)[:32] for row in rows] + [" " * 32] * (32 - len(rows))
    xor, mask = bytearray(), bytearray()
    for row in reversed(grid):
        for byte in range(4):
            x_bits = m_bits = 0
            for bit in range(8):
                mark = row[byte * 8 + bit]
                x_bits = (x_bits << 1) | (mark == "o")
                m_bits = (m_bits << 1) | (mark not in "#o")
            xor.append(x_bits)
            mask.append(m_bits)
    header = struct.pack("<IiiHHIIiiII", 40, 32, 64, 1, 1, 0, len(xor) + len(mask), 0, 0, 2, 0)
    image = header + struct.pack("<II", 0x000000, 0xFFFFFF) + xor + mask
    with open(path, "wb") as out:
        out.write(struct.pack("<HHH", 0, 2, 1))
        out.write(struct.pack("<BBBBHHII", 32, 32, 2, 0, hotspot[0], hotspot[1], len(image), 22))
        out.write(image)


ARROW = ["#", "##", "#o#", "#oo#", "#ooo#", "#oooo#", "#ooooo#", "#oooooo#", "#ooooooo#", "#oooooooo#",
         "#ooooo#####", "#oo#oo#", "#o# #oo#", "##  #oo#", "#    #oo#", "     #oo#", "      ##"]


def with_badge(badge, left=10, top=17):
    rows = [list((r + " " * 32)[:32]) for r in ARROW] + [list(" " * 32) for _ in range(32 - len(ARROW))]
    for y, line in enumerate(badge):
        for x, mark in enumerate(line):
            if mark != " ":
                rows[top + y][left + x] = mark
    return ["".join(r) for r in rows]


BOX = "#########"
COPY_BADGE = [BOX, "#ooo#ooo#", "#ooo#ooo#", "#o#####o#", "#ooo#ooo#", "#ooo#ooo#", BOX]
LINK_BADGE = [BOX, "#oo####o#", "#ooooo#o#", "#oo#o#oo#", "#o#ooooo#", "#o####oo#", BOX]


def no_drop():
    rows = []
    for y in range(32):
        line = ""
        for x in range(32):
            dx, dy = x - 15.5, y - 15.5
            r2 = dx * dx + dy * dy
            ring = 8 * 8 <= r2 <= 11 * 11
            edge = 7 * 7 <= r2 < 8 * 8 or 11 * 11 < r2 <= 12 * 12
            bar = abs(dx + dy) <= 1.5 and r2 < 8 * 8
            line += "o" if ring or bar else ("#" if edge or (abs(dx + dy) <= 2.5 and r2 < 8 * 8) else " ")
        rows.append(line)
    return rows


def splitter(vertical):
    """Two bars with arrows away from them: rows apart (vertical) or columns apart."""
    rows = [[" "] * 32 for _ in range(32)]
    for i in range(-1, 2):
        for j in range(-9, 10):
            for k, at in ((0, 14), (1, 17)):
                x, y = (16 + j, at + i * 0) if vertical else (at, 16 + j)
                rows[y][x] = "#"
    for step in range(6):
        for j in range(-step, step + 1):
            for tip, sign in ((4, 1), (27, -1)):
                a = tip + sign * step
                x, y = (16 + j, a) if vertical else (a, 16 + j)
                rows[y][x] = "#"
    return ["".join(r) for r in rows]


def grip():
    """Four arrows out from the middle: a view's grip, taken to move the view."""
    rows = [[" "] * 32 for _ in range(32)]
    for j in range(6, 27):
        for w in range(-1, 1):
            rows[j][16 + w] = "#"
            rows[16 + w][j] = "#"
    for step in range(5):
        for j in range(-step, step + 1):
            for tip, sign in ((3, 1), (28, -1)):
                a = tip + sign * step
                rows[a][16 + j] = "#"
                rows[16 + j][a] = "#"
    return ["".join(r) for r in rows]


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    write_bmp(os.path.join(out, "titlebuttons.bmp"),
              strip([("maximize", 0), ("restore", 0), ("close", 0), ("maximize", 1), ("restore", 1), ("close", 1)]))
    write_bmp(os.path.join(out, "pinbuttons.bmp"),
              strip([("unpinned", 0), ("unpinned", 1), ("pinned", 0), ("pinned", 1)]))
    write_bmp(os.path.join(out, "tabarrows.bmp"), strip([("left", 0), ("left", 1), ("right", 0), ("right", 1)]))
    page = [(LIGHT, 3, 1, 13, 15), (BLACK, 3, 1, 13, 2), (BLACK, 3, 14, 13, 15), (BLACK, 3, 1, 4, 15),
            (BLACK, 12, 1, 13, 15)]
    write_bmp(os.path.join(out, "layoutitems.bmp"),
              icons([page + [(BLUE, 5, 4, 11, 6), (SHADOW, 5, 8, 11, 12)],
                     page + [(GREEN, 5, 4, 11, 12)],
                     page + [(SHADOW, 5, 4, 11, 12)]]))
    write_bmp(os.path.join(out, "layoutbuttons.bmp"),
              icons([[(GREEN, 3, 8, 6, 11), (GREEN, 5, 10, 8, 13), (GREEN, 7, 4, 10, 11), (GREEN, 9, 3, 13, 6)],
                     [(YELLOW, 7, 2, 9, 14), (YELLOW, 2, 7, 14, 9)],
                     [(BLACK, 2, 12, 14, 13), (BLUE, 4, 4, 12, 10), (LIGHT, 5, 5, 11, 9)],
                     [(RED, 3, 3, 6, 6), (RED, 5, 5, 11, 11), (RED, 10, 10, 13, 13), (RED, 10, 3, 13, 6),
                      (RED, 3, 10, 6, 13)]]))
    write_cur(os.path.join(out, "splitrows.cur"), splitter(True), (16, 16))
    write_cur(os.path.join(out, "splitcolumns.cur"), splitter(False), (16, 16))
    write_cur(os.path.join(out, "nodrop.cur"), no_drop(), (16, 16))
    write_cur(os.path.join(out, "grip.cur"), grip(), (16, 16))
    write_cur(os.path.join(out, "dragcopy.cur"), with_badge(COPY_BADGE), (0, 0))
    write_cur(os.path.join(out, "draglink.cur"), with_badge(LINK_BADGE), (0, 0))


if __name__ == "__main__":
    main()
