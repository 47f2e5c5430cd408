"""The preview's report control on a real screen (Wine's X11 driver on Xvfb), as Pillow
reads kxdevhost's grab of it, kept as a PNG: after the Preview command has retrieved 3
rows from an SQLite database, each of the three detail rows shows its value's dark text
in the first column and the fourth row's place is blank."""
# kx_add_test: SCREEN FOCUS
import os
import sqlite3
import sys

from PIL import Image

from kxcheck import Checks, run, temp_dir

if not os.environ.get("KX_DISPLAY"):
    print("skipped: no X display")
    sys.exit(0)

checks = Checks()
root = "Software\\KxdevhostPreviewScreen\\%d" % os.getpid()

REPORT = ("release 17;\r\ngridvale(units=1 processing=0)\r\nheader(height=40)\r\n"
          "detail(height=20)\r\nsummary(height=0)\r\nfooter(height=0)\r\n"
          "table(column=(type=char(10) name=a dbname=\"t.a\") column=(type=long name=n dbname=\"t.n\") "
          "retrieve=\"select a, n from t order by n\")\r\n"
          "column(band=detail id=1 x=\"10\" y=\"2\" height=\"16\" width=\"120\" name=a "
          "font.face=\"Tahoma\" font.height=\"-12\" color=\"0\" background.mode=\"1\")\r\n")

with temp_dir() as tmp:
    report = os.path.join(tmp, "rows.srd")
    with open(report, "wb") as f:
        f.write(b"\xff\xfe" + REPORT.encode("utf-16-le"))
    database = os.path.join(tmp, "rows.db")
    with sqlite3.connect(database) as db:
        db.execute("create table t (a varchar(10), n integer)")
        db.executemany("insert into t values (?, ?)", [("WWWWWW", 1), ("MMMMMM", 2), ("HHHHHH", 3)])
    ini = os.path.join(tmp, "kx.ini")
    with open(ini, "w") as f:
        f.write("[Database]\nConnectString=ConnectString='DRIVER=SQLite3;Database=%s'\n" % database)
    grab = os.path.join(tmp, "preview.bmp")
    _, out = run("kxdevhost", "--reg-root", root, "--ini", ini, "--painter", "report", report,
                 "--frame-command", "3158", "--send", "preview", "1320", "--preview-grab", grab)
    lines = out.splitlines()
    checks.equal("opened, previewed, 3 rows, grabbed", lines, ["opened", "0", "3", ""])
    picture = os.path.join(tmp, "preview.png")
    with Image.open(grab) as image:
        image.convert("RGB").save(picture)
    with Image.open(picture) as image:
        pixels = image.convert("RGB")
        width, height = pixels.size
        checks.true("the control is large enough for four rows", width >= 140 and height >= 40 + 4 * 20)

        def dark(top):
            """The dark pixels of the first column in the detail row whose top is TOP."""
            return sum(1 for y in range(top + 2, top + 18) for x in range(10, 130)
                       if sum(pixels.getpixel((x, y))) < 200)

        rows = [dark(40 + 20 * row) for row in range(4)]
        checks.true("rows 1 to 3 drawn with their text: %s" % rows, all(count > 20 for count in rows[:3]))
        checks.equal("no fourth row", rows[3], 0)
checks.done()
