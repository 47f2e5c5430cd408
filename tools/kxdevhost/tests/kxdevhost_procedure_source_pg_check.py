# kx_add_test: DATABASE FOCUS
"""The stored-procedure picker, the "Modify Stored Procedure Data Source" dialog and the
"Stored Procedure Update" sheet over functions of a PostgreSQL database of the test cluster,
through kxdevhost: without a connection the picker returns at once; a SQLite connection
offers no procedures (3616); the picker is told the user's own procedures first
(an overload as "name;2"), then the others with their owner; the execute texts and argument
blocks of in, out and in-out parameters and of a procedure without any; a cancelled pick;
the dialog driven by the watcher: system procedures listed on request, a procedure's
source under More>>, the "Manual Result Set" setting written as 0 and, in mode 0, as 1.
The data source dialog shows a report's result set and text, stores a new result-set
number, refuses an undefined argument (3789), pastes arguments, and takes a procedure
picked again with its arguments; each saved report compiles in gvtool and describes back.
The sheet binds a picked procedure's arguments by name (column, computed field, nothing),
takes an expression (a cancelled one binds nothing), shows a stored method's old-value flag,
and Reset and Apply remove one operation's method while Cancel keeps both."""
import glob
import os
import sqlite3
import subprocess

import kxcheck
from sqlite_reports import HEAD, write

checks = kxcheck.Checks()
root = "Software\\KxdevhostProcedureSource\\%d" % os.getpid()


def lines_of(out):
    raw = [line.rstrip("\r") for line in out.splitlines() if line.strip()]
    return raw[raw.index("opened") + 1:] if "opened" in raw else raw


with kxcheck.temp_dir() as folder:
    # SQLite has no stored procedures: the picker says so and returns 0.
    database = os.path.join(folder, "plain.db")
    with sqlite3.connect(database) as db:
        db.execute("CREATE TABLE t (a INTEGER)")
    _, out = kxcheck.run("kxdevhost", "--reg-root", root, "--db-add", "lite",
                         "DRIVER=SQLite3;Database=%s" % kxcheck.windows_path(database), "--db-current", "lite",
                         "--pick-proc", "0")
    got = lines_of(out)
    checks.equal("SQLite: no procedures", [line for line in got if line.startswith("box ") or line in ("0", "1")],
                 ["box Pick|Database does not support stored procedures.", "0"])

    # Without a connection the picker returns 0 at once, without a box.
    _, out = kxcheck.run("kxdevhost", "--reg-root", root, "--pick-proc", "0")
    checks.equal("no connection: 0 at once", [line for line in lines_of(out) if line.startswith("box ") or
                                              line in ("0", "1")], ["0"])

    pg = kxcheck.postgresql("PostgreSQL procedures")
    if pg:
        parts = {k.lower(): v for k, v in (p.split("=", 1) for p in pg["connect"].split(";") if "=" in p)}
        psql = sorted(glob.glob("/usr/lib/postgresql/*/bin/psql"))[-1]
        user = pg.get("user", "")
        base = [psql, "-X", "-q", "-A", "-t", "-v", "ON_ERROR_STOP=1", "-h", parts.get("server", "127.0.0.1"),
                "-p", parts.get("port", "5432"), "-U", user, "-d", parts.get("database", "")]
        env = dict(os.environ, PGPASSWORD=pg.get("password", ""), PGCLIENTENCODING="UTF8")
        connect = "%s;UID=%s;PWD=%s" % (pg["connect"], pg["user"], pg["password"])
        mine = '"%s"' % user.replace('"', '""')
        subprocess.run(base + ["-c", """
            create schema if not exists %(mine)s;
            create or replace function public.kx_emps(p_dept integer, p_name varchar)
              returns table(id integer, name varchar) as $$ select p_dept, p_name where p_dept > 0 $$ language sql;
            create or replace function public.kx_dirs(in a integer, inout b numeric(9,2), out c date) as $$
              begin b := b * 2; c := current_date; end $$ language plpgsql;
            create or replace function public.kx_none() returns integer as $$ select 7 $$ language sql;
            create or replace function %(mine)s.kx_mine() returns integer as $$ select 1 $$ language sql;
            create or replace function %(mine)s.kx_mine(n integer) returns integer as $$ select n $$ language sql;
            """ % {"mine": mine}], env=env, check=True, capture_output=True)
        ini = os.path.join(folder, "kx.ini")
        with open(ini, "w") as f:
            f.write("[Gridvale]\n")

        def host(*operations, script=None):
            args = ["kxdevhost", "--reg-root", root, "--ini", kxcheck.windows_path(ini), "--db-add", "main", connect,
                    "--db-current", "main"]
            if script is not None:
                args += ["--dialog", script]
            _, out = kxcheck.run(*(args + list(operations)))
            return lines_of(out)

        def setting():
            with open(ini, encoding="utf-8", errors="replace") as f:
                for line in f:
                    if line.strip().lower().startswith("stored_procedure_build="):
                        return line.strip().split("=", 1)[1]
            return None

        # The picker told the procedures: the user's own first (the overload numbered), then
        # the others by owner; each answer's execute text and arguments.
        cases = [
            ("public.kx_emps", ["1", "text 1 execute public.kx_emps;1 p_dept = :p_dept, p_name = :p_name",
                                "argument p_dept 1", "argument p_name 3"]),
            ("public.kx_dirs", ["1", "text 1 execute public.kx_dirs;1 a = :a, b = :b, c = :c", "argument a 1",
                                "argument b 11", "argument c 7"]),
            # Without parameters the text ends in the blank after the number.
            ("public.kx_none", ["1", "text 1 execute public.kx_none;1 "]),
            ("kx_mine;2", ["1", "text 1 execute %s.kx_mine;2 n = :n" % user, "argument n 1"]),
            ("-", ["0"]),
            ("no_such_procedure", ["0"]),
        ]
        for answer, expected in cases:
            got = host("--proc-answer", answer, "--pick-proc", "0")
            told = [line for line in got if line.startswith("procedure ")]
            names = told[0][len("procedure "):].split("\\t") if told else []
            checks.equal("told the user's own first (%s)" % answer, names[:2], ["kx_mine", "kx_mine;2"])
            checks.equal("then the others by owner (%s)" % answer,
                         [n for n in names if n.startswith("public.kx_")],
                         ["public.kx_dirs", "public.kx_emps", "public.kx_none"])
            checks.true("no system procedure told (%s)" % answer, not any(n.startswith("pg_catalog.") for n in names))
            checks.equal("picked %s" % answer, [line for line in got if not line.startswith("procedure ")][-len(expected):],
                         expected)
        # The dialog: system procedures on request (one chosen shows its source under More>>),
        # refilled without them, a procedure's source, "Manual Result Set" ticked and OK.
        script = ("?110*;113;110=pg_catalog.now;115;?112;113;?110*;110=public.kx_emps;?112;117;1")
        got = host("--pick-proc", "1", script=script)
        dialog = [line for line in got if line.startswith("DIALOG:")]
        checks.true("the picker's title names the system and the user %r" % dialog,
                    len(dialog) == 1 and dialog[0].startswith("DIALOG: Select Stored Procedure: PostgreSQL.")
                    and dialog[0].endswith("." + user))
        lists = [line for line in got if line.startswith("110: ")]
        checks.equal("the list without system procedures, twice", len(lists), 2)
        checks.true("the user's own first %r" % lists[:1],
                    lists and lists[0].startswith("110: kx_mine\tkx_mine;2\t") and "pg_catalog." not in lists[0])
        checks.equal("refilled as before", lists[1:], lists[:1])
        sources = [i for i, line in enumerate(got) if line.startswith("112: ")]
        checks.true("a system procedure's source %r" % got[sources[0]:sources[0] + 1],
                    len(sources) == 2 and "FUNCTION pg_catalog.now()" in got[sources[0]])
        checks.equal("the chosen procedure's source, line by line",
                     got[sources[1]:sources[1] + 1] if len(sources) == 2 else [],
                     ["112: CREATE OR REPLACE FUNCTION public.kx_emps(p_dept integer, p_name character varying)"])
        checks.true("its body shown", any("p_dept > 0" in line for line in got[sources[-1]:]))
        checks.equal("the pick", got[-4:], ["1", "text 1 execute public.kx_emps;1 p_dept = :p_dept, p_name = :p_name",
                                             "argument p_dept 1", "argument p_name 3"])
        checks.equal("Manual Result Set ticked: the setting 0", setting(), "0")
        got = host("--pick-proc", "0", script="110=public.kx_none;1")
        checks.equal("mode 0: picked", got[-2:], ["1", "text 1 execute public.kx_none;1 "])
        checks.equal("mode 0: the setting 1", setting(), "1")
        got = host("--pick-proc", "0", script="110=public.kx_none;2")
        checks.equal("cancelled: nothing picked", got[-1:], ["0"])

        # The data source dialog over a procedure report.
        report = (HEAD + 'table(column=(type=long name=id dbname="id") column=(type=char(20) name=name dbname="name") '
                  'procedure="1 execute public.kx_emps;1 p_dept = :p_dept, p_name = :p_name" '
                  'arguments=(("p_dept", number), ("p_name", string)))\r\n'
                  'column(band=detail id=1 x="4" y="4" height="16" width="60" name=id)\r\n'
                  'column(band=detail id=2 x="70" y="4" height="16" width="100" name=name)\r\n')
        source = write(folder, "procedure.srd", report)
        saved = os.path.join(folder, "saved.srd")

        def source_dialog(script, *before, command=("--dlg", "procedure-source")):
            if os.path.exists(saved):
                os.remove(saved)
            return host("--painter", "report", kxcheck.windows_path(source), *before, *command,
                        "--save-as-file", kxcheck.windows_path(saved), script=script)

        def described(*paths):
            args = []
            for path in paths:
                args += ["-d", path]
            _, out = kxcheck.run("gvtool", kxcheck.windows_path(saved), *args)
            return out.rstrip("\n").split("\n")

        got = source_dialog("?122;?117;?116*;122=3;1")
        checks.equal("shown: result set, text, arguments; stored",
                     [line for line in got if line.startswith(("DIALOG:", "116:", "117:", "122:")) or line in ("0", "1")],
                     ["DIALOG: Modify Stored Procedure Data Source", "122: 1",
                      "117: execute public.kx_emps;1 p_dept = :p_dept, p_name = :p_name", "116: :p_dept\t:p_name", "1",
                      "1"])
        checks.equal("the new result set compiles and describes back",
                     described("gridvale.table.procedure", "gridvale.table.arguments"),
                     ["3 execute public.kx_emps;1 p_dept = :p_dept, p_name = :p_name", "p_dept\tnumber",
                      "p_name\tstring"])

        # The picked text retrieves on the database: gvtool's row count is psql's.
        source_dialog("1")
        for dept, name in (("5", "bob"), ("0", "none")):
            _, out = kxcheck.run("gvtool", kxcheck.windows_path(saved), "--db", "ODBC",
                                 "ConnectString='%s'" % connect.replace("'", "''"), "--arg", dept, "--arg", name, "-r")
            count = subprocess.run(base + ["-c", "select count(*) from public.kx_emps(%s, '%s')" % (dept, name)],
                                   env=env, capture_output=True, text=True, check=True).stdout.strip()
            checks.equal("retrieved as psql counts (%s)" % dept, out.strip().splitlines()[-1:], [count])

        # (The watcher's steps are split at semicolons: the typed texts hold none.)
        got = source_dialog("117=execute public.kx_emps p_dept = :zzz;1;?117;2")
        checks.equal("an undefined argument refused, the dialog stays",
                     [line for line in got if line.startswith(("box ", "117:")) or line in ("0", "1")][:3],
                     ["box Gridvale|An argument used in the EXECUTE is not defined. Use Arguments...",
                      "117: execute public.kx_emps p_dept = :zzz", "0"])
        checks.equal("refused: the report as it was", described("gridvale.table.procedure"),
                     ["1 execute public.kx_emps;1 p_dept = :p_dept, p_name = :p_name"])

        got = source_dialog("117=execute x;116#2;?117;2")
        checks.true("an argument pasted at the caret %r" % got,
                    "117: :p_nameexecute x" in got)

        got = source_dialog("118;?117;?116*;1", "--proc-answer", "public.kx_dirs")
        shown = [line for line in got if line.startswith(("116:", "117:"))]
        checks.equal("a procedure picked again: its text and arguments", shown,
                     ["117: execute public.kx_dirs;1 a = :a, b = :b, c = :c", "116: :a\t:b\t:c"])
        checks.equal("picked again: stored with its arguments",
                     described("gridvale.table.procedure", "gridvale.table.arguments"),
                     ["1 execute public.kx_dirs;1 a = :a, b = :b, c = :c", "a\tnumber", "b\tdecimal", "c\tdate"])

        # The painter's Data Source command on a procedure report opens the dialog.
        got = source_dialog("?122;2", command=("--frame-command", "1274"))
        checks.equal("command 1274 opens the dialog",
                     [line for line in got if line.startswith(("DIALOG:", "122:"))],
                     ["DIALOG: Modify Stored Procedure Data Source", "122: 1"])

        # The stored-procedure update sheet (command 3070): a procedure picked on the Update
        # page binds its arguments by name to a column, a computed field and nothing; an
        # expression typed for one; Apply writes the method, which gvtool compiles.
        methods = (HEAD + 'table(column=(type=long name=a dbname="a") column=(type=char(20) name=x dbname="x") '
                   'procedure="1 execute public.kx_emps;1 p_dept = :p_dept, p_name = :p_name" '
                   'arguments=(("p_dept", number), ("p_name", string)) %s)\r\n'
                   'column(band=detail id=1 x="4" y="4" height="16" width="60" name=a)\r\n'
                   'compute(band=detail expression="a * 2" x="70" y="4" height="16" width="60" name=b)\r\n')

        def saved_text():
            with open(saved, "rb") as f:
                return f.read().decode("utf-16")

        def sheet(clauses, script, *answers):
            global source
            source = write(folder, "methods.srd", methods % clauses)
            return source_dialog(script, *answers, command=("--dlg", "procedure-methods"))

        got = sheet("", "111;?112;?113@*;113@3,2=(Expression);?113@*;1", "--proc-answer", "public.kx_dirs",
                    "--expr-answer", "a + 1")
        checks.equal("the sheet's pages", [line for line in got if line.startswith("DIALOG:")],
                     ["DIALOG: Stored Procedure Update"])
        checks.equal("picked: the procedure and its arguments bound by name",
                     [line for line in got if line.startswith(("112:", "113@"))][:4],
                     ["112:  public.kx_dirs;1", "113@1: a\ta\t0\t1", "113@2: b\tb\t0\t0", "113@3: c\t(Unused)\t0\t0"])
        text = saved_text()
        checks.true("applied: the update method written %r" % text[text.find("update.method"):][:200],
                    'update.method.type=SP update.method="public.kx_dirs;1" ' in text and
                    'update.method.arguments=(("a",column=("a",new,in)),("b",compute=("b")),'
                    '("c",expression=("a + 1")))' in text)
        checks.equal("the written methods compile", described("gridvale.units", "a.dbname"), ["1", "a"])

        stored = ('update.method.type=SP update.method="public.kx_emps;1" '
                  'update.method.arguments=(("p_dept",column=("a",orig,in)),("p_name",unused)) '
                  'insert.method.type=SP insert.method="public.kx_none;1"')
        got = sheet(stored, "?113@*;page=2;?112;114;1")
        checks.equal("a stored method shown with its old-value flag",
                     [line for line in got if line.startswith("113@")][:2],
                     ["113@1: p_dept\ta\t1\t1", "113@2: p_name\t(Unused)\t0\t0"])
        checks.equal("the Insert page shows its procedure", [line for line in got if line.startswith("112:")],
                     ["112: public.kx_none;1"])
        text = saved_text()
        checks.true("reset and applied: the insert method removed, the update method kept",
                    "insert.method" not in text and 'update.method="public.kx_emps;1"' in text and
                    '("p_dept",column=("a",orig,in))' in text)
        got = sheet(stored, "page=2;114;2")
        text = saved_text()
        checks.true("cancelled: both methods kept", 'insert.method="public.kx_none;1"' in text and
                    'update.method="public.kx_emps;1"' in text)
        got = sheet("", "111;113@3,2=(Expression);1", "--proc-answer", "public.kx_dirs", "--expr-answer", "cancel")
        text = saved_text()
        checks.true("the expression dialog cancelled: the argument stays unbound",
                    '("c",unused)' in text and '("c",expression=' not in text)
checks.done()
