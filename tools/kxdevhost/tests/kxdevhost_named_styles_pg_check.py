# kx_add_test: DATABASE FOCUS
"""Named edit styles written to the catalogue of a PostgreSQL database of the test cluster
through kxdevhost and the watcher, the rows read back with psql: a new edit style written as
its rows; a value holding quotes and a tilde stored as typed (bound parameters);
a second new style of that name in other letters refused (3839) and nothing written; the
stored style changed under its name, its rows replaced."""
import glob
import os
import subprocess

import kxcheck

checks = kxcheck.Checks()
root = "Software\\KxdevhostNamedStylesPg\\%d" % os.getpid()
pg = kxcheck.postgresql("PostgreSQL named styles")
if pg:
    parts = {k.lower(): v for k, v in (p.split("=", 1) for p in pg["connect"].split(";") if "=" in p)}
    psql = sorted(glob.glob("/usr/lib/postgresql/*/bin/psql"))[-1]
    base = [psql, "-X", "-q", "-A", "-t", "-v", "ON_ERROR_STOP=1", "-h", parts.get("server", "127.0.0.1"),
            "-p", parts.get("port", "5432"), "-U", pg.get("user", ""), "-d", parts.get("database", "")]
    env = dict(os.environ, PGPASSWORD=pg.get("password", ""), PGCLIENTENCODING="UTF8")
    connect = "%s;UID=%s;PWD=%s" % (pg["connect"], pg["user"], pg["password"])

    def catalogue(script, *operation):
        _, out = kxcheck.run("kxdevhost", "--reg-root", root, "--db-add", "main", connect, "--db-current", "main",
                             "--dialog", script, "--style-catalogue", *operation)
        return [line.rstrip() for line in out.splitlines() if line.strip()]

    def rows(name):
        out = subprocess.run(base + ["-c", "select seq, kind, value1, value2, is_new, flags from "
                                     "kx_catalog_editstyle_rows where name = '%s' order by seq" % name],
                             env=env, capture_output=True, text=True, check=True).stdout
        return [line for line in out.splitlines() if line]

    def boxes(lines):
        return [line[len("65535: "):] for line in lines if line.startswith("65535: ")]

    subprocess.run(base + ["-c", "drop table if exists kx_catalog_editstyle_rows"], env=env, check=True,
                   capture_output=True)
    try:
        lines = catalogue("112=phone_edit;115@1,1=20;115@1,4=@@@;115@1,10=1;1", "new", "133")
        checks.equal("a new edit style: the result and its name", lines[-2:], ["1", "name phone_edit"])
        checks.equal("its rows", rows("phone_edit"), ["1|89|20||1|1", "2|89|@@@|1|1|0"])

        lines = catalogue("112=odd_mask;115@1,1=9;115@1,4=a'b\"~c;1", "new", "133")
        checks.equal("a value with quotes: written", lines[-2:], ["1", "name odd_mask"])
        checks.equal("its value stored as typed", rows("odd_mask")[1:2], ["2|89|a'b\"~c||1|0"])

        lines = catalogue("112=PHONE_EDIT;115@1,1=5;1;?112;2|?65535;2", "new", "133")
        checks.equal("a new style under a stored name refused", boxes(lines), ["Edit style already exists."])
        checks.equal("the dialog stayed, then Cancel", lines[-2:], ["0", "name -"])
        checks.equal("nothing written", rows("phone_edit"), ["1|89|20||1|1", "2|89|@@@|1|1|0"])

        lines = catalogue("115@1,1=30;1", "edit", "phone_edit")
        checks.equal("the stored style changed", lines[-1:], ["name phone_edit"])
        checks.equal("its rows replaced", rows("phone_edit"), ["1|89|30||0|1", "2|89|@@@|1|0|0"])
    finally:
        subprocess.run(base + ["-c", "drop table if exists kx_catalog_editstyle_rows"], env=env, capture_output=True)
checks.done()
