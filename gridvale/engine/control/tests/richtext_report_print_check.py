# kx_add_test: PRINTER
"""A rich-text report on paper: gvtool prints a report of presentation style 7 whose
document names each row and shows a computed field with page(), through the "KX
PostScript" printer; Ghostscript turns the file into PDF and poppler reads it back. Each
row's document starts a page of its own: every row's values are printed once, in the
rows' order, each on its own page, the page number in place of page(), and no RTF
source or field marker reaches the paper. A report without its own text prints one line
per field; a document longer than a page goes on over the next pages, every line once."""
import os
import re
import shutil
import subprocess
import sys

import kxcheck

for tool in ("gs", "pdftotext"):
    if not shutil.which(tool):
        sys.exit(f"{tool} is missing: tools/setup/setup.sh installs ghostscript and poppler-utils")

NAMES = ["ann", "bob", "cy", "dee", "eve"]


def report(detail, names=NAMES):
    return (
        "release 17;\r\ngridvale(processing=7)\r\n" + detail +
        'table(column=(type=char(20) name=who dbname="who") column=(type=long name=n dbname="n") '
        'retrieve="select who, n from t")\r\n'
        "column(band=detail id=1 name=who)\r\ncolumn(band=detail id=2 name=n)\r\n"
        "compute(band=detail name=pageline expression=\"'page ' + string(page())\")\r\n"
        "data(" + ", ".join(f'"{name}" {i + 1}' for i, name in enumerate(names)) + ")\r\n")


def printed(folder, name, source):
    """The text of each printed page, as pdftotext reads it."""
    path = os.path.join(folder, name + ".srd")
    with open(path, "w", encoding="utf-8") as f:
        f.write(source)
    ps, pdf = os.path.join(folder, name + ".ps"), os.path.join(folder, name + ".pdf")
    # --send 0 makes the report's window, which draws the pages.
    _, out = kxcheck.run("gvtool", kxcheck.windows_path(path), "--send", "0", "--print", kxcheck.windows_path(ps))
    c.equal(f"{name}: printed", out.splitlines()[-1:], ["0"])
    if not os.path.exists(ps):
        return []
    subprocess.run(["gs", "-q", "-dNOPAUSE", "-dBATCH", "-sDEVICE=pdfwrite", f"-sOutputFile={pdf}", ps],
                   check=True, stdout=subprocess.DEVNULL)
    if os.environ.get("KX_KEEP_PRINT"):
        shutil.copy(pdf, os.environ["KX_KEEP_PRINT"] + f".{name}.pdf")
    text = subprocess.run(["pdftotext", "-layout", pdf, "-"], check=True, stdout=subprocess.PIPE,
                          text=True).stdout
    return [page.strip() for page in text.split("\f") if page.strip()]


c = kxcheck.Checks()
with kxcheck.temp_dir() as folder:
    rtf = r'detail(text="{\rtf1\ansi\b <<Who>>\b0  has <<N>> on <<PageLine>>\par}")' + "\r\n"
    pages = printed(folder, "rtf", report(rtf))
    c.equal("one page per row, each row's values on its page in order", pages,
            [f"{name} has {i + 1} on page {i + 1}" for i, name in enumerate(NAMES)])
    c.true("no RTF source or field marker on paper",
           not any(re.search(r"rtf|\\b|<<|>>|PAGENO", page) for page in pages))

    pages = printed(folder, "plain", report(""))
    c.equal("a report without text prints one line per field",
            [re.sub(r"\s*\n\s*", " | ", page) for page in pages],
            [f"who: {name} | n: {i + 1} | pageline: page {i + 1}" for i, name in enumerate(NAMES)])

    # A document longer than a page goes on over the next ones, line by line; the next
    # row starts a page of its own and its page() is that page.
    LINES = 100
    long = ('detail(text="{\\rtf1\\ansi <<PageLine>>\\par ' +
            "".join(f"<<who>> line {k}\\par " for k in range(1, LINES + 1)) + '}")\r\n')
    pages = printed(folder, "long", report(long, ["ann", "bob"]))
    lines = [[line.strip() for line in page.splitlines() if line.strip()] for page in pages]
    c.true(f"each row's document takes more than one page: {[len(p) for p in lines]}", len(lines) >= 4)
    starts = [i for i, page in enumerate(lines) if page and page[0].startswith("page ")]
    c.equal("each row's first page shows its page number", [lines[i][0] for i in starts],
            [f"page {i + 1}" for i in starts])
    c.equal("two rows start pages", len(starts), 2)
    flat = [line for page in lines for line in page if not line.startswith("page ")]
    c.equal("every line once, in order", flat,
            [f"{name} line {k}" for name in ("ann", "bob") for k in range(1, LINES + 1)])
c.done()
