"""The pipeline painter window on a real screen (Wine's X11 driver on Xvfb), as Pillow reads
the pixels kxdevhost copies from under it after a stored pipeline entry is opened: the
options grid stacked above the column grid, both as wide as the painter, each showing its
cells' texts (dark pixels on the grid's light ground). With KX_SHOTS set to a folder the picture is kept there as a PNG file."""
# kx_add_test: SCREEN FOCUS
import os
import sys

from PIL import Image

from kxcheck import Checks, run, temp_dir, windows_path
from pipe_entries import (reg_args, DESTINATION_ID, SOURCE_ID, SOURCE_NOTE, databases, definition,
                          destination_note, library as make_library, settings)

if not os.environ.get("KX_DISPLAY"):
    print("skipped: no X display")
    sys.exit(0)

checks = Checks()

DEFINITION = definition(100, 100, [SOURCE_ID, SOURCE_NOTE], "orders", [DESTINATION_ID, destination_note("note")],
                        "orders_copy", "SELECT id, note FROM orders")


def dark(pixel):
    return sum(pixel[:3]) < 240


with temp_dir() as folder:
    source_db, dest_db = databases(folder, "CREATE TABLE orders (id INTEGER PRIMARY KEY, note VARCHAR(20))")
    ini = settings(folder, source_db, dest_db)
    library = make_library(folder, "p_orders", DEFINITION)
    shot = os.path.join(folder, "painter.bmp")
    out = run("kxdevhost", "--ini", windows_path(ini), *reg_args(ini), "--painter", "pipeline", "entry", library, "p_orders",
              "--size", "640x480", "--pipe", "picture", windows_path(shot), "--close", check=False, timeout=120)[1]
    lines = out.splitlines()
    grids = {int(line.split()[1]): tuple(int(v) for v in line.split()[2:]) for line in lines if line.startswith("grid ")}
    checks.true("opened and pictured: " + out[-600:], "opened" in lines and "picture" in lines)
    checks.true("the options and the column grid are shown: %r" % grids, 8501 in grids and 8500 in grids)
    if "picture" in lines and 8501 in grids and 8500 in grids:
        image = Image.open(shot).convert("RGB")
        if os.environ.get("KX_SHOTS"):
            image.save(os.path.join(os.environ["KX_SHOTS"], "pipeline_painter.png"))
        width, height = image.size
        checks.equal("the picture is the painter's client", (width, height), (640, 480))
        ox, oy, ow, oh = grids[8501]
        cx, cy, cw, ch = grids[8500]
        checks.true("the options grid lies above the column grid: %r %r" % (grids[8501], grids[8500]),
                    oy + oh <= cy)
        checks.true("both grids fill the painter's width: %r %r" % (grids[8501], grids[8500]),
                    ow >= width - 8 and cw >= width - 8 and ox <= 4 and cx <= 4)
        for name, (x, y, w, h) in (("options", grids[8501]), ("columns", grids[8500])):
            inside = [image.getpixel((px, py)) for py in range(y + 2, min(y + h, height) - 2)
                      for px in range(x + 2, min(x + w, width) - 2)]
            texts = sum(1 for pixel in inside if dark(pixel))
            checks.true("the %s grid shows its texts (%d dark pixels)" % (name, texts), texts >= 40)
            light = sum(1 for pixel in inside if sum(pixel) > 600)
            checks.true("the %s grid has a light ground (%d of %d)" % (name, light, len(inside)),
                        light * 2 > len(inside))
checks.done()
