# kx_add_test: FOCUS
"""The property types of database blobs, OLE objects and ink pictures through kxdevhost
--ptype, --set, --list, --list-set and --command: each kind's rows by file type, the values
read back (the built key clause, the report's OLE client defaults, the client name check,
the OLE options, the ink values), the list items (ROW_IN_DETAIL clamped or hidden, the Rows
choices per group level, an OLE server added with `wine reg add` offered and chosen, the OLE
data dialog answered from --text-answer), the run-time OLE calls of the container options
(--ole-calls), and the outside check: after the edits the
written source compiles with gvtool, which describes the new values, and the XML form
validates against the DTD."""
import os
import re
import subprocess

from kxcheck import SOURCE as TREE, WINE_RUN, Checks, run, temp_dir

checks = Checks()
DTD = os.path.join(TREE, "reportpainter", "sourcewriter", "xml", "gvsource.dtd")
CLASS_KEY = "HKLM\\Software\\Classes\\KxCheck.Sketch"

SOURCE = ("release 17;\r\ngridvale(units=1 processing=0 rows_per_detail=%d)\r\nheader(height=20)\r\n"
          "detail(height=80)\r\nsummary(height=0)\r\nfooter(height=0)\r\n"
          "table(column=(type=long name=emp_id dbname=\"emp.emp_id\" key=yes)\r\n"
          " column=(type=char(10) name=dept dbname=\"emp.dept\" key=yes)\r\n"
          " column=(type=blob name=doc_ole dbname=\"doc\") column=(type=blob name=doc_rtf dbname=\"notes\")\r\n"
          " column=(type=blob name=sig dbname=\"strokes\") column=(type=blob name=doc_two dbname=\"doc2\")\r\n"
          " retrieve=\"select emp_id, dept from emp\" update=\"emp\" updatewhere=0)\r\n"
          "group(level=1 header.height=10 trailer.height=10 by=(\"dept\"))\r\n"
          "group(level=2 header.height=10 trailer.height=10 by=(\"emp_id\"))\r\n"
          "tableblob(band=detail name=doc_ole id=3 x=\"1\" y=\"1\" height=\"20\" width=\"40\" table=\"emp\" "
          "keyclause=\"emp_id = :emp_id\" oleclass=\"KxTest.Drawing\" clientname=\"'Doc'\")\r\n"
          "tableblob(band=detail name=doc_rtf id=4 x=\"50\" y=\"1\" height=\"20\" width=\"40\" table=\"emp\" "
          "keyclause=\"emp_id = :emp_id\" filetype=\"rtf\")\r\n"
          "tableblob(band=detail name=doc_two id=6 x=\"250\" y=\"1\" height=\"20\" width=\"40\" table=\"emp\" "
          "keyclause=\"emp_id = :emp_id\" template=\"two.doc\" clientname=\"'Two'\")\r\n"
          "ole(band=detail x=\"100\" y=\"1\" height=\"30\" width=\"60\" border=\"0\" name=o_1)\r\n"
          "inkpic(band=detail name=sig id=5 x=\"170\" y=\"1\" height=\"20\" width=\"40\" table=\"emp\" "
          "keyclause=\"emp_id = :emp_id\" backimage=\"pad.bmp\" row_in_detail=%d)\r\n")


def host(*args):
    code, out = run("kxdevhost", *args, check=False, timeout=240)
    checks.equal("exit code of %r" % (args[:6],), code, 0)
    return out.splitlines()


def rows(lines, kind_line):
    """The (id, name) rows of the --ptype block that starts with `kind_line`."""
    found, inside = [], False
    for line in lines:
        if line.startswith("type "):
            inside = line.startswith(kind_line)
        elif inside and re.match(r"^\d+\t", line):
            parts = line.split("\t")
            found.append((int(parts[0]), parts[1]))
        else:
            inside = False
    return found


def prop(lines, name):
    """The values of the --prop lines of a property, in order."""
    return [l.split("\t")[2] for l in lines if re.match(r"^\d+\t%s\t" % re.escape(name), l)]


def items(lines, name):
    return [l.split("\t")[1:] for l in lines if l.startswith("item " + name + "\t")]


ACCESS = [(266, "AccessibleName"), (267, "AccessibleDescription"), (268, "AccessibleRole")]
KINDS = {
    "doc_ole": ("type doc_ole 318 Gridvale_dbblob",
                [(301, "border"), (303, "OleClientClass"), (304, "OleClientName"), (302, "KeyClause"),
                 (306, "Template"), (305, "Clientname")] + ACCESS + [(310, "Enabled"), (311, "FocusRectangle")]),
    "doc_rtf": ("type doc_rtf 318 Gridvale_dbblob",
                [(301, "border"), (302, "KeyClause"), (308, "FileType")] + ACCESS +
                [(309, "Height.AutoSize"), (312, "RichEdit.AutoSelect"), (313, "RichEdit.DisplayOnly"),
                 (314, "RichEdit.VScrollBar"), (310, "Enabled")]),
    "o_1": ("type o_1 320 Gridvale_ole",
            [(301, "border"), (303, "Clientname"), (302, "Activation"), (304, "Contentsallowed"),
             (305, "DisplayType"), (307, "LinkUpdateOptions"), (308, "Sizetodisplay"), (306, "GroupBy"),
             (309, "Target"), (310, "Range")] + ACCESS + [(311, "Enabled"), (312, "FocusRectangle")]),
    "sig": ("type sig 319 Gridvale_inkpic",
            [(317, "Enabled"), (301, "border"), (302, "KeyClause"), (313, "InkPic.BackColor"),
             (312, "InkPic.AutoErase"), (314, "InkPic.CollectionMode"), (315, "InkPic.DynamicRendering"),
             (316, "InkPic.EditMode"), (319, "InkPic.EraserWidth"), (318, "InkPic.EraserMode"),
             (320, "InkPic.HighContrastInk"), (321, "InkPic.InkEnabled"), (322, "InkPic.MarginX"),
             (323, "InkPic.MarginY"), (324, "InkPic.PictureSizeMode"), (325, "ROW_IN_DETAIL"),
             (303, "Ink.AntiAliased"), (305, "Ink.IgnorePressure"), (306, "Ink.Color"), (307, "Ink.Height"),
             (308, "Ink.Width"), (309, "Ink.PenTip"), (311, "Ink.Transparency")] + ACCESS),
}

with temp_dir() as tmp:
    path = os.path.join(tmp, "objects.srd")
    with open(path, "w", newline="") as f:
        f.write(SOURCE % (3, 2))

    # Registration: each kind's rows after the positioned ones, in the kind's order.
    args = ["--painter", "report", path]
    for name in KINDS:
        args += ["--ptype", name]
    lines = host(*args)
    for name, (head, own) in KINDS.items():
        checks.true(name + ": type line", head in lines)
        checks.equal(name + ": own rows", rows(lines, head)[-len(own):], own)

    # Values read back after each edit.
    edits = [("doc_ole", "KeyClause", "", "emp_id = :emp_id and dept = :dept"),
             ("doc_ole", "KeyClause", "emp_id = :emp_id", "emp_id = :emp_id"),
             ("doc_ole", "OleClientClass", "Payroll", "Payroll"),
             ("doc_ole", "OleClientName", "Staff", "Staff"),
             ("doc_ole", "Clientname", "   ", "'Doc'"), ("doc_ole", "Clientname", "emp_id + 1", "'Doc'"),
             ("doc_ole", "Clientname", "'Staff ' + dept", "'Staff ' + dept"),
             ("doc_ole", "Template", "staff.doc", "staff.doc"),
             ("doc_rtf", "RichEdit.DisplayOnly", "yes", "yes"), ("doc_rtf", "RichEdit.VScrollBar", "Yes", "no"),
             ("doc_rtf", "Enabled", "no", "no"), ("doc_rtf", "KeyClause", "dept = :dept", "dept = :dept"),
             ("o_1", "Activation", "1", "1"), ("o_1", "Contentsallowed", "1", "1"), ("o_1", "DisplayType", "0", "0"),
             ("o_1", "LinkUpdateOptions", "1", "1"), ("o_1", "Range", "2", "2"), ("o_1", "Range", "-9", "0"),
             ("o_1", "Range", "-1", "-1"), ("o_1", "Sizetodisplay", "0", "0"), ("o_1", "GroupBy", "dept", ""),
             ("o_1", "Clientname", "Sheet", "Sheet"),
             ("sig", "Ink.AntiAliased", "Yes", "no"), ("sig", "InkPic.AutoErase", "yes", "yes"),
             ("sig", "Ink.Color", "255", "255"), ("sig", "InkPic.EditMode", "2", "2")]
    args = ["--painter", "report", path]
    for obj, name, value, _ in edits:
        args += ["--set", obj, name, value, "--prop", obj, name]
    written = os.path.join(tmp, "written.srd")
    xml_path = os.path.join(tmp, "written.xml")
    args += ["--write-source", written, "--write-xml", xml_path]
    lines = host(*args)
    seen = {}
    for obj, name, value, shown in edits:
        values = prop(lines, name)
        index = seen.get(name, 0)
        seen[name] = index + 1
        checks.equal("%s.%s=%r reads" % (obj, name, value), values[index:index + 1], [shown])

    # The client defaults are the report's: set on one blob, another reads them.
    lines = host("--painter", "report", path, "--ptype", "doc_two", "--set", "doc_ole", "OleClientClass", "Payroll",
                 "--ptype", "doc_two")
    checks.equal("client class default, then shared", prop(lines, "OleClientClass"), ["Gridvale", "Payroll"])
    checks.equal("client name default", prop(lines, "OleClientName"), ["Untitled", "Untitled"])

    # The written source compiles and describes the new values.
    requests = [("doc_ole.keyclause", "emp_id = :emp_id"), ("doc_ole.filetype", "ole"), ("doc_ole.clientname", "'Staff ' + dept"),
                ("doc_ole.template", "staff.doc"), ("doc_rtf.richedit.displayonly", "yes"),
                ("doc_rtf.keyclause", "dept = :dept"), ("o_1.activation", "1"), ("o_1.contentsallowed", "1"),
                ("o_1.displaytype", "0"), ("o_1.linkupdateoptions", "1"), ("o_1.range", "-1"),
                # The ink picture is written with its settings.
                ("sig.table", "emp"), ("sig.backimage", "pad.bmp"), ("sig.ink.color", "255"),
                ("sig.inkpic.autoerase", "yes"), ("sig.inkpic.editmode", "2")]
    args = [written]
    for request, _ in requests:
        args += ["-d", request]
    code, out = run("gvtool", *args, check=False)
    checks.equal("gvtool compiles the written source", code, 0)
    answers = [a.strip() for a in out.split("\n")]
    for request, value in requests:
        checks.true("%s describes %r: %r" % (request, value, answers),
                    any(a.strip('"') == value or a.startswith(value + "\t") for a in answers))
    source = open(written, "rb").read()[2:].decode("utf-16-le")
    blobs = [l for l in source.split("\r\n") if l.startswith("tableblob")]
    checks.true("the RTF blob written disabled: %r" % blobs,
                any('keyclause="dept = :dept"' in l and re.search(r" enabled=\"?(0|no)\b", l) for l in blobs))

    valid = subprocess.run(["xmllint", "--noout", "--dtdvalid", DTD, xml_path], capture_output=True, text=True)
    checks.true("XML valid against the DTD " + valid.stderr[:300], valid.returncode == 0)
    xml_text = open(xml_path, "rb").read()[2:].decode("utf-16-le")
    for value in ("dept = :dept", "staff.doc", "'Staff ' + dept"):
        checks.true("XML holds %r" % value, value.replace("'", "&apos;") in xml_text or value in xml_text)

    # ROW_IN_DETAIL: the stored row kept within the detail band's rows, hidden for one row.
    for rows_per_detail, stored, shown, state in ((3, 1, "1", "shown"), (1, 1, None, "hidden")):
        other = os.path.join(tmp, "rows%d.srd" % rows_per_detail)
        with open(other, "w", newline="") as f:
            f.write(SOURCE % (rows_per_detail, stored))
        lines = host("--painter", "report", other, "--prop", "sig", "Name", "--list")
        found = items(lines, "ROW_IN_DETAIL")
        checks.equal("%d rows: ROW_IN_DETAIL" % rows_per_detail,
                     [(i[0] if shown else None, i[1].split(" ")[0]) for i in found], [(shown, state)])
    lines = host("--painter", "report", path, "--set", "sig", "ROW_IN_DETAIL", "5", "--prop", "sig", "Name",
                 "--list", "--prop", "sig", "ROW_IN_DETAIL")
    checks.equal("a row past the band's rows shown as the last", [i[0] for i in items(lines, "ROW_IN_DETAIL")],
                 ["3"])
    checks.equal("and stored so", prop(lines, "ROW_IN_DETAIL")[-1:], ["3"])

    # The container options go to the OLE control's run-time object at once.
    lines = host("--painter", "report", path, "--ole-calls", "--set", "o_1", "Contentsallowed", "1", "--set", "o_1",
                 "Activation", "1", "--set", "o_1", "DisplayType", "0", "--set", "o_1", "LinkUpdateOptions", "1")
    checks.equal("run-time OLE calls", [l for l in lines if l.startswith("rtole ")],
                 ["rtole RtOleSetContentsAllowed 1", "rtole RtOleSetDisplayType 0", "rtole RtOleSetLinkUpdate 1"])

    # The Rows choices end with the group levels: level 2 can be chosen.
    lines = host("--painter", "report", path, "--list-set", "o_1", "Range", "2", "--prop", "o_1", "Range")
    checks.equal("Rows: group 2 chosen", prop(lines, "Range")[-1:], ["2"])

    # The OLE data dialog answered from the text queue; a cancel keeps the text.
    lines = host("--painter", "report", path, "--text-answer", "dept", "--command", "o_1", "GroupBy",
                 "--text-answer", "-", "--command", "o_1", "GroupBy", "--text-answer", "emp_id, dept",
                 "--command", "o_1", "Target", "--prop", "o_1", "GroupBy", "--prop", "o_1", "Target")
    told = [l for l in lines if l.startswith("ole-data ")]
    checks.equal("dialogs told", told, ["ole-data 1\\t", "ole-data 1\\tdept", "ole-data 2\\t"])
    checks.equal("group by kept", prop(lines, "GroupBy")[-1:], ["dept"])
    checks.equal("target taken", prop(lines, "Target")[-1:], ["emp_id, dept"])

    # An OLE server class added to the registry is offered and can be chosen; one without a
    # StdFileEditing server is not.
    reg = lambda *a: subprocess.run([WINE_RUN, "reg", *a], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    reg("add", CLASS_KEY, "/ve", "/d", "Kx Check Sketch", "/f")
    reg("add", CLASS_KEY + "\\protocol\\StdFileEditing\\server", "/ve", "/d", "sketch.exe", "/f")
    reg("add", CLASS_KEY + "Bare", "/ve", "/d", "Kx Check Bare", "/f")
    try:
        chosen = os.path.join(tmp, "chosen.srd")
        lines = host("--painter", "report", path, "--list-set", "doc_ole", "OleClass", "KxCheck.Sketch",
                     "--write-source", chosen)
        checks.equal("OLE server chosen", [i[0] for i in items(lines, "OleClass")][-1:], ["KxCheck.Sketch"])
        checks.true("written with its OLE class",
                    'oleclass="KxCheck.Sketch"' in open(chosen, "rb").read()[2:].decode("utf-16-le"))
        lines = host("--painter", "report", path, "--list-set", "doc_ole", "OleClass", "KxCheck.SketchBare")
        checks.equal("a class without server not offered", [i[0] for i in items(lines, "OleClass")][-1:], [""])
    finally:
        reg("delete", CLASS_KEY, "/f")
        reg("delete", CLASS_KEY + "Bare", "/f")

    # A blob whose source gives keyclause="" shows the clause the key columns make, as one
    # without a key clause does.
    unkeyed = os.path.join(tmp, "unkeyed.srd")
    with open(unkeyed, "w", newline="") as f:
        f.write((SOURCE % (3, 2)).replace('keyclause="emp_id = :emp_id" filetype="rtf"', 'keyclause="" filetype="rtf"'))
    lines = host("--painter", "report", unkeyed, "--prop", "doc_rtf", "KeyClause", "--prop", "doc_ole", "KeyClause")
    checks.equal("empty key clause shown as built", prop(lines, "KeyClause"),
                 ["emp_id = :emp_id and dept = :dept", "emp_id = :emp_id"])

checks.done()
