"""The edit style dialog's edit mask page on a real screen (Wine's X11 driver on Xvfb), as
Pillow reads the dialog the watcher draws: a number column's mask style shows its masks
control and options control with text drawn in them, and the Masks list with the number
type's predefined masks. With KX_SHOTS set to a folder the picture is kept there as a PNG
file."""
# kx_add_test: SCREEN FOCUS
import os
import sys

from PIL import Image

from kxcheck import Checks, run, temp_dir

if not os.environ.get("KX_DISPLAY"):
    print("skipped: no X display")
    sys.exit(0)

checks = Checks()
root = "Software\\KxdevhostMaskPageScreen\\%d" % os.getpid()

SOURCE = (
    "release 17;\r\ngridvale(units=1 processing=0)\r\n"
    "header(height=20)\r\ndetail(height=20)\r\nsummary(height=0)\r\nfooter(height=0)\r\n"
    "table(column=(type=number name=m dbname=\"t.m\") retrieve=\"select m from t\")\r\n"
    "column(band=detail id=1 x=\"1\" y=\"2\" height=\"16\" width=\"60\" name=m editmask.mask=\"###,##0\" "
    "editmask.spin=yes editmask.spinrange=\"1~~99\")\r\n"
)


def dark(pixel):
    r, g, b = pixel[:3]
    return r < 90 and g < 90 and b < 90


with temp_dir() as tmp:
    source = os.path.join(tmp, "report.srd")
    with open(source, "wb") as f:
        f.write(b"\xff\xfe" + SOURCE.encode("utf-16-le"))
    shot = os.path.join(tmp, "mask_page.bmp")
    _, out = run("kxdevhost", "--reg-root", root, "--painter", "report", source,
                 "--dialog", "?113;?124*;!%s;2" % shot, "--dlg", "editstyle", "m")
    lines = [line for line in out.splitlines() if line.strip()]
    checks.true("the edit mask kind is chosen", "113: EditMask" in lines)
    checks.true("the Masks list holds the number masks",
                any(line.startswith("124: # - Number\t[currency(7)] - International") for line in lines))
    checks.true("the dialog is drawn", os.path.exists(shot))
    if os.path.exists(shot):
        with Image.open(shot) as picture:
            image = picture.convert("RGB")
        if os.environ.get("KX_SHOTS"):
            image.save(os.path.join(os.environ["KX_SHOTS"], "mask_page.png"))
        width, height = image.size
        checks.true("a dialog-sized picture", width > 300 and height > 200)
        # Text is drawn in the masks and options controls (the upper half) and in the list.
        upper = sum(1 for x in range(width) for y in range(30, height // 2) if dark(image.getpixel((x, y))))
        lower = sum(1 for x in range(width // 3) for y in range(height // 2, height - 40)
                    if dark(image.getpixel((x, y))))
        checks.true("the masks and options show text (%d dark pixels)" % upper, upper > 200)
        checks.true("the Masks list shows entries (%d dark pixels)" % lower, lower > 100)

checks.done()
