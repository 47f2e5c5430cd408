# kx_add_test: FOCUS SHARDS 4
"""The new-report wizard's graph, OLE, crosstab and composite requests through kxdevhost's --call,
built in the painter the wizard opens (its source written with --write-source) and saved without
a painter by the database-components host (--mode 0x8000, the entry read back with kxlibtool's
reader), each source read back with gvtool: a graph report takes the request's category, values,
series and title; an OLE report the request's target and group-by; a crosstab over the SQLite
sample's employees is built from the request's definition, dynamic as a single column computed at
each retrieve, static with a column for every distinct last name sqlite3 counts, and retrieves a
row for every department (a column list's crosstab takes the list's columns as its source); a
composite report lays out the request's members and compiles in gvtool."""
import os
import re
import sqlite3

from kxcheck import Checks, fixture, library_entry, run, run_share, temp_dir, windows_path

checks = Checks()
SELECT = "select emp_id, dept_id, last_name, salary from employee"
COLUMNS = "emp_id,long,\\tlast_name,string,30,\\tsalary,decimal,8,2,\\t"
MEMBER = ("release 17;\r\ngridvale(units=1 processing=0)\r\nheader(height=20)\r\ndetail(height=20)\r\n"
          "summary(height=0)\r\nfooter(height=0)\r\n"
          "table(column=(type=char(10) name=city dbname=\"city\") retrieve=\"select city from t\")\r\n"
          "column(band=detail id=1 x=\"2\" y=\"2\" height=\"16\" width=\"60\" name=city)\r\n")


def call(name, *args):
    return ["--call", name, str(len(args))] + list(args)


def sample(folder):
    database = os.path.join(folder, "sample.db")
    with sqlite3.connect(database) as db, open(fixture("examples", "sample_db.sql"), encoding="utf-8") as f:
        db.executescript(f.read())
    with sqlite3.connect(database) as db:
        counts = db.execute("select count(distinct dept_id), count(distinct last_name) from employee").fetchone()
    ini = os.path.join(folder, "kx.ini")
    with open(ini, "w", encoding="utf-16") as f:
        f.write("[Database]\r\nConnectString=ConnectString='DRIVER=SQLite3;Database=%s'\r\nStayConnected=1\r\n"
                "[Gridvale]\r\npreviewretrieve=0\r\n" % os.path.abspath(database))
    return database, counts, ini


def style_text(ini, style):
    _, out = run("kxdevhost", "--ini", ini, "--wizard", "preview", str(style))
    return out.splitlines()[-1]


def text_of(data):
    if data is None:
        return ""
    if data[:2] == b"\xff\xfe":
        data = data[2:]
    return data.decode("utf-16-le", "replace").replace("\r\n", "\n")


def source_of(path):
    if not os.path.exists(path):
        return ""
    with open(path, "rb") as f:
        return text_of(f.read())


def keep(folder, name, text):
    """The text in a file gvtool reads."""
    path = os.path.join(folder, name)
    with open(path, "w", encoding="utf-16", newline="") as f:
        f.write(text.replace("\n", "\r\n"))
    return path


def gvtool(label, path, database, want_rows=None):
    code, out = run("gvtool", windows_path(path), "--db", "ODBC", "DRIVER=SQLite3;Database=" + database, "-r",
                    check=False)
    checks.equal(label + ": gvtool compiles the source", code, 0)
    if want_rows is not None:
        checks.equal(label + ": gvtool retrieves its rows", out.splitlines()[-1:], [str(want_rows)])


def painter_source(folder, ini, name, calls, extra=()):
    """The source of the painter a wizard call opens."""
    path = os.path.join(folder, name + ".srd")
    code, out = run("kxdevhost", "--ini", ini, *extra, *calls, "--use", "1", "--write-source", windows_path(path),
                    "--close", check=False, timeout=120)
    checks.equal(name + ": no crash", code, 0)
    boxes = [l for l in out.splitlines() if l.startswith("box ") and "Save changes" not in l]
    checks.equal(name + ": no message", boxes, [])
    return source_of(path), path


def headless_source(folder, ini, name, calls, extra=()):
    """The source the database-components host stores for a wizard call (signed on through
    the connection profile its properties name), and whether its compiled form was stored
    beside it."""
    lib = os.path.join(folder, name + ".kxl")
    run("kxlibtool", "create", windows_path(lib), "--unicode")
    database = os.path.abspath(os.path.join(folder, "sample.db"))
    code, out = run("kxdevhost", "--ini", ini, *extra, "--mode", "0x8000", "--db-add", "shop",
                    "DRIVER=SQLite3;Database=" + database, "--wizard-target", windows_path(lib), "-",
                    "newgventry=%s;profile=shop" % name, *calls, "--use", "1", check=False, timeout=120)
    checks.equal(name + " without a painter: no crash", code, 0)
    checks.true(name + " without a painter: no painter opened", "no painter" in out)
    checks.true(name + " without a painter: the compiled object stored",
                library_entry(lib, name + ".gvo") is not None)
    return text_of(library_entry(lib, name + ".srd"))


def graph_attributes(text):
    line = next((l for l in text.splitlines() if l.startswith("graph(")), "")
    return {k: v for k, v in re.findall(r'\b(category|values|series|title)="([^"]*)"', line)}


def graphs():
    with temp_dir() as folder:
        database, _, ini = sample(folder)
        graph = call("kxpgv_gv_painter_graph", "s:" + SELECT, "s:" + style_text(ini, 4), "s:last_name",
                     "s:sum(salary for graph)", "s:dept_id", "s:Pay by name", "l:7", "l:4", "l:0", "s:")
        want = {"category": "last_name", "values": "sum(salary for graph)", "series": "dept_id", "title": "Pay by name"}
        text, path = painter_source(folder, ini, "graph", graph)
        checks.equal("graph in the painter: the request's settings", graph_attributes(text), want)
        gvtool("graph in the painter", path, database)
        text = headless_source(folder, ini, "graph_saved", graph)
        checks.equal("graph without a painter: the request's settings", graph_attributes(text), want)
        gvtool("graph without a painter", keep(folder, "graph_saved.srd", text), database)
        # A graph of a column list without series and title keeps the graph's own.
        columns = call("kxpgv_gv_painter_graph", "s:" + COLUMNS, "s:", "s:last_name", "s:sum(salary for graph)", "s:",
                       "s:", "l:7", "l:4", "l:1", "s:")
        text, _ = painter_source(folder, ini, "graph_columns", columns)
        got = graph_attributes(text)
        checks.equal("graph of a column list: category and values", (got.get("category"), got.get("values")),
                     ("last_name", "sum(salary for graph)"))
        checks.true("graph of a column list: no series set", not got.get("series"))


def ole_texts():
    with temp_dir() as folder:
        database, _, ini = sample(folder)
        ole = call("kxpgv_gv_painter_ole", "s:" + SELECT, "s:" + style_text(ini, 9), "s:salary", "s:dept_id", "l:9",
                   "l:0", "s:")
        text, path = painter_source(folder, ini, "ole", ole)
        line = next((l for l in text.splitlines() if l.startswith("ole(")), "")
        checks.equal("OLE in the painter: the request's target and group-by",
                     re.findall(r'\b(target|groupby)="([^"]*)"', line), [("groupby", "dept_id"), ("target", "salary")])
        gvtool("OLE in the painter", path, database)


def crosstab_columns(text):
    table = text.split("table(", 1)[-1].split("\n)", 1)[0] if "table(" in text else ""
    return re.findall(r"column=\(type=\S+ .*?name=(\w+) ", table)


def crosstabs():
    with temp_dir() as folder:
        database, (departments, names), ini = sample(folder)
        style = style_text(ini, 2)
        for label, static in (("dynamic", "0"), ("static", "1")):
            request = call("kxpgv_gv_painter_crosstab", "s:" + SELECT, "s:" + style, "s:dept_id",
                           "s:sum(salary for crosstab)", "s:last_name", "l:2", "l:0", "l:" + static, "s:")
            for where, (text, path) in (
                    ("in the painter", painter_source(folder, ini, "crosstab_" + label, request)),
                    ("without a painter", (lambda t: (t, keep(folder, "saved_%s.srd" % label, t)))(
                        headless_source(folder, ini, "saved_" + label, request)))):
                name = "%s crosstab %s" % (label, where)
                definition = re.search(r'columns = "([^"]*)" rows = "([^"]*)" values = "([^"]*)"', text)
                checks.equal(name + ": the request's definition", definition and definition.groups(),
                             ("last_name", "dept_id", "sum(salary for crosstab)"))
                columns = crosstab_columns(text)
                checks.equal(name + ": the rows' column first", columns[:1], ["dept_id"])
                # Dynamic: one value column computed at each retrieve; static: one for each
                # last name the rows held when it was built.
                checks.equal(name + ": its value columns", len(columns) - 1, 1 if static == "0" else names)
                checks.true(name + ": the SELECT kept", 'retrieve="' + SELECT + '"' in text)
                gvtool(name, path, database, departments)
        # A dynamic crosstab of a column list: its source columns are the list's.
        request = call("kxpgv_gv_painter_crosstab", "s:" + COLUMNS, "s:", "s:emp_id", "s:sum(salary for crosstab)",
                       "s:last_name", "l:2", "l:1", "l:0", "s:")
        text, path = painter_source(folder, ini, "crosstab_columns", request)
        checks.equal("crosstab of a column list: the row column and one value column", crosstab_columns(text),
                     ["emp_id", "salary"])
        checks.true("crosstab of a column list: the list's source names",
                    'sourcenames = "emp_id, last_name, salary"' in text)
        code, _ = run("gvtool", windows_path(path), "-s", check=False)
        checks.equal("crosstab of a column list: gvtool compiles it", code, 0)


def composites():
    with temp_dir() as folder:
        _, _, ini = sample(folder)
        members = os.path.join(folder, "members.kxl")
        run("kxlibtool", "create", windows_path(members), "--unicode")
        for entry in ("d_a", "d_b"):
            path = keep(folder, entry + ".srd", MEMBER)
            run("gvtool", windows_path(path), "--save-library", windows_path(members), entry)
        liblist = ["--set-liblist", windows_path(members), "App", windows_path(members), "0"]
        request = call("kxpgv_gv_painter_composite", "s:d_a,d_b,d_a", "l:3", "l:1")
        text, path = painter_source(folder, ini, "composite", request, liblist)
        saved = headless_source(folder, ini, "composite_saved", request, liblist)
        for where, source, source_path in (("in the painter", text, path),
                                          ("without a painter", saved, keep(folder, "composite_saved.srd", saved))):
            name = "composite " + where
            checks.true(name + ": a composite report", re.search(r"^gridvale\(.*\bprocessing=5\b", source, re.M))
            checks.equal(name + ": its members in order", re.findall(r'^report\(band=detail dataobject="(\w+)"',
                                                                     source, re.M), ["d_a", "d_b", "d_a"])
            code, _ = run("gvtool", windows_path(source_path), "-s", check=False)
            checks.equal(name + ": gvtool compiles it", code, 0)


run_share(graphs, ole_texts, crosstabs, composites)
checks.done()
