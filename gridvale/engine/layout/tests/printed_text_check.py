# kx_add_test: PRINTER
"""Printed text reads back as its characters where a fallback face draws it: a table of
texts (Japanese, Chinese, Korean, characters beyond the basic plane, East Asian words
among Latin ones, a bold row, a text over two lines) printed through the "KX PostScript"
printer, turned into a PDF by Ghostscript and read by pdftotext gives every row's words
back, in order, each row at the column's left edge. Latin rows that need no fallback face
print without any glyph table."""
import os
import re
import shutil
import subprocess
import sys

import kxcheck

for tool in ("gs", "pdftotext"):
    if not shutil.which(tool):
        sys.exit(f"{tool} is missing: tools/setup/setup.sh installs ghostscript and poppler-utils")

WORD = re.compile(r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="[\d.]+" yMax="[\d.]+">([^<]*)</word>')
PRINTED = ["東京", "北京市", "한국어 서울", "x\U0001F600y", "\U0001F600 smile", "Tokyo 東京 and Seoul 서울",
           "日本語の文章とABC", "Mixed 東京 words wrapping over two lines 京都 here"]
BOLD = 2  # the row drawn in bold


def report(texts, face="Tahoma"):
    data = " ".join(f'"{text}"' for text in texts)
    return ("release 17;\r\ngridvale(units=1 processing=0)\r\ndetail(height=90)\r\n"
            'table(column=(type=char(80) name=s dbname="s"))\r\n'
            f'column(band=detail id=1 x="10" y="2" height="86" width="260" name=s font.face="{face}" '
            f'font.height="-20" font.weight="700~tif(getrow() = {BOLD + 1}, 700, 400)")\r\n'
            f"data({data})\r\n")


def printed_words(folder, name, texts):
    """The printed file's lines, each its words as (x, y, word) left to right, and the
    file's bytes."""
    path, ps, pdf = (os.path.join(folder, name + end) for end in (".srd", ".ps", ".pdf"))
    with open(path, "w", encoding="utf-8") as f:
        f.write(report(texts))
    _, out = kxcheck.run("gvtool", kxcheck.windows_path(path), "--print", kxcheck.windows_path(ps))
    gs = subprocess.run(["gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=pdfwrite", f"-sOutputFile={pdf}", ps],
                        stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    c.true(f"{name}: Ghostscript renders the print without an error: {gs.stdout[-300:]}",
           gs.returncode == 0 and "Error" not in gs.stdout)
    bbox = subprocess.run(["pdftotext", "-enc", "UTF-8", "-bbox", pdf, "-"], stdout=subprocess.PIPE).stdout.decode()
    words = sorted(((float(m.group(1)), float(m.group(2)), m.group(3)) for m in WORD.finditer(bbox)),
                   key=lambda w: (w[1], w[0]))
    # Words less than 3 points apart in height share a line (faces differ in their tops).
    lines, top = [], None
    for x, y, w in words:
        if top is None or y - top > 3:
            lines.append([])
            top = y
        lines[-1].append((x, top, w))
    with open(ps, "rb") as f:
        return [sorted(line) for line in lines], f.read()


c = kxcheck.Checks()
with kxcheck.temp_dir() as folder:
    lines, _ = printed_words(folder, "printed", PRINTED)
    got = [w for line in lines for _, _, w in line]
    want = [w for text in PRINTED for w in text.split()]
    c.equal("every printed row's words, in order", got, want)
    # Every line starts at the column's left edge (within 3 points: faces differ in their
    # glyphs' side bearings), the long row's over more than one line.
    starts = sorted(line[0][0] for line in lines)
    c.true(f"every line starts at the column's left edge: {starts}", bool(starts) and starts[-1] - starts[0] < 3)
    c.true(f"the long row runs over more than one line: {len(lines)} lines", len(lines) > len(PRINTED))

    # Latin rows that need no fallback face print as they did: no glyph table is written.
    latin = ["Plain Latin", "Zoë Ångström", "Dvořák"]
    lines, printed = printed_words(folder, "latin", latin)
    c.equal("Latin rows' words", [w for line in lines for _, _, w in line], [w for text in latin for w in text.split()])
    c.true("Latin text prints no glyph tables", b"KXG2U" not in printed and b"passthrough" not in printed)
c.done()
