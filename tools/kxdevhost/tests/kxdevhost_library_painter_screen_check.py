"""The library painter's two docked views on a real screen (Wine's X11 driver on Xvfb) at
800x600, as Pillow reads the pixels kxdevhost copies from under the painter window: the
tree on the left third showing a folder's nodes, the list on the right with its header and
one row per file of the folder the tree selected, the docking bar between them, each view
with its title. With KX_SHOTS set to a folder the picture is kept there as a PNG file."""
# kx_add_test: SCREEN FOCUS
import os
import sys

from PIL import Image

from kxcheck import Checks, run, temp_dir, windows_path

if not os.environ.get("KX_DISPLAY"):
    print("skipped: no X display")
    sys.exit(0)

checks = Checks()
ROOT = "Software\\KxdevhostLibraryPainterScreen\\%d" % os.getpid()


def ink(pixel):
    return sum(pixel[:3]) < 300


def white(pixel):
    return min(pixel[:3]) > 235


def ink_rows(image, left, right, top, bottom):
    """The rows of the box that hold dark (text) pixels."""
    rows = []
    for y in range(top, bottom):
        if any(ink(image.getpixel((x, y))) for x in range(left, right)):
            rows.append(y)
    return rows


with temp_dir() as scratch:
    top = os.path.join(scratch, "top")
    for folder in ("alpha", "beta", "gamma"):
        os.makedirs(os.path.join(top, folder))
    for name in ("first.txt", "second.txt", "third.txt", "fourth.txt"):
        with open(os.path.join(top, "beta", name), "w") as f:
            f.write(name)
    shot = os.path.join(scratch, "painter.bmp")
    lines = run("kxdevhost", "--reg-root", ROOT, "--size", "800x600", "--libpainter", "open",
                "--libpainter", "view", "tree", "--tbrowser", "root", "file://" + windows_path(top),
                "--tbrowser", "select", "top>beta", "--libpainter", "view", "list",
                "--libpainter", "picture", shot)[1].splitlines()
    checks.equal("the painter opens", lines[:1], ["opened"])
    checks.true("the picture is 800x600: %r" % lines[-3:], "picture 800 600" in lines)
    image = Image.open(shot).convert("RGB")
    if os.environ.get("KX_SHOTS"):
        image.save(os.path.join(os.environ["KX_SHOTS"], "library_painter.png"))
    width, height = image.size
    checks.equal("the picture's size", (width, height), (800, 600))

    # The docking bar between the views: a column whose pixels are neither the views' white
    # nor ink, near 36 percent of the width.
    middle = height // 2
    bar = [x for x in range(200, 400)
           if all(not white(image.getpixel((x, y))) for y in range(middle - 40, middle + 40))]
    checks.true("a bar between the tree and the list near 36%%: %r" % bar[:8],
                bool(bar) and 250 <= bar[0] <= 320)
    split = bar[0] if bar else 288

    # The tree: its nodes' labels (root, three folders) as separate rows of ink.
    tree_rows = ink_rows(image, 8, split - 8, 22, height - 20)
    groups = [y for index, y in enumerate(tree_rows) if index == 0 or y - tree_rows[index - 1] > 2]
    checks.true("the tree shows the folder and its three folders: %d rows" % len(groups), len(groups) >= 4)

    # Each folder node carries the image service's yellow folder picture before its label.
    def yellow(pixel):
        return pixel[0] > 200 and pixel[1] > 150 and pixel[2] < 120

    folder_rows = [y for y in range(22, 120) if any(yellow(image.getpixel((x, y))) for x in range(8, 70))]
    folder_groups = [y for index, y in enumerate(folder_rows) if index == 0 or y - folder_rows[index - 1] > 2]
    checks.true("the tree's four folders show their folder pictures: %r" % folder_groups, len(folder_groups) >= 4)

    # The list: a header row and one row per file of the selected folder.
    list_rows = ink_rows(image, split + 10, width - 10, 22, height - 40)
    groups = [y for index, y in enumerate(list_rows) if index == 0 or y - list_rows[index - 1] > 2]
    checks.true("the list shows its header and the four files: %d rows" % len(groups), len(groups) >= 5)
    # Below the list's rows the view is empty (white).
    below = groups[-1] + 20 if groups else height // 2
    checks.true("nothing below the list's rows",
                all(white(image.getpixel((x, y))) for x in range(split + 40, width - 40, 7)
                    for y in range(below, min(height - 30, below + 60), 5)))
checks.done()
