# kx_add_test: FOCUS
"""The preview view's retrieval through kxdevhost: the Preview command and the Retrieve
command retrieve a SQLite table of 23 rows; the progress text is shown for the first row
count 0, every fifth row and the last row, the painter frame's Retrieve button becomes
Cancel while the rows come and Retrieve again at the end, and the query governor's row
limit (on for the IDE by mode bit 0x2 or 0x4) stops the retrieval at the limit with its
message, also on a second retrieval; a time limit already reached stops it at the first
row."""
import os
import sqlite3

from kxcheck import Checks, run, temp_dir

checks = Checks()
root = "Software\\KxdevhostPreviewRetrieval\\%d" % os.getpid()

REPORT = ("release 17;\r\ngridvale(units=1 processing=0)\r\nheader(height=40)\r\ndetail(height=20)\r\n"
          "summary(height=0)\r\nfooter(height=0)\r\ntable(column=(type=char(10) name=a dbname=\"t.a\") "
          "column=(type=long name=n dbname=\"t.n\") retrieve=\"select a, n from t order by n\")\r\n"
          "column(band=detail id=1 x=\"10\" y=\"2\" height=\"16\" width=\"80\" name=a)\r\n"
          "column(band=detail id=2 x=\"100\" y=\"2\" height=\"16\" width=\"60\" name=n)\r\n")
PROGRESS = "status 5407|Press Cancel to stop retrieval. Rows retrieved: "
ROW_LIMIT = "Retrieval stopped when limit of %d rows reached."
TIME_LIMIT = "Retrieval stopped when time limit of %s reached."


def retrieval(counts, box=None):
    """The lines one retrieval shows: progress for each count, the button swapped after the
    first and back after the last, Ready, and the limit's message when it stopped."""
    lines = [PROGRESS + str(counts[0]), "toolbar 1994 1998"]
    lines += [PROGRESS + str(n) for n in counts[1:]]
    lines += ["toolbar 1998 1994", "status 5407|Ready"]
    if box is not None:
        lines.append("box|" + box)
    return lines


def shown(lines):
    """The lines of the retrieval and of --send, box captions left out."""
    kept = []
    for line in lines:
        if line.startswith(PROGRESS) or line.startswith("toolbar ") or line == "status 5407|Ready":
            kept.append(line)
        elif line.startswith("box "):
            kept.append("box|" + line.split("|", 1)[1])
        elif line.isdigit():
            kept.append(line)
    return kept


with temp_dir() as tmp:
    report = os.path.join(tmp, "rows.srd")
    with open(report, "wb") as f:
        f.write(b"\xff\xfe" + REPORT.encode("utf-16-le"))
    database = os.path.join(tmp, "rows.db")
    with sqlite3.connect(database) as db:
        db.execute("create table t (a varchar(10), n integer)")
        db.executemany("insert into t values (?, ?)", [("row%d" % n, n) for n in range(1, 24)])
    every_row = [0, 5, 10, 15, 20, 23]
    cases = [
        # mode, row limit on, row limit, time limit (None: off), the counts each retrieval
        # shows, the limit's message
        ("limit of 10", 2, 1, 10, None, [0, 5, 10, 10], ROW_LIMIT % 10),
        ("limit of 7, governor by bit 0x4", 4, 1, 7, None, [0, 5, 7, 7], ROW_LIMIT % 7),
        ("limit above the rows", 2, 1, 50, None, every_row, None),
        ("limit switched off", 2, 0, 10, None, every_row, None),
        ("governor off for the IDE", 0, 1, 10, "00:00:00", every_row, None),
        ("time limit reached at once", 2, 0, 10, "00:00:00", [0, 1, 1], TIME_LIMIT % "00:00:00"),
        ("time limit far off", 2, 0, 10, "00:10:00", every_row, None),
    ]
    for name, mode, on, limit, time, counts, box in cases:
        ini = os.path.join(tmp, "kx.ini")
        with open(ini, "w") as f:
            f.write("[Database]\nConnectString=ConnectString='DRIVER=SQLite3;Database=%s'\n" % database)
            f.write("[gridvale]\nreport_governor_rows=%d\nreport_governor_rows_limit=%d\n" % (on, limit))
            if time is not None:
                f.write("report_governor_time=1\nreport_governor_time_limit=%s\n" % time)
        _, out = run("kxdevhost", "--reg-root", root, "--mode", str(mode), "--ini", ini, "--status-lines",
                     "--painter", "report", report, "--frame-command", "3158", "--send", "preview", "1320",
                     "--frame-command", "1994", "--send", "preview", "1320",
                     "--describe", "preview", "evaluate('a', %d)" % counts[-1])
        lines = out.splitlines()
        rows = counts[-1]
        once = retrieval(counts, box)
        # Each --frame-command answers 0 after its retrieval, each --send the row count.
        expected = once + ["0", str(rows)] + once + ["0", str(rows)]
        checks.equal(name + ": progress, the Cancel swap and the rows", shown(lines), expected)
        checks.equal(name + ": the last row retrieved", lines[-1], "row%d" % rows)
checks.done()
