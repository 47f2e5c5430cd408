# kx_add_test: DATABASE
"""kxc compile --db: the database compiles each embedded SQL statement of a script at
compile time through a kxcommon ODBC transaction the sign-on callback gives. A bad
statement is listed with the database's own message (C0038), a good one with none, and
nothing runs: the table is as it was. The connection's password reaches neither the
output, nor the trace, nor the statement records; a failed sign-on is C0042. Against
SQLite (a database file made with Python's sqlite3) and the PostgreSQL test cluster when
one runs."""
import os
import re
import sqlite3
import subprocess

import kxcheck

SECRET = "Zq7pass9Word"

# Line 1 is the function line; the expected message of each statement line by database
# (a part of it, in lower case), None for a statement the database accepts.
SCRIPT = """function long f_sql ()
long ll_id
string ls_name
datetime ldt
insert into kxc_emp (id, name) values (:ll_id, :ls_name);
insert into kxc_nosuch (id) values (:ll_id);
select nocol into :ls_name from kxc_emp where id = :ll_id;
update kxc_emp sett name = :ls_name;
update kxc_emp set hired = :ldt where id = :ll_id;
declare c1 cursor for select id, name from kxc_emp where id > :ll_id;
delete from kxc_emp where id = :ll_id;
return 0
end function
"""
EXPECTED = {
    "sqlite": {6: "no such table: kxc_nosuch", 7: "no such column: nocol", 8: 'near "sett": syntax error'},
    "postgresql": {6: 'relation "kxc_nosuch" does not exist', 7: 'column "nocol" does not exist',
                   8: "syntax error"},
}
GOOD = SCRIPT.split("\n")
GOOD = "\n".join(line for number, line in enumerate(GOOD, 1) if number not in (6, 7, 8))

MESSAGE = re.compile(r"\((\d{4})\): (\w+) +(C\d{4}): (.*)")


def kxc(folder, script, connect, trace, blocks=False):
    """kxc's exit code, output and error output for `script` compiled with --db: as a
    script (declarations, no code), or with `blocks` as the function of an object, whose
    code and statement records --dump-sql shows."""
    path = os.path.join(folder, "u_sql.kxo" if blocks else "f_sql.kxs")
    with open(path, "w", encoding="utf-8", newline="\r\n") as f:
        if blocks:
            f.write("//$block class\nglobal type u_sql from nonvisualobject\nend type\n//$block function\n")
        f.write(script)
    env = dict(os.environ, KX_TRACE="all", KX_TRACE_FILE=kxcheck.windows_path(trace))
    extra = ["--blocks", "--dump-sql"] if blocks else []
    proc = subprocess.run([kxcheck.WINE_RUN, os.path.join(kxcheck.BIN, "kxc.exe"), "compile",
                           kxcheck.windows_path(path), "--db", "ODBC", connect, *extra],
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=env, timeout=300)
    out = proc.stdout.decode("utf-8", "replace").replace("\r\n", "\n")
    return proc.returncode, out, proc.stderr.decode("utf-8", "replace")


def messages(out):
    """line -> [(number, text with its continuation lines)] of the error list."""
    found = {}
    last = None
    for line in out.split("\n")[1:]:
        m = MESSAGE.fullmatch(line)
        if m:
            last = [m.group(3), m.group(4)]
            found.setdefault(int(m.group(1)), []).append(last)
        elif last is not None and line and not line.startswith("sql "):
            last[1] += "\n" + line
        else:
            last = None
    return found


def check_side(checks, side, folder, connect, secret, rows):
    """The compile of the script and of its good statements on one database; `rows` tells
    the table's rows."""
    trace = os.path.join(folder, side + ".trace")
    code, out, err = kxc(folder, SCRIPT, connect, trace)
    checks.equal(f"{side}: exit", code, 0)
    checks.equal(f"{side}: result", out.split("\n")[0], "result: 0")
    listed = messages(out)
    for line in range(5, 12):
        want = EXPECTED[side].get(line)
        got = listed.get(line, [])
        if want is None:
            checks.equal(f"{side}: messages of line {line}", got, [])
            continue
        checks.true(f"{side}: line {line} gives the database's message {want!r}: {got!r}",
                    len(got) == 1 and got[0][0] == "C0038" and want in got[0][1].lower())
    checks.equal(f"{side}: lines with messages", sorted(listed), sorted(EXPECTED[side]))
    traced = open(trace, encoding="utf-8", errors="replace").read() if os.path.exists(trace) else ""
    checks.true(f"{side}: the trace has the checked texts", "SQL: insert into kxc_emp" in traced)
    for what, text in (("output", out), ("error output", err), ("trace", traced)):
        checks.true(f"{side}: the password is not in the {what}", secret not in text)
    checks.equal(f"{side}: rows after the compile", rows(), 0)

    code, out, err = kxc(folder, GOOD, connect, trace)
    checks.equal(f"{side}: good statements", out.split("\n")[0], "result: 1")
    checks.equal(f"{side}: good statements give no message", messages(out), {})

    # The object's code: its records hold the statements, never the password.
    code, out, err = kxc(folder, GOOD, connect, trace, blocks=True)
    checks.equal(f"{side}: the object's result", out.split("\n")[0], "result: 1")
    records = [line for line in out.split("\n") if line.startswith("sql ")]
    checks.true(f"{side}: statement records: {records!r}",
                [r.split("text=")[1].split()[0] for r in records] == ["insert", "update", "select", "delete"])
    traced = open(trace, encoding="utf-8", errors="replace").read() if os.path.exists(trace) else ""
    for what, text in (("records", out), ("error output", err), ("trace", traced)):
        checks.true(f"{side}: the password is not in the object's {what}", secret not in text)
    checks.equal(f"{side}: rows after the object's compile", rows(), 0)


def main():
    checks = kxcheck.Checks()
    with kxcheck.temp_dir() as folder:
        path = os.path.join(folder, "check.db")
        db = sqlite3.connect(path)
        db.execute("create table kxc_emp (id integer primary key, name text, hired text)")
        db.execute("insert into kxc_emp values (1, 'ann', null)")
        db.commit()
        db.close()

        def sqlite_rows():
            with sqlite3.connect(path) as again:
                return again.execute("select count(*) from kxc_emp where id <> 1").fetchone()[0]

        connect = f"DRIVER=SQLite3;Database={path};PWD={SECRET}"
        check_side(checks, "sqlite", folder, connect, SECRET, sqlite_rows)

        # SQLite runs no WHERE CURRENT OF: the positioned statement is refused for it.
        positioned = ("function long f_sql ()\nlong ll_id\ndeclare c1 cursor for select id from kxc_emp;\n"
                      "fetch c1 into :ll_id;\ndelete from kxc_emp where current of c1;\nreturn 0\nend function\n")
        _, out, _ = kxc(folder, positioned, connect, os.path.join(folder, "p.trace"))
        checks.equal("a positioned statement on SQLite", [(n, m[0][0]) for n, m in sorted(messages(out).items())],
                     [(5, "C0054")])

        # A sign-on that fails is C0042 at the statements, its message without the password.
        code, out, err = kxc(folder, GOOD, f"DRIVER=KxNoSuchDriver;PWD={SECRET}", os.path.join(folder, "x.trace"))
        checks.true("a failed sign-on is C0042", "C0042: Cannot compile without valid database sign-on." in out)
        checks.true("the failed sign-on is told", "sign-on failed" in err)
        checks.true("the password of a failed sign-on is not shown", SECRET not in out and SECRET not in err)

        pg = kxcheck.postgresql()
        if pg:
            base = f"{pg['connect']};UID={pg['user']};PWD={pg['password']}"
            setup = os.path.join(folder, "setup.sql")
            with open(setup, "w", encoding="utf-8") as f:
                f.write("drop table if exists kxc_emp;\n"
                        "create table kxc_emp (id integer primary key, name varchar(40), hired timestamp);\n"
                        "insert into kxc_emp values (1, 'ann', null);\n")
            kxcheck.run("odbcprobe", base, "-f", kxcheck.windows_path(setup), "select 1")

            def pg_rows():
                _, out = kxcheck.run("odbcprobe", base, "select count(*) from kxc_emp where id <> 1")
                return int(out.split("\n")[1])

            try:
                check_side(checks, "postgresql", folder, base, pg["password"], pg_rows)
            finally:
                with open(setup, "w", encoding="utf-8") as f:
                    f.write("drop table if exists kxc_emp;\n")
                kxcheck.run("odbcprobe", base, "-f", kxcheck.windows_path(setup), "select 1", check=False)
    checks.done()


if __name__ == "__main__":
    main()
