"""The painter's canvas on a real screen (Wine's X11 driver on Xvfb) while input edits it,
as Pillow reads kxdevhost's screen grabs: a rectangle selected by a click shows four inverted
handle squares at its outer corners and none at the middle of its sides; after a drag
the screen shows exactly what a fresh paint of the canvas gives, so no drag outline is
left behind, and the squares follow the rectangle."""
# kx_add_test: SCREEN FOCUS
import os
import shutil
import sys

from PIL import Image

from kxcheck import Checks, fixture, run, temp_dir

if not os.environ.get("KX_DISPLAY"):
    print("skipped: no X display")
    sys.exit(0)

checks = Checks()
root = "Software\\KxdevhostPainterInputScreen\\%d" % os.getpid()
DATA = fixture("tools", "kxdevhost", "tests", "data", "painter")


def pixels(path):
    with Image.open(path) as image:
        return image.convert("RGB")


def inverted(a, b):
    return all(x + y == 255 for x, y in zip(a, b))


def corners(left, top, right, bottom):
    """The centres of the four handle squares of a rectangle (handles 4 by 4 pixels)."""
    l, t, r, b = left - 1, top - 1, right + 1, bottom + 1
    return [(l - 2, t - 2), (r + 2, t - 2), (l - 2, b + 2), (r + 2, b + 2)]


with temp_dir() as folder:
    source = os.path.join(folder, "free1.srd")
    shutil.copy(os.path.join(DATA, "free1.srd"), source)
    shot = {name: os.path.join(folder, name + ".bmp") for name in ("plain", "lit", "dragged", "painted")}
    # r_box lies at 9,271 to 109,287 in the footer.
    _, out = run("kxdevhost", "--reg-root", root, "--painter", "report", source, "--screen-grab", shot["plain"],
                 "--click", "50", "279", "--screen-grab", shot["lit"],
                 "--drag", "50", "279", "200", "279", "6", "--screen-grab", shot["dragged"],
                 "--picture", shot["painted"], "--draw", "kxDrawGetGobScreenRect", "@7", "out:4")
    lines = out.splitlines()
    checks.equal("grabs written", lines[-6:-1], ["", "", "", "", ""])
    # Where the painter placed the box after the drag (it snaps the move to its grid); the
    # drag takes it clear of where it was, so its new squares invert the plain background.
    moved = [int(v) for v in lines[-1].split(" ")[-1].split(",")]
    plain, lit, dragged, painted = (pixels(shot[n]) for n in ("plain", "lit", "dragged", "painted"))
    for point in corners(9, 271, 109, 287):
        checks.true("handle square at %s" % (point,), inverted(plain.getpixel(point), lit.getpixel(point)))
    for point in [(59, 268), (59, 290), (6, 279), (112, 279)]:
        checks.equal("no handle at the side's middle %s" % (point,), lit.getpixel(point), plain.getpixel(point))
    checks.equal("same size", dragged.size, painted.size)
    differing = [(x, y) for y in range(dragged.size[1]) for x in range(dragged.size[0])
                 if dragged.getpixel((x, y)) != painted.getpixel((x, y))]
    checks.equal("the screen after the drag is a fresh paint", differing[:8], [])
    checks.true("the drag moved the box", moved[:2] != [9, 271])
    for point in corners(*moved):
        checks.true("handle square moved to %s" % (point,), inverted(plain.getpixel(point), dragged.getpixel(point)))

checks.done()
