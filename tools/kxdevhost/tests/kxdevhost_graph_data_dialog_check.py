# kx_add_test: FOCUS
"""The Graph Data dialog through the dialog watcher: a graph placed with the insert tool
(command 1432, then a click) asks for its data; the combos offer each column (a number column
also as its sum form, a text column as its count form), the rows "All", "Group 1", "Group 2",
"Page"; the type list shows the 17 types with "Column" chosen. OK stores the category, value
and series expressions, the rows (Page -1) and the type ("3-D Pie" is the engine's 14, written
as graphtype 17); an empty category, value or (with Series on) series is refused with "Data
definition is required", the dialog staying open; Cancel makes no graph. Over a graph of the
report (--dlg graph-data) the dialog shows its data again, Cancel keeps it, and a control that
is no graph answers -1. The report wizard's settings reach the selected graph without the
dialog. Every saved report compiles in gvtool and describes the data back;
random expressions give a refusal or a report that compiles, never a crash."""
import os
import random
import re

from kxcheck import Checks, run, temp_dir

checks = Checks()

SOURCE = ("release 17;\r\ngridvale(units=1 processing=0)\r\nheader(height=20)\r\ndetail(height=20)\r\n"
          "summary(height=220)\r\nfooter(height=0)\r\n"
          "table(column=(type=char(10) name=city dbname=\"city\") column=(type=number name=dept_total "
          "dbname=\"dept_total\") column=(type=char(10) name=state dbname=\"state\"))\r\n"
          "group(level=1 header.height=20 trailer.height=0 by=(\"state\"))\r\n"
          "group(level=2 header.height=20 trailer.height=0 by=(\"city\"))\r\n"
          "column(band=detail id=1 x=\"10\" y=\"2\" height=\"16\" width=\"80\" name=city)\r\n"
          "graph(band=summary name=g_sales x=\"10\" y=\"5\" height=\"200\" width=\"300\" graphtype=\"7\" "
          "category=\"city\" values=\"sum(dept_total for graph)\" series=\"state\" range=2)\r\n")
CAPTION = "DIALOG: Graph Data"
TYPES = ["Area", "Bar", "Column", "Line", "Pie", "Scatter", "3-D Area", "3-D Bar", "3-D Column", "3-D Line",
         "3-D Pie", "Stacked Bar", "Stacked Column", "Solid Bar", "Solid Column", "Solid Stacked Bar",
         "Solid Stacked Column"]
REFUSED = "Data definition is required"
INSERT = ["--send", "frame", "273", "1432", "--click", "300", "40"]


def painter(source, script, *args, saved=None):
    """The recorded lines and the other lines after "opened"."""
    call = ["--painter", "report", source, "--dialog", script, *args]
    if saved:
        if os.path.exists(saved):
            os.remove(saved)
        call += ["--save-as-file", saved]
    code, out = run("kxdevhost", *call, check=False)
    lines = [line.rstrip() for line in out.splitlines()]
    start = next((i + 1 for i, line in enumerate(lines) if line == "opened"), 0)
    lines = [l for l in lines[start:] if l and not l.startswith(("main ", "notice ", "broadcast "))]
    recorded = [l for l in lines if l.startswith(("DIALOG", "box ", "focus: ")) or re.match(r"\d+: ", l)]
    return code, recorded, [l for l in lines if l not in recorded]


def describe(report, name):
    code, out = run("gvtool", report, *sum([["-d", "%s.%s" % (name, a)] for a in
                                            ("category", "values", "series", "range", "graphtype")], []),
                    check=False)
    return code, [line.strip() for line in out.splitlines()]


with temp_dir() as tmp:
    source = os.path.join(tmp, "graph.srd")
    with open(source, "wb") as f:
        f.write(b"\xff\xfe" + SOURCE.encode("utf-16-le"))
    saved = os.path.join(tmp, "saved.srd")

    # A new graph: the choices, then its data.
    code, got, _ = painter(source, "?114*;?112*;?113*;?111*;?119*;?116;112=city;113=sum(dept_total for graph);"
                           "119#11;114#4;1", *INSERT, saved=saved)
    checks.equal("new graph: the choices", got, [
        CAPTION, "114: All\tGroup 1\tGroup 2\tPage", "112: city\tdept_total\tstate",
        "113: city\tcount(city for graph)\tdept_total\tsum(dept_total for graph)\tstate\tcount(state for graph)",
        "111: city\tdept_total\tstate", "119: " + "\t".join(TYPES), "116: &Series"])
    checks.equal("new graph: stored (3-D Pie, Page)", describe(saved, "gr_1"),
                 (0, ['city', 'sum(dept_total for graph)', "?", "-1", "17"]))

    # Each refusal keeps the dialog open; the next answer is taken.
    cases = [
        # (what, script, boxes, described category, values, series, range, graphtype)
        ("no category", "113=dept_total;1;112=state;1", 1, ['state', 'dept_total', "?", "0", "7"]),
        ("a blank value", "112=city;113=   ;1;113=dept_total;1", 1, ['city', 'dept_total', "?", "0", "7"]),
        ("series on without a text", "112=city;113=dept_total;116;1;111=state;114#2;119#1;1", 1,
         ['city', 'dept_total', 'state', "1", "1"]),
        ("series on, then off again", "112=city;113=dept_total;116;111=state;116;119#13;1", 0,
         ['city', 'dept_total', "?", "0", "10"]),
    ]
    for what, script, boxes, described in cases:
        code, got, results = painter(source, script, *INSERT, saved=saved)
        checks.equal(what + ": refusals", len([l for l in got if l.startswith("box ") and REFUSED in l]), boxes)
        checks.equal(what + ": stored", describe(saved, "gr_1"), (0, described))

    # Cancel (also after a refusal) makes no graph.
    for script in ("2", "1;2"):
        code, got, results = painter(source, script, *INSERT, saved=saved)
        checks.equal("cancelled (%s): no graph" % script, describe(saved, "gr_1")[1][:1], ["!"])

    # A graph of the report: its data shown again; OK keeps it, Cancel too; no graph: -1.
    code, got, results = painter(source, "?112;?113;?111;?116;?114;1", "--dlg", "graph-data", "g_sales", saved=saved)
    checks.equal("report graph: shown again", (got[1:], results[:1]),
                 (["112: city", "113: sum(dept_total for graph)", "111: state", "116: &Series", "114: Group 2"],
                  ["1"]))
    checks.equal("report graph: OK keeps it", describe(saved, "g_sales"),
                 (0, ['city', 'sum(dept_total for graph)', 'state', "2", "7"]))
    code, got, results = painter(source, "112=state;2", "--dlg", "graph-data", "g_sales", saved=saved)
    checks.equal("report graph: Cancel keeps it", (results[:1], describe(saved, "g_sales")),
                 (["0"], (0, ['city', 'sum(dept_total for graph)', 'state', "2", "7"])))
    code, got, results = painter(source, "1", "--dlg", "graph-data", "city")
    checks.equal("no graph control", results[:1], ["-1"])

    # The report wizard's graph settings without the dialog: nothing current answers 0; over
    # the selected graph empty texts keep the graph's, the others, the title and the type
    # (the engine's 14, "3-D Pie") are taken.
    code, got, results = painter(source, "2", "--graph-settings", "-", "count(city for graph)", "-", "Totals", "14",
                                 "--click", "20", "280", "--graph-settings", "-", "count(city for graph)", "-",
                                 "Totals", "14", saved=saved)
    checks.equal("wizard settings: nothing current, then the graph", [r for r in results if r in ("0", "1")][:2],
                 ["0", "1"])
    gv, text = run("gvtool", saved, "-d", "g_sales.category", "-d", "g_sales.values", "-d", "g_sales.series",
                   "-d", "g_sales.title", "-d", "g_sales.graphtype", check=False)
    checks.equal("wizard settings stored", (gv, [line.strip() for line in text.splitlines()]),
                 (0, ["city", "count(city for graph)", "state", "Totals", "17"]))

    # Random expressions: a refusal at worst, and what is stored compiles.
    rng = random.Random(169)
    for n in range(2):
        text = "".join(rng.choice("ab(),'\"~ +*#=") for _ in range(rng.randint(1, 30)))
        text = text.replace(";", ",").replace("|", "+")
        code, got, results = painter(source, "112=%s;113=%s;1;2" % (text, text), *INSERT, saved=saved)
        gv, described = describe(saved, "gr_1")
        checks.true("random expression %d: the painter ends (%d)" % (n, code), code == 0)
        checks.true("random expression %d: the report compiles (%d)" % (n, gv), gv == 0)

checks.done()
