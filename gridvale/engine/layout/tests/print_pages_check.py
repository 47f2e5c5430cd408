# kx_add_test: PRINTER
"""Printed pages on the Linux side: gvtool prints a report through the "KX PostScript"
printer into a PostScript file, Ghostscript turns it into PDF, poppler reads the pages."""
import os
import re
import sqlite3
import shutil
import subprocess
import sys

import kxcheck

for tool in ("gs", "pdfinfo", "pdftotext", "pdftoppm"):
    if not shutil.which(tool):
        sys.exit(f"{tool} is missing: tools/setup/setup.sh installs ghostscript and poppler-utils")

ROWS = 120  # three pages of about 52 rows on A4 at 300 dots per inch



def source(rows=ROWS, detail=20, extra=""):
    data = " ".join(f'"Row {i:03d}"' for i in range(1, rows + 1))
    return (
        "release 17;\r\n"
        "gridvale(units=1 color=16777215)\r\n"
        "header(height=20)\r\n"
        f"detail(height={detail})\r\n"
        "summary(height=0)\r\nfooter(height=20)\r\n"
        'table(column=(type=char(20) name=a dbname="a") retrieve="select a from t")\r\n'
        f'column(band=detail id=1 x="10" y="2" height="16" width="120" name=a)\r\n'
        f'text(band=header text="Title" x="10" y="2" height="16" width="120" name=t)\r\n'
        "compute(band=footer expression=\"'Page ' + string(page()) + ' of ' + string(pagecount())\" "
        f'x="10" y="2" height="16" width="200" name=p)\r\n'
        f"{extra}"
        f"data({data})\r\n"
    )


class Printed:
    def __init__(self, folder, name, text, *operations):
        self.report = os.path.join(folder, name + ".srd")
        with open(self.report, "w", encoding="utf-8") as f:
            f.write(text)
        self.ps = os.path.join(folder, name + ".ps")
        self.pdf = os.path.join(folder, name + ".pdf")
        bmp = os.path.join(folder, name + ".bmp")
        _, self.out = kxcheck.run("gvtool", kxcheck.windows_path(self.report), "--paint",
                                  kxcheck.windows_path(bmp), *operations, "--print",
                                  kxcheck.windows_path(self.ps))
        self.lines = self.out.splitlines()
        self.pages = 0
        self.ps_text = ""
        if os.path.exists(self.ps):
            with open(self.ps, "rb") as f:
                self.ps_text = f.read().decode("latin-1")
            subprocess.run(["gs", "-q", "-dNOPAUSE", "-dBATCH", "-sDEVICE=pdfwrite",
                            f"-sOutputFile={self.pdf}", self.ps], check=True,
                           stdout=subprocess.DEVNULL)
            info = subprocess.run(["pdfinfo", self.pdf], check=True, stdout=subprocess.PIPE,
                                  text=True).stdout
            for line in info.splitlines():
                if line.startswith("Pages:"):
                    self.pages = int(line.split()[1])

    def text(self, page):
        return subprocess.run(["pdftotext", "-layout", "-f", str(page), "-l", str(page), self.pdf, "-"],
                              check=True, stdout=subprocess.PIPE, text=True).stdout

    def result(self):
        return self.lines[-1] if self.lines else ""


def page_pixel(pdf, page, x, y):
    """The colour of a page at a fraction of its width and height, rendered at 20 dpi."""
    ppm = subprocess.run(["pdftoppm", "-r", "20", "-f", str(page), "-l", str(page), pdf],
                         check=True, stdout=subprocess.PIPE).stdout
    fields = ppm.split(maxsplit=4)  # P6, width, height, maximum, pixels
    width, height = int(fields[1]), int(fields[2])
    at = (int(height * y) * width + int(width * x)) * 3
    return tuple(fields[4][at:at + 3])


c = kxcheck.Checks()
with kxcheck.temp_dir() as folder:
    plain = Printed(folder, "plain", source())
    c.equal("plain: result", plain.result(), "0")
    c.equal("plain: pages", plain.pages, 3)
    for page, (first, last) in enumerate([(1, 52), (53, 104), (105, 120)], start=1):
        text = plain.text(page) if plain.pages >= page else ""
        c.true(f"plain: page {page} shows Row {first:03d}", f"Row {first:03d}" in text)
        c.true(f"plain: page {page} ends at Row {last:03d}",
               f"Row {last:03d}" in text and f"Row {last + 1:03d}" not in text)
        c.true(f"plain: page {page} footer", f"Page {page} of 3" in text)
        c.true(f"plain: page {page} header", "Title" in text)

    # The report's own page numbers stay on a page range's sheets.
    ranged = Printed(folder, "range", source(), "-m", "gridvale.print.page.range='2-3'")
    c.equal("range: pages", ranged.pages, 2)
    if ranged.pages == 2:
        c.true("range: first sheet is page 2", "Page 2 of 3" in ranged.text(1) and "Row 053" in ranged.text(1))
        c.true("range: second sheet is page 3", "Page 3 of 3" in ranged.text(2))

    odd = Printed(folder, "odd", source(), "-m", "gridvale.print.page.rangeinclude=2")
    c.equal("odd: pages", odd.pages, 2)
    if odd.pages == 2:
        c.true("odd: pages 1 and 3", "Page 1 of 3" in odd.text(1) and "Page 3 of 3" in odd.text(2))
    even = Printed(folder, "even", source(), "-m", "gridvale.print.page.rangeinclude=1")
    c.equal("even: pages", even.pages, 1)
    if even.pages == 1:
        c.true("even: page 2", "Page 2 of 3" in even.text(1))

    # Copies: printed by the engine in passes, or once with the file's copy count.
    copies = Printed(folder, "copies", source(), "-m", "gridvale.print.copies=2")
    by_driver = "NumCopies" in copies.ps_text or "#copies" in copies.ps_text
    c.true(f"copies: {copies.pages} sheets", copies.pages == 6 or (by_driver and copies.pages == 3))
    if copies.pages == 6:
        c.true("copies: the second pass starts again", "Page 1 of 3" in copies.text(4))

    # Two newspaper columns: half the pages, rows 1-104 on the first.
    news = Printed(folder, "columns", source(), "-m", "gridvale.print.columns=2",
                   "-m", "gridvale.print.columns.width=300")
    c.equal("columns: pages", news.pages, 2)
    if news.pages == 2:
        first = news.text(1)
        c.true("columns: first sheet holds both columns", "Row 001" in first and "Row 104" in first)
        c.true("columns: page count halves", "Page 1 of 2" in first)
        c.true("columns: second sheet", "Row 105" in news.text(2))

    # A report twice the printable width: two pages across for every page down.
    wide = Printed(folder, "wide", source(extra=f'text(band=detail text="Far" x="1000" y="2" height="16" width="60" name=far)\r\n'))
    c.equal("wide: pages", wide.pages, 6)
    if wide.pages == 6:
        c.true("wide: left page has the rows", "Row 001" in wide.text(1) and "Far" not in wide.text(1))
        c.true("wide: right page has the far text", "Far" in wide.text(2) and "Row 001" not in wide.text(2))

    # A box a little wider than the page: its blank tail gets no sheet of its own, but
    # right-aligned text in it does.
    for alignment, sheets in (("0", 3), ("1", 6)):
        edge = Printed(folder, "edge" + alignment, source(
            extra=f'text(band=detail text="Edge" alignment="{alignment}" x="10" y="2" height="16" width="760" name=e)\r\n'))
        c.equal(f"edge (alignment {alignment}): pages", edge.pages, sheets)
        if edge.pages == sheets:
            c.true(f"edge (alignment {alignment}): the last sheet shows the text", "Edge" in edge.text(sheets))

    # A detail band taller than the page: each row continues on a second sheet.
    tall = Printed(folder, "tall", source(rows=2, detail=1500,
                                         extra=f'text(band=detail text="Bottom" x="10" y="1400" height="16" width="80" name=b)\r\n'))
    c.equal("tall: pages", tall.pages, 4)
    if tall.pages == 4:
        c.true("tall: first sheet has row 1", "Row 001" in tall.text(1) and "Bottom" not in tall.text(1))
        c.true("tall: continuation has its bottom", "Bottom" in tall.text(2))
        c.true("tall: row 2 on the third sheet", "Row 002" in tall.text(3))

    # A report taller than 214,000 printer pixels keeps its pages and their numbers.
    long = Printed(folder, "long", source(rows=4000))
    c.equal("long: pages", long.pages, 77)
    if long.pages == 77:
        last = long.text(77)
        c.true("long: the last page ends the rows", "Row 4000" in last and "Page 77 of 77" in last)

    # The host answers 1 to 2324 for page 2: page 2 leaves the document and the count.
    events = Printed(folder, "events", source(), "--on", "2323", "0", "--on", "2324", "1", "2",
                     "--on", "2325", "0")
    c.equal("events: pages", events.pages, 2)
    c.true("events: 2323 with the page count", "EVENT 2323 3 0" in events.lines)
    c.true("events: 2324 for each page", all(f"EVENT 2324 {p} 1" in events.lines for p in (1, 2, 3)))
    c.true("events: 2325 counts the pages sent", "EVENT 2325 2 0" in events.lines)
    if events.pages == 2:
        c.true("events: pages 1 and 3 printed", "Page 1 of 3" in events.text(1) and "Page 3 of 3" in events.text(2))
    # now() answers the job's start on every page: the three pages show one time, to the
    # microsecond.
    stamped = Printed(folder, "stamped", source(extra=(
        "compute(band=footer expression=\"'At ' + string(now(), 'hh:mm:ss.ffffff')\" "
        'x="250" y="2" height="16" width="200" name=at)\r\n')))
    c.equal("stamped: pages", stamped.pages, 3)
    stamps = [re.findall(r"At (\d\d:\d\d:\d\d\.\d{6})", stamped.text(page)) for page in range(1, stamped.pages + 1)]
    c.true(f"stamped: one time on every page {stamps}", len(stamps) == 3 and all(len(s) == 1 for s in stamps)
           and len({s[0] for s in stamps}) == 1)

    # A report that prints its background fills each page's printable area with its
    # colour (yellow), below the rows too; one that does not leaves the paper white.
    for setting, colour in (("yes", (255, 255, 0)), ("no", (255, 255, 255))):
        filled = Printed(folder, "background_" + setting, source(rows=60).replace(
            "color=16777215", f"color=65535 print.background={setting}"))
        c.equal(f"background {setting}: pages", filled.pages, 2)
        for page in range(1, filled.pages + 1):
            c.equal(f"background {setting}: page {page} below the rows", page_pixel(filled.pdf, page, 0.5, 0.8), colour)

    # A print into the file of an earlier, longer one: the file holds the new document only.
    again = Printed(folder, "long", source(rows=2))
    c.equal("again: result", again.result(), "0")
    c.equal("again: the pages of the new document", again.pages, 1)
    c.true("again: one document in the file", again.ps_text.count("%%EOF") == 1)

    # Buttons pressed by gvtool: retrieve fills the rows from an SQLite table, print sends
    # them, every value and the total, into the report's print file.
    rows_db = os.path.join(folder, "buttons.db")
    with sqlite3.connect(rows_db) as db:
        db.execute("CREATE TABLE t (a VARCHAR(20), n INTEGER)")
        db.executemany("INSERT INTO t VALUES (?, ?)", [(f"Row {i:03d}", i) for i in range(1, 61)])
    buttons = os.path.join(folder, "buttons.srd")
    with open(buttons, "w", encoding="utf-8") as f:
        f.write(
            "release 17;\r\ngridvale(units=1 color=16777215)\r\n"
            "header(height=20)\r\ndetail(height=20)\r\nsummary(height=20)\r\nfooter(height=0)\r\n"
            'table(column=(type=char(20) name=a dbname="t.a") column=(type=long name=n dbname="t.n") '
            'retrieve="select t.a, t.n from t")\r\n'
            'button(band=header text="Get" action="2" x="0" y="0" height="18" width="40" name=b_get)\r\n'
            'button(band=header text="Print" action="15" x="50" y="0" height="18" width="40" name=b_print)\r\n'
            'column(band=detail id=1 x="10" y="2" height="16" width="120" name=a)\r\n'
            'column(band=detail id=2 x="140" y="2" height="16" width="60" name=n)\r\n'
            'compute(band=summary expression="\'Total \' + string(sum(n for all))" x="10" y="2" '
            'height="16" width="200" name=total)\r\n')
    ps = os.path.join(folder, "buttons.ps")
    _, out = kxcheck.run("gvtool", kxcheck.windows_path(buttons), "--db", "ODBC",
                         f"DRIVER=SQLite3;Database={os.path.abspath(rows_db)}", "-m",
                         f"gridvale.print.filename='{kxcheck.windows_path(ps)}'", "--click", "b_get",
                         "--click", "b_print")
    c.true("buttons: retrieved 60 rows", "EVENT 2356 1 b_get action=2 result=60" in out.splitlines())
    c.true("buttons: printed", os.path.exists(ps))
    if os.path.exists(ps):
        pdf = os.path.join(folder, "buttons.pdf")
        subprocess.run(["gs", "-q", "-dNOPAUSE", "-dBATCH", "-sDEVICE=pdfwrite", f"-sOutputFile={pdf}", ps],
                       check=True, stdout=subprocess.DEVNULL)
        text = subprocess.run(["pdftotext", "-layout", pdf, "-"], check=True, stdout=subprocess.PIPE,
                              text=True).stdout
        missing = [i for i in range(1, 61) if not re.search(rf"Row {i:03d}\s+{i}\b", text)]
        c.equal("buttons: every row and its number printed", missing, [])
        c.true("buttons: the total printed", "Total 1830" in text)
c.done()
