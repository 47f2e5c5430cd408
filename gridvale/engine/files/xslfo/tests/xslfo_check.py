"""XSL-FO files read on the Linux side: gvtool retrieves rows from SQLite and saves the
report as save-as type 18; xmllint parses the file in the encoding it declares, Debian's
fop renders it to PDF with exit 0 and no error line, pdfinfo counts the pages the
ten-inch body rule gives, and pdftotext of fop's PDF shows every row's text (Latin,
Greek, Cyrillic, the euro sign, "&", "<", "&amp;" and "&nbsp;" as the data has them)."""
import os
import shutil
import sqlite3
import subprocess
import sys

import kxcheck

for tool, package in (("fop", "fop"), ("pdfinfo", "poppler-utils"), ("pdftotext", "poppler-utils"),
                      ("xmllint", "libxml2-utils")):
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
    checks.done()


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
