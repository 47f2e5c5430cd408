# kx_add_test: FOCUS SHARDS 2
"""The new-report wizard's SQL, query and result-set functions through gvdesign's kxpgv_
exports called by kxdevhost's --call, on the settings file's connection to the SQLite sample
database: the result columns of a SELECT (each name followed by ","; a refused statement, an
empty and a null source give the null string); the syntax preview of a SELECT and of a column
list, which gvtool compiles, and of another source kind (the null string); a SELECT the
database refuses shows "Cannot create Gridvale." and gives no value; the quick-select step's
SELECT (null with a null owner argument); the SQL painter's SELECT handed back to the
wizard's frame (none when cancelled or before a painter); query objects of a library found
by reference and by bare name through the session's libraries and their stored source read
back; a graphic select's ARG( groups become the arguments of the next preview; a query chosen
in the library painter's open dialog is NAME, a tab and the library (a lone tab when
cancelled); in the database-components host queries are its query resources, files found by
name or path (their single-byte text read, rewritten with the parameters beside them)
and chosen in its file dialog; the stored-procedure functions without a host give empty texts. Random arguments
never crash."""
import os
import random
import re
import sqlite3

from kxcheck import Checks, fixture, put_entry, run, run_share, temp_dir, windows_path

SELECT = "select emp_id, dept_id, last_name from employee"
BOX = "box Gridvale Wizard|"


def sample(folder):
    database = os.path.join(folder, "sample.db")
    with sqlite3.connect(database) as db, open(fixture("examples", "sample_db.sql"), encoding="utf-8") as f:
        db.executescript(f.read())
    ini = os.path.join(folder, "kx.ini")
    with open(ini, "w", encoding="utf-16") as f:
        f.write("[Database]\r\nConnectString=ConnectString='DRIVER=SQLite3;Database=%s'\r\nStayConnected=1\r\n"
                % os.path.abspath(database))
    return windows_path(ini)


def calls(setup, steps, check=True):
    """One kxdevhost run of a --call per step: the result and box lines of each."""
    args = list(setup)
    for function, *arguments in steps:
        args += ["--call", function, str(len(arguments)), *arguments]
    rc, out = run("kxdevhost", *args, check=check)
    return rc, [line for line in out.splitlines() if re.match(r"1 (none|\d+)", line) or line.startswith("box ")]


checks = Checks()


def columns_and_syntax():
    """Result columns and syntax previews."""
    with temp_dir() as folder:
        setup = ["--ini", sample(folder)]
        # Result columns.
        cases = [("a SELECT's columns", ("kxpgv_gv_getspcolnames", "s:" + SELECT), ["1 6 emp_id,dept_id,last_name,"]),
                 ("two columns", ("kxpgv_gv_getspcolnames", "s:select 1 as a, 2 as b"), ["1 6 a,b,"]),
                 ("a refused statement", ("kxpgv_gv_getspcolnames", "s:select nothing from nowhere"), ["1 6 null"]),
                 ("an empty source", ("kxpgv_gv_getspcolnames", "s:"), ["1 6 null"]),
                 ("a null source", ("kxpgv_gv_getspcolnames", "n:s"), ["1 6 null"])]
        for name, step, want in cases:
            _, got = calls(setup, [step])
            checks.equal(name, got, want)

        # Syntax previews, compiled by gvtool.
        style = "style(type=tabular) gridvale(units=0)"
        columns = "code,string,10,\\tamount,decimal,2,\\t"
        for name, step, described in (
                ("SELECT", ("kxpgv_getgvsyntax", "s:" + SELECT, "s:" + style, "l:0"), "emp_id\tdept_id\tlast_name"),
                ("column list", ("kxpgv_getgvsyntax", "s:" + columns, "s:" + style, "l:1"), "code\tamount")):
            # The syntax prints as it is, its line breaks among the output's.
            _, out = run("kxdevhost", *setup, "--call", step[0], str(len(step) - 1), *step[1:])
            start = out.find("1 6 release")
            checks.true("a syntax of the %s" % name, start >= 0)
            if start < 0:
                continue
            syntax = out[start + len("1 6 "):].rstrip("\n").replace("\n", "\r\n")
            path = os.path.join(folder, "preview.srd")
            with open(path, "wb") as f:
                f.write(b"\xff\xfe" + syntax.encode("utf-16-le"))
            rc, out = run("gvtool", windows_path(path), check=False)
            checks.equal("the %s's syntax compiles" % name, rc, 0)
            named = all(re.search(r"\bname=%s\b" % c, syntax) for c in described.split("\t"))
            checks.true("its columns: " + described, named)
        cases = [("another source kind: the null string", ("kxpgv_getgvsyntax", "s:" + SELECT, "s:", "l:2"),
                  ["1 6 null"]),
                 ("a refused SELECT", ("kxpgv_getgvsyntax", "s:select nothing from nowhere", "s:", "l:0"), None),
                 ("a column list that is none", ("kxpgv_getgvsyntax", "s:code,string", "s:", "l:1"), None),
                 ("a null source", ("kxpgv_getgvsyntax", "n:s", "s:", "l:0"), None)]
        for name, step, want in cases:
            _, got = calls(setup, [step])
            if want is None:
                checks.true(name + ": the box, no value " + repr(got),
                            len(got) == 2 and got[0].startswith(BOX + "Cannot create Gridvale.") and got[1] == "1 none")
            else:
                checks.equal(name, got, want)


def select_hosts():
    """The SQL painter's SELECT, the quick select and the stored-procedure functions without a host."""
    with temp_dir() as folder:
        setup = ["--ini", sample(folder)]
        # The SQL painter's SELECT (the answerer answers the painter).
        for name, answer, want in (("the SELECT handed back", SELECT, ["1 none", "1 6 " + SELECT]),
                                   ("the painter cancelled: no SELECT", "-", ["1 none", "1 none"])):
            _, got = calls(setup + ["--sql-answer", answer], [("kxpgv_sql_select", "l:11"), ("kxpgv_get_select_stmt",)])
            checks.equal(name, got, want)
        _, got = calls(setup, [("kxpgv_get_select_stmt",)])
        checks.equal("no SELECT host: no value", got, ["1 none"])
        _, got = calls(setup, [("kxpgv_sql_select", "l:3"), ("kxpgv_get_select_stmt",)])
        checks.equal("the painter waiting for its user: no value yet", got, ["1 none", "1 none"])
        for name, answer, owner, want in (("the quick-select step's SELECT", SELECT, "l:0", ["1 6 " + SELECT]),
                                          ("a null owner makes it null", SELECT, "n:l", ["1 6 null"]),
                                          ("the quick select cancelled", "-", "l:0", ["1 none"])):
            _, got = calls(setup + ["--quick-answer", answer], [("kxpgv_quick_select", owner, "b:1")])
            checks.equal(name, got, want)

        # Without a stored-procedure host: empty texts.
        cases = [("kxpgv_gv_proclist", "l:0", "l:0"), ("kxpgv_get_execsyn", "l:1", "s:"),
                 ("kxpgv_gv_getspsource", "l:1")]
        _, got = calls(setup, cases)
        checks.equal("no stored-procedure host: empty texts", got, ["1 6 "] * 3)
        _, got = calls(setup, [("kxpgv_gv_canidentifysystemprocs",)])
        checks.equal("system procedures are told apart", got, ["1 7 1"])


def queries():
    """Query objects in libraries."""
    with temp_dir() as folder:
        setup = ["--ini", sample(folder)]
        # Query objects.
        library = windows_path(os.path.join(folder, "queries.kxl"))
        other = windows_path(os.path.join(folder, "other.kxl"))
        for lib in (library, other):
            run("kxlibtool", "create", lib, "--unicode")
        query = "select emp_id from employee where dept_id = 100"
        put_entry(library, "q_orders.srq", b"\xff\xfe" + query.encode("utf-16-le"))
        listed = setup + ["--set-liblist", other, "App", other + ";" + library, "0"]
        tab = "\\u{9}"
        cases = [("by reference", ("kxpgv_gv_validate_query", "s:q_orders" + tab + library), "1 2 1"),
                 ("by reference, another library", ("kxpgv_gv_validate_query", "s:q_orders" + tab + other), "1 2 0"),
                 ("by bare name in the session's libraries", ("kxpgv_gv_validate_query", "s:q_orders"), "1 2 1"),
                 ("a query that is none", ("kxpgv_gv_validate_query", "s:q_none"), "1 2 0"),
                 ("a null reference", ("kxpgv_gv_validate_query", "n:s"), "1 2 0"),
                 ("its source", ("kxpgv_gv_query2kxselect", "s:q_orders" + tab + library), "1 6 " + query),
                 ("its source by bare name", ("kxpgv_gv_query2kxselect", "s:q_orders"), "1 6 " + query),
                 ("no source of a query that is none", ("kxpgv_gv_query2kxselect", "s:q_none"), "1 none")]
        _, got = calls(listed, [step for _, step, _ in cases])
        for (name, _, want), line in zip(cases, got):
            checks.equal("query " + name, line, want)
        checks.equal("a line per query call", len(got), len(cases))
        # A graphic select's ARG( groups become the arguments of the next syntax preview.
        graphic = ('KXSELECT(TABLE(NAME="employee") COLUMN(NAME="employee.emp_id") ARG(NAME="dept" TYPE=number) '
                   'ARG(NAME="w~"ho" TYPE=stringlist))')
        put_entry(library, "q_args.srq", b"\xff\xfe" + graphic.encode("utf-16-le"))
        _, out = run("kxdevhost", *setup, "--call", "kxpgv_gv_query2kxselect", "1", "s:q_args" + tab + library,
                     "--call", "kxpgv_getgvsyntax", "3", "s:select emp_id from employee where dept_id = :dept",
                     "s:style(type=tabular)", "l:0")
        checks.true("the graphic select read back", "1 6 " + graphic in out)
        checks.true("its arguments in the preview's syntax",
                    re.search(r'arguments=\(\("dept", number\), ?\("w~?"ho", stringlist\)\)', out) is not None)
        for name, answer, want in (("a query chosen", ["--entry-answer", library, "q_orders", "0"],
                                    "1 6 q_orders\t" + library),
                                   ("the dialog cancelled: a lone tab", ["--entry-answer", library, "q_orders", "1"],
                                    "1 6 \t")):
            _, out = run("kxdevhost", *setup, *answer, "--call", "kxpgv_gv_get_query", "1", "l:0")
            checks.equal(name, [line for line in out.splitlines() if line.startswith("1 ")], [want])


def query_resources():
    """The database-components host's queries: its query resources, files of its folder with
    their parameters beside them, chosen in its file dialog."""
    with temp_dir() as folder:
        database = os.path.join(folder, "sample.db")
        with sqlite3.connect(database) as db, open(fixture("examples", "sample_db.sql"), encoding="utf-8") as f:
            db.executescript(f.read())
        resources = os.path.join(folder, "queries")
        os.makedirs(resources)
        # A graphic select in single-byte text; its parameters name one argument and one item
        # that is no argument.
        graphic = 'KXSELECT(TABLE(NAME="employee") COLUMN(NAME="employee.last_name"))'
        with open(os.path.join(resources, "orders.qry"), "wb") as f:
            f.write(graphic.encode("ascii"))
        with open(os.path.join(resources, "orders.qry.params"), "w", encoding="utf-8") as f:
            f.write("dept=number;bad name=string")
        with open(os.path.join(resources, "plain.qry"), "wb") as f:
            f.write(b"select emp_id from employee")
        setup = ["--mode", "0x8000", "--db-add", "shop", "DRIVER=SQLite3;Database=" + database, "--db-service",
                 "--wizard-target", "-", "-", "profile=shop", "--query-resources", windows_path(resources)]
        orders = windows_path(os.path.join(resources, "orders.qry"))
        rewritten = graphic[:-1] + ' ARG(NAME="dept" TYPE=number))'
        cases = [("a resource by name", ("kxpgv_gv_validate_query", "s:orders"), "1 2 1"),
                 ("a resource by its path", ("kxpgv_gv_validate_query", "s:" + orders), "1 2 1"),
                 ("a resource that is none", ("kxpgv_gv_validate_query", "s:none"), "1 2 0"),
                 ("a null reference", ("kxpgv_gv_validate_query", "n:s"), "1 2 0"),
                 ("its text with its parameters", ("kxpgv_gv_query2kxselect", "s:orders"), "1 6 " + rewritten),
                 ("a text that is no graphic select", ("kxpgv_gv_query2kxselect", "s:plain"),
                  "1 6 select emp_id from employee"),
                 ("no text of a resource that is none", ("kxpgv_gv_query2kxselect", "s:none"), "1 none"),
                 ("an empty reference", ("kxpgv_gv_query2kxselect", "s:"), "1 none")]
        _, got = calls(setup, [step for _, step, _ in cases])
        for (name, _, want), line in zip(cases, got):
            checks.equal("query resource: " + name, line, want)
        checks.equal("query resource: a line per call", len(got), len(cases))
        # The parameters become the arguments of the next syntax preview.
        _, out = run("kxdevhost", *setup, "--call", "kxpgv_gv_query2kxselect", "1", "s:orders",
                     "--call", "kxpgv_getgvsyntax", "3", "s:select emp_id from employee where dept_id = :dept",
                     "s:style(type=tabular)", "l:0")
        checks.true("query resource: its parameters in the preview's syntax",
                    re.search(r'arguments=\(\("dept", number\)\)', out) is not None)
        dialog = "file-dialog Select Query Resource|qry|1|Query Files (*.qry)|*.qry|All Files (*.*)|*.*"
        for name, answer, want in (("chosen in the host's dialog", os.path.join(resources, "orders.qry"),
                                    "1 6 " + orders),
                                   ("the dialog cancelled: an empty text", "-", "1 6 ")):
            _, out = run("kxdevhost", *setup, "--file-answer", answer, "--call", "kxpgv_gv_get_query", "1", "l:0")
            lines = out.splitlines()
            checks.equal("query resource " + name, [l for l in lines if l.startswith(("file-dialog", "1 "))],
                         [dialog, want])


def random_calls():
    """Random arguments."""
    with temp_dir() as folder:
        setup = ["--ini", sample(folder)]
        library = windows_path(os.path.join(folder, "queries.kxl"))
        run("kxlibtool", "create", library, "--unicode")
        listed = setup + ["--set-liblist", library, "App", library, "0"]
        # Random arguments: a result or none, no crash.
        rng = random.Random(132)
        functions = {"kxpgv_gv_getspcolnames": "s", "kxpgv_getgvsyntax": "ssl", "kxpgv_gv_validate_query": "s",
                     "kxpgv_gv_query2kxselect": "s", "kxpgv_gv_proclist": "ll", "kxpgv_get_execsyn": "ls",
                     "kxpgv_gv_getspsource": "l"}
        alphabet = "select*from employee,\\t;'\"()\u00e9 "
        steps = []
        for _ in range(40):
            function = rng.choice(sorted(functions))
            arguments = []
            for kind in functions[function][:rng.randint(0, len(functions[function]))]:
                if rng.random() < 0.2:
                    arguments.append("n:" + kind)
                elif kind == "s":
                    arguments.append("s:" + "".join(rng.choice(alphabet) for _ in range(rng.choice([0, 5, 400]))))
                else:
                    arguments.append("l:%d" % rng.randint(-3, 3))
            steps.append((function, *arguments))
        rc, got = calls(listed, steps, check=False)
        checks.equal("random arguments: no crash", rc, 0)


run_share(columns_and_syntax, queries, query_resources, select_hosts, random_calls)
checks.done()
