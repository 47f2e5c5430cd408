#!/usr/bin/env python3
"""Draws the export-template views' pictures on their mask colours: the 16 x 16 node
pictures (2911 declaration and document type, 2912 root element, 2913 element, 2914
comment, 2915 expression, 2916 text, 2918 CDATA section, 2919 processing instruction,
2920 group header start) on 0xC0C0C0, the Open Template dialog's strip of ten 23 x 22
list/details glyphs (2917) on 0xFF00FF, and the CDATA dialog's two 8 x 8 expression
button glyphs (2921, 2922) on 0xC0C0C0."""
import os

from PIL import Image, ImageDraw

HERE = os.path.dirname(os.path.abspath(__file__))
GREY = (0xC0, 0xC0, 0xC0)
NAVY, MAROON, BLACK, GREEN, TEAL = (0, 0, 128), (128, 0, 0), (0, 0, 0), (0, 128, 0), (0, 128, 128)


def node(number, draw_it):
    image = Image.new('RGB', (16, 16), GREY)
    draw_it(ImageDraw.Draw(image))
    image.save(os.path.join(HERE, f'node{number}.bmp'))


def angle(draw, colour, text=None):
    draw.line([5, 3, 1, 8, 5, 13], fill=colour)
    draw.line([10, 3, 14, 8, 10, 13], fill=colour)
    if text:
        draw.text((5, 2), text, fill=colour)


node(2911, lambda d: (angle(d, NAVY), d.text((6, 2), '?', fill=NAVY)))
node(2912, lambda d: (d.rectangle([2, 2, 13, 13], outline=MAROON), d.rectangle([5, 5, 10, 10], fill=MAROON)))
node(2913, lambda d: (d.rectangle([3, 3, 12, 12], outline=MAROON), d.line([6, 8, 9, 8], fill=MAROON)))
node(2914, lambda d: (angle(d, GREEN), d.line([6, 8, 9, 8], fill=GREEN)))
node(2915, lambda d: (d.ellipse([2, 2, 13, 13], outline=BLACK), d.text((5, 2), 'f', fill=BLACK)))
node(2916, lambda d: [d.line([3, y, 12, y], fill=BLACK) for y in (4, 7, 10, 13)])
node(2918, lambda d: (angle(d, NAVY), d.rectangle([6, 6, 9, 10], fill=NAVY)))
node(2919, lambda d: (angle(d, TEAL), d.text((6, 2), '!', fill=TEAL)))
node(2920, lambda d: (d.rectangle([3, 3, 12, 12], outline=MAROON), d.rectangle([3, 3, 12, 6], fill=MAROON)))

strip = Image.new('RGB', (230, 22), (0xFF, 0x00, 0xFF))
draw = ImageDraw.Draw(strip)
for i in range(10):
    x = i * 23
    colour = (0, 0, 0) if i % 2 == 0 else (96, 96, 96)
    if (i // 2) % 2 == 0:
        for row in range(3):
            draw.rectangle([x + 5, 5 + row * 5, x + 8, 7 + row * 5], fill=colour)
            draw.line([x + 10, 6 + row * 5, x + 17, 6 + row * 5], fill=colour)
    else:
        for row in range(3):
            draw.line([x + 4, 6 + row * 5, x + 18, 6 + row * 5], fill=colour)
        draw.line([x + 11, 4, x + 11, 17], fill=colour)
strip.save(os.path.join(HERE, 'viewmodes2917.bmp'))

for number, points in ((2921, [1, 2, 6, 2, 3, 6]), (2922, [2, 1, 6, 4, 2, 7])):
    image = Image.new('RGB', (8, 8), GREY)
    ImageDraw.Draw(image).polygon(points, fill=BLACK)
    image.save(os.path.join(HERE, f'button{number}.bmp'))
