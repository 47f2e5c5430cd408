# kx_add_test: DATABASE FOCUS
"""The new-report wizard's stored-procedure functions through gvdesign's kxpgv_ exports called
by kxdevhost's --call, over functions psql makes in a schema of the test cluster's database:
the host lists the procedures in the picker's order (another owner's as OWNER.NAME, a second
one of a name with ";2"), without the database's own unless asked, each listed line numbered
from 1; the execute text of a listed procedure binds its parameters ("NAME = :NAME"), and of one
without parameters ends after its number; its source is the function's body; an index that
lists nothing gives an empty text; every procedure psql lists in the schema is listed; the
result columns of a table function's execute text come from the procedure catalogue."""
import glob
import os
import subprocess

import kxcheck

checks = kxcheck.Checks()
pg = kxcheck.postgresql("PostgreSQL wizard procedures")
if pg:
    parts = {k.lower(): v for k, v in (p.split("=", 1) for p in pg["connect"].split(";") if "=" in p)}
    psql = sorted(glob.glob("/usr/lib/postgresql/*/bin/psql"))[-1]
    base = [psql, "-X", "-q", "-A", "-t", "-v", "ON_ERROR_STOP=1", "-h", parts.get("server", "127.0.0.1"),
            "-p", parts.get("port", "5432"), "-U", pg.get("user", ""), "-d", parts.get("database", "")]
    env = dict(os.environ, PGPASSWORD=pg.get("password", ""), PGCLIENTENCODING="UTF8")
    connect = "%s;UID=%s;PWD=%s" % (pg["connect"], pg["user"], pg["password"])
    schema = "kxwiz%d" % os.getpid()

    def psql_run(sql):
        return subprocess.run(base + ["-c", sql], env=env, capture_output=True, text=True, check=True).stdout

    def calls(steps):
        args = []
        with kxcheck.temp_dir() as folder:
            ini = os.path.join(folder, "kx.ini")
            with open(ini, "w", encoding="utf-16") as f:
                f.write("[Database]\r\nConnectString=ConnectString='%s'\r\nStayConnected=1\r\n" % connect)
            args = ["--ini", kxcheck.windows_path(ini)]
            for function, *arguments in steps:
                args += ["--call", function, str(len(arguments)), *arguments]
            _, out = kxcheck.run("kxdevhost", *args)
        # The list's own line ends (CR LF) print among the output's.
        return out.replace("\r", "")

    psql_run("drop schema if exists %s cascade; create schema %s;" % (schema, schema) +
             "create function %s.kx_total(qty integer, price numeric) returns numeric language sql "
             "as 'select qty * price';" % schema +
             "create function %s.kx_total(qty integer) returns integer language sql as 'select qty * 2';" % schema +
             "create function %s.kx_now() returns date language sql as 'select current_date';" % schema +
             "create function %s.kx_rows(minimum integer) returns table(code integer, label text) language sql "
             "as 'select minimum, ''a''';" % schema)
    try:
        listed = psql_run("select p.proname from pg_proc p join pg_namespace n on n.oid = p.pronamespace "
                          "where n.nspname = '%s'" % schema).split()
        out = calls([("kxpgv_storedproc_init",), ("kxpgv_gv_proclist", "l:0", "l:0")])
        start = out.find("1 6 ")
        lines = out[start + 4:].split("\n") if start >= 0 else []
        lines = [line for line in lines if line and not line.startswith("1 ")]
        mine = [line for line in lines if line.startswith(schema + ".")]
        checks.equal("the schema's procedures in the picker's order", mine,
                     ["%s.kx_now" % schema, "%s.kx_rows" % schema, "%s.kx_total" % schema, "%s.kx_total;2" % schema])
        checks.equal("as many as psql lists", len(mine), len(listed))
        checks.true("no procedure of the database's own", not any(l.startswith("pg_catalog.") for l in lines))
        index = {line: n + 1 for n, line in enumerate(lines)}

        steps = [("kxpgv_storedproc_init",), ("kxpgv_gv_proclist", "l:0", "l:0")]
        for line in mine:
            steps += [("kxpgv_get_execsyn", "l:%d" % index[line], "s:"), ("kxpgv_gv_getspsource", "l:%d" % index[line])]
        steps += [("kxpgv_get_execsyn", "l:0", "s:"), ("kxpgv_get_execsyn", "l:%d" % (len(lines) + 1), "s:")]
        out = calls(steps)
        results = [line for line in out.split("\n") if line.startswith("1 6 ")][1:]
        texts = {}
        for n, line in enumerate(mine):
            texts[line] = (results[2 * n][4:], results[2 * n + 1][4:])
        now, rows, total, total2 = mine if len(mine) == 4 else ("", "", "", "")
        # Which overload psql numbered 1 decides which takes two parameters.
        two = [t for t in (texts.get(total, ("", ""))[0], texts.get(total2, ("", ""))[0]) if "price" in t]
        checks.equal("a procedure without parameters ends after its number",
                     texts.get(now, ("",))[0], "1 execute %s.kx_now;1 " % schema)
        checks.true("the parameters bound by name: %r" % two,
                    len(two) == 1 and two[0].endswith(" qty = :qty, price = :price"))
        first_has_price = "price" in texts.get(total, ("",))[0]
        tails = (", price numeric", "") if first_has_price else ("", ", price numeric")
        checks.equal("the sources begin with the definitions", [texts.get(k, ("", ""))[1] for k in mine],
                     ["CREATE OR REPLACE FUNCTION %s.kx_now()" % schema,
                      "CREATE OR REPLACE FUNCTION %s.kx_rows(minimum integer)" % schema] +
                     ["CREATE OR REPLACE FUNCTION %s.kx_total(qty integer%s)" % (schema, p) for p in tails])
        # A whole source (its line breaks among the output's).
        out = calls([("kxpgv_storedproc_init",), ("kxpgv_gv_proclist", "l:0", "l:0"),
                     ("kxpgv_gv_getspsource", "l:%d" % index.get(now, 0))])
        checks.true("the source holds the body", "select current_date" in out[out.rfind("1 6 "):])
        checks.equal("indexes that list nothing", [r[4:] for r in results[-2:]], ["", ""])

        # The execute text of a table function, and the result columns of a call of it.
        execute = texts.get(rows, ("",))[0]
        checks.equal("the execute text of a table function", execute,
                     "1 execute %s.kx_rows;1 minimum = :minimum" % schema)
        out = calls([("kxpgv_storedproc_init",), ("kxpgv_gv_proclist", "l:0", "l:0"),
                     ("kxpgv_get_execsyn", "l:%d" % index.get(rows, 0), "s:"),
                     ("kxpgv_gv_getspcolnames", "s:" + execute),
                     ("kxpgv_gv_getspcolnames", "s:1 execute %s.kx_rows 5" % schema),
                     ("kxpgv_gv_getspcolnames", "s:execute %s.kx_none 5" % schema)])
        checks.equal("the columns of the execute text, of a call of literals and of a call of no procedure",
                     out.strip().split("\n")[-3:], ["1 6 code,label,", "1 6 code,label,", "1 6 null"])

        # With the database's own procedures, then without them again: the indexes move.
        out = calls([("kxpgv_storedproc_init",), ("kxpgv_gv_proclist", "l:1", "l:0"),
                     ("kxpgv_gv_proclist", "l:0", "l:0")])
        firsts = [i for i in range(len(out)) if out.startswith("1 6 ", i)]
        with_system = out[firsts[0] + 4:firsts[1]].split("\n") if len(firsts) > 1 else []
        checks.true("with system procedures pg_catalog's are listed",
                    any(line.startswith("pg_catalog.") for line in with_system))
        checks.true("and ours too", all(line in with_system for line in mine))
    finally:
        psql_run("drop schema if exists %s cascade" % schema)
checks.done()
