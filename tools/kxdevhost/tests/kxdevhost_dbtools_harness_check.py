# kx_add_test: DATABASE FOCUS
"""kxdevhost --dbtools plays the database painter over kxdbtools.dll on a SQLite file database
and on a database of the PostgreSQL test cluster; sqlite3 and psql read back what ran. The
categories come in the painter's order with their first images after the folder; a category
expands into its objects with their kinds and images, and its menu prints as the painter
shows it; statements run through the painter's runner appear as "sql" lines and change the
database, a failing one is reported and changes nothing; New View runs the SQL painter in
view mode, whose view is logged and listed; the generic security editor publishes its new
group; the recording outside shell of hosted mode hears the questions the nodes ask; unknown
items are reported, never a crash."""
import os
import re
import sqlite3

import kxcheck

checks = kxcheck.Checks()
ORDER = ["Tables", "Views", "Synonyms", "Metadata Types", "Temporary Tables", "Procedures & Functions", "Events",
         "Web Services as Tables", "Web Services", "Users", "Groups", "Logins"]
ATTRIBUTES = ["Display Formats", "Edit Styles", "Validation Rules"]


def painter(connect, *ops, before=()):
    args = ["--db-add", "main", connect, *before]
    for op in ops:
        args += ["--dbtools", *op]
    _, out = kxcheck.run("kxdevhost", *args)
    return [line.rstrip("\r") for line in out.splitlines()]


def categories(lines, word):
    found = []
    for line in lines:
        match = re.fullmatch(r"%s (.+) (\d+)" % word, line)
        if match:
            found.append((match.group(1), int(match.group(2))))
    return found


def after(lines, marker):
    """The lines that follow the first one equal to `marker`."""
    return lines[lines.index(marker) + 1:] if marker in lines else []


def check_open(label, lines, names):
    found = categories(lines, "category")
    checks.equal(label + ": categories in the painter's order", [n for n in ORDER if n in dict(found)],
                 [n for n, _ in found])
    firsts = [first for _, first in found]
    checks.true(label + ": each node's images follow the folder and the node before: %r" % found,
                all(first >= 1 for first in firsts) and firsts == sorted(firsts))
    attributes = categories(lines, "attributes")
    checks.true(label + ": the attributes view is made or disabled: %r" % lines,
                bool(attributes) != ("attributes disabled" in lines))
    checks.equal(label + ": attributes in order", [n for n in ATTRIBUTES if n in dict(attributes)],
                 [n for n, _ in attributes])
    for name in names:
        checks.true("%s: %s is offered" % (label, name), name in dict(found))
    return dict(found)


with kxcheck.temp_dir() as folder:
    database = os.path.join(folder, "painter.db")
    with sqlite3.connect(database) as db:
        db.executescript("create table orders(id integer primary key, item text);"
                         "create table parts(code text);"
                         "create view big_orders as select * from orders where id > 10;")
    lite = "DRIVER=SQLite3;Database=%s" % database

    # Opening: the categories SQLite offers, and nothing it does not (no users, events or
    # web services).
    lines = painter(lite, ["open", "main"])
    found = check_open("SQLite", lines, [])
    for name in ["Users", "Groups", "Logins", "Events", "Web Services", "Web Services as Tables"]:
        checks.true("SQLite offers no %s" % name, name not in found)

    # Tables: the objects below their category, each of its own kind; a table's and the
    # category's menus.
    if "Tables" in found:
        lines = painter(lite, ["open", "main"], ["expand", "Tables"], ["tree", "Tables"], ["menu", "Tables"],
                        ["menu", "Tables>orders"])
        items = after(lines, "0x00000000")
        tables = [line for line in items if line.startswith(("orders|", "parts|"))]
        checks.equal("the tables listed by name, sorted, as kind 1 with one image",
                     [line.split("|")[:2] for line in tables], [["orders", "1"], ["parts", "1"]])
        checks.true("a table's image is its own, not the folder: %r" % tables,
                    all(int(line.split("|")[2]) >= found["Tables"] for line in tables))
        checks.true("the view is not a table: %r" % items, not any(line.startswith("big_orders|") for line in items))
        checks.true("the category menu offers New Table: %r" % items, any(" &New Table..." in line for line in items))
        checks.true("a table's menu offers Drop Table: %r" % items, any(line.startswith("1704 ") for line in items))
        lines = painter(lite, ["open", "main"], ["expand", "Tables"], ["tree", "Tables>orders><empty>"],
                        ["tree", "Tables>orders>nothing"])
        checks.equal("a text holding the separator is matched whole", lines[-1:], ["no item Tables>orders>nothing"])
        checks.true("the placeholder is found: %r" % lines, "no item Tables>orders><empty>" not in lines)

    # New View: the SQL painter in view mode makes the view the painter logs and lists.
    if "Views" in found:
        lines = painter(lite, ["open", "main"], ["expand", "Views"], ["command", "Views", "1680"], ["tree", "Views"],
                        before=["--sql-answer", 'create view "late view" as select item from orders'])
        checks.true("the view's statement logged: %r" % lines,
                    'sql create view "late view" as select item from orders' in lines)
        checks.true("the new view listed: %r" % lines, any(line.startswith("late view|6|") for line in lines))
        with sqlite3.connect(database) as db:
            checks.equal("sqlite3 reads the view", db.execute("select name from sqlite_master where type = 'view' "
                                                              "order by name").fetchall(),
                         [("big_orders",), ("late view",)])

    # A statement through the painter's runner: shown as 257 before its result, and run.
    lines = painter(lite, ["open", "main"], ["exec", "insert into parts values ('a''b')"],
                    ["exec", "insert into nowhere values (1)"])
    ran = after(lines, "sql insert into parts values ('a''b')")
    checks.equal("the statement shown, then its result", ran[:1], ["0x00000000"])
    failed = [line for line in lines if line.startswith("0x80004005")]
    checks.true("the failing statement reported with its error: %r" % lines, len(failed) == 1 and len(failed[0]) > 11)
    with sqlite3.connect(database) as db:
        checks.equal("sqlite3 reads the row", db.execute("select code from parts").fetchall(), [("a'b",)])

    # The generic editor of security objects: a new group in a folder-less painter.
    lines = painter(lite, ["open", "main"], ["new", "14", "-"], ["rows"], ["save"])
    checks.equal("an unnamed group is refused", lines[-1:], ["0x80070057"])
    checks.true("its rows: the name to type: %r" % lines, "row Name\tEditText\t\t-" in lines)
    lines = kxcheck.run("kxdevhost", "--db-add", "main", lite, "--dbtools", "open", "main", "--dbtools", "new", "14",
                        "-", "--props", "set", "Name", "staff", "--dbtools", "changed", "Name", "--dbtools",
                        "modified", "--dbtools", "save", "--dbtools", "title", "--dbtools", "modified")[1].splitlines()
    checks.equal("the change heard and the save published as 296",
                 [line for line in lines if line.startswith(("publish", "modified", "title G"))],
                 ["title Group (New)", "publish 323 - -", "modified 1", "publish 296 14 staff", "title Group staff",
                  "modified 0"])

    # Bad paths and bad commands.
    lines = painter(lite, ["open", "main"], ["tree", "Nowhere>at all"], ["delete", "Nowhere"])
    checks.equal("an unknown item is reported", lines[-2:], ["no item Nowhere>at all", "no item Nowhere"])
    code, _ = kxcheck.run("kxdevhost", "--dbtools", "tree", "Tables", check=False)
    checks.equal("an operation before open is a bad command line", code, 2)

pg = kxcheck.postgresql("PostgreSQL painter")
if pg:
    connect, _, sql = kxcheck.psql_session(pg)

    sql("drop table if exists harness_t; create table harness_t (id int primary key)")
    try:
        lines = painter(connect, ["open", "main", "32768"], ["exec", "insert into harness_t values (3)"],
                        before=["--dbtools", "host", "8813", "1", "done"])
        found = check_open("PostgreSQL", lines, [])
        checks.true("PostgreSQL offers temporary tables and procedures when their nodes exist: %r" % found,
                    "Tables" not in found or {"Temporary Tables", "Procedures & Functions"} & set(found))
        if "Tables" in found:
            checks.true("hosted mode: the table node asks the shell about triggers: %r" % lines,
                        any(line.startswith("host query 8813 main|") for line in lines))
        checks.equal("the statement ran and was shown", after(lines, "sql insert into harness_t values (3)")[:1],
                     ["0x00000000"])
        checks.equal("psql reads the row", sql("select id from harness_t").split(), ["3"])
        lines = painter(connect, ["open", "main"], before=["--dbtools", "host", "8813", "1", "done"])
        checks.true("without hosted mode the shell is not asked: %r" % lines,
                    not any(line.startswith("host ") for line in lines))
    finally:
        sql("drop table if exists harness_t")
checks.done()
