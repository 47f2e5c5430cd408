# kx_add_test: SCREEN FOCUS
"""A new report of the wizard in the painter on a real screen (Wine's X11 driver on Xvfb):
kxpgv_gv_painter over the SQLite sample's employees opens the painter in the wizard's mode,
and its canvas, pictured through --picture (WM_PRINTCLIENT) and read by Pillow, shows the
tabular layout: the header texts over the detail columns (the first and the last of each at
the same place), nothing past the last column, the header band's bar below them."""
import os
import sqlite3
import sys

from PIL import Image

from kxcheck import Checks, fixture, run, temp_dir

if not os.environ.get("KX_DISPLAY"):
    print("skipped: no X display")
    sys.exit(0)

checks = Checks()
SELECT = "select emp_id, dept_id, last_name, salary from employee"

with temp_dir() as folder:
    database = os.path.join(folder, "sample.db")
    with sqlite3.connect(database) as db, open(fixture("examples", "sample_db.sql"), encoding="utf-8") as f:
        db.executescript(f.read())
    ini = os.path.join(folder, "kx.ini")
    with open(ini, "w", encoding="utf-16") as f:
        f.write("[Database]\r\nConnectString=ConnectString='DRIVER=SQLite3;Database=%s'\r\nStayConnected=1\r\n"
                "[Gridvale]\r\npreviewretrieve=0\r\n" % os.path.abspath(database))
    _, out = run("kxdevhost", "--ini", ini, "--wizard", "preview", "11")
    style = out.splitlines()[-1]
    grab = os.path.join(folder, "wizard.bmp")
    _, out = run("kxdevhost", "--ini", ini, "--call", "kxpgv_gv_painter", "5", "s:" + SELECT, "s:" + style, "l:11",
                 "l:0", "s:", "--use", "1", "--picture", grab)
    checks.equal("the painter used and pictured", out.splitlines()[-2:], ["used", ""])
    with Image.open(grab) as image:
        pixels = image.convert("RGB")
        width, height = pixels.size
        checks.true("a canvas to look at: %dx%d" % (width, height), width >= 300 and height >= 60)

        def runs(top, bottom):
            """The runs of x (gaps under 12 pixels joined) that hold dark text between the rows."""
            found = []
            for x in range(width):
                if any(sum(pixels.getpixel((x, y))) < 200 for y in range(top, min(bottom, height))):
                    if found and x - found[-1][1] <= 12:
                        found[-1][1] = x
                    else:
                        found.append([x, x])
            return found

        # The header band's texts stand over the detail band's columns, the first and the last
        # of each at the same place; the band bars (their labels at the left) lie between.
        header, detail = runs(2, 15), runs(32, 46)
        checks.true("header texts drawn: %s" % header, len(header) >= 3)
        checks.true("detail columns drawn: %s" % detail, len(detail) >= 3)
        if header and detail:
            checks.true("the first header text over the first column", abs(header[0][0] - detail[0][0]) <= 20)
            checks.true("the last header text over the last column", abs(header[-1][1] - detail[-1][1]) <= 40)
            checks.true("nothing past the last column", header[-1][1] < width - 8)
        checks.true("the header band's bar", runs(18, 28)[:1] and runs(18, 28)[0][0] < 12)
checks.done()
