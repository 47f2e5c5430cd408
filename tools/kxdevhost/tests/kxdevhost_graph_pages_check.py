# kx_add_test: FOCUS SHARDS 2
"""The graph's property pages through kxdevhost --list, --list-set and --list-choices: the Data
page with the report's columns and groups as choices, the Axis page with its axis choice and
data type, the Text page's text parts; a pie graph without the Axis page, the Line, Scatter and
3-D enablings, RoundToUnit choices by data type, the Series choice once, rejected expressions in
the painter's boxes. The outside check: after Data page edits --write-source writes a source that
gvtool compiles and describes with the new data definition, and the XML form validates."""
import os
import subprocess

from kxcheck import SOURCE as TREE, Checks, run, run_share, temp_dir

checks = Checks()
DTD = os.path.join(TREE, "reportpainter", "sourcewriter", "xml", "gvsource.dtd")

SOURCE = ("release 17;\r\ngridvale(units=1 processing=0)\r\nheader(height=120)\r\ndetail(height=20)\r\n"
          "summary(height=0)\r\nfooter(height=0)\r\n"
          "table(column=(type=long name=emp_id dbname=\"emp_id\") column=(type=char(20) name=emp_name "
          "dbname=\"emp_name\") column=(type=date name=hired dbname=\"hired\") "
          "column=(type=decimal(2) dbname=\"salary\") "
          "retrieve=\"select emp_id, emp_name, hired, salary from emp\")\r\n"
          "group(level=1 header.height=20 trailer.height=0 by=(\"emp_name\"))\r\n"
          "group(level=2 header.height=20 trailer.height=0 by=(\"emp_id\"))\r\n"
          "graph(band=header x=\"1\" y=\"1\" height=\"100\" width=\"200\" name=gr_one graphtype=\"%s\" range=2 "
          "category=\"emp_name\" values=\"sum(emp_id for graph)\" series=\"hired\")\r\n")


def host(*args):
    code, out = run("kxdevhost", *args, check=False, timeout=240)
    checks.equal("exit code of %r" % (args[3:8],), code, 0)
    return out.splitlines()


def lists(lines):
    """Each printed list as {item: (value, state, [choices])}; a list ends at any other line or
    where an item comes again."""
    found, current, last = [], None, None
    for line in lines:
        if line.startswith("item "):
            name, value, state = line[5:].split("\t")
            if current is None or name in current:
                current = {}
                found.append(current)
            current[name] = (value, state, [])
            last = name
        elif line.startswith("choice ") and current is not None:
            current[last][2].append(line[7:].rstrip())
        else:
            current = None
    return found


def report(tmp, graph_type="7"):
    path = os.path.join(tmp, "graph%s.srd" % graph_type)
    with open(path, "w", newline="") as f:
        f.write(SOURCE % graph_type)
    return path


def alone(test):
    """The test as a part standing alone: a folder and a report of its own."""
    def part():
        with temp_dir() as tmp:
            test(tmp, report(tmp))
    return part


def col_pages(tmp, col):
    # The three pages of a Col graph.
    page = lists(host("--painter", "report", col, "--list-choices", "--prop", "gr_one", "Name", "--list"))[0]
    expected = {
        "DataRows": ("2", ["All", "Page", "Group 1", "Group 2"]),
        "DataCategory": ("emp_name", ["emp_id", "emp_name", "hired", "#4"]),
        "DataValues": ("sum(emp_id for graph)", ["emp_id", "sum(emp_id for graph)", "count(emp_name for graph)",
                                                 "hired", "count(hired for graph)", "#4", "sum(#4 for graph)"]),
        "DataSeries": ("hired", ["emp_id", "emp_name", "hired", "#4"]),
        "DataSeriesOnOff": ("1", []),
        "Axis": ("Category", ["Category", "Value", "Series"]),
        "AxisType": ("string", []),
        "TextObject": ("1", ["Title", "Legend", "Category Axis Label", "Category Axis Text", "Value Axis Label",
                             "Value Axis Text", "Series Axis Label", "Series Axis Text"]),
    }
    for name, (value, choices) in expected.items():
        checks.true("Col: item %s" % name, name in page)
        if name in page:
            checks.equal("Col: %s value" % name, page[name][0], value)
            checks.equal("Col: %s choices" % name, page[name][2], choices)
    for name in ("AutoScale", "Label", "RoundToUnit", "Sort", "Dispattr.Alignment", "Dispattr.Format",
                 "Dispattr.Font.Face"):
        checks.true("Col: page item %s" % name, name in page)
    enabled = {"Spacing": "enabled", "OverlapPercent": "enabled", "PlotNullData": "disabled", "Depth": "disabled",
               "Render3D": "disabled", "DataRows": "enabled", "ScaleType": "disabled", "DropLines": "disabled"}
    for name, state in enabled.items():
        checks.true("Col: %s %s: %r" % (name, state, page.get(name)), page.get(name, ("", "", []))[1].endswith(state))


def graph_types(tmp, col):
    # Graph types changed through the list: pie removes the Axis page, Line and Scatter enable.
    lines = host("--painter", "report", col, "--list-choices",
                 "--list-set", "gr_one", "GraphType", "13",
                 "--list-set", "gr_one", "GraphType", "12",
                 "--list-set", "gr_one", "GraphType", "14",
                 "--list-set", "gr_one", "GraphType", "17")
    pie, line, scatter, pie3d = lists(lines)
    for name in ("Axis", "AxisType", "AutoScale", "MinimumValue", "Sort", "AutoScale_divider"):
        checks.true("Pie: no %s" % name, name not in pie)
        checks.true("Pie3D: no %s" % name, name not in pie3d)
    checks.equal("Pie: text parts", pie["TextObject"][2], ["Title", "Legend", "Pie Graph Labels"])
    checks.equal("Pie3D: text parts", pie3d["TextObject"][2], ["Title", "Legend", "Pie Graph Labels"])
    for name, state in {"Spacing": "disabled", "OverlapPercent": "disabled", "Legend": "enabled"}.items():
        checks.true("Pie: %s %s" % (name, state), pie[name][1].endswith(state))
    for name in ("Depth", "Rotation", "Elevation", "Perspective", "Shadecolor", "Render3D"):
        checks.true("Pie3D: %s enabled" % name, pie3d[name][1].endswith("enabled"))
        checks.true("Pie: %s disabled" % name, pie[name][1].endswith("disabled"))
    checks.equal("Line: Axis page back on the category axis", line.get("Axis", ("",))[0], "Category")
    for name, state in {"PlotNullData": "enabled", "Spacing": "disabled", "OverlapPercent": "disabled",
                        "DropLines": "enabled", "ScaleType": "disabled"}.items():
        checks.true("Line: %s %s" % (name, state), line[name][1].endswith(state))
    for name in ("AutoScale", "ScaleType", "MajorDivisions", "MinorDivisions", "MinorTic", "MinorGridLine",
                 "OriginLine", "DropLines"):
        checks.true("Scatter: category %s enabled" % name, scatter[name][1].endswith("enabled"))


def round_to_unit(tmp, col):
    # RoundToUnit by data type: a date category, a string one (the choices stay).
    lines = host("--painter", "report", col, "--list-choices", "--list-set", "gr_one", "DataCategory", "hired",
                 "--list-set", "gr_one", "Axis", "Category")
    dated = lists(lines)[-1]
    checks.equal("date category: type", dated["AxisType"][0], "date")
    checks.equal("date category: RoundToUnit", dated["RoundToUnit"][2],
                 ["Default (0)", "Year (1)", "Months (2)", "Days (3)"])
    checks.true("date category of a Col graph: RoundToUnit disabled", dated["RoundToUnit"][1].endswith("disabled"))
    lines = host("--painter", "report", col, "--list-set", "gr_one", "Axis", "Values")
    checks.equal("values axis: type", lists(lines)[-1]["AxisType"][0], "number")
    lines = host("--painter", "report", col, "--list-choices", "--list-set", "gr_one", "DataValues", "hired",
                 "--list-set", "gr_one", "Axis", "Values")
    dated = lists(lines)[-1]
    checks.equal("date values: type", dated["AxisType"][0], "date")
    checks.equal("date values: RoundToUnit", dated["RoundToUnit"][2],
                 ["Default (0)", "Year (1)", "Months (2)", "Days (3)"])
    checks.true("date values: RoundTo and RoundToUnit follow auto-scale %r" % (dated["RoundToUnit"],),
                dated["RoundToUnit"][1] == dated["RoundTo"][1] and dated["MinimumValue"][1] != dated["RoundTo"][1])


def series_choice(tmp, col):
    # The Series choice once; Series off clears the stored expression.
    lines = host("--painter", "report", col, "--list-choices",
                 "--list-set", "gr_one", "DataSeriesOnOff", "1",
                 "--list-set", "gr_one", "DataSeriesOnOff", "0",
                 "--list")
    on, off, after = lists(lines)
    checks.equal("series on: the Series choice once", on["Axis"][2], ["Category", "Value", "Series"])
    checks.equal("series off: no Series choice", off["Axis"][2], ["Category", "Value"])
    checks.equal("series off: cleared", (after["DataSeriesOnOff"][0], after["DataSeries"][0]), ("0", ""))
    checks.true("series off: Series disabled", after["DataSeries"][1].endswith("disabled"))
    checks.equal("series off: no Series choice after", after["Axis"][2], ["Category", "Value"])


def rejected_expressions(tmp, col):
    # Rejected expressions: the painter's boxes, Values and Series shown "1", nothing stored.
    lines = host("--painter", "report", col,
                 "--list-set", "gr_one", "DataValues", "   ",
                 "--list-set", "gr_one", "DataCategory", "emp_id + (",
                 "--list-set", "gr_one", "DataSeries", "nosuch(",
                 "--list")
    boxes = [l for l in lines if l.startswith("box ")]
    checks.equal("boxes: three, the first 3766", len(boxes), 3)
    checks.equal("blank values: message 3766", boxes[0] if boxes else "", "box Gridvale|NULL expression is not valid.")
    checks.true("invalid category: the engine's message %r" % boxes[1:2], len(boxes) > 1 and len(boxes[1]) > 13)
    blank, category, series, after = lists(lines)
    checks.equal("blank values: Values shows 1", blank["DataValues"][0], "1")
    checks.equal("invalid category: the item keeps the text", category["DataCategory"][0], "emp_id + (")
    checks.equal("invalid series: Series shows 1", series["DataSeries"][0], "1")
    checks.equal("nothing stored", (after["DataValues"][0], after["DataCategory"][0], after["DataSeries"][0]),
                 ("sum(emp_id for graph)", "emp_name", "hired"))


def written_edits(tmp, col):
    # The outside check: Data page edits written, compiled and described.
    written = os.path.join(tmp, "written.srd")
    xml_path = os.path.join(tmp, "written.xml")
    lines = host("--painter", "report", col,
                 "--list-set", "gr_one", "DataRows", "1",
                 "--list-set", "gr_one", "DataCategory", "emp_id",
                 "--list-set", "gr_one", "DataValues", "count(emp_name for graph)",
                 "--list-set", "gr_one", "DataSeries", "emp_name",
                 "--write-source", written, "--write-xml", xml_path)
    checks.true("no boxes for valid edits", not [l for l in lines if l.startswith("box ")])
    requests = [("gr_one.range", "1"), ("gr_one.category", "emp_id"), ("gr_one.values", "count(emp_name for graph)"),
                ("gr_one.series", "emp_name")]
    args = [written]
    for request, _ in requests:
        args += ["-d", request]
    code, out = run("gvtool", *args, check=False)
    checks.equal("gvtool compiles the written source", code, 0)
    answers = [a.strip().strip('"') for a in out.split("\n")]
    for request, value in requests:
        checks.true("%s describes %r: %r" % (request, value, answers), value in answers)
    valid = subprocess.run(["xmllint", "--noout", "--dtdvalid", DTD, xml_path], capture_output=True, text=True)
    checks.true("XML valid against the DTD " + valid.stderr[:300], valid.returncode == 0)
    xml_text = open(xml_path, "rb").read()[2:].decode("utf-16-le")
    for value in ("count(emp_name for graph)", "emp_name"):
        checks.true("XML holds %r" % value, value in xml_text)


def written_without_series(tmp, col):
    # Series off, written: the graph has no series.
    written = os.path.join(tmp, "written.srd")
    lines = host("--painter", "report", col, "--list-set", "gr_one", "DataSeriesOnOff", "0",
                 "--write-source", written)
    code, out = run("gvtool", written, "-d", "gr_one.series", check=False)
    checks.equal("gvtool compiles the source without series", code, 0)
    checks.true("no series described: %r" % out, "hired" not in out)


# In an order that gives the shares equal work.
run_share(*map(alone, [col_pages, round_to_unit, graph_types, series_choice, rejected_expressions, written_edits,
                       written_without_series]))
checks.done()
