"""XSL-FO files read on the Linux side: gvtool retrieves rows from SQLite and saves the
report as save-as type 18; xmllint parses the file in the encoding it declares, Debian's
fop renders it to PDF with exit 0 and no error line, pdfinfo counts the pages the
ten-inch body rule gives, and pdftotext of fop's PDF shows every row's text (Latin,
Greek, Cyrillic, the euro sign, "&", "<", "&amp;" and "&nbsp;" as the data has them)."""
import os
import re
import shutil
import sqlite3
import subprocess
import sys

import kxcheck

for tool, package in (("fop", "fop"), ("pdfinfo", "poppler-utils"), ("pdftotext", "poppler-utils"),
                      ("pdfimages", "poppler-utils"), ("pdftoppm", "poppler-utils"), ("xmllint", "libxml2-utils")):
    if not shutil.which(tool):
        sys.exit(f"{tool} is missing ({package}): tools/setup/setup.sh installs it")

# Lengths in thousandths of an inch: a header of half an inch, detail rows of one inch.
HEADER, DETAIL, SUMMARY, FOOTER = 500, 1000, 300, 400
TEXTS = ["Latin Ünïcödé", "Ελληνικά γράμματα", "Кириллица тоже", "€ 12,50", "a & b < c &nbsp;d &amp; e"]
FONT = 'font.face="Liberation Sans" font.height="-10" font.family="2"'


def source(header_controls, footer_controls):
    text = ("release 17;\r\ngridvale(units=2 processing=0 color=16777215)\r\n"
            f"header(height={HEADER})\r\ndetail(height={DETAIL})\r\n"
            f"summary(height={SUMMARY})\r\nfooter(height={FOOTER})\r\n"
            'table(column=(type=char(60) name=g dbname="g") column=(type=long name=n dbname="n")'
            ' retrieve="select g, n from t order by n")\r\n'
            f'column(band=detail id=1 x="100" y="100" height="250" width="4000" {FONT} name=g)\r\n'
            f'column(band=detail id=2 x="4500" y="100" height="250" width="800" {FONT} name=n)\r\n'
            'line(band=summary x1="100" y1="100" x2="5000" y2="100" name=rule)\r\n')
    if header_controls:
        text += f'text(band=header text="Überschrift Ζ Я €" x="100" y="100" height="250" width="3000" {FONT} name=title)\r\n'
    if footer_controls:
        text += ('compute(band=footer expression="\'Page \' + page() + \' of \' + pageCount()" x="100" y="50"'
                 f' height="250" width="3000" {FONT} name=pages)\r\n')
    return text


def database(folder, rows):
    path = os.path.join(folder, f"rows{rows}.db")
    with sqlite3.connect(path) as db:
        db.execute("create table t (g varchar(60), n integer)")
        db.executemany("insert into t values (?, ?)", [(TEXTS[i % len(TEXTS)], i + 1) for i in range(rows)])
    db.close()
    return path


def expected_pages(rows, header):
    """The ten-inch rule: a row whose bands pass ten inches of body goes to a new page
    below the header (a page that holds no row yet takes it anyway)."""
    top = header
    position, pages = top, 1
    for row in range(rows):
        needed = DETAIL + (SUMMARY if row == rows - 1 else 0)
        if position + needed > 10000 and position > top:
            pages += 1
            position = top
        position += DETAIL
    return pages


def fop_config(folder):
    """fop finds the Liberation faces the report names."""
    path = os.path.join(folder, "fop.xconf")
    with open(path, "w") as out:
        out.write('<?xml version="1.0"?>\n<fop version="1.0"><renderers><renderer mime="application/pdf"><fonts>'
                  '<directory recursive="true">/usr/share/fonts/truetype/liberation</directory>'
                  '</fonts></renderer></renderers></fop>\n')
    return path


# Marks, buttons, a slanted line and repeated group headers, from rows of the source.
CONTROLS = (
    "release 17;\r\ngridvale(units=2 processing=0)\r\n"
    "header(height=500)\r\ndetail(height=1000)\r\nsummary(height=0)\r\nfooter(height=400)\r\n"
    'table(column=(type=char(10) name=g dbname="g") column=(type=char(1) name=f dbname="f")'
    ' column=(type=char(3) name=p dbname="p" values="One~tt1/Two~tt2/Three~tt3/") retrieve="select g, f, p from t")\r\n'
    'group(level=1 header.height=300 by=("g"))\r\n'
    "data(" + ", ".join(['"a" "Y" "t1"'] * 11 + ['"b" "N" "t2"']) + ")\r\n"
    'text(band=header.1 text="Group header" x="100" y="0" height="250" width="2000" name=gh)\r\n'
    'column(band=detail id=1 x="100" y="100" height="250" width="1000" name=g)\r\n'
    'column(band=detail id=2 x="1200" y="100" height="250" width="1200" name=f checkbox.text="Done" checkbox.on="Y"'
    ' checkbox.off="N" checkbox.scale=yes)\r\n'
    'column(band=detail id=3 x="2500" y="100" height="600" width="2000" name=p radiobuttons.columns=2)\r\n'
    'button(band=header name=go text="&Go" x="4000" y="100" height="300" width="800")\r\n'
    'button(band=footer name=foot text="Foot" x="4000" y="0" height="300" width="800")\r\n'
    'line(band=detail x1="100" y1="900" x2="5000" y2="500" name=slant)\r\n')


def render(checks, what, config, fo):
    """fop's PDF of a saved file (None when it failed), its error lines checked."""
    lint = subprocess.run(["xmllint", "--noout", fo], capture_output=True, text=True)
    checks.equal(f"{what}: xmllint {lint.stderr.strip()}", lint.returncode, 0)
    pdf = fo[:-3] + ".pdf"
    formatted = subprocess.run(["fop", "-c", config, "-fo", fo, "-pdf", pdf], capture_output=True, text=True)
    errors = [line for line in (formatted.stdout + formatted.stderr).splitlines()
              if "ERROR" in line or "SEVERE" in line or "FATAL" in line]
    checks.equal(f"{what}: fop exit", formatted.returncode, 0)
    checks.equal(f"{what}: fop error lines", errors, [])
    if formatted.returncode != 0:
        return None
    info = subprocess.run(["pdfinfo", pdf], capture_output=True, text=True).stdout
    pages = [int(line.split()[-1]) for line in info.splitlines() if line.startswith("Pages:")]
    shown = " ".join(subprocess.run(["pdftotext", "-enc", "UTF-8", pdf, "-"], capture_output=True,
                                    text=True).stdout.replace("\u00a0", " ").split())
    return pages, shown


def dark_pixels(pdf, top, bottom):
    """Dark pixels of page 1 between two heights in inches, rendered in grey at 50 dpi:
    text in the PDF's content that the page shows, not only its text layer."""
    dpi = 50
    out = subprocess.run(["pdftoppm", "-gray", "-r", str(dpi), "-f", "1", "-l", "1", "-x", "0",
                          "-y", str(int(top * dpi)), "-W", str(int(8.5 * dpi)), "-H", str(max(1, int((bottom - top) * dpi))),
                          pdf], capture_output=True).stdout
    # P5 header: magic, width, height, maximum, then the bytes.
    fields = out.split(maxsplit=4)
    if len(fields) < 5 or fields[0] != b"P5":
        return -1
    return sum(1 for b in fields[4] if b < 128)


def main():
    checks = kxcheck.Checks()
    with kxcheck.temp_dir() as folder:
        config = fop_config(folder)
        cases = [("header and footer", 25, True, True), ("no header or footer controls", 12, False, False),
                 ("34 pages in two page sequences", 300, True, True)]
        for what, rows, header, footer in cases:
            report = os.path.join(folder, f"r{rows}.srd")
            with open(report, "w", encoding="utf-8") as out:
                out.write(source(header, footer))
            fo = os.path.join(folder, f"r{rows}.fo")
            connect = f"DRIVER=SQLite3;Database={os.path.abspath(database(folder, rows))}"
            _, out = kxcheck.run("gvtool", kxcheck.windows_path(report), "--db", "ODBC", connect, "-r",
                                 "--save-as", "18", kxcheck.windows_path(fo))
            checks.equal(f"{what}: save-as result", out.splitlines()[-1:], [str(rows)])
            with open(fo, "rb") as f:
                data = f.read()
            checks.true(f"{what}: UTF-16 with its byte-order mark, declared so",
                        data.decode("utf-16").startswith('<?xml version="1.0" encoding="UTF-16"?>'))
            text = data.decode("utf-16")
            for marker in ("<fo:freshpage", "<fo:page-count"):
                checks.true(f"{what}: no {marker} in the file", marker not in text)
            result = render(checks, what, config, fo)
            if not result:
                continue
            pages, shown = result
            checks.equal(f"{what}: pages", pages, [expected_pages(rows, HEADER)])
            # The formatter collapses blanks; "&nbsp;" is one that does not break.
            wanted = {" ".join(t.replace("&nbsp;", " ").split()) for t in TEXTS[:min(rows, len(TEXTS))]}
            for row_text in sorted(wanted):
                checks.true(f"{what}: {row_text!r} in the PDF's text", row_text in shown)
            if header:
                checks.true(f"{what}: the header on every page", shown.count("Überschrift Ζ Я €") == pages[0])
                # The body's area must not paint over the header: its text shows on the page.
                seen = dark_pixels(fo[:-3] + ".pdf", 0.25, 0.25 + HEADER / 1000)
                checks.true(f"{what}: the header is drawn, not covered ({seen} dark pixels)", seen > 20)
            if footer:
                checks.true(f"{what}: the page count in the footer", f"Page {pages[0]} of {pages[0]}" in shown)
        what = "marks, buttons and group headers"
        report, fo = os.path.join(folder, "controls.srd"), os.path.join(folder, "controls.fo")
        with open(report, "w", encoding="utf-8") as out:
            out.write(CONTROLS)
        kxcheck.run("gvtool", kxcheck.windows_path(report), "--save-as", "18", kxcheck.windows_path(fo))
        result = render(checks, what, config, fo)
        if result:
            pages, shown = result
            # Ten rows of "a" fill the first page below its header; the group header
            # comes again on the second, and for "b".
            checks.equal(f"{what}: pages", pages, [2])
            checks.equal(f"{what}: group headers", shown.count("Group header"), 3)
            checks.equal(f"{what}: header buttons", shown.count("Go"), 2)
            checks.equal(f"{what}: footer buttons", shown.count("Foot"), 0)
            checks.equal(f"{what}: check box labels", shown.count("Done"), 12)
        unwritable(checks, folder, config)
        fallback_faces(checks, folder)
        detected_faces(checks, folder)
        graph_picture(checks, folder, config)
        nested_rows(checks, folder, config)
    checks.done()


def saved_fo(folder, name, report):
    """The FO file gvtool saves of the report source (written as NAME.srd): its path."""
    path, fo = os.path.join(folder, name + ".srd"), os.path.join(folder, name + ".fo")
    with open(path, "w", encoding="utf-8") as out:
        out.write(report)
    kxcheck.run("gvtool", kxcheck.windows_path(path), "--save-as", "18", kxcheck.windows_path(fo))
    return fo


def fallback_faces(checks, folder):
    """Text the report's face lacks names, after that face, the face that draws it on the
    screen, with which fop shows it."""
    what = "text the face lacks"
    report = ("release 17;\r\ngridvale(units=1 processing=0)\r\ndetail(height=24)\r\n"
              'table(column=(type=char(40) name=s dbname="s"))\r\n'
              'column(band=detail id=1 x="2" y="2" height="20" width="300" name=s font.face="Tahoma" '
              'font.height="-10")\r\n'
              'data("\u592a\u90ce \u5c71\u7530")\r\n')
    fo = saved_fo(folder, "fallback", report)
    with open(fo, "rb") as f:
        text = f.read().decode("utf-16")
    families = re.findall(r'font-family="([^"]*)"', text)
    checks.equal(f"{what}: the faces named", families, ["Tahoma, 'Droid Sans Fallback', sans-serif"])
    config = os.path.join(folder, "droid.xconf")
    with open(config, "w") as out:
        out.write('<?xml version="1.0"?>\n<fop version="1.0"><renderers><renderer mime="application/pdf"><fonts>'
                  '<directory>/usr/share/fonts/truetype/droid</directory>'
                  '</fonts></renderer></renderers></fop>\n')
    result = render(checks, what, config, fo)
    if result:
        checks.true(f"{what}: the PDF's text shows it: {result[1]!r}", "\u592a\u90ce \u5c71\u7530" in result[1])


def detected_faces(checks, folder):
    """Faces the system substitutes for the name the report uses (Arial is another face's
    file under Wine) are named by the family of the file that draws them too: fop finding
    its fonts by itself shows every character of Polish, Japanese and Cyrillic text."""
    what = "faces fop finds by itself"
    texts = ["Stanis\u0142aw", "\u592a\u90ce \u5c71\u7530", "\u041d\u0430\u0442\u0430\u043b\u044c\u044f"]
    report = ("release 17;\r\ngridvale(units=1 processing=0)\r\ndetail(height=24)\r\n"
              'table(column=(type=char(40) name=s dbname="s"))\r\n'
              'column(band=detail id=1 x="2" y="2" height="20" width="300" name=s font.face="Tahoma" '
              'font.height="-10")\r\n'
              "data(" + " ".join(f'"{t}"' for t in texts) + ")\r\n")
    fo = saved_fo(folder, "detected", report)
    config = os.path.join(folder, "auto.xconf")
    with open(config, "w") as out:
        out.write('<?xml version="1.0"?>\n<fop version="1.0"><renderers><renderer mime="application/pdf"><fonts>'
                  '<auto-detect/></fonts></renderer></renderers></fop>\n')
    result = render(checks, what, config, fo)
    if result:
        for text in texts:
            checks.true(f"{what}: {text!r} in the PDF's text {result[1]!r}", text in result[1])


def ink(pdf, left, top, right, bottom):
    """Pixels of page 1 that are not white inside a box in inches, rendered in grey at
    50 dpi."""
    dpi = 50
    out = subprocess.run(["pdftoppm", "-gray", "-r", str(dpi), "-f", "1", "-l", "1", "-x", str(int(left * dpi)),
                          "-y", str(int(top * dpi)), "-W", str(int((right - left) * dpi)), "-H",
                          str(int((bottom - top) * dpi)), pdf], capture_output=True).stdout
    fields = out.split(maxsplit=4)
    if len(fields) < 5 or fields[0] != b"P5":
        return -1
    return sum(1 for b in fields[4] if b < 250)


def graph_picture(checks, folder, config):
    """A graph object is the picture the engine paints, at the graph's place and size:
    pdfimages finds one image of the graph's pixels, and the page shows it inside the
    graph's box and nothing beside it."""
    what = "a graph"
    report = ("release 17;\r\ngridvale(units=2 processing=0 color=16777215)\r\n"
              "header(height=0)\r\ndetail(height=250)\r\nsummary(height=2400)\r\nfooter(height=0)\r\n"
              'table(column=(type=char(10) name=dept dbname="dept") column=(type=number name=amount dbname="amount"))\r\n'
              f'column(band=detail id=1 x="100" y="20" height="200" width="800" {FONT} name=dept)\r\n'
              'graph(band=summary name=g x="1000" y="200" height="2000" width="3000" graphtype="2" title="Amounts"'
              ' category="dept" values="sum(amount for graph)")\r\n'
              'data("a" 1, "b" 2, "a" 3, "c" 4)\r\n')
    fo = saved_fo(folder, "graph", report)
    if not render(checks, what, config, fo):
        return
    pdf = fo[:-3] + ".pdf"
    listed = subprocess.run(["pdfimages", "-list", pdf], capture_output=True, text=True).stdout.splitlines()[2:]
    checks.equal(f"{what}: the images' sizes in pixels", [tuple(line.split()[3:5]) for line in listed],
                 [("288", "192")])
    # The page's margin is a quarter inch; the summary starts below four rows.
    left, top = 0.25 + 1.0, 0.25 + 4 * 0.25 + 0.2
    inside = ink(pdf, left, top, left + 3.0, top + 2.0)
    checks.true(f"{what}: the picture is drawn in the graph's box ({inside} pixels)", inside > 500)
    beside = ink(pdf, left + 3.05, top, 8.25, top + 2.0) + ink(pdf, 0.25, top + 2.05, 8.25, top + 2.4)
    checks.equal(f"{what}: nothing right of it or below it", beside, 0)


NESTED_PARENT = (
    "release 17;\r\ngridvale(units=1 color=16777215 processing=0)\r\n"
    "header(height=24)\r\nsummary(height=20)\r\nfooter(height=0)\r\ndetail(height=44 height.autosize=yes)\r\n"
    'table(column=(type=long name=customer_id dbname="customer_id" key=yes)'
    ' column=(type=char(40) name=first_name dbname="first_name")'
    ' retrieve="SELECT customer_id, first_name FROM customer ORDER BY customer_id")\r\n'
    'text(band=header text="Customers and their invoices" x="4" y="2" height="20" width="400" name=t_title'
    ' font.face="Tahoma" font.height="-12")\r\n'
    'column(band=detail id=2 x="36" y="2" height="16" width="190" name=first_name font.face="Tahoma" font.height="-9")\r\n'
    'report(band=detail x="230" y="2" height="40" width="370" name=invs dataobject="invoices"'
    ' nest_arguments=(("customer_id")) height.autosize=yes)\r\n'
    'compute(band=summary expression="\'Customers: \' + string(count(customer_id for all))" x="4" y="2" height="16"'
    ' width="300" name=c_cnt font.face="Tahoma" font.height="-9")\r\n')

NESTED_CHILD = (
    "release 17;\r\ngridvale(units=1 color=16777215 processing=0)\r\n"
    "header(height=0)\r\nsummary(height=18)\r\nfooter(height=0)\r\ndetail(height=16)\r\n"
    'table(column=(type=long name=invoice_id dbname="invoice_id" key=yes)'
    ' column=(type=char(40) name=billing_city dbname="billing_city")'
    ' column=(type=decimal(2) name=total dbname="total")'
    ' retrieve="SELECT invoice_id, billing_city, total FROM invoice WHERE customer_id = :cust ORDER BY invoice_id"'
    ' arguments=(("cust", number)))\r\n'
    'column(band=detail id=1 alignment="1" x="2" y="1" height="14" width="40" name=invoice_id font.face="Tahoma"'
    ' font.height="-9")\r\n'
    'column(band=detail id=2 x="50" y="1" height="14" width="120" name=billing_city font.face="Tahoma"'
    ' font.height="-9")\r\n'
    'column(band=detail id=3 alignment="1" x="175" y="1" height="14" width="60" format="#,##0.00" name=total'
    ' font.face="Tahoma" font.height="-9")\r\n'
    'compute(band=summary expression="\'Invoices: \' + string(count(invoice_id for all))" x="50" y="1" height="14"'
    ' width="200" name=c_sum font.face="Tahoma" font.height="-9")\r\n')


def nested_rows(checks, folder, config):
    """A nested report's rows stand at the object's place of each parent row, laid out as
    the child's bands are: the first child row on its parent's line, a parent with more
    rows than the object's height pushes the next parent down, and a parent without child
    rows shows none of the child's bands, as on paper."""
    what = "a nested report"
    database = os.path.join(folder, "nested.db")
    with sqlite3.connect(database) as db:
        db.execute("CREATE TABLE customer (customer_id INTEGER, first_name VARCHAR(40))")
        db.execute("CREATE TABLE invoice (invoice_id INTEGER, customer_id INTEGER, billing_city VARCHAR(40),"
                   " total NUMERIC(10, 2))")
        db.executemany("INSERT INTO customer VALUES (?, ?)", [(1, "Ann"), (2, "Bob"), (3, "Cy"), (4, "Dee")])
        db.executemany("INSERT INTO invoice VALUES (?, ?, ?, ?)",
                       [(11, 1, "Aville", 1), (21, 2, "Btown", 2), (22, 2, "Bcity", 3), (23, 2, "Bvale", 4.5),
                        (31, 3, "Ccity", 4)])
    db.close()
    library, parent, child = (os.path.join(folder, name) for name in ("nested.kxl", "parent.srd", "invoices.srd"))
    for name, text in ((parent, NESTED_PARENT), (child, NESTED_CHILD)):
        with open(name, "w", encoding="utf-8") as out:
            out.write(text)
    kxcheck.run("kxlibtool", "create", kxcheck.windows_path(library))
    kxcheck.run("gvtool", kxcheck.windows_path(child), "--save-library", kxcheck.windows_path(library), "invoices")
    fo = os.path.join(folder, "nested.fo")
    _, out = kxcheck.run("gvtool", kxcheck.windows_path(parent), "--lib", kxcheck.windows_path(library), "--db",
                         "ODBC", f"DRIVER=SQLite3;Database={os.path.abspath(database)}", "-r", "--save-as", "18",
                         kxcheck.windows_path(fo))
    checks.equal(f"{what}: save-as result", out.splitlines()[-1:], ["4"])
    if not render(checks, what, config, fo):
        return
    laid = subprocess.run(["pdftotext", "-layout", "-enc", "UTF-8", fo[:-3] + ".pdf", "-"], capture_output=True,
                          text=True).stdout
    lines = [" ".join(line.split()) for line in laid.splitlines() if line.strip()]
    checks.equal(f"{what}: the lines", lines,
                 ["Customers and their invoices", "Ann 11 Aville 1.00", "Invoices: 1", "Bob 21 Btown 2.00",
                  "22 Bcity 3.00", "23 Bvale 4.50", "Invoices: 3", "Cy 31 Ccity 4.00", "Invoices: 1",
                  "Dee", "Customers: 4"])


# Texts with units XML cannot hold (U+FFFE, U+FFFF, surrogates without partners, a C0
# control) and what the page shows of each: the file goes without those units.
UNWRITABLE = [("n1 a\ufffeb", "n1 ab"), ("n2 c\uffffd", "n2 cd"), ("n3 e\ud800f", "n3 ef"), ("n4 g\udc00h", "n4 gh"),
              ("n5 i\x01j", "n5 ij"), ("n6 \u00e9\u20ac", "n6 \u00e9\u20ac")]


def unwritable(checks, folder, config):
    what = "characters XML cannot hold"
    values = ", ".join('"' + text + '"' for text, _ in UNWRITABLE)
    report = ("release 17;\r\ngridvale(units=2 processing=0)\r\ndetail(height=400)\r\n"
              'table(column=(type=char(40) name=g dbname="g"))\r\n'
              f"data({values})\r\n"
              f'text(band=detail text="lbl\ufffe\ud800end" x="3000" y="50" height="250" width="1500" {FONT} name=label)\r\n'
              f'column(band=detail id=1 x="100" y="50" height="250" width="2500" {FONT} name=g)\r\n')
    path, fo = os.path.join(folder, "unwritable.srd"), os.path.join(folder, "unwritable.fo")
    with open(path, "wb") as out:
        out.write(b"\xff\xfe" + report.encode("utf-16-le", "surrogatepass"))
    _, out = kxcheck.run("gvtool", kxcheck.windows_path(path), "--save-as", "18", kxcheck.windows_path(fo))
    checks.equal(f"{what}: save-as result", out.splitlines()[-1:], [str(len(UNWRITABLE))])
    with open(fo, "rb") as f:
        text = f.read().decode("utf-16", "surrogatepass")
    for unit in ("\ufffe", "\uffff", "\x01"):
        checks.true(f"{what}: no U+{ord(unit):04X} in the file", unit not in text)
    checks.true(f"{what}: no surrogate without its partner in the file",
                all(not 0xD800 <= ord(c) <= 0xDFFF for c in text))
    result = render(checks, what, config, fo)
    if result:
        _, shown = result
        for _, wanted in UNWRITABLE:
            checks.true(f"{what}: {wanted!r} in the PDF's text", wanted in shown)
        checks.equal(f"{what}: the text control's text", shown.count("lblend"), len(UNWRITABLE))


main()
