# kx_add_test: FOCUS SHARDS 2
"""The report kinds' own properties through kxdevhost --ptype gridvale, --set, --expr,
--list-set and --command: a label report choosing its label from a KXLABELS.INI that python's
configparser wrote (keys missing, values in thousandths of a centimetre), from a labels file
of 10,000 names and from random labels files; the grid lines enabling the grid's
interactions; the OLE report's control (rename refused with status 3619, "untitled", the OLE
data dialog of GroupBy); and the 3-D viewport offered with its environment switch. After the
edits --write-source writes a source that gvtool compiles and describes with the new values,
and the XML form validates."""
import configparser
import os
import random
import re
import string
import subprocess

from kxcheck import SOURCE as TREE, Checks, run, run_share, temp_dir

checks = Checks()
DTD = os.path.join(TREE, "reportpainter", "sourcewriter", "xml", "gvsource.dtd")
TABLE = ("table(column=(type=char(10) name=city dbname=\"city\") retrieve=\"select city from t\")\r\n"
         "column(band=detail id=1 x=\"10\" y=\"2\" height=\"160\" width=\"600\" name=city)\r\n")
LABEL = ("release 17;\r\ngridvale(units=3 processing=2 label.width=2000 label.height=700 label.columns=2 "
         "label.rows=5 label.shape=rectangle label.sheet=yes)\r\nheader(height=0)\r\ndetail(height=700)\r\n"
         "summary(height=0)\r\nfooter(height=0)\r\n" + TABLE)
GRID = ("release 17;\r\ngridvale(units=1 processing=1 grid.lines=0)\r\nheader(height=40)\r\ndetail(height=60)\r\n"
        "summary(height=0)\r\nfooter(height=0)\r\n" + TABLE)
OLE = ("release 17;\r\ngridvale(units=1 processing=6)\r\nheader(height=0)\r\ndetail(height=200)\r\n"
       "summary(height=0)\r\nfooter(height=0)\r\n" + TABLE +
       "ole(band=detail x=\"0\" y=\"0\" height=\"200\" width=\"300\" name=ole_1 contentsallowed=2 displaytype=1 "
       "activation=1 groupby=\"city\" target=\"city\")\r\n")
CROSSTAB = ("release 17;\r\ngridvale(units=1 processing=4 grid.lines=0)\r\nheader(height=60)\r\ndetail(height=40)\r\n"
            "summary(height=0)\r\nfooter(height=0)\r\n"
            "table(column=(type=char(20) name=region dbname=\"region\")\r\n"
            " column=(type=long name=year dbname=\"year\")\r\n"
            " column=(type=number name=amount dbname=\"amount\"))\r\n"
            "text(band=header text=\"Region\" x=\"10\" y=\"2\" height=\"16\" width=\"60\" name=t_region)\r\n"
            "crosstab(band=foreground columns=\"year\" rows=\"region\" values=\"sum(amount for crosstab)\" "
            "crosstabonly=yes)\r\n")
REFUSED = "0x80004005"
# The label rows of the CD Insert label of the configparser file, as --ptype shows them.
CD_INSERT = {"redoLabel.Name": "CD Insert", "Label.Height": "2.540", "Label.Width": "4.000",
             "Label.Columns": "2", "Label.Rows": "1", "Label.Sheet": "no", "Label.TopDown": "no",
             "Label.Columns.Spacing": "1.500", "Label.Rows.Spacing": "0.001",
             "Print.Margin.Top": "1.270", "Print.Margin.Left": "0.600", "Print.Margin.Right": "0.000",
             "Print.Margin.Bottom": "0.000"}


def host(*args, switch=False):
    """kxdevhost's lines; `switch` runs it with the 3-D viewport's environment switch on."""
    if switch:
        os.environ["KX12_POSTKX12ENABLED"] = "true"
    try:
        code, out = run("kxdevhost", *args, check=False, timeout=240)
    finally:
        os.environ.pop("KX12_POSTKX12ENABLED", None)
    checks.equal("exit code of %r" % (args[:8],), code, 0)
    return out.splitlines()


def write(path, text):
    with open(path, "w", newline="") as f:
        f.write(text)


def values(lines):
    """The ID<TAB>NAME<TAB>VALUE rows of --ptype by name (the last one printed)."""
    found = {}
    for line in lines:
        if re.match(r"^\d+\t", line):
            parts = line.split("\t")
            found[parts[1]] = parts[2:]
    return found


def items(lines):
    return {l.split("\t")[0][5:]: l.split("\t")[1:] for l in lines if l.startswith("item ")}


def describe(source, requests, what):
    args = [source]
    for request, _ in requests:
        args += ["-d", request]
    code, out = run("gvtool", *args, check=False)
    checks.equal(what + ": gvtool compiles the written source", code, 0)
    answers = [a.strip() for a in out.split("\n") if a.strip()]
    checks.equal(what + ": gvtool describes the new values", answers, [value for _, value in requests])


def valid_xml(path, what):
    result = subprocess.run(["xmllint", "--noout", "--dtdvalid", DTD, path], capture_output=True, text=True)
    checks.true(what + ": XML valid against the DTD " + result.stderr[:300], result.returncode == 0)


def label_files(tmp):
    """The labels file configparser writes and the label report, in the part's folder."""
    # ---- The label report and a labels file written by configparser.
    labels = configparser.ConfigParser()
    labels.optionxform = str  # label names keep their letters
    labels["labels"] = {"CD Insert": "", "Badge": "1", "Round Tag": ""}
    # Metric: the report counts thousandths of a centimetre, and so do the file's values.
    labels["CD Insert"] = {"sheet": "0", "columns": "2", "columns.spacing": "1500", "height": "2540",
                           "width": "4000", "top_margin": "1270", "left_margin": "600",
                           "shape": "roundrect(300,150)"}
    labels["Badge"] = {"rows": "4", "shape": "Ellipse"}
    ini = os.path.join(tmp, "KXLABELS.INI")
    with open(ini, "w") as f:
        labels.write(f)
    label = os.path.join(tmp, "label.srd")
    write(label, LABEL)
    return ini, label


def cd_insert_label(tmp):
    ini, label = label_files(tmp)
    written = os.path.join(tmp, "label_out.srd")
    xml_path = os.path.join(tmp, "label_out.xml")
    lines = host("--labels-file", ini, "--painter", "report", label, "--ptype", "gridvale",
                 "--set", "gridvale", "redoLabel.Name", "CD Insert", "--ptype", "gridvale",
                 "--write-source", written, "--write-xml", xml_path)
    checks.true("label type line", "type Gridvale 102 Gridvale_gv" in lines)
    shown = values(lines)
    for name, value in CD_INSERT.items():
        checks.equal("label " + name, shown.get(name, ["(missing)"])[:1], [value])
    describe(written, [("gridvale.label.name", "CD Insert"), ("gridvale.label.width", "4000"),
                       ("gridvale.label.height", "2540"), ("gridvale.label.columns", "2"),
                       ("gridvale.label.columns.spacing", "1500"), ("gridvale.label.rows", "1"),
                       ("gridvale.label.rows.spacing", "1"), ("gridvale.label.sheet", "no"),
                       ("gridvale.label.shape", "roundrectangle"), ("gridvale.label.ellipse_height", "300"),
                       ("gridvale.label.ellipse_width", "150"), ("gridvale.print.margin.top", "1270"),
                       ("gridvale.print.margin.left", "600"), ("gridvale.print.margin.bottom", "0")], "label")
    valid_xml(xml_path, "label")


def badge_label(tmp):
    ini, label = label_files(tmp)
    # An ellipse label with defaults, then geometry typed in centimetres.
    written = os.path.join(tmp, "badge_out.srd")
    lines = host("--labels-file", ini, "--painter", "report", label, "--set", "gridvale", "redoLabel.Name", "Badge",
                 "--set", "gridvale", "Label.Rows.Spacing", "0.25", "--set", "gridvale", "Label.TopDown", "yes",
                 "--ptype", "gridvale", "--write-source", written)
    shown = values(lines)
    for name, value in {"Label.Rows": "4", "Label.Height": "1.000", "Label.Width": "1.000", "Label.Sheet": "yes",
                        "Label.Rows.Spacing": "0.250", "Label.TopDown": "yes"}.items():
        checks.equal("badge " + name, shown.get(name, ["(missing)"])[:1], [value])
    describe(written, [("gridvale.label.shape", "oval"), ("gridvale.label.rows", "4"),
                       ("gridvale.label.rows.spacing", "250"), ("gridvale.label.topdown", "yes")], "badge")


def default_labels(tmp):
    ini, label = label_files(tmp)
    # A label the file does not describe, and a missing labels file: the defaults.
    for name, path in (("Round Tag", ini), ("CD Insert", os.path.join(tmp, "none.ini"))):
        lines = host("--labels-file", path, "--painter", "report", label, "--set", "gridvale", "redoLabel.Name", name,
                     "--ptype", "gridvale")
        shown = values(lines)
        for prop, value in {"Label.Height": "1.000", "Label.Columns": "1", "Print.Margin.Top": "0.000"}.items():
            checks.equal("%s in %s: %s" % (name, os.path.basename(path), prop), shown.get(prop, ["?"])[:1], [value])


def many_labels(tmp):
    label = label_files(tmp)[1]
    # 10,000 names: the last of them is offered and read.
    many = configparser.ConfigParser()
    many.optionxform = str
    many["labels"] = {"Sheet label %05d" % i: "" for i in range(10000)}
    many["Sheet label 09999"] = {"width": "3333", "columns": "7"}
    big = os.path.join(tmp, "many.ini")
    with open(big, "w") as f:
        many.write(f)
    lines = host("--labels-file", big, "--painter", "report", label, "--set", "gridvale", "redoLabel.Name",
                 "Sheet label 09999", "--ptype", "gridvale")
    shown = values(lines)
    checks.equal("10,000 names: last label's width", shown.get("Label.Width", ["?"])[:1], ["3.333"])
    checks.equal("10,000 names: last label's columns", shown.get("Label.Columns", ["?"])[:1], ["7"])


def random_labels(tmp):
    label = label_files(tmp)[1]
    # Random labels files: sections, keys and values of any characters; choosing any of the
    # names (or one the file lacks) never fails the host, and every geometry row reads back.
    rng = random.Random(58186)
    keys = ["sheet", "columns", "columns.spacing", "rows", "rows.spacing", "top_margin", "left_margin",
            "right_margin", "bottom_margin", "height", "width", "shape"]

    def junk(most):
        return "".join(rng.choice(string.printable[:94] + "\t|()=,;[] ") for _ in range(rng.randint(0, most)))

    for round_ in range(3):
        names = ["L%d %s" % (i, junk(12).replace("=", "").replace("[", "").replace("]", "").strip())
                 for i in range(rng.randint(1, 40))]
        text = "[labels]\r\n" + "".join("%s=%s\r\n" % (n, junk(8)) for n in names)
        for n in names:
            text += "[%s]\r\n" % n
            for key in keys:
                if rng.random() < 0.7:
                    value = str(rng.randint(-2 ** 31, 2 ** 31 - 1)) if rng.random() < 0.5 else junk(300)
                    text += "%s=%s\r\n" % (key, value)
        fuzz = os.path.join(tmp, "fuzz%d.ini" % round_)
        with open(fuzz, "w", newline="", encoding="latin-1") as f:
            f.write(text)
        chosen = rng.choice(names + ["not in the file"])
        lines = host("--labels-file", fuzz, "--painter", "report", label, "--set", "gridvale", "redoLabel.Name",
                     chosen, "--ptype", "gridvale")
        shown = values(lines)
        checks.true("random labels file %d: every label row reads back" % round_,
                    all(name in shown for name in CD_INSERT))


def grid_lines(tmp):
    # ---- The grid report: the lines enable the interactions; Row.Resize keeps 1.
    grid = os.path.join(tmp, "grid.srd")
    write(grid, GRID)
    lines = host("--painter", "report", grid, "--list-set", "gridvale", "Grid.Lines", "1",
                 "--list-set", "gridvale", "Grid.Lines", "2")
    states = {}
    for line in lines:
        if line.startswith("item "):
            name, _, state = line[5:].split("\t")
            states.setdefault(name, []).append(state.split(" ")[1])
    for name in ("Grid.ColumnMove", "Selected.Mouse", "Row.Resize"):
        checks.equal("grid lines Off, then Display Only: " + name, states.get(name), ["disabled", "enabled"])
    written = os.path.join(tmp, "grid_out.srd")
    xml_path = os.path.join(tmp, "grid_out.xml")
    lines = host("--painter", "report", grid, "--set", "gridvale", "Grid.Lines", "3", "--set", "gridvale", "Row.Resize",
                 "5", "--set", "gridvale", "Grid.ColumnMove", "no", "--ptype", "gridvale",
                 "--write-source", written, "--write-xml", xml_path)
    checks.true("grid type line", "type Gridvale 101 Gridvale_gv" in lines)
    shown = values(lines)
    checks.equal("Row.Resize 5 reads 1", shown.get("Row.Resize", ["?"])[:1], ["1"])
    checks.equal("grid column move", shown.get("Grid.ColumnMove", ["?"])[:1], ["no"])
    describe(written, [("gridvale.grid.lines", "3"), ("gridvale.row.resize", "1"),
                       ("gridvale.grid.columnmove", "no")], "grid")
    valid_xml(xml_path, "grid")


def crosstab_lines(tmp):
    # The crosstab report's grid lines, written and described.
    crosstab = os.path.join(tmp, "crosstab.srd")
    write(crosstab, CROSSTAB)
    written = os.path.join(tmp, "crosstab_out.srd")
    xml_path = os.path.join(tmp, "crosstab_out.xml")
    lines = host("--painter", "report", crosstab, "--list-set", "gridvale", "Grid.Lines", "3",
                 "--set", "gridvale", "Selected.Mouse", "no", "--ptype", "gridvale", "--write-source", written,
                 "--write-xml", xml_path)
    shown = items(lines)
    checks.equal("crosstab: Print Only disables mouse selection", shown.get("Selected.Mouse", ["", "?"])[1:],
                 ["shown disabled"])
    checks.equal("crosstab: the lines' divider", shown.get("Grid.Lines_divider", ["?"])[:1], ["Crosstab"])
    describe(written, [("gridvale.grid.lines", "3"), ("gridvale.selected.mouse", "no")], "crosstab")
    valid_xml(xml_path, "crosstab")


def viewport(tmp):
    grid = os.path.join(tmp, "grid.srd")
    write(grid, GRID)
    # ---- The 3-D viewport: offered with the environment switch, written and described.
    written = os.path.join(tmp, "viewport_out.srd")
    lines = host("--painter", "report", grid, "--set", "gridvale", "Viewport3D.Camera.Elevation", "-45",
                 "--set", "gridvale", "Viewport3D.Quality", "2", "--expr", "gridvale", "Viewport3D.Translation.X",
                 "page()*10", "--expr", "gridvale", "Viewport3D.Pages.Width", "1", "--ptype", "gridvale",
                 "--write-source", written, switch=True)
    viewport = [l.split("\t")[1] for l in lines if re.match(r"^\d+\tViewport3D\.", l)]
    checks.equal("24 viewport properties in order", viewport[:3] + viewport[-2:],
                 ["Viewport3D.Quality", "Viewport3D.Pages.Total.Visible", "Viewport3D.Pages.Width",
                  "Viewport3D.Reflection", "Viewport3D.Transparency"])
    checks.equal("24 viewport properties", len(viewport), 24)
    shown = values(lines)
    checks.equal("negative elevation", shown.get("Viewport3D.Camera.Elevation", ["?"])[:1], ["-45"])
    checks.equal("translation expression", shown.get("Viewport3D.Translation.X"), ["0", "page()*10"])
    checks.true("pages width takes no expression", REFUSED in lines)
    describe(written, [("gridvale.viewport3d.camera.elevation", "-45"), ("gridvale.viewport3d.quality", "2")],
             "viewport")
    lines = host("--painter", "report", grid, "--ptype", "gridvale")
    checks.true("no viewport properties without the switch", not any("\tViewport3D." in l for l in lines))


def ole_control(tmp):
    # ---- The OLE report's control.
    ole = os.path.join(tmp, "ole.srd")
    write(ole, OLE)
    written = os.path.join(tmp, "ole_out.srd")
    xml_path = os.path.join(tmp, "ole_out.xml")
    lines = host("--status-lines", "--painter", "report", ole, "--ptype", "gridvale",
                 "--set", "gridvale", "Name", "city", "--set", "gridvale", "Name", "ole_sales",
                 "--set", "gridvale", "Clientname", "Sales", "--set", "gridvale", "DisplayType", "0",
                 "--text-answer", "city, state", "--command", "gridvale", "GroupBy", "--ptype", "gridvale",
                 "--write-source", written, "--write-xml", xml_path)
    checks.true("OLE type line", "type Gridvale 103 Gridvale_gv" in lines)
    checks.true("client name untitled", "394\tClientname\tuntitled" in lines)
    checks.true("duplicate name refused", REFUSED in lines)
    checks.true("status 3619 names the refused name",
                "status 3619 error|'city' is not a valid name or is already in use." in lines)
    checks.true("data dialog told the group-by text", "ole-data 1\\tcity" in lines)
    checks.true("GroupBy item shows the dialog's text", "item GroupBy\tcity, state\tshown enabled" in lines)
    shown = values(lines)
    for name, value in {"Name": "ole_sales", "Clientname": "Sales", "Contentsallowed": "2", "DisplayType": "0",
                        "Activation": "1", "GroupBy": "city, state", "Target": "city"}.items():
        checks.equal("OLE " + name, shown.get(name, ["?"])[:1], [value])
    describe(written, [("ole_sales.clientname", "Sales"), ("ole_sales.displaytype", "0"),
                       ("ole_sales.contentsallowed", "2"), ("ole_sales.groupby", "city, state")], "OLE")
    valid_xml(xml_path, "OLE")
    # The control takes the run-time options at once.
    lines = host("--painter", "report", ole, "--ole-calls", "--set", "gridvale", "Contentsallowed", "1",
                 "--set", "gridvale", "Activation", "2", "--set", "gridvale", "DisplayType", "1",
                 "--set", "gridvale", "LinkUpdateOptions", "1")
    checks.equal("OLE report's run-time calls", [l for l in lines if l.startswith("rtole ")],
                 ["rtole RtOleSetContentsAllowed 1", "rtole RtOleSetDisplayType 1", "rtole RtOleSetLinkUpdate 1"])


def alone(test):
    """The test as a part standing alone, in a folder of its own."""
    def part():
        with temp_dir() as tmp:
            test(tmp)
    return part


# In an order that gives the shares equal work.
run_share(*map(alone, [cd_insert_label, grid_lines, badge_label, random_labels, default_labels, ole_control,
                       crosstab_lines, many_labels, viewport]))
checks.done()
