# kx_add_test: FOCUS
"""Pipelines run in the painter that kxdevhost plays, from one SQLite file (profile Src) to
another (profile Dst, chosen as the destination), read back with sqlite3: create moves every
value (nulls, quotes, non-BMP text, decimals, dates) and the key; create again is refused
naming the table; replace answered No moves nothing and Yes makes the table anew; refresh
and update give the source's rows; an append whose rows collide with the key leaves them
in the error-row grid (error mode: Save Rows As, Print, Update database and Design in the
menus, Edit Data Source, Database Blob and Execute grayed), where they are corrected and
applied with Update database, after which Design returns with the menus as they were."""
import os
import sqlite3

import db_profiles_reg
import kxcheck

checks = kxcheck.Checks()

ROWS = [
    (1, "plain", 1.5, "2024-01-31", None),
    (2, "it's \"quoted\"", -2.25, "1999-12-31", "x"),
    (3, "caf\u00e9 \U0001F600", 1000.01, None, "y"),
]
SELECT = "select id, name, price, born, note from items"


def state(lines):
    found = [line for line in lines if line.startswith("option=")]
    return dict(part.split("=") for part in found[-1].split()) if found else {}


with kxcheck.temp_dir() as folder:
    source = os.path.join(folder, "source.db")
    target = os.path.join(folder, "target.db")
    with sqlite3.connect(source) as db:
        db.execute("create table items (id integer primary key, name varchar(40), price decimal(10,2),"
                   " born date, note varchar(20))")
        db.executemany("insert into items values (?, ?, ?, ?, ?)", ROWS)
    sqlite3.connect(target).close()
    ini = os.path.join(folder, "kx.ini")
    open(ini, "w").close()
    root = db_profiles_reg.new_root("piperun")
    db_profiles_reg.write(root, {name: {"DBMS": "ODBC", "DBParm": "ConnectString='DRIVER=SQLite3;Database=%s'" % path}
                                 for name, path in (("Src", source), ("Dst", target))}, {"MRUProfile": "Src"})

    def painter(*ops, answers=(), table="copied", option=None):
        """One painter over SELECT with Dst as destination, the table named and the option
        chosen in the options grid, then the operations; the lines it printed."""
        args = ["--ini", kxcheck.windows_path(ini), *db_profiles_reg.args(root), "--db-add", "src", "DRIVER=SQLite3;Database=%s" % source,
                "--db-current", "src", "--status-lines"]
        for answer in answers:
            args += ["--answer", str(answer)]
        args += ["--painter", "pipeline", "select", "src", SELECT, "--frame-command", "8133",
                 "--pipe", "cell", "options", "1", "1", table]
        if option is not None:
            args += ["--pipe", "cell", "options", "1", "3", str(option)]
        for op in ops:
            args += op
        _, out = kxcheck.run("kxdevhost", *args)
        return [line.rstrip("\r") for line in out.splitlines()]

    def execute():
        return ["--frame-command", "2346"]

    def pipe_state():
        return ["--pipe", "state"]

    def rows(table="copied"):
        with sqlite3.connect(target) as db:
            return db.execute("select id, name, price, born, note from %s order by id" % table).fetchall()

    def boxes(lines):
        return [line for line in lines if line.startswith("box ")]

    # Create: every value and the key.
    lines = painter(execute(), pipe_state())
    checks.true("the painter opened: %r" % lines[-12:], "opened" in lines)
    checks.equal("create: the rows as sqlite3 reads them", rows(), [tuple(r) for r in ROWS])
    with sqlite3.connect(target) as db:
        key = [r[1] for r in db.execute("pragma table_info(copied)") if r[5]]
    checks.equal("create: the key came along", key, ["id"])
    checks.equal("create: no message", boxes(lines), [])
    checks.equal("create: back in design mode", state(lines).get("errormode"), "0")

    # Create again names the table.
    lines = painter(execute())
    checks.equal("create again", boxes(lines), ["box Data Pipeline|Table copied already exists."])

    # Replace: No moves nothing, Yes makes the table anew with the source's rows.
    with sqlite3.connect(source) as db:
        db.execute("insert into items (id, name, price) values (4, 'late', 4)")
    lines = painter(execute(), answers=[7], option=1)
    checks.equal("replace, No: the question only", boxes(lines),
                 ["box Data Pipeline|You are about to delete table copied. Are you sure?"])
    checks.equal("replace, No: the rows stay", len(rows()), 3)
    lines = painter(execute(), answers=[6], option=1)
    checks.equal("replace, Yes: the source's rows", [r[0] for r in rows()], [1, 2, 3, 4])

    # Refresh and update bring the destination in line with the source.
    with sqlite3.connect(target) as db:
        db.execute("insert into copied (id, name) values (9, 'stale')")
    lines = painter(execute(), option=2)
    checks.equal("refresh: the source's rows only", [r[0] for r in rows()], [1, 2, 3, 4])
    with sqlite3.connect(source) as db:
        db.execute("update items set name = 'renamed' where id = 2")
    lines = painter(execute(), option=4)
    checks.equal("update: the changed row", [r[1] for r in rows() if r[0] == 2], ["renamed"])
    checks.equal("update: the count", len(rows()), 4)

    # Append into a table whose key refuses rows 1 to 4: error mode, the rows corrected (new
    # ids) and applied, Design again.
    with sqlite3.connect(source) as db:
        db.execute("insert into items (id, name) values (5, 'fresh')")
    menus = [["--menu", str(command)] for command in (8005, 8006, 1996, 2350, 1274, 1800, 2346)]
    lines = painter(execute(), pipe_state(), ["--pipe", "grid", "errors"], *menus, option=3)
    checks.equal("append: the error mode's menus", [line for line in lines if line.startswith(("enabled", "grayed"))],
                 ["enabled Sa&ve Rows As...", "enabled &Print...", "enabled &Update database", "enabled &Design",
                  "grayed &Edit Data Source", "grayed &Database Blob...", "grayed E&xecute"])
    checks.equal("append: the fresh row went in", [r[0] for r in rows()], [1, 2, 3, 4, 5])
    checks.equal("append: error mode", (state(lines).get("errormode"), state(lines).get("errorrows")), ("1", "1"))
    errors = [line for line in lines if line.startswith("row ")]
    checks.equal("append: four rows in error", len(errors), 4)
    # Run again: now all five collide; one left uncorrected keeps error mode, then it goes too.
    fixes = [["--pipe", "cell", "errors", str(row), "1", str(100 + row)] for row in range(1, 5)]
    lines = painter(execute(), *fixes, ["--frame-command", "1996"], pipe_state(), ["--pipe", "grid", "errors"],
                    ["--pipe", "cell", "errors", "1", "1", "105"], ["--frame-command", "1996"], pipe_state(), *menus,
                    option=3)
    states = [line for line in lines if line.startswith("option=")]
    checks.true("still in error mode after the first apply: %r" % states,
                len(states) == 2 and "errormode=1" in states[0] and "errorrows=1" in states[0])
    after = lines[lines.index(states[0]) + 1:] if states else []
    left = [line for line in after if line.startswith("row ")]
    checks.true("the uncorrected row alone stays, with the database's message: %r" % left,
                len(left) == 1 and left[0].startswith("row 1 5|fresh|") and left[0].split("|")[-1] != "")
    checks.equal("corrected rows applied", [r[0] for r in rows()], [1, 2, 3, 4, 5, 101, 102, 103, 104, 105])
    checks.equal("Design after the last row went in", (state(lines).get("errormode"), state(lines).get("busy")),
                 ("0", "0"))
    # Database Blob stays grayed: the destination has no large column to take one.
    checks.equal("Design's menus", [line for line in lines[-7:]],
                 ["none", "none", "none", "none", "enabled &Edit Data Source", "grayed &Database Blob...",
                  "enabled E&xecute"])

    checks.done()
