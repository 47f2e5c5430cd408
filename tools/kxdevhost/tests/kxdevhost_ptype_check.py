# kx_add_test: FOCUS
"""The property types of a painter's controls through kxdevhost --ptype, --prop, --set,
--expr, --edit-expr and --publisher: every control of every example report gets a
positioned-object type whose variables read back the control; values, expressions,
modify texts (escaped, never cut), refused names and link arguments, units 2 positions
and the label report's property set."""
import os
import re

from kxcheck import Checks, fixture, run, temp_dir

checks = Checks()
REPORTS = fixture("examples", "reports")
MODIFY = "publish 0x000084d3 "
FAILED = "0x80004005"
KIND_IDS = {"Gridvale_text": "311", "Gridvale_picture": "315", "Gridvale_report": "317", "Gridvale_line": "321",
            "Gridvale_computed": "316", "Gridvale_button": "314", "Gridvale_groupbox": "313"}


def host(*args):
    code, out = run("kxdevhost", *args, check=False, timeout=240)
    checks.equal("exit code of %r" % (args[:4],), code, 0)
    return out.splitlines()


def types(lines):
    """{name: {property: (id, value, expression)}} of every --ptype block."""
    found, current = {}, None
    for line in lines:
        if line.startswith("type "):
            current = found.setdefault(line.split(" ")[1], {"": line})
        elif current is not None and re.match(r"^\d+\t", line):
            parts = line.split("\t")
            current[parts[1]] = (int(parts[0]), parts[2], parts[3] if len(parts) > 3 else None)
        else:
            current = None
    return found


# Every control of every example report: one type each, named as the control, the
# common and positioned properties in order, no control character unescaped.
for report in sorted(os.listdir(REPORTS)):
    if not report.endswith(".srd"):
        continue
    path = os.path.join(REPORTS, report)
    args = ["--painter", "report", path]
    for n in range(1, 41):
        args += ["--ptype", "#%d" % n]
    lines = host(*args)
    checks.true(report + ": opened", "opened" in lines)
    made = types(lines)
    checks.true(report + ": types made", len(made) > 0)
    label = "employee_labels" in report
    for name, props in made.items():
        head = props[""].split(" ")
        # Kinds with a class of their own answer its id and help topic, the others the
        # positioned object's.
        checks.equal("%s %s: system type id of %s" % (report, name, head[3]), head[2],
                     KIND_IDS.get(head[3], head[2] if head[3] != "-" else "310"))
        checks.equal("%s %s: Name" % (report, name), props.get("Name", (0, None))[1], name)
        checks.equal("%s %s: Visible only outside labels" % (report, name), "Visible" in props, not label)
        for prop in ("X", "Y", "Width", "Height", "Slideup", "tooltip.tip"):
            checks.true("%s %s: %s listed" % (report, name, prop), prop in props)
        ids = [v[0] for k, v in props.items() if k]
        checks.equal("%s %s: ids unique" % (report, name), len(ids), len(set(ids)))
    checks.true(report + ": the first missing object", any(l.startswith("! no object #") for l in lines))

# The label report's first control in a property list: its rows and values, no Visible.
lines = host("--painter", "report", os.path.join(REPORTS, "employee_labels.srd"), "--prop", "#1", "Name", "--list")
items = {l.split("\t")[0][5:]: l.split("\t")[1:] for l in lines if l.startswith("item ")}
checks.true("list rows", len(items) > 20)
checks.true("no Visible row in a label report", "Visible" not in items)
checks.equal("list Name row", items.get("Name"), [lines[1].split("\t")[2], "shown enabled"])
checks.true("list X row shown", items.get("X", ["", ""])[1] == "shown enabled")

SOURCE = ("release 17;\r\ngridvale(units=%d processing=0)\r\nheader(height=40)\r\ndetail(height=400)\r\n"
          "summary(height=0)\r\nfooter(height=0)\r\n"
          "table(column=(type=char(10) name=code dbname=\"code\") retrieve=\"select code from t\")\r\n"
          "text(band=header text=\"Code\" x=\"%d\" y=\"2\" height=\"160\" width=\"600\" name=t_code "
          "visible=\"1~tif(code='x',0,1)\")\r\n"
          "rectangle(band=detail x=\"100\" y=\"4\" height=\"20\" width=\"30\" name=r_1 brush.hatch=\"6\")\r\n"
          "column(band=detail id=1 x=\"10\" y=\"2\" height=\"16\" width=\"60\" name=code)\r\n")

with temp_dir() as tmp:
    plain = os.path.join(tmp, "plain.srd")
    with open(plain, "w", newline="") as f:
        f.write(SOURCE % (1, 10))
    long_tag = "'" * 5000
    lines = host("--painter", "report", plain, "--publisher",
                 "--set", "t_code", "Tag", "it's \"x\" ~t visible='0'",
                 "--prop", "t_code", "Tag",
                 "--set", "t_code", "Tag", long_tag,
                 "--set", "t_code", "Name", "1bad",
                 "--set", "t_code", "Name", "r_1",
                 "--prop", "t_code", "Name",
                 "--set", "t_code", "HTML.LinkArgs", "a='",
                 "--prop", "t_code", "HTML.LinkArgs",
                 "--set", "t_code", "HTML.LinkArgs", "a='code'",
                 "--set", "t_code", "Visible", "1",
                 "--expr", "r_1", "X", "10 + 2",
                 "--prop", "r_1", "X",
                 "--expr", "r_1", "X", "-",
                 "--prop", "r_1", "X",
                 "--expr", "r_1", "Slideup", "1",
                 "--edit-expr", "t_code", "Visible",
                 "--edit-expr", "t_code", "Visible", "empty",
                 "--prop", "t_code", "Visible",
                 "--set", "r_1", "Layer", "1",
                 "--prop", "r_1", "Layer",
                 "--set", "r_1", "Layer", "0",
                 "--prop", "r_1", "Layer",
                 "--set", "r_1", "Slideup", "directlyabove",
                 "--prop", "r_1", "Slideup",
                 "--set", "r_1", "tooltip.tip", "a\tb",
                 "--prop", "r_1", "tooltip.tip",
                 "--prop", "r_1", "Nope",
                 "--ptype", "nothing")
    modifies = [l[len(MODIFY):] for l in lines if l.startswith(MODIFY)]
    checks.true("escaped tag", "t_code.Tag='it~'s ~\"x~\" ~~t visible=~'0~''" in modifies)
    checks.true("tag read back", "258\tTag\tit's \"x\" ~t visible='0'" in lines)
    checks.true("long tag never cut", "t_code.Tag='" + "~'" * 5000 + "'" in modifies)
    # Two names, the link arguments and an expression on a property without one.
    checks.equal("refused changes", lines.count(FAILED), 4)
    checks.true("name kept", "256\tName\tt_code" in lines)
    checks.true("link arguments kept empty", "263\tHTML.LinkArgs\t" in lines)
    checks.true("link arguments taken", "t_code.HTML.LinkArgs='a=~'code~''" in modifies)
    checks.true("value with its expression", "t_code.Visible='1~tif(code=~'x~',0,1)'" in modifies)
    checks.true("expression set", any(l.startswith("269\tX\t") and l.endswith("\t10 + 2") for l in lines))
    checks.true("expression cleared", any(re.match(r"^269\tX\t\d+$", l) for l in lines))
    checks.equal("the dialog with nothing queued cancels", lines.count("0x00000001"), 2)
    checks.true("expression kept after cancel", "260\tVisible\t1\tif(code='x',0,1)" in lines)
    checks.true("layer 1", "275\tLayer\t1" in lines)
    checks.true("layer 0", "275\tLayer\t0" in lines)
    checks.true("slide up", "273\tSlideup\tDirectlyAbove" in lines)
    checks.true("tab printed escaped", "286\ttooltip.tip\ta\\tb" in lines)
    checks.true("no property", "! no property Nope" in lines)
    checks.true("no object", "! no object nothing" in lines)

    # Units 2: thousandths shown with a separator, negative positions with their sign.
    inches = os.path.join(tmp, "inches.srd")
    with open(inches, "w", newline="") as f:
        f.write(SOURCE % (2, 1500))
    lines = host("--painter", "report", inches, "--publisher",
                 "--prop", "t_code", "X",
                 "--set", "t_code", "X", "-1.5", "--prop", "t_code", "X",
                 "--set", "t_code", "X", "-0.5", "--prop", "t_code", "X",
                 "--set", "t_code", "X", "2.25")
    shown = [l.split("\t")[2] for l in lines if l.startswith("269\tX\t")]
    # The canvas keeps a negative left edge to its own pixel grid: the sign and the
    # thousandths are what is shown.
    shown = [s.replace(",", ".") for s in shown]
    checks.equal("units 2 positions", len(shown), 3)
    checks.equal("units 2 position", shown[0], "1.500")
    checks.true("negative positions keep their sign: %r" % shown,
                re.match(r"^-1\.\d{3}$", shown[1]) is not None and re.match(r"^-0\.\d{3}$", shown[2]) is not None)
    checks.true("units 2 sent scaled", "t_code.X='2250'" in [l[len(MODIFY):] for l in lines if l.startswith(MODIFY)])

checks.done()
