# kx_add_test: PRINTER
"""The export-template editor views through kxdevhost --template: the painter's XML (GVEX)
and XHTML (GVEH) views opened by 3162/3163, their tree control's items with each kind's
picture and the bold references, the titles (and the report name after Save As), the
context menus' enabling per node kind in both editors (tables of items and the commands
each menu grays or checks), right clicks whose menus go to the host's menu answerer, the
commands the menus run (detail and group-header marks, in-place naming of new elements and
texts, the Delete key with its question), drops of layout controls and result-set columns
(onto elements, attributes and nothing), the template kept in step with the report (a
control renamed twice: the tree, the other stored template rewritten, the XHTML editor's
rename map; a control deleted: its references gone from the XML tree, the XHTML template
made again from the rendering with its own attributes carried over), the unsaved template
kept while the painter makes its views again, Print Definition from the view (read back
with Ghostscript and pdftotext), and the save question when the painter closes. Stored
texts are read back with gvtool and ElementTree."""
import os
import subprocess

from kxcheck import Checks, temp_dir, windows_path
from template_reports import COLUMNS, CONTROLS, DATA, HEAD, describe, host, parse, stored_source, template_ops, write

checks = Checks()

# Two group levels: the default template's first level is a group header start, the second
# the detail start.
GROUPS = ("group(level=1 header.height=20 trailer.height=0 by=(\"dept\"))\r\n"
          "group(level=2 header.height=20 trailer.height=0 by=(\"emp_name\"))\r\n")

# Picture indexes of the kinds (the image list's order of pictures).
DECLARATION, ROOT, ELEMENT, COLUMN, HEADER = "0", "2", "3", "5", "14"
XML_DECLARATION = '?xml version="1.0" encoding="UTF-16LE" standalone="no" ?'


def items(lines):
    return [line for line in lines if "|" in line and not line.startswith("box ")]


def menu(lines):
    """The menu lines as (ID, TEXT, STATES) with sub-menu items after their titles."""
    out = {}
    for line in lines:
        parts = line.strip().split(" ")
        if not parts or not parts[0].isdigit() or parts[0] == "0":
            continue
        states = {p for p in parts[2:] if p in ("grayed", "checked")}
        out.setdefault(int(parts[0]), states)
    return out


with temp_dir() as tmp:
    grouped = os.path.join(tmp, "emp.srd")
    write(grouped, HEAD + COLUMNS + GROUPS + CONTROLS + DATA)

    # The XML view: the default template in its tree, each kind's picture, references bold.
    lines = host(grouped, *template_ops(["open", "xml"], ["view", "items"], ["view", "titles"], ["view", "modified"]))
    checks.equal("view opened", lines[0], "0x00000000")
    tree = items(lines[1:])
    checks.equal("tree items", tree[:8], [
        DECLARATION + '|?xml version="1.0" encoding="UTF-16LE" standalone="no" ?',
        ROOT + "|emp",
        "  " + ELEMENT + "|emp_row",
        "    " + ELEMENT + "|dept",
        "      " + COLUMN + " bold|dept",
        "    " + HEADER + "|emp_group1",
        "      " + ELEMENT + "|emp_name",
        "        " + COLUMN + " bold|emp_name"])
    # Without a template name the titles carry the painter's report name.
    titles = [line for line in lines if " - " in line]
    checks.true("titles: %r" % titles, len(titles) == 2 and titles[0].startswith("Export / Import Template - XML - ")
                and titles[1].startswith("XML - ") and all(t.endswith("emp.srd") for t in titles))

    # The report saved under another name (35001): the titles and the default element names
    # follow it, lower-cased and without its extension.
    other_name = windows_path(os.path.join(tmp, "Other.srd"))
    lines = host(grouped, *template_ops(["open", "xml"]), "--save-as-file", other_name,
                 *template_ops(["view", "titles"], ["new"], ["tree"]))
    checks.true("titles after Save As: %r" % lines,
                any(line.startswith("Export / Import Template - XML - ") and line.endswith("Other.srd")
                    for line in lines))
    checks.true("new template named for the report: %r" % lines,
                "RootElement|other" in lines and "  DetailStartElement|other_row" in lines)

    # Enabling per node kind: the item, the commands grayed, the commands checked.
    row, g1, g2 = "emp>emp_row", "emp>emp_row>emp_group1", "emp>emp_row>emp_group1>emp_group2"
    cases = [
        ("", {3259}, set()),                                   # the template, never saved
        ("emp", {3263}, set()),                                # the root: a declaration exists
        (row + ">dept", {3269, 3270, 3271, 3284}, set()),    # a text child; no room for a header
        (row + ">dept>dept", {3277, 3278, 3279}, set()),       # a text-like node
        (g1, {3281}, {3284}),                                  # the group header start
        (g2, {3284}, {3281}),                                  # the detail start
    ]
    ops = []
    for path, _, _ in cases:
        ops += [["menu", path]]
    lines = host(grouped, *template_ops(["open", "xml"], *ops))
    blocks, current = [], None
    for line in lines[1:]:
        if not line.startswith(" ") and line.split(" ")[0] in ("3254", "3266", "3282", "3261", "3262"):
            current = []
            blocks.append(current)
        if current is not None and line:
            current.append(line)
    checks.equal("a menu per item", len(blocks), len(cases))
    for (path, grayed, checked), block in zip(cases, blocks):
        states = menu(block)
        got_grayed = {i for i, s in states.items() if "grayed" in s}
        got_checked = {i for i, s in states.items() if "checked" in s}
        checks.equal("grayed in the menu of %r" % path, got_grayed, grayed)
        checks.equal("checked in the menu of %r" % path, got_checked, checked)

    # Marks: the header mark taken off the first level offers it to an element outside the
    # detail; set there, the element becomes the header start.
    lines = host(grouped, *template_ops(["open", "xml"], ["command", g1, "3284"], ["menu", row + ">dept"],
                                        ["command", row + ">dept", "3284"], ["tree"], ["view", "modified"]))
    checks.equal("header mark off", lines[1], "command 1")
    dept_menu = menu(lines[2:lines.index("command 1", 2)])
    checks.true("header offered outside the detail: %r" % dept_menu, "grayed" not in dept_menu[3284])
    checks.true("dept now the header start", "    GroupHeaderStartElement|dept" in lines)
    checks.true("emp_group1 a plain element", "    Element|emp_group1" in lines)
    checks.equal("modified", lines[-2 if lines[-1] == "" else -1], "1")

    # In-place naming: a new element under the root named, a new text cancelled, an emptied
    # label keeps the old one, F2 renames;
    # the Delete key asks first (No keeps, Yes removes), and never removes the root.
    lines = host(grouped, "--answer", "7", "--answer", "6", *template_ops(
        ["open", "xml"], ["command", "emp", "3268"], ["edit", "fresh"], ["command", "emp>fresh", "3271"],
        ["edit", "cancel"], ["key", "emp>fresh", "f2"], ["edit", ""],
        ["key", row + ">dept", "f2"], ["edit", "place"], ["key", row + ">place", "delete"],
        ["key", row + ">place", "delete"], ["key", "emp", "delete"], ["tree"]))
    tree = [line for line in lines if "|" in line and not line.startswith("box ")]
    checks.true("new element named, an emptied label keeps it: %r" % tree, "  Element|fresh" in tree)
    checks.true("cancelled text not made", not any(line.startswith("    Text|") for line in tree))
    questions = [line for line in lines if line.startswith("box ")]
    checks.equal("asked twice, not for the root", len(questions), 2)
    checks.true("the question: %r" % questions, all(q.endswith("|Remove item and any children?") for q in questions))
    checks.true("renamed then removed", "    Element|place" not in tree and "    Element|dept" not in tree)
    checks.true("root kept", "RootElement|emp" in tree)

    # Edit (3282) on an element renames it in place (a node with a dialog opens that instead).
    lines = host(grouped, *template_ops(["open", "xml"], ["command", row + ">dept", "3282"], ["edit", "division"],
                                        ["tree"]))
    checks.true("Edit renames the element in place: %r" % lines, "    Element|division" in lines)

    # Right clicks: on empty space the template menu's New (3254) makes a new template; on a
    # column reference its menu's Delete (3283), confirmed, removes it.
    lines = host(grouped, "--answer", "6", *template_ops(["open", "xml"]), "--menu-answer", "3254",
                 *template_ops(["rclick", "-"], ["tree"]), "--menu-answer", "3283",
                 *template_ops(["rclick", "emp>emp_row"], ["tree"]))
    menus = [line for line in lines if line.startswith("menu ")]
    checks.equal("the menus the host was shown", menus, [
        "menu &New|New Default||&Open...||&Save|Save &As...|&Delete (grayed)",
        "menu &Edit|Edit/Add A&ttribute...||&Add Child|&Insert Before||&Starts Detail (checked)|"
        "Starts &Group Header (grayed)||&Delete"])
    after = [i for i, line in enumerate(lines) if line.startswith("menu ")]
    trees = [[line for line in lines[i:j] if "|" in line and not line.startswith(("menu ", "box "))]
             for i, j in zip(after, after[1:] + [len(lines)])]
    checks.equal("new template from the right click", trees[0],
                 ["XmlDeclaration|" + XML_DECLARATION, "RootElement|emp", "  DetailStartElement|emp_row"])
    checks.equal("the row removed by its menu's Delete", trees[1], ["XmlDeclaration|" + XML_DECLARATION,
                                                                    "RootElement|emp"])

    # Drops: a column control onto an element without a text child, a result-set column
    # onto an element with one (refused) and below every item (refused).
    lines = host(grouped, *template_ops(["open", "xml"], ["drag", "salary", row], ["drag", "#2", row + ">dept"],
                                        ["drag", "#2", "-"], ["tree"]))
    checks.equal("drops", lines[1:4], ["0x00000000", "0x00000001", "0x00000001"])
    checks.true("salary under the row: %r" % lines, "    ColumnReference|salary" in lines)

    # A column dropped onto an attribute without a value stores "~t" and its name.
    attributed = os.path.join(tmp, "attr.srd")
    write(attributed, stored_source("t1", '<?xml version="1.0" encoding="UTF-16LE"?><emp><r a=""/></emp>'))
    lines = host(attributed, *template_ops(["open", "xml"], ["drag", "#3", 'emp>r a=""'], ["text"]))
    checks.equal("attribute drop", lines[1], "0x00000000")
    checks.equal("attribute value", parse(lines[2]).find("r").get("a"), "~tsalary")

    # A control renamed twice: the tree follows; the other stored template of the kind is
    # rewritten (its texts naming the control), the one being edited is not rewritten in
    # storage (its tree changed, not saved).
    renamed = os.path.join(tmp, "renamed.srd")
    lines = host(grouped, *template_ops(["open", "xml"], ["save", "mine"], ["insert", "element", "emp", "extra"],
                                        ["save", "other"], ["load", "mine"]),
                 "--set", "salary", "name", "pay", "--set", "pay", "name", "wage",
                 *template_ops(["tree"]), "--write-source", windows_path(renamed))
    checks.true("tree follows the new name: %r" % lines, "          ColumnReference|wage" in lines)
    mine, other = describe(renamed, "gridvale.export.xml.template[1].xml", "gridvale.export.xml.template[2].xml")
    checks.true("edited template as stored: %s" % mine[:200], "<salary>salary</salary>" in mine and "wage" not in mine)
    checks.true("other template rewritten: %s" % other[:300], "<salary>wage</salary>" in other and "pay" not in other)
    checks.true("rewritten text in the stored form", other.startswith("\ufeff<?xml") and "\n" not in other)
    checks.true("rewritten text parses", parse(other).find("extra") is not None)

    # A deleted control (selected on the canvas, Edit > Delete confirmed) leaves the XML tree;
    # its element stays, empty.
    lines = host(grouped, "--answer", "6", *template_ops(["open", "xml"]), "--click", "205", "138",
                 "--frame-command", "1266", *template_ops(["tree"], ["view", "modified"]))
    checks.true("references of the deleted control gone: %r" % lines,
                not any(line.strip() == "ColumnReference|salary" for line in lines)
                and "        Element|salary" in lines)
    checks.equal("modified by the removal", [line for line in lines if line in ("0", "1")][-1:], ["1"])

    # The stash: an unsaved change survives the views made again.
    lines = host(grouped, *template_ops(["open", "xml"], ["insert", "element", "emp", "kept"], ["remake"],
                                        ["view", "modified"], ["tree"]))
    checks.equal("views made again", lines[2], "0x00000000")
    checks.equal("still modified", lines[3], "1")
    checks.true("the unsaved element came back: %r" % lines, "  Element|kept" in lines)

    # The XHTML view over a stored template naming the salary control: renamed twice, the
    # attribute and the reference follow, and the rename map holds one entry from the first
    # name to the newest.
    page = ('<div name=~"dataForm~"><input name=~"salary~" value=~"~"/><span>salary</span></div>')
    xhtml_report = os.path.join(tmp, "page.srd")
    write(xhtml_report, HEAD + COLUMNS + CONTROLS + 'export.xhtml(template=(name="p" xhtml="%s"))\r\n' % page + DATA)
    # The XHTML menus: a named template's Delete offered; an element with a text child offers
    # no text-like child; a text-like node no text-like Insert Before.
    xhtml_cases = [("", set()), ('div name="dataForm"', set()),
                   ('div name="dataForm">span', {4097, 4098, 4099}),
                   ('div name="dataForm">span>salary', {4102, 4103, 4104})]
    lines = host(xhtml_report, *template_ops(["open", "xhtml"], *[["menu", path] for path, _ in xhtml_cases]))
    blocks, current = [], None
    for line in lines[1:]:
        first = line.split(" ")[0]
        # The root's menu opens with 4093, an element's with 4092 and then 4093.
        if not line.startswith(" ") and (first in ("4087", "4092", "4106") or
                                         (first == "4093" and not (current and current[-1].startswith("4092")))):
            current = []
            blocks.append(current)
        if current is not None and line:
            current.append(line)
    checks.equal("an XHTML menu per item", len(blocks), len(xhtml_cases))
    for (path, grayed), block in zip(xhtml_cases, blocks):
        got = {i for i, states in menu(block).items() if "grayed" in states}
        checks.equal("grayed in the XHTML menu of %r" % path, got, grayed)

    lines = host(xhtml_report, *template_ops(["open", "xhtml"], ["view", "titles"], ["view", "items"]),
                 "--set", "salary", "name", "pay", *template_ops(["view", "renames"]),
                 "--set", "pay", "name", "wage", *template_ops(["view", "renames"], ["tree"]))
    checks.equal("xhtml view opened", lines[0], "0x00000000")
    checks.true("xhtml titles: %r" % lines[1:3], lines[1] == "Export Template - XHTML - p" and lines[2] == "XHTML - p")
    checks.equal("xhtml items", lines[3:7], ['2|div name="dataForm"', '  3|input name=salary value=""', "  3|span",
                                             "    5 bold|salary"])
    renames = [line for line in lines if "=" in line and "|" not in line and line.count("=") == 1]
    checks.equal("rename map after each rename", renames, ["salary=pay", "salary=wage"])
    checks.true("the tree follows: %r" % lines[-5:],
                '  Element|input name=wage value=""' in lines and "    ColumnReference|wage" in lines)

    # A control deleted under the XHTML view: the template is made again from the report's
    # rendering (the deleted control's parts gone), the template element's own attribute
    # carried onto its partner in the rendering (matched by its id against their classes).
    page = ('<div name=~"dataForm~"><div class=~"webGV2_dept_0~" id=~"webGV2_dept_0~" title=~"mine~"/>'
            '<span>salary</span></div>')
    regenerated = os.path.join(tmp, "regen.srd")
    write(regenerated, HEAD + COLUMNS + CONTROLS + 'export.xhtml(template=(name="p" xhtml="%s"))\r\n' % page + DATA)
    lines = host(regenerated, "--answer", "6", *template_ops(["open", "xhtml"]), "--click", "205", "60",
                 "--frame-command", "1266", *template_ops(["view", "modified"], ["tree"]))
    tree = [line for line in lines if "|" in line and not line.startswith("box ")]
    checks.equal("regenerated from the rendering", tree[:1], ['RootElement|div id="webGV_gridvale"'])
    checks.true("own attribute carried over: %r" % [t for t in tree if "dept_0" in t],
                any('class="webGV2_dept_0" id="webGV2_dept_0" title="mine"' in t for t in tree))
    checks.true("the deleted control's parts gone", not any("webGV2_salary_0" in t for t in tree))
    checks.true("regeneration marks the template modified", "1" in lines)

    # Print Definition (1438) from the view prints the report's definition listing.
    printed, converted = os.path.join(tmp, "printed.ps"), os.path.join(tmp, "printed.pdf")
    lines = host(grouped, "--print-to", windows_path(printed), *template_ops(["open", "xml"], ["command", "", "1438"]))
    checks.equal("print command run", lines[1], "command 1")
    subprocess.run(["gs", "-q", "-dNOPAUSE", "-dBATCH", "-sDEVICE=pdfwrite", "-sOutputFile=" + converted, printed],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    listing = subprocess.run(["pdftotext", converted, "-"], stdout=subprocess.PIPE, check=True).stdout.decode()
    checks.true("the definition listing printed: %r" % listing[:200],
                "1: Header group dept" in listing and "2: Header group emp_name" in listing)

    # Views made again from an arrangement without the template view (the layout and the
    # properties only): the unsaved template stays with the painter. Opening the view later
    # takes it back; without a view, closing the painter asks about it as the view would.
    bare = "KXTR{0 KXTB{0 GVLO{0 }GVPR{0 }0 }100 }"
    lines = host(grouped, *template_ops(["open", "xml"], ["insert", "element", "emp", "kept"], ["arrange", bare],
                                        ["view", "modified"], ["open", "xml"], ["view", "modified"], ["tree"]))
    lines = [line for line in lines if not line.startswith("box ")]
    checks.equal("arranged without the view", lines[2:4], ["0x00000000", "no view"])
    checks.equal("the view opened later is modified", lines[5], "1")
    checks.true("and holds the unsaved element: %r" % lines, "  Element|kept" in lines)

    # The answers go after the views are made again (the preview may show a box meanwhile);
    # the report made again is asked about after the template (No here).
    xml_caption, xhtml_caption = "box Export/Import Template - XML|", "box Export Template - XHTML|"
    for kind, report, root, answers, results, asked, caption in (
            # Cancel keeps the painter open and the template asked about again; then No.
            ("xml", grouped, "emp", ["2", "7", "7"], ["refused", "closed"], 2, xml_caption),
            ("xhtml", xhtml_report, 'div name="dataForm"', ["7", "7"], ["closed"], 1, xhtml_caption)):
        lines = host(report, *template_ops(["open", kind], ["insert", "element", root, "kept"], ["arrange", bare]),
                     *[a for answer in answers for a in ("--answer", answer)], *["--close"] * len(results))
        questions = [line for line in lines if line.startswith(caption)]
        checks.equal("%s stash asked about at close (%s)" % (kind, answers), len(questions), asked)
        checks.true("%s stash question: %r" % (kind, questions),
                    all("|Save changes to\\r\\n" in q for q in questions))
        checks.equal("%s closes (%s)" % (kind, answers), [line for line in lines if line in ("refused", "closed")],
                     results)

    # Yes stores the kept template in the report under its name; the report's own question
    # that follows saves the file, which holds the unsaved element.
    kept_report = os.path.join(tmp, "stash.srd")
    write(kept_report, HEAD + COLUMNS + GROUPS + CONTROLS + DATA)
    lines = host(kept_report, *template_ops(["open", "xml"], ["save", "mine"], ["insert", "element", "stash", "kept"],
                                            ["arrange", bare]), "--answer", "6", "--answer", "6", "--close")
    questions = [line for line in lines if line.startswith("box ") and "Save changes" in line]
    checks.true("the template asked about, then the report: %r" % questions,
                len(questions) == 2 and questions[0] == xml_caption + "Save changes to\\r\\nmine?"
                and questions[1].endswith("stash.srd?"))
    checks.equal("closed after Yes", [line for line in lines if line in ("refused", "closed")], ["closed"])
    stored = describe(kept_report, "gridvale.export.xml.template[1].xml")
    checks.true("the kept template stored: %s" % stored[:300],
                stored.startswith("\ufeff<?xml") and parse(stored).find("kept") is not None)

    # Closing the painter with an unsaved template asks once: Cancel keeps the painter open,
    # No closes it.
    for answer, result in (("2", "refused"), ("7", "closed")):
        lines = host(grouped, "--answer", answer, *template_ops(["open", "xml"], ["insert", "element", "emp", "x"]),
                     "--close")
        asked = [line for line in lines if line.startswith("box ")]
        checks.equal("asked once (answer %s)" % answer, len(asked), 1)
        checks.true("the save question: %r" % asked, asked and "|Save changes to\\r\\n" in asked[0])
        checks.equal("close with answer %s" % answer, [line for line in lines if line in ("refused", "closed")],
                     [result])

checks.done()
