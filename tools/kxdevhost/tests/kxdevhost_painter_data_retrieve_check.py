# kx_add_test: DATABASE FOCUS
"""The data view's Retrieve (GVDA, command 1994) through kxdevhost over an SQLite database
on the IDE's connection ([Database] ConnectString): the rows the select statement gives
replace the stored rows (a row typed before it among them), and the report saved after
it holds exactly those rows, read back by gvtool; a text with quotes and a tilde comes
back as stored, and Undo after it has nothing to undo. Without a usable connection Retrieve leaves the stored rows alone."""
import os
import sqlite3

from kxcheck import Checks, run, temp_dir

checks = Checks()
root = "Software\\KxdevhostPainterDataRetrieve\\%d" % os.getpid()

SOURCE = (
    "release 17;\r\n"
    "gridvale(units=1 processing=0)\r\n"
    "header(height=80)\r\ndetail(height=40)\r\nsummary(height=0)\r\nfooter(height=0)\r\n"
    "table(column=(type=char(20) name=a dbname=\"t.a\") column=(type=long name=n dbname=\"t.n\") "
    "retrieve=\"select a, n from t where n < 1000 order by n\")\r\n"
    "column(band=detail id=1 x=\"20\" y=\"4\" height=\"16\" width=\"60\" name=a)\r\n"
    "column(band=detail id=2 x=\"100\" y=\"4\" height=\"16\" width=\"60\" name=n)\r\n"
)
ROWS = [("first", 1), ("say \"hi\" ~", 22), ("third", 333), ("not shown", 5000)]


def painter(ini, source, *args):
    _, out = run("kxdevhost", "--reg-root", root, "--ini", ini, "--painter", "report", source, "--frame-command",
                 "3160", *args)
    lines = [line.strip() for line in out.splitlines() if line.strip()]
    return lines[lines.index("opened") + 2:]


def describe(report, *requests):
    args = [report]
    for request in requests:
        args += ["-d", request]
    _, out = run("gvtool", *args)
    return [line.strip() for line in out.splitlines() if line.strip()]


with temp_dir() as tmp:
    source = os.path.join(tmp, "report.srd")
    with open(source, "wb") as f:
        f.write(b"\xff\xfe" + SOURCE.encode("utf-16-le"))
    database = os.path.join(tmp, "rows.db")
    with sqlite3.connect(database) as db:
        db.execute("create table t (a varchar(20), n integer)")
        db.executemany("insert into t values (?, ?)", ROWS)
    ini = os.path.join(tmp, "kx.ini")
    with open(ini, "w") as f:
        f.write("[Database]\nConnectString=ConnectString='DRIVER=SQLite3;Database=%s'\n" % database)

    # A typed row first, then Retrieve: the three rows of the select replace it.
    retrieved = os.path.join(tmp, "retrieved.srd")
    lines = painter(ini, source, "--frame-command", "20030", "--grid-type", "GVDA", "1", "1", "typed",
                    "--send", "grid:GVDA", "1320", "--frame-command", "1994", "--send", "grid:GVDA", "1320",
                    "--frame-command", "1258", "--send", "grid:GVDA", "1320", "--save-as-file", retrieved)
    # The typed row's undo records went with the retrieval: Undo finds nothing to undo.
    checks.equal("rows before and after Retrieve and Undo", lines[:7], ["0", "typed", "1", "0", "3", "0", "3"])
    checks.equal("the retrieved rows saved",
                 describe(retrieved, "evaluate('string(rowcount())', 1)", "evaluate('a', 1)", "evaluate('a', 2)",
                          "evaluate('a', 3)", "evaluate('string(n)', 1)", "evaluate('string(n)', 2)",
                          "evaluate('string(n)', 3)"),
                 ["3", "first", "say \"hi\" ~", "third", "1", "22", "333"])

    # No database behind the connection string: the stored rows stay as they were.
    broken = os.path.join(tmp, "broken.ini")
    with open(broken, "w") as f:
        f.write("[Database]\nConnectString=ConnectString='DRIVER=NoSuchDriver;Database=%s'\n"
                % os.path.join(tmp, "none.db"))
    kept = os.path.join(tmp, "kept.srd")
    lines = painter(broken, retrieved, "--frame-command", "1994", "--send", "grid:GVDA", "1320",
                    "--save-as-file", kept)
    checks.equal("rows without a connection", lines[:2], ["0", "3"])
    checks.equal("stored rows kept", describe(kept, "evaluate('string(rowcount())', 1)", "evaluate('a', 3)"),
                 ["3", "third"])

checks.done()
