# kx_add_test: FOCUS
"""The property type of a graph control through kxdevhost --ptype, --set, --expr, --list and
--list-set: its 267 properties in order, the expression rules, the general and axis values
with their renumberings, and the outside check: after the edits --write-source writes a
source that gvtool compiles and describes with the new values, and the XML form validates."""
import os
import re
import subprocess

from kxcheck import SOURCE as TREE, Checks, run, temp_dir

checks = Checks()
DTD = os.path.join(TREE, "reportpainter", "sourcewriter", "xml", "gvsource.dtd")
MODIFY = "publish 0x000084d3 "
OK = "0x00000000"
REFUSED = "0x80004005"

SOURCE = ("release 17;\r\ngridvale(units=1 processing=0)\r\ndetail(height=20)\r\nsummary(height=220)\r\n"
          "table(column=(type=char(10) name=dept dbname=\"dept\") column=(type=char(10) name=region "
          "dbname=\"region\") column=(type=number name=amount dbname=\"amount\"))\r\n"
          "graph(band=summary name=g_sales x=\"10\" y=\"5\" height=\"200\" width=\"300\" graphtype=\"7\" "
          "title=\"Sales\" series=\"region\" series.sort=\"1\" category=\"dept\" category.sort=\"2\" "
          "values=\"sum(amount for graph)\" values.label=\"Amount\" values.autoscale=\"1\" rotation=\"-20\" "
          "elevation=\"20\" perspective=\"2\" depth=\"100\" legend=\"2\" range=0)\r\n")

GENERAL = [(370, "border"), (407, "Color"), (369, "backcolor"), (476, "Shadecolor"), (428, "GraphType"),
           (429, "Render3D"), (432, "Legend"), (453, "Perspective"), (427, "Elevation"), (475, "Rotation"),
           (452, "OverlapPercent"), (480, "Spacing"), (408, "Depth"), (477, "Sizetodisplay"), (518, "Title"),
           (472, "PlotNullData")]
AXIS = ["AutoScale", "DisplayEveryNLabels", "DropLines", "Frame", "Label", "MajorDivisions", "MajorGridLine",
        "MajorTic", "MaximumValue", "MinimumValue", "MinorDivisions", "MinorGridLine", "MinorTic", "OriginLine",
        "PrimaryLine", "RoundTo", "RoundToUnit", "ScaleType", "ScaleValue", "SecondaryLine", "ShadeBackEdge", "Sort"]
TEXT = ["Alignment", "AutoSize", "BackColor", "DisplayExpression", "Font.CharSet", "Font.Escapement", "Font.Face",
        "Font.Family", "Font.Height", "Font.Italic", "Font.Orientation", "Font.Pitch", "Font.Strikethrough",
        "Font.Underline", "Font.Weight", "Font.Width", "Format", "TextColor"]


def family(prefix, first, spell):
    return [(first + i, prefix + spell(word)) for i, word in enumerate(TEXT)]


def renamed(**changes):
    return lambda word: changes.get(word.replace(".", "_"), word)


EXPECTED = list(GENERAL)
for prefix, first in (("Category.", 303), ("Series.", 325), ("Values.", 347)):
    EXPECTED += [(first + i, prefix + word) for i, word in enumerate(AXIS)]
EXPECTED += family("Dispattr.", 409, renamed(AutoSize="Autosize", BackColor="Backcolor"))
EXPECTED += family("Category.dispattr.", 371, str.lower)
EXPECTED += family("Category.labeldispattr.", 389, str.lower)
EXPECTED += family("Values.Dispattr.", 537, str)
EXPECTED += family("Values.LabelDispattr.", 555, str)
EXPECTED += family("Series.Dispattr.", 482, renamed(Font_CharSet="Font.Charset"))
EXPECTED += family("Series.LabelDispattr.", 500, renamed(Font_CharSet="Font.Charset"))
EXPECTED += family("Legend.Dispattr.", 433, renamed(AutoSize="Autosize", Font_CharSet="Font.Charset"))
EXPECTED += family("Pie.Dispattr.", 454, str)
EXPECTED += family("Title.Dispattr.", 519, str)
EXPECTED += [(266, "AccessibleName"), (267, "AccessibleDescription"), (268, "AccessibleRole"), (573, "Enabled"),
             (574, "FocusRectangle")]


def host(*args):
    code, out = run("kxdevhost", *args, check=False, timeout=240)
    checks.equal("exit code of %r" % (args[:6],), code, 0)
    return out.splitlines()


def rows(lines, head):
    """The (id, name) rows of the --ptype block that starts with `head`."""
    found, inside = [], False
    for line in lines:
        if line.startswith("type "):
            inside = line.startswith(head)
        elif inside and re.match(r"^\d+\t", line):
            parts = line.split("\t")
            found.append((int(parts[0]), parts[1]))
        else:
            inside = False
    return found


def read(lines, name):
    """The values --prop printed for `name`, in order."""
    return [l.split("\t")[2] if len(l.split("\t")) > 2 else "" for l in lines
            if re.match(r"^\d+\t%s(\t|$)" % re.escape(name), l)]


with temp_dir() as tmp:
    path = os.path.join(tmp, "graph.srd")
    with open(path, "w", newline="") as f:
        f.write(SOURCE)

    # Registration: the 267 rows follow the positioned ones, in their order.
    lines = host("--painter", "report", path, "--ptype", "g_sales")
    head = "type g_sales 312 Gridvale_graph"
    checks.true("type line", head in lines)
    found = rows(lines, head)
    checks.equal("267 rows of the graph", len(EXPECTED), 267)
    checks.equal("the graph's rows in order", found[-267:], EXPECTED)
    checks.true("positioned rows first", (256, "Name") in found[:-267])

    # Expressions: the graph's own ids refuse them (border although its descriptor offers
    # one), Series.Dispattr.TextColor (499) takes one and keeps nothing; Enabled keeps its.
    lines = host("--painter", "report", path,
                 "--expr", "g_sales", "border", "1",
                 "--expr", "g_sales", "Series.Dispattr.Format", "'0'",
                 "--expr", "g_sales", "Series.Dispattr.TextColor", "255",
                 "--expr", "g_sales", "Series.LabelDispattr.Alignment", "1",
                 "--expr", "g_sales", "Values.MaximumValue", "10",
                 "--expr", "g_sales", "Enabled", "if(1=1,'yes','no')",
                 "--prop", "g_sales", "Enabled", "--prop", "g_sales", "Series.Dispattr.TextColor")
    answers = [l for l in lines if l.startswith("0x")]
    checks.equal("expression answers", answers, [REFUSED, REFUSED, OK, REFUSED, REFUSED, OK])
    checks.true("Enabled keeps its expression",
                any(l.startswith("573\tEnabled\t") and l.endswith("\tif(1=1,'yes','no')") for l in lines))
    checks.true("499 keeps no expression: %r" % [l for l in lines if l.startswith("499\t")],
                any(l.startswith("499\tSeries.Dispattr.TextColor") and "255" not in l.split("\t")[3:] for l in lines))

    # Values through the host, each read back: (property, written, shown).
    edits = [("GraphType", "17", "17"), ("GraphType", "0", "8"), ("GraphType", "Line", "8"), ("GraphType", "12", "12"),
             ("Category.DropLines", "0", "0"), ("Category.DropLines", "4", "4"), ("Category.Frame", "0", "0"),
             ("Values.MajorTic", "4", "4"), ("Values.MajorTic", "9", "3"), ("Values.MinorTic", "2", "2"),
             ("Values.ScaleValue", "3", "3"), ("Values.ScaleType", "2", "2"), ("Values.RoundToUnit", "5", "0"),
             ("Series.RoundTo", "abc", "0"), ("Values.RoundTo", "0.1", "0.100000001490116"),
             ("Values.AutoScale", "0", "0"), ("Values.MinimumValue", "10", "10"),
             ("Values.MaximumValue", "100", "100"), ("Values.MaximumValue", "5", "100"),
             ("Enabled", "YES", "no"), ("Render3D", "True", "0"), ("PlotNullData", "1", "1"),
             ("FocusRectangle", "yes", "yes"), ("Rotation", "-45", "-45"), ("Elevation", "30", "30"),
             ("Spacing", "150", "150"), ("Legend", "3", "3"), ("Color", "255", "255"),
             ("Title", "Sales by region", "Sales by region"), ("Values.Label", "Total", "Total"),
             ("Category.Sort", "1", "1"), ("Series.Sort", "2", "2"), ("Values.Sort", "1", "0"),
             ("Sizetodisplay", "1", "1")]
    args = ["--painter", "report", path, "--publisher"]
    for prop, value, _ in edits:
        args += ["--set", "g_sales", prop, value, "--prop", "g_sales", prop]
    written = os.path.join(tmp, "written.srd")
    xml_path = os.path.join(tmp, "written.xml")
    args += ["--write-source", written, "--write-xml", xml_path]
    lines = host(*args)
    answers = [l for l in lines if l.startswith("0x")]
    checks.equal("set answers: Values.Sort refused",
                 answers, [REFUSED if prop == "Values.Sort" else OK for prop, _, _ in edits])
    seen = {}
    for prop, value, shown in edits:
        values = read(lines, prop)
        at = seen.get(prop, 0)
        seen[prop] = at + 1
        checks.equal("%s=%r reads" % (prop, value), values[at:at + 1], [shown])
    modifies = [l[len(MODIFY):] for l in lines if l.startswith(MODIFY)]
    checks.true("graph type sent to the report: %r" % modifies[:3], "g_sales.GraphType='17'" in modifies)
    checks.true("no modify text for the refused sort", "g_sales.Values.Sort='1'" not in modifies)

    # The outside check: the written source compiles and describes the new values. The values
    # major tic (9 taken as 3) and Render3D ("True" taken as 0) end as the graph held them at
    # load, which the report leaves out: the source leaves them out too.
    requests = [("g_sales.graphtype", "12"), ("g_sales.category.droplines", "4"), ("g_sales.category.frame", "0"),
                ("g_sales.values.majortic", "?"), ("g_sales.values.minortic", "2"),
                ("g_sales.values.scalevalue", "3"), ("g_sales.values.scaletype", "2"),
                ("g_sales.values.autoscale", "0"), ("g_sales.values.minimumvalue", "10"),
                ("g_sales.values.maximumvalue", "100"), ("g_sales.values.roundto", "0.100000001490116"),
                ("g_sales.enabled", "0"), ("g_sales.render3d", "?"), ("g_sales.plotnulldata", "1"),
                ("g_sales.rotation", "-45"), ("g_sales.elevation", "30"), ("g_sales.spacing", "150"),
                ("g_sales.legend", "3"), ("g_sales.color", "255"), ("g_sales.title", "Sales by region"),
                ("g_sales.values.label", "Total"), ("g_sales.category.sort", "1"), ("g_sales.series.sort", "2")]
    checks.true("source written", os.path.exists(written))
    args = [written]
    for request, _ in requests:
        args += ["-d", request]
    code, out = run("gvtool", *args, check=False)
    checks.equal("gvtool compiles the written source", code, 0)
    answers = [a.strip().strip('"') for a in out.split("\n")]
    for (request, value), answer in zip(requests, answers):
        checks.equal("%s described" % request, answer, value)

    # The XML form validates and carries the new values.
    valid = subprocess.run(["xmllint", "--noout", "--dtdvalid", DTD, xml_path], capture_output=True, text=True)
    checks.true("XML valid against the DTD " + valid.stderr[:300], valid.returncode == 0)
    xml_text = open(xml_path, "rb").read()[2:].decode("utf-16-le")
    for element in ("<graphtype>12</graphtype>", "<rotation>-45</rotation>", "<title>Sales by region</title>",
                    "<label>Total</label>", "<maximumvalue>100</maximumvalue>", "<minimumvalue>10</minimumvalue>",
                    "<droplines>4</droplines>"):
        checks.true("XML holds %s" % element, element in xml_text)

    # The list: the graph's items show its values, and a value set through the list goes to
    # the graph and to the report.
    lines = host("--painter", "report", path, "--publisher", "--list-set", "g_sales", "GraphType", "13",
                 "--prop", "g_sales", "GraphType", "--list")
    items = {l.split("\t")[0][5:]: l.split("\t")[1:] for l in lines if l.startswith("item ")}
    checks.equal("GraphType item after the list's change", items.get("GraphType", ["?"])[0], "13")
    checks.equal("GraphType read back", read(lines, "GraphType"), ["13"])
    checks.equal("Rotation item", items.get("Rotation", ["?"])[0], "-20")
    modifies = [l[len(MODIFY):] for l in lines if l.startswith(MODIFY)]
    checks.true("the list's graph type sent: %r" % modifies, "g_sales.GraphType='13'" in modifies)

checks.done()
