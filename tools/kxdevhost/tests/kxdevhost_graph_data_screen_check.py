"""The Graph Data dialog on a real screen (Wine's X11 driver on Xvfb), as Pillow reads the
dialog watcher's picture of it: the sample beside the type list draws the chosen type over
the engine's sample values on the dialog's own colour (no black ground), the type list shows
the types' icons."""
# kx_add_test: SCREEN FOCUS
import os
import sys

from PIL import Image

from kxcheck import Checks, run, temp_dir, windows_path

if not os.environ.get("KX_DISPLAY"):
    print("skipped: no X display")
    sys.exit(0)

checks = Checks()

SOURCE = ("release 17;\r\ngridvale(units=1 processing=0)\r\nheader(height=20)\r\ndetail(height=20)\r\n"
          "summary(height=220)\r\nfooter(height=0)\r\n"
          "table(column=(type=char(10) name=city dbname=\"city\") column=(type=number name=amount "
          "dbname=\"amount\"))\r\n"
          "graph(band=summary name=g_sales x=\"10\" y=\"5\" height=\"200\" width=\"300\" graphtype=\"7\" "
          "category=\"city\" values=\"sum(amount for graph)\" range=0)\r\n")
SAMPLE_RED = (255, 0, 0)
ICON_BLUE = (0x30, 0x50, 0xC0)

with temp_dir() as tmp:
    source = os.path.join(tmp, "graph.srd")
    with open(source, "wb") as f:
        f.write(b"\xff\xfe" + SOURCE.encode("utf-16-le"))
    picture = os.path.join(tmp, "dialog.bmp")
    _, out = run("kxdevhost", "--painter", "report", source, "--dialog",
                 "119#3;!%s;2" % windows_path(picture), "--dlg", "graph-data", "g_sales")
    with Image.open(picture) as image:
        shown = image.convert("RGB")
    pixels = list(shown.getdata())
    checks.true("the sample's columns are drawn (%d red pixels)" % pixels.count(SAMPLE_RED),
                pixels.count(SAMPLE_RED) > 200)
    checks.true("the type list shows its icons (%d icon pixels)" % pixels.count(ICON_BLUE),
                pixels.count(ICON_BLUE) > 200)
    # Between and above the columns lies the dialog's light ground.
    red = [(i % shown.size[0], i // shown.size[0]) for i, p in enumerate(pixels) if p == SAMPLE_RED]
    if red:
        left, right = min(x for x, _ in red), max(x for x, _ in red)
        top, bottom = min(y for _, y in red), max(y for _, y in red)
        box = [shown.getpixel((x, y)) for y in range(top, bottom + 1) for x in range(left, right + 1)]
        light = sum(1 for p in box if sum(p) > 600)
        checks.true("a light ground between the columns (%d of %d)" % (light, len(box)), light > len(box) // 4)

checks.done()
