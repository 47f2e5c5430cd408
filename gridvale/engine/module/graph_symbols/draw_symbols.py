#!/usr/bin/env python3
"""Draws the graph symbol bitmaps (1-bpp, black shape on white) and writes graph_symbols.rc.

Box and star are 32 x 32 pixels, the other shapes 65 x 65. Run from gridvale/engine/module.
"""
import struct

SPECS = [('BGRHOLBX', 'BX', 32, 0), ('BGRSOLX', 'X', 65, 1), ('BGRSOLST', 'ST', 32, 1), ('BGRHOLUP', 'UP', 65, 0),
         ('BGRHOLDN', 'DN', 65, 0), ('BGRHOLCR', 'CR', 65, 0), ('BGRHOLDM', 'DM', 65, 0), ('BGRSOLBX', 'BX', 32, 1),
         ('BGRSOLDN', 'DN', 65, 1), ('BGRSOLUP', 'UP', 65, 1), ('BGRSOLDM', 'DM', 65, 1), ('BGRSOLCR', 'CR', 65, 1),
         ('BGRSOLPL', 'PL', 65, 1), ('BGRSYMBX', 'BX', 32, 0), ('BGRSYMCR', 'CR', 65, 0), ('BGRSYMPL', 'PL', 65, 1),
         ('BGRSYMST', 'ST', 32, 1), ('BGRSYMUP', 'UP', 65, 0)]


def inside(shape, x, y, n):
    c = (n - 1) / 2
    r = c * 0.9
    dx, dy = x - c, y - c
    t = max(1.0, n / 10)
    if shape == 'BX':
        return max(abs(dx), abs(dy)) <= r
    if shape == 'CR':
        return dx * dx + dy * dy <= r * r
    if shape == 'DM':
        return abs(dx) + abs(dy) <= r
    if shape == 'UP':
        return -r <= dy <= r and abs(dx) <= (dy + r) / 2
    if shape == 'DN':
        return -r <= dy <= r and abs(dx) <= (r - dy) / 2
    if shape == 'PL':
        return (abs(dx) <= t and abs(dy) <= r) or (abs(dy) <= t and abs(dx) <= r)
    if shape == 'X':
        return (abs(dx - dy) <= t * 1.4 or abs(dx + dy) <= t * 1.4) and max(abs(dx), abs(dy)) <= r
    if max(abs(dx), abs(dy)) > r:  # ST: eight arms
        return False
    return abs(dx) <= t / 2 + 0.5 or abs(dy) <= t / 2 + 0.5 or abs(dx - dy) <= t or abs(dx + dy) <= t


def hollow(shape, x, y, n):
    if not inside(shape, x, y, n):
        return False
    t = max(2, n // 12)
    return not all(inside(shape, x + a, y + b, n) for a in (-t, 0, t) for b in (-t, 0, t))


def write(name, shape, n, solid):
    stride = ((n + 31) // 32) * 4
    rows = []
    for y in range(n - 1, -1, -1):
        bits = bytearray(stride)
        for x in range(n):
            dark = inside(shape, x, y, n) if solid else hollow(shape, x, y, n)
            if not dark:
                bits[x // 8] |= 0x80 >> (x % 8)
        rows.append(bytes(bits))
    data = b''.join(rows)
    header = struct.pack('<IiiHHIIiiII', 40, n, n, 1, 1, 0, len(data), 2835, 2835, 2, 2)
    palette = bytes([0, 0, 0, 0, 255, 255, 255, 0])
    offset = 14 + 40 + len(palette)
    with open('graph_symbols/%s.bmp' % name.lower(), 'wb') as out:
        out.write(b'BM' + struct.pack('<IHHI', offset + len(data), 0, 0, offset) + header + palette + data)


lines = ['// The symbol bitmaps of graph series and data points: black shapes on white, loaded',
         '// monochrome, so that their dark pixels carry the symbol colour. graph_symbols/draw_symbols.py',
         '// draws them.']
for name, shape, n, solid in SPECS:
    write(name, shape, n, solid)
    lines.append('%s BITMAP "module/graph_symbols/%s.bmp"' % (name, name.lower()))
with open('graph_symbols.rc', 'w') as out:
    out.write('\n'.join(lines) + '\n')
