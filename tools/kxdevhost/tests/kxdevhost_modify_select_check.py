# kx_add_test: DATABASE FOCUS
"""A select report's Data Source command (1274) opens the SQL painter over the layout view
and merges the statement it hands back, on a real SQLite schema, through kxdevhost
--sql-answer: the painter is told the painter window's caption and the report's statement;
a reordered SELECT with a third column is merged (each saved report compiles in gvtool and
describes back); leaving the painter without a statement, or with one the database refuses,
changes nothing; a procedure report's command opens no SQL painter; without a connection
the command opens nothing either. The Modify SQL Select dialog shows the statement, tells
Verify's verdict, merges on OK, stays open on a refused statement and inserts arguments and
operators at the caret. Random answers never crash the painter."""
import os
import random
import sqlite3

import kxcheck
from sqlite_reports import HEAD, connect_ini, write

REPORT = (HEAD + 'table(column=(type=char(20) update=yes updatewhereclause=yes name=a dbname="t.a") '
          'column=(type=long key=yes updatewhereclause=yes name=n dbname="t.n") '
          '%s update="t" updatewhere=0 updatekeyinplace=no)\r\n'
          'column(band=detail id=1 x="4" y="4" height="16" width="100" name=a)\r\n'
          'column(band=detail id=2 x="110" y="4" height="16" width="60" name=n)\r\n')
SELECT = 'retrieve="select t.a, t.n from t"'
PROCEDURE = 'procedure="1 execute dbo.getrows;1"'

c = kxcheck.Checks()
root = "Software\\KxdevhostModifySelect\\%d" % os.getpid()


with kxcheck.temp_dir() as folder:
    database = os.path.join(folder, "select.db")
    with sqlite3.connect(database) as db:
        db.execute("CREATE TABLE t (a VARCHAR(20), n INTEGER PRIMARY KEY, b REAL)")
        db.execute("INSERT INTO t VALUES ('one', 1, 1.5)")
    ini = connect_ini(folder, database)
    bare = os.path.join(folder, "bare.ini")
    with open(bare, "w") as f:
        f.write("[Gridvale]\n")
    plain = write(folder, "plain.srd", REPORT % SELECT)
    procedure = write(folder, "procedure.srd", REPORT % PROCEDURE)
    saved = os.path.join(folder, "saved.srd")

    def command(source, answers, settings=ini):
        args = ["kxdevhost", "--reg-root", root, "--ini", kxcheck.windows_path(settings), "--painter", "report",
                kxcheck.windows_path(source), "--title"]
        for answer in answers:
            args += ["--sql-answer", answer, "--frame-command", "1274"]
        args += ["--save-as-file", kxcheck.windows_path(saved)]
        if os.path.exists(saved):
            os.remove(saved)
        _, out = kxcheck.run(*args)
        raw = [line for line in out.splitlines() if line.strip()]
        raw = raw[raw.index("opened") + 1:] if "opened" in raw else raw
        # The painter's caption: the frame's title as --title shows it before the command.
        title = raw[0] if raw else ""
        lines = [line.replace("sql-painter " + title + "|", "sql-painter CAPTION|", 1) for line in raw]
        return [line.rstrip() for line in lines if line.startswith("sql-painter ") or line.startswith("box ")]

    def described(*paths):
        args = []
        for path in paths:
            args += ["-d", path]
        _, out = kxcheck.run("gvtool", kxcheck.windows_path(saved), *args)
        return out.rstrip("\n").split("\n")

    # A reordered SELECT with a third column: merged, the old columns keep their controls.
    got = command(plain, ["select t.n, t.a, t.b from t"])
    c.equal("merged: the painter is told the caption and statement", got[:1],
            ["sql-painter CAPTION|select t.a, t.n from t"])
    c.equal("merged: no box", got[1:], [])
    c.equal("merged: columns and controls",
            described("#1.name", "#2.name", "#3.name", "#3.dbname", "a.id", "n.id", "b.id", "gridvale.table.select"),
            ["n", "a", "b", "t.b", "2", "1", "3", "select t.n, t.a, t.b from t"])

    # Left without a statement: the report as it was.
    got = command(plain, ["-"])
    c.equal("left: told once, no box", got, ["sql-painter CAPTION|select t.a, t.n from t"])
    c.equal("left: the report as it was", described("#1.name", "#2.name", "#3.name", "gridvale.table.select"),
            ["a", "n", "!", "select t.a, t.n from t"])

    # A statement the database refuses: its error shown, nothing changed; the next one is
    # told the report's statement still.
    got = command(plain, ["select zzz from t", "select t.a from t"])
    boxes = [line for line in got if line.startswith("box ")]
    told = [line for line in got if line.startswith("sql-painter ")]
    c.true("refused: the database's error %r" % boxes, len(boxes) >= 1 and "Database error:" in boxes[0])
    c.equal("refused: told the kept statement twice", told,
            ["sql-painter CAPTION|select t.a, t.n from t"] * 2)
    c.equal("refused, then merged", described("#1.name", "#2.name", "gridvale.table.select"),
            ["a", "!", "select t.a from t"])

    # A procedure report's data source goes to the column view, not the SQL painter.
    got = command(procedure, ["select t.a from t"])
    c.equal("procedure: no SQL painter", [line for line in got if line.startswith("sql-painter ")], [])

    # Without a connection (no [Database] settings) nothing opens.
    got = command(plain, ["select t.a from t"], settings=bare)
    c.equal("no connection: no SQL painter", [line for line in got if line.startswith("sql-painter ")], [])
    c.equal("no connection: the report as it was", described("#1.name", "#2.name", "gridvale.table.select"),
            ["a", "n", "select t.a, t.n from t"])

    # The Modify SQL Select dialog: the statement typed, Verify's verdict, OK merging it; a
    # refused statement keeps the dialog open; the arguments listed; the operators inserted.
    argued = write(folder, "argued.srd", REPORT % (SELECT + ' arguments=(("lim", number))'))

    def dialog(source, script):
        args = ["kxdevhost", "--reg-root", root, "--ini", kxcheck.windows_path(ini), "--painter", "report",
                kxcheck.windows_path(source), "--dialog", script, "--dlg", "modify-select",
                "--save-as-file", kxcheck.windows_path(saved)]
        if os.path.exists(saved):
            os.remove(saved)
        _, out = kxcheck.run(*args)
        lines = [line.rstrip() for line in out.splitlines() if line.strip()]
        lines = lines[lines.index("opened") + 1:] if "opened" in lines else lines
        shown = [line for line in lines if line.startswith(("DIALOG:", "box ", "110:", "120:")) or line in ("0", "1")]
        c.equal("dialog: saved", shown[-1:], ["1"])
        return shown[:-1]

    got = dialog(plain, "?110;110=select t.n, t.a, t.b from t;111;1")
    c.equal("dialog: shown with the statement, verified, merged", got,
            ["DIALOG: Modify SQL Select", "110: select t.a, t.n from t", "box Gridvale|SELECT change OK.", "1"])
    c.equal("dialog: merged columns", described("#1.name", "#2.name", "#3.name", "b.id", "gridvale.table.select"),
            ["n", "a", "b", "3", "select t.n, t.a, t.b from t"])

    got = dialog(plain, "110=select zzz from t;1;?110;2")
    c.true("dialog: refused with the database's error %r" % got,
           len(got) == 4 and got[1].startswith("box ") and "Database error:" in got[1])
    c.equal("dialog: stays open after a refusal, then cancelled", got[2:], ["110: select zzz from t", "0"])
    c.equal("dialog: cancelled, the report as it was", described("#1.name", "#2.name", "gridvale.table.select"),
            ["a", "n", "select t.a, t.n from t"])

    # A text set puts the caret at its start: the argument and the operator go there.
    got = dialog(argued, "?120*;110=select t.a from t where t.n < ;120#1;113;?110;2")
    c.equal("dialog: arguments listed and inserted, an operator inserted", got[1:],
            ["120: :lim", "110: :lim + select t.a from t where t.n <", "0"])

    # Random answers: the painter is told each time and the saved report still compiles.
    rng = random.Random(142)
    pieces = ["select", "t.a", "t.n", ",", "from", "t", "where", "(", ")", "'x'", "*", "1", "|", "\t", "~", ";"]
    texts = [" ".join(rng.choice(pieces) for _ in range(rng.randint(1, 8))) for _ in range(8)]
    got = command(plain, texts)
    c.equal("random answers: told each time", len([line for line in got if line.startswith("sql-painter ")]),
            len(texts))
    c.equal("random answers: the report compiles", described("gridvale.units"), ["1"])
c.done()
