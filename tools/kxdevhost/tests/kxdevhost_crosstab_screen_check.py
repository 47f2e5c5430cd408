# kx_add_test: SCREEN FOCUS
"""The Crosstab Definition dialog's three lists as they are drawn (the watcher's !PATH of
the dialog before and after the drags): the source list still shows its three rows; the dragged
items are drawn in the column of the Columns, Rows and Values lists, one text line per
item, in the lists' order from top to bottom (one in Columns, two in Rows, one in Values)."""
import os
import sqlite3

from PIL import Image, ImageChops

from kxcheck import Checks, run, temp_dir, windows_path

checks = Checks()
root = "Software\\KxdevhostCrosstabScreen\\%d" % os.getpid()

SOURCE = ("release 17;\r\ngridvale(units=1 processing=4)\r\nheader(height=40)\r\ndetail(height=20)\r\n"
          "summary(height=0)\r\nfooter(height=0)\r\n"
          "table(column=(type=char(10) name=region dbname=\"region\")\r\n"
          " column=(type=long name=year dbname=\"year\")\r\n"
          " column=(type=number name=amount dbname=\"amount\")\r\n"
          " retrieve=\"select region, year, amount from sales\")\r\n")
# The template's width in dialog units and the columns of its parts.
TEMPLATE_WIDTH, TARGETS_LEFT, TARGETS_RIGHT = 330, 127, 261


def dark(pixel):
    return max(pixel) < 90


def bands(rows):
    """The runs of consecutive y values (a gap of 3 or more pixels ends a run)."""
    runs = []
    for y in sorted(rows):
        if runs and y - runs[-1][1] < 3:
            runs[-1][1] = y
        else:
            runs.append([y, y])
    return runs


with temp_dir() as tmp:
    database = os.path.join(tmp, "sales.db")
    with sqlite3.connect(database) as db:
        db.execute("CREATE TABLE sales (region VARCHAR(10), year INTEGER, amount REAL)")
    ini = os.path.join(tmp, "kx.ini")
    with open(ini, "w") as f:
        f.write("[Database]\nConnectString=ConnectString='DRIVER=SQLite3;Database=%s'\nStayConnected=1\n"
                % os.path.abspath(database))
    source = os.path.join(tmp, "report.srd")
    with open(source, "wb") as f:
        f.write(b"\xff\xfe" + SOURCE.encode("utf-16-le"))
    before, after = os.path.join(tmp, "before.bmp"), os.path.join(tmp, "after.bmp")
    script = "!%s;114@2>111@1;114@1>112@1;114@3>112@2;114@3>113@1;?112@*;!%s;2" % (before, after)
    _, out = run("kxdevhost", "--reg-root", root, "--ini", windows_path(ini), "--painter", "report",
                 windows_path(source), "--dialog", script, "--dlg", "crosstab-wizard")
    lines = [line for line in out.splitlines() if line.strip()]
    checks.true("the rows list holds two items: %r" % lines, "112@2: amount" in lines)
    checks.true("both pictures", os.path.exists(before) and os.path.exists(after))
    if os.path.exists(before) and os.path.exists(after):
        with Image.open(before) as one, Image.open(after) as two:
            first, second = one.convert("RGB"), two.convert("RGB")
        if os.environ.get("KX_SHOTS"):
            second.save(os.path.join(os.environ["KX_SHOTS"], "crosstab_dialog.png"))
        width, height = second.size
        checks.equal("the same size", first.size, second.size)
        scale = width / float(TEMPLATE_WIDTH + 6)
        diff = ImageChops.difference(first, second).convert("L")
        left, right = int(TARGETS_LEFT * scale), int(TARGETS_RIGHT * scale)
        # The source list keeps its three rows (dark text left of the target lists, above the
        # check box); the buttons change with OK's state and are left out.
        source_rows = bands(y for y in range(int(18 * scale), int(160 * scale))
                            for x in range(int(9 * scale), left - int(12 * scale))
                            if dark(second.getpixel((x, y))))
        # Its label, then its three rows about one row apart (glyph tops differ by a few
        # pixels).
        checks.equal("the label and three rows: %r" % source_rows, len(source_rows), 4)
        if len(source_rows) == 4:
            steps = [source_rows[i + 1][0] - source_rows[i][0] for i in (1, 2)]
            checks.true("the rows one row apart: %r" % steps,
                        abs(steps[0] - steps[1]) <= 5 and 8 <= min(steps) <= 30)
        changed = [(x, y) for y in range(height) for x in range(left, right) if diff.getpixel((x, y)) > 60]
        checks.true("the drags drew text in the target lists (%d pixels)" % len(changed), len(changed) > 40)
        runs = bands(y for _, y in changed)
        checks.equal("four text lines: %r" % runs, len(runs), 4)
        if len(runs) == 4:
            # Columns and Values hold one line each, Rows two lines one row apart; the three
            # lists stand about 58 dialog units apart.
            gap_rows = runs[2][0] - runs[1][0]
            gap_lists = runs[1][0] - runs[0][0]
            checks.true("the two rows of Rows are one row apart (%d)" % gap_rows, 8 <= gap_rows <= 30)
            checks.true("Columns above Rows, a list apart (%d)" % gap_lists, gap_lists > 40 * scale)
            checks.true("Values below Rows, a list apart (%d)" % (runs[3][0] - runs[2][0]),
                        runs[3][0] - runs[2][0] > 30 * scale)

checks.done()
