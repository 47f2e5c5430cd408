# kx_add_test: FOCUS
"""The property types of columns with the edit, drop-down list box and rich text edit styles
through kxdevhost --ptype, --set, --expr, --list-set and --mt: each kind's type line and
rows, values and expressions with their edge cases, the change of edit style through the
EditStyle item (message 3203), the control-window factories, and the outside check: after
the edits --write-source writes a source that gvtool compiles and describes with the new
values, and the XML form of the same report validates against the DTD."""
import os
import re
import subprocess

from kxcheck import SOURCE, Checks, run, temp_dir

checks = Checks()
DTD = os.path.join(SOURCE, "reportpainter", "sourcewriter", "xml", "gvsource.dtd")
REFUSED = "0x80004005"
MODIFY = "publish 0x000084d3 "

REPORT = ("release 17;\r\ngridvale(units=1 processing=%d)\r\nheader(height=20)\r\ndetail(height=60)\r\n"
          "summary(height=0)\r\nfooter(height=0)\r\n"
          "table(column=(type=char(10) name=code dbname=\"code\")\r\n"
          " column=(type=char(1) name=kind dbname=\"kind\" values=\"Alpha\tA/Beta\tB/\")\r\n"
          " column=(type=char(200) name=note dbname=\"note\")\r\n"
          " retrieve=\"select code, kind, note from t\")\r\n"
          "column(band=detail id=1 x=\"10\" y=\"2\" height=\"16\" width=\"60\" name=code format=\"[general]\" "
          "edit.limit=10 edit.autoselect=yes)\r\n"
          "column(band=detail id=2 x=\"80\" y=\"2\" height=\"16\" width=\"60\" name=kind "
          "ddlb.limit=0 ddlb.allowedit=no ddlb.case=any)\r\n"
          "column(band=detail id=3 x=\"150\" y=\"2\" height=\"16\" width=\"60\" name=note "
          "richedit.limit=0 richedit.autoselect=no)\r\n")

COLUMN = ["Accelerator", "Alignment", "Height.AutoSize", "border", "bitmapname", "Protect",
          "Criteria.override_edit", "Criteria.required", "RightToLeft", "Id", "TabSequence", "Format",
          "Font.Face", "Font.Height", "Font.Weight", "Font.Italic", "Font.Underline", "Font.Strikethrough",
          "Color", "transparency", "Font.CharSet", "Font.Pitch", "Font.Family", "Font.Escapement",
          "AccessibleName", "AccessibleDescription", "AccessibleRole"]
KINDS = {
    "code": ("type code 334 Gridvale_esEdit",
             ["Edit.AutoSelect", "Edit.Case", "Edit.DisplayOnly", "Edit.FocusRectangle", "Edit.Format", "Edit.Limit",
              "Edit.NilIsNull", "Edit.Password", "Edit.Required", "Edit.AutoHScroll", "Edit.AutoVScroll",
              "Edit.HScrollBar", "Edit.VScrollBar", "Edit.CodeTable", "Edit.ValidateCode", "Values",
              "Edit.UseEllipsis"]),
    "kind": ("type kind 333 Gridvale_esDDLB",
             ["ddlb.AllowEdit", "ddlb.AutoHScroll", "ddlb.Sorted", "ddlb.Case", "ddlb.NilIsNull", "ddlb.Required",
              "ddlb.ShowList", "ddlb.UseAsBorder", "ddlb.VScrollBar", "ddlb.Limit", "Values"]),
    "note": ("type note 354 Gridvale_esEdit",
             ["RichEdit.AutoSelect", "RichEdit.DisplayOnly", "RichEdit.FocusRectangle", "RichEdit.Limit",
              "RichEdit.NilIsNull", "RichEdit.Required", "RichEdit.VScrollBar"]),
}


def host(*args):
    code, out = run("kxdevhost", *args, check=False, timeout=240)
    checks.equal("exit code of %r" % (args[:6],), code, 0)
    return out.splitlines()


def rows(lines, head):
    """The row names of the --ptype block that starts with the type line `head`."""
    found, inside = [], False
    for line in lines:
        if line.startswith("type "):
            inside = line == head
        elif inside and re.match(r"^\d+\t", line):
            found.append(line.split("\t")[1])
        else:
            inside = False
    return found


def reads(lines, prop, value):
    return any(re.match(r"^\d+\t%s\t%s(\t.*)?$" % (re.escape(prop), re.escape(value)), l) for l in lines)


with temp_dir() as tmp:
    free = os.path.join(tmp, "columns.srd")
    with open(free, "w", newline="") as f:
        f.write(REPORT % 0)

    # Registration: the column's rows after the positioned ones, then the kind's.
    args = ["--painter", "report", free]
    for name in KINDS:
        args += ["--ptype", name]
    lines = host(*args)
    for name, (head, own) in KINDS.items():
        checks.true(name + ": type line", head in lines)
        found = rows(lines, head)
        checks.equal(name + ": column and kind rows", found[-len(COLUMN) - len(own):], COLUMN + own)

    # Presentation styles: Width.AutoSize in the grid styles, no Protect in a crosstab.
    for processing, width, protect in ((1, True, True), (4, False, False), (0, False, True)):
        path = os.path.join(tmp, "style%d.srd" % processing)
        with open(path, "w", newline="") as f:
            f.write(REPORT % processing)
        lines = host("--painter", "report", path, "--ptype", "code")
        found = rows(lines, KINDS["code"][0])
        checks.equal("processing %d: Width.AutoSize" % processing, "Width.AutoSize" in found, width)
        checks.equal("processing %d: Protect" % processing, "Protect" in found, protect)

    # Control-window mode: the exported factories' types over a hidden control of the report.
    lines = host("--mt", "Edit", free, "code", "--ptype", "code", "--mt", "DDLB", free, "kind", "--ptype", "kind",
                 "--mt", "Rich", free, "note", "--ptype", "note",
                 "--set", "kind", "ddlb.Case", "2", "--prop", "kind", "ddlb.Case",
                 "--set", "code", "Edit.Case", "1", "--prop", "code", "Edit.Case")
    for name, (head, own) in KINDS.items():
        checks.true(name + ": control-window type line", head in lines)
        checks.equal(name + ": control-window kind rows", rows(lines, head)[-len(own):], own)
    checks.true("control-window limit", reads(lines, "Edit.Limit", "10"))
    checks.true("control-window code table", reads(lines, "Values", "Alpha\\tA/Beta\\tB/"))
    # A case is described as its word and shown as its number, for every kind's case.
    checks.true("control-window drop-down case loaded as any", "338\tddlb.Case\t0" in lines)
    checks.true("control-window drop-down case set", "338\tddlb.Case\t2" in lines)
    checks.true("control-window edit case set", "339\tEdit.Case\t1" in lines)

    # Values and expressions through the host, each read back.
    edits = [("code", "Accelerator", "xyz", "x"), ("code", "Alignment", "7", "7"),
             ("code", "Criteria.required", "Yes", "no"), ("code", "Criteria.override_edit", "yes", "yes"),
             ("code", "RightToLeft", "1", "1"), ("code", "bitmapname", "yes", "yes"),
             ("code", "Font.Face", "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmn", "ABCDEFGHIJKLMNOPQRSTUVWXYZabcde"),
             ("code", "Font.Escapement", "90", "Use Expression Button"),
             ("code", "Edit.Limit", "70000", "4464"), ("code", "Edit.Case", "3", "0"), ("code", "Edit.Case", "1", "1"),
             ("code", "Edit.FocusRectangle", "no", "no"), ("code", "Edit.Required", "yes", "yes"),
             ("code", "Format", "#,##0", "#,##0"), ("code", "Edit.Password", "yes", "yes"),
             ("kind", "ddlb.Sorted", "yes", "yes"), ("kind", "ddlb.Case", "2", "2"), ("kind", "ddlb.Limit", "12", "12"),
             ("kind", "ddlb.AllowEdit", "yes", "yes"),
             ("note", "RichEdit.Required", "yes", "yes"), ("note", "RichEdit.VScrollBar", "yes", "yes"),
             ("note", "RichEdit.Limit", "300", "300")]
    args = ["--painter", "report", free, "--publisher"]
    for obj, prop, value, _ in edits:
        args += ["--set", obj, prop, value, "--prop", obj, prop]
    args += ["--prop", "code", "Format",
             "--expr", "code", "Font.Weight", "if(code='a',700,400)", "--prop", "code", "Font.Weight",
             "--expr", "code", "Protect", "if(code='b',1,0)", "--prop", "code", "Protect",
             "--expr", "code", "Edit.Limit", "1", "--expr", "kind", "ddlb.Case", "1",
             "--expr", "note", "RichEdit.Limit", "1"]
    written = os.path.join(tmp, "written.srd")
    xml_path = os.path.join(tmp, "written.xml")
    args += ["--write-source", written, "--write-xml", xml_path]
    lines = host(*args)
    for obj, prop, value, shown in edits:
        checks.true("%s.%s=%r reads %r" % (obj, prop, value, shown), reads(lines, prop, shown))
    checks.true("password gives the format of asterisks", reads(lines, "Format", "*********"))
    checks.true("font weight expression kept",
                any(l.startswith("320\tFont.Weight\t") and l.endswith("\tif(code='a',700,400)") for l in lines))
    checks.true("protect value and expression are one text",
                "317\tProtect\tif(code='b',1,0)\tif(code='b',1,0)" in lines)
    # Refused: the escapement's value, the Protect expression (taken as its value) and the
    # expressions of the kinds' own rows.
    checks.equal("refusals", lines.count(REFUSED), 5)
    modifies = [l[len(MODIFY):] for l in lines if l.startswith(MODIFY)]
    checks.true("cases sent by their words: %r" % modifies,
                "kind.ddlb.Case='lower'" in modifies and "code.Edit.Case='upper'" in modifies)

    # The outside check: the written source compiles and describes the new values.
    requests = [("code.accelerator", "x"), ("code.alignment", "7"), ("code.criteria.required", "no"),
                ("code.criteria.override_edit", "yes"), ("code.bitmapname", "yes"), ("code.edit.limit", "4464"),
                ("code.edit.case", "upper"), ("code.edit.focusrectangle", "no"), ("code.edit.required", "yes"),
                ("code.edit.password", "yes"), ("code.format", "*********"),
                ("code.font.face", "ABCDEFGHIJKLMNOPQRSTUVWXYZabcde"), ("kind.ddlb.sorted", "yes"),
                ("kind.ddlb.case", "lower"), ("kind.ddlb.limit", "12"), ("kind.ddlb.allowedit", "yes"),
                ("note.richedit.required", "yes"), ("note.richedit.vscrollbar", "yes"),
                ("note.richedit.limit", "300")]
    checks.true("source written", os.path.exists(written))
    args = [written]
    for request, _ in requests:
        args += ["-d", request]
    code, out = run("gvtool", *args, check=False)
    checks.equal("gvtool compiles the written source", code, 0)
    answers = [a.strip() for a in out.split("\n")]
    for (request, value), answer in zip(requests, answers):
        checks.equal("%s describes" % request, answer.strip('"'), value)
    checks.true("protect written", "if(code='b',1,0)" in open(written, "rb").read()[2:].decode("utf-16-le"))

    lint = subprocess.run(["xmllint", "--noout", "--dtdvalid", DTD, xml_path], capture_output=True, text=True)
    checks.true("XML form valid against the DTD " + lint.stderr[:300], lint.returncode == 0)
    xml_text = open(xml_path, "rb").read()[2:].decode("utf-16-le")
    rich = re.search(r"<richedit>(.*?)</richedit>", xml_text, re.S)
    checks.true("richedit element written", rich is not None)
    if rich:
        checks.true("richedit required", "<required>yes</required>" in rich.group(1))
        checks.true("richedit vscrollbar", "<vscrollbar>yes</vscrollbar>" in rich.group(1))
        checks.true("richedit limit", "<limit>300</limit>" in rich.group(1))

    # The sample follows the format; the style items show the column's style.
    lines = host("--painter", "report", free, "--list-set", "code", "Format", "@@@-@@")
    checks.true("sample of the new format", "item SampleFormat\tABC-DE\tshown enabled" in lines)
    checks.true("style type of an edit column", "item EditStyle\t1\tshown enabled" in lines)

    # The change of edit style through the EditStyle item: the painter window's message 3203
    # gives the column the chosen style, its word and defaults, and the type of the new kind.
    changes = [("code", "2", "type code 333 Gridvale_esDDLB", "code.ddlb.limit"),
               ("kind", "128", "type kind 354 Gridvale_esEdit", "kind.richedit.limit"),
               ("note", "1", "type note 334 Gridvale_esEdit", "note.edit.limit")]
    args = ["--painter", "report", free]
    for obj, style, _, _ in changes:
        args += ["--list-set", obj, "EditStyle", style, "--ptype", obj]
    changed = os.path.join(tmp, "changed.srd")
    args += ["--write-source", changed]
    lines = host(*args)
    for obj, style, head, _ in changes:
        checks.true("%s: style %s gives %s" % (obj, style, head), head in lines)
        checks.true("%s: EditStyle item shows %s" % (obj, style), "item EditStyle\t%s\tshown enabled" % style in lines)
    args = [changed]
    for _, _, _, request in changes:
        args += ["-d", request]
    code, out = run("gvtool", *args, check=False)
    checks.equal("gvtool compiles the changed source", code, 0)
    answers = [a.strip() for a in out.split("\n") if a.strip()]
    checks.true("the new styles describe their limits: %r" % answers,
                len(answers) >= 3 and all(a not in ("!", "?") for a in answers[:3]))

checks.done()
