"""XHTML pages on the Linux side: gvtool writes a report's plain XHTML page with its style
sheet published beside it, and the page and style documents of --xhtml-documents. The page
is well-formed; put into an XHTML 1.0 Transitional document (its link and style elements
moved into the head) it validates offline against the DTD of w3c-sgml-lib with no error
but the page's own attributes; edits, check boxes, drop-down lists and radio groups hold the
rows' values; the control and row scripts are ASCII files in the jsgen folder that
node --check accepts, with a creation for every column, the rows and the context; the
linked style sheet exists, holds one rule a line and a rule for every class on the page; both documents are well-formed UTF-8."""
import os
import re
import subprocess
import xml.etree.ElementTree as ET

import kxcheck

REPORT = (
    'release 17;\ngridvale(units=1 processing=0)\nheader(height=20)\ndetail(height=22)\nsummary(height=20)\n'
    'table(column=(type=char(40) name=name dbname="name") column=(type=number name=n dbname="n") '
    'column=(type=char(1) name=flag dbname="flag") '
    'column=(type=char(4) name=colour dbname="colour" values="Red~tR/Gr&een~tG/") '
    'column=(type=char(4) name=size dbname="size" values="Small~tS/Large && wide~tL/Huge~tH/") '
    'retrieve="select name, n, flag, colour, size from t")\n'
    'data("it\'s" 1 "Y" "R" "S" "say ~\"hi~\"" 2 "N" "G" "L" "a<b &amp; ]]> {x}" 3 "Y" "B<&" "X")\n'
    'text(band=header x="1" y="1" height="16" width="80" text="Name & more" name=t_name font.face="Arial" '
    'font.height="-10")\n'
    'column(band=detail id=1 x="1" y="1" height="18" width="120" name=name edit.limit=40 font.face="Arial" '
    'font.height="-10" tabsequence=10)\n'
    'column(band=detail id=3 x="130" y="1" height="18" width="40" name=flag font.face="Arial" font.height="-10" '
    'tabsequence=20 checkbox.text="Fl&ag" checkbox.on="Y" checkbox.off="N")\n'
    'column(band=detail id=4 x="250" y="1" height="18" width="70" name=colour tabsequence=30 ddlb.limit=0 '
    'font.face="Arial" font.height="-10")\n'
    'column(band=detail id=5 x="330" y="1" height="20" width="160" name=size tabsequence=40 '
    'radiobuttons.columns=2 font.face="Arial" font.height="-10")\n'
    'compute(band=detail x="180" y="1" height="16" width="60" expression="n * 2" name=twice font.face="Arial" '
    'font.height="-10")\n'
    'rectangle(band=summary x="1" y="1" height="10" width="200" name=box)\n'
    'button(band=summary x="210" y="1" height="18" width="60" text="&Go" action="4" name=go)\n')

DOCTYPE = ('<!DOCTYPE html PUBLIC "-//W3C//DTD XHTML 1.0 Transitional//EN" '
           '"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd">\n')
XHTML = "http://www.w3.org/1999/xhtml"

# The page's own attributes outside XHTML 1.0 Transitional.
OWN_ATTRIBUTES = {
    "__kxband", "row", "visexp", "valueishtml", "notinoption", "KXReadOnlyRadioBtnName", "rowno", "colno",
    "gobname", "autoselect", "iscalendar", "iscomp", "isddgv", "kxnetreadonly", "casetype", "checkvalue",
    "uncheckvalue", "gvaction", "bandid", "grouplevel", "DDGVID", "wrap", "noresize",
}
UNDECLARED = re.compile(r"No declaration for attribute (\S+) of element (\S+)")
RULE = re.compile(r"^[^{}\s][^{}]*\{(?:[a-z-]+:[^;{}]*;)*\}$")


def validation_errors(path):
    """xmllint's messages for the document that are not the page's own attributes."""
    env = dict(os.environ, XML_CATALOG_FILES="/etc/xml/catalog")
    done = subprocess.run(["xmllint", "--noout", "--nonet", "--valid", path], capture_output=True, text=True,
                          env=env)
    errors = []
    for line in done.stderr.splitlines():
        if not re.match(r"^\S+:\d+: ", line):
            continue  # the context lines after each message
        undeclared = UNDECLARED.search(line)
        if undeclared and undeclared.group(1) in OWN_ATTRIBUTES:
            continue
        errors.append(line)
    return errors


def wrapped(page_text):
    """The page inside an XHTML document, its link and style elements in the head."""
    root = ET.fromstring(page_text)
    moved = []
    for parent in list(root.iter()):
        for child in list(parent):
            if child.tag in ("link", "style"):
                parent.remove(child)
                moved.append(child)
    head = "".join(ET.tostring(e, encoding="unicode") for e in moved)
    body = ET.tostring(root, encoding="unicode")
    return (f'<?xml version="1.0" encoding="UTF-8"?>\n{DOCTYPE}<html xmlns="{XHTML}"><head><title>page</title>'
            f'{head}</head><body>{body}</body></html>\n')


# A grid of three columns and a computed one under their headings, with three rows; the
# style number is filled in.
GRID_REPORT = (
    'release 17;\ngridvale(units=1 color=16777215 processing={style})\n'
    'header(height=24)\ndetail(height=20)\nsummary(height=0)\nfooter(height=0)\n'
    'table(column=(type=long name=id dbname="id") column=(type=char(40) name=who dbname="who") '
    'column=(type=decimal(2) name=pay dbname="pay") retrieve="select id, who, pay from t")\n'
    'text(band=header text="Id" x="2" y="4" height="16" width="60" name=id_t)\n'
    'text(band=header text="Who" x="64" y="4" height="16" width="200" name=who_t)\n'
    'text(band=header text="Pay" x="266" y="4" height="16" width="90" name=pay_t)\n'
    'text(band=header text="Twice" x="358" y="4" height="16" width="80" name=twice_t)\n'
    'column(band=detail id=1 x="2" y="2" height="16" width="60" name=id)\n'
    'column(band=detail id=2 x="64" y="2" height="16" width="200" name=who)\n'
    'column(band=detail id=3 x="266" y="2" height="16" width="90" name=pay)\n'
    'compute(band=detail expression="pay * 2" x="358" y="2" height="16" width="80" name=twice)\n'
    'data(1 "Ann" 10.5 2 "Bob & co" 20.25 3 "Cy" 3)\n')
GRID_LINE = re.compile(r"webGV\d+_vr(\d+)_0$")


def grid_lines(root):
    """The grid lines of a page: each line's number with its parent's tag and id, in page order."""
    parents = {child: parent for parent in root.iter() for child in parent}
    lines = []
    for e in root.iter("div"):
        found = GRID_LINE.match(e.get("class") or "")
        if found:
            parent = parents.get(e)
            lines.append((int(found.group(1)), parent.tag if parent is not None else None,
                          parent.get("id") if parent is not None else None))
    return lines


def style_rules(root):
    """The rules of the page's style elements: (selectors, declarations) of each."""
    text = "".join("".join(e.itertext()) for e in root.iter("style"))
    return [([s.strip() for s in selectors.split(",")], body) for selectors, body in
            re.findall(r"([^{}/*]+)\{([^}]*)\}", text)]


def check_grid_lines(checks, folder):
    """A grid's and a tree grid's plain pages: one empty div per column right of the first,
    each of its own class; the grid-line rule lists every line's class and is as high as the
    page less a pixel; each line stands a pixel left of its column. The grid's lines stand in
    its header, the tree grid's after its rows. The pages validate; a page of another style
    has no grid line."""
    for style, parent in (("1", ("div", "webGV_header")), ("9", ("form", None)), ("0", None)):
        source = os.path.join(folder, f"grid{style}.srd")
        with open(source, "w", encoding="utf-8") as f:
            f.write(GRID_REPORT.format(style=style))
        page = os.path.join(folder, f"grid{style}.xhtml")
        kxcheck.run("gvtool", kxcheck.windows_path(source), "--xhtml", "0", kxcheck.windows_path(page))
        with open(page, encoding="utf-8") as f:
            text = f.read()
        root = ET.fromstring(text)
        lines = grid_lines(root)
        if parent is None:
            checks.equal(f"style {style}: no grid line", (lines, "_vr" in text), ([], False))
            continue
        checks.equal(f"style {style}: the grid lines", lines, [(n, *parent) for n in (1, 2, 3)])
        classes = [e.get("class") for e in root.iter("div") if GRID_LINE.match(e.get("class") or "")]
        checks.true(f"style {style}: the lines are empty", all(not e.text and not len(e) for e in root.iter("div")
                                                               if e.get("class") in classes))
        rules = style_rules(root)
        # The header and three rows: 24 + 3 * 20 pixels.
        line_rule = [body for selectors, body in rules if selectors == ["." + c for c in classes]]
        checks.equal(f"style {style}: the grid-line rule", line_rule,
                     ["background-color:transparent;border-style:groove;border-width:1px;width:1px;height:83px;"])
        lefts = [re.search(r"left:(\d+)px", body).group(1) for c in classes for selectors, body in rules
                 if selectors == ["." + c] and "left:" in body]
        checks.equal(f"style {style}: the lines' places", lefts, ["63", "265", "357"])
        document = os.path.join(folder, f"grid{style}_wrapped.xhtml")
        with open(document, "w", encoding="utf-8") as f:
            f.write(wrapped(text))
        for error in validation_errors(document):
            checks.true(f"style {style}: xmllint: {error}", False)


def main():
    checks = kxcheck.Checks()
    with kxcheck.temp_dir() as folder:
        check_grid_lines(checks, folder)
        source = os.path.join(folder, "report.srd")
        css_folder = os.path.join(folder, "css")
        os.mkdir(css_folder)
        js_folder = os.path.join(folder, "js")
        os.mkdir(js_folder)
        with open(source, "w", encoding="utf-8") as f:
            f.write(REPORT)
            f.write(f'cssgen(publishPath="{kxcheck.windows_path(css_folder)}" resourceBase="css")\n')
            f.write(f'jsgen(publishPath="{kxcheck.windows_path(js_folder)}" resourceBase="js")\n')
        page = os.path.join(folder, "page.xhtml")
        doc_page, doc_css = os.path.join(folder, "documents.xml"), os.path.join(folder, "documents.css.xml")
        _, out = kxcheck.run("gvtool", kxcheck.windows_path(source), "--xhtml", "0", kxcheck.windows_path(page),
                             "--xhtml-documents", kxcheck.windows_path(doc_page), kxcheck.windows_path(doc_css))
        lines = out.split("\n")
        checks.true(f"gvtool answers a length and 0:\n{out}", len(lines) >= 2 and lines[0].isdigit()
                    and int(lines[0]) > 0 and lines[1] == "0")
        with open(page, "rb") as f:
            page_text = f.read().decode("utf-8")
        try:
            root = ET.fromstring(page_text)
        except ET.ParseError as error:
            checks.true(f"the page is not well-formed: {error}\n{page_text}", False)
            checks.done()
            return
        document = os.path.join(folder, "wrapped.xhtml")
        with open(document, "w", encoding="utf-8") as f:
            f.write(wrapped(page_text))
        for error in validation_errors(document):
            checks.true(f"xmllint: {error}", False)

        values = [e.get("value") for e in root.iter("input") if re.match(r"webGV\d+_name_\d+$", e.get("id") or "")]
        checks.equal("the edit values", values, ["it's", 'say "hi"', "a<b &amp; ]]> {x}"])
        checked = [e.get("checked") for e in root.iter("input") if e.get("type") == "checkbox"]
        checks.equal("the check boxes", checked, ["checked", None, "checked"])

        selects = [e for e in root.iter("select") if re.match(r"webGV\d+_colour_\d+$", e.get("id") or "")]
        checks.equal("the drop-down lists' selected values",
                     [[o.get("value") for o in e.iter("option") if o.get("selected")] for e in selects],
                     [["R"], ["G"], ["B<&"]])
        checks.equal("the options of a value outside the code table",
                     [(o.get("value"), o.text) for o in selects[-1].iter("option")] if selects else [],
                     [("R", "Red"), ("G", "Gr&een"), ("B<&", "B<&")])
        radios = [e for e in root.iter("input") if e.get("type") == "radio"]
        groups = {}
        for e in radios:
            groups.setdefault(e.get("name"), []).append(e)
        checks.equal("one radio group a row", len(groups), 3)
        checks.equal("the radio values and the checked one",
                     [[(e.get("value"), e.get("checked")) for e in group] for group in groups.values()],
                     [[("S", "checked"), ("L", None), ("H", None)], [("S", None), ("L", "checked"), ("H", None)],
                      [("S", None), ("L", None), ("H", None)]])
        labels = ["".join(e.itertext()) for e in root.iter("div")
                  if re.search(r"_size_\d+_content_\d+$", e.get("id") or "")]
        checks.equal("the radio labels", labels[:3], ["Small", "Large & wide", "Huge"])

        label_classes = {c for e in root.iter("div") if re.search(r"_size_\d+_content_\d+$", e.get("id") or "")
                         for c in (e.get("class") or "").split()}
        links = [e.get("href") for e in root.iter("link")]
        checks.equal("one style sheet link", len(links), 1)
        css_text = ""
        if links:
            css_path = os.path.join(css_folder, os.path.basename(links[0]))
            checks.true(f"the linked style sheet {links[0]} is in the cssgen folder", os.path.exists(css_path))
            if os.path.exists(css_path):
                with open(css_path, "rb") as f:
                    css_text = f.read().decode("utf-8")
        css_lines = [line for line in css_text.split("\r\n") if line]
        for line in css_lines:
            checks.true(f"not one rule: {line!r}", RULE.match(line) is not None)
        selectors = set()
        for line in css_lines:
            selectors.update(s.strip() for s in line.split("{")[0].split(","))
        classes = {c for e in root.iter() for c in (e.get("class") or "").split()}
        checks.true(f"the page has classes: {classes}", len(classes) > 5)
        for name in sorted(classes):
            checks.true(f"the class {name} has no rule", "." + name in selectors)
        # A radio label wider than its column is clipped to its box, not drawn over the next row.
        clipping = set()
        for line in css_lines:
            if "overflow:hidden;" in line:
                clipping.update(s.strip()[1:] for s in line.split("{")[0].split(","))
        for e in root.iter("div"):
            if re.search(r"_size_\d+_content_\d+$", e.get("id") or ""):
                checks.true(f"the radio label {e.get('id')} is clipped", bool(set(e.get("class", "").split()) & clipping))
        checks.true("the radio labels have classes", bool(label_classes))

        # The control and row scripts are files in the jsgen folder that node accepts.
        sources = [e.get("src") for e in root.iter("script") if e.get("src")]
        checks.equal("the script files", [os.path.dirname(src) for src in sources], ["js", "js"])
        scripts = {}
        for src in sources:
            path = os.path.join(js_folder, os.path.basename(src))
            checks.true(f"the script {src} is in the jsgen folder", os.path.exists(path))
            if not os.path.exists(path):
                continue
            with open(path, "rb") as f:
                data = f.read()
            checks.true(f"{src} is ASCII", all(b < 128 for b in data))
            scripts[src] = data.decode("ascii", "replace")
            done = subprocess.run(["node", "--check", path], capture_output=True, text=True)
            checks.true(f"node --check {src}:\n{done.stderr}", done.returncode == 0)
        control = "".join(text for src, text in scripts.items() if "_control" in src)
        rows = "".join(text for src, text in scripts.items() if "_rows" in src)
        for column in ("name", "n", "flag", "colour", "size"):
            checks.true(f"the control script creates the column {column}", f"'{column}'," in control)
        checks.equal("one CommonClass", control.count("function GV_RightTrim("), 1)
        # The computed field is defined once, computed from its column and updated when it changes.
        checks.equal("the computed field's definition", control.count("webGV.gobs.twice = new HTGV_ComputeGob('twice'"), 1)
        checks.true("the computed field's function reads its column",
                    "result = (temp0 * 2);" in control and "exprCtx.gv.rows[exprCtx.row][2]" in control)
        checks.true("the computed field depends on its column",
                    "webGV.cols[2].addDepend(new HTGV_DependCompute(webGV.gobs.twice));" in control)
        checks.true("the row script holds the rows and the context",
                    rows.count("new HTGV_RowClass(") == 3 and ".context = \"" in rows)
        checks.true("the row script takes its forms from document.forms",
                    'webGV.submitForm = document.forms["webGV_submitForm"];' in rows
                    and 'webGV.dataForm = document.forms["webGV_dataForm"];' in rows)
        forms = [e for e in root.iter("form")]
        checks.equal("the submit form before the data form", [e.get("method") for e in forms], ["post", None])

        for path in (doc_page, doc_css):
            with open(path, "rb") as f:
                data = f.read()
            try:
                data.decode("utf-8")
                ET.fromstring(data)
            except (UnicodeDecodeError, ET.ParseError) as error:
                checks.true(f"{os.path.basename(path)} is not well-formed UTF-8: {error}", False)
    checks.done()


if __name__ == "__main__":
    main()
