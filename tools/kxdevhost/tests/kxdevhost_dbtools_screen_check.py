"""The database painter's object tree on a real screen (Wine's X11 driver on Xvfb), as Pillow
reads the pixels kxdevhost copies from under it after "Tables" of a SQLite database is
expanded: each table item shows the table picture left of its text, drawn with the mask
colour transparent (no magenta anywhere in the tree), and the picture is not the category's
folder. With KX_SHOTS set to a folder the picture is kept there as a PNG file."""
# kx_add_test: SCREEN FOCUS
import os
import sqlite3
import sys

from PIL import Image

from kxcheck import Checks, run, temp_dir, windows_path

if not os.environ.get("KX_DISPLAY"):
    print("skipped: no X display")
    sys.exit(0)

checks = Checks()


def magenta(pixel):
    return pixel[0] > 200 and pixel[2] > 200 and pixel[1] < 60


def icon(image, box):
    """The 16x16 picture left of an item's text box, as pixel rows."""
    left, top, _, bottom = box
    middle = (top + bottom) // 2
    x0 = max(0, left - 19)
    return [[image.getpixel((x, y)) for x in range(x0, x0 + 16)] for y in range(middle - 8, middle + 8)]


with temp_dir() as folder:
    database = os.path.join(folder, "screen.db")
    with sqlite3.connect(database) as db:
        db.executescript("create table orders(id integer primary key); create table parts(code text);")
    shot = os.path.join(folder, "tree.bmp")
    lines = run("kxdevhost", "--db-add", "lite", "DRIVER=SQLite3;Database=%s" % database, "--dbtools",
                "open", "lite", "--dbtools", "expand", "Tables", "--dbtools", "rect", "Tables", "--dbtools", "rect",
                "Tables>orders", "--dbtools", "rect", "Tables>parts", "--dbtools", "picture", windows_path(shot))[1]
    lines = lines.splitlines()
    rects = [tuple(int(v) for v in line.split()[1:]) for line in lines if line.startswith("rect ") and "none" not in line]
    checks.true("the category and both tables are shown: %r" % lines, len(rects) == 3 and "picture" in lines)
    if len(rects) == 3 and "picture" in lines:
        image = Image.open(shot).convert("RGB")
        if os.environ.get("KX_SHOTS"):
            image.save(os.path.join(os.environ["KX_SHOTS"], "dbtools_tree.png"))
        width, height = image.size
        pink = [(x, y) for y in range(height) for x in range(width) if magenta(image.getpixel((x, y)))]
        checks.equal("no mask colour left on the screen", pink[:5], [])
        folder_icon = icon(image, rects[0])
        background = image.getpixel((width - 2, height - 2))
        for name, box in (("orders", rects[1]), ("parts", rects[2])):
            picture = icon(image, box)
            drawn = sum(1 for row in picture for pixel in row if pixel != background)
            checks.true("the table picture of %s is drawn (%d pixels)" % (name, drawn), drawn >= 20)
            checks.true("the table picture of %s is not the folder" % name, picture != folder_icon)
        checks.equal("both tables show the same picture", icon(image, rects[1]), icon(image, rects[2]))
checks.done()
