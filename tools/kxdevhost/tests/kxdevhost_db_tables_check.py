# kx_add_test: FOCUS
"""The "Tables" category of the database painter on a SQLite file database, played by
kxdevhost --dbtools: the tables listed (views and system tables left out until "Show System
Tables", which a second time hides them again), the folders and objects below a table, the
menus as SQLite's driver items leave them, the column commands, and the drops of a table
(with its catalogue rows), an index and a trigger, which sqlite3 then no longer finds. A
system table is refused before any question; a No keeps the table; a catalogue cleanup that
fails rolls the drop back with it, unless the drop ran on its own first."""
import os
import sqlite3

import kxcheck

checks = kxcheck.Checks()


def painter(connect, *ops, before=()):
    args = ["--db-add", "main", connect, "--status-lines", *before, "--dbtools", "open", "main"]
    for op in ops:
        args += ["--dbtools", *op]
    _, out = kxcheck.run("kxdevhost", *args)
    return [line.rstrip("\r") for line in out.splitlines()]


def items(lines, prefix=""):
    """The tree lines (TEXT|KIND|IMAGE) of the output, optionally only those at one indent."""
    found = []
    for line in lines:
        parts = line.split("|")
        if len(parts) == 3 and parts[1].isdigit() and line.startswith(prefix):
            found.append(line)
    return found


def names(lines, indent=0):
    return [line.strip().split("|")[0] for line in items(lines) if len(line) - len(line.lstrip()) == indent]


def tables(db_path):
    with sqlite3.connect(db_path) as db:
        return sorted(r[0] for r in db.execute("select name from sqlite_master where type in ('table', 'view')"))


with kxcheck.temp_dir() as folder:
    database = os.path.join(folder, "tables.db")
    with sqlite3.connect(database) as db:
        db.executescript(
            "create table orders(id integer primary key autoincrement, item text, qty int);"
            "create index orders_item on orders(item);"
            "create trigger orders_trg after insert on orders begin select 1; end;"
            'create table "odd ""name"(a int);'
            "create table parts(code text);"
            "create view big_orders as select * from orders where id > 10;"
            "create table kx_catalog_columns(table_name varchar(40), column_name varchar(40), label varchar(40));"
            "create table kx_catalog_tables(table_name varchar(40), comment varchar(40));"
            "insert into kx_catalog_columns values ('orders', 'item', 'Item'), ('parts', 'code', 'Code');"
            "insert into kx_catalog_tables values ('orders', 'c'), ('parts', 'c');"
            "insert into orders(item) values ('x');")
    lite = "DRIVER=SQLite3;Database=" + os.path.abspath(database)

    # The category: tables by name, sorted; no view, no system table (sqlite_sequence, our
    # catalogue tables).
    lines = painter(lite, ["expand", "Tables"], ["tree", "Tables"])
    listed = names(lines)
    checks.equal("the tables of the category", listed, ['odd "name', "orders", "parts"])
    kinds = {line.split("|")[0]: line.split("|")[1] for line in items(lines)}
    checks.true("each table is kind 1 with an expand placeholder: %r" % lines,
                all(kinds.get(name) == "1" for name in listed) and "  <empty>|0|0" in lines)

    # Show System Tables twice: shown, then hidden again, the menu checked in between.
    lines = painter(lite, ["expand", "Tables"], ["command", "Tables", "8116"], ["tree", "Tables"],
                    ["menu", "Tables"], ["command", "Tables", "8116"], ["tree", "Tables"], ["menu", "Tables"])
    first = lines.index("handled 1 0x00000000")
    second = lines.index("handled 1 0x00000000", first + 1)
    shown, hidden = names(lines[first:second]), names(lines[second:])
    checks.true("system tables appear after the first 8116: %r" % shown,
                {"sqlite_sequence", "kx_catalog_columns"} <= set(shown) and "orders" in shown)
    checks.equal("the second 8116 hides them again", hidden, ['odd "name', "orders", "parts"])
    checks.true("the menu is checked only while they are shown: %r" % lines,
                "8116 &Show System Tables checked" in lines[first:second]
                and "8116 &Show System Tables" in lines[second:])
    images = {line.split("|")[0]: line.split("|")[2] for line in items(lines[first:second])}
    checks.true("a system table has an image of its own: %r" % images,
                images.get("sqlite_sequence") not in (None, images.get("orders")))

    # 8116 before the category was ever expanded only changes the flag.
    lines = painter(lite, ["command", "Tables", "8116"], ["tree", "Tables"], ["menu", "Tables"])
    checks.equal("nothing listed before the first expansion", items(lines), [])
    checks.true("but the flag is set: %r" % lines, "8116 &Show System Tables checked" in lines)

    # The category menu on SQLite: properties and table security gray.
    checks.true("Properties and Table Security are gray: %r" % lines,
                "8062 P&roperties grayed" in lines and "8320 Table Security... grayed" in lines
                and "1676 &New Table..." in lines)

    # Below a table: its folders and objects; the key column has the key column's image.
    lines = painter(lite, ["expand", "Tables"], ["expand", "Tables>orders"], ["tree", "Tables>orders"])
    below = [line for line in items(lines)]
    top = [line.split("|")[0] for line in below if not line.startswith(" ")]
    checks.true("the folders below orders: %r" % top,
                top[:1] == ["Columns"] and "Primary Key" in top and "Triggers" in top
                and ("Indexes" in top or "Indices" in top) and "Foreign Keys" not in top)
    columns = [line.strip() for line in below if line.startswith("  ")]
    column = {c.split("|")[0]: c.split("|") for c in columns}
    checks.true("the columns in table order, kind 2: %r" % columns,
                [c for c in column if c in ("id", "item", "qty")] == ["id", "item", "qty"]
                and all(column[c][1] == "2" for c in ("id", "item", "qty")))
    checks.true("the key column's image differs from the others': %r" % columns,
                column["id"][2] != column["item"][2] and column["item"][2] == column["qty"][2])
    checks.true("the index (3), the trigger (7) and the key (5) are listed: %r" % columns,
                column.get("orders_item", [0, ""])[1] == "3" and column.get("orders_trg", [0, ""])[1] == "7"
                and column.get("Primary Key", [0, ""])[1] == "5")

    # Menus: SQLite has no key commands; no trigger command without an outside shell.
    lines = painter(lite, ["expand", "Tables"], ["menu", "Tables>orders"], ["expand", "Tables>orders"],
                    ["menu", "Tables>orders>Columns>item"], ["menu", "Tables>orders>Triggers"])
    checks.true("the table's menu: %r" % lines,
                "> &New" in lines and "  1696 &Primary Key... grayed" in lines
                and "  1692 &Foreign Key... grayed" in lines and "  1694 &Column..." in lines
                and not any("8813" in line for line in lines) and "1704 &Drop Table" in lines
                and "1630 &Alter Table..." in lines)
    checks.true("a column's menu: %r" % lines, "8346 &Edit Column..." in lines and "8350 &Drop Column" in lines)
    checks.true("the triggers folder without a shell keeps only Properties: %r" % lines,
                "8067 P&roperties grayed" in lines and "8813 &New Trigger..." not in lines)

    # Column commands: with a column the edit is published, without one nothing is.
    lines = painter(lite, ["expand", "Tables"], ["expand", "Tables>orders"],
                    ["command", "Tables>orders>Columns>item", "8346"], ["command", "Tables>orders", "8346"],
                    ["command", "Tables>orders", "8350"], ["command", "Tables>orders", "1630"])
    published = [line for line in lines if line.startswith("publish 30")]
    checks.equal("8346 on a column publishes 307; without a column nothing; alter publishes 304", published,
                 ["publish 307 1 orders", "publish 304 1 orders"])

    # A system table is refused before any question.
    lines = painter(lite, ["expand", "Tables"], ["command", "Tables", "8116"], ["delete", "Tables>sqlite_sequence"])
    refused = lines[lines.index("handled 1 0x00000000") + 1:]
    checks.true("5746 without a question: %r" % refused,
                not any(line.startswith("box ") for line in refused)
                and any(line.startswith("status 5746") and "Cannot drop system information" in line
                        for line in refused)
                and refused[-1] == "deleted 0 0x80004005")

    # No keeps the table.
    lines = painter(lite, ["expand", "Tables"], ["delete", "Tables>parts"], before=["--answer", "7"])
    checks.true("the question, then nothing: %r" % lines,
                "box Database Painter|You are about to delete table parts. Are you sure?" in lines
                and lines[-1] == "deleted 0 0x80004005")
    checks.true("sqlite3 still has parts", "parts" in tables(database))

    # Yes drops the table and its catalogue rows; the item goes.
    lines = painter(lite, ["expand", "Tables"], ["delete", "Tables>orders"], ["tree", "Tables"],
                    before=["--answer", "6"])
    checks.true("the drop ran and was shown: %r" % lines,
                "sql DROP TABLE orders" in lines and lines.count("deleted 1 0x00000000") == 1
                and "publish 295 1 orders" in lines)
    checks.true("the catalogue rows were removed in the same run: %r" % lines,
                any(line.startswith("sql DELETE FROM kx_catalog_columns") for line in lines))
    checks.equal("the item is gone", names(lines[lines.index("deleted 1 0x00000000"):]), ['odd "name', "parts"])
    checks.true("sqlite3 no longer has orders", "orders" not in tables(database))
    with sqlite3.connect(database) as db:
        checks.equal("only parts' catalogue rows stay",
                     [db.execute("select table_name from %s" % t).fetchall() for t in
                      ("kx_catalog_columns", "kx_catalog_tables")], [[("parts",)], [("parts",)]])

    # A quoted name is dropped as itself.
    lines = painter(lite, ["expand", "Tables"], ["delete", 'Tables>odd "name'], before=["--answer", "6"])
    checks.true("the quote doubled in the statement: %r" % lines, 'sql DROP TABLE "odd ""name"' in lines)
    checks.equal("sqlite3 lists what is left", [t for t in tables(database) if not t.startswith(("kx_", "sqlite_"))],
                 ["big_orders", "parts"])

    # An index and a trigger dropped from the column level.
    with sqlite3.connect(database) as db:
        db.executescript("create index parts_code on parts(code);"
                         "create trigger parts_trg after insert on parts begin select 1; end;")
    index_folder = "Indexes"
    lines = painter(lite, ["expand", "Tables"], ["expand", "Tables>parts"], ["tree", "Tables>parts"])
    if "Indices|0|0" in lines:
        index_folder = "Indices"
    lines = painter(lite, ["expand", "Tables"], ["expand", "Tables>parts"],
                    ["delete", "Tables>parts>%s>parts_code" % index_folder], ["delete", "Tables>parts>Triggers>parts_trg"],
                    ["tree", "Tables>parts"], before=["--answer", "6", "--answer", "6"])
    checks.true("both questions asked: %r" % lines,
                "box Database Painter|You are about to delete index parts_code. Are you sure?" in lines
                and "box Database Painter|You are about to delete trigger parts_trg. Are you sure?" in lines)
    checks.true("both drops ran: %r" % lines,
                "sql DROP INDEX parts_code" in lines and "sql DROP TRIGGER parts_trg" in lines
                and lines.count("deleted 1 0x00000000") == 2)
    checks.true("the painter hears which trigger went, by its name: %r" % lines, "publish 295 7 parts_trg" in lines)
    left = names(lines[lines.index("deleted 1 0x00000000"):], 2)
    checks.true("the items are gone: %r" % left, "parts_code" not in left and "parts_trg" not in left)
    with sqlite3.connect(database) as db:
        checks.equal("sqlite3 has neither",
                     db.execute("select name from sqlite_master where name in ('parts_code', 'parts_trg')").fetchall(),
                     [])

    # Another category's reload of the table list refills Tables (328 told first).
    lines = painter(lite, ["expand", "Tables"], ["exec", "create table fresh(a int)"], ["refresh", "Views"],
                    ["tree", "Tables"])
    checks.true("the reload is told and the new table listed: %r" % lines,
                "publish 328 1 -" in lines and "fresh" in names(lines[lines.index("publish 328 1 -"):]))

    # A temporary table of the connection: its own category, kind 20, columns alone; dropped
    # with the table's question.
    lines = painter(lite, ["exec", "create temp table tmp_x(a int)"], ["expand", "Temporary Tables"],
                    ["tree", "Temporary Tables"], ["expand", "Temporary Tables>tmp_x"],
                    ["tree", "Temporary Tables>tmp_x"], ["expand", "Tables"], ["tree", "Tables"],
                    ["delete", "Temporary Tables>tmp_x"], ["tree", "Temporary Tables"], before=["--answer", "6"])
    checks.true("listed as kind 20 under its own category only: %r" % lines,
                any(line.startswith("tmp_x|20|") for line in lines) and "tmp_x" not in names(lines[-12:-4]))
    checks.true("its columns folder and no other: %r" % lines,
                "Columns|0|0" in lines
                and not any(line.startswith(("Triggers|", "Indexes|", "Indices|")) for line in lines))
    checks.true("dropped after the table's question: %r" % lines[-5:],
                "box Database Painter|You are about to delete table tmp_x. Are you sure?" in lines
                and "sql DROP TABLE tmp_x" in lines and lines[-1] == "deleted 1 0x00000000")

    # A catalogue cleanup that fails: in one batch with the drop both roll back; with the
    # drop run on its own first (driver item 337) the table is gone, the failure reported,
    # and its item goes with it.
    with sqlite3.connect(database) as db:
        db.executescript("create table keep_me(a int);"
                         "insert into kx_catalog_columns values ('keep_me', 'a', 'A');"
                         "create trigger no_delete before delete on kx_catalog_columns"
                         " begin select raise(abort, 'catalogue rows are kept'); end;")
    lines = painter(lite, ["expand", "Tables"], ["delete", "Tables>keep_me"], ["tree", "Tables"],
                    before=["--answer", "6"])
    checks.true("the failure reported, nothing deleted: %r" % lines,
                any("catalogue rows are kept" in line for line in lines if line.startswith("box "))
                and "deleted 0 0x80004005" in lines and "keep_me" in names(lines[lines.index("deleted 0 0x80004005"):]))
    checks.true("sqlite3 still has the table", "keep_me" in tables(database))
    script = os.path.join(folder, "immediate.txt")
    with open(script, "w", encoding="utf-8") as f:
        f.write("info.337=1\n")
    os.environ["KX_DBDIALECT_SCRIPT"] = kxcheck.windows_path(script)
    try:
        lines = painter(lite, ["expand", "Tables"], ["delete", "Tables>keep_me"], ["tree", "Tables"],
                        before=["--answer", "6"])
    finally:
        del os.environ["KX_DBDIALECT_SCRIPT"]
    checks.true("the drop ran alone, the cleanup's failure reported, the item gone: %r" % lines,
                any("catalogue rows are kept" in line for line in lines if line.startswith("box "))
                and "deleted 1 0x00000000" in lines and "keep_me" not in names(lines[lines.index("deleted 1 0x00000000"):]))
    checks.true("sqlite3 no longer has the table", "keep_me" not in tables(database))

checks.done()
