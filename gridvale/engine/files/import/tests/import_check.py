"""Imports checked on the Linux side through gvtool, the way a host drives them.

Round trips: gvtool exports a report's rows (Latin, CJK, a character beyond the BMP,
markup characters, quotes, CR LF, a lone CR, nulls) as XML through the default
template, a detail template, a template with values in attributes, one with a value
in a CDATA section and a group template, plain and grouped, with --xml and save-as 17; xml.dom.minidom reads each
document and must find every text as the rows hold it; then a report without rows
imports each document, saves its rows as UTF-16 text and Python's csv module must
read back exactly the source rows.

Imports that fail: a value too long for char(n) (while three characters with one
beyond the BMP fit char(3)), UTF-16 CSV without a byte-order mark (read), text holding
NUL (refused), XML that does not parse, a template that names no template or matches
no element, an empty file. Each failure answers its documented code, --messages shows
its reason, and the report keeps the rows it had."""
import csv
import io
import os

import kxcheck

# (id, name, at, amount, grp); None is a null.
ROWS = [
    (1, "café Zoë two\r\nlines", "2026-01-01 10:11:12", "1.5", "g1"),
    (2, "lone\rcr 中文 テスト", None, None, "g1"),
    (3, "emoji \U0001F600 & <b> \"q\" 'a' > c", "2026-01-03 00:00:01", "-2.25", "g2"),
    (4, None, "2026-01-04 23:59:59", "7", "g2"),
    (5, "tab\there and lf\nonly", None, "0", "g3"),
]


def quoted(text):
    """The report-syntax form of a text: "~" before double quotes, backslashes and "~"."""
    return '"' + "".join("~" + c if c in '"\\~' else c for c in text) + '"'


def literal(value, text):
    return "null" if value is None else quoted(value) if text else str(value)


def source(settings, grouped, with_rows):
    rows = ", ".join(literal(v, c in (1, 4)) for row in ROWS for c, v in enumerate(row))
    columns = "".join(
        f'column(band=detail id={n} x="{n * 60}" y="0" height="16" width="50" name={c})\r\n'
        for n, c in enumerate(["id", "name", "at", "amount", "grp"], 1))
    groups = 'group(level=1 header.height=10 trailer.height=10 by=("grp"))\r\n' if grouped else ""
    return ("release 17;\r\ngridvale(units=1 processing=0)\r\n"
            "header(height=20)\r\ndetail(height=20)\r\nsummary(height=0)\r\nfooter(height=0)\r\n"
            'table(column=(type=long name=id dbname="id") column=(type=char(60) name=name dbname="name")'
            ' column=(type=datetime name=at dbname="at") column=(type=number name=amount dbname="amount")'
            ' column=(type=char(10) name=grp dbname="grp"))\r\n'
            + (f"data({rows})\r\n" if with_rows else "") + columns + groups + settings)


def template(xml, encoding="UTF-8"):
    return f'export.xml(usetemplate="t" template=(name="t" encoding="{encoding}" xml={quoted(xml)}))\r\n'


DETAIL = ('<rows><row __kxband="detail" key="id"><name>name</name><at>at</at><amount>amount</amount>'
          '<grp>grp</grp></row></rows>')
ATTRIBUTES = '<rows><row __kxband="detail" id="id" name="name" grp="grp"><v><at>at</at></v><amount>amount</amount></row></rows>'
CDATA = ('<rows><row __kxband="detail" id="id"><name><![CDATA[~tname]]></name><at>at</at><amount>amount</amount>'
         '<grp>grp</grp></row></rows>')
GROUP = ('<groups><g __kxband="group" grp="grp"><first>name</first><row __kxband="detail"><id>id</id>'
         '<name>name</name><at>at</at><amount>amount</amount></row></g></groups>')

# (label, export settings, grouped, where the names stand: element or attribute)
KINDS = [
    ("default", "", False, "element"),
    ("default grouped", "", True, "element"),
    ("detail template", template(DETAIL), False, "element"),
    ("detail template grouped", template(DETAIL, "UTF-16LE"), True, "element"),
    ("attribute template", template(ATTRIBUTES), False, "attribute"),
    ("CDATA template", template(CDATA), False, "element"),
    ("group template", template(GROUP), True, "element"),
]


def gvtool(*args):
    _, out = kxcheck.run("gvtool", *args)
    return out.rstrip("\n").split("\n") if out.strip() else []


def exported_names(path, where):
    """The non-null names the document holds, as its XML parser reads them."""
    from xml.dom import minidom
    document = minidom.parse(path)
    if where == "attribute":
        return sorted(e.getAttribute("name") for e in document.getElementsByTagName("row") if e.getAttribute("name"))
    texts = ("".join(n.data for n in e.childNodes if n.nodeType in (n.TEXT_NODE, n.CDATA_SECTION_NODE))
             for e in document.getElementsByTagName("name"))
    return sorted(t for t in texts if t)


def saved_rows(path, columns):
    """The rows of a UTF-16 tab-separated save, read by the csv module, sorted."""
    with open(path, "rb") as f:
        text = f.read().decode("utf-16")
    return sorted(tuple(row) for row in csv.reader(io.StringIO(text, newline=""), delimiter="\t", quotechar='"')
                  if len(row) == columns)


def expected_rows():
    return sorted(tuple("" if v is None else str(v) for v in row) for row in ROWS)


def write(path, text, encoding="utf-8"):
    with open(path, "w", encoding=encoding, newline="") as f:
        f.write(text)
    return kxcheck.windows_path(path)


def round_trips(checks, folder):
    want_names = sorted(row[1] for row in ROWS if row[1] is not None)
    for n, (label, settings, grouped, where) in enumerate(KINDS):
        report = write(os.path.join(folder, f"src{n}.srd"), source(settings, grouped, True))
        target = write(os.path.join(folder, f"dst{n}.srd"), source(settings, grouped, False))
        documents = [os.path.join(folder, f"data{n}.xml"), os.path.join(folder, f"saved{n}.xml")]
        out = gvtool(report, "--xml", kxcheck.windows_path(documents[0]),
                     "--save-as", "17", kxcheck.windows_path(documents[1]))
        checks.equal(f"{label}: save-as 17 result", out[-1:], [str(len(ROWS))])
        for document in documents:
            what = f"{label}, {os.path.basename(document)}"
            if not os.path.exists(document):
                checks.true(f"{what}: written", False)
                continue
            checks.equal(f"{what}: the names as the XML parser reads them", exported_names(document, where), want_names)
            saved = os.path.join(folder, os.path.basename(document) + ".txt")
            out = gvtool(target, "--messages", "--import", kxcheck.windows_path(document),
                         "--save-encoding", "8", "--save-as", "2", kxcheck.windows_path(saved))
            checks.equal(f"{what}: import and save results", out, [str(len(ROWS))] * 2)
            if os.path.exists(saved):
                checks.equal(f"{what}: the imported rows", saved_rows(saved, 5), expected_rows())


def messages_and_result(out):
    """The message lines (a message may take several) and the result lines (numbers)."""
    results = [line for line in out if line.lstrip("-").isdigit()]
    return [line for line in out if line not in results], results


SHORT = ("release 17;\r\ngridvale(units=0 processing=0)\r\ndetail(height=80)\r\n"
         'table(column=(type=long name=id dbname="id") column=(type=char(3) name=t dbname="t")'
         ' column=(type=decimal(1) name=r dbname="r"))\r\n')
GOOD = '<?xml version="1.0" encoding="UTF-8"?><data><data_row><id>7</id><t>ok</t><r>2.5</r></data_row></data>'


def failures(checks, folder):
    def path(name, data):
        full = os.path.join(folder, name)
        with open(full, "wb") as f:
            f.write(data)
        return kxcheck.windows_path(full)

    good = path("good.xml", GOOD.encode("utf-8"))
    row = lambda i, t, r: f"<data_row><id>{i}</id><t>{t}</t><r>{r}</r></data_row>"
    templated = SHORT + template('<people><person __kxband="detail"><id>id</id><t>t</t><r>r</r></person></people>') \
        + 'import.xml(usetemplate="t")\r\n'
    good_people = path("people.xml", b"<people><person><id>7</id><t>ok</t><r>2.5</r></person></people>")
    cases = [
        # (label, report, file name, bytes, result, rows after, words the message holds)
        ("three characters, one beyond the BMP, fit char(3)", SHORT, "emoji.xml",
         ('<?xml version="1.0" encoding="UTF-8"?><data>' + row(1, "ab\U0001F3B8", "4.5") + row(2, "xyz", "1.5")
          + "</data>").encode("utf-8"), "2", [("1", "ab\U0001F3B8", "4.5"), ("2", "xyz", "1.5"), ("7", "ok", "2.5")],
         None),
        ("the same in tab-separated text", SHORT, "emoji.txt", "1\tab\U0001F3B8\t4.5\r\n2\txyz\t1.5\r\n".encode("utf-8"),
         "2", [("1", "ab\U0001F3B8", "4.5"), ("2", "xyz", "1.5"), ("7", "ok", "2.5")], None),
        ("four characters do not fit char(3): no row stays", SHORT, "long.xml",
         ('<?xml version="1.0" encoding="UTF-8"?><data>' + row(1, "xyz", "1.5") + row(2, "abcd", "4.5")
          + "</data>").encode("utf-8"), "-4", [("7", "ok", "2.5")], ["(-4)", "row 2", "column t", '"abcd"']),
        ("a value that does not convert in text: no row stays", SHORT, "bad.txt", b"1\tab\t1\r\nno\tcd\t2\r\n", "-4",
         [("7", "ok", "2.5")], ["(-4)", "row 2", "column id", '"no"']),
        ("XML that does not parse", SHORT, "broken.xml", b"<data><data_row><id>1</id></data>", "-11",
         [("7", "ok", "2.5")], ["not be parsed", "broken.xml", "line 1"]),
        ("a template that matches no element", templated, "other.xml", GOOD.encode("utf-8"), "-13",
         [("7", "ok", "2.5")], ["(-13)", "template"]),
        ("an XML document without rows", SHORT, "empty.xml", b"<data/>", "-13", [("7", "ok", "2.5")], ["(-13)"]),
        ("an empty text file", SHORT, "empty.txt", b"", "-2", [("7", "ok", "2.5")], ["(-2)"]),
        ("text holding NUL", SHORT, "zero.txt", b"1\tab\x00\x00\x00\x00\x00c\t1\r\n", "-14", [("7", "ok", "2.5")],
         ["(-14)", "NUL"]),
    ]
    for n, (label, report, name, data, result, rows, words) in enumerate(cases):
        source_path = write(os.path.join(folder, f"fail{n}.srd"), report)
        saved = os.path.join(folder, f"fail{n}.txt")
        file_path = path(name, data)
        out = gvtool(source_path, "--messages", "--import", file_path, "--import",
                     good_people if report is templated else good,
                     "--save-encoding", "8", "--save-as", "2", kxcheck.windows_path(saved))
        messages, results = messages_and_result(out)
        checks.equal(f"{label}: results", results, [result, "1", str(len(rows))])
        if os.path.exists(saved):
            checks.equal(f"{label}: the rows afterwards", saved_rows(saved, 3), sorted(rows))
        if words is None:
            checks.equal(f"{label}: no message", messages, [])
        else:
            text = " ".join(messages)
            checks.true(f"{label}: a message gives the reason ({text[:300]!r})",
                        len(messages) >= 1 and all(w in text for w in words))


def utf16_without_mark(checks, folder):
    report = ("release 17;\r\ngridvale(units=1 processing=0)\r\ndetail(height=24)\r\n"
              'table(column=(type=char(20) name=s dbname="s") column=(type=long name=n dbname="n"))\r\n')
    source_path = write(os.path.join(folder, "csv.srd"), report)
    text = "abc,1\r\n\u00e9\U0001F600,2\r\n"
    for codec in ("utf-16-le", "utf-16-be"):
        data = os.path.join(folder, f"{codec}.csv")
        with open(data, "wb") as f:
            f.write(text.encode(codec))
        saved = os.path.join(folder, f"{codec}.txt")
        out = gvtool(source_path, "--messages", "--import", kxcheck.windows_path(data),
                     "--save-encoding", "8", "--save-as", "2", kxcheck.windows_path(saved))
        checks.equal(f"{codec} CSV without a byte-order mark: results", out, ["2", "2"])
        if os.path.exists(saved):
            checks.equal(f"{codec}: the rows", saved_rows(saved, 2), [("abc", "1"), ("\u00e9\U0001F600", "2")])


def main():
    checks = kxcheck.Checks()
    with kxcheck.temp_dir() as folder:
        round_trips(checks, folder)
        failures(checks, folder)
        utf16_without_mark(checks, folder)
    checks.done()


main()
