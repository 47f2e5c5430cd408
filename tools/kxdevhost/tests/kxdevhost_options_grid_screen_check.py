"""The options sheet's alignment grid page on a real screen (Wine's X11 driver on Xvfb), as
Pillow reads the sheet the watcher draws: the grid steps typed show in their fields, the
check boxes' labels are drawn in the page's upper part and the hidden "Retain Data to
Design" box leaves its row blank, so that the preview group holds one row of text. With
KX_SHOTS set to a folder the picture is kept there as a PNG file."""
# kx_add_test: SCREEN FOCUS
import os
import sys

from PIL import Image

from kxcheck import Checks, run, temp_dir, windows_path

if not os.environ.get("KX_DISPLAY"):
    print("skipped: no X display")
    sys.exit(0)

checks = Checks()
root = "Software\\KxdevhostOptionsGridScreen\\%d" % os.getpid()
SOURCE = ("release 17;\r\ngridvale(units=1 processing=0)\r\n"
          "header(height=20)\r\ndetail(height=20)\r\nsummary(height=0)\r\nfooter(height=0)\r\n"
          "table(column=(type=long name=a dbname=\"t.a\") retrieve=\"select a from t\")\r\n")


def dark(pixel):
    r, g, b = pixel[:3]
    return r < 90 and g < 90 and b < 90


with temp_dir() as tmp:
    source, ini = os.path.join(tmp, "report.srd"), os.path.join(tmp, "kx.ini")
    with open(source, "wb") as f:
        f.write(b"\xff\xfe" + SOURCE.encode("utf-16-le"))
    with open(ini, "w", encoding="ascii", newline="\r\n") as f:
        f.write("[Gridvale]\n")
    shot = os.path.join(tmp, "grid_page.bmp")
    _, out = run("kxdevhost", "--ini", windows_path(ini), "--reg-root", root, "--painter", "report", source,
                 "--dialog", "110=24;?110;!%s;2" % shot, "--dlg", "options")
    lines = [line for line in out.splitlines() if line.strip()]
    checks.true("the sheet opens", "DIALOG: Gridvale Options" in lines)
    checks.true("the step typed", "110: 24" in lines)
    checks.true("the sheet is drawn", os.path.exists(shot))
    if os.path.exists(shot):
        with Image.open(shot) as picture:
            image = picture.convert("RGB")
        if os.environ.get("KX_SHOTS"):
            image.save(os.path.join(os.environ["KX_SHOTS"], "options_grid_page.png"))
        width, height = image.size
        checks.true("a sheet-sized picture (%dx%d)" % (width, height), width > 300 and height > 200)

        def text_bands(top, bottom, left, right):
            """The runs of rows holding dark pixels (runs closer than 3 rows joined)."""
            bands = []
            for y in range(top, bottom):
                if any(dark(image.getpixel((x, y))) for x in range(left, right)):
                    if bands and y - bands[-1][1] <= 3:
                        bands[-1][1] = y
                    else:
                        bands.append([y, y])
            return bands

        # The check box labels of the grid group (left half, upper part of the page).
        upper = sum(1 for x in range(width // 2) for y in range(40, height // 2) if dark(image.getpixel((x, y))))
        checks.true("the grid group shows text (%d dark pixels)" % upper, upper > 200)
        # The preview group: its caption and one check box below a blank row where the
        # hidden Retain Data box sits.
        bands = text_bands(int(height * 0.55), int(height * 0.8), 30, width // 2)
        checks.equal("the preview group holds its caption and one box (%s)" % bands, len(bands), 2)
        if len(bands) == 2:
            checks.true("a blank row above the Retrieve box (%s)" % bands, bands[1][0] - bands[0][1] > 30)
checks.done()
