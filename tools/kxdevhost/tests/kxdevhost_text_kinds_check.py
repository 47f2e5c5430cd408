# kx_add_test: FOCUS SHARDS 3
"""The property types of text, computed field, button and group box controls through kxdevhost
--ptype, --set, --expr and --list: each kind's ids, names and order, its values and
expressions, the list's reactions (X and Width in grid and crosstab reports, the button's
picture file item), and the outside check: after the edits --write-source writes a source
that gvtool compiles and describes with the new values."""
import os
import re
import subprocess

from kxcheck import SOURCE as TREE, Checks, run, run_share, temp_dir

checks = Checks()
DTD = os.path.join(TREE, "reportpainter", "sourcewriter", "xml", "gvsource.dtd")
MODIFY = "publish 0x000084d3 "
REFUSED = "0x80004005"

SOURCE = ("release 17;\r\ngridvale(units=1 processing=%d)\r\nheader(height=60)\r\ndetail(height=40)\r\n"
          "summary(height=0)\r\nfooter(height=0)\r\n"
          "table(column=(type=char(10) name=city dbname=\"city\") retrieve=\"select city from t\")\r\n"
          "text(band=header text=\"City\" x=\"10\" y=\"2\" height=\"16\" width=\"60\" name=t_city border=\"2\" "
          "font.face=\"Arial\" font.height=\"-10\" font.weight=\"400\")\r\n"
          "column(band=detail id=1 x=\"10\" y=\"2\" height=\"16\" width=\"60\" name=city)\r\n"
          "compute(band=detail expression=\"len(city)\" x=\"100\" y=\"2\" height=\"16\" width=\"40\" name=c_len "
          "format=\"0.00\")\r\n"
          "button(band=header text=\"Go\" x=\"100\" y=\"1\" height=\"20\" width=\"40\" name=b_go action=\"2\")\r\n"
          "groupbox(band=header text=\"Box\" border=\"5\" x=\"200\" y=\"1\" height=\"30\" width=\"80\" name=g_box "
          "font.face=\"Arial\" font.height=\"-10\")\r\n")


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


def items(lines):
    return {l.split("\t")[0][5:]: l.split("\t")[1:] for l in lines if l.startswith("item ")}


KINDS = {
    "t_city": ("type t_city 311 Gridvale_text",
               [(303, "border"), (304, "Alignment"), (301, "Text"), (302, "Height.AutoSize"), (310, "Font.Face"),
                (305, "Font.Height"), (306, "Font.Weight"), (311, "Font.Italic"), (312, "Font.Underline"),
                (313, "Font.Strikethrough"), (314, "Color"), (315, "transparency"), (307, "Font.CharSet"),
                (308, "Font.Pitch"), (309, "Font.Family"), (316, "Font.Escapement"), (266, "AccessibleName"),
                (267, "AccessibleDescription"), (268, "AccessibleRole"), (317, "Enabled"), (318, "FocusRectangle")]),
    "c_len": ("type c_len 316 Gridvale_computed",
              [(304, "Alignment"), (302, "Height.AutoSize"), (303, "border"), (301, "Expression"), (326, "Enabled"),
               (327, "FocusRectangle"), (319, "Font.Face"), (314, "Font.Height"), (315, "Font.Weight"),
               (320, "Font.Italic"), (321, "Font.Underline"), (322, "Font.Strikethrough"), (323, "Color"),
               (324, "transparency"), (316, "Font.CharSet"), (317, "Font.Pitch"), (318, "Font.Family"),
               (325, "Font.Escapement"), (305, "Format"), (266, "AccessibleName"), (267, "AccessibleDescription"),
               (268, "AccessibleRole")]),
    "b_go": ("type b_go 314 Gridvale_button",
             [(307, "SuppressEventProcessing"), (308, "Enabled"), (301, "Text"), (305, "HTextAlign"),
              (306, "VTextAlign"), (302, "Action"), (303, "DefaultPicture"), (304, "Filename"), (309, "OriginalSize"),
              (315, "Font.Face"), (310, "Font.Height"), (311, "Font.Weight"), (316, "Font.Italic"),
              (317, "Font.Underline"), (318, "Font.Strikethrough"), (319, "Color"), (320, "transparency"),
              (312, "Font.CharSet"), (313, "Font.Pitch"), (314, "Font.Family"), (266, "AccessibleName"),
              (267, "AccessibleDescription"), (268, "AccessibleRole")]),
    "g_box": ("type g_box 313 Gridvale_groupbox",
              [(302, "border"), (301, "Text"), (303, "RightToLeft"), (309, "Font.Face"), (304, "Font.Height"),
               (305, "Font.Weight"), (310, "Font.Italic"), (311, "Font.Underline"), (312, "Font.Strikethrough"),
               (313, "Color"), (314, "transparency"), (306, "Font.CharSet"), (307, "Font.Pitch"),
               (308, "Font.Family"), (266, "AccessibleName"), (267, "AccessibleDescription"),
               (268, "AccessibleRole")]),
}


def free_report(tmp):
    """The free-form report of the four kinds in the part's folder."""
    free = os.path.join(tmp, "free.srd")
    with open(free, "w", newline="") as f:
        f.write(SOURCE % 0)
    return free


def registration(tmp, free):
    # Registration: each kind's rows follow the positioned ones, in the kind's order.
    args = ["--painter", "report", free]
    for name in KINDS:
        args += ["--ptype", name]
    lines = host(*args)
    for name, (head, own) in KINDS.items():
        checks.true(name + ": type line", head in lines)
        found = rows(lines, head)
        checks.equal(name + ": own rows", found[-len(own):], own)
        checks.equal(name + ": positioned rows first", found[-len(own) - 1][1],
                     "background.gradient.repetition.length")


def control_window(tmp, free):
    # Control-window mode: the exported factories' types over a hidden control of the report,
    # with the painter's rows and the control's values.
    lines = host("--mt", "Text", free, "t_city", "--ptype", "t_city", "--mt", "Compute", free, "c_len",
                 "--ptype", "c_len")
    for name in ("t_city", "c_len"):
        head, own = KINDS[name]
        checks.true(name + ": control-window type line %r" % [l for l in lines if l.startswith("type ")],
                    head in lines)
        checks.equal(name + ": control-window rows", rows(lines, head)[-len(own):], own)
    checks.true("control-window text value", any(l.startswith("301\tText\tCity") for l in lines))
    checks.true("control-window expression value", any(l.startswith("301\tExpression\tlen(city)") for l in lines))


def values_written(tmp, free):
    # Values and expressions through the host, each read back.
    edits = [("t_city", "Font.Face", "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmn", "ABCDEFGHIJKLMNOPQRSTUVWXYZabcde"),
             ("t_city", "Alignment", "2", "2"), ("t_city", "border", "5", "5"), ("t_city", "Enabled", "Yes", "no"),
             ("t_city", "Font.Weight", "700", "700"), ("t_city", "Color", "255", "255"),
             ("t_city", "Font.Escapement", "90", "Use Expression Button"),
             ("c_len", "Expression", "   ", "len(city)"), ("c_len", "Expression", "len(city) * 2", "len(city) * 2"),
             ("c_len", "Format", "#,##0.000", "#,##0.000"), ("c_len", "Alignment", "1", "1"),
             ("b_go", "Action", "15", "15"), ("b_go", "SuppressEventProcessing", "YES", "no"),
             ("b_go", "Text", "Run", "Run"), ("b_go", "HTextAlign", "2", "2"),
             ("g_box", "RightToLeft", "yes", "0"), ("g_box", "RightToLeft", "1", "1"), ("g_box", "border", "6", "6"),
             ("g_box", "Text", "Frame", "Frame")]
    args = ["--painter", "report", free, "--publisher"]
    for obj, prop, value, _ in edits:
        args += ["--set", obj, prop, value, "--prop", obj, prop]
    args += ["--expr", "t_city", "Font.Height", "if(city='a',-12,-10)", "--prop", "t_city", "Font.Height",
             "--expr", "t_city", "Alignment", "1",
             "--expr", "g_box", "border", "2",
             "--expr", "b_go", "Action", "if(city='a',2,3)", "--prop", "b_go", "Action"]
    written = os.path.join(tmp, "written.srd")
    xml_path = os.path.join(tmp, "written.xml")
    args += ["--write-source", written, "--write-xml", xml_path]
    lines = host(*args)
    for obj, prop, value, shown in edits:
        checks.true("%s.%s=%r reads %r" % (obj, prop, value, shown),
                    any(re.match(r"^\d+\t%s\t%s(\t.*)?$" % (re.escape(prop), re.escape(shown)), l) for l in lines))
    checks.true("escapement refused: %r" % sorted(set(l for l in lines if l.startswith("0x"))), REFUSED in lines)
    checks.true("font height expression kept",
                any(l.startswith("305\tFont.Height\t") and l.endswith("\tif(city='a',-12,-10)") for l in lines))
    checks.true("action expression kept",
                any(l.startswith("302\tAction\t15\t") and l.endswith("if(city='a',2,3)") for l in lines))
    checks.equal("refused: escapement, alignment and group box border expressions", lines.count(REFUSED), 3)
    modifies = [l[len(MODIFY):] for l in lines if l.startswith(MODIFY)]
    checks.true("format sent to the report", "c_len.Format='#,##0.000'" in modifies)

    # The outside check: the written source compiles and describes the new values.
    checks.true("source written", os.path.exists(written))
    requests = [("t_city.font.face", "ABCDEFGHIJKLMNOPQRSTUVWXYZabcde"), ("t_city.alignment", "2"),
                ("t_city.border", "5"), ("t_city.font.weight", "700"), ("t_city.color", "255"),
                ("t_city.enabled", "0"), ("c_len.expression", "len(city) * 2"), ("c_len.format", "#,##0.000"),
                ("c_len.alignment", "1"), ("b_go.text", "Run"), ("b_go.htextalign", "2"),
                ("g_box.border", "6"), ("g_box.text", "Frame")]
    args = [written]
    for request, _ in requests:
        args += ["-d", request]
    code, out = run("gvtool", *args, check=False)
    checks.equal("gvtool compiles the written source", code, 0)
    source = open(written, "rb").read()[2:].decode("utf-16-le")
    checks.true("right to left written", re.search(r"groupbox\(band=header [^\n]*righttoleft=1", source) is not None)
    answers = [l.strip() for l in out.split("\n")]
    for request, value in requests:
        checks.true("%s describes %r: %r" % (request, value, answers),
                    any(a.strip('"') == value or a.startswith(value + "\t") or a == value for a in answers))

    # The XML form of the same report validates and carries the new values.
    valid = subprocess.run(["xmllint", "--noout", "--dtdvalid", DTD, xml_path], capture_output=True, text=True)
    checks.true("XML valid against the DTD " + valid.stderr[:300], valid.returncode == 0)
    xml_text = open(xml_path, "rb").read()[2:].decode("utf-16-le")
    for value in ("ABCDEFGHIJKLMNOPQRSTUVWXYZabcde", "len(city) * 2", "#,##0.000", "Frame", "Run"):
        checks.true("XML holds %r" % value, value in xml_text)


def picture_file_item(tmp, free):
    # List reactions: the button's picture file item follows DefaultPicture.
    lines = host("--painter", "report", free, "--publisher", "--set", "b_go", "Filename", "go.bmp",
                 "--set", "b_go", "DefaultPicture", "yes", "--prop", "b_go", "Name", "--list")
    shown = items(lines)
    checks.equal("Filename hidden with DefaultPicture", shown.get("Filename", ["", ""])[1:], ["hidden enabled"])
    lines = host("--painter", "report", free, "--publisher", "--list-set", "b_go", "DefaultPicture", "yes",
                 "--list-set", "b_go", "DefaultPicture", "no")
    states = [l.split("\t")[2] for l in lines if l.startswith("item Filename\t")]
    checks.equal("Filename hidden, then shown", states, ["hidden enabled", "shown enabled"])
    blank = [l.split("\t")[1] for l in lines if l.startswith("item Filename\t")]
    checks.equal("Filename given a space", blank[-1:], [" "])
    modifies = [l[len(MODIFY):] for l in lines if l.startswith(MODIFY)]
    checks.true("the report forgets the picture file: %r" % modifies, "b_go.filename=''" in modifies)


def format_item(tmp, free):
    # The computed field's Format item and sample line follow the format and the result type.
    lines = host("--painter", "report", free, "--publisher", "--list-set", "c_len", "Format", "#,##0.000",
                 "--list-set", "c_len", "Expression", "len(city) + 1", "--list-set", "c_len", "Expression", "city")
    samples = [l.split("\t")[1] for l in lines if l.startswith("item SampleFormat\t")]
    formats = [l.split("\t")[1] for l in lines if l.startswith("item Format\t")]
    checks.equal("sample lines", samples, ["1,234.568", "1,234.568", "ABCDEFGHIJKLMNOPQRSTUVWXYZ"])
    checks.equal("format items", formats, ["#,##0.000", "#,##0.000", "[General]"])
    modifies = [l[len(MODIFY):] for l in lines if l.startswith(MODIFY)]
    checks.true("the list's format sent: %r" % modifies, "c_len.Format='#,##0.000'" in modifies)
    lines = host("--painter", "report", free, "--ptype", "c_len")
    checks.true("each host run starts from the file", "305\tFormat\t0.00" in lines)


def expression_command(tmp, free):
    # The Expression item's command opens the expression dialog; cancelled, nothing changes.
    lines = host("--painter", "report", free, "--command", "c_len", "Expression", "--command", "c_len", "Format",
                 "--ptype", "c_len")
    checks.equal("commands answered", [l for l in lines if l.startswith("0x")], ["0x00000000", "0x00000000"])
    checks.true("expression kept after a cancelled dialog", "301\tExpression\tlen(city)" in lines)


def position_items(processing, style, x_state, width_state):
    """X and Width: disabled in crosstab reports, X only in grid reports, both free elsewhere."""
    def test(tmp, free):
        path = os.path.join(tmp, style + ".srd")
        with open(path, "w", newline="") as f:
            f.write(SOURCE % processing)
        for obj in ("t_city", "c_len"):
            lines = host("--painter", "report", path, "--prop", obj, "Name", "--list")
            shown = items(lines)
            checks.equal("%s %s: X" % (style, obj), shown.get("X", ["", "?"])[1].split(" ")[-1:], [x_state])
            checks.equal("%s %s: Width" % (style, obj), shown.get("Width", ["", "?"])[1].split(" ")[-1:],
                         [width_state])
        # The computed field's sample line is the list's, not the type's.
        lines = host("--painter", "report", path, "--prop", "c_len", "Name", "--list", "--ptype", "c_len")
        checks.true(style + ": sample line listed", "SampleFormat" in items(lines))
        checks.true(style + ": sample line not registered", not any("\tSampleFormat\t" in l for l in lines
                                                                    if re.match(r"^\d+\t", l)))
    return test


# The computed field's width mode: in grid and tree reports it is written with the field, in
# both source forms, and gvtool describes it; free reports have neither the row nor the
# attribute.
GRID = ("release 17;\r\ngridvale(units=1 processing=%d)\r\nheader(height=60)\r\ndetail(height=40)\r\n"
        "summary(height=0)\r\nfooter(height=0)\r\n"
        "table(column=(type=char(10) name=city dbname=\"city\") retrieve=\"select city from t\")\r\n"
        "column(band=detail id=1 x=\"10\" y=\"2\" height=\"16\" width=\"60\" name=city)\r\n"
        "compute(band=detail expression=\"len(city)\" x=\"100\" y=\"2\" height=\"16\" width=\"40\" name=c_len "
        "format=\"0.00\"%s)\r\n")
# (processing, attribute in the file, value set or None, row shown, attribute written)
WIDTH_MODES = [(1, " width.autosize=3", None, "3", "3"), (1, " width.autosize=3", "2", "2", "2"),
               (1, "", "1", "1", "1"), (1, " width.autosize=2", "0", "0", None), (0, "", None, None, None)]


def width_mode(number):
    """The width mode case `number` of WIDTH_MODES."""
    def test(tmp, free):
        processing, attribute, value, shown, written = WIDTH_MODES[number]
        label = "width mode case %d" % number
        path = os.path.join(tmp, "grid%d.srd" % number)
        with open(path, "w", newline="") as f:
            f.write(GRID % (processing, attribute))
        out_source = os.path.join(tmp, "out%d.srd" % number)
        out_xml = os.path.join(tmp, "out%d.xml" % number)
        args = ["--painter", "report", path]
        if value is not None:
            args += ["--set", "c_len", "Width.AutoSize", value]
        args += ["--ptype", "c_len", "--write-source", out_source, "--write-xml", out_xml]
        lines = host(*args)
        row = [l.split("\t")[2] for l in lines if l.startswith("328\tWidth.AutoSize\t")]
        checks.equal(label + ": row", row, [shown] if shown is not None else [])
        source = open(out_source, "rb").read()[2:].decode("utf-16-le")
        compute = [l for l in source.split("\r\n") if l.startswith("compute(")]
        found = re.findall(r" width\.autosize=(\d+) ", compute[0] if compute else "")
        checks.equal(label + ": text form", found, [written] if written else [])
        xml_text = open(out_xml, "rb").read()[2:].decode("utf-16-le")
        checks.equal(label + ": XML form", re.findall(r"<width\.autosize>(\d+)</width\.autosize>", xml_text),
                     [written] if written else [])
        valid = subprocess.run(["xmllint", "--noout", "--dtdvalid", DTD, out_xml], capture_output=True, text=True)
        checks.true(label + ": XML valid " + valid.stderr[:300], valid.returncode == 0)
        code, out = run("gvtool", out_source, "-d", "c_len.width.autosize", check=False)
        checks.equal(label + ": gvtool compiles", code, 0)
        if processing == 1:
            checks.equal(label + ": described", out.strip().strip('"'), written or "0")
    return test


def column_width_mode(tmp, free):
    # A column's width mode in a grid is written as the computed field's is.
    path = os.path.join(tmp, "column_grid.srd")
    with open(path, "w", newline="") as f:
        f.write(GRID % (1, ""))
    out_source, out_xml = os.path.join(tmp, "column_out.srd"), os.path.join(tmp, "column_out.xml")
    host("--painter", "report", path, "--set", "city", "Width.AutoSize", "2", "--write-source", out_source,
         "--write-xml", out_xml)
    source = open(out_source, "rb").read()[2:].decode("utf-16-le")
    column = [l for l in source.split("\r\n") if l.startswith("column(")]
    checks.equal("column width mode: text form", re.findall(r" width\.autosize=(\d+) ", column[0] if column else ""),
                 ["2"])
    xml_text = open(out_xml, "rb").read()[2:].decode("utf-16-le")
    checks.equal("column width mode: XML form", re.findall(r"<width\.autosize>(\d+)</width\.autosize>", xml_text),
                 ["2"])
    valid = subprocess.run(["xmllint", "--noout", "--dtdvalid", DTD, out_xml], capture_output=True, text=True)
    checks.true("column width mode: XML valid " + valid.stderr[:300], valid.returncode == 0)
    code, out = run("gvtool", out_source, "-d", "city.width.autosize", check=False)
    checks.equal("column width mode: gvtool compiles", code, 0)
    checks.equal("column width mode: described", out.strip().strip('"'), "2")


# The expression dialogs of a computed field answer from --expr-answer: the Expression item's
# command takes a confirmed expression (a new result type sets the format back to
# "[General]") and keeps the old one on a cancel; the Format item's edit and the Format
# row's expression dialog set, keep and clear the format's conditional expression.
def expression_dialogs(tmp, free):
    path = os.path.join(tmp, "dialogs.srd")
    with open(path, "w", newline="") as f:
        f.write(SOURCE % 0)
    lines = host("--painter", "report", path, "--publisher",
                 "--expr-answer", "len(city) + 5", "--command", "c_len", "Expression", "--prop", "c_len", "Expression",
                 "--prop", "c_len", "Format",
                 "--expr-answer", "cancel", "--command", "c_len", "Expression", "--prop", "c_len", "Expression",
                 "--expr-answer", "city", "--command", "c_len", "Expression", "--prop", "c_len", "Expression",
                 "--prop", "c_len", "Format",
                 "--expr-answer", "if(city='a','@@@','[General]')", "--item-edit", "c_len", "Format",
                 "--prop", "c_len", "Format",
                 "--expr-answer", "cancel", "--item-edit", "c_len", "Format", "--prop", "c_len", "Format",
                 "--expr-answer", "clear", "--edit-expr", "c_len", "Format", "--prop", "c_len", "Format")
    told = [l for l in lines if l.startswith("expression ")]
    checks.equal("dialogs told their starting texts", told,
                 ["expression len(city)", "expression len(city) + 5", "expression len(city) + 5",
                  "expression c_len.Format\\t", "expression c_len.Format\\tif(city='a','@@@','[General]')",
                  "expression c_len.Format\\tif(city='a','@@@','[General]')"])
    expressions = [l.split("\t")[2] for l in lines if l.startswith("301\tExpression\t")]
    checks.equal("expression after OK, cancel and a string result", expressions,
                 ["len(city) + 5", "len(city) + 5", "city"])
    formats = [l.split("\t")[2:] for l in lines if l.startswith("305\tFormat\t")]
    checks.equal("format and its expression through the dialogs", formats,
                 [["0.00"], ["[General]"], ["[General]", "if(city='a','@@@','[General]')"],
                  ["[General]", "if(city='a','@@@','[General]')"], ["[General]"]])
    results = [l for l in lines if l.startswith("0x")]
    checks.equal("commands, edits and the dialog answered", results,
                 ["0x00000000"] * 5 + ["0x00000000"])
    modifies = [l[len(MODIFY):] for l in lines if l.startswith(MODIFY)]
    checks.equal("the format's expression sent, then cleared", modifies,
                 ["c_len.Format='[General]~tif(city=~'a~',~'@@@~',~'[General]~')'", "c_len.Format='[General]'"])


# A crosstab report: both X and Width disabled.
CROSSTAB = ("release 17;\r\ngridvale(units=1 processing=4)\r\nheader(height=60)\r\ndetail(height=40)\r\n"
            "summary(height=0)\r\nfooter(height=0)\r\n"
            "table(column=(type=char(20) name=region dbname=\"region\")\r\n"
            " column=(type=long name=year dbname=\"year\")\r\n"
            " column=(type=number name=amount dbname=\"amount\"))\r\n"
            "text(band=header text=\"Region\" x=\"10\" y=\"2\" height=\"16\" width=\"60\" name=t_region)\r\n"
            "compute(band=detail expression=\"amount * 2\" x=\"100\" y=\"2\" height=\"16\" width=\"40\" "
            "name=c_twice)\r\n"
            "crosstab(band=foreground columns=\"year\" rows=\"region\" values=\"sum(amount for crosstab)\" "
            "crosstabonly=yes)\r\n")


def crosstab_items(tmp, free):
    path = os.path.join(tmp, "crosstab.srd")
    with open(path, "w", newline="") as f:
        f.write(CROSSTAB)
    for obj in ("t_region", "c_twice"):
        lines = host("--painter", "report", path, "--prop", obj, "Name", "--list")
        shown = items(lines)
        checks.equal("crosstab %s: X" % obj, shown.get("X", ["", "?"])[1].split(" ")[-1:], ["disabled"])
        checks.equal("crosstab %s: Width" % obj, shown.get("Width", ["", "?"])[1].split(" ")[-1:], ["disabled"])


def alone(test):
    """The test as a part standing alone: a folder and a free-form report of its own."""
    def part():
        with temp_dir() as tmp:
            test(tmp, free_report(tmp))
    return part


# In an order that gives the shares equal work.
run_share(*map(alone, [position_items(1, "grid", "disabled", "enabled"),
                       position_items(0, "free", "enabled", "enabled"), format_item, registration, picture_file_item,
                       crosstab_items, control_window, values_written, expression_dialogs, expression_command,
                       width_mode(1), width_mode(0), width_mode(4), width_mode(3), width_mode(2), column_width_mode]))
checks.done()
