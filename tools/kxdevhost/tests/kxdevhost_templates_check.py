"""The export templates of a painter's report through kxdevhost --template: the default XML
template of a grouped report (group header and detail starts, column references), node
operations by path, stored texts that xmllint reads, schema options holding & < " that
parse back to the same values, line breaks inside text and attribute values kept through a
store and a load as character references, a declaration's own encoding kept in its field
while the text names the engine's, save, list, load and delete (a new template goes second),
the saved report reopened and described by gvtool, the engine's XML export with the stored
template validating against its XSD (xmllint --schema); the default XHTML template made
from the engine's rendering, stored and loaded again, read by ElementTree and html5lib.
Damaged texts are kxdevhost_templates_fuzz_check.py's."""
import os
import re
import subprocess
import xml.etree.ElementTree as ET

import html5lib

from kxcheck import Checks, run, temp_dir, windows_path
from template_reports import (COLUMNS, CONTROLS, DATA, DECLARATION, GROUP, HEAD, describe, host, parse,
                              stored_source, template_ops, write, xmllint_ok)

checks = Checks()


with temp_dir() as tmp:
    grouped = os.path.join(tmp, "emp.srd")
    write(grouped, HEAD + COLUMNS + GROUP + CONTROLS + DATA)

    # The default template: the group column under the row, the level's element the detail
    # start holding the other columns; the blob column left out.
    lines = host(grouped, *template_ops(["default"], ["tree"], ["text"]))
    checks.equal("default template", lines[:10], [
        "0x00000000",
        "XmlDeclaration|" + DECLARATION,
        "RootElement|emp",
        "  Element|emp_row",
        "    Element|dept",
        "      ColumnReference|dept",
        "    DetailStartElement|emp_group1",
        "      Element|emp_name",
        "        ColumnReference|emp_name",
        "      Element|salary"])
    text = lines[11]
    checks.true("default text passes xmllint: %s" % text, xmllint_ok(text))
    checks.true("detail marker in the text", '<emp_group1 __kxband="detail">' in text)
    checks.true("no blob column", "photo" not in text)

    # Node operations by path; a processing instruction named xml is refused.
    lines = host(grouped, *template_ops(
        ["insert", "element", "emp>emp_row", "extra"], ["insert", "text", "emp>emp_row>extra", "salary"],
        ["insert", "comment", "emp", "note"], ["insert", "pi", "emp", "XML data"],
        ["insert", "pi", "emp", "xml2 data"], ["rename", "emp>emp_row>extra", "renamed"],
        ["remove", "emp>emp_row>dept"], ["tree"]))
    checks.equal("node operations", lines[:3] + lines[5:8], ["0x00000000"] * 6)
    checks.equal("xml target refused", lines[3:5],
                 ["0x80004005", "Unknown DOM exception setting Processing Instruction"])
    tree = [line for line in lines[8:] if line]
    checks.true("renamed element keeps its column reference: %r" % tree,
                "    Element|renamed" in tree and "      ColumnReference|salary" in tree)
    checks.true("removed element gone", "    Element|dept" not in tree)
    checks.true("comment and instruction at the root's end",
                "  Comment|! -- note --" in tree and "  ProcessingInstruction|?xml2 data?" in tree)

    # Schema options with the characters XML escapes.
    lines = host(grouped, *template_ops(["options", 'p&x|http://h/?a=1&b="2"|<root>'], ["options", "|only-uri|"]))
    options = lines[0]
    checks.true("options text passes xmllint: %s" % options, xmllint_ok(options))
    schema = parse(options).find("schema")
    checks.equal("options read back", [schema.findtext("prefix"), schema.findtext("uri"), schema.findtext("rootname")],
                 ["p&x", 'http://h/?a=1&b="2"', "<root>"])
    checks.equal("only uri", lines[1], '<?xml version="1.0" encoding="UTF-16LE"?><options><schema><uri>only-uri'
                                       '</uri></schema></options>')

    # Save, list, load, delete; the saved report keeps the templates for gvtool.
    saved = os.path.join(tmp, "saved.srd")
    lines = host(grouped, *template_ops(
        ["default"], ["options", "pre|urn:x|"], ["save", "first", "the first"], ["insert", "element", "emp", "more"],
        ["save", "second"], ["new"], ["save", "third", "a third"], ["list"], ["load", "second"], ["tree"],
        ["delete", "first"], ["list"], ["load", "nosuch"]), "--write-source", windows_path(saved))
    checks.equal("saves", lines[:1] + lines[2:7], ["0x00000000"] * 6)
    checks.equal("list: a new template goes second", lines[7:10],
                 ["first|the first", "third|a third", "second|the first"])
    checks.equal("load", lines[10], "0x00000000")
    checks.true("loaded template has its element", "  Element|more" in lines)
    after = lines.index("0x00000000", 11)
    checks.equal("delete, then list", lines[after + 1:after + 3], ["third|a third", "second|the first"])
    checks.equal("missing template", lines[after + 3:after + 5], ["0x80070057", "Template nosuch not found."])
    answers = describe(saved, "gridvale.export.xml.templatecount", "gridvale.export.xml.template[1].name",
                       "gridvale.export.xml.template[2].comment", "gridvale.export.xml.template[2].xml",
                       "gridvale.export.xml.template[2].options")
    checks.equal("gvtool: templates of the saved report", answers[:3], ["2", "third", "the first"])
    stored = answers[3]
    checks.true("stored text: U+FEFF, no line break: %r" % stored[:20],
                stored.startswith("\ufeff<?xml") and "\r" not in stored and "\n" not in stored)
    checks.true("stored text passes xmllint", xmllint_ok(stored[1:]))
    stored_options = answers[4]
    checks.equal("stored options", parse(stored_options).findtext("schema/uri"), "urn:x")
    resaved = os.path.join(tmp, "resaved.srd")
    lines = host(saved, *template_ops(["list"], ["load", "second"], ["save", "second"]),
                 "--write-source", windows_path(resaved))
    checks.equal("reopened report lists its templates", lines[:2], ["third|a third", "second|the first"])
    checks.true("options of the loaded template kept: %r" % lines,
                "<prefix>pre</prefix><uri>urn:x</uri>" in describe(resaved, "gridvale.export.xml.template[2].options"))

    # Line breaks inside text and attribute values survive a store and a load.
    broken = os.path.join(tmp, "broken.srd")
    write(broken, stored_source("br", '<emp><r __kxband="detail" t="a&#10;b">x&#13;&#10;y</r><!-- c\r\nd --></emp>'))
    kept = os.path.join(tmp, "kept.srd")
    lines = host(broken, *template_ops(["load", "br"], ["tree"], ["save", "br"], ["text"]),
                 "--write-source", windows_path(kept))
    checks.equal("broken text loads", lines[0], "0x00000000")
    checks.true("text item with its break: %r" % lines, "    Text|x\\r\\ny" in lines)
    text = [line for line in lines if line.startswith("<emp>")][0]
    checks.true("breaks stored as references: %s" % text,
                "\r" not in text and "\n" not in text and re.search(r't="a&#(10|xA);b"', text) and
                re.search(r"x&#(13|xD);&#(10|xA);y", text))
    root = parse(describe(kept, "gridvale.export.xml.template[1].xml"))
    checks.equal("read back by a parser", [root[0].get("t"), root[0].text], ["a\nb", "x\r\ny"])
    # Each place a break can stand: a CDATA section is closed around it, an instruction and a
    # comment lose it, text and values keep it as a reference.
    mixed = os.path.join(tmp, "mixed.srd")
    write(mixed, stored_source("mix", '<?pi a\r\nb?><emp><r __kxband="detail" t="a&#10;b"\r\n u="1">x&#13;&#10;y'
                                      '<![CDATA[p\r\nq]]><?pj c\r\nd?><e/></r><!-- c\r\nd --></emp>'))
    lines = host(mixed, *template_ops(["load", "mix"], ["save", "mix"], ["text"]))
    checks.equal("stored text of every break", lines[2],
                 '<?pi ab?><emp><r t="a&#xA;b" u="1" __kxband="detail">x&#xD;&#10;y<![CDATA[p]]>&#10;<![CDATA[q]]>'
                 '<?pj cd?><e/></r><!-- cd --></emp>')

    # A declaration's own encoding: in the field, the native one in the text.
    encoded = os.path.join(tmp, "encoded.srd")
    lines = host(grouped, *template_ops(["default"], ["rename", DECLARATION, "ISO-8859-1"], ["save", "iso"],
                                        ["tree"], ["text"]), "--write-source", windows_path(encoded))
    checks.true("editor shows ISO-8859-1",
                'XmlDeclaration|?xml version="1.0" encoding="ISO-8859-1" standalone="no" ?' in lines)
    checks.true("text names the native encoding", any('encoding="UTF-16LE"' in line for line in lines if
                                                       line.startswith("<?xml")))
    checks.equal("encoding field", describe(encoded, "gridvale.export.xml.template[1].encoding"), "ISO-8859-1")

    # The engine's XML export over the stored template validates against its XSD.
    data, schema_file = os.path.join(tmp, "emp.xml"), os.path.join(tmp, "emp.xsd")
    run("gvtool", windows_path(encoded), "-m", 'gridvale.export.xml.usetemplate="iso"', "--xml", windows_path(data),
        "--xsd", windows_path(schema_file))
    proc = subprocess.run(["xmllint", "--noout", "--schema", schema_file, data], capture_output=True)
    checks.true("export validates: %s" % proc.stderr.decode()[-300:], proc.returncode == 0)
    exported = ET.parse(data).getroot()
    checks.equal("exported rows", [g.findtext("emp_name") for g in exported.iter("emp_group1")], ["ann", "bob", "cy"])

    # The default XHTML template: the engine's rendering of the report without its styles,
    # event handlers and comments; stored, listed apart from the XML templates and loaded
    # again, its script's lines kept.
    page_report = os.path.join(tmp, "page.srd")
    lines = host(grouped, *template_ops(["open", "xhtml"], ["text"], ["save", "page", "a page"], ["list"],
                                        ["load", "page"], ["text"], ["open", "xml"], ["list"]),
                 "--write-source", windows_path(page_report))
    checks.equal("xhtml default built", lines[0], "0x00000000")
    page = lines[1]
    checks.true("the rendering's root: %s" % page[:80], page.startswith('<div id="webGV_gridvale">'))
    checks.equal("saved and listed", lines[2:4], ["0x00000000", "page|a page"])
    checks.equal("loaded", lines[4], "0x00000000")
    checks.equal("loaded text as stored", lines[5], page)
    checks.true("XML templates listed apart: %r" % lines[6:], "page|a page" not in lines[6:])
    stored_page = describe(page_report, "gridvale.export.xhtml.template[1].xhtml")
    checks.true("stored page: U+FEFF, no line break",
                stored_page.startswith("\ufeff<div") and "\r" not in stored_page and "\n" not in stored_page)
    tree = ET.fromstring(stored_page[1:])
    attributes = {name for element in tree.iter() for name in element.attrib}
    checks.true("only the kept attributes: %r" % sorted(attributes),
                attributes <= {"name", "src", "type", "value", "class", "id", "__kxband"} and "id" in attributes)
    checks.true("ids and classes on divs only",
                all(element.tag == "div" for element in tree.iter() if {"id", "class"} & set(element.attrib)))
    checks.equal("field values shown", [e.text for e in tree.iter("div") if e.get("class") == "webGV2_emp_name_0"],
                 ["ann"])
    script = "".join(tree.find("script").itertext())
    checks.true("the script keeps its lines", "\nvar GV_ITEMSTATUS_NOCHANGE = 0;" in script.replace("\r", ""))
    parser = html5lib.HTMLParser(strict=True, namespaceHTMLElements=False)
    document = parser.parseFragment(stored_page[1:])
    checks.true("html5lib reads the template", document is not None and not parser.errors)

checks.done()
