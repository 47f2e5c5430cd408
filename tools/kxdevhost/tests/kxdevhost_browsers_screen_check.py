"""kxlibrary's tree and list browsers on a real screen (Wine's X11 driver on Xvfb), as
Pillow reads the pixels kxdevhost copies from under them: the tree's rows with their
folder and file pictures, the selected node in the highlight colour, an expanded folder's
children indented below it and the source-control state glyph of a file the stand-in
kxsrcctl.dll gives a status; the list's header and rows with their pictures and glyph and
the selected row highlighted. With KX_SHOTS set to a folder the pictures are kept there as
PNG files."""
# kx_add_test: SCREEN FOCUS
import os
import sys

from PIL import Image

from kxcheck import BIN, Checks, run, temp_dir, windows_path

if not os.environ.get("KX_DISPLAY"):
    print("skipped: no X display")
    sys.exit(0)

checks = Checks()
SRCCTL = windows_path(os.path.join(os.path.dirname(BIN.rstrip("/")), "srcctl", "kxsrcctl.dll"))


def host(*args):
    return run("kxdevhost", "--srcctl", SRCCTL, "--size", "360x300", *args)[1].splitlines()


def glyph_red(pixel):
    r, g, b = pixel[:3]
    return r > 150 and g < 80 and b < 80


def folder_yellow(pixel):
    r, g, b = pixel[:3]
    return r > 180 and g > 130 and b < 110


def ink(pixel):
    return sum(pixel[:3]) < 600


def count(image, box, test):
    return sum(1 for pixel in image.crop(box).getdata() if test(pixel))


def rows_of(image, test, left, right):
    """The pixel rows (y) in which a pixel between left and right passes the test."""
    return [y for y in range(image.size[1]) if any(test(image.getpixel((x, y))) for x in range(left, right))]


with temp_dir() as scratch:
    folder = os.environ.get("KX_SHOTS") or scratch
    top = os.path.join(scratch, "top")
    os.makedirs(os.path.join(top, "inner", "deeper"))
    for name in ("alpha.txt", "beta.txt", "gamma.txt"):
        with open(os.path.join(top, name), "wb") as f:
            f.write(b"x")
    with open(os.path.join(top, "inner", "deep.txt"), "wb") as f:
        f.write(b"x")
    # The stand-in gives alpha.txt a status that shows the third state glyph (red).
    os.environ["KX_SRCCTL_SCRIPT"] = "valid=1;status." + windows_path(os.path.join(top, "alpha.txt")) + "=3"
    highlight = tuple(int(part) for part in host("--syscolor", "13")[-1].split(","))
    tree_shot = os.path.join(folder, "tree.bmp")
    list_shot = os.path.join(folder, "list.bmp")
    url = "file://" + windows_path(top)
    lines = host("--tbrowser", "new", url, "--tbrowser", "expand", "top>inner", "--tbrowser", "select",
                 "top>beta.txt", "--tbrowser", "picture", tree_shot, "--tbrowser", "dump")
    checks.true("the tree's picture is written", any(line.startswith("picture ") for line in lines))
    with Image.open(tree_shot) as shot:
        tree = shot.convert("RGB")
        tree.save(tree_shot[:-4] + ".png")
    width, height = tree.size
    selected = [y for y in range(height) if count(tree, (0, y, width, y + 1), lambda p: p == highlight) > 20]
    checks.true(f"one node is drawn in the highlight colour {highlight}", 8 <= len(selected) <= 24)
    # The rows shown: top, inner, deeper, deep.txt, alpha.txt, beta.txt, gamma.txt.
    nodes = [line for line in lines if " image=" in line]
    checks.equal("seven nodes", len(nodes), 7)
    checks.true("alpha.txt carries state 3", any(line.strip().startswith("alpha.txt ") and "state=3" in line
                                                  for line in nodes))
    red = rows_of(tree, glyph_red, 0, width // 2)
    checks.true(f"one row shows the red glyph ({len(red)} pixel rows)", 3 <= len(red) <= 16)
    if red and selected:
        checks.true("the glyph is on the row above the selected one", 0 < selected[0] - red[0] < 24)
    if selected and len(nodes) == 7:
        row = (selected[-1] - selected[0] + 1)
        # beta.txt is the sixth row.
        checks.true(f"the highlight is on the sixth row ({selected[0]}, row height {row})",
                    abs(selected[0] // max(row, 1) - 5) <= 1)
    # Three folder pictures (top, inner, deeper), and three levels of indent: each row's
    # first ink further right a level down.
    yellow = rows_of(tree, folder_yellow, 0, width // 2)
    checks.true(f"the folders show their pictures ({len(yellow)} rows of yellow)", len(yellow) >= 3 * 8)
    starts = {}
    for y in yellow:
        starts.setdefault(min(x for x in range(width // 2) if folder_yellow(tree.getpixel((x, y)))), y)
    checks.true(f"three levels of folders ({sorted(starts)})", len(starts) >= 3)

    lines = host("--lbrowser", "new", url, "--lbrowser", "select", "gamma.txt", "--lbrowser", "picture", list_shot,
                 "--lbrowser", "rows")
    checks.true("the list's picture is written", any(line.startswith("picture ") for line in lines))
    with Image.open(list_shot) as shot:
        listed = shot.convert("RGB")
        listed.save(list_shot[:-4] + ".png")
    width, height = listed.size
    selected = [y for y in range(height) if count(listed, (0, y, width // 2, y + 1), lambda p: p == highlight) > 20]
    checks.true(f"the selected row is highlighted ({len(selected)} rows)", 8 <= len(selected) <= 24)
    yellow = rows_of(listed, folder_yellow, 0, 40)
    checks.true(f"the folder row shows its picture ({len(yellow)} rows of yellow)", len(yellow) >= 8)
    files = rows_of(listed, ink, 0, 16)
    checks.true(f"the file rows show their pictures ({len(files)} rows of ink)", len(files) >= 3 * 8)
    red = rows_of(listed, glyph_red, 0, 40)
    checks.true(f"the list's row shows the red glyph ({len(red)} pixel rows)", 3 <= len(red) <= 16)
    header = count(listed, (0, 0, width, 20), lambda p: sum(p) < 300)
    checks.true(f"the header's texts ({header} dark pixels)", header > 40)

checks.done()
