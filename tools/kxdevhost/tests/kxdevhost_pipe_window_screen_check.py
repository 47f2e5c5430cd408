"""The pipeline painter window on a real screen (Wine's X11 driver on Xvfb), as Pillow reads
the pixels kxdevhost copies from under it after a stored pipeline entry is opened: the
options grid stacked above the column grid, both as wide as the painter, each showing its
cells' texts (dark pixels on the grid's light ground). With KX_SHOTS set to a folder the picture is kept there as a PNG file."""
# kx_add_test: SCREEN FOCUS
import os
import sqlite3
import sys

from PIL import Image

from kxcheck import Checks, put_entry, run, temp_dir, windows_path

if not os.environ.get("KX_DISPLAY"):
    print("skipped: no X display")
    sys.exit(0)

checks = Checks()

DEFINITION = """@begin pipeline
  option "0";
  commit "100";
  errors "100";
  keyname "orders_pkey";
  extended "0";
  sourceprofile "lite";
  destinationprofile "dest";
@end;
@begin source
  @begin column
    name "id";
    type "integer";
    typeid "5";
    length "0";
    class "21";
    key "1";
    keymark "1";
  @end;
  @begin column
    name "note";
    type "varchar(20)";
    typeid "2";
    width "20";
    length "21";
    class "21";
    nullable "1";
  @end;
  table "orders";
@end;
@begin destination
  @begin column
    name "id";
    type "integer";
    typeid "5";
    length "0";
    class "21";
    key "1";
    initial "0";
  @end;
  @begin column
    name "note";
    type "varchar(20)";
    typeid "2";
    width "20";
    length "21";
    class "21";
    nullable "1";
    initial "spaces";
  @end;
  table "orders_copy";
@end;
@begin retrieve
  statement "SELECT id, note FROM orders";
@end;
"""


def dark(pixel):
    return sum(pixel[:3]) < 240


with temp_dir() as folder:
    source_db = os.path.join(folder, "source.db")
    dest_db = os.path.join(folder, "dest.db")
    with sqlite3.connect(source_db) as db:
        db.execute("CREATE TABLE orders (id INTEGER PRIMARY KEY, note VARCHAR(20))")
    sqlite3.connect(dest_db).close()
    ini = os.path.join(folder, "kx.ini")
    profile = "DBMS=ODBC\nConnectString=ConnectString='DRIVER=SQLite3;Database=%s'\n"
    with open(ini, "w") as f:
        f.write("[Database]\nProfile=lite\n\n[Profile lite]\n" + profile % source_db + "\n[Profile dest]\n" +
                profile % dest_db)
    library = os.path.join(folder, "pipes.pbl")
    run("kxlibtool", "create", windows_path(library))
    put_entry(windows_path(library), "p_orders.srp", DEFINITION.replace("\n", "\r\n").encode("utf-16-le"))
    shot = os.path.join(folder, "painter.bmp")
    out = run("kxdevhost", "--ini", windows_path(ini), "--painter", "pipeline", "entry", library, "p_orders",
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
