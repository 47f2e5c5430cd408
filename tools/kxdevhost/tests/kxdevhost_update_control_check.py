# kx_add_test: DATABASE FOCUS
"""The "Specify Update Properties" dialog over a report control (pgvUpdate, kxdevhost
--update-control) on a real SQLite schema, answered through the watcher; the control's
source after the dialog is read back by gvtool: the lists offer the control's columns but its
timestamp; Allow Updates with a typed table, an updatable column and the Primary Key button's
key writes the settings; a report whose update table describes "?" opens with updates off and
OK writes every column not updatable; updates turned off keep the report's update table but
clear every column's update and key flags; a table the database does not know asks (3631,
the caller's caption) and OK uses the name anyway; a column the table lacks is refused (3630)
and the dialog stays; a table name holding quotes reaches the report as one value; Cancel
changes nothing; without a connection nothing is shown and the answer is 0."""
import os
import sqlite3

from kxcheck import Checks, run, temp_dir, windows_path
from sqlite_reports import UPDATE_PLAIN as PLAIN, UPDATE_UPDATING as UPDATING, write

checks = Checks()
root = "Software\\KxdevhostUpdateControl\\%d" % os.getpid()

SETTINGS = ("gridvale.table.updatetable", "#1.update", "#2.key", "#2.update", "#1.identity",
            "gridvale.table.updatewhere", "gridvale.table.updatekeyinplace")


with temp_dir() as tmp:
    database = os.path.join(tmp, "update.db")
    with sqlite3.connect(database) as db:
        db.execute("CREATE TABLE t (a VARCHAR(20), n INTEGER PRIMARY KEY, b REAL, ts TIMESTAMP)")
        db.execute("CREATE TABLE u (x INTEGER)")
    connect = "DRIVER=SQLite3;Database=%s" % os.path.abspath(database)
    plain = write(tmp, "plain.srd", PLAIN)
    updating = write(tmp, "updating.srd", UPDATING)
    out = os.path.join(tmp, "out.srd")

    def update(source, script, connected=True):
        if os.path.exists(out):
            os.remove(out)
        db = ["--db-add", "main", connect, "--db-current", "main"] if connected else []
        _, text = run("kxdevhost", "--reg-root", root, *db, "--dialog", script, "--update-control",
                      windows_path(source), windows_path(out), "Update Check")
        lines = [line.rstrip() for line in text.splitlines() if line.strip()]
        start = next((i for i, line in enumerate(lines) if line.startswith("DIALOG: ")), len(lines) - 1)
        return lines[start:]

    def settings(*asked):
        _, text = run("gvtool", out, *sum((["-d", a] for a in (asked or SETTINGS)), []))
        return text.rstrip("\n").split("\n")

    # The Primary Key button selects n, the table's key; the lists leave the timestamp out.
    lines = update(plain, "?112*;?113*;?114*;?122*;111;112=t;113#1;115;118;119;1")
    checks.equal("the dialog, its lists and the answer", lines,
                 ["DIALOG: Specify Update Properties", "112: t", "113: a\tn\tb", "114: a\tn\tb", "122: a\tn\tb", "1"])
    checks.equal("settings written", settings(), ["t", "yes", "yes", "no", "no", "2", "yes"])

    # The identity column chosen is the only one marked.
    update(plain, "111;112=t;113#1;114#2;122#2;1")
    checks.equal("identity column", settings("#1.identity", "#2.identity", "#3.identity"), ["no", "yes", "no"])

    # A report without an update table ("?") opens with updates off: OK clears every flag.
    lines = update(plain, "1")
    checks.equal("no update table: OK", (lines[-1], settings()), ("1", ["?", "no", "no", "no", "no", "0", "no"]))

    # Updates turned off keep the report's update table; the columns lose their flags.
    lines = update(updating, "?112;111;1")
    checks.equal("shown with its table", lines[1], "112: t")
    checks.equal("allow off", settings(), ["t", "no", "no", "no", "no", "1", "yes"])

    # A table the database does not know: the question, OK uses the name anyway.
    lines = update(plain, "111;112=nosuch;113#1;114#2;1|?65535;1")
    checks.equal("unknown table asked", [lines[1], lines[-1]], ["DIALOG: Update Check", "1"])
    checks.true("the question's text %r" % lines[2:3], len(lines) > 2 and lines[2].startswith("65535: Table 'nosuch'"))
    checks.equal("typed name used", settings("gridvale.table.updatetable"), ["nosuch"])

    # A column the table lacks: refused, the dialog stays open until cancelled.
    lines = update(plain, "111;112=u;113#1;114#2;1;2|?65535;1")
    checks.equal("column not in table", lines[1:], ["DIALOG: Update Check", "65535: Column 'a' is not in table 'u'.",
                                                    "0"])
    checks.equal("refused: nothing written", settings(), ["?", "no", "no", "no", "no", "0", "no"])

    # A table name with quotes is one value: the retrieval and the other settings stay.
    update(plain, '111;112=x" retrieve="select 1;113#1;114#2;1|1')
    source = open(out, "rb").read()[2:].decode("utf-16-le")
    checks.true("the retrieval kept", 'retrieve="select t.a, t.n, t.b, t.ts from t"' in source)
    checks.true("the whole text stored", settings("gridvale.table.updatetable")[0].replace("~", "") ==
                'x" retrieve="select 1')

    # Cancel changes nothing; without a connection no dialog is shown.
    lines = update(updating, "111;2")
    checks.equal("cancel", (lines[-1], settings()), ("0", ["t", "yes", "yes", "no", "no", "1", "yes"]))
    lines = update(updating, "1", connected=False)
    checks.equal("no connection", lines, ["0"])

checks.done()
