"""The label dialog on a real screen (Wine's X11 driver on Xvfb), as Pillow reads the
pictures the watcher draws: the chosen stock's name is drawn in the "Predefined Label" box
at the dialog's top, and typing a new width changes only the pixels of the Width field, in
the left-hand Label group under the box, where the new digits are drawn dark. With KX_SHOTS
set to a folder the pictures are kept there as PNG files."""
# kx_add_test: SCREEN FOCUS
import configparser
import os
import sys

from PIL import Image, ImageChops

from kxcheck import Checks, run, temp_dir, windows_path

if not os.environ.get("KX_DISPLAY"):
    print("skipped: no X display")
    sys.exit(0)

checks = Checks()
root = "Software\\KxdevhostLabelScreen\\%d" % os.getpid()


def dark(pixel):
    return max(pixel[:3]) < 90


with temp_dir() as tmp:
    ini = os.path.join(tmp, "KXLABELS.INI")
    labels = configparser.ConfigParser(interpolation=None)
    labels.optionxform = str
    labels["labels"] = {"Avery 5160": "", "Badge": ""}
    labels["Avery 5160"] = {"columns": "3", "rows": "10", "height": "1000", "width": "2625"}
    with open(ini, "w") as f:
        labels.write(f)
    first, second = os.path.join(tmp, "label_first.bmp"), os.path.join(tmp, "label_width.bmp")
    _, out = run("kxdevhost", "--reg-root", root, "--labels-file", windows_path(ini), "--dialog",
                 "!%s;163=8.888;?163;!%s;2" % (windows_path(first), windows_path(second)), "--dlg", "label")
    lines = [line for line in out.splitlines() if line.strip()]
    checks.true("the dialog opens", "DIALOG: Specify Label Specifications" in lines)
    checks.true("the width typed", "163: 8.888" in lines)
    checks.true("both pictures drawn", os.path.exists(first) and os.path.exists(second))
    if os.path.exists(first) and os.path.exists(second):
        with Image.open(first) as a, Image.open(second) as b:
            before, after = a.convert("RGB"), b.convert("RGB")
        if os.environ.get("KX_SHOTS"):
            before.save(os.path.join(os.environ["KX_SHOTS"], "label_dialog.png"))
            after.save(os.path.join(os.environ["KX_SHOTS"], "label_dialog_width.png"))
        width, height = before.size
        checks.true("a dialog-sized picture (%dx%d)" % (width, height), width > 300 and height > 200)
        checks.equal("both pictures of one size", after.size, before.size)

        # The stock's name in the box at the top (the box spans about a quarter to three
        # quarters of the width, within the top eighth of the dialog below its caption).
        name = sum(1 for x in range(int(width * 0.27), int(width * 0.7)) for y in range(int(height * 0.04),
                                                                                          int(height * 0.2))
                   if dark(before.getpixel((x, y))))
        checks.true("the stock's name drawn in the box (%d dark pixels)" % name, name > 40)

        # Only the Width field changed: its box is the Label group's upper edit, left of the
        # middle and in the upper third.
        box = ImageChops.difference(before, after).getbbox()
        checks.true("the picture changed where the width was typed (%s)" % (box,), box is not None)
        if box:
            left, top, right, bottom = box
            checks.true("the change within the Width field's columns (%s of %d)" % (box, width),
                        left > width * 0.12 and right < width * 0.4)
            checks.true("the change within the Width field's rows (%s of %d)" % (box, height),
                        top > height * 0.15 and bottom < height * 0.4)
            digits = sum(1 for x in range(left, right) for y in range(top, bottom) if dark(after.getpixel((x, y))))
            checks.true("the new digits drawn dark (%d)" % digits, digits > 15)
checks.done()
