# kx_add_test: FOCUS SHARDS 2
"""The wizard's script-callable functions through kxdevhost's --call (kxpgv_ names found in
gvdesign.dll; --ret-flags ends each result line with its information word): the data-source
reset and the web-service parameter checks (their boxes and results), the web-service syntax
preview, and a tabular wizard ending in kxpgv_gv_painter over the SQLite sample's employees:
in the development environment the painter opens in the wizard's mode with the request the
functions built (its record and its source, which gvtool compiles and retrieves sqlite3's
row count with); in the layout-only host (--mode 0x10000) and the database-components host
(0x8000) no painter opens and the report is stored into the host's library entry as source
and compiled object (kxlibtool reads the source back, gvtool compiles it), a missing entry
name refused with its message; each host hears its notice through its own service
(0x70000103 after the layout-only host's wizard, 0x70000106 after a stored report). Random arguments give a result or a box, never a crash."""
import os
import random
import re
import sqlite3

from kxcheck import Checks, fixture, library_entry, run, run_share, temp_dir, windows_path

checks = Checks()

SELECT = "select emp_id, dept_id, last_name, salary from employee"
COLUMNS = "emp_id,long,\\tlast_name,string,30,\\tsalary,decimal,8,2,\\t"
RESULT_SET = "System.Int32 id,System.String name"
# The layout the tabular wizard's report opens with (--dump 5).
DUMP = ["O&REPORT&99&0", "O&emp_id_t&2&5,4,439,52", "O&dept_id_t&2&448,4,439,52", "O&last_name_t&2&891,4,1152,52",
        "O&salary_t&2&2048,4,439,52", "O&emp_id&3&5,124,439,64&1,21,25,12", "O&dept_id&3&448,124,439,64&98,21,25,12",
        "O&last_name&3&891,124,1152,64&195,21,25,12", "O&salary&3&2048,124,439,64&448,21,25,12",
        "B& Header&0&0,15,W,15", "B& Detail&0&0,48,W,15", "B& Summary&0&0,63,W,15",
        "B& Footer&0&0,78,W,15", "end"]


def call(name, *args):
    return ["--call", name, str(len(args))] + list(args)


def sample(folder):
    database = os.path.join(folder, "sample.db")
    with sqlite3.connect(database) as db, open(fixture("examples", "sample_db.sql"), encoding="utf-8") as f:
        db.executescript(f.read())
    with sqlite3.connect(database) as db:
        rows = db.execute("select count(*) from employee").fetchone()[0]
    ini = os.path.join(folder, "kx.ini")
    with open(ini, "w", encoding="utf-16") as f:
        f.write("[Database]\r\nConnectString=ConnectString='DRIVER=SQLite3;Database=%s'\r\nStayConnected=1\r\n"
                "[Gridvale]\r\npreviewretrieve=0\r\n" % os.path.abspath(database))
    return database, rows, ini


def options(ini):
    """The tabular style's default clauses, as pgvPreviewStyle gives them."""
    _, out = run("kxdevhost", "--ini", ini, "--wizard", "preview", "11")
    return out.splitlines()[-1]


def compiles_and_retrieves(label, database, path, rows):
    code, out = run("gvtool", windows_path(path), "--db", "ODBC", "DRIVER=SQLite3;Database=" + database, "-r",
                    check=False)
    checks.equal(label + ": gvtool compiles the source", code, 0)
    checks.equal(label + ": retrieves sqlite3's row count", out.splitlines()[-1:], [str(rows)])


def notices(out):
    """The host notices of a run, in order."""
    return [line for line in out.splitlines() if line.startswith("notify 0x700001")]


def text_of(data):
    if data is None:
        return ""
    if data[:2] == b"\xff\xfe":
        data = data[2:]
    return data.decode("utf-16-le", "replace")


def validation_and_preview():
    with temp_dir() as folder:
        _, _, ini = sample(folder)
        args = ["--ini", ini, "--ret-flags"]
        cases = [("both empty", "i:0", "s:", "s:", "1 2 1 flags 0x1d00"),
                 ("known result set, no inputs", "i:0", "s:" + RESULT_SET, "s:", "1 2 1 flags 0x1d00"),
                 ("unknown result-set type", "i:0", "s:System.Uri a", "s:", "1 2 -1 flags 0x1d00"),
                 ("boolean input skipped", "i:0", "s:", "s:System.Boolean:f,System.Int32:n", "1 2 1 flags 0x1d00"),
                 ("boolean input checked", "i:1", "s:", "s:System.Boolean:f,System.Int32:n", "1 2 -1 flags 0x1d00"),
                 ("input list without a colon", "i:-1", "s:", "s:System.Int32 n", "1 2 -1 flags 0x1d00")]
        for _, index, result_set, inputs, _ in cases:
            args += call("kxpgv_gv_validatewebserviceparms", index, result_set, inputs)
        args += call("kxpgv_init_opendatasource")
        args += call("kxpgv_web_service", "l:0", "s:a", "s:b")
        # The ADO data set's SELECT, null when the owner window arrives null; a null text is
        # refused with a box, a cancelled builder gives no value.
        args += ["--ado-answer", "select emp_id from employee"] + call("kxpgv_ado_dataset", "l:0", "s:dsn", "s:cmd")
        args += ["--ado-answer", "select 1"] + call("kxpgv_ado_dataset", "n:l", "s:dsn", "s:cmd")
        args += call("kxpgv_ado_dataset", "l:0", "n:s", "s:cmd")
        args += ["--ado-answer", "-"] + call("kxpgv_ado_dataset", "l:0", "s:dsn", "s:cmd")
        code, out = run("kxdevhost", *args, check=False)
        checks.equal("validation: no crash", code, 0)
        lines = out.splitlines()
        results = [l for l in lines if not l.startswith("box ") and not l.startswith("ado-dataset ")]
        for (label, _, _, _, want), got in zip(cases, results):
            checks.equal("validation, " + label, got, want)
        boxes = [l for l in lines if l.startswith("box ")]
        checks.equal("validation: the boxes of the refused lists", boxes, [
            "box Web Service Retrieval|An invalid resultset parameter type was detected.",
            "box Web Service Retrieval|An invalid input parameter type was detected.",
            "box Web Service Retrieval|An invalid input parameter type was detected.",
            "box Gridvale Wizard|Error connecting to the database."])
        rest = results[len(cases):]
        checks.equal("reset and web service: no value", rest[:2], ["1 none", "1 none"])
        checks.equal("ADO data set", rest[2:6], ["1 6 select emp_id from employee flags 0x0d00",
                                                 "1 6 null flags 0x0d01", "1 none", "1 none"])


def web_service_preview():
    with temp_dir() as folder:
        _, _, ini = sample(folder)
        args = ["--ini", ini, "--ret-flags"]
        # The web-service preview: five leading texts, the structure, result set, inputs, index.
        args += call("kxpgv_getwsgvsyntax", "s:" + options(ini), "s:C:\\\\lib\\\\shop.dll", "s:Shop", "s:Orders",
                     "s:GetOrders", "s:<method name='GetOrders'/>", "s:", "s:" + RESULT_SET, "s:System.Int32:id",
                     "l:0")
        args += call("kxpgv_getwsgvsyntax", "s:", "s:", "s:", "s:", "s:", "s:", "s:", "s:System.Uri x", "s:", "l:0")
        code, out = run("kxdevhost", *args, check=False)
        checks.equal("web-service preview: no crash", code, 0)
        lines = out.splitlines()
        checks.equal("web-service preview without a known column: a null string", lines[-1:],
                     ["1 6 null flags 0x0d01"])
        syntax = "\n".join(lines[:-1])
        checks.true("web-service preview: a string of the web-service source",
                    syntax.startswith("1 6 ") and syntax.endswith(" flags 0x0d00") and "webservice=(" in syntax)
        checks.true("web-service preview: the description's texts",
                    all(t in syntax for t in ('shop.dll"\nnamespace="Shop"', 'classname="Orders"',
                                              'method="GetOrders"', 'inputparms="System.Int32:id"')))
        checks.equal("web-service preview: the result-set columns",
                     re.findall(r"column=\(type=\S+ .*?name=(\w+) ", syntax), ["id", "name"])


def tabular_wizard():
    with temp_dir() as folder:
        database, rows, ini = sample(folder)
        style = options(ini)
        written = os.path.join(folder, "wizard.srd")
        args = ["--ini", ini, "--qa-hook", os.path.join(folder, "hook.ini"), "--dump-file",
                os.path.join(folder, "dump.txt")] + call("kxpgv_init_opendatasource")
        args += call("kxpgv_gv_painter", "s:" + SELECT, "s:" + style, "l:11", "l:0", "s:")
        args += ["--use", "1", "--dump", "5", "--wizard", "record", "--write-source", written, "--close"]
        code, out = run("kxdevhost", *args, check=False)
        checks.equal("tabular wizard: no crash", code, 0)
        lines = out.splitlines()
        dump = [re.sub(r"^O&[^&]*&99&", "O&REPORT&99&", l) for l in lines[lines.index("used") + 1:] if "&" in l]
        # A band is as wide as the painter's view, which follows the frame's size when the dump
        # is taken: the width is no part of the report.
        dump = [re.sub(r"^(B&[^&]*&\d+&\d+,\d+,)\d+(,\d+)$", r"\1W\2", l) for l in dump]
        checks.equal("tabular wizard: the painter's layout", dump + [l for l in lines if l == "end"][:1], DUMP)
        record = [l for l in lines if re.match(r"\w+=", l)]
        fields = dict(l.split("=", 1) for l in record[:23])
        checks.equal("tabular wizard: the request's style", fields.get("style"), "11")
        checks.true("tabular wizard: the request's syntax", "retrieve=" in fields.get("syntax", ""))
        checks.equal("tabular wizard: no column list", fields.get("column_list"), "-")
        text = open(written, "rb").read().decode("utf-16") if os.path.exists(written) else ""
        checks.equal("tabular wizard: the report's columns", re.findall(r"column=\(type=\S+ .*?name=(\w+) ", text),
                     ["emp_id", "dept_id", "last_name", "salary"])
        compiles_and_retrieves("tabular wizard", database, written, rows)
        # A column-list request builds its columns.
        columns = os.path.join(folder, "columns.srd")
        args = ["--ini", ini] + call("kxpgv_gv_painter", "s:" + COLUMNS, "s:", "l:5", "l:1", "s:")
        args += ["--use", "1", "--wizard", "record", "--write-source", columns, "--close"]
        code, out = run("kxdevhost", *args, check=False)
        checks.equal("column list: no crash", code, 0)
        record = [l for l in out.splitlines() if re.match(r"\w+=", l)]
        fields = dict(l.split("=", 1) for l in record)
        checks.equal("column list: the request keeps its list", fields.get("column_list"),
                     "emp_id,long,\\tlast_name,string,30,\\tsalary,decimal,8,2,\\t")
        text = open(columns, "rb").read().decode("utf-16") if os.path.exists(columns) else ""
        checks.equal("column list: its columns built", re.findall(r"column=\(type=\S+ .*?name=(\w+) ", text),
                     ["emp_id", "last_name", "salary"])


# The painter functions' arguments as the request's fields (source kind 1, a column list):
# (function, arguments, the record's fields that are set).
WS = ["s:asm", "s:ns", "s:cls", "s:meth", "s:def", "s:struct", "s:System.Int32 id", "s:System.Int32:a", "s:wsdl",
      "l:1"]
MAPPINGS = [
    ("kxpgv_gv_painter", ["s:" + COLUMNS, "s:opts", "l:5", "l:1", "s:extra"],
     {"style": "5", "style_options": "opts", "column_list": COLUMNS, "extra_text": "extra"}),
    # A source kind other than 0 and 1 opens a painter over an empty request.
    ("kxpgv_gv_painter", ["s:" + COLUMNS, "s:opts", "l:5", "l:2", "s:extra"], {}),
    ("kxpgv_gv_painter_crosstab", ["s:" + COLUMNS, "s:opts", "s:r", "s:v", "s:c", "l:2", "l:7", "l:1", "s:x"], {}),
    ("kxpgv_gv_painter_ole", ["s:" + COLUMNS, "s:opts", "s:target", "s:group", "l:9", "l:1", "s:"],
     {"style": "9", "style_options": "opts", "column_list": COLUMNS, "ole_target": "target", "ole_group_by": "group"}),
    ("kxpgv_gv_painter_crosstab", ["s:" + COLUMNS, "s:opts", "s:rows", "s:vals", "s:cols", "l:2", "l:1", "l:1",
                                   "s:x"],
     {"style": "2", "style_options": "opts", "column_list": COLUMNS, "source_text": COLUMNS, "crosstab_rows": "rows",
      "crosstab_values": "vals", "crosstab_columns": "cols", "crosstab_static": "1", "extra_text": "x"}),
    ("kxpgv_gv_painter_graph", ["s:" + COLUMNS, "s:opts", "s:cat", "s:vals", "s:", "s:title", "l:7", "l:4", "l:1",
                                "s:"],
     {"style": "4", "style_options": "opts", "column_list": COLUMNS, "graph_category": "cat", "graph_values": "vals",
      "graph_title": "title", "graph_type": "7"}),
    ("kxpgv_gv_painter_composite", ["s:a,b", "l:2", "l:1"],
     {"style": "1", "nested_report_names": "a,b", "nested_report_count": "2"}),
    ("kxpgv_gv_painterwebservice", ["s:opts"] + WS,
     {"style_options": "opts", "column_list": "System.Int32 id", "web_service_description": "set"}),
    ("kxpgv_wsgv_painter_crosstab", ["s:opts"] + WS + ["s:rows", "s:vals", "s:cols", "l:1"],
     {"style": "2", "style_options": "opts", "column_list": "System.Int32 id", "web_service_description": "set",
      "crosstab_rows": "rows", "crosstab_values": "vals", "crosstab_columns": "cols", "crosstab_static": "1"}),
    ("kxpgv_wsgv_painter_graph", ["s:opts"] + WS + ["s:cat", "s:vals", "s:ser", "s:", "l:3", "l:4"],
     {"style": "4", "style_options": "opts", "column_list": "System.Int32 id", "web_service_description": "set",
      "graph_category": "cat", "graph_values": "vals", "graph_series": "ser", "graph_type": "3"}),
]
UNSET = {"syntax": "-", "style": "0", "crosstab_static": "0", "arguments_from_procedure": "0",
         "nested_report_count": "0", "graph_type": "0", "result_set_description": "-", "parsed_column_list": "-"}


def request_fields():
    with temp_dir() as folder:
        _, _, ini = sample(folder)
        for function, args, want in MAPPINGS:
            code, out = run("kxdevhost", "--ini", ini, *call(function, *args), "--use", "1", "--wizard", "record",
                            check=False)
            checks.equal(function + ": no crash", code, 0)
            record = [l.split("=", 1) for l in out.splitlines() if re.match(r"\w+=", l)]
            got = {k: v for k, v in record if k != "parsed_column_list" and v != UNSET.get(k, "-")}
            checks.equal(function + ": the request's fields", got, want)
        # "previewretrieve" on (its default): the painter opens with "PreviewRetrieve" at 0, which
        # reads 1 again afterwards; off, it stays 0.
        fresh = os.path.join(folder, "fresh.ini")
        with open(fresh, "w", encoding="utf-16") as f:
            f.write("[Gridvale]\r\nnew_grid_color=255\r\n")
        for path, want in ((fresh, "1"), (ini, "0")):
            run("kxdevhost", "--ini", path, *call(*MAPPINGS[0][:1], *MAPPINGS[0][1]), check=False)
            with open(path, encoding="utf-16") as f:
                text = f.read()
            checks.equal("PreviewRetrieve after the painter opened (%s)" % os.path.basename(path),
                         re.findall(r"PreviewRetrieve=(\d)", text, re.I), [want])


def headless_hosts():
    with temp_dir() as folder:
        database, rows, ini = sample(folder)
        style = options(ini)
        lib = os.path.join(folder, "target.kxl")
        run("kxlibtool", "create", windows_path(lib))
        painter = call("kxpgv_gv_painter", "s:" + SELECT, "s:" + style, "l:11", "l:0", "s:")
        code, out = run("kxdevhost", "--ini", ini, "--mode", "0x10000", "--wizard-target", windows_path(lib),
                        "layout_new.srd", "-", *painter, "--use", "1", check=False)
        checks.equal("layout-only host: no crash", code, 0)
        checks.true("layout-only host: no painter opened", "no painter" in out)
        checks.equal("layout-only host: told the wizard ended, through its own service",
                     notices(out), ["notify 0x70000103 layout-host"])
        source = text_of(library_entry(lib, "layout_new.srd"))
        checks.true("layout-only host: the source stored", "retrieve=" in source and "emp_id" in source)
        checks.true("layout-only host: the compiled object stored", library_entry(lib, "layout_new.gvo") is not None)
        path = os.path.join(folder, "layout_new.srd")
        with open(path, "w", encoding="utf-16", newline="") as f:
            f.write(source)
        compiles_and_retrieves("layout-only host", database, path, rows)
        columns = call("kxpgv_gv_painter", "s:" + COLUMNS, "s:", "l:11", "l:1", "s:")
        # An entry name without a "." gives the compiled object no name: the source alone.
        code, out = run("kxdevhost", "--ini", ini, "--mode", "0x10000", "--wizard-target", windows_path(lib),
                        "plain", "-", *columns, check=False)
        checks.equal("layout-only host, an entry without a dot: no crash", code, 0)
        checks.true("layout-only host, an entry without a dot: its source stored",
                    "emp_id" in text_of(library_entry(lib, "plain")))
        code, out = run("kxdevhost", "--ini", ini, "--mode", "0x8000", "--wizard-target", windows_path(lib), "-",
                        "newgventry=orders", *columns, "--use", "1", check=False)
        checks.equal("database-components host: no crash", code, 0)
        checks.true("database-components host: no painter opened", "no painter" in out)
        checks.equal("database-components host: told the report was stored", notices(out),
                     ["notify 0x70000106 component-host"])
        source = text_of(library_entry(lib, "orders.srd"))
        checks.equal("database-components host: orders.srd holds the columns",
                     re.findall(r"column=\(type=\S+ .*?name=(\w+) ", source), ["emp_id", "last_name", "salary"])
        checks.true("database-components host: orders.gvo stored", library_entry(lib, "orders.gvo") is not None)
        # A SELECT source signs on through the connection profile the host's properties name.
        code, out = run("kxdevhost", "--mode", "0x8000", "--db-add", "shop", "DRIVER=SQLite3;Database=" + database,
                        "--wizard-target", windows_path(lib), "-", "newgventry=emps;profile=shop",
                        *call("kxpgv_gv_painter", "s:" + SELECT, "s:" + style, "l:11", "l:0", "s:"), check=False)
        checks.equal("database-components host, profile: no crash", code, 0)
        source = text_of(library_entry(lib, "emps.srd"))
        path = os.path.join(folder, "emps.srd")
        with open(path, "w", encoding="utf-16", newline="") as f:
            f.write(source)
        compiles_and_retrieves("database-components host, profile", database, path, rows)
        code, out = run("kxdevhost", "--ini", ini, "--mode", "0x8000", "--wizard-target", windows_path(lib), "-",
                        "profile=x", *columns, check=False)
        checks.equal("no entry name: the message", [l for l in out.splitlines() if l.startswith("box ")],
                     ["box Gridvale Wizard|Cannot create Gridvale.\\r\\n\\r\\n'Library or Entry name is empty.'"])
        checks.equal("no entry name: the host is told nothing", notices(out), [])


def random_calls():
    with temp_dir() as folder:
        _, _, ini = sample(folder)
        rng = random.Random(2894)
        pieces = ["System.Int32", "System.String", " ", ":", ",", "x", "System.Boolean", "[]", "System.Nullable`1["]
        args = ["--ini", ini, "--mode", "0x10000", "--wizard-target", "-", "-", "-"]
        for _ in range(20):
            text = lambda: "".join(rng.choice(pieces) for _ in range(rng.randint(0, 12)))
            args += call("kxpgv_gv_validatewebserviceparms", "i:%d" % rng.randint(-2, 4), "s:" + text(),
                         "s:" + text())
            args += call("kxpgv_getwsgvsyntax", *(["s:" + text() for _ in range(9)] + ["l:%d" % rng.randint(-1, 3)]))
        args += call("kxpgv_gv_painter", "n:s", "n:s", "l:11", "l:1", "n:s")
        args += call("kxpgv_gv_painter_composite", "s:a,b", "l:2", "l:1")
        # Texts over their fields: a 15,000-character column list, names past the 359
        # characters of the library path.
        huge = "c" * 15000 + ",string,\\t"
        args += call("kxpgv_gv_painter", "s:" + huge, "s:" + "x" * 3000, "l:11", "l:1", "s:" + "e" * 2000)
        code, out = run("kxdevhost", *args, check=False)
        checks.equal("random calls: no crash", code, 0)
        checks.true("random calls: the layout-only host without its entry says so",
                    "box Gridvale Wizard|Cannot create Gridvale.\\r\\n\\r\\n'Library or Entry name is empty!'" in out)
        long_library = "C:\\" + "d" * 400 + ".kxl"
        code, out = run("kxdevhost", "--ini", ini, "--mode", "0x8000", "--wizard-target", long_library, "-",
                        "newgventry=a", *call("kxpgv_gv_painter", "s:" + COLUMNS, "s:", "l:11", "l:1", "s:"),
                        check=False)
        checks.equal("a library path over its field: no crash", code, 0)
        checks.true("a library path over its field: refused",
                    "'Library or Entry name is empty.'" in out)


run_share(validation_and_preview, web_service_preview, tabular_wizard, request_fields, headless_hosts, random_calls)
checks.done()
