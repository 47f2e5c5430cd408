# kx_add_test: DATABASE FOCUS
"""The dialect overlay (KX_DBDIALECT_SCRIPT) under the database painter played by kxdevhost
--dbtools on a SQLite file: its driver items offer the user, group and login categories, its
list entries fill them, and the statements it keeps from the database are logged to
KX_DBDIALECT_LOG byte for byte and answer as it says, while sqlite3 sees that nothing ran;
without the overlay SQLite offers none of those categories; a bad overlay refuses the
connection with its line named, never a crash."""
import os
import sqlite3

import kxcheck

checks = kxcheck.Checks()


def painter(connect, *ops, check=True):
    args = ["--db-add", "main", connect]
    for op in ops:
        args += ["--dbtools", *op]
    code, out = kxcheck.run("kxdevhost", *args, check=check)
    return code, [line.rstrip("\r") for line in out.splitlines()]


def categories(lines):
    return [line.split(" ")[1] for line in lines if line.startswith("category ")]


with kxcheck.temp_dir() as folder:
    database = os.path.join(folder, "dialect.db")
    with sqlite3.connect(database) as db:
        db.execute("create table orders(id integer primary key)")
    lite = "DRIVER=SQLite3;Database=%s" % database
    script = os.path.join(folder, "overlay.txt")
    log = os.path.join(folder, "overlay.log")

    _, lines = painter(lite, ["open", "main"])
    checks.true("plain SQLite offers no users, groups or logins: %r" % lines,
                not {"Users", "Groups", "Logins"} & set(categories(lines)))

    with open(script, "w", encoding="utf-8") as f:
        f.write("# a database with security objects and web services\n"
                "info.299=1\ninfo.303=1\ninfo.307=1\n"
                "list.300=ann\nlist.300=b\u00e9a\nlist.304=staff\nlist.308=sa\n"
                "exec.CREATE SERVICE=0\n"
                "exec.DROP SERVICE=-1 Service gone does not exist.\n")
    os.environ["KX_DBDIALECT_SCRIPT"] = kxcheck.windows_path(script)
    os.environ["KX_DBDIALECT_LOG"] = kxcheck.windows_path(log)
    try:
        _, lines = painter(lite, ["open", "main"], ["expand", "Users"], ["tree", "Users"], ["expand", "Groups"],
                           ["tree", "Groups"], ["expand", "Logins"], ["tree", "Logins"])
        found = categories(lines)
        for name in ["Users", "Groups", "Logins"]:
            checks.true("the overlay's items offer %s: %r" % (name, found), name in found)
        names = [line.split("|")[0].strip() for line in lines if line.count("|") == 2]
        for name in ["ann", "b\u00e9a", "staff", "sa"]:
            checks.true("the overlay's entry %s is listed: %r" % (name, names), name in names)

        statement = "CREATE SERVICE rates TYPE 'SOAP' AS CALL \"rate of\"('\u00e9', 2)"
        _, lines = painter(lite, ["open", "main"], ["exec", statement], ["exec", "DROP SERVICE gone"],
                           ["exec", "insert into orders values (7)"])
        checks.equal("the kept statement succeeds", lines[lines.index("sql " + statement) + 1:][:1], ["0x00000000"])
        refused = lines[lines.index("sql DROP SERVICE gone") + 1:][:1]
        checks.true("the refused one fails: %r" % refused, refused and refused[0] != "0x00000000")
        with open(log, "rb") as f:
            checks.equal("the log holds the kept statements byte for byte", f.read(),
                         (statement + "\nDROP SERVICE gone\n").encode("utf-8"))
        with sqlite3.connect(database) as db:
            checks.equal("sqlite3: the other statement ran", db.execute("select id from orders").fetchall(), [(7,)])
            checks.equal("sqlite3: nothing else was made",
                         [r[0] for r in db.execute("select name from sqlite_master where type = 'table'")],
                         ["orders"])

        with open(script, "w", encoding="utf-8") as f:
            f.write("info.299=1\nlist.300=\n")
        code, lines = painter(lite, ["open", "main"], check=False)
        text = "\n".join(lines)
        checks.true("a bad line refuses the connection with its line named: %r" % lines,
                    "KX_DBDIALECT_SCRIPT" in text and "line 2" in text)
        checks.true("and kxdevhost ends in order (%d)" % code, code in (0, 1, 2))
    finally:
        del os.environ["KX_DBDIALECT_SCRIPT"]
        del os.environ["KX_DBDIALECT_LOG"]
checks.done()
