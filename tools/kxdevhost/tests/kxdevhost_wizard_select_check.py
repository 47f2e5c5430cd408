# kx_add_test: FOCUS SHARDS 3
"""New reports from a SELECT through kxdevhost's --wizard from-select: the painter opened in the
wizard's mode over a request whose source text is the SELECT builds the report on the
settings file's connection (the SQLite sample database) with the style's default clauses; the
source it writes compiles in gvtool and retrieves as many employees as sqlite3 counts. A
statement the database refuses, a "KXSELECT" graphic select (no select builder over ODBC) and a
procedure call SQLite cannot run give "Cannot create Gridvale." and leave the painter empty;
without a connection nothing is built and nothing is shown; random and over-long texts give a
painter each, never a crash."""
import os
import random
import re
import sqlite3

from kxcheck import Checks, fixture, run, run_share, temp_dir, windows_path

checks = Checks()
SELECT = "select emp_id, dept_id, last_name, salary from employee"
COLUMNS = ["emp_id", "dept_id", "last_name", "salary"]


def source_of(path):
    if not os.path.exists(path):
        return ""
    with open(path, "rb") as f:
        return f.read().decode("utf-16").replace("\r\n", "\n")


def sample(folder, connected=True):
    database = os.path.join(folder, "sample.db")
    with sqlite3.connect(database) as db, open(fixture("examples", "sample_db.sql"), encoding="utf-8") as f:
        db.executescript(f.read())
    with sqlite3.connect(database) as db:
        rows = db.execute("select count(*) from employee").fetchone()[0]
    ini = os.path.join(folder, "kx.ini")
    with open(ini, "w", encoding="utf-16") as f:
        if connected:
            f.write("[Database]\r\nConnectString=ConnectString='DRIVER=SQLite3;Database=%s'\r\nStayConnected=1\r\n"
                    % os.path.abspath(database))
        f.write("[Gridvale]\r\nnew_tabular_column_border=3D Lowered\r\n")
    return database, rows, windows_path(ini)


def styles():
    with temp_dir() as folder:
        database, rows, ini = sample(folder)
        connect = "DRIVER=SQLite3;Database=" + os.path.abspath(database)
        # (style, the watcher's answer to the style's dialog): the N-up dialog gets 3 rows.
        # The group sheet takes dept_id as its group column.
        cases = [(11, "1"), (-11, "1"), (5, "1"), (3, "1"), (4, "1"), (7, "1"), (8, "110=3;1"), (10, "1"),
                 (6, "112@2>111@1;1"), (9, "1"), (1, "1")]
        args, saved = ["--ini", ini], []
        for code, answer in cases:
            path = os.path.join(folder, "style%d.srd" % code)
            saved.append(path)
            args += ["--dialog", answer, "--wizard", "from-select", str(code), SELECT, "--write-source",
                     windows_path(path), "--close"]
        _, out = run("kxdevhost", *args, timeout=240)
        lines = out.splitlines()
        checks.equal("a painter each", lines.count("opened"), len(cases))
        # A new report is modified: closing it asks whether to save it, nothing else is shown.
        checks.equal("no other box", [l for l in lines if l.startswith("box ") and "Save changes" not in l], [])
        for (code, _), path in zip(cases, saved):
            label = "style %d" % code
            text = source_of(path)
            checks.true(label + ": the SELECT is the report's retrieve",
                        re.search(r'retrieve="select emp_id, dept_id, last_name, salary from employee"', text))
            table = re.findall(r"column=\(type=\S+ .*?name=(\w+) dbname=", text)
            checks.equal(label + ": the table's columns", table, COLUMNS)
            if abs(code) == 11:
                checks.true(label + ": the column border of the settings",
                            all('border="5"' in l for l in text.splitlines() if l.startswith("column(band=detail")))
            if code == 6:
                checks.true(label + ": grouped by dept_id", re.search(r'group\(level=1 .*by=\("dept_id" \)', text))
            code_run, out = run("gvtool", windows_path(path), "--db", "ODBC", connect, "-r", check=False)
            checks.equal(label + ": gvtool retrieves the employees", (code_run, out.splitlines()[-1:]),
                         (0, [str(rows)]))
        checks.true("report-writer form: preview buttons", "print.preview.buttons=yes" in source_of(saved[1]))


def refusals():
    with temp_dir() as folder:
        _, _, ini = sample(folder)
        cases = [("a statement the database refuses", "select nope from nowhere"),
                 ("a graphic select", "KXSELECT TABLE employee"),
                 ("a procedure call", "execute no_such_procedure 1")]
        args, saved = ["--ini", ini], []
        for number, (_, text) in enumerate(cases):
            path = os.path.join(folder, "refused%d.srd" % number)
            saved.append(path)
            args += ["--wizard", "from-select", "11", text, "--write-source", windows_path(path), "--close"]
        _, out = run("kxdevhost", *args)
        lines = out.splitlines()
        boxes = [l for l in lines if l.startswith("box ")]
        checks.equal("a painter each", lines.count("opened"), len(cases))
        checks.equal("one box each", len(boxes), len(cases))
        for (label, _), box, path in zip(cases, boxes, saved):
            checks.true(label + ": Cannot create Gridvale.", box.startswith("box Gridvale|Cannot create Gridvale."))
            checks.true(label + ": the painter stays empty", "column(band=detail" not in source_of(path))
    with temp_dir() as folder:
        _, _, ini = sample(folder, connected=False)
        path = os.path.join(folder, "unconnected.srd")
        _, out = run("kxdevhost", "--ini", ini, "--wizard", "from-select", "11", SELECT, "--write-source",
                     windows_path(path))
        lines = out.splitlines()
        checks.equal("without a connection: the painter opens", lines.count("opened"), 1)
        checks.equal("without a connection: no box", [l for l in lines if l.startswith("box ")], [])
        checks.true("without a connection: nothing built", "column(band=detail" not in source_of(path))


def random_texts():
    with temp_dir() as folder:
        _, _, ini = sample(folder)
        rng = random.Random(1205)
        args, count = ["--ini", ini], 0
        texts = ["select " + ", ".join("emp_id as c%d" % i for i in range(n)) + " from employee" for n in (1, 300)]
        texts += ["select '" + "x" * size + "' as v from employee" for size in (1023, 1024, 5000)]
        texts += ["".join(rng.choice("select *from,'\"()~;\t\r\n0123 employee") for _ in range(rng.randint(1, 90)))
                  for _ in range(6)]
        for text in texts:
            args += ["--wizard", "from-select", str(rng.choice([11, 5, 3, -11, 4])), text, "--close"]
            count += 1
        code, out = run("kxdevhost", *args, check=False, timeout=240)
        checks.equal("random texts: no crash", code, 0)
        checks.equal("random texts: a painter each", out.splitlines().count("opened"), count)


run_share(styles, refusals, random_texts)
checks.done()
