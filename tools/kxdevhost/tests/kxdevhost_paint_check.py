"""Property lists as Pillow reads them from kxdevhost --props paint: the empty state's
text under the tab control, the tab strip of a list with groups, a Boolean row's box
with and without its check mark, the divider's line across the page and the swatch of
the colour 255."""
# kx_add_test: FOCUS
import os

from PIL import Image

from kxcheck import Checks, run, temp_dir


def dark(image, box, below=96):
    """The number of pixels darker than `below` in the box (left, top, right, bottom)."""
    pixels = image.convert("L").crop(box)
    return sum(1 for value in pixels.getdata() if value < below)


def window(lines, kind, text):
    """x, y, w, h of the first shown window of the class and text in "windows" output."""
    for line in lines:
        parts = line.split(" ", 8)
        if len(parts) >= 8 and parts[0] == "win" and parts[1] == kind and parts[6] == "shown" and \
                (len(parts) == 9 and parts[8] == text or text == ""):
            return tuple(int(v) for v in parts[2:6])
    raise AssertionError(f"no {kind} {text!r} in {lines}")


checks = Checks()
with temp_dir() as folder:
    empty, rows, cleared = (os.path.join(folder, name) for name in ("empty.bmp", "rows.bmp", "cleared.bmp"))
    _, out = run("kxdevhost", "--props", "paint", empty,
                 "--props", "add", "b", "Style=Boolean\\tLabel=Check me", "--props", "set", "b", "true",
                 "--props", "add", "d", "Style=Divider\\tLabel=Split", "--props", "add", "o", "Group=Other",
                 "--props", "add", "c", "Style=Color\\tLabel=Colour", "--props", "set", "c", "255",
                 "--props", "windows", "--props", "paint", rows,
                 "--props", "set", "b", "false", "--props", "paint", cleared)
    lines = out.splitlines()
    with Image.open(empty) as image:
        checks.true("'No properties to display.' at (20, 40)", dark(image, (20, 40, 200, 56)) > 40)
        checks.equal("no tab strip without groups", dark(image, (2, 2, 100, 18)), 0)
    box = window(lines, "Button", "Check me")
    divider = window(lines, "Static", "Split")
    colour = window(lines, "ComboBox", "Red")
    with Image.open(rows) as image, Image.open(cleared) as plain:
        checks.true("the tab strip shows 'General'", dark(image, (2, 2, 60, 18)) > 20)
        square = (box[0], box[1], box[0] + 16, box[1] + box[3])
        checks.true("the check box's frame", dark(plain, square, 200) > 20)
        checks.true("the check mark", dark(image, square) > dark(plain, square) + 5)
        middle = divider[1] + divider[3] // 2
        checks.true("the divider's line", dark(image, (divider[0] + 100, middle - 2, divider[0] + 280, middle + 2)) > 300)
        red = image.convert("RGB").crop((colour[0], colour[1], colour[0] + 40, colour[1] + colour[3]))
        checks.true("the swatch of 255", sum(1 for p in red.getdata() if p == (255, 0, 0)) > 40)
checks.done()
