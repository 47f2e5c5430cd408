# kx_add_test: DATABASE FOCUS
"""The run window over a real SQLite file: a library entry opened by name with
PGVT_Create, signed on through the settings file's [Database] ConnectString, retrieved at
once: three rows shown ("Rows 1 to 3 of 3"), and a numeric retrieve argument of nine
digits that finds its own row, not the row a single-precision copy of it would find; and
Open Report choosing another entry through the library's open-object dialog."""
import os
import sqlite3

import kxcheck

ALL = (
    "release 17;\r\ngridvale(units=1 processing=0)\r\n"
    "header(height=20) detail(height=22) summary(height=0) footer(height=0)\r\n"
    'table(column=(type=char(20) name=a dbname="a") column=(type=long name=n dbname="n") '
    'retrieve="select a, n from t where n < 10 order by n")\r\n'
    'column(band=detail id=1 x="4" y="1" height="18" width="120" name=a)\r\n'
    'column(band=detail id=2 x="130" y="1" height="18" width="120" name=n)\r\n'
)

ONE = (
    "release 17;\r\ngridvale(units=1 processing=0)\r\n"
    "header(height=20) detail(height=22) summary(height=0) footer(height=0)\r\n"
    'table(column=(type=char(20) name=a dbname="a") column=(type=long name=n dbname="n") '
    'retrieve="select a, n from t where n = :n" arguments=(("n", number)))\r\n'
    'column(band=detail id=1 x="4" y="1" height="18" width="120" name=a)\r\n'
)


NAMES = (
    "release 17;\r\ngridvale(units=1 processing=0)\r\n"
    "header(height=20) detail(height=22) summary(height=0) footer(height=0)\r\n"
    'table(column=(type=char(20) name=a dbname="a") retrieve="select a from t where n < 3 order by n")\r\n'
    'column(band=detail id=1 x="4" y="1" height="18" width="120" name=a)\r\n'
)


def write(folder, name, text):
    path = os.path.join(folder, name)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)
    return path


c = kxcheck.Checks()
with kxcheck.temp_dir() as folder:
    database = os.path.join(folder, "run.db")
    with sqlite3.connect(database) as db:
        db.execute("CREATE TABLE t (a VARCHAR(20), n INTEGER)")
        db.executemany("INSERT INTO t VALUES (?, ?)",
                       [("one", 1), ("two", 2), ("three", 3), ("target", 123456789), ("rounded", 123456792)])
    library = os.path.join(folder, "run.kxl")
    kxcheck.run("kxlibtool", "create", kxcheck.windows_path(library))
    for name, text in (("all", ALL), ("one", ONE), ("names", NAMES)):
        _, out = kxcheck.run("gvtool", kxcheck.windows_path(write(folder, name + ".srd", text)), "--save-library",
                             kxcheck.windows_path(library), name)
        c.equal(name + " saved", out, "1\n")
    ini = os.path.join(folder, "kx.ini")
    with open(ini, "w") as f:
        f.write("[Database]\nConnectString=ConnectString='DRIVER=SQLite3;Database=%s'\n"
                % os.path.abspath(database))
    host = ["kxdevhost", "--ini", kxcheck.windows_path(ini)]

    _, out = kxcheck.run(*host, "--run", "entry", kxcheck.windows_path(library), "all", "--activate", "run",
                         "--run-panes", "--send", "run", "1320", "--describe", "run", "#1.name",
                         "--describe", "run", "evaluate('a', 3)")
    c.equal("three rows shown", out.splitlines(), ["opened", "1", "Rows 1 to 3 of 3", "", "3", "a", "three"])

    _, out = kxcheck.run(*host, "--run", "entry", kxcheck.windows_path(library), "one", "123456789",
                         "--send", "run", "1320", "--describe", "run", "evaluate('a', 1)", "--run-panes")
    c.equal("the argument finds its row", out.splitlines(), ["opened", "1", "target", "Row 1 of 1", ""])

    _, out = kxcheck.run(*host, "--run", "entry", kxcheck.windows_path(library), "one", "-NSA 3",
                         "--describe", "run", "evaluate('a', 1)")
    c.equal("-NSA skipped", out.splitlines(), ["opened", "three"])

    # --activate: a painter's view by its id, the run window by "run".
    _, out = kxcheck.run(*host, "--activate", "run", "--painter", "entry", kxcheck.windows_path(library), "all",
                         "--activate", "GVLO", "--activate", "NOSUCH")
    c.equal("views activated", out.splitlines(), ["0", "opened", "1", "0"])

    _, out = kxcheck.run(*host, "--run", "entry", kxcheck.windows_path(library), "missing", "--send", "run", "1320")
    c.equal("a missing entry", out.splitlines(),
            ["box Gridvale|Unable to open report missing.", "not opened", "no window"])

    # Open Report: the library's open-object dialog (reports) chooses an entry, which the
    # run window then shows with its own rows; a cancelled dialog keeps the report.
    opened = ("--send", "run", "1320", "--describe", "run", "gridvale.column.count",
              "--describe", "run", "evaluate('a', 2)")
    _, out = kxcheck.run(*host, "--run", "entry", kxcheck.windows_path(library), "all",
                         "--entry-answer", kxcheck.windows_path(library), "names", "0",
                         "--send", "run-frame", "273", "5029", *opened)
    c.equal("another report opened", out.splitlines(), ["opened", "open-object 33", "0", "2", "1", "two"])
    _, out = kxcheck.run(*host, "--run", "entry", kxcheck.windows_path(library), "all",
                         "--send", "run-frame", "273", "5029", *opened)
    c.equal("open cancelled", out.splitlines(), ["opened", "0", "3", "2", "two"])
    _, out = kxcheck.run(*host, "--run", "entry", kxcheck.windows_path(library), "all",
                         "--entry-answer", kxcheck.windows_path(library), "missing", "0",
                         "--send", "run-frame", "273", "5029", *opened)
    c.equal("a missing entry chosen", out.splitlines(),
            ["opened", "open-object 33", "box Gridvale|Unable to open report missing.", "0", "3", "2", "two"])
c.done()
