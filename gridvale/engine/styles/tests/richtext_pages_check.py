# kx_add_test: PRINTER
"""A rich-text report's pages with their header and footer, on paper and in PDF, with and
without a window: gvtool prints it through the "KX PostScript" printer (Ghostscript turns
the file into PDF) and saves it as PDF (save-as 19); poppler reads the pages back. Every
page shows the header and the footer texts with the page's row and number; each row's
document starts a page; a paragraph longer than a line wraps into several, every word
once and in order; a document longer than a page goes on over the next pages between
their header and footer; text beyond the basic plane reaches the paper."""
import os
import re
import shutil
import subprocess
import sys

import kxcheck

for tool in ("gs", "pdftotext", "pdfinfo"):
    if not shutil.which(tool):
        sys.exit(f"{tool} is missing: tools/setup/setup.sh installs ghostscript and poppler-utils")

NAMES = ["ann", "bob \U0001F600", "cy"]  # a character beyond the basic plane
WORDS = [f"w{k:03d}" for k in range(1, 61)]  # one paragraph of several lines


def report(detail):
    return (
        "release 17;\r\ngridvale(processing=7)\r\n" + detail +
        'header(text="{\\rtf1\\ansi Head of <<Who>>\\par}")\r\n'
        'footer(text="{\\rtf1\\ansi Foot <<PageLine>>\\par}")\r\n'
        'table(column=(type=char(40) name=who dbname="who") column=(type=long name=n dbname="n") '
        'retrieve="select who, n from t")\r\n'
        "column(band=detail id=1 name=who)\r\ncolumn(band=detail id=2 name=n)\r\n"
        "compute(band=detail name=pageline expression=\"'page ' + string(page())\")\r\n"
        "data(" + ", ".join(f'"{name}" {i + 1}' for i, name in enumerate(NAMES)) + ")\r\n")


def pages_of(pdf):
    info = subprocess.run(["pdfinfo", pdf], check=True, stdout=subprocess.PIPE, text=True).stdout
    count = int(re.search(r"^Pages:\s+(\d+)", info, re.M).group(1))
    text = subprocess.run(["pdftotext", "-layout", pdf, "-"], check=True, stdout=subprocess.PIPE,
                          text=True).stdout
    pages = [[" ".join(line.split()) for line in page.splitlines() if line.strip()] for page in text.split("\f")]
    return count, [page for page in pages if page]


def produce(folder, name, source, *window):
    """The pages printed (through PostScript) and saved as PDF, each as (count, lines)."""
    path = os.path.join(folder, name + ".srd")
    with open(path, "w", encoding="utf-8") as f:
        f.write(source)
    ps, printed, saved = (os.path.join(folder, name + suffix) for suffix in (".ps", ".ps.pdf", ".pdf"))
    _, out = kxcheck.run("gvtool", kxcheck.windows_path(path), *window, "--print", kxcheck.windows_path(ps),
                         "--save-as", "19", kxcheck.windows_path(saved))
    c.equal(f"{name}: printed and saved", out.splitlines()[-2:], ["0", "0"])
    results = []
    if os.path.exists(ps):
        subprocess.run(["gs", "-q", "-dNOPAUSE", "-dBATCH", "-sDEVICE=pdfwrite", f"-sOutputFile={printed}", ps],
                       check=True, stdout=subprocess.DEVNULL)
        results.append(("paper", pages_of(printed)))
    if os.path.exists(saved):
        results.append(("PDF", pages_of(saved)))
    c.equal(f"{name}: both outputs made", [kind for kind, _ in results], ["paper", "PDF"])
    return results


c = kxcheck.Checks()
with kxcheck.temp_dir() as folder:
    # Each row on a page of its own, the paragraph wrapped into lines of whole words.
    body = 'detail(text="{\\rtf1\\ansi\\b <<Who>>\\b0  has <<N>>\\par ' + " ".join(WORDS) + '\\par}")\r\n'
    for window, label in (((), "window-less"), (("--send", "0"), "with a window")):
        for kind, (count, pages) in produce(folder, "rows" + str(len(window)), report(body), *window):
            what = f"{label}, {kind}"
            c.equal(f"{what}: a page per row", count, len(NAMES))
            c.equal(f"{what}: each page's header, first line and footer",
                    [(page[0], page[1], page[-1]) for page in pages],
                    [(f"Head of {name}", f"{name} has {i + 1}", f"Foot page {i + 1}") for i, name in enumerate(NAMES)])
            for i, page in enumerate(pages):
                lines = page[2:-1]
                c.true(f"{what}: page {i + 1}'s paragraph wraps: {len(lines)} lines", len(lines) >= 3)
                c.equal(f"{what}: page {i + 1}'s words once, in order", " ".join(lines).split(), WORDS)

    # A document longer than a page goes on between each page's header and footer.
    LINES = 90
    long = ('detail(text="{\\rtf1\\ansi ' + "".join(f"<<who>> line {k}\\par " for k in range(1, LINES + 1)) +
            '}")\r\n')
    for kind, (count, pages) in produce(folder, "long", report(long)):
        c.true(f"long, {kind}: each row takes pages: {count}", count >= 2 * len(NAMES))
        c.equal(f"long, {kind}: the page count is the pages shown", len(pages), count)
        c.true(f"long, {kind}: every page between a header and a footer",
               all(page[0].startswith("Head of ") and re.fullmatch(r"Foot page \d+", page[-1]) for page in pages))
        c.equal(f"long, {kind}: the footers count the pages", [page[-1] for page in pages],
                [f"Foot page {k}" for k in range(1, count + 1)])
        c.equal(f"long, {kind}: the headers name each page's row", [page[0] for page in pages],
                [f"Head of {name}" for name in NAMES for _ in range(count // len(NAMES))])
        flat = [line for page in pages for line in page[1:-1]]
        c.equal(f"long, {kind}: every line once, in order", flat,
                [f"{name} line {k}" for name in NAMES for k in range(1, LINES + 1)])
c.done()
