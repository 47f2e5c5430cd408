# kx_add_test: FOCUS
"""The report source's XML form written from the painter (kxdevhost --write-xml) for every
example and fixture report and a report of awkward texts: a UTF-16LE file with a
byte-order mark and the printed length, well-formed and valid against gvsource.dtd
(xmllint), LF line ends only, one tab per nesting level, and every control, band and table
column read back with an XML parser giving the values the text form writes for it."""
import glob
import os
import re
import subprocess
import xml.etree.ElementTree as ET

from kxcheck import SOURCE, Checks, fixture, run, temp_dir

checks = Checks()
DTD = os.path.join(SOURCE, "reportpainter", "sourcewriter", "xml", "gvsource.dtd")
REPORTS = sorted(glob.glob(fixture("examples", "reports", "*.srd")) +
                 glob.glob(fixture("examples", "reports", "nested", "*.srd")) +
                 glob.glob(fixture("tools", "kxdevhost", "tests", "data", "painter", "*.srd")))
# Text control texts in the source's own escaping: quotes, tildes, a line break, a TAB,
# reserved XML characters and text beyond the BMP, with the text the painter shows after
# loading them (a TAB in the source separates a value from its expression, so "a~tb" is
# the text "a" with the expression "b"): the document must hold what the text form
# writes for them.
AWKWARD = [
    ('Say ~"hi~"', 'Say "hi"'),
    ('C:\\PROGRA~~1\\a & <b>', 'C:\\PROGRA~1\\a & <b>'),
    ("first~r~nsecond", "first\r\nsecond"),
    ("a~tb", "a"),
    ("it's \U0001F600 \u00e9 <&'~\">", "it's \U0001F600 \u00e9 <&'\">"),
]
# The text form's control keywords and the XML elements they become.
ELEMENTS = {"text": "Text", "column": "Column", "rectangle": "Rectangle", "line": "Line", "bitmap": "Bitmap",
            "compute": "Compute", "ellipse": "Ellipse", "roundrectangle": "RoundRectangle",
            "tableblob": "TableBlob", "graph": "Graph", "report": "Report", "ole": "OleObject",
            "button": "Button", "groupbox": "GroupBox", "inkpicture": "InkPicture"}
BANDS = ("header", "summary", "footer", "detail")


def awkward_report(path):
    lines = ["release 17;", "gridvale(units=0 color=16777215 processing=0)", "header(height=72)",
             "detail(height=400)", "summary(height=0)", "footer(height=0)",
             'table(column=(type=char(40) updatewhereclause=yes name=a dbname="t.a~"q" initial="<&>") '
             'retrieve="select a from t where a < 1 & b > ~"x~"" )']
    for i, (source, _) in enumerate(AWKWARD):
        lines.append('text(band=detail alignment="0" text="%s" x="9" y="%d" height="64" width="600" name=t_%d '
                     'font.face="Tahoma" font.height="-10" font.weight="400")' % (source, 8 + 72 * i, i))
    # A tag with its expression keeps both in either form.
    lines.append('rectangle(band=detail x="9" y="%d" height="20" width="60" name=r_tag '
                 'tag="kept~tif(a > ~"x~", ~"wide~", ~"narrow~")" brush.hatch="6" brush.color="0")'
                 % (8 + 72 * len(AWKWARD)))
    with open(path, "wb") as f:
        f.write(b"\xff\xfe" + "\r\n".join(lines + [""]).encode("utf-16-le"))


def unescape(value):
    """A quoted value of the text form: ~" ~~ ~' and ~r ~n ~t."""
    out, i = [], 0
    while i < len(value):
        c = value[i]
        if c == "~" and i + 1 < len(value):
            n = value[i + 1]
            out.append({"r": "\r", "n": "\n", "t": "\t"}.get(n, n))
            i += 2
            continue
        out.append(c)
        i += 1
    return "".join(out)


def sections(text):
    """(keyword, body) of each top-level section of the text form, outside quotes."""
    out, depth, start, quoted, keyword, i = [], 0, 0, False, "", 0
    while i < len(text):
        c = text[i]
        if quoted:
            if c == "~":
                i += 2
                continue
            quoted = c != '"'
        elif c == '"':
            quoted = True
        elif c == "(":
            if depth == 0:
                found = re.search(r"([\w.\[\]]+)\s*(=?)\s*$", text[:i])
                keyword, start = (found.group(1) + found.group(2) if found else ""), i + 1
            depth += 1
        elif c == ")":
            depth -= 1
            if depth == 0:
                out.append((keyword, text[start:i]))
        i += 1
    return out


def attributes(body):
    """name -> value of a section body's top-level attributes (quoted values unescaped)."""
    found, i, depth = {}, 0, 0
    while i < len(body):
        c = body[i]
        if c == "(":
            depth += 1
        elif c == ")":
            depth -= 1
        elif depth == 0 and (c.isalpha() or c == "_") and (i == 0 or not (body[i - 1].isalnum() or body[i - 1] in "._")):
            m = re.match(r'([\w.]+)\s*=\s*(?:"((?:~.|[^"~])*)"|([^\s()"]+))', body[i:], re.S)
            if m:
                found[m.group(1)] = unescape(m.group(2)) if m.group(2) is not None else m.group(3)
                i += len(m.group(0))
                continue
        elif c == '"':
            m = re.match(r'"(?:~.|[^"~])*"', body[i:], re.S)
            i += len(m.group(0)) if m else 1
            continue
        i += 1
    return found


def value_and_expression(value):
    """A text form value: its design-time part and its expression (after the TAB)."""
    if value is None:
        return None, None
    part, _, expression = value.partition("\t")
    return part, (expression or None)


def xml_band(name):
    """The text form's band name of an XML band name."""
    m = re.match(r'Header level="(\d+)"', name)
    if m:
        return "header[%s]" % m.group(1)
    return name.lower()


def check_layout(label, text):
    """LF only; one tab per level; the first three lines and the root's closing tag flush."""
    checks.true(label + ": LF line ends only", "\r" not in text and text.endswith("\n"))
    lines = text.split("\n")[:-1]
    checks.true(label + ": declaration", lines[0] == '<?xml version="1.0" encoding="UTF-16LE"?>')
    checks.true(label + ": DOCTYPE and root", lines[1:3] == ["<!DOCTYPE Talvern_eGridvale>", "<Talvern_eGridvale>"])
    checks.true(label + ": root closed", lines[-1] == "</Talvern_eGridvale>")
    depth, bad = 1, []
    for number, line in enumerate(lines[3:-1], 4):
        body = line.lstrip("\t")
        tabs = len(line) - len(body)
        closing = body.startswith("</")
        leaf = re.match(r"<([\w.]+)[^>]*>.*</\1>$", body) or body.endswith("/>")
        expected = depth - 1 if closing else depth
        if tabs != expected or "\t" in body:
            bad.append((number, tabs, expected, line[:60]))
        if closing:
            depth -= 1
        elif not leaf:
            depth += 1
    checks.true(label + ": one tab per level %r" % bad[:3], not bad and depth == 1)


def compare(label, source, root):
    """Every control, band and table column of the XML document against the text form."""
    texts = [(k, attributes(b)) for k, b in sections(source)]
    controls = [(k, a) for k, a in texts if k in ELEMENTS and "band" in a]
    shown = [e for e in root if e.tag in ELEMENTS.values()]
    checks.equal(label + ": controls in canvas order", [e.tag for e in shown], [ELEMENTS[k] for k, _ in controls])
    for (keyword, attrs), element in zip(controls, shown):
        name = attrs.get("name", "#%d" % shown.index(element))
        what = "%s: %s %s" % (label, keyword, name)
        checks.equal(what + " band", xml_band(element.findtext("band") or ""), attrs.get("band"))
        for key in ("x", "y", "height", "width", "x1", "y1", "x2", "y2", "text", "name", "filename", "expression",
                    "id", "dataobject", "tag"):
            if key not in attrs or (keyword == "graph" and key in ("height", "width")):
                continue
            value, expression = value_and_expression(attrs[key])
            # The graph and the table blob write their numbers as the text form does not.
            found = [e for e in element if e.tag == key]
            if keyword == "tableblob" and key == "id":
                continue
            got = found[-1] if found else None
            checks.equal(what + " " + key, got.text if got is not None and got.text else "",
                         value if value is not None else "")
            if expression is not None:
                checks.equal(what + " " + key + " expression", got.get("expression") if got is not None else None,
                             expression)
        font = element.find("font")
        if "font.face" in attrs and font is not None:
            checks.equal(what + " font face", font.findtext("face"), attrs["font.face"])
            checks.equal(what + " font height", font.findtext("height"),
                         value_and_expression(attrs.get("font.height"))[0])
    bands = {k: a for k, a in texts if k in BANDS or k.startswith("header[")}
    xml_bands = {xml_band(e.tag if e.get("level") is None else 'Header level="%s"' % e.get("level")): e
                 for e in root if e.tag in ("Header", "Summary", "Footer", "Detail")}
    checks.equal(label + ": bands", sorted(xml_bands), sorted(bands))
    for band, attrs in bands.items():
        if band in xml_bands:
            checks.equal(label + ": " + band + " height", xml_bands[band].findtext("height"), attrs.get("height"))
    table = [b for k, b in sections(source) if k == "table"]
    columns = [attributes(b) for k, b in sections(table[0]) if k == "column="] if table else []
    xml_columns = [c for c in root.find("Table") if c.tag in ("column", "table_column_inkpic")]
    checks.equal(label + ": table columns", len(xml_columns), len(columns))
    for attrs, column in zip(columns, xml_columns):
        for key in ("name", "dbname", "initial", "validation", "validationmsg", "compute"):
            if key in attrs:
                checks.equal("%s: column %s %s" % (label, attrs.get("name"), key), column.findtext(key) or "",
                             attrs[key])
    retrieve = attributes(table[0]).get("retrieve") if table else None
    if retrieve is not None:
        checks.equal(label + ": retrieve", root.find("Table").findtext("retrieve"), retrieve)
    return shown


AXES = ("series", "category", "values")
DISPLAYS = ("title.dispattr", "legend.dispattr", "pie.dispattr")


def graph_value(element, name):
    """The XML value of a graph's text form attribute, or None when the element has none."""
    parts = name.split(".")
    node = element
    if parts[0] in AXES and len(parts) > 1:
        axes = node.findall(parts[0])
        node, parts = (axes[-1] if axes else None), parts[1:]
    elif ".".join(parts[:2]) in DISPLAYS:
        node, parts = node.find(".".join(parts[:2])), parts[2:]
    elif parts[0] in AXES:
        texts = node.findall(parts[0])
        return texts[0].text if texts else None
    if node is None:
        return None
    if parts and parts[0] in ("dispattr", "labeldispattr"):
        node, parts = node.find(parts[0]), parts[1:]
    if node is not None and parts and parts[0] == "font":
        node, parts = node.find("font"), parts[1:]
    found = node.find(".".join(parts)) if node is not None else None
    return None if found is None else (found.text or "")


def check_graphs(label, source, root):
    """Every attribute of the text form's graph sections (from the report kept at load) as
    the XML element of the same graph gives it from the graph itself."""
    graphs = [attributes(b) for k, b in sections(source) if k == "graph"]
    elements = root.findall("Graph")
    checks.equal(label + ": graphs", len(elements), len(graphs))
    # The XML graph element has no 3-D rendering or null-data flag.
    skip = {"band", "name", "x", "y", "height", "width", "range", "render3d", "plotnulldata"}
    limits = ("maximumvalue", "minimumvalue", "maxvaldatetime", "minvaldatetime")
    for attrs, element in zip(graphs, elements):
        pie = element.findtext("graphtype") in ("13", "17")
        for key, value in attrs.items():
            if key in skip or key.startswith("tooltip.") or key.startswith("accessible"):
                continue
            # Only pies have pie labels, and only number and date axes have limits.
            if key.startswith("pie.") and not pie:
                continue
            # The XML form's fonts of text parts carry no width.
            if key.endswith(".font.width"):
                continue
            # An autosized text part's font height is the one the graph sizes it to.
            if key.endswith(".font.height") and graph_value(element, key[:-len("font.height")] + "autosize") == "1":
                continue
            axis = element.findall(key.split(".")[0]) if key.split(".")[-1] in limits else []
            if axis and not any(axis[-1].find(limit) is not None for limit in limits):
                continue
            checks.equal("%s: graph %s %s" % (label, attrs.get("name"), key), graph_value(element, key),
                         value_and_expression(value)[0])


def check_exports(label, root):
    """The export settings and templates of the fixture, each value as the report gives it."""
    export = root.find("Export")
    xml = export.find("XML") if export is not None else None
    checks.true(label + ": XML export", xml is not None)
    if xml is None:
        return
    checks.equal(label + ": XML template in use", xml.findtext("UseTemplate"), "t_one")
    checks.equal(label + ": XML properties", [xml.findtext(k) for k in
                                              ("headgroups", "includewhitespace", "metadatatype", "savemetadata")],
                 ["1", "0", "1", "1"])
    templates = [{c.tag: c.text or "" for c in t} for t in xml.findall("Template")]
    checks.equal(label + ": XML templates", templates, [
        {"comment": "first", "encoding": "UTF-8", "internalsubset": '<!ENTITY a ~"b~">', "name": "t_one",
         "publicid": "-//p", "systemid": "s.dtd", "xml": '<emp a="1">~</emp>', "options": "opt"},
        {"name": "t_two", "xml": "<b/>"}])
    pdf = export.find("PDF")
    checks.equal(label + ": PDF export", [c.tag + "=" + (c.text or "") for c in pdf] if pdf is not None else None,
                 ["method=2", "distill.custompostscript=1", "xslfop.print=0", "nativepdf.customsize=4",
                  "nativepdf.customorientation=1", "nativepdf.pdfstandard=3", "nativepdf.useprintspec=yes",
                  "nativepdf.imageformat=0"])
    xhtml = export.find("XHTML")
    checks.equal(label + ": XHTML export", xhtml.findtext("UseTemplate") if xhtml is not None else None, "x_one")
    checks.equal(label + ": XHTML templates",
                 [{c.tag: c.text or "" for c in t} for t in xhtml.findall("Template")] if xhtml is not None else None,
                 [{"comment": "c", "name": "x_one", "xhtml": "<div/>"}])


with temp_dir() as tmp:
    checks.true("reports found", len(REPORTS) >= 8)
    awkward = os.path.join(tmp, "awkward.srd")
    awkward_report(awkward)
    for report in REPORTS + [awkward]:
        name = os.path.basename(report)
        xml_path = os.path.join(tmp, name + ".xml")
        text_path = os.path.join(tmp, name + ".srd")
        code, out = run("kxdevhost", "--painter", "report", report, "--write-xml", xml_path, "--write-source",
                        text_path, check=False)
        lines = out.split("\n")
        checks.equal(name + ": exit code", code, 0)
        if "opened" not in lines or not os.path.exists(xml_path) or not os.path.exists(text_path):
            checks.true(name + ": opened and written: %r" % lines[-3:], False)
            continue
        data = open(xml_path, "rb").read()
        checks.equal(name + ": byte-order mark", data[:2], b"\xff\xfe")
        text = data[2:].decode("utf-16-le")
        units = len(data[2:]) // 2
        checks.true(name + ": printed length %r of %d" % (lines[1:2], units),
                    len(lines) > 1 and lines[1].strip() == str(units))
        lint = subprocess.run(["xmllint", "--noout", xml_path], capture_output=True, text=True)
        checks.true(name + ": well-formed " + lint.stderr[:300], lint.returncode == 0)
        valid = subprocess.run(["xmllint", "--noout", "--dtdvalid", DTD, xml_path], capture_output=True, text=True)
        checks.true(name + ": valid against the DTD " + valid.stderr[:300], valid.returncode == 0)
        check_layout(name, text)
        try:
            root = ET.fromstring(data)
        except ET.ParseError as error:
            checks.true(name + ": parsed: %s" % error, False)
            continue
        source = open(text_path, "rb").read()[2:].decode("utf-16-le")
        shown = compare(name, source, root)
        if name == "graph.srd":
            check_graphs(name, source, root)
        if name == "exports.srd":
            check_exports(name, root)
        if report == awkward:
            got = [e.findtext("text") for e in shown if e.tag == "Text"]
            checks.equal(name + ": awkward texts read back whole", got, [expected for _, expected in AWKWARD])
checks.done()
