# kx_add_test: DATABASE FOCUS
"""A pipeline's result set description through kxdevhost --pipeline-resultset, driven by the
dialog watcher, on a real SQLite file's type list (request 252): a source without columns
opens as "Result Set Description" with one row of the database's first text type, length
10 and decimals 2; a source's columns show with their type names and flags; OK gives each
row's name and type name, the length and decimals taken only for a type that declares them
(else a kept column's own, a new column's 0), never a type id (a source column's type id
names its type when the list has it); empty and repeated names are
refused with 3619 naming the first of them; below "More >>" the result-set number and call
are split from the procedure text and joined again ("1" for an empty or bad number); an
argument the call names and the arguments do not define is refused with 3789 while
connected; Cancel gives nothing. Random cell texts never crash the dialog. On a PostgreSQL
database of the test cluster a numeric type takes its decimals too."""
import os
import random
import sqlite3

import kxcheck

c = kxcheck.Checks()
root = "Software\\KxdevhostPipelineResultSet\\%d" % os.getpid()


def kept(out):
    lines = [line.rstrip() for line in out.splitlines() if line.strip()]
    return [line for line in lines
            if line.startswith(("DIALOG:", "box ", "113@", "122:", "117:", "column ", "procedure ", "type id"))
            or line in ("0", "1")]


with kxcheck.temp_dir() as folder:
    database = os.path.join(folder, "types.db")
    with sqlite3.connect(database) as db:
        db.execute("CREATE TABLE t (a INTEGER)")
    connect = ["--db-add", "lite", "DRIVER=SQLite3;Database=%s" % kxcheck.windows_path(database),
               "--db-current", "lite"]

    def dialog(script, column_text="-", procedure=None, connected=True, connection=connect):
        args = ["kxdevhost", "--reg-root", root] + (connection if connected else [])
        args += ["--dialog", script, "--pipeline-resultset", column_text] + ([procedure] if procedure is not None else [])
        _, out = kxcheck.run(*args)
        return kept(out)

    # No columns: the caption, one row of the first text type; a name is needed.
    got = dialog("?113@*;1;113@1,1=id;1")
    c.equal("no columns", got,
            ["DIALOG: Result Set Description", "113@1: \tchar\t-1\t10\t2\t1\t-1",
             "box Pipeline|'' is not a valid name or is already in use.", "1", "procedure 1", "column id char 10 0"])

    # Columns with their type names: lengths only where the type takes one; an added row.
    column_text = "a:varchar:20:0,n:integer:4:0,x:double:8:2"
    got = dialog("?113@*;113@1,4=30;113@3,2=varchar;113@3,4=12;110;113@4,1=b;113@4,2=integer;1", column_text)
    c.equal("columns shown", got[:4],
            ["DIALOG: Modify Result Set Description", "113@1: a\tvarchar\t0\t20\t0\t1\t-1",
             "113@2: n\tinteger\t1\t4\t0\t-1\t-1", "113@3: x\tdouble\t2\t8\t2\t-1\t-1"])
    c.equal("columns described", got[4:],
            ["1", "procedure 1", "column a varchar 30 0", "column n integer 4 0", "column x varchar 12 2",
             "column b integer 0 0"])

    # A column's type id names its type when the list has it (SQLite's 12 is varchar, 4
    # integer); an unknown id keeps the column's own type name.
    got = dialog("?113@*;1", "p:text:10:0:12,q:whatever:0:0:4,r:mine:0:0:777")
    c.equal("type ids", [line for line in got if line.startswith(("113@", "column ", "type id"))],
            ["113@1: p\tvarchar\t0\t10\t0\t1\t-1", "113@2: q\tinteger\t1\t0\t0\t-1\t-1",
             "113@3: r\tmine\t2\t0\t0\t-1\t-1", "column p varchar 10 0", "column q integer 0 0",
             "column r mine 0 0"])

    # Deleted and inserted rows keep their old columns' settings.
    got = dialog("113@1!;111;113@1!;112;113@1,1=first;113@1,2=varchar;113@1,4=5;1", column_text)
    c.equal("deleted and inserted", [line for line in got if line.startswith("column ")],
            ["column first varchar 5 0", "column n integer 4 0", "column x double 8 2"])

    # Repeated names: the first of them named, the dialog open.
    got = dialog("113@3,1=a;1;113@3,1=x;1", column_text)
    c.equal("repeated names", [line for line in got if line.startswith("box ") or line in ("0", "1")],
            ["box Pipeline|'a' is not a valid name or is already in use.", "1"])

    # The procedure text split below "More >>" and joined again.
    table = [("?122;?117;1", "2 execute getrows", ["122: 2", "117: execute getrows", "procedure 2 execute getrows"]),
             ("122=;1", "2 execute getrows", ["procedure 1 execute getrows"]),
             ("122=0;117=execute other;1", "", ["procedure 1 execute other"]),
             ("122=7;1", "  12  execute t", ["procedure 7 execute t"]),
             ("?122;?117;1", "execute plain", ["122:", "117: execute plain", "procedure 1 execute plain"])]
    for steps, text, want in table:
        got = dialog("114;" + steps, column_text, text)
        c.equal("procedure %r with %r" % (text, steps),
                [line for line in got if line.startswith(("122:", "117:", "procedure "))], want)

    # An undefined argument while connected: 3789, then accepted without it; not connected,
    # nothing is checked.
    got = dialog("114;117=execute p :nope;1;117=execute p 'a :quoted';1", column_text, "1 execute p")
    c.equal("undefined argument", [line for line in got if line.startswith(("box ", "procedure "))],
            ["box Pipeline|An argument used in the EXECUTE is not defined. Use Arguments...",
             "procedure 1 execute p 'a :quoted'"])
    got = dialog("114;117=execute p :nope;?113@*;1", "a:varchar:20:0", "1 execute p", connected=False)
    c.equal("not connected", got[1:],
            ["113@1: a\tvarchar\t0\t20\t0\t-1\t-1", "1", "procedure 1 execute p :nope", "column a varchar 20 0"])

    # Cancel gives nothing.
    got = dialog("113@1,1=gone;2", column_text)
    c.equal("cancelled", got[1:], ["0"])

    # Random cell texts: a result each time, never a crash.
    rng = random.Random(141)
    pieces = ["a", "b_1", "", "~", '"', "'", "\\t", "varchar", "integer", "double", "-5", "99999999999", "#1", "="]
    for _ in range(3):
        steps = []
        for row in range(1, 4):
            steps += ["113@%d,%d=%s" % (row, rng.choice([1, 2, 4, 5]), "".join(rng.choice(pieces) for _ in range(3)))]
        got = dialog(";".join(steps + ["1", "2"]), column_text)
        c.true("random cells: a result %r" % got[-3:], "0" in got or "1" in got)

    # PostgreSQL's numeric takes a length and decimals, varchar a length, int4 neither.
    pg = kxcheck.postgresql("PostgreSQL result set types")
    if pg:
        server = ["--db-add", "pg", "%s;UID=%s;PWD=%s" % (pg["connect"], pg["user"], pg["password"]),
                  "--db-current", "pg"]
        got = dialog("?113@*;113@1,4=12;113@1,5=3;113@3,2=numeric;113@3,4=8;113@3,5=1;1",
                     "amount:numeric:10:2,label:varchar:30:0,n:int4:0:0", connection=server)
        c.equal("PostgreSQL types", [line for line in got if line.startswith(("113@", "column "))],
                ["113@1: amount\tnumeric\t0\t10\t2\t1\t1", "113@2: label\tvarchar\t1\t30\t0\t1\t-1",
                 "113@3: n\tint4\t2\t0\t0\t-1\t-1", "column amount numeric 12 3", "column label varchar 30 0",
                 "column n numeric 8 1"])
c.done()
