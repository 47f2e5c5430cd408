# kx_add_test: DATABASE FOCUS
"""A new SELECT merged into a report through kxdevhost --merge-select, on a real SQLite
schema: the statement is described on the connection, never run (a statement that would
change the table changes nothing); a reordered SELECT with a third column keeps both old
columns with their names and controls, swaps their column numbers and adds a control for
the third; a dropped key column drops its control and switches updates off with 3623; a
qualifier differing only in letter case still matches; an expression gets the database
name compute_0003 and leaves no update settings; a SELECT over two tables leaves updates
off; an undefined argument (3617), a database error (3611) and 1001 columns (3780) are
refused and change nothing; an argument the statement does not use is warned about (3618)
and the statement taken. Each saved report compiles in gvtool and describes back. Random
texts never crash the merge."""
import os
import random
import sqlite3

import kxcheck
from sqlite_reports import HEAD, connect_ini, write

REPORT = (HEAD + 'table(column=(type=char(20) update=yes updatewhereclause=yes name=a dbname="t.a") '
          'column=(type=long key=yes updatewhereclause=yes name=n dbname="t.n") '
          'retrieve="select t.a, t.n from t" update="t" updatewhere=0 updatekeyinplace=no%s)\r\n'
          'column(band=detail id=1 x="4" y="4" height="16" width="100" name=a)\r\n'
          'column(band=detail id=2 x="110" y="4" height="16" width="60" name=n)\r\n')

c = kxcheck.Checks()
root = "Software\\KxdevhostMergeSelect\\%d" % os.getpid()


with kxcheck.temp_dir() as folder:
    database = os.path.join(folder, "merge.db")
    with sqlite3.connect(database) as db:
        db.execute("CREATE TABLE t (a VARCHAR(20), n INTEGER PRIMARY KEY, b REAL, d DATE)")
        db.execute("CREATE TABLE u (x INTEGER, y VARCHAR(10))")
        db.execute("INSERT INTO t VALUES ('one', 1, 1.5, '2024-01-02')")
    ini = connect_ini(folder, database)
    plain = write(folder, "plain.srd", REPORT % "")
    argued = write(folder, "argued.srd", REPORT % ' arguments=(("lim", number))')
    saved = os.path.join(folder, "saved.srd")

    def merge(source, *texts):
        args = ["kxdevhost", "--reg-root", root, "--ini", kxcheck.windows_path(ini), "--painter", "report",
                kxcheck.windows_path(source)]
        for text in texts:
            args += ["--merge-select", text]
        args += ["--save-as-file", kxcheck.windows_path(saved)]
        if os.path.exists(saved):
            os.remove(saved)
        _, out = kxcheck.run(*args)
        lines = [line.rstrip() for line in out.splitlines() if line.strip()]
        lines = lines[lines.index("opened") + 1:] if "opened" in lines else lines
        # The last result is the save's.
        shown = [line for line in lines if line.startswith("box ") or line in ("0", "1")]
        c.equal("saved after %r" % (texts,), shown[-1:], ["1"])
        return shown[:-1]

    def described(*paths):
        args = []
        for path in paths:
            args += ["-d", path]
        _, out = kxcheck.run("gvtool", kxcheck.windows_path(saved), *args)
        return out.rstrip("\n").split("\n")

    def boxes(lines):
        return [line.split("|", 1)[-1] for line in lines if line.startswith("box ")]

    # Reordered, with a third column: the old columns keep their names and controls.
    got = merge(plain, "select t.n, t.a, t.b\r\nfrom t")
    c.equal("reordered: taken without a box", got, ["1"])
    c.equal("reordered: columns and controls",
            described("#1.name", "#2.name", "#3.name", "#1.dbname", "#3.dbname", "a.id", "n.id", "b.id",
                      "gridvale.table.update", "#1.key", "#3.coltype", "gridvale.table.select"),
            ["n", "a", "b", "t.n", "t.b", "2", "1", "3", "t", "yes", "number", "select t.n, t.a, t.b  from t"])

    # The key column dropped: its control goes and updates are switched off.
    got = merge(plain, "select t.a, t.d from t")
    c.equal("key dropped: the update warning", boxes(got), ["SELECT change has forced update specification change."])
    c.equal("key dropped: merged", got[-1:], ["1"])
    c.equal("key dropped: columns", described("#1.name", "#2.name", "#2.coltype", "n.id", "gridvale.table.update"),
            ["a", "d", "date", "!", "?"])

    # A qualifier in other letters still finds its column; an expression is compute_0003.
    got = merge(plain, "select T.A, t.n, t.n * 2 from t")
    c.equal("case and expression: merged", got[-1:], ["1"])
    c.equal("case and expression: columns", described("#1.name", "a.id", "#3.dbname", "gridvale.table.update"),
            ["a", "1", "compute_0003", "?"])
    c.equal("case and expression: updates off is told", boxes(got),
            ["SELECT change has forced update specification change."])

    # Two tables: updates off.
    got = merge(plain, "select t.a, t.n, u.y from t, u")
    c.equal("two tables", (boxes(got), got[-1:], described("gridvale.table.update")),
            (["SELECT change has forced update specification change."], ["1"], ["?"]))

    # Refusals change nothing.
    wide = "select " + ", ".join(["t.n"] * 1001) + " from t"
    got = merge(plain, "select t.a from t where t.n < :nope", "select zzz from t", wide,
                "delete from t")
    refused = boxes(got)
    c.equal("refusals: results", [line for line in got if line in ("0", "1")], ["0", "0", "0", "0"])
    c.equal("no result columns", refused[3:4], ["The statement gives no result columns."])
    c.equal("undefined argument", refused[0], "An argument used in the SELECT is not defined. Use Arguments...")
    c.true("database error: %r" % refused[1:2], len(refused) > 1 and refused[1].startswith("Database error:"))
    c.equal("column limit", refused[2:3], ["Limit of 1000 columns reached."])
    c.equal("refusals: the report as it was", described("#1.name", "#2.name", "#3.name", "gridvale.table.select"),
            ["a", "n", "!", "select t.a, t.n from t"])
    with sqlite3.connect(database) as db:
        c.equal("nothing was run", db.execute("select count(*) from t").fetchone()[0], 1)

    # An argument the statement does not name: warned, and the statement taken.
    got = merge(argued, "select t.a, t.n from t where t.n > 0")
    c.equal("unused argument", got, ["box Gridvale|Warning: Argument 'lim' not referenced in SELECT.", "1"])
    c.equal("unused argument: merged", described("gridvale.table.select", "#2.key"),
            ["select t.a, t.n from t where t.n > 0", "yes"])

    # Random texts: a result each, and the saved report still compiles.
    rng = random.Random(86)
    pieces = ["select", "t.a", "t.n", ",", "from", "t", "u", "where", ":lim", "(", ")", "'x'", "*", "1", "T.N",
              "as", "z", ";", "--", "\r\n"]
    texts = [" ".join(rng.choice(pieces) for _ in range(rng.randint(1, 9))) for _ in range(12)]
    got = merge(argued, *texts)
    c.equal("random texts: a result each", len([line for line in got if line in ("0", "1")]), len(texts))
    c.equal("random texts: the report compiles", described("gridvale.units"), ["1"])
c.done()
