#!/usr/bin/env python3
"""Draws the control list view's 16 x 16 kind pictures on the mask colour 0xC0C0C0."""
import os

from PIL import Image, ImageDraw

KINDS = [(1394, 'groupbox'), (1392, 'button'), (1756, 'report'), (1742, 'column'), (1410, 'rectangle'),
         (1398, 'line'), (1738, 'compute'), (1442, 'ole'), (1492, 'inkpicture'), (1404, 'oval'),
         (1412, 'roundrect'), (1432, 'graph'), (1420, 'text'), (1436, 'picture'), (1800, 'dbole')]

here = os.path.dirname(os.path.abspath(__file__))
for i, (number, name) in enumerate(KINDS):
    image = Image.new('RGB', (16, 16), (0xC0, 0xC0, 0xC0))
    draw = ImageDraw.Draw(image)
    colour = ((i * 53) % 200, (i * 97) % 200, (i * 31 + 80) % 256)
    if name == 'oval':
        draw.ellipse([2, 3, 13, 12], outline=colour)
    elif name == 'line':
        draw.line([2, 13, 13, 2], fill=colour)
    elif name == 'roundrect':
        draw.rounded_rectangle([2, 3, 13, 12], radius=3, outline=colour)
    elif name == 'text':
        draw.text((3, 2), 'A', fill=colour)
    else:
        draw.rectangle([2, 3, 13, 12], outline=colour)
        draw.rectangle([5, 6, 10, 9], fill=colour)
    image.save(os.path.join(here, f'{name}{number}.bmp'))
