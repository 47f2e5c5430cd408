# kx_add_test: DATABASE FOCUS
"""Pipelines between SQLite and a database of the PostgreSQL test cluster, run in the painter
that kxdevhost plays, read back with psql and sqlite3: SQLite to PostgreSQL creates the
table with its key and every value (nulls, quotes, non-BMP text, decimals, dates, bytes),
replace, refresh, append and update give their counts, rows PostgreSQL refuses are corrected
and applied; PostgreSQL back to SQLite brings the same values."""
import os
import sqlite3

import db_profiles_reg
import kxcheck

checks = kxcheck.Checks()
pg = kxcheck.postgresql("PostgreSQL pipelines")
if pg:
    connect, database, sql = kxcheck.psql_session(pg)
    ROWS = [
        (1, "plain", "1.50", "2024-01-31", b"\x00\x01\xff", None),
        (2, "it's \"quoted\"", "-2.25", "1999-12-31", b"", "x"),
        (3, "caf\u00e9 \U0001F600", "1000.01", None, None, "y"),
    ]
    COLUMNS = "id, name, price, born, picture, note"

    def state(lines):
        found = [line for line in lines if line.startswith("option=")]
        return dict(part.split("=") for part in found[-1].split()) if found else {}

    def pg_rows(table):
        fields = ["id::text", "name", "price::text", "born::text", "encode(picture, 'hex')", "note"]
        out = sql("select %s from %s order by id" % (" || chr(31) || ".join("coalesce(%s, '<null>')" % f for f in fields),
                                                    table))
        return [tuple(None if v == "<null>" else v for v in line.split("\x1f"))
                for line in out.replace("\r", "").split("\n") if line]

    sql("drop table if exists pipe_back, pipe_rows cascade")
    with kxcheck.temp_dir() as folder:
        lite = os.path.join(folder, "lite.db")
        with sqlite3.connect(lite) as db:
            db.execute("create table items (id integer primary key, name varchar(40), price decimal(10,2),"
                       " born date, picture blob, note varchar(20))")
            db.executemany("insert into items values (?, ?, ?, ?, ?, ?)", ROWS)
        ini = os.path.join(folder, "kx.ini")
        open(ini, "w").close()
        root = db_profiles_reg.new_root("piperunpg")
        profiles = {"Lite": {"DBMS": "ODBC", "DBParm": "ConnectString='DRIVER=SQLite3;Database=%s'" % lite},
                    "Pg": {"DBMS": "ODBC", "DBParm": "ConnectString='%s'" % connect.replace("'", "''")}}

        def painter(current, select, table, *ops, answers=(), option=None):
            """A painter over SELECT on profile `current`, the other profile as destination."""
            db_profiles_reg.write(root, profiles, {"MRUProfile": current})
            own = ("DRIVER=SQLite3;Database=%s" % lite) if current == "Lite" else connect
            args = ["--ini", kxcheck.windows_path(ini), *db_profiles_reg.args(root), "--db-add", current, own, "--db-current", current,
                    "--status-lines"]
            for answer in answers:
                args += ["--answer", str(answer)]
            args += ["--painter", "pipeline", "select", current, select, "--frame-command", "8133",
                     "--pipe", "cell", "options", "1", "1", table]
            if option is not None:
                args += ["--pipe", "cell", "options", "1", "3", str(option)]
            for op in ops:
                args += op
            args += ["--pipe", "state"]
            _, out = kxcheck.run("kxdevhost", *args)
            return [line.rstrip("\r") for line in out.splitlines()]

        execute = ["--frame-command", "2346"]
        select = "select %s from items" % COLUMNS
        lines = painter("Lite", select, "pipe_rows", execute)
        checks.true("the painter opened: %r" % lines[-10:], "opened" in lines)
        want = [(str(r[0]), r[1], "%.2f" % float(r[2]), r[3], r[4].hex() if r[4] is not None else None, r[5])
                for r in ROWS]
        checks.equal("SQLite to PostgreSQL: psql reads every value", pg_rows("pipe_rows"), want)
        key = sql("select a.attname from pg_constraint c join pg_attribute a on a.attrelid = c.conrelid and"
                  " a.attnum = any(c.conkey) where c.conrelid = 'pipe_rows'::regclass and c.contype = 'p'")
        checks.equal("the key", key.split(), ["id"])

        with sqlite3.connect(lite) as db:
            db.execute("insert into items (id, name, price) values (4, 'late', 4)")
        lines = painter("Lite", select, "pipe_rows", execute, answers=[7], option=1)
        checks.equal("replace answered No", sql("select count(*) from pipe_rows").strip(), "3")
        lines = painter("Lite", select, "pipe_rows", execute, answers=[6], option=1)
        checks.equal("replace answered Yes", sql("select count(*) from pipe_rows").strip(), "4")
        sql("insert into pipe_rows (id, name) values (9, 'stale')")
        lines = painter("Lite", select, "pipe_rows", execute, option=2)
        checks.equal("refresh", sql("select string_agg(id::text, ',' order by id) from pipe_rows").strip(), "1,2,3,4")
        with sqlite3.connect(lite) as db:
            db.execute("update items set name = 'renamed' where id = 2")
        lines = painter("Lite", select, "pipe_rows", execute, option=4)
        updated = [(r[0], "renamed" if r[0] == "2" else r[1]) + r[2:] for r in want]
        checks.equal("update: psql reads every value", pg_rows("pipe_rows"),
                     updated + [("4", "late", "4.00", None, None, None)])
        with sqlite3.connect(lite) as db:
            db.execute("insert into items (id, name) values (5, 'fresh')")
        fixes = [["--pipe", "cell", "errors", str(row), "1", str(100 + row)] for row in range(1, 5)]
        lines = painter("Lite", select, "pipe_rows", execute, ["--pipe", "state"], *fixes,
                        ["--frame-command", "1996"], option=3)
        states = [line for line in lines if line.startswith("option=")]
        checks.true("append: error mode with the four colliding rows: %r" % states,
                    len(states) == 2 and "errormode=1" in states[0] and "errormode=0" in states[1])
        checks.equal("append: the fresh row and the corrected ones",
                     sql("select string_agg(id::text, ',' order by id) from pipe_rows").strip(),
                     "1,2,3,4,5,101,102,103,104")

        # PostgreSQL back to SQLite: sqlite3 reads what psql reads.
        lines = painter("Pg", "select %s from pipe_rows where id <= 4" % COLUMNS, "pipe_back", execute)
        with sqlite3.connect(lite) as db:
            back = db.execute("select %s from pipe_back order by id" % COLUMNS).fetchall()
        checks.equal("PostgreSQL back to SQLite: sqlite3 reads every value psql reads",
                     [(str(r[0]), r[1], "%.2f" % float(r[2]), r[3], r[4].hex() if r[4] is not None else None, r[5])
                      for r in back],
                     [r for r in pg_rows("pipe_rows") if int(r[0]) <= 4])
    sql("drop table if exists pipe_back, pipe_rows cascade")
checks.done()
