# kx_add_test: DATABASE FOCUS SHARDS 2
"""The run window's Find and Zoom dialogs as real dialog windows over a SQLite file,
driven by kxdevhost's --dialog watcher as a user would answer them: Find moves to the
row it finds (and find next goes on from there), Zoom's choice becomes the report's zoom;
a dialog cancelled, or one the script has no part left for, changes nothing."""
import os
import sqlite3

import kxcheck

REPORT = (
    "release 17;\r\ngridvale(units=1 processing=0)\r\n"
    "header(height=20) detail(height=22) summary(height=0) footer(height=0)\r\n"
    'table(column=(type=char(20) name=a dbname="a") column=(type=long name=n dbname="n") '
    'retrieve="select a, n from t order by n")\r\n'
    'column(band=detail id=1 x="4" y="1" height="18" width="120" name=a)\r\n'
    'column(band=detail id=2 x="130" y="1" height="18" width="120" name=n)\r\n'
)

WM_COMMAND, CURRENT_ROW = "273", "1313"
FIND, FIND_NEXT, ZOOM = "20001", "20002", "5020"

c = kxcheck.Checks()


def run_window(folder):
    """The run window over a report of a library and a SQLite file of its own in FOLDER: a
    function that opens it, gives each command to its frame in turn and answers the dialogs
    with the script, giving the dialogs' captions, then the current row and zoom."""
    database = os.path.join(folder, "run.db")
    with sqlite3.connect(database) as db:
        db.execute("CREATE TABLE t (a VARCHAR(20), n INTEGER)")
        db.executemany("INSERT INTO t VALUES (?, ?)",
                       [("one", 1), ("two", 2), ("Three", 3), ("four", 4), ("three", 5)])
    library = os.path.join(folder, "run.kxl")
    kxcheck.run("kxlibtool", "create", kxcheck.windows_path(library))
    source = os.path.join(folder, "all.srd")
    with open(source, "w", encoding="utf-8") as f:
        f.write(REPORT)
    _, out = kxcheck.run("gvtool", kxcheck.windows_path(source), "--save-library", kxcheck.windows_path(library), "all")
    c.equal("report saved", out, "1\n")
    ini = os.path.join(folder, "kx.ini")
    with open(ini, "w") as f:
        f.write("[Database]\nConnectString=ConnectString='DRIVER=SQLite3;Database=%s'\n"
                % os.path.abspath(database))

    def run(script, *commands):
        args = ["kxdevhost", "--ini", kxcheck.windows_path(ini), "--run", "entry", kxcheck.windows_path(library),
                "all", "--activate", "run"]
        if script is not None:
            args += ["--dialog", script]
        for command in commands:
            args += ["--send", "run-frame", WM_COMMAND, command]
        args += ["--send", "run", CURRENT_ROW, "--describe", "run", "gridvale.zoom"]
        _, out = kxcheck.run(*args)
        lines = out.splitlines()
        dialogs = [line for line in lines if line.startswith("DIALOG")]
        return dialogs, lines[-2:]
    return run


def alone(test):
    """The test as a part standing alone: a folder and files of its own."""
    def part():
        with kxcheck.temp_dir() as folder:
            test(run_window(folder))
    return part


def find(run, label, script, commands, row):
    dialogs, (current, zoom) = run(script, *commands)
    c.equal(label + ": dialog", dialogs, ["DIALOG: Find"])
    c.equal(label + ": current row", current, row)
    c.equal(label + ": zoom kept", zoom, "100")


def unchanged(run):
    # The current row as the retrieval leaves it: what a dialog that changes nothing keeps.
    dialogs, (untouched, zoom) = run("")
    c.equal("no dialog without a command", dialogs, [])
    c.equal("the zoom at first", zoom, "100")

    # A Find dialog cancelled, or one the script has no part left for, keeps it.
    for label, script in (("cancelled", "211=a;212=four;2"), ("no part left", "")):
        find(run, label, script, (FIND,), untouched)

    # Without a script every dialog is cancelled; the next command's dialog is then served.
    dialogs, (current, zoom) = run(None, FIND, ZOOM)
    c.equal("unscripted dialogs", dialogs, ["DIALOG: Find", "DIALOG: Zoom"])
    c.equal("unscripted: nothing changed", [current, zoom], [untouched, "100"])


def answered(run):
    # Find: the column, the text and the case as typed; the search covers all rows.
    for label, script, commands, row in (
            ("any case finds the first", "211=a;212=three;1", (FIND,), "3"),
            ("match case finds the last", "211=a;212=three;214;1", (FIND,), "5"),
            ("a number column", "211=n;212=4;1", (FIND,), "4"),
            ("find next goes on", "211=a;212=THREE;213=Down;1", (FIND, FIND_NEXT), "5")):
        find(run, label, script, commands, row)

    # Zoom: a button or a typed percentage becomes the report's zoom.
    for label, script, zoom in (("a button", "113;1", "65"), ("typed", "116=150;1", "150"),
                                ("cancelled", "116=150;2", "100"), ("no part left", "", "100")):
        dialogs, (current, shown) = run(script, ZOOM)
        c.equal("zoom " + label + ": dialog", dialogs, ["DIALOG: Zoom"])
        c.equal("zoom " + label, shown, zoom)


# The two parts take about as long: a dialog no part of the script answers waits a while.
kxcheck.run_share(alone(unchanged), alone(answered))
c.done()
