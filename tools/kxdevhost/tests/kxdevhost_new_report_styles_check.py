# kx_add_test: FOCUS SHARDS 2
"""Each presentation style's default clauses (pgvPreviewStyle through kxdevhost's --wizard
preview, plain and report-writer codes, with and without the IDE's generation defaults) shape a
report the engine generates over the sample database's employees (gvtool --generate): it
compiles (the tabular style's columns with the border of its settings) and retrieves as many rows as sqlite3 counts."""
import os
import sqlite3

from kxcheck import Checks, fixture, my_share, run, temp_dir, windows_path

SELECT = "select emp_id, dept_id, last_name, salary from employee"
DEFAULTS = "color=8388608;font1=-9,400,0,0,0,34,Arial;font2=-10,700,1,0,0,34,Tahoma;font3=-12,400,0,1,0,18,Courier New"
CASES = [(code, "none") for code in list(range(1, 12)) + [-3, -5, -8, -11]] + [
    (code, DEFAULTS) for code in (3, 7, 10, -11)]

checks = Checks()
with temp_dir() as folder:
    database = os.path.join(folder, "sample.db")
    with sqlite3.connect(database) as db, open(fixture("examples", "sample_db.sql"), encoding="utf-8") as f:
        db.executescript(f.read())
    with sqlite3.connect(database) as db:
        rows = db.execute("select count(*) from employee").fetchone()[0]
    ini = os.path.join(folder, "kx.ini")
    with open(ini, "w", encoding="utf-16") as f:
        f.write("[Gridvale]\r\nnew_form_wrap_height=3810\r\nnew_tabular_column_border=3D Raised\r\n")
    base = os.path.join(folder, "base.srd")
    with open(base, "w", newline="\r\n") as f:
        f.write('release 17;\ngridvale(units=0)\ntable(column=(type=char(10) name=a dbname="a"))\n')
    cases = my_share(CASES)
    args = ["--ini", ini]
    for code, defaults in cases:
        args += ["--wizard", "defaults", defaults, "--dialog", "110=3;1" if abs(code) == 8 else "1",
                 "--wizard", "preview", str(code)]
    _, out = run("kxdevhost", *args)
    clauses = [line for line in out.splitlines() if not line.startswith("DIALOG: ")]
    checks.equal("a text per style", len(clauses), len(cases))
    for (code, defaults), text in zip(cases, clauses):
        label = "style %d%s" % (code, " with defaults" if defaults != "none" else "")
        _, out = run("gvtool", windows_path(base), "--db", "ODBC", "DRIVER=SQLite3;Database=" + database, "--generate",
                     text, SELECT, "-r", check=False)
        lines = out.splitlines()
        checks.equal(label + ": generated", lines[:1], ["release 17;"])
        checks.true(label + ": compiled", "!compile" not in lines and not any(l.startswith("!") for l in lines))
        if abs(code) == 11:
            checks.true(label + ": the column border of the settings", any(
                l.startswith("column(") and 'border="6"' in l and 'background.color="67108864"' in l for l in lines))
        checks.equal(label + ": rows retrieved", lines[-1:], [str(rows)])
checks.done()
