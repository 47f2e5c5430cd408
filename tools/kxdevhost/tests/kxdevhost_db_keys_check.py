# kx_add_test: DATABASE FOCUS
"""The index, primary-key and foreign-key editors of kxdevhost --dbtools on a SQLite file
database; sqlite3 reads back what each save did. A new index starts unique and ascending,
takes its columns in the order they were ticked and is created; changing its name alone
drops and creates it again (SQLite renames no index), keeping its columns; an order of
"{}" for a key is refused with 8358 and nothing is sent; SQLite, which cannot add
constraints to an existing table, refuses a new primary or foreign key with a message and
changes nothing; a foreign key shows no rules where the database has none."""
import os
import sqlite3

import kxcheck

checks = kxcheck.Checks()


def painter(connect, *ops):
    args = ["--db-add", "main", connect, "--dbtools", "open", "main", "--dbtools", "expand", "Tables"]
    for op in ops:
        args += list(op)
    _, out = kxcheck.run("kxdevhost", *args)
    return [line.rstrip("\r") for line in out.splitlines()]


def dbtools(*words):
    return ("--dbtools",) + words


def props(*words):
    return ("--props",) + words


def rows(lines):
    """The editor's rows as {name: (style, value, state)}."""
    found = {}
    for line in lines:
        if line.startswith("row "):
            fields = line[4:].split("\t")
            found[fields[0]] = tuple(fields[1:4])
    return found


def indexes(database, table):
    with sqlite3.connect(database) as db:
        listed = db.execute("pragma index_list(%s)" % table).fetchall()
        return {row[1]: (row[2], [c[2] for c in db.execute("pragma index_info('%s')" % row[1].replace("'", "''"))])
                for row in listed if row[3] == "c"}


with kxcheck.temp_dir() as folder:
    database = os.path.join(folder, "keys.db")
    with sqlite3.connect(database) as db:
        db.executescript("create table parent(id integer primary key, name text);"
                         "create table child(id integer, parent_id integer references parent(id), code text);"
                         "insert into child values (1, null, 'x');")
    lite = "DRIVER=SQLite3;Database=" + os.path.abspath(database)

    # A new index: unique and ascending to start with, columns in the order ticked.
    lines = painter(lite, dbtools("new", "3", "Tables>child"), dbtools("rows"))
    shown = rows(lines)
    checks.equal("a new index starts unique and ascending",
                 (shown.get("IndexType", ("", ""))[1], shown.get("IndexOrder", ("", ""))[1]), ("true", "true"))
    checks.equal("the order starts empty", shown.get("IndexOrderCols", ("", "?"))[1], "{}")
    lines = painter(lite, dbtools("new", "3", "Tables>child"), props("set", "IndexName", "ix_child"),
                    dbtools("changed", "IndexName"), props("tick", "IndexCols", "2", "1"),
                    props("tick", "IndexCols", "0", "1"), props("get", "IndexOrderCols"), dbtools("save"),
                    dbtools("title"))
    checks.true("the ticks give the order code, id: %r" % lines, "{code,id}" in lines)
    checks.equal("sqlite3 reads the unique index", indexes(database, "child"), {"ix_child": (1, ["code", "id"])})
    checks.true("the page shows the stored index: %r" % lines[-1:], lines[-1:] == ["title Index (main) - child:ix_child"])

    # Its name alone changed: dropped and created again under the new name, same columns.
    lines = painter(lite, dbtools("expand", "Tables>child"), dbtools("tree", "Tables>child"),
                    dbtools("edit", "Tables>child>Indexes>ix_child"), props("set", "IndexName", "ix_renamed"),
                    dbtools("changed", "IndexName"), dbtools("save"))
    checks.equal("the saved index under its new name: %r" % lines[-3:], indexes(database, "child"),
                 {"ix_renamed": (1, ["code", "id"])})
    checks.equal("the save succeeded", lines[-1:], ["0x00000000"])

    # Keys: "{}" is refused before anything is sent; SQLite refuses to add constraints.
    lines = painter(lite, ("--status-lines",), dbtools("new", "5", "Tables>child"), dbtools("rows"),
                    props("set", "PkColOrder", "{}"), dbtools("changed", "PkColOrder"), dbtools("save"))
    checks.equal("no name row where keys are not named", "PrimaryKeyName" in rows(lines), False)
    checks.true("8358 on the status bar: %r" % lines, any("Primary Key: Please select some columns." in l for l in lines))
    checks.equal("the refused save", lines[-1:], ["0x80004005"])
    lines = painter(lite, dbtools("new", "5", "Tables>child"), props("tick", "PrimaryKey", "0", "1"),
                    props("get", "PkColOrder"), dbtools("save"))
    checks.true("the ticked column in the order: %r" % lines, "{id}" in lines)
    checks.true("SQLite's refusal is shown: %r" % lines, any("SQLite cannot add, change or drop the primary key" in l
                                                           for l in lines))
    checks.equal("the refused key", lines[-1:], ["0x80004005"])
    with sqlite3.connect(database) as db:
        checks.equal("no key was added", [r[5] for r in db.execute("pragma table_info(child)")], [0, 0, 0])

    lines = painter(lite, dbtools("new", "4", "Tables>child"), dbtools("rows"))
    shown = rows(lines)
    checks.true("no rule row where the database has no rules: %r" % sorted(shown), "Rule" not in shown)
    checks.true("the referenced table offered: %r" % lines, "PKeyTable" in shown)
    lines = painter(lite, dbtools("new", "4", "Tables>child"), props("set", "FKeyName", "fk_code"),
                    dbtools("changed", "FKeyName"), props("tick", "FKeyCols", "2", "1"),
                    props("set", "PKeyTable", "parent"), dbtools("changed", "PKeyTable"), props("get", "PKeyColOrder"),
                    dbtools("save"))
    checks.true("the referenced table's key shown: %r" % lines, "{id}" in lines)
    checks.true("SQLite's refusal is shown: %r" % lines, any("SQLite cannot add or drop a foreign key" in l
                                                           for l in lines))
    with sqlite3.connect(database) as db:
        checks.equal("the declared key alone", [r[2:4] for r in db.execute("pragma foreign_key_list(child)")],
                     [("parent", "parent_id")])
checks.done()
