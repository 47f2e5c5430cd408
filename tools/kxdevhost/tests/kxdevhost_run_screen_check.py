# kx_add_test: SCREEN DATABASE FOCUS
"""The run window's report control as the X display shows it, after a retrieval of three
SQLite rows: a PNG picture whose red row texts sit one in each of the first three detail
bands, none below them and none in the header. The PNG goes to KX_RUN_PNG when it names a
folder."""
import os
import sqlite3

from PIL import Image

import kxcheck

HEADER, DETAIL = 24, 30
REPORT = (
    "release 17;\r\ngridvale(units=1 processing=0 color=16777215)\r\n"
    f"header(height={HEADER}) detail(height={DETAIL}) summary(height=0) footer(height=0)\r\n"
    'table(column=(type=char(20) name=a dbname="a") column=(type=long name=n dbname="n") '
    'retrieve="select a, n from t order by n")\r\n'
    'column(band=detail id=1 x="4" y="4" height="20" width="200" color="255" '
    'font.face="Arial" font.height="-14" font.weight="700" name=a)\r\n'
)


def reddish(pixel):
    r, g, b = pixel[:3]
    return r > 150 and g < 90 and b < 90


c = kxcheck.Checks()
with kxcheck.temp_dir() as folder:
    database = os.path.join(folder, "screen.db")
    with sqlite3.connect(database) as db:
        db.execute("CREATE TABLE t (a VARCHAR(20), n INTEGER)")
        db.executemany("INSERT INTO t VALUES (?, ?)", [("WWWWWWWW", 1), ("MMMMMMMM", 2), ("HHHHHHHH", 3)])
    library = os.path.join(folder, "screen.kxl")
    kxcheck.run("kxlibtool", "create", kxcheck.windows_path(library))
    source = os.path.join(folder, "rows.srd")
    with open(source, "w", encoding="utf-8") as f:
        f.write(REPORT)
    _, out = kxcheck.run("gvtool", kxcheck.windows_path(source), "--save-library", kxcheck.windows_path(library),
                         "rows")
    c.equal("saved", out, "1\n")
    ini = os.path.join(folder, "kx.ini")
    with open(ini, "w") as f:
        f.write("[Database]\nConnectString=ConnectString='DRIVER=SQLite3;Database=%s'\n" % os.path.abspath(database))
    bmp = os.path.join(folder, "run.bmp")
    _, out = kxcheck.run("kxdevhost", "--ini", kxcheck.windows_path(ini), "--run", "entry",
                         kxcheck.windows_path(library), "rows", "--run-panes", "--run-grab", kxcheck.windows_path(bmp))
    c.equal("shown and grabbed", out.splitlines(), ["opened", "Rows 1 to 3 of 3", "", "1"])
    if os.path.exists(bmp):
        picture = Image.open(bmp).convert("RGB")
        png = os.path.join(folder, "run.png")
        picture.save(png)
        picture = Image.open(png)
        width, height = picture.size
        c.true("a picture of the control", width > 300 and height > 200)

        def red_in(top, bottom):
            return sum(1 for y in range(top, min(bottom, height)) for x in range(min(width, 240))
                       if reddish(picture.getpixel((x, y))))

        c.equal("no red in the header", red_in(0, HEADER), 0)
        for row in range(3):
            top = HEADER + row * DETAIL
            c.true(f"row {row + 1} drawn in red", red_in(top, top + DETAIL) > 20)
        c.equal("nothing below the rows", red_in(HEADER + 3 * DETAIL, HEADER + 6 * DETAIL), 0)
        keep = os.environ.get("KX_RUN_PNG")
        if keep and os.path.isdir(keep):
            picture.save(os.path.join(keep, "run_window.png"))
c.done()
