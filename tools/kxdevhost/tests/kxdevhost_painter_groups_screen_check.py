"""The Sort and Group dialogs on a real screen (Wine's X11 driver on Xvfb), as Pillow reads
the pictures the watcher copies from them: the sort list's background (the button face)
is not the white of the source list; after two columns are dragged into it, its first two
rows show text and the third is empty, where the empty list showed none; the source list
shows its three names; the group dialog shows the dragged column in its first row only."""
# kx_add_test: SCREEN FOCUS
import os
import sys

from PIL import Image

from kxcheck import Checks, run, temp_dir, windows_path

if not os.environ.get("KX_DISPLAY"):
    print("skipped: no X display")
    sys.exit(0)

checks = Checks()
root = "Software\\KxdevhostPainterGroupsScreen\\%d" % os.getpid()
REPORT = ("release 17;\r\ngridvale(units=1 processing=0)\r\nheader(height=20)\r\ndetail(height=20)\r\n"
          "summary(height=0)\r\nfooter(height=0)\r\n"
          "table(column=(type=long name=a dbname=\"t.a\") column=(type=char(20) name=b dbname=\"t.b\") "
          "column=(type=number name=c dbname=\"t.c\") retrieve=\"select a, b, c from t\")\r\n"
          "column(band=detail id=1 x=\"1\" y=\"1\" height=\"16\" width=\"40\" name=a)\r\n")


def painter(*args):
    return run("kxdevhost", "--reg-root", root, *args)[1].splitlines()


def dark(pixel):
    return sum(pixel[:3]) < 3 * 110


def list_box(image, inside):
    """The colour at `inside` and the box of the pixels of that colour connected to it (a
    list's client inside its border)."""
    w, h = image.size
    colour = image.getpixel(inside)
    seen = {inside}
    pending = [inside]
    while pending:
        x, y = pending.pop()
        for near in ((x + 1, y), (x - 1, y), (x, y + 1), (x, y - 1)):
            if near not in seen and 0 <= near[0] < w and 0 <= near[1] < h and image.getpixel(near) == colour:
                seen.add(near)
                pending.append(near)
    return colour, (min(x for x, _ in seen), min(y for _, y in seen), max(x for x, _ in seen) + 1,
                    max(y for _, y in seen) + 1)


def dark_in_row(image, box, row, height):
    """The dark pixels in row `row` (from 1) of a list's box."""
    left, top, right, _ = box
    band = (left, top + (row - 1) * height, right, top + row * height)
    return sum(1 for pixel in image.crop(band).getdata() if dark(pixel))


def attempt(tmp):
    """One run of both dialogs with their pictures: the failed checks' descriptions."""
    failed = []

    def true(what, cond):
        if not cond:
            failed.append(what)

    def equal(what, got, want):
        true("%s: got %r, want %r" % (what, got, want), got == want)

    report = os.path.join(tmp, "r.srd")
    with open(report, "w", encoding="utf-16") as f:
        f.write(REPORT)
    before, after, group = (os.path.join(tmp, name) for name in ("before.bmp", "after.bmp", "group.bmp"))
    for path in (before, after, group):
        if os.path.exists(path):
            os.remove(path)
    lines = painter("--painter", "report", report,
                    "--dialog", "?112@*;!%s;112@2>111@1;112@3>111@2;?111@*;!%s;2|112@1>111@1;!%s;2"
                    % (windows_path(before), windows_path(after), windows_path(group)),
                    "--frame-command", "2136", "--frame-command", "3350", "--close")
    equal("the rows dragged in", [l for l in lines if l.startswith("111@")], ["111@1: b\tA", "111@2: c\tA"])
    pictures = {}
    for path in (before, after, group):
        true("%s written" % os.path.basename(path), os.path.exists(path))
        if os.path.exists(path):
            pictures[path] = Image.open(path).convert("RGB")
    if len(pictures) != 3:
        return failed
    one, two, three = pictures[before], pictures[after], pictures[group]
    equal("one size before and after", one.size, two.size)
    w, h = two.size
    row = 16  # 166 thousandths of an inch at 96 pixels per inch
    # The sort list (right) on the button face, the source list (left) white.
    face, target = list_box(two, (int(w * 0.7), int(h * 0.72)))
    white, source = list_box(two, (int(w * 0.2), int(h * 0.72)))
    equal("the source list is white", white, (255, 255, 255))
    true("the sort list is not: %r" % (face,), face != white)
    true("rows 1 and 2 of the sort list show the dragged columns: %r" % (
        [dark_in_row(two, target, n, row) for n in (1, 2, 3)],),
        dark_in_row(two, target, 1, row) > 5 and dark_in_row(two, target, 2, row) > 5)
    equal("row 3 of the sort list is empty", dark_in_row(two, target, 3, row), 0)
    true("the source list shows its three names", all(dark_in_row(two, source, n, row) > 0 for n in (1, 2, 3)))
    equal("the empty sort list showed nothing",
          dark_in_row(one, list_box(one, (int(w * 0.7), int(h * 0.72)))[1], 1, row), 0)
    _, grouped = list_box(three, (int(w * 0.75), int(h * 0.72)))
    true("the group list shows its item", dark_in_row(three, grouped, 1, row) > 5)
    equal("and nothing below it", dark_in_row(three, grouped, 2, row), 0)
    return failed


# The watcher copies a dialog from the screen, which the X server may not have drawn yet:
# a run whose pictures miss is run again, up to three times.
with temp_dir() as tmp:
    failed = []
    for _ in range(3):
        failed = attempt(tmp)
        if not failed:
            break
    checks.equal("the pictures' checks", failed, [])

checks.done()
