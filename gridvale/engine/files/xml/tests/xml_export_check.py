"""XML exports checked on the Linux side: gvtool writes the default, a detail-band and a
group template's data in UTF-16LE and UTF-8, with an XML Schema or a DTD in a file beside
it (save-as type 17) or a DTD inside the document; xmllint validates each against its
metadata, and xml.dom.minidom reads the texts back: Latin, CJK, a character beyond the
BMP, the markup characters and quotes survive."""
import os
import shutil
import subprocess
import sys
from xml.dom import minidom

import kxcheck

if not shutil.which("xmllint"):
    sys.exit("xmllint is missing: tools/setup/setup.sh installs libxml2-utils")

NAMES = ["café Zoë", "中文 テスト", "emoji \U0001F600 beyond", "a & b < c > d \" e ' f"]


def quoted(text):
    """The report-syntax form of a text: "~" before double quotes, backslashes and "~"."""
    return '"' + "".join("~" + c if c in '"\\~' else c for c in text) + '"'


def source(export, grouped):
    rows = []
    for i, name in enumerate(NAMES, 1):
        rows += [str(i), quoted(name), "2026-01-0%d 10:11:12" % i if i != 2 else "null",
                 "1.5" if i != 3 else "null", quoted("g1" if i < 3 else "g2")]
    groups = 'group(level=1 header.height=10 trailer.height=10 by=("grp"))\r\n' if grouped else ""
    columns = "".join(
        f'column(band=detail id={n} x="{n * 60}" y="0" height="16" width="50" name={c})\r\n'
        for n, c in enumerate(["id", "name", "at", "amount", "grp"], 1))
    return ("release 17;\r\ngridvale(units=1 processing=0)\r\n"
            "header(height=20)\r\ndetail(height=20)\r\nsummary(height=0)\r\nfooter(height=0)\r\n"
            'table(column=(type=long name=id dbname="id") column=(type=char(60) name=name dbname="name")'
            ' column=(type=datetime name=at dbname="at") column=(type=number name=amount dbname="amount")'
            ' column=(type=char(10) name=grp dbname="grp") retrieve="select id, name, at, amount, grp from t")\r\n'
            "data(" + ", ".join(rows) + ")\r\n" + columns + groups + export)


DETAIL = '<rows><!-- the rows --><row __kxband="detail" key="id"><name>name</name><at>at</at>' \
         '<amount>amount</amount></row></rows>'
GROUP = '<groups><g __kxband="group" grp="grp"><first>name</first><row __kxband="detail"><name>name</name>' \
        '<at>at</at></row></g></groups>'


def settings(template, encoding, metadata, external):
    items = f"metadatatype={metadata} savemetadata={external}"
    if template is None:
        return f"export.xml({items})\r\n"
    return (f'export.xml(usetemplate="t" {items} template=(name="t" encoding="{encoding}" '
            f"xml={quoted(template)}))\r\n")


def xmllint(*args):
    proc = subprocess.run(["xmllint", "--noout", *args], stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    return proc.returncode, proc.stderr.decode("utf-8", "replace")


def names_in(path):
    document = minidom.parse(path)
    return [e.firstChild.data if e.firstChild else "" for e in document.getElementsByTagName("name")]


def main():
    checks = kxcheck.Checks()
    with kxcheck.temp_dir() as folder:
        cases = [("default", None, False, ["UTF-16LE"]), ("detail", DETAIL, False, ["UTF-16LE", "UTF-8"]),
                 ("group", GROUP, True, ["UTF-16LE", "UTF-8"])]
        n = 0
        for what, template, grouped, encodings in cases:
            for encoding in encodings:
                for metadata, external, kind in [(1, 1, "schema"), (2, 1, "dtd"), (2, 0, "internal")]:
                    n += 1
                    label = f"{what} {encoding} {kind}"
                    report = os.path.join(folder, f"r{n}.srd")
                    with open(report, "w", encoding="utf-8", newline="") as f:
                        f.write(source(settings(template, encoding, metadata, external), grouped))
                    out = os.path.join(folder, f"out{n}.xml")
                    if external:
                        code, text = kxcheck.run("gvtool", kxcheck.windows_path(report), "--save-as", "17",
                                                 kxcheck.windows_path(out))
                        checks.equal(f"{label}: save-as result", text.strip(), str(len(NAMES)))
                        meta = out[:-4] + (".xsd" if metadata == 1 else ".dtd")
                        checks.true(f"{label}: {meta} written", os.path.exists(meta))
                        args = ["--schema", meta, out] if metadata == 1 else ["--dtdvalid", meta, out]
                    else:
                        code, text = kxcheck.run("gvtool", kxcheck.windows_path(report), "--xml",
                                                 kxcheck.windows_path(out))
                        checks.true(f"{label}: a length is printed ({text.strip()})", text.strip().isdigit()
                                    and int(text.strip()) > 0)
                        args = ["--valid", out]
                    if not os.path.exists(out):
                        checks.true(f"{label}: {out} written", False)
                        continue
                    code, errors = xmllint(*args)
                    checks.equal(f"{label}: xmllint {args[0]} ({errors.strip()[:300]})", code, 0)
                    with open(out, "rb") as f:
                        head = f.read(2)
                    # gvtool writes the UTF-16 forms with a byte-order mark.
                    if not external:
                        checks.equal(f"{label}: byte-order mark", head == b"\xff\xfe", encoding == "UTF-16LE")
                    wide = head in (b"\xff\xfe", b"<\x00")
                    checks.equal(f"{label}: written in its encoding", wide, encoding == "UTF-16LE")
                    checks.equal(f"{label}: names read back", names_in(out), NAMES)
        # The schema and DTD on their own, and a template that does not parse.
        report = os.path.join(folder, "alone.srd")
        with open(report, "w", encoding="utf-8", newline="") as f:
            f.write(source(settings(DETAIL, "UTF-8", 0, 0), False))
        xsd, dtd = os.path.join(folder, "alone.xsd"), os.path.join(folder, "alone.dtd")
        code, text = kxcheck.run("gvtool", kxcheck.windows_path(report), "--xsd", kxcheck.windows_path(xsd),
                                 "--dtd", kxcheck.windows_path(dtd))
        lengths = text.split()
        checks.true(f"--xsd and --dtd print lengths ({text.strip()})", len(lengths) == 2 and all(
            t.isdigit() and int(t) > 0 for t in lengths))
        code, errors = xmllint(xsd)
        checks.equal(f"the schema is well-formed ({errors.strip()[:200]})", code, 0)
        with open(report, "w", encoding="utf-8", newline="") as f:
            f.write(source(settings("<rows><row __kxband=\"detail\">id</rows>", "UTF-8", 0, 0), False))
        code, text = kxcheck.run("gvtool", kxcheck.windows_path(report), "--xml",
                                 kxcheck.windows_path(os.path.join(folder, "bad.xml")))
        lines = text.strip().split("\n")
        checks.equal("a template that does not parse writes nothing", lines[0], "0")
        checks.true(f"and prints the parser's message ({text.strip()[:200]})",
                    len(lines) == 2 and lines[1].startswith("error ") and len(lines[1]) > len("error "))
        unwritable(checks, folder)
    checks.done()


# Values XML cannot hold, with how the failure names them.
UNWRITABLE = [("a\x01b", "U+0001"), ("a\ufffeb", "U+FFFE"), ("a\ud800b", "a surrogate without its partner")]


def unwritable(checks, folder):
    """A value holding a character XML cannot hold fails the export, naming the row and
    column, and writes no file."""
    for n, (value, named) in enumerate(UNWRITABLE):
        report = os.path.join(folder, f"bad{n}.srd")
        text = ("release 17;\r\ngridvale(units=1 processing=0)\r\ndetail(height=24)\r\n"
                'table(column=(type=long name=id dbname="id") column=(type=char(40) name=s dbname="s"))\r\n'
                f'data(1, "fine", 2, {quoted(value)})\r\n'
                'column(band=detail id=2 x="2" y="2" height="20" width="200" name=s)\r\n')
        # UTF-16 holds the lone surrogate the report's data has.
        with open(report, "wb") as f:
            f.write(b"\xff\xfe" + text.encode("utf-16-le", "surrogatepass"))
        out, saved = os.path.join(folder, f"bad{n}.xml"), os.path.join(folder, f"bad{n}s.xml")
        code, got = kxcheck.run("gvtool", kxcheck.windows_path(report), "--xml", kxcheck.windows_path(out),
                                "--export-message", "--save-as", "17", kxcheck.windows_path(saved), "--export-message")
        lines = got.rstrip("\n").split("\n")
        message = f"Row 2, column s: the value holds {'the character ' if named.startswith('U+') else ''}{named}"
        label = f"a value holding {named}"
        checks.equal(f"{label}: --xml prints 0 and the reason", lines[:2], ["0", "error " + message + ", which XML cannot hold"])
        checks.equal(f"{label}: the export message", lines[2:3], [message + ", which XML cannot hold"])
        checks.equal(f"{label}: save-as 17 fails with the same message", lines[3:],
                     ["-1", message + ", which XML cannot hold"])
        checks.true(f"{label}: no file", not os.path.exists(out) and not os.path.exists(saved))


main()
