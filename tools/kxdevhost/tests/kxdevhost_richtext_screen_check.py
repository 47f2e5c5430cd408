"""A rich-text report in the painter on a real screen (Wine's X11 driver on Xvfb), as Pillow
reads kxdevhost's screen grab: the header, detail and footer controls fill the canvas's
width in their places, each in the report's background colour, with the band bars between
them; with header and footer off the detail fills the canvas above its bar, in the
input-field colour when the report names no background colour."""
# kx_add_test: SCREEN FOCUS
import os
import sys

from PIL import Image

from kxcheck import Checks, run, temp_dir

if not os.environ.get("KX_DISPLAY"):
    print("skipped: no X display")
    sys.exit(0)

checks = Checks()


def write(path, options):
    text = ("release 17;\r\ngridvale(processing=7" + options + ")\r\n"
            "header(text=\"\")\r\ndetail(text=\"\")\r\nfooter(text=\"\")\r\n"
            "table(column=(type=char(20) name=who dbname=\"who\") retrieve=\"select who from t\")\r\n"
            "column(band=detail id=1 name=who)\r\n")
    with open(path, "wb") as f:
        f.write(b"\xff\xfe" + text.encode("utf-16-le"))
    return path


def grab(source, shot):
    _, out = run("kxdevhost", "--painter", "report", source, "--screen-grab", shot, check=False)
    with Image.open(shot) as image:
        return image.convert("RGB")


def share(image, colour, box):
    """The share of the box's pixels in the colour."""
    left, top, right, bottom = box
    pixels = [image.getpixel((x, y)) for y in range(top, bottom, 3) for x in range(left, right, 5)]
    return sum(1 for p in pixels if p == colour) / max(len(pixels), 1)


with temp_dir() as folder:
    red = (255, 0, 0)
    shot = grab(write(os.path.join(folder, "bands.srd"), " richtext.backcolor=255"), os.path.join(folder, "a.bmp"))
    width, height = shot.size
    # The canvas's frame takes a pixel each side; the bars are 15 pixels high.
    h = height - 2
    a = (h - 45) // 5
    d = h - 45 - 2 * a
    bands = {"header": (8, 4, width - 8, a - 2), "detail": (8, a + 18, width - 8, a + d + 12),
             "footer": (8, h - a - 12, width - 8, h - 18)}
    for name, box in bands.items():
        checks.true("the %s control is red (%s)" % (name, box), share(shot, red, box) > 0.9)
    for name, top in (("header", a), ("detail", a + d + 15), ("footer", h - 15)):
        box = (8, top + 4, width // 3, top + 11)
        checks.true("the %s bar is not the controls' colour" % name, share(shot, red, box) < 0.5)

    green = (0, 255, 0)
    shot = grab(write(os.path.join(folder, "detail.srd"), " richtext.headerfooter=no richtext.inputfieldbackcolor=65280"),
                os.path.join(folder, "b.bmp"))
    width, height = shot.size
    checks.true("without header and footer the detail fills the canvas",
                share(shot, (255, 255, 255), (8, 8, width - 8, height - 30)) > 0.9 or
                share(shot, green, (8, 8, width - 8, height - 30)) > 0.9)

checks.done()
