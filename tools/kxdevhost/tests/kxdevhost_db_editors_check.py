# kx_add_test: DATABASE FOCUS
"""The database painter's table, column and view editors over kxdevhost --dbtools on a SQLite
file database; sqlite3 reads back what each save wrote. A table's page shows its owner, name,
comment and, with the catalogue in use, three fonts (Tahoma -10 when none was stored);
"NoCatalog" 1 or "YES" hides the fonts. A save writes the table's row of kx_catalog_tables; a
new data font size makes the columns' stored heights and widths follow, a new heading size does
not. The column editor shows the rows of its column's type and writes only the column's row.
A failed save is reported and leaves the editor modified. A view shows the CREATE VIEW SQLite
keeps. In log-only mode the statements are captured and the database is not touched."""
import os
import sqlite3

import kxcheck

checks = kxcheck.Checks()


def painter(connect, *ops, ini=None, props=()):
    args = ["--db-add", "main", connect]
    if ini:
        args = ["--ini", ini] + args
    for op in ops:
        if op and op[0] == "--props":
            args += list(op)
        else:
            args += ["--dbtools", *op]
    _, out = kxcheck.run("kxdevhost", *args)
    return [line.rstrip("\r") for line in out.splitlines()]


def rows(lines):
    """{row name: (style, value, state, choices)} of the "row" lines."""
    found = {}
    for line in lines:
        if line.startswith("row "):
            parts = line[4:].split("\t")
            found[parts[0]] = (parts[1], parts[2], parts[3], parts[4:])
    return found


def write_ini(path, no_catalog):
    with open(path, "w", encoding="utf-16") as f:
        f.write("[Database]\r\nNoCatalog=%s\r\n" % no_catalog)


def set_row(name, value):
    return [("--props", "set", name, value), ("changed", name)]


with kxcheck.temp_dir() as folder:
    database = os.path.join(folder, "editors.db")
    with sqlite3.connect(database) as db:
        db.executescript("create table emp(id integer primary key, name varchar(30), salary decimal(10,2),"
                         " hired date);"
                         "create view v_emp as select id, name from emp;")
    lite = "DRIVER=SQLite3;Database=%s" % database
    ini = os.path.join(folder, "kx.ini")
    write_ini(ini, "0")

    # The table's page: fonts never stored show Tahoma -10, not bold, in all three groups.
    lines = painter(lite, ["open", "main"], ["expand", "Tables"], ["edit", "Tables>emp"], ["rows"], ini=ini)
    page = rows(lines)
    checks.true("the title names the connection and the table: %r" % lines, "title Table (main) - emp" in lines)
    checks.equal("owner and name are read only",
                 [page.get("OwnerName", ("",) * 3)[2], page.get("TableName", ("",) * 3)[2]], ["readonly", "readonly"])
    checks.equal("the comment is an empty multi-line edit", page.get("TableComment", ())[:3], ("EditText", "", "-"))
    for group in ["Data Font", "Heading Font", "Label Font"]:
        values = [page.get("%d%s" % (i, group), ("", "?"))[1] for i in range(5)]
        checks.equal("%s: Tahoma -10, not italic or underlined" % group, values[:2] + values[3:],
                     ["Tahoma", "-10", "false", "false"])
        checks.true("%s: not bold: %r" % (group, values), values[2] in ("false", "400"))

    # "NoCatalog" 1 or YES: no font groups.
    for setting in ["1", "YES", "yes"]:
        write_ini(ini, setting)
        page = rows(painter(lite, ["open", "main"], ["expand", "Tables"], ["edit", "Tables>emp"], ["rows"], ini=ini))
        checks.equal("NoCatalog=%s hides the fonts" % setting, sorted(n for n in page if "Font" in n), [])
        checks.true("NoCatalog=%s keeps the comment" % setting, "TableComment" in page)
    write_ini(ini, "0")

    # The data font's size: the table's row and every column's stored height and width.
    lines = painter(lite, ["open", "main"], ["expand", "Tables"], ["edit", "Tables>emp"],
                    *set_row("TableComment", "Staff 'list'"), *set_row("1Data Font", "-12"), ["modified"], ["save"],
                    ["modified"], ini=ini)
    checks.equal("the save succeeds and clears the modified flag", [l for l in lines if l.startswith("modified")],
                 ["modified 1", "modified 0"])
    with sqlite3.connect(database) as db:
        table = db.execute("select comment, data_face, data_height, heading_height from kx_catalog_tables"
                           " where table_name = 'emp'").fetchall()
        sizes = dict((r[0], (r[1], r[2])) for r in db.execute(
            "select column_name, display_height, display_width from kx_catalog_columns where table_name = 'emp'"))
    checks.equal("kx_catalog_tables holds the comment and fonts", table, [("Staff 'list'", "Tahoma", -12, -10)])
    checks.equal("every column has its row", sorted(sizes), ["hired", "id", "name", "salary"])
    checks.true("the heights and widths follow the data font: %r" % sizes,
                all(h > 0 and w > 0 for h, w in sizes.values()))

    # The heading's size alone leaves the columns' sizes as they are.
    with sqlite3.connect(database) as db:
        db.execute("update kx_catalog_columns set display_height = 1, display_width = 2")
    lines = painter(lite, ["open", "main"], ["expand", "Tables"], ["edit", "Tables>emp"], ["rows"],
                    *set_row("1Heading Font", "-14"), ["save"], ini=ini)
    page = rows(lines)
    checks.equal("the saved comment and data size are shown again",
                 [page.get("TableComment", ("", ""))[1], page.get("1Data Font", ("", ""))[1]], ["Staff 'list'", "-12"])
    with sqlite3.connect(database) as db:
        checks.equal("a heading size change keeps the columns' sizes",
                     db.execute("select distinct display_height, display_width from kx_catalog_columns").fetchall(),
                     [(1, 2)])
        checks.equal("the heading size is stored",
                     db.execute("select heading_height from kx_catalog_tables").fetchall(), [(-14,)])

    # A read-only connection: the comment and the fifteen font rows cannot be changed.
    page = rows(painter(lite, ["open", "main"], ["expand", "Tables"], ["edit", "Tables>emp"], ["readonly", "1"],
                        ["rows"], ini=ini))
    checks.equal("read only: the comment", page.get("TableComment", ("", "", ""))[2], "readonly")
    checks.equal("read only: every font row disabled",
                 sorted((n, v[2]) for n, v in page.items()
                        if n[:1] in "01234" and "Font" in n and v[2] != "disabled"), [])

    # The column editor: rows by type, and a save of the column's row alone.
    lines = painter(lite, ["open", "main"], ["expand", "Tables"], ["expand", "Tables>emp"],
                    ["expand", "Tables>emp>Columns"], ["edit", "Tables>emp>Columns>name"], ["rows"],
                    ["edit", "Tables>emp>Columns>salary"], ["rows"], ini=ini)
    name_rows = rows(lines[:next((i for i, l in enumerate(lines) if l.startswith("title Column (main) - emp:salary")),
                                 len(lines))])
    salary_rows = rows(lines[next((i for i, l in enumerate(lines) if l.startswith("title Column (main) - emp:salary")),
                                  len(lines)):])
    checks.true("the column's title: %r" % lines, "title Column (main) - emp:name" in lines)
    checks.true("a character column shows its width and case: %r" % sorted(name_rows),
                "DataTypeWidth" in name_rows and "Case" in name_rows and "Decimal" not in name_rows)
    checks.equal("its width is the declared one", name_rows.get("DataTypeWidth", ("", ""))[1], "30")
    checks.true("a decimal column shows its precision and no case: %r" % sorted(salary_rows),
                "Decimal" in salary_rows and "Case" not in salary_rows)
    checks.equal("the label defaults to the column's name", name_rows.get("Label", ("", ""))[1], "name")
    checks.equal("label position 0 shows code 23's text", name_rows.get("LabelPos", ("", ""))[1], "Left")
    checks.equal("heading position 0 shows code 25's text", name_rows.get("HeadingPos", ("", ""))[1], "Center")
    checks.equal("the initial values of a text column", name_rows.get("Initial", ("",) * 4)[3],
                 ["(None)*", "Set To Empty String", "Set To Null", "Fill With Spaces"])
    with sqlite3.connect(database) as db:
        db.execute("update kx_catalog_tables set comment = 'kept'")
    lines = painter(lite, ["open", "main"], ["expand", "Tables"], ["expand", "Tables>emp"],
                    ["expand", "Tables>emp>Columns"], ["edit", "Tables>emp>Columns>name"],
                    *set_row("Label", "Employee's name"), *set_row("Case", "Upper"), ["save"], ["modified"], ini=ini)
    checks.true("the column save succeeds: %r" % lines, "modified 0" in lines)
    with sqlite3.connect(database) as db:
        checks.equal("the column's row holds the label and case",
                     db.execute("select label, case_code from kx_catalog_columns"
                                " where column_name = 'name'").fetchall(),
                     [("Employee's name", 27)])
        checks.equal("the table's row is not written by the column editor",
                     db.execute("select comment from kx_catalog_tables").fetchall(), [("kept",)])

    # A failed save is reported and the editor stays modified.
    with sqlite3.connect(database) as db:
        db.executescript("alter table kx_catalog_tables rename to kx_saved;"
                         "create view kx_catalog_tables as select * from kx_saved;")
    lines = painter(lite, ["open", "main"], ["expand", "Tables"], ["edit", "Tables>emp"],
                    *set_row("TableComment", "lost?"), ["save"], ["modified"], ini=ini)
    checks.true("the failed table save answers an error: %r" % lines, "0x80004005" in lines)
    checks.true("the failed table save stays modified: %r" % lines, lines[-1:] == ["modified 1"])
    with sqlite3.connect(database) as db:
        db.executescript("drop view kx_catalog_tables; alter table kx_saved rename to kx_catalog_tables;")
        checks.equal("nothing was written", db.execute("select comment from kx_catalog_tables").fetchall(),
                     [("kept",)])

    # The view: SQLite's own CREATE VIEW text, read only.
    lines = painter(lite, ["open", "main"], ["expand", "Views"], ["edit", "Views>v_emp"], ["rows"], ini=ini)
    page = rows(lines)
    checks.true("the view's title: %r" % lines, "title View (main) - v_emp" in lines)
    checks.equal("the definition as SQLite keeps it", page.get("ViewDefinition", ("", "", ""))[1:3],
                 ("CREATE VIEW v_emp as select id, name from emp", "readonly"))

    # The views category: its views only, its menu, the system views toggled, a view's menu.
    lines = painter(lite, ["open", "main"], ["expand", "Views"], ["tree", "Views"], ["menu", "Views"],
                    ["command", "Views", "8116"], ["menu", "Views"], ["menu", "Views>v_emp"], ini=ini)
    checks.true("the view listed as kind 6: %r" % lines, any(l.strip().startswith("v_emp|6|") for l in lines))
    checks.true("no table among the views: %r" % lines, not any(l.strip().startswith("emp|") for l in lines))
    checks.true("the category menu offers New View and greys Properties: %r" % lines,
                "1680 &New View..." in lines and "8065 P&roperties grayed" in lines)
    checks.equal("Show System Views ticked after its command",
                 [l for l in lines if l.startswith("8116 ")],
                 ["8116 &Show System Views", "8116 &Show System Views checked"])
    checks.true("a view's menu offers its drop and data editing: %r" % lines,
                "1704 &Drop View" in lines and "> Ed&it Data" in lines)

    # Synonyms: none on SQLite itself; one the dialect overlay lists, with its text.
    lines = painter(lite, ["open", "main"], ["expand", "Synonyms"], ["tree", "Synonyms"], ini=ini)
    checks.true("SQLite has no synonyms: %r" % lines, not any("|16|" in l for l in lines))
    script = os.path.join(folder, "overlay.txt")
    with open(script, "w", encoding="utf-8") as f:
        f.write("table=emp_syn|main|synonym\nanswer.220=CREATE SYNONYM emp_syn FOR emp\n")
    os.environ["KX_DBDIALECT_SCRIPT"] = kxcheck.windows_path(script)
    try:
        lines = painter(lite, ["open", "main"], ["expand", "Synonyms"], ["tree", "Synonyms"], ["menu", "Synonyms"],
                        ["edit", "Synonyms>main.emp_syn"], ["rows"], ["menu", "Synonyms>main.emp_syn"], ini=ini)
    finally:
        del os.environ["KX_DBDIALECT_SCRIPT"]
    page = rows(lines)
    checks.true("the overlay's synonym listed behind its owner as kind 16: %r" % lines,
                any(l.strip().startswith("main.emp_syn|16|") for l in lines))
    checks.true("the synonym's title: %r" % lines, "title Synonym (main) - emp_syn" in lines)
    checks.equal("the synonym's definition as the database gives it", page.get("Definition", ("", ""))[1],
                 "CREATE SYNONYM emp_syn FOR emp")
    checks.true("the synonyms menu has no new or drop command: %r" % lines,
                "8116 &Show System Synonyms" in lines and not any(l.startswith(("1680 ", "1704 ")) for l in lines))

    # Log-only mode: the statements are captured, nothing reaches a fresh database.
    fresh = os.path.join(folder, "fresh.db")
    with sqlite3.connect(fresh) as db:
        db.execute("create table dept(id integer)")
    lines = painter("DRIVER=SQLite3;Database=%s" % fresh, ["open", "main"], ["logonly", "1"],
                    ["expand", "Tables"], ["edit", "Tables>dept"], *set_row("TableComment", "x"), ["save"],
                    ["captured"], ini=ini)
    captured = [l for l in lines if l.startswith("captured ")]
    checks.true("the table's row is captured first: %r" % captured,
                bool(captured) and captured[0].startswith("captured INSERT INTO kx_catalog_tables "))
    with sqlite3.connect(fresh) as db:
        checks.equal("no catalogue table was made", db.execute(
            "select name from sqlite_master where name like 'kx_catalog%'").fetchall(), [])

checks.done()
