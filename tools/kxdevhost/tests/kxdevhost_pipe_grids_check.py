# kx_add_test: DATABASE FOCUS
"""The pipeline painter's grids through kxdevhost on a SQLite file database: a pipeline
entry opened from a library shows its table options and its column mapping (source and
destination side by side, type texts with their width and decimals such as "(10,2)", whole
numbers without a fraction); options typed into the options grid as a user does swap the
destination for the existing table's columns and back to the edited ones; a Save whose key
settings do not hold shows the painter's message for each (8313, 8315, 8314) and keeps the
destination as it was."""
import os
import sqlite3

import kxcheck
from pipe_entries import reg_args, main_settings, unicode_library

checks = kxcheck.Checks()


def entry_text(source_profile="main"):
    """The definition's entry text: a create of src_copy from src's four columns, id the key."""
    columns = [("id", "integer", 0, 0, 1), ("name", "varchar(20)", 20, 0, 0), ("price", "decimal(10,2)", 10, 2, 0),
               ("born", "date", 0, 0, 0)]

    def block(side):
        lines = ["@begin %s" % side, '  table "%s";' % ("src" if side == "source" else "src_copy")]
        for name, type_text, width, decimals, key in columns:
            lines += ["  @begin column", '    name "%s";' % name, '    type "%s";' % type_text,
                      '    width "%d";' % width, '    decimals "%d";' % decimals, '    key "%d";' % key,
                      "  @end;"]
        return lines + ["@end;"]

    lines = ["@begin pipeline", '  option "0";', '  commit "100";', '  errors "100";', '  keyname "src_pkey";',
             '  extended "0";', '  sourceprofile "%s";' % source_profile, '  destinationprofile "main";', "@end;"]
    lines += block("source") + block("destination")
    lines += ["@begin retrieve", '  statement "select id, name, price, born from src";', "@end;"]
    return ("\r\n".join(lines) + "\r\n").encode("utf-16-le")


def painter(ini, library, *ops):
    args = ["--ini", ini, *reg_args(ini), "--painter", "pipeline", "entry", library, "p"]
    for op in ops:
        args += list(op)
    _, out = kxcheck.run("kxdevhost", *args)
    return [line.rstrip("\r") for line in out.splitlines()]


def pipe(*words):
    return ("--pipe",) + words


def rows(lines):
    return [line for line in lines if line.startswith("row ")]


with kxcheck.temp_dir() as folder:
    database = os.path.join(folder, "grids.db")
    with sqlite3.connect(database) as db:
        db.executescript("create table src (id integer not null, name varchar(20), price decimal(10,2), born date,"
                         " constraint src_pkey primary key (id));"
                         "create table dst (id integer not null, name varchar(20), extra varchar(5),"
                         " constraint dst_pkey primary key (id));"
                         "insert into src values (1, 'a', 1.5, '2020-01-02');")
    ini = main_settings(folder, database)
    library = unicode_library(folder, "grids.kxl", entry_text())

    # The definition as it opens: one options row, one column row per column.
    lines = painter(ini, library, pipe("grid", "options"), pipe("grid", "columns"))
    checks.equal("the painter opens", lines[:1], ["opened"])
    checks.equal("the options row: table, key name, option, commit, errors, extended attributes",
                 rows(lines)[:1], ["row 1 src_copy|src_pkey|0|100|100|0"])
    columns = rows(lines)[1:]
    checks.equal("one row per column: %r" % columns, len(columns), 4)
    cells = [row.split(" ", 2)[2].split("|") for row in columns]
    checks.equal("every column row has the thirteen cells", sorted({len(c) for c in cells}), [13])
    if len(cells) == 4 and all(len(c) == 13 for c in cells):
        checks.equal("the key column: names, its key mark and no blob", (cells[0][0], cells[0][2], cells[0][4],
                     cells[0][7], cells[0][11]), ("id", "id", "1", "0", "-1"))
        checks.true("the decimal's type texts keep (10,2): %r" % cells[2], "(10,2)" in cells[2][1]
                    and "(10,2)" in cells[2][3])
        checks.equal("the decimal's width and decimals as whole numbers, both taken", cells[2][5:7] + cells[2][9:11],
                     ["10", "2", "1", "1"])
        checks.equal("a varchar takes a width, no decimals", cells[1][9:11], ["1", "-1"])

    # Typed options: append describes the existing table dst; create brings back the
    # destination edited before.
    lines = painter(ini, library, pipe("cell", "columns", "2", "3", "full_name"),
                    pipe("cell", "options", "1", "1", "dst"), pipe("cell", "options", "1", "3", "3"),
                    pipe("state"), pipe("grid", "columns"), pipe("cell", "options", "1", "3", "0"),
                    pipe("state"), pipe("grid", "columns"))
    checks.equal("each typed cell is accepted: %r" % lines, [l for l in lines if l in ("accepted", "refused")],
                 ["accepted"] * 4)
    states = [dict(f.split("=") for f in l.split()) for l in lines if l.startswith("option=")]
    checks.equal("append, then create again: %r" % states, [(st.get("option"), st.get("modified")) for st in states],
                 [("3", "1"), ("0", "1")])
    append_rows = [r for r in rows(lines) if "|extra|" in r]
    checks.true("append shows the existing table's third column: %r" % rows(lines), len(append_rows) == 1)
    checks.true("create again: the edited destination name is back: %r" % rows(lines)[-4:],
                any("|full_name|" in r for r in rows(lines)[-4:]) and not any("|extra|" in r for r in rows(lines)[-4:]))

    # A Save whose key settings do not hold: the message, nothing adopted.
    cases = [
        ("a key without a key name", [pipe("cell", "options", "1", "2", " ")], "Key name is required."),
        ("a key name without key columns", [pipe("cell", "columns", "1", "5", "0")], "Key must have columns."),
        ("update without key columns", [pipe("cell", "options", "1", "1", "dst"), pipe("cell", "options", "1", "3",
                                        "4"), pipe("cell", "columns", "1", "5", "0")],
         "Key columns must be specified for update option."),
    ]
    for what, edits, message in cases:
        lines = painter(ini, library, *edits, ("--frame-command", "1452"), pipe("grid", "options"))
        boxes = [l for l in lines if l.startswith("box ")]
        checks.equal("%s: the message of the refused Save" % what, boxes, ["box Data Pipeline|" + message])

checks.done()
