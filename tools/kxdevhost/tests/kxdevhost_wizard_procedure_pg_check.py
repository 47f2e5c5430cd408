# kx_add_test: DATABASE FOCUS
"""New reports from a stored-procedure call through kxdevhost's --wizard from-proc on a
PostgreSQL database of the test cluster: a function returning the employees of a department,
called with a literal argument and with a leading result-set number, builds a report whose
source names the call as its procedure; gvtool retrieving the written source on the same
database gives the rows psql counts. A call of a function that does not exist gives "Cannot
create Gridvale." and an empty painter."""
import glob
import os
import re
import subprocess

import kxcheck

checks = kxcheck.Checks()
root = "Software\\KxdevhostWizardProcedure\\%d" % os.getpid()
pg = kxcheck.postgresql("PostgreSQL wizard procedures")
if pg:
    parts = {k.lower(): v for k, v in (p.split("=", 1) for p in pg["connect"].split(";") if "=" in p)}
    psql = sorted(glob.glob("/usr/lib/postgresql/*/bin/psql"))[-1]
    base = [psql, "-X", "-q", "-A", "-t", "-v", "ON_ERROR_STOP=1", "-h", parts.get("server", "127.0.0.1"),
            "-p", parts.get("port", "5432"), "-U", pg.get("user", ""), "-d", parts.get("database", "")]
    env = dict(os.environ, PGPASSWORD=pg.get("password", ""), PGCLIENTENCODING="UTF8")
    connect = "%s;UID=%s;PWD=%s" % (pg["connect"], pg["user"], pg["password"])
    subprocess.run(base + ["-c", """
        create table if not exists kx_wizard_emp (emp_id integer primary key, dept_id integer, last_name varchar(30));
        delete from kx_wizard_emp;
        insert into kx_wizard_emp select n, n % 4, 'name ' || n from generate_series(1, 37) n;
        create or replace function public.kx_wizard_dept(p_dept integer)
          returns table(emp_id integer, last_name varchar) as
          $$ select emp_id, last_name from kx_wizard_emp where dept_id = p_dept order by emp_id $$ language sql;
        """], env=env, check=True, capture_output=True)
    want = subprocess.run(base + ["-c", "select count(*) from kx_wizard_dept(2)"], env=env, check=True,
                          capture_output=True, text=True).stdout.strip()
    with kxcheck.temp_dir() as folder:
        ini = os.path.join(folder, "kx.ini")
        with open(ini, "w") as f:
            f.write("[Gridvale]\n")
        cases = [("a call", "execute public.kx_wizard_dept 2", True),
                 ("a call of result set 1", "1 execute public.kx_wizard_dept 2", True),
                 ("no such function", "execute public.kx_no_such_function 2", False)]
        args, saved = ["--reg-root", root, "--ini", kxcheck.windows_path(ini), "--db-add", "main", connect,
                       "--db-current", "main"], []
        for number, (_, text, _) in enumerate(cases):
            path = os.path.join(folder, "proc%d.srd" % number)
            saved.append(path)
            args += ["--wizard", "from-proc", "11", text, "--write-source", kxcheck.windows_path(path), "--close"]
        _, out = kxcheck.run("kxdevhost", *args, timeout=120)
        lines = out.splitlines()
        boxes = [l for l in lines if l.startswith("box ") and "Save changes" not in l]
        checks.equal("a painter each", lines.count("opened"), len(cases))
        checks.equal("one refusal", [b.split("|")[1][:23] for b in boxes], ["Cannot create Gridvale."])
        for (label, text, built), path in zip(cases, saved):
            source = open(path, "rb").read().decode("utf-16") if os.path.exists(path) else ""
            if not built:
                checks.true(label + ": an empty painter", "column(band=detail" not in source)
                continue
            checks.true(label + ": the call is the report's procedure", re.search(r'procedure="[^"]*kx_wizard_dept',
                                                                                    source))
            checks.equal(label + ": the result columns", re.findall(r"column=\(type=\S+ .*?name=(\w+) ", source),
                         ["emp_id", "last_name"])
            code, got = kxcheck.run("gvtool", kxcheck.windows_path(path), "--db", "ODBC", connect, "-r", check=False)
            checks.equal(label + ": gvtool's rows are psql's", (code, got.splitlines()[-1:]), (0, [want]))
checks.done()
