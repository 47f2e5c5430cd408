# kx_add_test: FOCUS
"""Cell edits in the painter's preview view through kxdevhost, over rows retrieved from an
SQLite database: a changed cell is one undo unit of the painter (Undo puts the value
retrieved back, Redo the typed one, for a text and for a number), a cell typed with the
value it had adds none, and Delete Row's undo brings the row back with its values."""
import os
import sqlite3

from kxcheck import Checks, run, temp_dir

checks = Checks()
root = "Software\\KxdevhostPreviewEdit\\%d" % os.getpid()

REPORT = ("release 17;\r\ngridvale(units=1 processing=0)\r\nheader(height=40)\r\ndetail(height=20)\r\n"
          "summary(height=0)\r\nfooter(height=0)\r\ntable(column=(type=char(10) update=yes name=a dbname=\"t.a\") "
          "column=(type=long update=yes key=yes name=n dbname=\"t.n\") retrieve=\"select a, n from t order by n\" "
          "update=\"t\" updatewhere=0 updatekeyinplace=no)\r\n"
          "column(band=detail id=1 x=\"10\" y=\"2\" height=\"16\" width=\"80\" name=a tabsequence=10)\r\n"
          "column(band=detail id=2 x=\"100\" y=\"2\" height=\"16\" width=\"60\" name=n tabsequence=20)\r\n")
UNDO, REDO, DELETE_ROW, PREVIEW = "1258", "1348", "1934", "3158"


def a(row):
    return ["--describe", "preview", "evaluate('a', %d)" % row]


def n(row):
    return ["--describe", "preview", "evaluate('string(n)', %d)" % row]


with temp_dir() as tmp:
    report = os.path.join(tmp, "rows.srd")
    with open(report, "wb") as f:
        f.write(b"\xff\xfe" + REPORT.encode("utf-16-le"))
    database = os.path.join(tmp, "rows.db")
    with sqlite3.connect(database) as db:
        db.execute("create table t (a varchar(10), n integer primary key)")
        db.executemany("insert into t values (?, ?)", [("first", 1), ("second", 22), ("third", 333)])
    ini = os.path.join(tmp, "kx.ini")
    with open(ini, "w") as f:
        f.write("[Database]\nConnectString=ConnectString='DRIVER=SQLite3;Database=%s'\n" % database)

    def painter(*args):
        _, out = run("kxdevhost", "--reg-root", root, "--ini", ini, "--painter", "report", report,
                     "--frame-command", PREVIEW, *args)
        lines = out.splitlines()
        return lines[lines.index("opened") + 2:]

    # Two changes undone and redone in turn; the unchanged cell is no step of its own.
    lines = painter("--grid-type", "GVPR", "1", "1", "changed", "--grid-type", "GVPR", "2", "2", "4444",
                    "--grid-type", "GVPR", "3", "1", "third",
                    "--frame-command", UNDO, *n(2), *a(1),
                    "--frame-command", UNDO, *a(1), *n(2),
                    "--frame-command", REDO, *a(1), *n(2),
                    "--frame-command", REDO, *n(2), *a(3))
    checks.equal("typed: the cells' texts", lines[:3], ["changed", "4444", "third"])
    checks.equal("undo: the number retrieved back, the text still typed", lines[4:6], ["22", "changed"])
    checks.equal("undo again: the text retrieved back", lines[7:9], ["first", "22"])
    checks.equal("redo: the text typed again", lines[10:12], ["changed", "22"])
    checks.equal("redo again: the number typed again; the unchanged cell as it was", lines[13:15],
                 ["4444", "third"])

    # The same value typed after a change: one Undo takes back the change before it.
    lines = painter("--grid-type", "GVPR", "1", "1", "changed", "--grid-type", "GVPR", "2", "1", "second",
                    "--frame-command", UNDO, *a(1), *a(2), "--send", "preview", "1320")
    checks.equal("the same value typed: no undo step", lines, ["changed", "second", "0", "first", "second", "3"])

    # A number emptied (a null: the column's edit style takes an empty text as null) is a
    # change: Undo puts the number retrieved back, Redo empties it again.
    nullable = os.path.join(tmp, "nullable.srd")
    with open(nullable, "wb") as f:
        f.write(b"\xff\xfe" + REPORT.replace("name=n tabsequence=20)", "name=n tabsequence=20 edit.nilisnull=yes)")
                .replace("key=yes ", "").encode("utf-16-le"))
    null = ["--describe", "preview", "evaluate('isnull(n)', 2)"]
    _, out = run("kxdevhost", "--reg-root", root, "--ini", ini, "--painter", "report", nullable,
                 "--frame-command", PREVIEW, "--grid-type", "GVPR", "2", "2", "", *null, "--frame-command", UNDO,
                 *null, *n(2), "--frame-command", REDO, *null)
    lines = out.splitlines()
    checks.equal("emptied number: null, undone, redone", lines[lines.index("opened") + 2:],
                 ["", "true", "0", "false", "22", "0", "true"])

    # A deleted row comes back with its values.
    lines = painter("--send", "preview", "1315", "0", "2", "--grid-type", "GVPR", "2", "1", "second",
                    "--frame-command", DELETE_ROW, "--send", "preview", "1320", *a(2),
                    "--frame-command", UNDO, "--send", "preview", "1320", *a(2), *n(2), *a(3))
    checks.equal("delete row, then undo: the row back with its values", lines[3:],
                 ["2", "third", "0", "3", "second", "22", "third"])
checks.done()
