# kx_add_test: FOCUS
"""A procedure report's result set described by hand in the "Modify Result Set Description"
dialog, through kxdevhost --dlg modify-resultset and the Data Source command (1274, when the
setting "stored_procedure_build" is 0), driven by the watcher; each saved report is read
back with gvtool. The rows show each column's database name, type word, index, length (10
but for a string) and decimals (0 but for a decimal), the call and its result-set number
below "More >>". OK renames in the database, changes types and lengths, adds and deletes
columns: a kept column keeps its name, validation and settings, a new one gets a control
named after it, a dropped one loses its control and the computed field over it becomes a
comment (3620); dropping the only key column switches updates off (3624). Repeated and
invalid names are refused (3619, the first named); an empty result-set number gives 1; a
call naming an undefined argument is refused while connected (3789). Cancel after
"Arguments..." gave new ones leaves the report's arguments as they were; the report's
arguments are offered to paste and kept by OK. The report's other settings (retrieve-as-needed, an update method) survive; a select report
keeps its statement; unchanged columns keep the stored rows. Random cell texts never crash
the dialog."""
import os
import random
import sqlite3

import kxcheck
from sqlite_reports import HEAD, write

c = kxcheck.Checks()
root = "Software\\KxdevhostReportResultSet\\%d" % os.getpid()

TABLE = ('table(column=(type=long update=yes key=yes updatewhereclause=yes name=id dbname="id") '
         'column=(type=char(20) update=yes updatewhereclause=yes name=label dbname="name" '
         'validation="len(label) > 0" validationmsg="needed") '
         'column=(type=decimal(2) updatewhereclause=yes name=amount dbname="amount") '
         'procedure="1 execute dbo.rows;1 p = :p" arguments=(("p", number)) update="t" updatewhere=0 '
         'updatekeyinplace=no%s)\r\n')
BODY = ('column(band=detail id=1 x="4" y="4" height="16" width="60" name=id)\r\n'
        'column(band=detail id=2 x="70" y="4" height="16" width="100" name=label)\r\n'
        'column(band=detail id=3 x="180" y="4" height="16" width="60" name=amount)\r\n'
        'compute(band=detail expression="id * 2" x="250" y="4" height="16" width="60" name=twice)\r\n')


def shown(out):
    lines = [line.rstrip() for line in out.splitlines() if line.strip()]
    lines = lines[lines.index("opened") + 1:] if "opened" in lines else lines
    return [line for line in lines
            if line.startswith(("DIALOG:", "box ", "113@", "122:", "117:", "116:")) or line in ("0", "1")]


with kxcheck.temp_dir() as folder:
    report = write(folder, "procedure.srd", HEAD + TABLE % "" + BODY)
    saved = os.path.join(folder, "saved.srd")
    by_hand = os.path.join(folder, "by_hand.ini")
    with open(by_hand, "w") as f:
        f.write("[Gridvale]\nstored_procedure_build=0\n")
    built = os.path.join(folder, "built.ini")
    with open(built, "w") as f:
        f.write("[Gridvale]\nstored_procedure_build=1\n")
    database = os.path.join(folder, "plain.db")
    with sqlite3.connect(database) as db:
        db.execute("CREATE TABLE t (a INTEGER)")
    connect = ["--db-add", "lite", "DRIVER=SQLite3;Database=%s" % kxcheck.windows_path(database),
               "--db-current", "lite"]

    def dialog(script, source=report, command=("--dlg", "modify-resultset"), ini=by_hand, extra=()):
        if os.path.exists(saved):
            os.remove(saved)
        args = ["kxdevhost", "--reg-root", root, "--ini", kxcheck.windows_path(ini), *extra, "--painter", "report",
                kxcheck.windows_path(source), "--dialog", script, *command,
                "--save-as-file", kxcheck.windows_path(saved)]
        _, out = kxcheck.run(*args)
        lines = shown(out)
        c.equal("saved (%s)" % script, lines[-1:], ["1"])
        return lines[:-1]

    def described(*paths):
        args = []
        for path in paths:
            args += ["-d", path]
        _, out = kxcheck.run("gvtool", kxcheck.windows_path(saved), *args)
        return out.rstrip("\n").split("\n")

    def saved_text():
        with open(saved, "rb") as f:
            return f.read().decode("utf-16")

    # The rows, the call below "More >>"; OK without a change keeps the report.
    got = dialog("?113@*;114;?122;?117;?116*;1")
    c.equal("shown", got,
            ["DIALOG: Modify Result Set Description", "113@1: id\tlong\t0\t10\t0\t-1\t-1",
             "113@2: name\tstring\t1\t20\t0\t-1\t-1", "113@3: amount\tdecimal\t2\t10\t2\t-1\t-1", "122: 1",
             "117: execute dbo.rows;1 p = :p", "116: :p", "1"])
    c.equal("unchanged", described("#1.name", "#2.name", "#2.dbname", "#2.validation", "#3.coltype", "twice.expression",
                                   "gridvale.table.procedure", "gridvale.table.updatetable", "id.id"),
            ["id", "label", "name", "len(label) > 0", "decimal(2)", "id * 2", "1 execute dbo.rows;1 p = :p", "t", "1"])

    # Renamed in the database, a string longer, a decimal now a string, a new column, the
    # key column dropped: updates go (3624) and the computed field over it is a comment.
    got = dialog("113@2,1=title;113@2,4=30;113@3,2=string;113@3,4=12;110;113@4,1=extra;113@4,2=long;"
                 "113@1!;111;114;122=3;1")
    c.equal("changed: the boxes", [line for line in got if line.startswith("box ")],
            ["box Gridvale|Compute expression: 'id * 2' is no longer valid.",
             "box Gridvale|Result set change has forced update specification change."])
    c.equal("changed: the columns", described("#1.name", "#1.dbname", "#1.coltype", "#1.validation", "#1.update",
                                              "#2.name", "#2.coltype", "#3.name", "#3.dbname", "#3.coltype",
                                              "#4.name"),
            ["label", "title", "char(30)", "len(label) > 0", "yes", "amount", "char(12)", "extra", "extra", "long",
             "!"])
    c.equal("changed: the controls", described("id.id", "label.id", "amount.id", "extra.id"), ["!", "1", "2", "3"])
    c.equal("changed: the call and the updates", described("gridvale.table.procedure", "gridvale.table.updatetable"),
            ["3 execute dbo.rows;1 p = :p", "?"])
    c.true("changed: the computed field a comment", 'expression="/* id * 2 */"' in saved_text())

    # Refusals: a repeated name (the first named) and a name that is no control name; an
    # empty result-set number gives 1.
    got = dialog("113@3,1=name;1;113@3,1=column;1;113@3,1=amount;114;122=;1")
    c.equal("refused", [line for line in got if line.startswith("box ") or line in ("0", "1")],
            ["box Gridvale|'name' is not a valid name or is already in use.",
             "box Gridvale|'column' is not a valid name or is already in use.", "1"])
    c.equal("an empty number gives 1", described("gridvale.table.procedure"), ["1 execute dbo.rows;1 p = :p"])

    # Connected: a call that names an undefined argument is refused, the dialog stays.
    got = dialog("114;117=execute dbo.rows :nope;1;?117;2", extra=connect)
    c.equal("undefined argument", [line for line in got if line.startswith(("box ", "117:")) or line in ("0", "1")],
            ["box Gridvale|An argument used in the EXECUTE is not defined. Use Arguments...",
             "117: execute dbo.rows :nope", "0"])
    c.equal("undefined argument: the report as it was", described("gridvale.table.procedure"),
            ["1 execute dbo.rows;1 p = :p"])

    # New arguments from "Arguments..." are the table's at once; Cancel puts the report's
    # back. (The watcher's steps go on while the editor is open: Cancel comes first.)
    got = dialog("114;115;2|129;116=q;1")
    c.equal("cancelled after new arguments", [line for line in got if line in ("0", "1")], ["0"])
    c.equal("cancelled: the arguments as they were", described("gridvale.table.arguments"), ["p\tnumber"])
    # The report's arguments are listed to paste and kept by OK.
    got = dialog("129;116=q;1|114;?116*;116#2;?117;117=execute dbo.rows p = :p, q = :q;1",
                 command=("--frame-command", "2292", "--dlg", "modify-resultset"))
    c.equal("new arguments listed and pasted", [line for line in got if line.startswith(("116:", "117:"))],
            ["116: :p\t:q", "117: :qexecute dbo.rows;1 p = :p"])
    c.equal("new arguments stored", described("gridvale.table.arguments", "gridvale.table.procedure"),
            ["p\tnumber", "q\tnumber", "1 execute dbo.rows p = :p, q = :q"])

    # The Data Source command opens this dialog while result sets are described by hand,
    # the procedure data source dialog otherwise.
    got = dialog("?122;2", command=("--frame-command", "1274"))
    c.equal("command 1274 by hand", [line for line in got if line.startswith("DIALOG:")],
            ["DIALOG: Modify Result Set Description"])
    got = dialog("?122;2", command=("--frame-command", "1274"), ini=built)
    c.equal("command 1274 otherwise", [line for line in got if line.startswith("DIALOG:")],
            ["DIALOG: Modify Stored Procedure Data Source"])
    got = dialog("110;113@4,1=more;1", command=("--frame-command", "1274"))
    c.equal("command 1274: a new column stored", described("#4.name", "more.id"), ["more", "4"])

    # The report's other settings survive a new description.
    kept = write(folder, "kept.srd", HEAD + TABLE % (' retrieve.asneeded=yes update.method.type=SP '
                                                    'update.method="dbo.upd;1" '
                                                    'update.method.arguments=(("k",column=("id",orig,in)))') + BODY)
    dialog("110;113@4,1=more;1", source=kept)
    text = saved_text()
    c.true("settings kept: retrieve as needed", "retrieve.asneeded=yes" in text)
    c.true("settings kept: the update method %r" % text[text.find("update.method"):][:120],
           'update.method="dbo.upd;1"' in text and '("k",column=("id",orig,in))' in text)
    c.equal("settings kept: compiles", described("gridvale.units", "#4.name"), ["1", "more"])

    # A select report keeps its statement and, its columns unchanged, its stored rows; a
    # procedure report's new column drops them.
    select = write(folder, "select.srd", HEAD + 'table(column=(type=long name=n dbname="t.n") '
                   'retrieve="select t.n from t")\r\n'
                   'column(band=detail id=1 x="4" y="4" height="16" width="60" name=n)\r\n'
                   'data(1,2,)\r\n')
    dialog("1", source=select)
    c.equal("select: kept", described("gridvale.table.select"), ["select t.n from t"])
    c.true("select: the stored rows kept", "data(" in saved_text())
    stored = write(folder, "stored.srd", HEAD + TABLE % "" + BODY + 'data(1,"a",2.5,)\r\n')
    dialog("1", source=stored)
    c.true("procedure: the stored rows kept", "data(" in saved_text())
    dialog("110;113@4,1=m;1", source=stored)
    c.equal("procedure: a new column", described("#4.name"), ["m"])
    c.true("procedure: the stored rows dropped", "data(" not in saved_text())

    # Random cell texts: a result each time, a report gvtool compiles.
    rng = random.Random(1410)
    pieces = ["a", "b_1", "", "~", '"', "'", "\\t", "string", "long", "decimal", "-5", "99999999999", "#1", "=", "é"]
    for _ in range(3):
        steps = []
        for row in range(1, 4):
            steps += ["113@%d,%d=%s" % (row, rng.choice([1, 2, 4, 5]), "".join(rng.choice(pieces) for _ in range(3)))]
        got = dialog(";".join(steps + ["1", "2"]))
        c.true("random cells: a result %r" % got[-3:], "0" in got or "1" in got)
        c.equal("random cells: compiles", described("gridvale.units"), ["1"])
c.done()
