# kx_add_test: FOCUS
"""A pipeline whose source is a stored procedure, over two SQLite databases reached by their
profiles: opened from its entry, Edit Data Source shows the Result Set Description dialog
over the source's columns; a changed description is confirmed (8310) and becomes the
source, named after the procedure, with the sizes in its type texts, while the destination
keeps the settings made for the columns still there and derives the new one; Cancel in the
question or in the dialog changes nothing."""
import os

import kxcheck
from pipe_entries import reg_args, column, databases, definition, library as make_library, settings

c = kxcheck.Checks()

DEFINITION = definition(50, 7, [column("id", "integer", "5"), column("note", "varchar(20)", "2", width="20", length="21")],
                        "orders_of", [column("id", "integer", "5", initial="0"),
                                      column("note_out", "varchar(24)", "2", width="24", length="25", initial="spaces")],
                        "orders_out", "execute orders_of;", keyname=None)


def rows(out):
    return [line for line in out.splitlines() if line.startswith("row ")]


with kxcheck.temp_dir() as folder:
    source_db, dest_db = databases(folder)
    ini = settings(folder, source_db, dest_db)
    library = make_library(folder, "p_proc", DEFINITION)

    def edit(script, answer):
        _, out = kxcheck.run("kxdevhost", "--ini", kxcheck.windows_path(ini), *reg_args(ini), "--painter", "pipeline", "entry",
                             library, "p_proc", "--pipe", "grid", "columns", "--dialog", script, "--answer", answer,
                             "--frame-command", "1274", "--pipe", "grid", "columns", "--pipe", "syntax",
                             "--answer", "7", "--close", check=False, timeout=120)
        lines = out.splitlines()
        at = next((i for i, line in enumerate(lines) if line.startswith("DIALOG:")), len(lines))
        return rows("\n".join(lines[:at])), rows("\n".join(lines[at:])), out

    # The note widened to 30, a decimal column added with its length and decimals.
    script = "?113@*;113@2,4=30;110;113@3,1=amount;113@3,2=decimal;113@3,4=10;113@3,5=2;1"
    before, after, out = edit(script, "1")
    c.true("the dialog shows the source's columns: " + out,
           "113@1: id\tinteger" in out and "113@2: note\tvarchar" in out)
    c.true("the change is confirmed first: " + out,
           "box Data Pipeline|Selected changes require data pipeline definition update." in out)
    cells = [row.split(" ", 2)[2].split("|") for row in after]
    c.equal("three rows after the change", len(cells), 3)
    if len(cells) == 3:
        c.equal("the widened source column", cells[1][:2], ["note", "varchar(30)"])
        c.equal("the kept destination column", cells[1][2:4], ["note_out", "varchar(24)"])
        c.equal("the kept initial value", cells[1][8], "spaces")
        c.equal("the new column's name", [cells[2][0], cells[2][2]], ["amount", "amount"])
        c.true("the new source type carries no empty size: %r" % cells[2][1], "(0" not in cells[2][1])
    syntax = [line for line in out.splitlines() if line.startswith("@begin pipeline")]
    c.true("the source is still the procedure: " + out,
           bool(syntax) and 'table "orders_of";' in syntax[0] and "execute orders_of;" in syntax[0])

    # Cancel in the question, and Cancel in the dialog: the rows as before, no question in the second.
    _, unchanged, out = edit(script, "2")
    c.equal("cancelled question changes nothing", unchanged, before)
    _, unchanged, out = edit("?113@*;2", "1")
    c.equal("cancelled dialog changes nothing", unchanged, before)
    c.true("cancelled dialog asks nothing: " + out, "Selected changes require" not in out)

c.done()
