# kx_add_test: SCREEN
"""The XML (GVEX) and XHTML (GVEH) template views' trees as the screen shows them: each item's
node picture is drawn in front of its label, from the top down in the tree's order (the
pictures found in the grab by their pixels, matched with the kinds the tree control holds),
element labels in maroon and the declaration's in navy."""
import os
import re

from PIL import Image

from kxcheck import Checks, temp_dir, windows_path
from template_reports import COLUMNS, CONTROLS, DATA, GROUP, HEAD, host, template_ops, write

checks = Checks()
HERE = os.path.dirname(os.path.abspath(__file__))
PICTURES = os.path.join(HERE, "..", "..", "..", "reportpainter", "module", "pictures")
MASK = (0xC0, 0xC0, 0xC0)
# The image list's pictures in order (the tree control's image index is the position).
ORDER = [2911, 2911, 2912, 2913, 2913, 1742, 1738, 1756, 1420, 2915, 2916, 2914, 2919, 2918, 2920]
FILES = {2911: "templates/node2911.bmp", 2912: "templates/node2912.bmp", 2913: "templates/node2913.bmp",
         2914: "templates/node2914.bmp", 2915: "templates/node2915.bmp", 2916: "templates/node2916.bmp",
         2918: "templates/node2918.bmp", 2919: "templates/node2919.bmp", 2920: "templates/node2920.bmp",
         1742: "controllist/column1742.bmp", 1738: "controllist/compute1738.bmp",
         1756: "controllist/report1756.bmp", 1420: "controllist/text1420.bmp"}


def picture(number):
    with Image.open(os.path.join(PICTURES, FILES[number])) as image:
        rgb = image.convert("RGB")
        return [(x, y, rgb.getpixel((x, y))) for y in range(16) for x in range(16) if rgb.getpixel((x, y)) != MASK]


def found_pictures(grab, numbers):
    """(y, number) for every place a picture is drawn whole in the left part of the grab."""
    pixels = grab.load()
    width, height = grab.size
    out = []
    for number in numbers:
        opaque = picture(number)
        x0, y0, first = opaque[0]
        for y in range(0, height - 15):
            for x in range(0, min(width, 200) - 15):
                if pixels[x + x0, y + y0] != first:
                    continue
                if all(pixels[x + px, y + py] == colour for px, py, colour in opaque):
                    out.append((y, number))
    return sorted(set(out))


def has_colour(grab, colour):
    return any(pixel == colour for pixel in grab.getdata())


with temp_dir() as tmp:
    report = os.path.join(tmp, "emp.srd")
    write(report, HEAD + COLUMNS + GROUP + CONTROLS + DATA)
    for kind in ("xml", "xhtml"):
        grab = os.path.join(tmp, kind + ".bmp")
        lines = host(report, "--size", "900x700", *template_ops(["open", kind], ["view", "items"],
                                                                 ["picture", windows_path(grab)]))
        checks.equal("%s view opened" % kind, lines[0], "0x00000000")
        indexes = [int(m.group(1)) for m in (re.match(r"^\s*(\d+)( bold)?\|", line) for line in lines[1:]) if m]
        with Image.open(grab) as image:
            shot = image.convert("RGB")
        found = found_pictures(shot, sorted({ORDER[i] for i in indexes}))
        shown = [number for _, number in found]
        # The items that fit in the view, from the top: their pictures in the tree's order (the
        # selected first item's picture may be drawn blended with the selection colour).
        expected = [ORDER[i] for i in indexes]
        if shown and expected and shown[0] != expected[0]:
            expected = expected[1:]
        expected = expected[:len(shown)]
        checks.true("%s: pictures drawn (%d)" % (kind, len(shown)), len(shown) >= min(len(indexes), 6))
        checks.equal("%s: pictures in the tree's order" % kind, shown, expected)
        checks.true("%s: element labels in maroon" % kind, has_colour(shot, (128, 0, 0)))
        if kind == "xml":
            checks.true("xml: the declaration's label in navy", has_colour(shot, (0, 0, 128)))

checks.done()
