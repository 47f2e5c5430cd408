# kx_add_test: DATABASE FOCUS
"""The users, groups and logins categories of kxdevhost --dbtools: on a SQLite file database
with the dialect overlay (which alone has folders and logins) users stand in their folders,
each folder listing only its own once expanded, and a login's drop reaches the overlay's log;
on a database of the PostgreSQL test cluster the login roles are the users and the other roles
the groups, a new one made through the painter's editor and a dropped one are read back from
pg_roles with psql. Menus gray what the categories cannot do."""
import glob
import os
import sqlite3
import subprocess

import kxcheck

checks = kxcheck.Checks()


def painter(connect, *ops):
    """kxdevhost over the connection: a list is a --dbtools operation, a text a word as it is."""
    args = ["--db-add", "main", connect]
    for op in ops:
        args += ["--dbtools", *op] if isinstance(op, list) else [op]
    _, out = kxcheck.run("kxdevhost", *args)
    return [line.rstrip("\r") for line in out.splitlines()]


def after(lines, marker):
    return lines[lines.index(marker) + 1:] if marker in lines else []


def block(lines, marker):
    """The lines after `marker` up to the next status line."""
    out = []
    for line in after(lines, marker):
        if line.startswith("0x") or line.startswith("publish") or line.startswith("deleted"):
            break
        out.append(line)
    return out


with kxcheck.temp_dir() as folder:
    database = os.path.join(folder, "security.db")
    sqlite3.connect(database).close()
    overlay = os.path.join(folder, "overlay.txt")
    log = os.path.join(folder, "overlay.log")
    with open(overlay, "w", encoding="utf-8") as f:
        f.write("info.299=1\ninfo.303=1\ninfo.307=1\n"
                "list.20=Sales\nlist.20=Admin\n"
                "list.300=alice|Sales\nlist.300=bob|Admin\nlist.300=carol|Sales\n"
                "list.304=clerks\nlist.308=root_login\nlist.308=report_login\n"
                "exec.drop login=0 OK\nexec.create login=0 OK\n")
    os.environ.update(KX_DBDIALECT_SCRIPT=kxcheck.windows_path(overlay), KX_DBDIALECT_LOG=kxcheck.windows_path(log))
    lite = "DRIVER=SQLite3;Database=%s" % database

    lines = painter(lite, ["open", "main"], ["expand", "Users"], ["tree", "Users"], ["expand", "Users>Sales"],
                    ["tree", "Users"], ["tree", "Users>Admin"])
    checks.true("the overlay offers the three categories: %r" % lines,
                all(any(line.startswith("category %s " % n) for line in lines) for n in ("Users", "Groups", "Logins")))
    trees = [i for i, line in enumerate(lines) if line.startswith("Admin|")]
    checks.equal("two folders, each with its placeholder", [line.split("|")[0].strip() for line in
                 lines[trees[0]:trees[0] + 4]], ["Admin", "<empty>", "Sales", "<empty>"])
    sales = lines[trees[1]:trees[1] + 5]
    checks.equal("Sales, once expanded, lists only its own users",
                 [line.split("|")[0] for line in sales], ["Admin", "  <empty>", "Sales", "  alice", "  carol"])
    checks.true("a user item is of kind 13 with the user picture: %r" % sales,
                sales[3].split("|")[1] == "13" and sales[3].split("|")[2] != sales[2].split("|")[2])

    lines = painter(lite, ["open", "main"], ["menu", "Users"], ["expand", "Users"], ["menu", "Users>Sales"],
                    ["expand", "Logins"], ["menu", "Logins>root_login"], ["menu", "Groups"])
    checks.equal("the users' category menu: Properties gray",
                 [line for line in lines if line.startswith(("1698", "8217"))][:2],
                 ["1698 New &User...", "8217 P&roperties grayed"])
    checks.true("a folder's menu grays Refresh and Properties: %r" % lines,
                lines.count("8139 Re&fresh grayed") == 1 and lines.count("8217 P&roperties grayed") == 2)
    checks.true("a login's menu offers its drop: %r" % lines, "8356 &Delete Login" in lines)
    checks.true("the groups' category menu grays its Properties: %r" % lines, "8222 P&roperties grayed" in lines)

    # A login dropped: the overlay takes the statement; the item goes.
    lines = painter(lite, ["open", "main"], ["expand", "Logins"], "--answer", "6", ["delete", "Logins>report_login"],
                    ["tree", "Logins"])
    checks.true("the drop is published and done: %r" % lines,
                "publish 295 15 report_login" in lines and "deleted 1 0x00000000" in lines)
    left = [line.split("|")[0] for line in block(lines, "deleted 1 0x00000000")]
    checks.equal("the login's item is gone", left, ["root_login"])
    with open(log, encoding="utf-8") as f:
        logged = f.read().splitlines()
    checks.equal("the overlay logged the drop byte for byte", logged, ["drop login report_login"])

    # A new login through the painter's editor; the expanded category shows it at once.
    lines = painter(lite, ["open", "main"], ["expand", "Logins"], ["command", "Logins", "1702"], "--props", "set",
                    "Name", "audit's", ["save"], ["tree", "Logins"])
    checks.true("the new login published and listed: %r" % lines,
                "publish 296 15 audit's" in lines and any(line.startswith("audit's|15|") for line in lines))
    with open(log, encoding="utf-8") as f:
        logged = f.read().splitlines()
    checks.equal("its statement quotes the name", logged[-1:], ['create login "audit\'s"'])
    for name in ("KX_DBDIALECT_SCRIPT", "KX_DBDIALECT_LOG"):
        del os.environ[name]

pg = kxcheck.postgresql("PostgreSQL security")
if pg:
    parts = {k.lower(): v for k, v in (p.split("=", 1) for p in pg["connect"].split(";") if "=" in p)}
    psql = sorted(glob.glob("/usr/lib/postgresql/*/bin/psql"))[-1]
    base = [psql, "-X", "-q", "-A", "-t", "-v", "ON_ERROR_STOP=1", "-h", parts.get("server", "127.0.0.1"), "-p",
            parts.get("port", "5432"), "-U", pg.get("user", ""), "-d", parts.get("database", "")]
    penv = dict(os.environ, PGPASSWORD=pg.get("password", ""), PGCLIENTENCODING="UTF8")
    connect = "%s;UID=%s;PWD=%s" % (pg["connect"], pg["user"], pg["password"])
    # Roles belong to the whole cluster: names of this run only.
    user, group, made = ("kx_u_%d" % os.getpid(), "kx_g_%d" % os.getpid(), "kx New's %d" % os.getpid())

    def sql(text):
        return subprocess.run(base + ["-c", text], env=penv, capture_output=True, text=True, check=True).stdout

    def roles():
        return sql("select rolname || ':' || rolcanlogin from pg_roles where rolname in ('%s', '%s', '%s') "
                   "order by rolname" % (user, group, made.replace("'", "''"))).splitlines()

    sql("create role %s login; create role %s nologin" % (user, group))
    try:
        lines = painter(connect, ["open", "main"], ["expand", "Users"], ["tree", "Users"], ["expand", "Groups"],
                        ["tree", "Groups"])
        checks.true("no logins category on PostgreSQL: %r" % lines,
                    not any(line.startswith("category Logins") for line in lines))
        checks.true("the login role is a user, listed directly: %r" % lines,
                    any(line.startswith("%s|13|" % user) for line in lines))
        checks.true("the other role is a group: %r" % lines, any(line.startswith("%s|14|" % group) for line in lines))
        checks.true("neither is listed as the other: %r" % lines,
                    not any(line.startswith(("%s|14|" % user, "%s|13|" % group)) for line in lines))

        lines = painter(connect, ["open", "main"], ["expand", "Users"], ["command", "Users", "1698"], "--props", "set",
                        "Name", made, ["save"], ["tree", "Users"])
        checks.true("a new user published and listed: %r" % lines,
                    "publish 296 13 %s" % made in lines and any(line.startswith(made + "|13|") for line in lines))
        checks.equal("psql: the new user logs in, under its name as typed", roles(),
                     sorted(["%s:true" % user, "%s:false" % group, "%s:true" % made]))

        lines = painter(connect, ["open", "main"], ["expand", "Groups"], "--answer", "6",
                        ["delete", "Groups>%s" % group], ["expand", "Users"], "--answer", "6",
                        ["delete", "Users>%s" % made])
        checks.equal("both drops done", [line for line in lines if line.startswith("deleted")],
                     ["deleted 1 0x00000000", "deleted 1 0x00000000"])
        checks.equal("psql: only the first user is left", roles(), ["%s:true" % user])

        sql("create table kx_owned_%d (id int); alter table kx_owned_%d owner to %s" % ((os.getpid(),) * 2 + (user,)))
        lines = painter(connect, ["open", "main"], ["expand", "Users"], "--answer", "6", ["delete", "Users>%s" % user])
        checks.equal("a user who owns a table cannot be dropped: reported, kept",
                     [line for line in lines if line.startswith("deleted")], ["deleted 0 0x00000000"])
        checks.equal("psql: still there", roles(), ["%s:true" % user])
    finally:
        sql("drop table if exists kx_owned_%d" % os.getpid())
        sql('drop role if exists %s; drop role if exists %s; drop role if exists "%s"' % (user, group, made))
checks.done()
