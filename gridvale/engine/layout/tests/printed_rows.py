"""Reports printed and read back: rows of growing texts, the texts a metafile picture draws,
a report printed through the "KX PostScript" printer and made a PDF by Ghostscript, and the
lines of each page of a PDF as pdftotext places them. The checks go to the `kxcheck.Checks`
handed in."""
import os
import re
import random
import shutil
import struct
import subprocess
import sys

import kxcheck

for tool in ("gs", "pdftotext"):
    if not shutil.which(tool):
        sys.exit(f"{tool} is missing: tools/setup/setup.sh installs ghostscript and poppler-utils")

TEXT = ("Illicit lilies fill little willow hills while mimosa mummies hum in amazing winter "
        "wind over quiet waves")
ROWS = 40
WORD = re.compile(r'<word xMin="[\d.]+" yMin="([\d.]+)" xMax="[\d.]+" yMax="([\d.]+)">([^<]*)</word>')


def grown_source(rows=ROWS, tagged=False):
    """Rows of different texts in one box whose height grows with its lines; tagged, each
    text begins with its row's name (row00, row01...)."""
    pick = random.Random(7)
    vocabulary = TEXT.split() + ["a", "mill", "wimple", "ill", "moment", "WWW", "jiffy", "lilt"]
    texts = [" ".join(pick.choice(vocabulary) for _ in range(pick.randint(8, 16))) for _ in range(rows)]
    if tagged:
        texts = [f"row{k:02d} {text}" for k, text in enumerate(texts)]
    return texts, ("release 17;\r\ngridvale(units=1 color=16777215)\r\nheader(height=0)\r\n"
                   "detail(height=20 height.autosize=yes)\r\nsummary(height=0)\r\nfooter(height=0)\r\n"
                   'table(column=(type=char(200) name=a dbname="a") retrieve="select a from t")\r\n'
                   'column(band=detail id=1 x="10" y="2" height="16" width="130" height.autosize=yes name=a '
                   'font.face="Arial" font.height="-9")\r\n'
                   "data(" + " ".join(f'"{text}"' for text in texts) + ")\r\n")


def words(line):
    return " ".join(line.split())


def metafile_lines(path):
    """The texts an enhanced metafile draws, one record each, in its order."""
    with open(path, "rb") as f:
        data = f.read()
    lines, at = [], 0
    while at + 8 <= len(data):
        kind, size = struct.unpack_from("<II", data, at)
        if size < 8:
            break
        if kind == 84:  # EMR_EXTTEXTOUTW
            chars, offset = struct.unpack_from("<II", data, at + 36 + 8)
            text = data[at + offset:at + offset + 2 * chars].decode("utf-16-le")
            if words(text):
                lines.append(words(text))
        at += size
    return lines


def printed_pdf(c, folder, name, report, switch, *options):
    """Prints the report with KX_ForcePrintLineBreakSame set to `switch` (unset for None)
    and gives the PDF Ghostscript makes of the printed file."""
    ps, pdf = os.path.join(folder, name + ".ps"), os.path.join(folder, name + ".pdf")
    environment = dict(os.environ)
    environment.pop("KX_ForcePrintLineBreakSame", None)
    if switch:
        environment["KX_ForcePrintLineBreakSame"] = switch
    old = dict(os.environ)
    os.environ.clear()
    os.environ.update(environment)
    try:
        _, out = kxcheck.run("gvtool", kxcheck.windows_path(report), *options, "--send", "0", "--print",
                             kxcheck.windows_path(ps))
    finally:
        os.environ.clear()
        os.environ.update(old)
    c.equal(f"{name}: printed", out.splitlines()[-1:], ["0"])
    subprocess.run(["gs", "-q", "-dNOPAUSE", "-dBATCH", "-sDEVICE=pdfwrite", f"-sOutputFile={pdf}", ps],
                   check=True, stdout=subprocess.DEVNULL)
    return pdf


def printed_pages(pdf):
    """Each page's lines (words at one height joined) as (top, bottom, text) in points."""
    bbox = subprocess.run(["pdftotext", "-bbox", pdf, "-"], check=True, stdout=subprocess.PIPE, text=True).stdout
    pages = []
    for page in bbox.split("<page ")[1:]:
        lines = []
        for m in WORD.finditer(page):
            top, bottom, word = float(m.group(1)), float(m.group(2)), m.group(3)
            if lines and abs(lines[-1][0] - top) < 1:
                lines[-1] = (lines[-1][0], max(lines[-1][1], bottom), lines[-1][2] + " " + word)
            else:
                lines.append((top, bottom, word))
        pages.append(lines)
    return pages


def check_rows_on_pages(c, what, pages, texts):
    """Every row of `texts` printed whole on one page, in order and once, and no page
    broken while the next page's first row had room left on it."""
    rows, at = [], 0  # per page: the (top, bottom) of each of its rows
    for number, page in enumerate(pages, 1):
        placed, line = [], 0
        while at < len(texts) and line < len(page) and page[line][2].startswith(texts[at].split()[0] + " "):
            taken, top = [], page[line][0]
            while line < len(page) and len(" ".join(taken).split()) < len(texts[at].split()):
                taken.append(page[line][2])
                line += 1
            c.equal(f"{what}: page {number}: row {at} whole", " ".join(taken), texts[at])
            placed.append((top, page[line - 1][1]))
            at += 1
        c.equal(f"{what}: page {number}: nothing but whole rows", page[line:], [])
        rows.append(placed)
    c.equal(f"{what}: rows printed", at, len(texts))
    bottom = max((b for placed in rows for _, b in placed), default=0)
    for number in range(1, len(rows)):
        if rows[number - 1] and rows[number]:
            room = bottom - rows[number - 1][-1][1]
            top, end = rows[number][0]
            # The row's box is a few points taller than its text.
            c.true(f"{what}: page {number} had room for the next row ({room:.1f} for {end - top:.1f})",
                   room < end - top + 6)
