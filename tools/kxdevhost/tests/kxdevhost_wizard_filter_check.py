# kx_add_test: FOCUS
"""Filter expressions of the Specify Filter dialog through kxdevhost's --wizard filter, over a
report built from the SQLite sample's employees: valid, invalid and blank texts checked ("Filter
is OK." or the engine's message, once); a valid filter applied is written with the report and
gvtool's retrieve on the same database gives sqlite3's count of the rows it keeps; an invalid one
is refused and leaves the filter as it was; a blank one clears it; without a report nothing is
checked; random and over-long texts give a result or a refusal, never a crash."""
import os
import random
import re
import sqlite3

from kxcheck import Checks, fixture, run, temp_dir, windows_path

checks = Checks()
SELECT = "select emp_id, dept_id, last_name, salary from employee"

with temp_dir() as folder:
    database = os.path.join(folder, "sample.db")
    with sqlite3.connect(database) as db, open(fixture("examples", "sample_db.sql"), encoding="utf-8") as f:
        db.executescript(f.read())
    with sqlite3.connect(database) as db:
        kept = db.execute("select count(*) from employee where dept_id = 30 and salary > 50000").fetchone()[0]
        rows = db.execute("select count(*) from employee").fetchone()[0]
    ini = os.path.join(folder, "kx.ini")
    with open(ini, "w", encoding="utf-16") as f:
        f.write("[Database]\r\nConnectString=ConnectString='DRIVER=SQLite3;Database=%s'\r\nStayConnected=1\r\n"
                % os.path.abspath(database))
    connect = "DRIVER=SQLite3;Database=" + os.path.abspath(database)

    # (text, result, the box it shows: None for none, "" for the engine's own message)
    cases = [("dept_id = 30 and salary > 50000", "0x00000001", "box Gridvale|Filter is OK."),
             ("   ", "0x00000001", "box Gridvale|Filter is OK."),
             ("salary >", "0x00000000", ""),
             ("no_such_column = 2", "0x00000000", ""),
             ("no_such_function(dept_id) = 1", "0x00000000", "")]
    args = ["--ini", windows_path(ini), "--wizard", "from-select", "11", SELECT]
    for text, _, _ in cases:
        args += ["--wizard", "filter", "check", text]
    applied, refused, cleared = (os.path.join(folder, n + ".srd") for n in ("applied", "refused", "cleared"))
    args += ["--wizard", "filter", "apply", "dept_id = 30 and salary > 50000", "--write-source", windows_path(applied),
             "--wizard", "filter", "apply", "salary >", "--write-source", windows_path(refused),
             "--wizard", "filter", "apply", "  ", "--write-source", windows_path(cleared)]
    _, out = run("kxdevhost", *args)
    lines = [l for l in out.splitlines() if l.startswith(("0x", "box "))]
    at = 0
    for text, result, box in cases:
        label = "check %r" % text
        shown = []
        while at < len(lines) and lines[at].startswith("box "):
            shown.append(lines[at])
            at += 1
        got = lines[at] if at < len(lines) else None
        at += 1
        checks.equal(label + ": one box", len(shown), 1)
        if shown and box:
            checks.equal(label + ": the box", shown[0], box)
        if shown and box == "":
            checks.true(label + ": the engine's message", shown[0].startswith("box Gridvale|") and "Filter is OK" not in
                        shown[0])
        checks.equal(label + ": the result", got, result)
    rest = lines[at:]
    checks.equal("apply: valid, refused (its message), blank", [l for l in rest if l.startswith("0x")],
                 ["0x00000001", "0x00000000", "0x00000001"])
    checks.equal("apply: one box, for the refused text", len([l for l in rest if l.startswith("box ")]), 1)

    def source(path):
        with open(path, "rb") as f:
            return f.read().decode("utf-16")

    checks.true("the filter written", re.search(r'filter="dept_id = 30 and salary > 50000"', source(applied)))
    checks.true("a refused text leaves the filter", re.search(r'filter="dept_id = 30 and salary > 50000"',
                                                              source(refused)))
    checks.true("a blank text clears it", "filter=" not in source(cleared))
    checks.true("some rows are kept, not all", 0 < kept < rows)
    for path, want, label in ((applied, kept, "the filtered report"), (cleared, rows, "the report without filter")):
        code, out = run("gvtool", windows_path(path), "--db", "ODBC", connect, "-r", check=False)
        checks.equal(label + ": gvtool's rows", (code, out.splitlines()[-1:]), (0, [str(want)]))

    _, out = run("kxdevhost", "--wizard", "filter", "check", "a = 1")
    checks.equal("without a report", out.splitlines()[-1:], ["0xffffffff"])

    # Random and over-long texts: each checked and applied to a result or a refusal, no crash.
    rng = random.Random(124)
    texts = ["".join(rng.choice("dept_id salary<>=()'\"~+-*/ 0123andornot\t\r\n") for _ in range(rng.randint(1, 80)))
             for _ in range(8)] + ["salary > " + "9" * 5000, "(" * 1000 + "1" + ")" * 1000]
    args = ["--ini", windows_path(ini), "--wizard", "from-select", "11", SELECT]
    for text in texts:
        args += ["--wizard", "filter", "check", text, "--wizard", "filter", "apply", text]
    code, out = run("kxdevhost", *args, check=False, timeout=240)
    results = [l for l in out.splitlines() if l.startswith("0x")]
    checks.equal("random filters: no crash", code, 0)
    checks.equal("random filters: a result each", len(results), 2 * len(texts))
    checks.true("random filters: valid or refused", all(r in ("0x00000000", "0x00000001") for r in results))
checks.done()
