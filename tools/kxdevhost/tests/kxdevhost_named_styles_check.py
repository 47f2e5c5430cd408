# kx_add_test: FOCUS
"""Named edit styles of the catalogue through kxdevhost and the watcher on a real SQLite file,
the rows read back with sqlite3: a new edit style written as its rows; a second new style
of that name refused (3839) and nothing written; the stored style changed under its name; a
style without a name refused (3840); a write the database refuses half-way rolled back whole
with the database's text in the message, the dialog still open."""
import os
import subprocess

from kxcheck import Checks, temp_dir
from style_catalogue import boxes, catalogue_lines, rows

checks = Checks()
root = "Software\\KxdevhostNamedStyles\\%d" % os.getpid()


def catalogue(db, script, *operation):
    return catalogue_lines(root, db, script, "--style-catalogue", *operation)


with temp_dir() as tmp:
    db = os.path.join(tmp, "styles.db")

    lines = catalogue(db, "112=phone_edit;115@1,1=20;115@1,4=@@@;115@1,10=1;1", "new", "133")
    checks.equal("a new edit style: the result and its name", lines[-2:], ["1", "name phone_edit"])
    checks.equal("its rows", rows(db, "phone_edit"), ["1|89|20||1|1", "2|89|@@@|1|1|0"])

    lines = catalogue(db, "112=PHONE_EDIT;115@1,1=5;1;?112;2|?65535;2", "new", "133")
    checks.equal("a new style under a stored name refused", boxes(lines), ["Edit style already exists."])
    checks.equal("the dialog stayed, then Cancel", lines[-2:], ["0", "name -"])
    checks.equal("nothing written", rows(db, "phone_edit"), ["1|89|20||1|1", "2|89|@@@|1|1|0"])

    lines = catalogue(db, "115@1,1=30;1", "edit", "phone_edit")
    checks.equal("the stored style changed", lines[-1:], ["name phone_edit"])
    checks.equal("its rows replaced", rows(db, "phone_edit"), ["1|89|30||0|1", "2|89|@@@|1|0|0"])

    lines = catalogue(db, "1;2|?65535;2", "new", "133")
    checks.equal("a style without a name refused", boxes(lines), ["Need edit style name."])

    # A table that takes no second row: the write fails after the first and is rolled back.
    failing = os.path.join(tmp, "failing.db")
    subprocess.run(["sqlite3", failing, "create table kx_catalog_editstyle_rows (name varchar(40), "
                    "seq integer check (seq < 2), kind integer, value1 varchar(2000), value2 varchar(2000), "
                    "is_new integer, flags integer)"], check=True)
    lines = catalogue(failing, "112=broken;115@1,1=9;1;2|?65535;2", "new", "133")
    shown = "\n".join(lines)
    checks.true("the failed write shows the database's text",
                "65535: Add failed for edit style broken" in shown and "Database error text follows" in shown and
                "CHECK constraint failed" in shown)
    checks.equal("the dialog stayed, then Cancel", lines[-2:], ["0", "name -"])
    checks.equal("no half style stored", rows(failing, "broken"), [])

checks.done()
