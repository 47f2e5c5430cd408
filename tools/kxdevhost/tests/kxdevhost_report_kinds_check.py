# kx_add_test: FOCUS SHARDS 2
"""The report's own property type through kxdevhost --ptype gridvale, --set, --list,
--list-set and --page-state, on each report kind the painter opens: the system type id and
the rows of each kind, the general, background and print values, the newspaper columns'
width, the units of the margins, the retrieval arguments of a composite report, a sort
expression holding commas, retrieval-argument defaults and positions between whole pixels
kept through a save, and the outside check: after the edits --write-source writes a source
that gvtool compiles and describes with the new values, and the XML form validates against
the DTD."""
import os
import re
import subprocess

from kxcheck import SOURCE as TREE, Checks, run, run_share, temp_dir

checks = Checks()
DTD = os.path.join(TREE, "reportpainter", "sourcewriter", "xml", "gvsource.dtd")

SOURCE = ("release 17;\r\ngridvale(units=1 processing=%d)\r\nheader(height=60)\r\ndetail(height=40)\r\n"
          "summary(height=0)\r\nfooter(height=0)\r\n"
          "table(column=(type=char(10) name=city dbname=\"city\") retrieve=\"select city from t\")\r\n"
          "text(band=header text=\"City\" x=\"10\" y=\"2\" height=\"16\" width=\"60\" name=t_city)\r\n"
          "column(band=detail id=1 x=\"10\" y=\"2\" height=\"16\" width=\"290\" name=city)\r\n")

# processing -> system type id of the painter's report type (no tree record: the tree
# kinds show as the plain and the grid kind).
KINDS = {0: 100, 1: 101, 2: 102, 5: 105, 8: 100, 9: 101}

GENERAL = ["redoUnits", "Timer_interval", "brushmode", "Color", "transparency", "gradient.color",
           "gradient.transparency", "gradient.angle", "gradient.focus", "gradient.scale", "gradient.spread",
           "gradient.repetition.mode", "gradient.repetition.count", "gradient.repetition.length", "picture.file",
           "picture.mode", "picture.scale.x", "picture.scale.y", "picture.clip.left", "picture.clip.right",
           "picture.clip.top", "picture.clip.bottom", "picture.transparency", "HideGrayLine"]
PRINT = ["Pointer", "Print.DocumentName", "Print.PrinterName", "Print.Margin.Left", "Print.Margin.Right",
         "Print.Margin.Top", "Print.Margin.Bottom", "Print.Orientation", "Print.Paper.Size", "Print.Paper.Source",
         "Print.Default.Printer", "Print.Prompt", "Print.Preview.Buttons", "Print.Buttons", "Print.Cliptext",
         "Print.Overrideprintjob", "Print.Collate.Copies", "Print.Preview.Outline", "Print.Background",
         "Print.Preview.Background"]


def host(*args):
    code, out = run("kxdevhost", *args, check=False, timeout=240)
    checks.equal("exit code of %r" % (args[:6],), code, 0)
    return out.splitlines()


def rows(lines):
    """The (id, name, value) rows of the --ptype gridvale block."""
    found, inside = [], False
    for line in lines:
        if line.startswith("type "):
            inside = line.startswith("type Gridvale ")
        elif inside and re.match(r"^\d+\t", line):
            parts = line.split("\t")
            found.append((int(parts[0]), parts[1], parts[2] if len(parts) > 2 else ""))
        else:
            inside = False
    return found


def items(lines):
    return {l.split("\t")[0][5:]: l.split("\t")[1:] for l in lines if l.startswith("item ")}


def describe(path, requests):
    args = [path]
    for request in requests:
        args += ["-d", request]
    code, out = run("gvtool", *args, check=False)
    return code, [a.strip() for a in out.replace("\r", "").split("\n") if a.strip()]


def report_of(tmp, processing):
    """The report of the kind in the folder."""
    report = os.path.join(tmp, "p%d.srd" % processing)
    with open(report, "w", newline="") as f:
        f.write(SOURCE % processing)
    return report


def alone(test, *args):
    """The test as a part standing alone, in a folder of its own."""
    def part():
        with temp_dir() as tmp:
            test(tmp, *args)
    return part


def one_kind(tmp, processing):
    system = KINDS[processing]
    report = report_of(tmp, processing)
    kind = "processing %d" % processing

    # The kind's type and its rows in their order.
    lines = host("--painter", "report", report, "--ptype", "gridvale", "--page-state")
    checks.true(kind + ": type line", "type Gridvale %d Gridvale_gv" % system in lines)
    names = [name for _, name, _ in rows(lines)]
    want = GENERAL + (["Nest_Arguments"] if processing == 5 else []) + PRINT
    want += [] if processing == 2 else ["Print.Columns", "Print.Columns.Width"]
    # The rows of the general, background and print groups in their order; the web,
    # export and viewport groups' rows come between them and ShowBackcolorOnXp.
    own = [n for n in names if n in GENERAL + PRINT + ["Nest_Arguments", "Print.Columns",
                                                       "Print.Columns.Width", "ShowBackcolorOnXp"]]
    checks.equal(kind + ": rows of the report's groups", own, want + ["ShowBackcolorOnXp"])
    checks.equal(kind + ": general rows first", names[:len(GENERAL)], GENERAL)
    checks.true(kind + ": page state", "web=0 script=0 export=0 import=0 pdf=2" in lines)

    # Edits read back, then written, compiled and described.
    edits = [("Timer_interval", "500", "500"), ("Color", "255", "255"), ("brushmode", "1", "1"),
             ("gradient.color", "65280", "65280"), ("Print.DocumentName", "Quarterly " * 5, "Quarterly " * 3 + "Q"),
             ("Print.Orientation", "1", "1"), ("Print.Paper.Size", "9", "9"), ("Print.Prompt", "yes", "yes"),
             ("Print.Collate.Copies", "no", "no"), ("HideGrayLine", "yes", "yes"),
             ("Pointer", "HyperLink!", "HyperLink!"), ("Print.Margin.Top", "40", "40")]
    if processing != 2:
        edits.append(("Print.Columns", "2", "2"))
    if processing == 5:
        edits.append(("Nest_Arguments", "a|number|b|money|c|date", "a|number|c|date"))
    edits += [("redoUnits", "2", "2"), ("Print.Margin.Left", "1.5", "1.500"), ("Print.Margin.Right", "0.25", "0.250")]
    args = ["--painter", "report", report]
    for prop, value, _ in edits:
        args += ["--set", "gridvale", prop, value, "--prop", "gridvale", prop]
    written = os.path.join(tmp, "w%d.srd" % processing)
    xml_path = os.path.join(tmp, "w%d.xml" % processing)
    args += ["--write-source", written, "--write-xml", xml_path]
    lines = host(*args)
    for prop, value, shown in edits:
        checks.true("%s: %s=%r reads %r" % (kind, prop, value, shown),
                    any(re.match(r"^\d+\t%s\t%s$" % (re.escape(prop), re.escape(shown)), l) for l in lines))
    checks.true(kind + ": source written", os.path.exists(written))
    requests = [("gridvale.timer_interval", "500"), ("gridvale.color", "255"), ("gridvale.brushmode", "1"),
                ("gridvale.gradient.color", "65280"), ("gridvale.print.orientation", "1"),
                ("gridvale.print.paper.size", "9"), ("gridvale.print.prompt", "yes"),
                ("gridvale.hidegrayline", "yes"), ("gridvale.pointer", '"HyperLink!"'),
                ("gridvale.units", "2"), ("gridvale.print.margin.left", "1500"),
                ("gridvale.print.margin.right", "250"), ("gridvale.processing", str(processing))]
    if processing != 2:
        requests.append(("gridvale.print.columns", "2"))
    code, answers = describe(written, [r for r, _ in requests])
    checks.equal(kind + ": gvtool compiles the written source", code, 0)
    checks.equal(kind + ": gvtool describes the new values", answers, [v for _, v in requests])
    source = open(written, "rb").read()[2:].decode("utf-16-le")
    checks.true(kind + ": document name cut to 31",
                'print.documentname="%s"' % ("Quarterly " * 3 + "Q") in source)
    if processing != 2:
        width = re.search(r"print\.columns\.width=(\d+)", source)
        checks.true(kind + ": two columns get a width", width is not None and int(width.group(1)) > 0)
    if processing == 5:
        checks.true(kind + ": arguments written", 'arguments=(("a", number),("c", date))' in source)
    valid = subprocess.run(["xmllint", "--noout", "--dtdvalid", DTD, xml_path], capture_output=True, text=True)
    checks.true(kind + ": XML valid against the DTD " + valid.stderr[:300], valid.returncode == 0)
    xml_text = open(xml_path, "rb").read()[2:].decode("utf-16-le")
    checks.true(kind + ": XML holds the pointer", "HyperLink!" in xml_text)


def the_list(tmp):
    # The list: the gray-line switch is off without groups, the paper size shows the
    # report's, and several columns of width 0 take the objects' extent.
    report = report_of(tmp, 0)
    lines = host("--painter", "report", report, "--ptype", "gridvale", "--list")
    shown = items(lines)
    checks.equal("HideGrayLine disabled without groups", shown.get("HideGrayLine", ["", "?"])[1], "shown disabled")
    checks.equal("paper size shown", shown.get("Print.Paper.Size", ["?"])[0], "0")
    lines = host("--painter", "report", report, "--list-set", "gridvale", "Print.Columns", "3")
    checks.true("columns set through the list", "0x00000000" in lines)
    shown = items(lines)
    width = shown.get("Print.Columns.Width", ["0"])[0]
    checks.true("width item shows the objects' extent: %r" % width, width.isdigit() and int(width) > 0)
    lines = host("--painter", "report", report, "--list-set", "gridvale", "Print.Columns", "3",
                 "--list-set", "gridvale", "Print.Columns.Width", "0")
    checks.true("width 0 with several columns refused", "0x80004005" in lines)


def arguments_command(tmp):
    # The retrieval arguments' command: the dialog (answered from the text queue) only in the
    # reduced painter mode (IDE mode bit 0x10000); its text becomes the report's arguments.
    composite = report_of(tmp, 5)
    for mode, want in (("0", 'arguments=(("a", number),("c", date))'),
                       ("65536", 'arguments=(("q", date),("r", string))')):
        written = os.path.join(tmp, "command%s.srd" % mode)
        lines = host("--mode", mode, "--painter", "report", composite, "--set", "gridvale", "Nest_Arguments",
                     "a|number|c|date", "--text-answer", "q|date|r|string|s|money", "--command", "gridvale",
                     "Nest_Arguments", "--write-source", written)
        checks.true("mode %s: command answers S_OK" % mode, "0x00000000" in lines)
        source = open(written, "rb").read()[2:].decode("utf-16-le")
        checks.true("mode %s: arguments written %r" % (mode, re.findall(r"arguments=\(.*?\)\) ", source)),
                    want in source)


def tree_report(tmp):
    # A tree report with its tree section: the tree kind, its settings written and described.
    tree = os.path.join(tmp, "tree.srd")
    with open(tree, "w", newline="") as f:
        f.write((SOURCE % 8).replace("column(band=detail",
                                     "group(level=1 header.height=20 trailer.height=0 by=(\"city\"))\r\n"
                                     "column(band=detail")
                + "tree(type=1 showconnectlines=yes showleafnodeconnectLines=no indent=64 showtreenodeicon=no "
                  "defaultexpandtolevel=1 stateiconalignmode=0 selectnodebymouse=yes rtollayout=no)\r\n")
    written = os.path.join(tmp, "tree_written.srd")
    lines = host("--painter", "report", tree, "--ptype", "gridvale", "--set", "gridvale", "Tree.Indent", "80",
                 "--set", "gridvale", "Tree.showtreenodeicon", "yes", "--set", "gridvale",
                 "redoTree.DefaultExpandToLevel", "2", "--write-source", written)
    checks.true("tree kind", "type Gridvale 106 Gridvale_gv" in lines)
    checks.true("tree indent shown", "394\tTree.Indent\t64" in lines)
    code, answers = describe(written, ["gridvale.tree.indent", "gridvale.tree.showtreenodeicon",
                                       "gridvale.tree.defaultexpandtolevel"])
    checks.equal("tree: gvtool compiles the written source", code, 0)
    checks.equal("tree: gvtool describes the tree settings", answers, ["80", "yes", "2"])


# A report whose data definition and geometry the painter must keep through a save: a sort
# expression holding commas, retrieval arguments with default values, newspaper columns and
# controls whose report values fall between whole pixels.
KEPT = ("release 17;\r\ngridvale(units=%d processing=0 print.columns=2 print.columns.width=%d)\r\n"
        "header(height=%d)\r\ndetail(height=%d)\r\nsummary(height=0)\r\nfooter(height=0)\r\n"
        "table(column=(type=long name=a dbname=\"a\") column=(type=long name=b dbname=\"b\")\r\n"
        " column=(type=long name=c dbname=\"c\") retrieve=\"select a, b, c from t where a > :n\"\r\n"
        " sort=\"%s\" arguments=((\"n\", number, \"5\"), (\"s\", string, \"x, ~\"(y)~\"\"), (\"d\", date)))\r\n"
        "text(band=header text=\"City\" x=\"%d\" y=\"%d\" height=\"%d\" width=\"%d\" name=t_city)\r\n"
        "button(band=header text=\"Go\" x=\"%d\" y=\"%d\" height=\"%d\" width=\"%d\" name=b_go action=\"0\")\r\n"
        "column(band=detail id=1 x=\"10\" y=\"2\" height=\"16\" width=\"290\" name=a)\r\n")
ARGUMENTS = 'arguments=(("n", number,"5"),("s", string,"x, ~"(y)~""),("d", date))'


def kept_through_save(tmp):
    # units, the newspaper column width, the band heights, the text's and the button's
    # geometry as stored, as the list shows them, and the values typed in and their report
    # values: units 0 and 2 fall between whole pixels.
    # The list shows the text's width and height, the button's x and width, the columns'
    # width, then the text's and the button's new widths.
    cases = [(0, 510, 60, 80, (10, 2, 16, 300), (401, 3, 35, 119), ("300", "16", "401", "119", "510", "80", "80"),
              ("80", "7", "333", "80"), (80, 7, 333, 80)),
             (2, 5010, 700, 900, (100, 20, 170, 3010), (4010, 30, 350, 1190),
              ("3.010", "0.170", "4.010", "1.190", "5.010", "0.800", "0.810"), ("0.8", "0.07", "3.33", "0.81"),
              (800, 70, 3330, 810))]
    for units, columns, header, detail, text, button, shown, typed, saved in cases:
        kind = "units %d" % units
        report = os.path.join(tmp, "kept%d.srd" % units)
        with open(report, "w", newline="") as f:
            f.write(KEPT % ((units, columns, header, detail, "if(a>1, b, c) A b D") + text + button))
        written = os.path.join(tmp, "kept%d_written.srd" % units)
        lines = host("--painter", "report", report, "--prop", "t_city", "Width", "--prop", "t_city", "Height",
                     "--prop", "b_go", "X", "--prop", "b_go", "Width", "--prop", "gridvale", "Print.Columns.Width",
                     "--set", "t_city", "Width", typed[0], "--set", "t_city", "Y", typed[1],
                     "--set", "b_go", "X", typed[2], "--set", "b_go", "Width", typed[3],
                     "--prop", "t_city", "Width", "--prop", "b_go", "Width", "--write-source", written)
        values = [l.split("\t")[2] for l in lines if re.match(r"^\d+\t(X|Y|Width|Height|Print\.Columns\.Width)\t", l)]
        checks.equal(kind + ": the list shows the report's values", values, list(shown))
        checks.equal(kind + ": no message box", [l for l in lines if l.startswith("box ")], [])
        source = open(written, "rb").read()[2:].decode("utf-16-le")
        checks.true(kind + ": argument defaults written %r" % re.findall(r"arguments=\(.*?\)\) ", source),
                    ARGUMENTS in source)
        requests = ["t_city.width", "t_city.y", "t_city.x", "t_city.height", "b_go.x", "b_go.width", "b_go.height",
                    "gridvale.print.columns.width", "gridvale.table.sort"]
        code, answers = describe(written, requests)
        checks.equal(kind + ": gvtool compiles the written source", code, 0)
        checks.equal(kind + ": gvtool describes the report's values", answers,
                     [str(v) for v in (saved[0], saved[1], text[0], text[2], saved[2], saved[3], button[2], columns)] +
                     ["if(a>1, b, c) A,b D"])
        # The engine's own source of the written report keeps the defaults too.
        code, out = run("gvtool", written, "-s", check=False)
        checks.true(kind + ": the compiled report keeps the argument defaults",
                    code == 0 and 'arguments=(("n", number,"5"), ("s", string,"x, ~"(y)~""), ("d", date))' in out)

    # A sort expression that does not check: its box and one that says the sort is left out,
    # each with its text; the rest is saved.
    report = os.path.join(tmp, "bad_sort.srd")
    with open(report, "w", newline="") as f:
        f.write(KEPT % ((1, 510, 60, 80, "b(( A") + (10, 2, 16, 300) + (401, 3, 35, 119)))
    written = os.path.join(tmp, "bad_sort_written.srd")
    lines = host("--painter", "report", report, "--write-source", written)
    boxes = [l for l in lines if l.startswith("box ")]
    checks.true("invalid sort: every box has a text %r" % boxes, boxes and all(not b.endswith("|") for b in boxes))
    checks.true("invalid sort: the box says the sort is left out %r" % boxes,
                any("saved without its sort" in b for b in boxes))
    source = open(written, "rb").read()[2:].decode("utf-16-le")
    checks.true("invalid sort: no sort written", " sort=" not in source and ARGUMENTS in source)
    code, _ = describe(written, ["gridvale.table.sort"])
    checks.equal("invalid sort: gvtool compiles the written source", code, 0)


def control_window(tmp):
    # Control-window mode: the exported factory's type over a report control.
    report = report_of(tmp, 0)
    lines = host("--mt", "GV", report, "gridvale", "--ptype", "gridvale")
    checks.true("control-window type", "type Gridvale 100 Gridvale_gv" in lines)
    names = [name for _, name, _ in rows(lines)]
    checks.equal("control-window rows", [n for n in names if n in GENERAL + PRINT + ["ShowBackcolorOnXp"]],
                 GENERAL + PRINT + ["ShowBackcolorOnXp"])
    checks.true("control-window: no composite or newspaper rows",
                not {"Nest_Arguments", "Print.Columns", "Print.Columns.Width"} & set(names))


run_share(*[alone(one_kind, processing) for processing in KINDS], alone(the_list), alone(arguments_command),
          alone(tree_report), alone(control_window), alone(kept_through_save))

checks.done()
