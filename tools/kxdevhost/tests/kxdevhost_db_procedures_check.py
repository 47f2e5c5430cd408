# kx_add_test: FOCUS
"""The database painter's web services and web-service tables on a SQLite file database with
a dialect overlay (no database here has either), played by kxdevhost --dbtools in hosted
mode: the services of the overlay's list under "Web Services", the drop of one (its SOAP
service, then its DISH service, written byte for byte into the overlay's log, an odd name
quoted with its quote doubled), a drop the database refuses (the service stays); the
web-service tables under "Web Services as Tables" but never under "Tables", their editor,
the drop of a WSDL's tables and the mapping of a location the shell hands over (a file
location given its third slash). Outside hosted mode neither category is offered."""
import os
import sqlite3

import kxcheck

checks = kxcheck.Checks()

OVERLAY = """info.348=3
info.136=1
list.350=ws_a|1|0|0|p_a|NULL
list.350=ws"q|0|1|1|p_q|alice
table=wst_orders|main|wstable|file:///c:/shop.wsdl|getOrders
table=wst_items|main|wstable|file:///c:/shop.wsdl|getItems
exec.DROP SERVICE "ws_a=0
exec.DROP SERVICE "ws""q=-1 the service is in use
exec.CREATE SERVICE TABLES=0
exec.DROP SERVICE TABLES=0
"""


def painter(connect, flags, *ops, before=()):
    args = ["--db-add", "main", connect, *before, "--dbtools", "open", "main", flags]
    for op in ops:
        args += ["--dbtools", *op]
    _, out = kxcheck.run("kxdevhost", *args)
    return [line.rstrip("\r") for line in out.splitlines()]


def logged(path):
    if not os.path.exists(path):
        return []
    with open(path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    os.remove(path)
    return [line for line in lines if line]


def names(lines, kind=None):
    """The texts of the top-level tree lines (TEXT|KIND|IMAGE), of one kind when given."""
    found = []
    for line in lines:
        parts = line.split("|")
        if len(parts) == 3 and parts[1].isdigit() and not line.startswith(" ") and kind in (None, int(parts[1])):
            found.append(parts[0])
    return found


with kxcheck.temp_dir() as folder:
    database = os.path.join(folder, "ws.db")
    with sqlite3.connect(database) as db:
        db.executescript("create table orders(id integer primary key, item text);")
    script = os.path.join(folder, "overlay.txt")
    with open(script, "w", encoding="utf-8") as f:
        f.write(OVERLAY)
    log = os.path.join(folder, "overlay.log")
    os.environ["KX_DBDIALECT_SCRIPT"] = kxcheck.windows_path(script)
    os.environ["KX_DBDIALECT_LOG"] = kxcheck.windows_path(log)
    lite = "DRIVER=SQLite3;Database=%s" % database
    hosted = ("--dbtools", "host", "8823", "1", "FILE://c:/new.wsdl")

    # Outside hosted mode there is no "Web Services"; without flag 1 no "Web Services as Tables".
    lines = painter(lite, "0")
    categories = [line.split(" ")[1] for line in lines if line.startswith("category ")]
    checks.true("no web-service categories outside hosted mode: %r" % lines,
                "Web" not in " ".join(categories))

    # The services of the overlay, by name; their menus.
    lines = painter(lite, "0x8001", ("expand", "Web Services"), ("tree", "Web Services"),
                    ("menu", "Web Services"), ("menu", "Web Services>ws_a"), before=hosted)
    checks.equal("the services listed", names(lines), ['ws"q', "ws_a"])
    checks.true("the category menu: %r" % lines,
                "8835 &Create Web Service..." in lines and "8067 P&roperties grayed" in lines)
    checks.true("the service menu: %r" % lines,
                "1704 &Drop Web Service" in lines and "8847 &Create SOAP Service..." in lines)

    # The editor of an existing service: name and procedure fixed, user NULL shown as DBA.
    lines = painter(lite, "0x8001", ("expand", "Web Services"), ("edit", "Web Services>ws_a"), ("rows",),
                    before=hosted)
    rows = {line.split("\t")[0][4:]: line.split("\t") for line in lines if line.startswith("row ")}
    checks.equal("the title", [line for line in lines if line.startswith("title ")][:1],
                 ["title Web Service (main) - ws_a"])
    checks.equal("the rows shown", sorted(rows), sorted(["WebServiceName", "StoredProcedureName", "IsAuthorization",
                                                         "IsRunAsUser", "UserName", "IsSecure"]))
    checks.true("the procedure is read-only: %r" % rows.get("StoredProcedureName"),
                rows.get("StoredProcedureName", ["", "", "", ""])[1:3] == ["EditText", "p_a"])
    checks.equal("an unchanged service is not saved", painter(lite, "0x8001", ("expand", "Web Services"),
                                                              ("edit", "Web Services>ws_a"), ("save",),
                                                              before=hosted)[-1:], ["0x80004005"])

    # A drop: the SOAP service, then the DISH service, byte for byte; the item goes.
    logged(log)
    lines = painter(lite, "0x8001", ("expand", "Web Services"), ("delete", "Web Services>ws_a"),
                    ("tree", "Web Services"), before=hosted + ("--answer", "6"))
    checks.true("the question and the drop: %r" % lines,
                any("You are about to delete Web service ws_a. Are you sure?" in line for line in lines)
                and "deleted 1 0x00000000" in lines)
    checks.equal("the item is removed", names(lines), ['ws"q'])
    checks.equal("the log holds both drops", logged(log), ['DROP SERVICE "ws_a/p_a"', 'DROP SERVICE "ws_a"'])

    # A refused drop: the database's text in a box, the service kept.
    lines = painter(lite, "0x8001", ("expand", "Web Services"), ("delete", 'Web Services>ws"q'),
                    ("tree", "Web Services"), before=hosted + ("--answer", "6"))
    checks.true("the refusal is shown: %r" % lines, any("the service is in use" in line for line in lines))
    checks.true("not deleted: %r" % lines, any(line.startswith("deleted 0 ") for line in lines))
    checks.equal("the item stays", names(lines), ['ws"q', "ws_a"])
    checks.equal("the quoted name, its quote doubled", logged(log), ['DROP SERVICE "ws""q/p_q"'])

    # Web-service tables: their own category, never under "Tables".
    lines = painter(lite, "0x8001", ("expand", "Tables"), ("tree", "Tables"), ("expand", "Web Services as Tables"),
                    ("tree", "Web Services as Tables"), ("menu", "Web Services as Tables>wst_items"),
                    ("edit", "Web Services as Tables>wst_items"), ("rows",), before=hosted)
    checks.true("no web-service table under Tables: %r" % names(lines, 1),
                not any(name.startswith("wst_") for name in names(lines, 1)))
    checks.equal("the web-service tables listed", names(lines, 18), ["wst_items", "wst_orders"])
    checks.true("the table menu: %r" % lines, "8838 &Drop Table(s)" in lines)
    checks.true("the editor's URI and method: %r" % lines,
                any(line.startswith("row WSURI\t") and "file:///c:/shop.wsdl" in line for line in lines) and
                any(line.startswith("row WSMethod\t") and "getItems" in line for line in lines))

    # Dropping a WSDL's tables, then mapping a location the shell hands over.
    logged(log)
    lines = painter(lite, "0x8001", ("expand", "Web Services as Tables"),
                    ("command", "Web Services as Tables>wst_items", "8838"),
                    ("command", "Web Services as Tables", "8831"), before=hosted + ("--answer", "6"))
    checks.true("the WSDL named in the question: %r" % lines,
                any("all Web service tables for WSDL file:///c:/shop.wsdl" in line for line in lines))
    checks.equal("the drop and the mapping, the file location with its third slash", logged(log),
                 ["DROP SERVICE TABLES FROM 'file:///c:/shop.wsdl'", "CREATE SERVICE TABLES FROM 'file:///c:/new.wsdl'"])

checks.done()
