# kx_add_test: FOCUS
"""The graph gob's defaults and three-dimensional dialogs through kxdevhost: --draw calls
kxDrawGraphDefDlg and kxDrawGraph3DDlg on a painter's graph, --dialog answers the real
dialog windows. A confirmed dialog gives the text back and puts its settings into the graph
(read back with --prop, and in the written source that gvtool compiles and describes); a
cancelled one, a field that is not a number and a value the graph refuses leave the text
and the graph as they were; a text over 155 characters shows no dialog."""
import os
import re

from kxcheck import Checks, run, temp_dir

checks = Checks()

SOURCE = ("release 17;\r\ngridvale(units=1 processing=0)\r\ndetail(height=20)\r\nsummary(height=220)\r\n"
          "table(column=(type=char(10) name=dept dbname=\"dept\") column=(type=number name=amount "
          "dbname=\"amount\"))\r\n"
          "graph(band=summary name=g_sales x=\"10\" y=\"5\" height=\"200\" width=\"300\" graphtype=\"7\" "
          "title=\"Sales\" category=\"dept\" values=\"sum(amount for graph)\" rotation=\"-20\" "
          "elevation=\"20\" perspective=\"2\" depth=\"100\" spacing=\"100\" legend=\"2\" range=0)\r\n")

DEFAULTS = ["--draw", "kxDrawGraphDefDlg", "@1", "w:156:Sales", "7", "8", "9"]
PROPS = ["GraphType", "Title", "Legend", "Spacing", "OverlapPercent", "Render3D", "Rotation", "Elevation",
         "Perspective", "Depth"]
BEFORE = {"GraphType": "7", "Title": "Sales", "Spacing": "100", "OverlapPercent": "0", "Rotation": "-20",
          "Elevation": "20", "Perspective": "2", "Depth": "100"}


def host(*args):
    code, out = run("kxdevhost", *args, check=False, timeout=240)
    checks.equal("exit code of %r" % (args[3:8],), code, 0)
    return out.splitlines()


def props(lines):
    """The last value --prop printed for each property."""
    found = {}
    for line in lines:
        parts = line.split("\t")
        if len(parts) >= 3 and parts[0].isdigit():
            found[parts[1]] = parts[2]
    return found


def reads(path, *args):
    args = list(args)
    for name in PROPS:
        args += ["--prop", "g_sales", name]
    return host("--painter", "report", path, *args)


def answers(lines):
    """The result lines of the --draw calls: the number, then the text buffer."""
    return [l for l in lines if re.match(r"^-?\d+ ", l)]


def unchanged(label, lines):
    found = props(lines)
    for name, value in BEFORE.items():
        checks.equal("%s: %s as it was" % (label, name), found.get(name), value)


with temp_dir() as tmp:
    path = os.path.join(tmp, "graph.srd")
    with open(path, "w", newline="") as f:
        f.write(SOURCE)

    # The defaults dialog shows the text and the graph's settings; confirmed, the text
    # comes back and the settings are the graph's.
    written = os.path.join(tmp, "defaults.srd")
    lines = reads(path, "--dialog", "?100;?110;?111;?112;?113;100=Profit by department;110=1;111=3;112=150;"
                  "113=40;1", *DEFAULTS, "--write-source", written)
    checks.true("defaults dialog shown", "DIALOG: Graph Defaults" in lines)
    for shown in ("100: Sales", "110: 6", "111: 2", "112: 100", "113: 0"):
        checks.true("defaults dialog shows %s" % shown, shown in lines)
    checks.equal("confirmed: 1 and the new text", answers(lines), ["1 Profit by department"])
    found = props(lines)
    for name, value in (("Title", "Profit by department"), ("GraphType", "2"), ("Legend", "3"), ("Spacing", "150"),
                        ("OverlapPercent", "40"), ("Rotation", "-20")):
        checks.equal("after the defaults dialog %s" % name, found.get(name), value)
    legend = found.get("Legend")
    code, out = run("gvtool", written, "-d", "g_sales.title", "-d", "g_sales.graphtype", "-d", "g_sales.spacing",
                    "-d", "g_sales.overlappercent", "-d", "g_sales.legend", check=False)
    checks.equal("gvtool compiles the source written after the defaults dialog", code, 0)
    checks.equal("the written graph described",
                 [a.strip().strip('"') for a in out.split("\n")][:5],
                 ["Profit by department", "2", "150", "40", legend])

    # The three-dimensional dialog, confirmed.
    written = os.path.join(tmp, "threed.srd")
    lines = reads(path, "--dialog", "?100;?120;?121;?122;?123;?124;100=Sales in 3D;120;121=35;122=25;123=5;"
                  "124=150;1", "--draw", "kxDrawGraph3DDlg", "@1", "w:156:Sales", "4", "--write-source", written)
    checks.true("three-dimensional dialog shown", "DIALOG: Graph 3D Settings" in lines)
    for shown in ("100: Sales", "121: -20", "122: 20", "123: 2", "124: 100"):
        checks.true("three-dimensional dialog shows %s" % shown, shown in lines)
    checks.equal("confirmed: 1 and the new text", answers(lines), ["1 Sales in 3D"])
    found = props(lines)
    for name, value in (("Title", "Sales in 3D"), ("Render3D", "1"), ("Rotation", "35"), ("Elevation", "25"),
                        ("Perspective", "5"), ("Depth", "150"), ("GraphType", "7")):
        checks.equal("after the three-dimensional dialog %s" % name, found.get(name), value)
    code, out = run("gvtool", written, "-d", "g_sales.title", "-d", "g_sales.render3d", "-d", "g_sales.rotation",
                    "-d", "g_sales.elevation", "-d", "g_sales.perspective", "-d", "g_sales.depth", check=False)
    checks.equal("gvtool compiles the source written after the three-dimensional dialog", code, 0)
    checks.equal("the written three-dimensional settings described",
                 [a.strip().strip('"') for a in out.split("\n")][:6], ["Sales in 3D", "1", "35", "25", "5", "150"])

    # Cancelled, not a number, refused: the text and the graph as they were. The refused
    # overlap (a line graph has none) comes after a type and a spacing change that are
    # put back.
    cases = [
        ("cancelled", DEFAULTS, "100=Other;110=1;112=300;2", []),
        ("not a number", DEFAULTS, "112=12x;1;?101;2", ["101: Spacing must be a whole number."]),
        ("refused", DEFAULTS, "110=3;112=300;113=50;1;?101;?110;2",
         ["101: The graph does not take 50 as Overlap.", "110: 3"]),
        ("cancelled 3D", ["--draw", "kxDrawGraph3DDlg", "@1", "w:156:Sales", "4"], "121=10;124=200;2", []),
        ("3D not a number", ["--draw", "kxDrawGraph3DDlg", "@1", "w:156:Sales", "4"], "123=;121=1.5;1;?101;2",
         ["101: Rotation must be a whole number."]),
    ]
    for label, call, script, shown in cases:
        written = os.path.join(tmp, "kept.srd")
        lines = reads(path, "--dialog", script, *call, "--write-source", written)
        checks.equal("%s: 0 and the text as it was" % label, answers(lines), ["0 Sales"])
        for line in shown:
            checks.true("%s: %s" % (label, line), line in lines)
        unchanged(label, lines)
        code, out = run("gvtool", written, "-d", "g_sales.title", "-d", "g_sales.spacing", "-d", "g_sales.rotation",
                        "-d", "g_sales.depth", check=False)
        checks.equal("%s: the written source compiles" % label, code, 0)
        checks.equal("%s: the written graph as it was" % label, [a.strip().strip('"') for a in out.split("\n")][:4],
                     ["Sales", "100", "-20", "100"])

    # A text over 155 characters shows no dialog; 155 fit.
    for size, result, dialog in ((156, "0", False), (155, "1", True)):
        text = "t" * size
        lines = reads(path, "--dialog", "1", "--draw", "kxDrawGraphDefDlg", "@1", "w:400:" + text, "7", "8", "9")
        checks.equal("%d characters: the answer and the text" % size, answers(lines), [result + " " + text])
        checks.equal("%d characters: dialog shown" % size, "DIALOG: Graph Defaults" in lines, dialog)

checks.done()
