# kx_add_test: DATABASE FOCUS
"""The database painter's procedures, functions and events on a database of the PostgreSQL
test cluster, played by kxdevhost --dbtools; psql reads pg_proc and pg_event_trigger after
each drop. Procedures and functions are listed with their owner and overload number, their
menus outside and inside hosted mode, their definitions in the editor, and dropped (the
overload chosen, the shell told); an event trigger is listed by name, shown with its
definition and comment, and dropped, a failed drop reported with the list kept. With the
dialect overlay's web services a new service for a procedure is saved as CREATE SERVICE
statements (the overlay's log holds them byte for byte), and dropping a procedure that two
services call drops all four database services."""
import os

import kxcheck

checks = kxcheck.Checks()
pg = kxcheck.postgresql("PostgreSQL procedures")
if pg:
    connect, _, psql = kxcheck.psql_session(pg)

    def sql(text):
        return psql(text).strip()

    def painter(flags, *ops, before=()):
        args = ["--db-add", "main", connect, *before, "--dbtools", "open", "main", flags]
        for op in ops:
            args += list(op) if op[0].startswith("--") else ["--dbtools", *op]
        _, out = kxcheck.run("kxdevhost", *args)
        return [line.rstrip("\r") for line in out.splitlines()]

    def names(lines):
        """The texts of the top-level tree lines (TEXT|KIND|IMAGE)."""
        return [line.split("|")[0] for line in lines
                if line.count("|") == 2 and line.split("|")[1].isdigit() and not line.startswith(" ")]

    def routines():
        return sql("select string_agg(proname || '(' || pg_get_function_identity_arguments(oid) || ')', ' ' "
                   "order by proname, oid) from pg_proc where pronamespace = 'public'::regnamespace")

    def menu_after(lines, marker):
        """The menu lines printed after the line `marker`."""
        at = lines.index(marker) if marker in lines else len(lines)
        out = []
        for line in lines[at + 1:]:
            if line.startswith("0x") or line.startswith("title ") or line.startswith("row "):
                break
            out.append(line)
        return out

    PROC = "Procedures & Functions"
    sql("drop event trigger if exists kx_ev; drop function if exists kx_evf() cascade;"
        "drop function if exists kx_f(int); drop function if exists kx_o(int); drop function if exists kx_o(text);"
        "drop procedure if exists kx_p(int, text);"
        "create function kx_f(a int) returns int language sql as 'select a + 1';"
        "create function kx_o(a int) returns int language sql as 'select a';"
        "create function kx_o(a text) returns text language sql as 'select a';"
        "create procedure kx_p(a int, b text) language sql as 'select 1';"
        "create function kx_evf() returns event_trigger language plpgsql as 'begin end';"
        "create event trigger kx_ev on ddl_command_start when tag in ('CREATE TABLE') execute function kx_evf();"
        "comment on event trigger kx_ev is 'watches new tables'")
    try:
        # The listing: owner before the name (the schema is not the login), overloads numbered.
        lines = painter("0x11", ("expand", PROC), ("tree", PROC), ("menu", PROC + ">public.kx_p"),
                        ("menu", PROC + ">public.kx_f"), ("menu", PROC))
        listed = names(lines)
        checks.true("the routines listed with owner and number: %r" % listed,
                    {"public.kx_f", "public.kx_o", "public.kx_o;2", "public.kx_p"} <= set(listed))
        checks.true("no system routine before Show System Procedures: %r" % listed,
                    not any(name.startswith("pg_catalog.") for name in listed))
        kinds = {line.strip().split("|")[0]: line.strip().split("|")[2] for line in lines if "|7|" in line}
        checks.true("a function and a procedure have images of their own: %r" % kinds,
                    kinds.get("public.kx_f") != kinds.get("public.kx_p"))
        checks.true("outside hosted mode a procedure's menu: %r" % lines,
                    "> Ed&it Data" in lines and "1456 P&roperties" in lines and "8804 &Edit Procedure..." not in lines)
        checks.true("the category menu has no New outside hosted mode: %r" % lines,
                    "> &New" not in lines and "8421 &Show System Procedures" in lines)

        # Show System Procedures is checked after the command.
        lines = painter("0x11", ("command", PROC, "8421"), ("menu", PROC))
        checks.true("the command checks the item: %r" % lines, "8421 &Show System Procedures checked" in lines)

        # The editor: kind label, owner, definition.
        lines = painter("0x11", ("expand", PROC), ("edit", PROC + ">public.kx_f"), ("rows",))
        checks.true("the title: %r" % lines, "title Function (main) - kx_f" in lines)
        definition = [line for line in lines if line.startswith("row ProcDefinition\t")]
        checks.true("the definition read: %r" % definition,
                    bool(definition) and "CREATE OR REPLACE FUNCTION public.kx_f" in definition[0])
        checks.true("the owner shown: %r" % lines, any(l.startswith("row ProcOwner\t") and "\tpublic\t" in l
                                                       for l in lines))

        # The preview of a result set: handled either way; a report is handed to the painter
        # (294, kind 8), or, where the driver cannot describe the routine's result (this
        # PostgreSQL driver), the database's text is shown in the error box.
        lines = painter("0x11", ("expand", PROC), ("command", PROC + ">public.kx_f", "1688"))
        checks.equal("the preview is handled", [l for l in lines if l.startswith("handled ")], ["handled 1 0x00000000"])
        checks.true("a report handed over or the reason shown: %r" % lines,
                    any(l.startswith("publish 294 8") for l in lines) or
                    "box Database Painter|The database driver cannot describe the result of the procedure kx_f." in lines)

        # A drop: the overload chosen by its number; No keeps it.
        lines = painter("0x11", ("expand", PROC), ("delete", PROC + ">public.kx_o;2"), before=("--answer", "7"))
        checks.true("No keeps the function: %r" % lines, "kx_o(a text)" in routines())
        lines = painter("0x11", ("expand", PROC), ("delete", PROC + ">public.kx_o;2"), ("tree", PROC),
                        before=("--answer", "6"))
        checks.true("the question names the function: %r" % lines,
                    any("You are about to delete function public.kx_o;2. Are you sure?" in l for l in lines))
        checks.true("the statement: %r" % lines, "sql DROP FUNCTION public.kx_o(a text)" in lines)
        checks.equal("pg_proc: the second overload is gone", routines(),
                     "kx_evf() kx_f(a integer) kx_o(a integer) kx_p(IN a integer, IN b text)")
        checks.true("the item is removed: %r" % names(lines), "public.kx_o;2" not in names(lines))

        # Hosted mode: the shell's commands in the menus; a drop is told to the shell.
        host = ("--dbtools", "host", "8803,8804,8808,8809,8818,8819", "1")
        lines = painter("0x8011", ("expand", PROC), ("menu", PROC), ("menu", PROC + ">public.kx_p"),
                        ("delete", PROC + ">public.kx_p"), before=host + ("--answer", "6"))
        checks.true("the New submenu with both commands: %r" % lines,
                    "> &New" in lines and "  8803 &Procedure..." in lines and "  8808 &Function..." in lines)
        checks.true("the procedure's shell commands, drop offered (item 358): %r" % lines,
                    "8804 &Edit Procedure..." in lines and "1704 &Drop Procedure" in lines)
        checks.true("the shell told of the dropped procedure: %r" % lines,
                    "host change 8807 Procedures & Functions|public.kx_p|-|-|-|-|kx_p|public|-" in lines)
        checks.true("pg_proc: the procedure is gone", "kx_p(" not in routines())

        # Events: listed by name (the login owns it), shown, dropped.
        lines = painter("0x11", ("expand", "Events"), ("tree", "Events"), ("menu", "Events"),
                        ("menu", "Events>kx_ev"), ("edit", "Events>kx_ev"), ("rows",))
        checks.equal("the event listed by name", names(lines), ["kx_ev"])
        checks.true("outside hosted mode the menus: %r" % lines,
                    "8139 Re&fresh" in lines and "8067 P&roperties grayed" in lines and "8818 &New Event..." not in lines)
        rows = {l.split("\t")[0][4:]: l.split("\t")[2] for l in lines if l.startswith("row ")}
        checks.equal("the definition", rows.get("Definition", "").replace("\\r\\n", "\n"),
                     "CREATE EVENT TRIGGER kx_ev ON ddl_command_start\n  WHEN TAG IN ('CREATE TABLE')\n"
                     "  EXECUTE FUNCTION kx_evf()")
        checks.equal("the comment", rows.get("EventComment"), "watches new tables")
        checks.equal("the owner", rows.get("EventOwner"), pg["user"])

        # A drop the database refuses (the trigger went behind the painter's back): reported,
        # the item kept; then a real drop in hosted mode, told to the shell.
        lines = painter("0x11", ("expand", "Events"), ("exec", "DROP EVENT TRIGGER kx_ev"),
                        ("delete", "Events>kx_ev"), ("tree", "Events"), before=("--answer", "6"))
        checks.true("the failed drop reported: %r" % lines,
                    any("kx_ev" in l and "does not exist" in l for l in lines) and
                    any(l.startswith("deleted 0 ") for l in lines))
        checks.equal("the item stays", names(lines), ["kx_ev"])
        sql("create event trigger kx_ev on ddl_command_start execute function kx_evf()")
        lines = painter("0x8011", ("expand", "Events"), ("delete", "Events>kx_ev"),
                        before=("--dbtools", "host", "8818", "1", "--answer", "6"))
        checks.true("the drop statement: %r" % lines, "sql DROP EVENT TRIGGER kx_ev" in lines)
        checks.true("the shell told of the dropped event: %r" % lines,
                    any(l.startswith("host change 8822 ") and "|kx_ev|" in l for l in lines))
        checks.equal("pg_event_trigger: gone", sql("select count(*) from pg_event_trigger where evtname = 'kx_ev'"),
                     "0")

        # Web services over the overlay: a new service for a procedure, then the drop of the
        # procedure that two services call.
        sql("create procedure kx_p(a int, b text) language sql as 'select 1'")
        with kxcheck.temp_dir() as folder:
            script = os.path.join(folder, "overlay.txt")
            log = os.path.join(folder, "overlay.log")
            with open(script, "w", encoding="utf-8") as f:
                f.write("info.348=2\nlist.350=ws_old|1|0|0|kx_p|NULL\nanswer.377=http://shop:8080\n"
                        "exec.CREATE SERVICE=0\nexec.ALTER SERVICE=0\nexec.DROP SERVICE=0\n")
            os.environ["KX_DBDIALECT_SCRIPT"] = kxcheck.windows_path(script)
            os.environ["KX_DBDIALECT_LOG"] = kxcheck.windows_path(log)
            host = ("--dbtools", "host", "8802,8803", "1")
            lines = painter("0x8011", ("expand", PROC), ("expand", "Web Services"), ("new", "19", "-"),
                            ("--props", "set", "StoredProcedureName", "kx_p"), ("changed", "StoredProcedureName"),
                            ("title",), ("save",), ("tree", "Web Services"), before=host)
            checks.true("choosing the procedure names the service: %r" % lines,
                        "title Web Service (main) - ws_kx_p" in lines)
            checks.equal("the saved service joins the tree", names(lines), ["ws_kx_p", "ws_old"])
            checks.true("the shell told to make the SOAP service: %r" % lines,
                        "host change 8848 -|ws_kx_p|http://shop:8080/ws_kx_p|ON|-|-|-|-|-" in lines)
            with open(log, encoding="utf-8") as f:
                written = [line for line in f.read().split("\n") if line]
            checks.equal("the overlay's log holds the statements byte for byte", written, [
                'CREATE SERVICE "ws_kx_p" TYPE \'DISH\' GROUP "ws_kx_p" FORMAT \'CONCRETE\' AUTHORIZATION ON '
                'SECURE OFF USER NULL;',
                'CREATE SERVICE "ws_kx_p/kx_p" TYPE \'SOAP\' FORMAT \'CONCRETE\'  AUTHORIZATION ON SECURE OFF '
                'USER NULL AS CALL kx_p (:a,:b);'])
            os.remove(log)
            with open(script, "a", encoding="utf-8") as f:
                f.write("list.350=ws_two|0|0|0|kx_p|NULL\n")
            lines = painter("0x8011", ("expand", PROC), ("expand", "Web Services"), ("delete", PROC + ">public.kx_p"),
                            ("tree", "Web Services"), before=host + ("--answer", "6"))
            checks.true("the dependents named in the question: %r" % lines,
                        any("will remove all dependent Web services as well." in l for l in lines))
            checks.equal("both services are gone from the tree", names(lines), [])
            with open(log, encoding="utf-8") as f:
                written = [line for line in f.read().split("\n") if line]
            checks.equal("four database services dropped", written, [
                'DROP SERVICE "ws_old/kx_p"', 'DROP SERVICE "ws_old"', 'DROP SERVICE "ws_two/kx_p"',
                'DROP SERVICE "ws_two"'])
            checks.true("pg_proc: the procedure is gone", "kx_p(" not in routines())
            del os.environ["KX_DBDIALECT_SCRIPT"]
            del os.environ["KX_DBDIALECT_LOG"]
    finally:
        sql("drop event trigger if exists kx_ev; drop function if exists kx_evf() cascade;"
            "drop function if exists kx_f(int); drop function if exists kx_o(int); drop function if exists kx_o(text);"
            "drop procedure if exists kx_p(int, text)")

checks.done()
