# kx_add_test: FOCUS SHARDS 2
"""The report's web, script generation, data export and import properties through kxdevhost
--ptype gridvale, --set, --list-set, --command and --page-state on a plain report: the rows
of each sub-page, the values read back, FirstOnPage and invalid link arguments refused, the
offers of the stored web lists asked once across runs (they live under --reg-root), the
Generate File command opening the script window, and the outside check: after the edits
--write-source writes a source that gvtool compiles and describes with the new values, and
the XML form validates against the DTD."""
import os
import re
import subprocess
import uuid

from kxcheck import SOURCE as TREE, Checks, run, run_share, temp_dir

checks = Checks()
DTD = os.path.join(TREE, "reportpainter", "sourcewriter", "xml", "gvsource.dtd")
root = None  # the settings (--reg-root) of the part that runs

SOURCE = ("release 17;\r\ngridvale(units=1 processing=0)\r\nheader(height=60)\r\ndetail(height=40)\r\n"
          "summary(height=0)\r\nfooter(height=0)\r\n"
          "table(column=(type=char(10) name=city dbname=\"city\") retrieve=\"select city from t\")\r\n"
          "column(band=detail id=1 x=\"10\" y=\"2\" height=\"16\" width=\"90\" name=city)\r\n"
          "htmlgen(selfLinkArgs=\"city='city'\")\r\n"
          "export.xml(useTemplate=\"t_one\" template=(name=\"t_one\" xml=\"<b/>\") "
          "template=(name=\"t_two\" xml=\"<c/>\"))\r\n")


def host(*args):
    code, out = run("kxdevhost", "--reg-root", root, *args, check=False, timeout=240)
    checks.equal("exit code of %r" % (args[:8],), code, 0)
    return out.splitlines()


def rows(lines):
    """The (name, value) rows of the last --ptype gridvale block."""
    found, inside = [], False
    for line in lines:
        if line.startswith("type "):
            inside = line.startswith("type Gridvale ")
            if inside:
                found = []
        elif inside and re.match(r"^\d+\t", line):
            parts = line.split("\t")
            found.append((parts[1], parts[2] if len(parts) > 2 else ""))
        else:
            inside = False
    return found


def names_between(lines, first, last):
    names = [n for n, _ in rows(lines)]
    if first not in names or last not in names:
        return names
    return names[names.index(first):names.index(last) + 1]


def alone(test, *args):
    """The test as a part standing alone: a folder, a report and settings of its own."""
    def part():
        global root
        root = "Software\\KxReportWebCheck\\" + uuid.uuid4().hex[:8]
        with temp_dir() as tmp:
            report = os.path.join(tmp, "web.srd")
            with open(report, "w", newline="") as f:
                f.write(SOURCE)
            test(tmp, report, *args)
    return part


# The sub-pages follow the page state: a format chosen in the list rebuilds the type.
PAGES = [("0", "HTMLGEN.PageSize", "HTMLGEN.PagingMethod", 15), ("1", "HTMLGEN.Browser", "HTMLGEN.HTMLVersion", 3),
         ("2", "XHTMLGEN.Browser", "XHTMLGEN.Browser", 1), ("3", "CSSGEN.ResourceBase", "CSSGEN.SessionSpecific", 3),
         ("4", "XMLGEN.ResourceBase", "XMLGEN.Inline", 3), ("5", "XSLTGEN.ResourceBase", "XSLTGEN.PublishPath", 2)]


def web_format(tmp, report, value, first, last, count):
    lines = host("--painter", "report", report, "--list-set", "gridvale", "WebGV", value, "--ptype", "gridvale",
                 "--page-state")
    checks.true("web format %s: page state" % value, "web=%s script=0 export=0 import=0 pdf=0" % value in lines
                or ("web=%s script=0 export=0 import=0" % value) in " ".join(lines))
    names = [n for n, _ in rows(lines)]
    checks.true("web format %s: %s follows WebGV" % (value, first),
                "WebGV" in names and names[names.index("WebGV") + 1:names.index("WebGV") + 2] == [first])
    checks.equal("web format %s: its rows" % value, len(names_between(lines, first, last)), count)


def script_format(tmp, report):
    lines = host("--painter", "report", report, "--list-set", "gridvale", "JSGEN", "1", "--ptype", "gridvale")
    names = [n for n, _ in rows(lines)]
    checks.equal("script format 1 rows", names[names.index("JSGEN") + 1:names.index("JSGEN") + 3],
                 ["JSGEN.ResourceBase", "JSGEN.PublishPath"])


def export_format(tmp, report):
    lines = host("--painter", "report", report, "--list-set", "gridvale", "Export", "1", "--ptype", "gridvale",
                 "--page-state")
    names = [n for n, _ in rows(lines)]
    checks.equal("export format 1 rows", names[names.index("Export") + 1:names.index("Export") + 4],
                 ["Export.PDF.Method", "Export.PDF.Distill.CustomPostScript", "Export.PDF.XSLFOP.Print"])


def values(tmp, report):
    # Values, the refusals and the status texts.
    lines = host("--status-lines", "--painter", "report", report,
                 "--set", "gridvale", "HTMLGEN.FirstOnPage", "yes",
                 "--prop", "gridvale", "HTMLGEN.FirstOnPage",
                 "--set", "gridvale", "HTMLGEN.SelfLinkArgs", "city='len('",
                 "--prop", "gridvale", "HTMLGEN.SelfLinkArgs",
                 "--set", "gridvale", "HTMLGEN.PagingMethod", "2",
                 "--prop", "gridvale", "HTMLGEN.PagingMethod",
                 "--prop", "gridvale", "HTMLGEN.GenerateDDGVFrames",
                 "--prop", "gridvale", "HTMLGEN.JSFile")
    # The variable reports the type's refusal of the write as a failure.
    first = [i for i, l in enumerate(lines) if l == "312\tHTMLGEN.FirstOnPage\t!0x80070005"]
    checks.true("FirstOnPage read denied", len(first) == 1)
    results = [l for l in lines[:first[0]] if re.match(r"^0x[0-9a-f]{8}$", l)] if first else []
    checks.equal("FirstOnPage write refused", results[-1:], ["0x80004005"])
    checks.true("invalid link arguments keep the old ones",
                any(re.match(r"^\d+\tHTMLGEN.SelfLinkArgs\tcity='city'$", l) for l in lines))
    checks.true("invalid link arguments show an error status", any(l.startswith("status 3230 error|") for l in lines))
    checks.true("paging method 2", any(re.match(r"^\d+\tHTMLGEN.PagingMethod\t2$", l) for l in lines))
    checks.true("frames flag unaffected", any(re.match(r"^\d+\tHTMLGEN.GenerateDDGVFrames\tyes$", l) for l in lines))
    checks.true("Generate File has no value", any(re.match(r"^\d+\tHTMLGEN.JSFile\t-$", l) for l in lines))


def offers(tmp, report):
    # Offers: asked once, Yes stores the name in the settings, the next run asks nothing.
    lines = host("--answer", "6", "--painter", "report", report, "--set", "gridvale", "HTMLGEN.CommonJSFile",
                 "C:\\js\\common.js")
    boxes = [l for l in lines if l.startswith("box ")]
    checks.equal("script file offered once", len(boxes), 1)
    checks.true("offer names the file", boxes and "'C:\\js\\common.js'" in boxes[0])
    lines = host("--painter", "report", report, "--set", "gridvale", "HTMLGEN.DateJSFile", "D:\\other\\COMMON.JS",
                 "--set", "gridvale", "HTMLGEN.StringJSFile", "   ")
    checks.equal("a stored name in another case and blanks ask nothing", [l for l in lines if l.startswith("box ")],
                 [])
    lines = host("--mode", "65536", "--painter", "report", report, "--set", "gridvale", "HTMLGEN.ResourceBase",
                 "http://never/")
    checks.equal("the reduced mode asks nothing", [l for l in lines if l.startswith("box ")], [])


def generate_file(tmp, report):
    # Generate File opens the script window.
    lines = host("--painter", "report", report, "--ptype", "gridvale", "--command", "gridvale", "HTMLGEN.JSFile")
    checks.true("script window opened", "script-window w_javascriptfile/0 0" in lines)


def native_pdf(tmp, report):
    # The native PDF page: the method chosen in the list rebuilds the type with the native
    # items; using the print settings disables the paper size and orientation, and the
    # written source keeps the settings.
    native = os.path.join(tmp, "native.srd")
    lines = host("--painter", "report", report, "--list-set", "gridvale", "Export", "1",
                 "--list-set", "gridvale", "Export.PDF.Method", "2",
                 "--list-set", "gridvale", "Export.PDF.NativePDF.CustomSize", "4",
                 "--list-set", "gridvale", "Export.PDF.NativePDF.UsePrintSpec", "yes", "--page-state",
                 "--write-source", native)
    last = {}
    for line in lines:
        if line.startswith("item "):
            parts = line[5:].split("\t")
            last[parts[0]] = parts[1:]
    checks.true("native page state", "web=0 script=0 export=1 import=0 pdf=2" in lines)
    checks.equal("paper size disabled", last.get("Export.PDF.NativePDF.CustomSize"), ["4", "shown disabled"])
    checks.equal("orientation disabled", last.get("Export.PDF.NativePDF.CustomOrientation"), ["0", "shown disabled"])
    checks.equal("print settings used", last.get("Export.PDF.NativePDF.UsePrintSpec"), ["yes", "shown enabled"])
    code, out = run("gvtool", native, "-d", "gridvale.export.pdf.method", "-d", "gridvale.export.pdf.nativepdf.customsize",
                    "-d", "gridvale.export.pdf.nativepdf.useprintspec", check=False)
    checks.equal("native settings written", [a.strip() for a in out.replace("\r", "").split("\n") if a.strip()],
                 ["NativePDF!", "4", "yes"])


def written_edits(tmp, report):
    # Edits of each group, written, compiled and described; the XML form validates.
    edits = [("HTMLGV", "yes", "yes"), ("HTMLTABLE.Border", "3", "3"), ("HTMLGEN.PageSize", "25", "25"),
             ("HTMLGEN.ObjectName", "emp", "emp"), ("HTMLGEN.SelfLink", "go.aspx", "go.aspx"),
             ("Export.XML.UseTemplate", "t_two", "t_two"), ("Export.XML.HeadGroups", "0", "0"),
             ("Export.XML.MetaDataType", "2", "2"), ("Import.XML.UseTemplate", "t_one", "t_one"),
             ("Import.XML.Trace", "yes", "yes"), ("Import.XML.TraceFile", "C:\\imp.log", "C:\\imp.log")]
    args = ["--answer", "7", "--painter", "report", report]
    for prop, value, _ in edits:
        args += ["--set", "gridvale", prop, value, "--prop", "gridvale", prop]
    args += ["--expr", "gridvale", "HTMLTABLE.Border", "if(city='a',1,0)"]
    written = os.path.join(tmp, "w.srd")
    xml_path = os.path.join(tmp, "w.xml")
    args += ["--write-source", written, "--write-xml", xml_path]
    lines = host(*args)
    for prop, value, shown in edits:
        checks.true("%s=%r reads %r" % (prop, value, shown),
                    any(re.match(r"^\d+\t%s\t%s$" % (re.escape(prop), re.escape(shown)), l) for l in lines))
    requests = [("gridvale.htmlgv", "yes"), ("gridvale.htmlgen.pagesize", "25"),
                ("gridvale.htmlgen.objectname", "emp"), ("gridvale.htmlgen.selflink", "go.aspx"),
                ("gridvale.export.xml.usetemplate", "t_two"), ("gridvale.export.xml.headgroups", "0"),
                ("gridvale.export.xml.metadatatype", "XMLDTD!"), ("gridvale.export.xml.templatecount", "2"),
                ("gridvale.import.xml.usetemplate", "t_one"), ("gridvale.import.xml.trace", "yes"),
                ("gridvale.import.xml.tracefile", "C:\\imp.log")]
    args = [written]
    for request, _ in requests:
        args += ["-d", request]
    code, out = run("gvtool", *args, check=False)
    answers = [a.strip() for a in out.replace("\r", "").split("\n") if a.strip()]
    checks.equal("gvtool compiles the written source", code, 0)
    checks.equal("gvtool describes the new values", answers, [v for _, v in requests])
    code, out = run("gvtool", written, "-d", "gridvale.htmltable.border", check=False)
    checks.true("border keeps its expression: %r" % out, "if(city='a',1,0)" in out)
    valid = subprocess.run(["xmllint", "--noout", "--dtdvalid", DTD, xml_path], capture_output=True, text=True)
    checks.true("XML valid against the DTD " + valid.stderr[:300], valid.returncode == 0)
    xml_text = open(xml_path, "rb").read()[2:].decode("utf-16-le")
    checks.true("XML holds the export template", "<UseTemplate>t_two</UseTemplate>" in xml_text)


run_share(*[alone(web_format, *page) for page in PAGES], alone(script_format), alone(export_format), alone(values),
          alone(offers), alone(generate_file), alone(native_pdf), alone(written_edits))
checks.done()
