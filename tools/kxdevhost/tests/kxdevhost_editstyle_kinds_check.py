# kx_add_test: FOCUS
"""The drop-down report, check box, radio buttons, ink edit and edit mask kinds of a column
through kxdevhost --ptype, --set, --expr, --list: system ids and help topics, the
kinds' rows after the column's, values with their edge cases, refused expressions, the
property list's items (hidden ink rows, the check box values, the mask
and spin items) and the control-window factories (--mt); after the edits the written source compiles and gvtool describes the new
values, and the XML form validates against the DTD."""
import os
import subprocess

from kxcheck import SOURCE as SOURCE_DIR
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

    # The refusals of the check box values and of the mask show their texts in the status bar.
    lines = host("--status-lines", "--painter", "report", path, "--prop", "active", "Name",
                 "--list-set", "active", "Checkbox.off", "Y", "--list-set", "born", "Editmask.Mask", "zz[[",
                 "--list-choices", "--prop", "born", "Name", "--list")
    checks.equal("status texts", [l for l in lines if l.startswith(("status 3230", "status 3891"))],
                 ["status 3230|CheckBox ON/OFF/OTHER values need to be unique",
                  "status 3891 error|Specified edit mask is invalid."])
    # The Format row's menu lists its entries (without stored formats, the general one).
    rows = [i for i, l in enumerate(lines) if l.startswith("item Format\t")]
    checks.equal("format menu entries", lines[rows[-1] + 1:rows[-1] + 2] if rows else [], ["choice [General]\t[General]"])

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


    # The edits reach the written source (gvtool describes them) and its XML form (valid).
    written = os.path.join(tmp, "written.srd")
    xml = os.path.join(tmp, "written.xml")
    lines = host("--painter", "report", path,
                 "--set", "note", "Ink.Color", "255", "--set", "note", "InkEdit.Factoid", "DIGIT",
                 "--set", "note", "Ink.IgnorePressure", "yes",
                 "--set", "born", "Editmask.Spin", "yes", "--set", "born", "Editmask.SpinIncr", "3",
                 "--set", "born", "Editmask.DDCalendar", "yes", "--set", "born", "Editmask.DDCal_BackColor", "255",
                 "--set", "code", "ddgv.Lines", "7", "--set", "size", "Radiobuttons.Columns", "3",
                 "--set", "active", "Checkbox.lefttext", "yes",
                 "--write-source", written, "--write-xml", xml)
    checks.true("written", os.path.exists(written) and os.path.exists(xml))
    code, out = run("gvtool", written, "-d",
                    "note.ink.color note.inkedit.factoid note.ink.ignorepressure born.editmask.spinincr "
                    "born.editmask.ddcal_backcolor code.dddw.lines size.radiobuttons.columns active.checkbox.lefttext",
                    check=False)
    checks.equal("gvtool exit code", code, 0)
    checks.equal("described values", out.strip().split("\n")[-8:], ["255", "DIGIT", "yes", "3", "255", "7", "3", "yes"])
    dtd = os.path.join(SOURCE_DIR, "reportpainter", "sourcewriter", "xml", "gvsource.dtd")
    valid = subprocess.run(["xmllint", "--noout", "--dtdvalid", dtd, xml], capture_output=True, text=True)
    checks.true("XML valid against the DTD " + valid.stderr[:300], valid.returncode == 0)
    text = open(xml, "rb").read()[2:].decode("utf-16-le")
    checks.true("editmask element with the spin increment", "<spinincr>3</spinincr>" in text)
    checks.true("inkedit element", "<inkedit>" in text)

    # Outside hosts: each factory makes its kind over a hidden report control.
    for factory, system in (("DDGV", "332"), ("Checkbox", "335"), ("RadioButton", "337"), ("InkEdit", "331"),
                            ("EditMask", "336")):
        lines = host("--mt", factory, path, "ctl", "--ptype", "ctl")
        checks.true(factory + ": made", "0x00000000" in lines)
        head = [l for l in lines if l.startswith("type ")]
        checks.equal(factory + ": system id", head[0].split(" ")[2] if head else None, system)

checks.done()
