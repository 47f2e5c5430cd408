# kx_add_test: FOCUS SHARDS 2
"""The text parts of a graph through kxdevhost --ptype, --set and --prop: the ten families'
values, the alignment codes, pitch and family in one byte, the face cut at 31 characters, a
display expression the report rejects (E_FAIL, the value kept), and the outside check:
after the edits --write-source writes a source that gvtool compiles and describes with the
new values, and the XML form validates against the DTD and carries them. Then the proxy
items of the Axis page through --list and --list-set: each stands for the chosen axis's
variable, an edit of one sets that variable, and a rebuilt page takes its items and their
dividers out of the list; and those of the Text page: bound to the title, re-bound by the
TextObject choice (the category texts found regardless of letter case), Alignment and
Font.Height enabled as the part allows, and the display expression's dialog."""
import os
import re
import subprocess

from kxcheck import SOURCE as TREE, Checks, run, run_share, temp_dir

checks = Checks()
DTD = os.path.join(TREE, "reportpainter", "sourcewriter", "xml", "gvsource.dtd")
MODIFY = "publish 0x000084d3 "
REFUSED = "0x80004005"

SOURCE = ("release 17;\r\ngridvale(units=1 processing=0)\r\nheader(height=120)\r\ndetail(height=20)\r\n"
          "summary(height=0)\r\nfooter(height=0)\r\n"
          "table(column=(type=char(10) name=city dbname=\"city\") column=(type=number name=amount "
          "dbname=\"amount\") retrieve=\"select city, amount from t\")\r\n"
          "graph(band=header x=\"1\" y=\"1\" height=\"100\" width=\"160\" name=gr_one graphtype=\"7\" "
          "title=\"Sales\" category=\"city\" values=\"sum(amount for graph)\" category.label=\"Cities\" "
          "title.dispattr.font.face=\"Arial\" title.dispattr.font.weight=\"400\" "
          "category.dispattr.font.face=\"Courier New\")\r\n")

# The first id of each family and its name prefix, in the registration order of the type.
FAMILIES = [(409, "Dispattr."), (371, "Category.dispattr."), (389, "Category.labeldispattr."),
            (537, "Values.Dispattr."), (555, "Values.LabelDispattr."), (482, "Series.Dispattr."),
            (500, "Series.LabelDispattr."), (433, "Legend.Dispattr."), (454, "Pie.Dispattr."),
            (519, "Title.Dispattr.")]
ATTRIBUTES = ["Alignment", "AutoSize", "BackColor", "DisplayExpression", "Font.CharSet", "Font.Escapement",
              "Font.Face", "Font.Family", "Font.Height", "Font.Italic", "Font.Orientation", "Font.Pitch",
              "Font.Strikethrough", "Font.Underline", "Font.Weight", "Font.Width", "Format", "TextColor"]


def host(*args):
    code, out = run("kxdevhost", *args, check=False, timeout=240)
    checks.equal("exit code of %r" % (args[:6],), code, 0)
    return out.splitlines()


def items(lines):
    return {l.split("\t")[0][5:]: l.split("\t")[1:] for l in lines if l.startswith("item ")}


def value_of(lines, name):
    """The values the --prop and --ptype lines give the property `name`, in order."""
    found = []
    for line in lines:
        parts = line.split("\t")
        if len(parts) >= 3 and re.match(r"^\d+$", parts[0]) and parts[1] == name:
            found.append(parts[2])
        elif len(parts) == 2 and re.match(r"^\d+$", parts[0]) and parts[1] == name:
            found.append("")
    return found


def families(tmp, path):
    # Every family lists its 18 attributes with consecutive ids and a value read from the graph.
    lines = host("--painter", "report", path, "--ptype", "gr_one")
    rows = {}
    for line in lines:
        parts = line.split("\t")
        if re.match(r"^\d+$", parts[0]) and len(parts) >= 2:
            rows[int(parts[0])] = parts[1:]
    for first, prefix in FAMILIES:
        for offset, attribute in enumerate(ATTRIBUTES):
            row = rows.get(first + offset)
            checks.true("row %d listed" % (first + offset), row is not None)
            if row is None:
                continue
            checks.equal("row %d name" % (first + offset), row[0].lower(), (prefix + attribute).lower())
    checks.equal("title face as loaded", value_of(lines, "Title.Dispattr.Font.Face"), ["Arial"])
    # The engine centres a title: its 1, the list's 2.
    checks.equal("title alignment as loaded", value_of(lines, "Title.Dispattr.Alignment"), ["2"])


def values_written(tmp, path):
    # Values written and read back through the host.
    face40 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmn"
    edits = [("Title.Dispattr.Alignment", "2", "Title.Dispattr.Alignment", "2"),
             ("Title.Dispattr.Alignment", "1", "Title.Dispattr.Alignment", "1"),
             ("Legend.Dispattr.Font.Pitch", "12", "Legend.Dispattr.Font.Family", "12"),
             ("Pie.Dispattr.Font.Face", face40, "Pie.Dispattr.Font.Face", face40[:31]),
             ("Title.Dispattr.Font.Width", "6", "Title.Dispattr.Font.Width", "6"),
             ("Category.labeldispattr.textcolor", "255", "Category.labeldispattr.textcolor", "255"),
             ("Values.Dispattr.DisplayExpression", "string(amount)", "Values.Dispattr.DisplayExpression",
              "string(amount)"),
             ("Values.Dispattr.DisplayExpression", "amount +", "Values.Dispattr.DisplayExpression", "string(amount)"),
             ("Values.Dispattr.Format", "#,##0.00", "Values.Dispattr.Format", "#,##0.00"),
             ("Title.Dispattr.Font.Weight", "700", "Title.Dispattr.Font.Weight", "700"),
             ("Legend.Dispattr.Font.Charset", "300", "Legend.Dispattr.Font.Charset", "44")]
    args = ["--painter", "report", path, "--publisher"]
    for prop, value, read, _ in edits:
        args += ["--set", "gr_one", prop, value, "--prop", "gr_one", read]
    written = os.path.join(tmp, "written.srd")
    xml_path = os.path.join(tmp, "written.xml")
    args += ["--write-source", written, "--write-xml", xml_path]
    lines = host(*args)
    answers = [l for l in lines if l.startswith("0x")]
    checks.equal("set answers: only the rejected expression refused", answers,
                 ["0x00000000"] * 7 + [REFUSED] + ["0x00000000"] * 3)
    reads = [l for l in lines if re.match(r"^\d+\t", l)]
    for number, (prop, value, read, shown) in enumerate(edits):
        row = reads[number].split("\t") if number < len(reads) else []
        checks.equal("%s=%r reads %s %r" % (prop, value, read, shown), row[1:3] if len(row) >= 3 else row,
                     [read, shown])
    modifies = [l[len(MODIFY):] for l in lines if l.startswith(MODIFY)]
    checks.true("the report is told the title's alignment: %r" % modifies[:3],
                "gr_one.Title.Dispattr.Alignment='1'" in modifies)
    checks.true("a rejected expression is not sent", "gr_one.Values.Dispattr.DisplayExpression='amount +'"
                not in modifies)

    # The outside check: the written source compiles and describes the new values.
    checks.true("source written", os.path.exists(written))
    requests = [("gr_one.title.dispattr.alignment", "1"), ("gr_one.title.dispattr.font.weight", "700"),
                ("gr_one.title.dispattr.font.width", "6"),
                ("gr_one.title.dispattr.font.face", "Arial"), ("gr_one.pie.dispattr.font.face", face40[:31]),
                ("gr_one.category.labeldispattr.textcolor", "255"),
                ("gr_one.values.dispattr.displayexpression", "string(amount)"),
                ("gr_one.values.dispattr.format", "#,##0.00"), ("gr_one.legend.dispattr.font.charset", "44")]
    args = [written]
    for request, _ in requests:
        args += ["-d", request]
    code, out = run("gvtool", *args, check=False)
    checks.equal("gvtool compiles the written source", code, 0)
    described = [l.strip() for l in out.split("\n") if l.strip()]
    checks.equal("gvtool describes the new values", described[-len(requests):], [v for _, v in requests])

    # The XML form of the same report validates and carries the new values.
    valid = subprocess.run(["xmllint", "--noout", "--dtdvalid", DTD, xml_path], capture_output=True, text=True)
    checks.true("XML valid against the DTD " + valid.stderr[:300], valid.returncode == 0)
    xml_text = open(xml_path, "rb").read()[2:].decode("utf-16-le")
    # (The XML form writes the pie labels of pie graphs only.)
    for value in ("string(amount)", "#,##0.00", "<charset>44</charset>"):
        checks.true("XML holds %r" % value, value in xml_text)


def axis_page(tmp, path):
    # The Axis page's proxies stand for the category axis; the divided names have dividers.
    lines = host("--painter", "report", path, "--prop", "gr_one", "Name", "--list")
    shown = items(lines)
    checks.equal("Axis choice", shown.get("Axis", ["?"])[0], "Category")
    checks.equal("Label stands for Category.Label", shown.get("Label", ["?"])[0], "Cities")
    checks.equal("MajorTic stands for Category.MajorTic", shown.get("MajorTic", ["?"])[0],
                 shown.get("Category.MajorTic", ["!"])[0])
    for name in ("AutoScale", "Label", "MajorDivisions", "MinorDivisions", "PrimaryLine"):
        checks.true(name + " has its divider", name + "_divider" in shown)
    for name in ("Frame", "DropLines", "Sort", "RoundTo"):
        checks.true(name + " listed without a divider", name in shown and name + "_divider" not in shown)
    # An edit of a proxy item sets the variable it stands for, and the report is told.
    lines = host("--painter", "report", path, "--publisher", "--list-set", "gr_one", "Label", "Towns",
                 "--prop", "gr_one", "Category.Label", "--prop", "gr_one", "Values.Label")
    modifies = [l[len(MODIFY):] for l in lines if l.startswith(MODIFY)]
    checks.true("the proxy's edit reaches Category.Label: %r" % modifies, "gr_one.Category.Label='Towns'" in modifies)
    checks.equal("Category.Label after the edit", value_of(lines, "Category.Label"), ["Towns"])
    checks.equal("Values.Label untouched", value_of(lines, "Values.Label"), ["(None)"])


def text_page(tmp, path):
    # The Text page's proxies stand for the title; its two divided names have dividers.
    lines = host("--painter", "report", path, "--ptype", "gr_one", "--list")
    shown = items(lines)
    checks.equal("TextObject choice", shown.get("TextObject", ["?"])[0], "1")
    checks.equal("Font.Face stands for the title's", shown.get("Dispattr.Font.Face", ["?"])[0], "Arial")
    for name in ("Dispattr.DisplayExpression", "Dispattr.Font.Face"):
        checks.true(name + " has its divider", name + "_divider" in shown)
    autosized = value_of(lines, "Title.Dispattr.AutoSize") == ["1"]
    checks.equal("Font.Height follows the title's auto-size", shown.get("Dispattr.Font.Height", ["", "?"])[1],
                 "shown disabled" if autosized else "shown enabled")
    checks.equal("the title has an alignment", shown.get("Dispattr.Alignment", ["", "?"])[1], "shown enabled")
    # An edit of a Text page item sets the title's variable.
    lines = host("--painter", "report", path, "--publisher", "--list-set", "gr_one", "Dispattr.Font.Weight", "700",
                 "--prop", "gr_one", "Title.Dispattr.Font.Weight", "--prop", "gr_one", "Legend.Dispattr.Font.Weight")
    modifies = [l[len(MODIFY):] for l in lines if l.startswith(MODIFY)]
    checks.true("the edit reaches Title.Dispattr.Font.Weight: %r" % modifies,
                "gr_one.Title.Dispattr.Font.Weight='700'" in modifies)
    checks.equal("title weight after the edit", value_of(lines, "Title.Dispattr.Font.Weight"), ["700"])
    checks.equal("legend weight untouched", value_of(lines, "Legend.Dispattr.Font.Weight"), ["400"])


def text_parts(tmp, path):
    # Choosing the category axis text re-binds the page: its face (a lower-case family) shows,
    # and axis texts have no alignment; the legend has one again.
    for part, face, alignment in (("6", "Courier New", "shown disabled"), ("8", None, "shown enabled"),
                                  ("5", None, "shown disabled")):
        lines = host("--painter", "report", path, "--list-set", "gr_one", "TextObject", part)
        shown = items(lines)
        if face:
            checks.equal("part %s: Font.Face" % part, shown.get("Dispattr.Font.Face", ["?"])[0], face)
        checks.equal("part %s: Alignment" % part, shown.get("Dispattr.Alignment", ["", "?"])[1], alignment)


def display_expression(tmp, path):
    # The display expression's button: the dialog starts from the item's value; OK shows the
    # new expression, a cancel keeps the old one.
    for answer, expected in (("'Total ' + city", "'Total ' + city"), ("cancel", "title")):
        lines = host("--expr-answer", answer, "--painter", "report", path, "--command", "gr_one",
                     "Dispattr.DisplayExpression")
        checks.true("the dialog is told the title's expression: %r" % [l for l in lines if "expression" in l],
                    "expression title" in lines)
        after = [l.split("\t")[1] for l in lines if l.startswith("item Dispattr.DisplayExpression\t")]
        checks.equal("display expression after %r" % answer, after[-1:], [expected])


def pie_graph(tmp, path):
    # A pie graph has no Axis page: its proxies leave the list with their dividers.
    lines = host("--painter", "report", path, "--list-set", "gr_one", "GraphType", "13")
    shown = items(lines)
    for name in ("AutoScale", "AutoScale_divider", "Label", "Label_divider", "PrimaryLine_divider", "Frame"):
        checks.true(name + " gone with the Axis page", name not in shown)


def alone(test):
    """The test as a part standing alone: a folder and a graph report of its own."""
    def part():
        with temp_dir() as tmp:
            path = os.path.join(tmp, "graph.srd")
            with open(path, "w", newline="") as f:
                f.write(SOURCE)
            test(tmp, path)
    return part


# In an order that gives the shares equal work.
run_share(*map(alone, [families, values_written, text_page, axis_page, display_expression, text_parts, pie_graph]))
checks.done()
