# kx_add_test: FOCUS SHARDS 3
"""The export-template editors' dialogs through kxdevhost --template dialog and the watcher,
over a grouped report's default templates: the XML declaration (the encoding list, the
standalone value always written), the document type with a public identifier, comments,
processing instructions and CDATA sections with their refusals ("--", a final "-", "?>",
"]]>", nothing to store), a CDATA expression part, control references, the element
attribute grid (a control name, a literal, an expression; read back into the grid), the
Save dialog (names trimmed, white space refused, a stored name asked before it is replaced,
comments cut to 254 characters, the "Use Template" choices listed again), the Open dialog,
the Schema Options dialog (a name that is no XML name refused and left empty; & < " kept
through a store and a load), and the XHTML editor's attributes, styles and event handlers
beside what the engine generates. Every stored text passes xmllint; random texts in the
node dialogs are taken or refused, never a crash."""
import os
import random
import re
import xml.etree.ElementTree as ET

from kxcheck import Checks, run_share, temp_dir
from template_reports import (COLUMNS, CONTROLS, DATA, DECLARATION, GROUP, HEAD, host, template_ops, write,
                              xmllint_ok)

checks = Checks()


def dialogs(source, script, *groups, answers=()):
    """kxdevhost's lines for the template operations (lists; a plain text is an argument of
    its own) with the watcher's script; `answers` are the host's answers to its message
    boxes, in order."""
    args = []
    for answer in answers:
        args += ["--answer", str(answer)]
    args += ["--dialog", script]
    for group in groups:
        args += [group] if isinstance(group, str) else template_ops(group)
    return [line.rstrip("\r") for line in host(source, *args)]


def results(lines):
    return [line for line in lines if line.startswith("dialog ")]


def boxes(lines):
    return [line.split("|", 1)[1] for line in lines if line.startswith("box ")]


def tree_paths(lines):
    """The tree lines (two blanks a level, KIND|LABEL) as (kind, path) pairs."""
    out, stack = [], []
    for line in lines:
        match = re.match(r"^( *)([A-Za-z]+)\|(.*)$", line)
        if not match:
            continue
        depth = len(match.group(1)) // 2
        stack[depth:] = [match.group(3)]
        out.append((match.group(2), ">".join(stack)))
    return out


def texts(lines):
    return [line for line in lines if line.startswith("<?xml") or line.startswith("<div")]


COMMENT_REFUSAL = 'Please enter any character string that does not include the "--" and does not end with a hyphen ("-")'

with temp_dir() as tmp:
    grouped = os.path.join(tmp, "emp.srd")
    write(grouped, HEAD + COLUMNS + GROUP + CONTROLS + DATA)

    def declaration_and_doctype():
        # The XML declaration: the list of encodings of a single-byte code page, the fields of
        # the declaration edited, then a new one over it; standalone "no" when none is chosen.
        edited = '?xml version="1.1" encoding="ISO-8859-1" standalone="yes" ?'
        lines = dialogs(grouped, "?3285;?3286*;?3287;3285=1.1;3286=ISO-8859-1;3287=yes;1|?3285;?3286;?3287;2|"
                                 "?3285;?3286;?3287;3285=;1",
                        ["default"], ["dialog", "declaration", DECLARATION], ["tree"], ["dialog", "declaration", edited],
                        ["remove", edited], ["dialog-new", "declaration", ""], ["tree"])
        checks.equal("declaration shown", [l for l in lines if l[:5] in ("3285:", "3286:", "3287:")],
                     ["3285: 1.0", "3286: US-ASCII\tUTF-8\tlatin1\tIBM819\tISO-8859-1\tUTF-16LE\tUCS-4LE\tUTF-16BE\t"
                      "UCS-4BE\tebcdic-cp-us\tIBM037\tIBM1140\twindows-1252", "3287: no",
                      "3285: 1.1", "3286: ISO-8859-1", "3287: yes", "3285: 1.0", "3286: UTF-16LE", "3287: "])
        checks.equal("declaration dialogs", results(lines), ["dialog 1", "dialog 0", "dialog 1"])
        checks.true("edited declaration: %r" % lines, "XmlDeclaration|" + edited in lines)
        checks.true("a new declaration: the native encoding, an empty version 1.0, no standalone chosen gives no",
                    'XmlDeclaration|?xml version="1.0" encoding="UTF-16LE" standalone="no" ?' in lines)

        # The document type: PUBLIC with both identifiers and an internal subset; editing it
        # shows them again.
        lines = dialogs(grouped, "?3289;3292;3293=-//KX//Emp//EN;3294=emp.dtd;3295=<!ENTITY co \"Kx\">;1|?3289;?3293;?3294;"
                                 "?3295;2", ["default"], ["dialog-new", "doctype", ""], ["tree"],
                        ["dialog", "doctype", "!DOCTYPE emp (Edit for full doctype...)"])
        checks.equal("doctype dialogs", results(lines), ["dialog 1", "dialog 0"])
        doctype = [path for kind, path in tree_paths(lines) if kind == "DocumentType"]
        checks.true("a document type item: %r" % doctype, len(doctype) == 1)
        checks.equal("the document type shown again", [l for l in lines if l[:5] in ("3289:", "3293:", "3294:", "3295:")],
                     ["3289: emp", "3289: emp", "3293: -//KX//Emp//EN", "3294: emp.dtd", '3295: <!ENTITY co "Kx">'])

    def refusals():
        # The node dialogs' refusals, each in a dialog of its own that stays open (then Cancel),
        # and the texts they take.
        cases = [("comment", "3304=a--b;1;2", [COMMENT_REFUSAL]),
                 ("comment", "3304=ends-;1;2", [COMMENT_REFUSAL]),
                 ("comment", "3304=;1;2", []),
                 ("pi", "3306=t;3307=a?>b;1;2",
                  ['Please enter any character string that does not include the "?>"']),
                 ("pi", "3306=t;3307=;1;2", []),
                 ("pi", "3306=;3307=data;1;2", []),
                 ("cdata", "3302=a]]>b;1;2", ['Please enter any character string that does not include the "]]>"']),
                 ("cdata", "3302=;1;2", [])]
        for kind, script, refusals in cases:
            lines = dialogs(grouped, script, ["default"], ["dialog-new", kind, "emp"], ["text"])
            checks.equal("%s %s: refused, left open, cancelled" % (kind, script), [boxes(lines), results(lines)],
                         [refusals, ["dialog 0"]])
        lines = dialogs(grouped, "3304=a - note -x;1|3306=target;3307=some data;1|3302=line one\r\nline two;1",
                        ["default"], ["dialog-new", "comment", "emp"], ["dialog-new", "pi", "emp"],
                        ["dialog-new", "cdata", "emp>emp_row"], ["tree"], ["text"])
        checks.equal("comment, instruction and CDATA taken", results(lines), ["dialog 1"] * 3)
        checks.true("their items", "  Comment|! -- a - note -x --" in lines and "  ProcessingInstruction|?target some data?" in
                    lines and "    CDataSection|! [CDATA [ line one\\r\\nline two ] ]" in lines)
        text = texts(lines)[0]
        checks.true("stored text passes xmllint: %s" % text, xmllint_ok(text))
        checks.true("comment and instruction in the text",
                    "<!--a - note -x-->" in text and "<?target some data?>" in text)

    def cdata_and_references():
        # A CDATA section with an expression part (the expression dialog's answer); editing it
        # shows the literal part; an expression holding "]]>" is refused.
        lines = dialogs(grouped, "3302=total;3332;1|?3302;2|3302=x;3332;1;2", "--expr-answer", "len(dept)",
                        "--expr-answer", "a]]>b", ["default"], ["dialog-new", "cdata", "emp>emp_row"], ["tree"], ["text"],
                        ["dialog", "cdata", "emp>emp_row>! [CDATA [ total~tlen(dept) ] ]"],
                        ["dialog-new", "cdata", "emp"])
        checks.true("CDATA with its expression: %r" % lines, "    CDataSection|! [CDATA [ total~tlen(dept) ] ]" in lines)
        checks.true("stored as one section", "<![CDATA[total~tlen(dept)]]>" in texts(lines)[0])
        checks.true("editing shows the literal", "3302: total" in lines)
        checks.equal("an expression with ]]> refused", boxes(lines),
                     ['Please enter any character string that does not include the "]]>"'])
        checks.equal("CDATA dialogs", results(lines), ["dialog 1", "dialog 0", "dialog 0"])

        # Control references: the named text, column, computed and nested controls; the one a
        # reference names is selected when it is edited; OK without a choice ends with 0.
        lines = dialogs(grouped, "?3300*;3300#3;1|?3300*;2|1", ["default"], ["dialog-new", "reference", "emp>emp_row"],
                        ["tree"], ["dialog", "reference", "emp>emp_row>salary"], ["dialog-new", "reference", "emp"])
        checks.equal("the controls listed", [l for l in lines if l.startswith("3300:")][0], "3300: dept\temp_name\tsalary")
        checks.equal("reference dialogs", results(lines), ["dialog 1", "dialog 0", "dialog 0"])
        checks.true("a column reference added", "    ColumnReference|salary" in lines)

    def attributes_and_save():
        # Element attributes: a literal, a control name (column 2), a literal with an expression
        # (column 4; column 3 taken over column 2); shown again in the grid; the element renamed.
        lines = dialogs(grouped, "?3298@*;3298@1,1=kind;3298@1,3=lit;3298@+0;3298@2,1=ref;3298@2,2=salary;3298@+0;"
                                 "3298@3,1=both;3298@3,2=dept;3298@3,3=x;3298@3,4=len(dept);1|?3297;?3298@*;3297=row;1",
                        ["default"], ["dialog", "attributes", "emp>emp_row"], ["tree"], ["text"],
                        ["dialog", "attributes", 'emp>emp_row kind="lit" ref=salary both="x~tlen(dept)"'], ["tree"],
                        ["text"])
        checks.equal("attribute dialogs", results(lines), ["dialog 1", "dialog 1"])
        shown = [l for l in lines if l.startswith("3298@") or l.startswith("3297:")]
        checks.equal("the grid shown again", shown,
                     ["3298@1: \t\t\t", "3297: emp_row", "3298@1: kind\t\tlit\t", "3298@2: ref\tsalary\t\t",
                      "3298@3: both\t\tx\tlen(dept)"])
        stored = texts(lines)
        checks.true("attributes stored: %r" % stored,
                    '<emp_row kind="lit" ref="salary" both="x~tlen(dept)">' in stored[0] and
                    '<row kind="lit" ref="salary" both="x~tlen(dept)">' in stored[1])
        checks.true("both pass xmllint", all(xmllint_ok(t) for t in stored))
        # An attribute name that is no XML name is refused before anything changes: the
        # element keeps its name and attributes when the dialog is then cancelled.
        lines = dialogs(grouped, "3298@1,1=kind;3298@1,3=lit;1|3297=renamed;3298@+0;3298@2,1=bad name;3298@2,3=v;1;2",
                        ["default"], ["dialog", "attributes", "emp>emp_row"],
                        ["dialog", "attributes", 'emp>emp_row kind="lit"'], ["text"])
        checks.equal("bad attribute name: refused, then cancelled", [results(lines), boxes(lines)],
                     [["dialog 1", "dialog 0"], ["'bad name' is an invalid name."]])
        checks.true("the element unchanged: %s" % texts(lines), '<emp_row kind="lit">' in texts(lines)[0])

        # Save: white space refused, names trimmed, a long comment cut; a stored name in other
        # letter case asked before it is replaced (No keeps the dialog open); the template choices
        # listed again after a new template.
        long_comment = "c" * 300
        lines = dialogs(grouped, "3309=my name;1;2|3309=  keep  ;3311=%s;1|3309=KEEP;1;2|3309=KEEP;3311=second;1|"
                                 "?3309;?3310;3309=   ;1;?3309;3311=;3310#1;?3311;2" % long_comment,
                        ["default"], ["dialog", "save", ""], ["dialog", "save", ""], ["list"], ["dialog", "save", ""],
                        ["dialog", "save", ""], ["list"], ["dialog", "save", ""], answers=(1, 7, 6))
        checks.equal("save dialogs", results(lines), ["dialog 0", "dialog 1", "dialog 0", "dialog 1", "dialog 0"])
        checks.equal("refusal and questions", boxes(lines),
                     ["'my name' is an invalid name.", "Replace existing KEEP?", "Replace existing KEEP?"])
        listed = [l for l in lines if "|" in l and not l.startswith("box ")]
        checks.equal("trimmed name, comment of 254", listed[0], "keep|" + "c" * 254)
        checks.equal("replaced under its stored name", listed[1:], ["keep|second"])
        checks.equal("the save dialog: the template's name, the list; an empty name puts it back; choosing an "
                     "entry shows its comment", [l for l in lines if l[:5] in ("3309:", "3310:", "3311:")],
                     ["3309: keep", "3310: keep", "3309: keep", "3311: second"])

        traced = [l for l in host(grouped, "--dialog", "3309=first;1", *template_ops(["default"], ["dialog", "save", ""]),
                                  "--trace-props") if l.startswith("prop report")]
        checks.true("Use Template choices refreshed: %r" % traced,
                    any(l.endswith(" Export.XML.UseTemplate") for l in traced) and
                    any(l.endswith(" Import.XML.UseTemplate") for l in traced))

    def open_and_schema():
        # Open: the stored templates with their comments, the shown one selected; choosing
        # another loads it.
        lines = dialogs(grouped, "3309=one;3311=the first;1|3309=two;1|?3316;?3315*;3315#1;?3316;1",
                        ["default"], ["dialog", "save", ""], ["insert", "element", "emp", "extra"],
                        ["dialog", "save", ""], ["dialog", "open", ""], ["tree"])
        checks.equal("open: name, rows, the chosen name", [l for l in lines if l[:5] in ("3316:", "3315:")],
                     ["3316: two", "3315: one\ttwo", "3316: one"])
        checks.equal("open dialogs", results(lines), ["dialog 1", "dialog 1", "dialog 1"])
        checks.true("the first template loaded (no extra element)", "  Element|extra" not in lines)

        # Schema options: a root name and a prefix that are no XML names refused and left
        # empty; & < " in the URI kept through a store and a load.
        uri = 'http://h/?a=1&b="2"&c=<x>'
        lines = dialogs(grouped, "3330=<root>;1;2|3328=bad prefix;3330=okroot;1;2|?3328;?3329;?3330;"
                                 "3328=p;3329=%s;3330=root;1|?3328;?3329;?3330;2" % uri,
                        ["default"], ["dialog", "schema", ""], ["dialog", "schema", ""], ["dialog", "schema", ""],
                        ["save", "s"], ["load", "s"], ["dialog", "schema", ""])
        checks.equal("schema dialogs", results(lines), ["dialog 0", "dialog 0", "dialog 1", "dialog 0"])
        checks.equal("two refusals", len(boxes(lines)), 2)
        checks.equal("refused fields left empty", [l for l in lines if l[:5] in ("3328:", "3329:", "3330:")][:3],
                     ["3328: ", "3329: ", "3330: okroot"])
        checks.equal("options stored and loaded", [l for l in lines if l[:5] in ("3328:", "3329:", "3330:")][3:],
                     ["3328: p", "3329: " + uri, "3330: root"])

    def xhtml():
        # The XHTML editor: an element of the default template (the rendering's partner found by
        # its id), its attributes beside the generated ones, its styles beside the class's rule,
        # its event handlers.
        first = dialogs(grouped, "", ["open", "xhtml"], ["tree"])
        paths = [path for kind, path in tree_paths(first) if kind == "Element" and
                 path.endswith('div class="webGV2_emp_name_0" id="webGV2_emp_name_0"')]
        checks.true("an element of the rendering in the template: %r" % paths[:1], len(paths) == 1)
        element = paths[0] if paths else "none"
        lines = dialogs(grouped, "?3298@*;3298@+0;3298@2,1=title;3298@2,3=hello;1|?3298@*;3298@-1;1|?3298@*;2",
                        ["open", "xhtml"], ["dialog", "attributes", element], ["text"],
                        ["dialog", "attributes", element + ' title="hello"'], ["text"],
                        ["dialog", "attributes", element.rsplit(">", 1)[0] +
                         '>div class="" id="webGV2_emp_name_0" title="hello"'])
        checks.equal("xhtml attribute dialogs", results(lines), ["dialog 1", "dialog 1", "dialog 0"])
        grids = [l for l in lines if l.startswith("3298@")]
        checks.equal("generated class shown, then the template's title, then the hidden class gone", grids,
                     ["3298@1: class\t\twebGV2_emp_name_0\t", "3298@1: class\t\twebGV2_emp_name_0\t",
                      "3298@2: title\t\thello\t", "3298@1: title\t\thello\t"])
        pages = texts(lines)
        checks.true("title stored, id kept: %s" % pages[0][:400],
                    '<div class="webGV2_emp_name_0" id="webGV2_emp_name_0" title="hello">' in pages[0])
        checks.true("a removed generated attribute is stored empty, the id kept",
                    '<div class="" id="webGV2_emp_name_0" title="hello">' in pages[1])

        lines = dialogs(grouped, "?4112@*;?4113@*;4113@1,1=color:red;4113@+0;4113@2,1= margin:0 ;1|?4113@*;2|"
                                 "4113@1,1=;4113@2,1=;1|?4115@*;?4116@*;4116@1,1=onclick=\"go(1)\";4116@+0;"
                                 "4116@2,1=onmouseover=hint();4116@+0;4116@3,1=onload=\"\";1|4116@+0;4116@4,1=on click=\"x\";"
                                 "4116@1,1=;1;2|?4116@*;4116@1,1=;4116@2,1=;4116@3,1=;1",
                        ["open", "xhtml"], ["dialog", "styles", element], ["text"],
                        ["dialog", "styles", element + ' style="color:red;margin:0;"'],
                        ["dialog", "styles", element + ' style="color:red;margin:0;"'], ["text"],
                        ["dialog", "events", element], ["text"],
                        ["dialog", "events", element + ' onclick="go(1)" onmouseover="hint()" onload=""'], ["text"],
                        ["dialog", "events", element + ' onclick="go(1)" onmouseover="hint()" onload=""'], ["text"])
        checks.equal("style and event dialogs", results(lines),
                     ["dialog 1", "dialog 0", "dialog 1", "dialog 1", "dialog 0", "dialog 1"])
        checks.equal("a handler name that is no XML name refused", boxes(lines), ["'on click' is an invalid name."])
        generated = [l.split(": ", 1)[1] for l in lines if l.startswith("4112@")]
        checks.true("the class's generated declarations: %r" % generated,
                    generated[:2] == ["background-color:transparent;", "overflow:hidden;"] and
                    'font:10pt "Arial";' in generated)
        custom = [l for l in lines if l.startswith("4113@")]
        checks.equal("custom styles: none, then the stored ones", custom,
                     ["4113@1: ", "4113@1: color:red;", "4113@2: margin:0;"])
        pages = texts(lines)
        checks.true("style stored", 'style="color:red;margin:0;"' in pages[0])
        tag = re.search(r'<div class="webGV2_emp_name_0"[^>]*>', pages[1]).group(0)
        checks.equal("emptied styles remove the attribute", tag, '<div class="webGV2_emp_name_0" id="webGV2_emp_name_0">')
        generated = [l for l in lines if l.startswith("4115@")]
        checks.true("the element's generated handler: %r" % generated,
                    len(generated) == 1 and generated[0].startswith('4115@1: onclick="{if (typeof(webGV)'))
        checks.equal("handlers shown with their quotes", [l for l in lines if l.startswith("4116@")][1:],
                     ['4116@1: onclick="go(1)"', '4116@2: onmouseover="hint()"', '4116@3: onload=""'])
        checks.true("handlers stored without the row's quotes, an unquoted one whole",
                    'onclick="go(1)" onmouseover="hint()" onload=""' in pages[2])
        shown = [re.search(r'<div class="webGV2_emp_name_0"[^>]*>', page).group(0) for page in pages]
        checks.equal("the refused OK left the handlers as they were", shown[3], shown[2])
        checks.equal("removing every row removes every handler", shown[4],
                     '<div class="webGV2_emp_name_0" id="webGV2_emp_name_0">')
        checks.true("the pages still parse", all(ET.fromstring(page) is not None for page in pages))

    def help_buttons():
        # Each dialog's Help button opens the IDE help at its topic and leaves it open.
        table = [("declaration", DECLARATION, 3319, 632), ("doctype", "", 3320, 633),
                 ("attributes", "emp>emp_row", 3321, 634), ("reference", "emp", 3322, 635),
                 ("cdata", "emp", 3323, 636), ("comment", "emp", 3324, 637), ("pi", "emp", 3325, 638),
                 ("save", "", 3317, 630), ("open", "", 3318, 631), ("schema", "", 3331, 663)]
        groups = [["dialog-new" if kind in ("doctype", "reference", "cdata", "comment", "pi") else "dialog", kind,
                   path] for kind, path, _, _ in table]
        lines = dialogs(grouped, "|".join("%d;2" % button for _, _, button, _ in table), ["default"], *groups)
        checks.equal("help topics", [l for l in lines if l.startswith("help ")],
                     ["help 0 %d" % topic for _, _, _, topic in table])
        checks.equal("each dialog stayed open for Cancel", results(lines), ["dialog 0"] * len(table))

    def fuzz():
        # Random texts (markup characters, hyphens, a long run, characters outside Latin-1)
        # into the comment, instruction, CDATA and attribute dialogs: each is taken or
        # refused with a box (the dialog then cancelled); the stored text still parses.
        rng = random.Random(111)
        alphabet = "ab -?<>&\"']]]>--xyz\u00e9\u4e2d"
        parts, groups = [], [["default"]]
        for i in range(12):
            text = "".join(rng.choice(alphabet) for _ in range(rng.randrange(0, 12 if i % 4 else 600)))
            for script, kind, path in (("3304=%s;1;2", "comment", "emp"), ("3306=p%d;3307=%%s;1;2" % i, "pi", "emp"),
                                       ("3302=%s;1;2", "cdata", "emp>emp_row"),
                                       ("3298@1,1=%s;3298@1,3=%s;1;2", "attributes", "emp>emp_row")):
                parts.append(script.replace("%s", text))
                groups.append(["dialog" if kind == "attributes" else "dialog-new", kind, path])
        lines = dialogs(grouped, "|".join(parts), *groups, ["text"])
        checks.true("every dialog ended: %r" % results(lines)[:8],
                    len(results(lines)) == len(parts) and set(results(lines)) <= {"dialog 0", "dialog 1"})
        stored = texts(lines)
        checks.true("the stored text parses: %s" % (stored[-1][:200] if stored else lines[-3:]),
                    len(stored) == 1 and xmllint_ok(stored[0]))

    run_share(declaration_and_doctype, refusals, cdata_and_references, attributes_and_save, open_and_schema, xhtml,
              fuzz, help_buttons)

checks.done()
