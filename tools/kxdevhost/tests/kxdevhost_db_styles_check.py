# kx_add_test: DATABASE FOCUS
"""The edit styles category of kxdevhost --dbtools over a SQLite file database whose catalogue
holds named styles as rows: a style of three rows is listed once, each with its kind's picture
a new style typed into the edit style dialog
(answered by the watcher) is stored and listed at once, an existing one changed through
Properties; a delete asks first and then removes every row of the style, read back with
sqlite3; No keeps them. Menus gray the category's Properties."""
import os
import re
import sqlite3

import kxcheck

checks = kxcheck.Checks()


def painter(connect, *ops):
    """kxdevhost over the connection: a list is a --dbtools operation, a text a word as it is."""
    args = ["--db-add", "main", connect]
    for op in ops:
        args += ["--dbtools", *op] if isinstance(op, list) else [op]
    _, out = kxcheck.run("kxdevhost", *args)
    return [line.rstrip("\r") for line in out.splitlines()]


def items(lines):
    """The style items a `tree Edit Styles` printed: {name: (kind, image)}."""
    found = {}
    for line in lines:
        match = re.fullmatch(r"([^| ][^|]*)\|(\d+)\|(\d+)", line)
        if match:
            found[match.group(1)] = (int(match.group(2)), int(match.group(3)))
    return found


with kxcheck.temp_dir() as folder:
    database = os.path.join(folder, "styles.db")
    with sqlite3.connect(database) as db:
        db.execute("create table kx_catalog_editstyle_rows (name varchar(40), seq int, kind int, value1 varchar(255),"
                   " value2 varchar(255), is_new int, flags int)")
        db.executemany("insert into kx_catalog_editstyle_rows values (?, ?, ?, ?, ?, 0, ?)", [
            ("pick_dept", 1, 88, "d_dept", "0", 0x200),
            ("pick_dept", 2, 88, "dept_id", None, 0),
            ("pick_dept", 3, 88, "dept_name", "100,5", 0),
            ("phone_edit", 1, 89, "20", None, 0x100),
            ("phone_edit", 2, 89, "@@@", "1", 0),
        ])
    lite = "DRIVER=SQLite3;Database=%s" % database

    def rows(name):
        with sqlite3.connect(database) as db:
            return db.execute("select seq, kind, value1 from kx_catalog_editstyle_rows where name = ? order by seq",
                              (name,)).fetchall()

    lines = painter(lite, ["open", "main"], ["expand", "Edit Styles"], ["tree", "Edit Styles"],
                    ["menu", "Edit Styles"], ["menu", "Edit Styles>phone_edit"])
    first = int(next(line for line in lines if line.startswith("attributes Edit Styles ")).split()[-1])
    listed = items(lines)
    checks.equal("each style once, its rows together", sorted(listed), ["phone_edit", "pick_dept"])
    # The kinds' pictures come in the order check box, drop-down report, drop-down list, edit, ...
    checks.equal("pictures by kind: drop-down report, edit",
                 [listed.get("pick_dept"), listed.get("phone_edit")], [(9, first + 1), (9, first + 3)])
    checks.true("the category's Properties is gray, New is offered: %r" % lines,
                "8032 P&roperties grayed" in lines and any(line.startswith("8031 ") for line in lines))
    checks.true("the item menu offers Delete and Properties: %r" % lines,
                any(line.startswith("8034 ") for line in lines) and "1456 P&roperties" in lines)

    # No keeps the style; Yes deletes all its rows.
    lines = painter(lite, ["open", "main"], ["expand", "Edit Styles"], "--answer", "7",
                    ["command", "Edit Styles>pick_dept", "8034"], ["tree", "Edit Styles"])
    checks.true("No: the style stays listed: %r" % lines, "pick_dept" in items(lines))
    checks.equal("No: its three rows stay", len(rows("pick_dept")), 3)
    lines = painter(lite, ["open", "main"], ["expand", "Edit Styles"], "--answer", "6",
                    ["command", "Edit Styles>pick_dept", "8034"], ["tree", "Edit Styles"])
    checks.true("Yes: the drop is published: %r" % lines, "publish 295 9 -" in lines or any(
        line.startswith("publish 295 9") for line in lines))
    checks.equal("Yes: the item is gone", sorted(items(lines)), ["phone_edit"])
    checks.equal("sqlite3: none of its rows is left", rows("pick_dept"), [])

    # A new style through the dialog, listed at once; an existing one changed.
    lines = painter(lite, "--dialog", "112=zip_edit;115@1,1=12;1", ["open", "main"], ["expand", "Edit Styles"],
                    ["command", "Edit Styles", "8031"], ["tree", "Edit Styles"])
    checks.true("the new style is published and listed as an edit style: %r" % lines,
                any(line.startswith("publish 296 9") for line in lines) and items(lines).get("zip_edit", (0, 0))[1]
                == first + 3)
    checks.equal("sqlite3: its rows", rows("zip_edit")[:1], [(1, 89, "12")])
    lines = painter(lite, "--dialog", "115@1,1=30;1", ["open", "main"], ["expand", "Edit Styles"],
                    ["command", "Edit Styles>phone_edit", "1456"])
    checks.equal("Properties changed the stored style", rows("phone_edit")[:1], [(1, 89, "30")])
checks.done()
