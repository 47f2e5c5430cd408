# kx_add_test: FOCUS
"""The drop-down report, check box, radio buttons, ink edit and edit mask kinds of a column
through kxdevhost --ptype, --set, --expr, --list: system ids and help topics, the
kinds' rows after the column's, values with their edge cases, refused expressions, the
property list's items (hidden ink rows, the check box values, the mask
and spin items)."""
import os

from kxcheck import Checks, run, temp_dir

checks = Checks()
# A refused value or expression: the variable answers E_FAIL.
REFUSED = "0x80004005"

SOURCE = ("release 17;\r\ngridvale(units=1 processing=0)\r\nheader(height=20)\r\ndetail(height=200)\r\n"
          "summary(height=0)\r\nfooter(height=0)\r\n"
          "table(column=(type=char(10) name=code dbname=\"code\")"
          " column=(type=char(1) name=active dbname=\"active\" values=\"Yes\tY/Yes\tN\")"
          " column=(type=char(1) name=size dbname=\"size\" values=\"Small\tS/Large\tL\")"
          " column=(type=char(40) name=note dbname=\"note\")"
          " column=(type=date name=born dbname=\"born\")"
          " retrieve=\"select code, active, size, note, born from t\")\r\n"
          "column(band=detail id=1 x=\"10\" y=\"2\" height=\"16\" width=\"60\" name=code dddw.name=d_codes dddw.displaycolumn=label dddw.datacolumn=code)\r\n"
          "column(band=detail id=2 x=\"10\" y=\"22\" height=\"16\" width=\"60\" name=active checkbox.text=\"Yes\" checkbox.on=\"Y\" checkbox.off=\"N\")\r\n"
          "column(band=detail id=3 x=\"10\" y=\"42\" height=\"16\" width=\"60\" name=size radiobuttons.columns=0)\r\n"
          "column(band=detail id=4 x=\"10\" y=\"62\" height=\"16\" width=\"60\" name=note inkedit.limit=0)\r\n"
          "column(band=detail id=5 x=\"10\" y=\"82\" height=\"16\" width=\"60\" name=born editmask.spin=no)\r\n")


def host(*args):
    code, out = run("kxdevhost", *args, check=False, timeout=240)
    checks.equal("exit code of %r" % (args[:4],), code, 0)
    return out.splitlines()


def props(lines, name):
    """{property: value} of the --ptype block of `name`."""
    found, inside = {}, False
    for line in lines:
        if line.startswith("type "):
            inside = line.split(" ")[1] == name
        elif inside and "\t" in line and line.split("\t")[0].isdigit():
            parts = line.split("\t")
            found[parts[1]] = parts[2]
    return found


with temp_dir() as tmp:
    path = os.path.join(tmp, "styles.srd")
    with open(path, "w", newline="") as f:
        f.write(SOURCE)
    lines = host("--painter", "report", path, *sum((["--ptype", n] for n in ("code", "active", "size", "note", "born")), []))
    heads = {l.split(" ")[1]: l.split(" ")[2:] for l in lines if l.startswith("type ")}
    for name, system, help_topic in (("code", "332", "Gridvale_esDDGV"), ("active", "335", "Gridvale_esCheckbox"),
                                     ("size", "337", "Gridvale_esRadioButtons"), ("note", "331", "Gridvale_esInkEdit"),
                                     ("born", "336", "Gridvale_esMask")):
        checks.equal(name + ": type line", heads.get(name, [None, None])[:2], [system, help_topic])
    checks.equal("radio buttons have one column", props(lines, "size").get("Radiobuttons.Columns"), "1")
    checks.equal("date mask type", props(lines, "born").get("Editmask.Type"), "date")

    lines = host("--painter", "report", path,
                 "--set", "code", "ddgv.PercentWidth", "70000", "--prop", "code", "ddgv.PercentWidth",
                 "--set", "note", "InkEdit.ZoomFactor", "70000", "--prop", "note", "InkEdit.ZoomFactor",
                 "--set", "active", "Checkbox.lefttext", "Yes", "--prop", "active", "Checkbox.lefttext",
                 "--expr", "code", "ddgv.AllowEdit", "1",
                 "--expr", "born", "Editmask.Spin", "1",
                 "--set", "born", "Editmask.Type", "string")
    checks.true("percent width kept in 16 bits", "348\tddgv.PercentWidth\t4464" in lines)
    checks.true("zoom kept in 16 bits", "367\tInkEdit.ZoomFactor\t4464" in lines)
    checks.true("Yes is not yes", "338\tCheckbox.lefttext\tno" in lines)
    checks.equal("refused expressions and type", lines.count(REFUSED), 3)

    lines = host("--painter", "report", path, "--prop", "note", "Name", "--list")
    items = {l.split("\t")[0][5:]: l.split("\t")[1:] for l in lines if l.startswith("item ")}
    for hidden in ("Ink.FitToCurve", "InkEdit.ZoomFactor", "InkEdit.EditBar", "InkEdit.Case", "InkEdit.AutoHScroll",
                   "InkEdit.AutoVScroll"):
        checks.true("ink row hidden: " + hidden, items.get(hidden, ["", ""])[1].startswith("hidden"))
    checks.true("factoid row shown", items.get("InkEdit.Factoid", ["", ""])[1].startswith("shown"))

    lines = host("--painter", "report", path, "--prop", "active", "Name", "--list")
    items = {l.split("\t")[0][5:]: l.split("\t")[1:] for l in lines if l.startswith("item ")}
    checks.equal("check box text", items.get("Checkbox.text", [None])[0], "Yes")
    checks.equal("check box on", items.get("Checkbox.on", [None])[0], "Y")
    checks.equal("check box off", items.get("Checkbox.off", [None])[0], "N")
    checks.true("other state hidden", items.get("Checkbox.other", ["", ""])[1].startswith("hidden"))

    lines = host("--painter", "report", path, "--prop", "born", "Name", "--list")
    items = {l.split("\t")[0][5:]: l.split("\t")[1:] for l in lines if l.startswith("item ")}
    checks.equal("default date mask", items.get("Editmask.Mask", [None])[0], "mm/dd/yy")
    checks.true("spin range row hidden", items.get("Editmask.SpinRange", ["", ""])[1].startswith("hidden"))
    checks.true("spin minimum row", "SpinMin" in items and "SpinMax" in items)


checks.done()
