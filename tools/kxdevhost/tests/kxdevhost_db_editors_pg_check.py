# kx_add_test: DATABASE FOCUS
"""The database painter's table and view editors on a database of the PostgreSQL test
cluster, played by kxdevhost --dbtools; psql reads the catalogue rows a save wrote. The
view's page completes the query PostgreSQL keeps into a CREATE VIEW with the view's
columns; the table's row carries its schema as owner."""

import kxcheck

checks = kxcheck.Checks()
pg = kxcheck.postgresql("PostgreSQL editors")
if pg:
    connect, _, sql = kxcheck.psql_session(pg)

    def painter(*ops):
        args = ["--db-add", "main", connect, "--dbtools", "open", "main"]
        for op in ops:
            args += list(op)
        _, out = kxcheck.run("kxdevhost", *args)
        return [line.rstrip("\r") for line in out.splitlines()]

    def db(*words):
        return ("--dbtools",) + words

    def typed(name, value):
        return ("--props", "set", name, value, "--dbtools", "changed", name)

    def item(lines, name):
        """The tree text of the object `name` (bare, or behind its owner)."""
        for line in lines:
            text = line.strip().split("|")[0]
            if text == name or text.endswith("." + name):
                return text
        return name

    schema = sql("select current_schema()").strip()
    sql("drop view if exists ed_view; drop table if exists ed_emp; drop table if exists kx_catalog_tables;"
        " drop table if exists kx_catalog_columns;"
        "create table ed_emp (id integer, name varchar(30)); create view ed_view as select id, name from ed_emp")
    try:
        lines = painter(db("expand", "Views"), db("tree", "Views"))
        view = item(lines, "ed_view")
        lines = painter(db("expand", "Views"), db("edit", "Views>" + view), db("rows"))
        definition = [line.split("\t") for line in lines if line.startswith("row ViewDefinition\t")]
        checks.true("the view's page shows its definition: %r" % lines, bool(definition))
        if definition:
            text = definition[0][2]
            checks.true("PostgreSQL's query completed into a CREATE VIEW with the columns: %r" % text,
                        text.startswith("CREATE VIEW ed_view (id,name) AS") and "ed_emp" in text)
            checks.equal("the definition is read only", definition[0][3], "readonly")

        lines = painter(db("expand", "Tables"), db("tree", "Tables"))
        table = item(lines, "ed_emp")
        lines = painter(db("expand", "Tables"), db("edit", "Tables>" + table), typed("TableComment", "Staff 'list'"),
                        db("save"), db("modified"))
        checks.equal("the table save succeeds", lines[-2:], ["0x00000000", "modified 0"])
        checks.equal("psql reads the table's row with its schema",
                     sql("select table_owner, table_name, comment, data_face, data_height from kx_catalog_tables"),
                     "%s|ed_emp|Staff 'list'|Tahoma|-10\n" % schema)
        checks.equal("psql reads a row per column",
                     sql("select column_name from kx_catalog_columns where table_name = 'ed_emp' order by 1"),
                     "id\nname\n")
    finally:
        sql("drop view if exists ed_view; drop table if exists ed_emp; drop table if exists kx_catalog_tables;"
            " drop table if exists kx_catalog_columns")

checks.done()
