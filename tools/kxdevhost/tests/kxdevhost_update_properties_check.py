# kx_add_test: DATABASE FOCUS
"""The painter's Update Properties command (3068) through kxdevhost and the watcher, on a
real SQLite schema: the lists offer the report's database columns but its timestamp; Allow
Updates with a typed table, an updatable column and the Primary Key button's key writes the
update settings, which the saved report holds and gvtool describes back; a table the
database does not know asks whether to use the name anyway (3631); a column the table lacks
is refused (3630) and the dialog stays; Allow Updates off clears the settings; Cancel
changes nothing."""
import os
import re
import sqlite3

from kxcheck import Checks, run, temp_dir, windows_path
from sqlite_reports import UPDATE_PLAIN as PLAIN, UPDATE_UPDATING as UPDATING, connect_ini, write

checks = Checks()
root = "Software\\KxdevhostUpdateProperties\\%d" % os.getpid()


with temp_dir() as tmp:
    database = os.path.join(tmp, "update.db")
    with sqlite3.connect(database) as db:
        db.execute("CREATE TABLE t (a VARCHAR(20), n INTEGER PRIMARY KEY, b REAL, ts TIMESTAMP)")
        db.execute("CREATE TABLE u (x INTEGER)")
    ini = connect_ini(tmp, database)
    plain = write(tmp, "plain.srd", PLAIN)
    updating = write(tmp, "updating.srd", UPDATING)
    saved = os.path.join(tmp, "saved.srd")

    def command(source, script, *more):
        if os.path.exists(saved):
            os.remove(saved)
        _, out = run("kxdevhost", "--reg-root", root, "--ini", windows_path(ini), *more, "--painter", "report",
                     source, "--dialog", script, "--frame-command", "3068", "--save-as-file", saved)
        return [line.rstrip() for line in out.splitlines() if re.match(r"(DIALOG: |box |11\d: |12\d: )", line)]

    def settings():
        _, out = run("gvtool", saved, "-d", "gridvale.table.update", "-d", "#1.update", "-d", "#2.key",
                     "-d", "#2.update", "-d", "gridvale.table.updatewhere", "-d", "gridvale.table.updatekeyinplace")
        return out.rstrip("\n").split("\n")

    # The Primary Key button selects n, the table's key, in the key list.
    lines = command(plain, "?111;?113*;?114*;?122*;111;112=t;113#1;115;118;119;1")
    checks.equal("the dialog and its lists", lines,
                 ["DIALOG: Specify Update Properties", "111: &Allow Updates", "113: a\tn\tb", "114: a\tn\tb",
                  "122: (None)\ta\tn\tb"])
    checks.equal("settings written", settings(), ["t", "yes", "yes", "no", "2", "yes"])

    lines = command(plain, "111;112=nosuch;113#1;114#2;1;2")
    checks.true("unknown table: the question shown %r" % lines,
                any("Table 'nosuch' not found." in line for line in lines))

    lines = command(plain, "111;112=u;113#1;114#2;1;2")
    checks.equal("column not in table", [line for line in lines if line.startswith("box ")],
                 ["box Gridvale|Column 'a' is not in table 'u'."])
    checks.equal("refused: nothing written", settings(), ["?", "no", "no", "no", "0", "no"])

    # Without an update table the report keeps no WHERE or key settings either.
    lines = command(updating, "111;1")
    checks.equal("allow off clears the settings", settings(), ["?", "no", "no", "no", "0", "no"])

    lines = command(updating, "111;2")
    checks.equal("Cancel changes nothing", settings(), ["t", "yes", "yes", "no", "1", "yes"])
checks.done()
