# kx_add_test: DATABASE FOCUS
"""The "Tables" and "Temporary Tables" categories of the database painter on a database of
the PostgreSQL test cluster, played by kxdevhost --dbtools; psql reads back what each drop
did. Owners are schemas: a table of the schema named like the login is listed by its name,
any other with its schema, compared exactly (the overlay's case-blind identifiers then hide
a schema differing in case only). A foreign key, an index, a trigger and a primary key are
dropped from the column level (pg_constraint, pg_indexes, pg_trigger no longer have them),
a primary key still referenced is refused by the database and stays, a table goes with its
catalogue rows, and a temporary table is listed under its own category by its name."""
import os

import kxcheck

checks = kxcheck.Checks()
pg = kxcheck.postgresql("PostgreSQL tables")
if pg:
    connect, database, sql = kxcheck.psql_session(pg)
    user = pg["user"]
    shout = user.upper() if user.upper() != user else user + "_X"

    def painter(*ops, before=(), environment=None, flags=()):
        args = ["--db-add", "main", connect, "--status-lines", *before, "--dbtools", "open", "main", *flags]
        for op in ops:
            args += ["--dbtools", *op]
        saved = dict(os.environ)
        os.environ.update(environment or {})
        try:
            _, out = kxcheck.run("kxdevhost", *args)
        finally:
            os.environ.clear()
            os.environ.update(saved)
        return [line.rstrip("\r") for line in out.splitlines()]

    def names(lines, indent=0):
        found = []
        for line in lines:
            fields = line.split("|")
            if len(fields) == 3 and fields[1].isdigit() and len(line) - len(line.lstrip()) == indent:
                found.append(fields[0].strip())
        return found

    def quoted(name):
        return '"%s"' % name.replace('"', '""')

    sql("drop schema if exists %s cascade; drop schema if exists %s cascade;" % (quoted(user), quoted(shout)) +
        "drop table if exists public.pg_lines, public.pg_orders, public.kx_catalog_columns cascade;"
        "create schema %s; create schema %s;" % (quoted(user), quoted(shout)) +
        "create table %s.mine (a int); create table %s.shout (a int);" % (quoted(user), quoted(shout)) +
        # The login's schema comes first in the search path: the rest is made in public.
        "create table public.pg_orders (id int constraint pg_orders_pkey primary key, item text);"
        "create index pg_orders_item on public.pg_orders (item);"
        "create table public.pg_lines (id int, order_id int constraint pg_lines_order_fk references public.pg_orders"
        " (id));"
        "create function public.pg_touch() returns trigger language plpgsql as $$begin return new; end$$;"
        "create trigger pg_orders_trg before insert on public.pg_orders for each row execute function"
        " public.pg_touch();"
        "create table public.kx_catalog_columns (table_name varchar(40), column_name varchar(40), label varchar(40));"
        "insert into public.kx_catalog_columns values ('pg_orders', 'item', 'Item'), ('pg_lines', 'id', 'Id');")
    try:
        # Owners: the login's schema hides itself, every other schema is shown, exactly.
        lines = painter(["expand", "Tables"], ["tree", "Tables"])
        listed = names(lines)
        checks.true("the login's own table by its name, the others with their schema: %r" % listed,
                    "mine" in listed and "public.pg_orders" in listed and "public.pg_lines" in listed
                    and "%s.shout" % shout in listed)
        checks.true("no catalogue or system table without 8116: %r" % listed,
                    not any(n.startswith(("pg_catalog.", "information_schema.")) for n in listed)
                    and "public.kx_catalog_columns" not in listed)
        with kxcheck.temp_dir() as folder:
            script = os.path.join(folder, "blind.txt")
            with open(script, "w", encoding="utf-8") as f:
                f.write("info.101=0\n")
            if shout == user.upper():
                lines = painter(["expand", "Tables"], ["tree", "Tables"],
                                environment={"KX_DBDIALECT_SCRIPT": kxcheck.windows_path(script)})
                checks.true("identifiers compared without case hide the schema differing in case: %r" % names(lines),
                            "shout" in names(lines) and "mine" in names(lines))

        # The column level: PostgreSQL's keys have names and folders of their own.
        lines = painter(["expand", "Tables"], ["expand", "Tables>public.pg_orders"], ["tree", "Tables>public.pg_orders"],
                        ["menu", "Tables>public.pg_orders"])
        below = names(lines, 2)
        checks.true("the named key, index and trigger below pg_orders: %r" % below,
                    {"pg_orders_pkey", "pg_orders_item", "pg_orders_trg"} <= set(below))
        checks.true("a table with a primary key offers no new one: %r" % lines,
                    "  1696 &Primary Key... grayed" in lines and "  1692 &Foreign Key..." in lines)

        # Hosted mode: the shell is asked about triggers; one it takes but does not let edit
        # leaves its commands gray, one it does not take leaves only Properties.
        lines = painter(["expand", "Tables"], ["menu", "Tables>public.pg_orders"],
                        ["expand", "Tables>public.pg_orders"], ["menu", "Tables>public.pg_orders>Triggers>pg_orders_trg"],
                        before=["--dbtools", "host", "8813,8814", "0"], flags=["32768"])
        checks.true("the shell was asked for the connection and the trigger: %r" % lines,
                    any(line.startswith("host query 8813 main|") for line in lines)
                    and "host query 8814 main|%s|pg_orders_trg|public|pg_orders" % database in lines)
        checks.true("New Trigger offered, the trigger's commands gray: %r" % lines,
                    "  8813 &Trigger..." in lines and "8814 &Edit Trigger... grayed" in lines
                    and "1704 &Drop Trigger grayed" in lines)
        lines = painter(["expand", "Tables"], ["expand", "Tables>public.pg_orders"],
                        ["menu", "Tables>public.pg_orders>Triggers>pg_orders_trg"])
        checks.equal("without a shell only Properties", lines[-1:], ["1456 P&roperties"])
        checks.true("and nothing else: %r" % lines, "1704 &Drop Trigger" not in lines)

        # The referenced primary key cannot go first: the database refuses, nothing changes.
        lines = painter(["expand", "Tables"], ["expand", "Tables>public.pg_orders"],
                        ["delete", "Tables>public.pg_orders>Primary Key>pg_orders_pkey"], before=["--answer", "6"])
        boxes = [line for line in lines if line.startswith("box Database Painter|")]
        checks.true("the question, then the database's refusal; nothing deleted: %r" % lines[-4:],
                    lines[-1] == "deleted 0 0x00000000" and len(boxes) == 2 and "depend" in boxes[1])
        checks.equal("psql still has the key",
                     sql("select conname from pg_constraint where conname = 'pg_orders_pkey'").split(),
                     ["pg_orders_pkey"])

        # The foreign key, then the index, the trigger and the primary key.
        lines = painter(["expand", "Tables"], ["expand", "Tables>public.pg_lines"],
                        ["delete", "Tables>public.pg_lines>Foreign Keys>pg_lines_order_fk"],
                        ["expand", "Tables>public.pg_orders"],
                        ["delete", "Tables>public.pg_orders>Indexes>pg_orders_item"],
                        ["delete", "Tables>public.pg_orders>Triggers>pg_orders_trg"],
                        ["delete", "Tables>public.pg_orders>Primary Key>pg_orders_pkey"],
                        ["tree", "Tables>public.pg_orders"], before=["--answer", "6"] * 4)
        checks.true("each drop asked and ran: %r" % lines,
                    lines.count("deleted 1 0x00000000") == 4
                    and "sql ALTER TABLE public.pg_lines DROP CONSTRAINT pg_lines_order_fk" in lines
                    and "sql DROP INDEX public.pg_orders_item" in lines
                    and "sql DROP TRIGGER pg_orders_trg ON public.pg_orders" in lines
                    and "sql ALTER TABLE public.pg_orders DROP CONSTRAINT pg_orders_pkey" in lines)
        left = names(lines[len(lines) - 1 - lines[::-1].index("deleted 1 0x00000000"):], 2)
        checks.true("their items are gone: %r" % left,
                    not {"pg_orders_pkey", "pg_orders_item", "pg_orders_trg"} & set(left))
        checks.equal("pg_constraint has neither key",
                     sql("select conname from pg_constraint where conname in ('pg_orders_pkey', 'pg_lines_order_fk')"),
                     "")
        checks.equal("pg_indexes no longer has the index",
                     sql("select indexname from pg_indexes where indexname = 'pg_orders_item'"), "")
        checks.equal("pg_trigger no longer has the trigger",
                     sql("select tgname from pg_trigger where tgname = 'pg_orders_trg'"), "")

        # The table and its catalogue rows.
        lines = painter(["expand", "Tables"], ["delete", "Tables>public.pg_orders"], ["tree", "Tables"],
                        before=["--answer", "6"])
        checks.true("the table dropped by its schema-qualified name: %r" % lines,
                    "sql DROP TABLE public.pg_orders" in lines and "deleted 1 0x00000000" in lines)
        checks.true("its item is gone: %r" % lines, "public.pg_orders" not in names(lines))
        checks.equal("psql no longer finds it", sql("select to_regclass('public.pg_orders') is null").split(), ["t"])
        checks.equal("only pg_lines' catalogue rows stay", sql("select table_name from public.kx_catalog_columns").split(),
                     ["pg_lines"])

        # A temporary table: its own category, by its name, and never under Tables.
        lines = painter(["exec", "create temp table tmp_p1 (a int)"], ["expand", "Temporary Tables"],
                        ["tree", "Temporary Tables"], ["menu", "Temporary Tables"], ["expand", "Tables"],
                        ["tree", "Tables"], ["expand", "Temporary Tables>tmp_p1"], ["tree", "Temporary Tables>tmp_p1"],
                        ["menu", "Temporary Tables>tmp_p1"])
        start = lines.index("sql create temp table tmp_p1 (a int)")
        temps = names(lines[start:lines.index("1710 &New Temporary Table...")])
        checks.equal("the temporary table by its name alone, kind 20",
                     [line.split("|")[:2] for line in lines[start:] if line.startswith("tmp_p1|")][:1], [["tmp_p1", "20"]])
        checks.true("and only it: %r" % temps, temps == ["tmp_p1"])
        tables = names(lines[lines.index("1710 &New Temporary Table..."):])
        checks.true("Tables does not list it: %r" % tables, not any("tmp_p1" in n for n in tables))
        below = lines[lines.index("sql create temp table tmp_p1 (a int)"):]
        checks.true("its columns alone, no other folders: %r" % below,
                    any(line.startswith("  a|2|") for line in below) and "Columns|0|0" in below
                    and not any(line.startswith(("Indexes|", "Indices|", "Triggers|")) for line in below))
        checks.true("its menu: %r" % lines[-8:], "1704 &Drop Table" in lines and "> Ed&it Data" in lines)
    finally:
        sql("drop schema if exists %s cascade; drop schema if exists %s cascade;" % (quoted(user), quoted(shout)) +
            "drop table if exists public.pg_lines, public.pg_orders, public.kx_catalog_columns cascade;"
            "drop function if exists public.pg_touch()")

checks.done()
