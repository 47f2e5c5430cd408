# kx_add_test: PRINTER
"""Rich text on paper: gvtool prints a report whose rich-text column holds a document with
a red word and whose plain column names the row, through the "KX PostScript" printer;
Ghostscript turns the file into PDF and poppler reads it back. Every row's name is
printed once, and beside each name the rich-text cell shows red ink (the document's red
word as the rich-text control lays it out) on the name's line, never the RTF source."""
import os
import re
import shutil
import subprocess
import sys

import kxcheck

for tool in ("gs", "pdftotext", "pdftoppm"):
    if not shutil.which(tool):
        sys.exit(f"{tool} is missing: tools/setup/setup.sh installs ghostscript and poppler-utils")
from PIL import Image

ROWS = 4
DOC = r"{\rtf1\ansi{\colortbl;\red255\green0\blue0;}\fs28\cf1 RED\cf0  text\par}"
REPORT = (
    "release 17;\r\n"
    "gridvale(units=1 color=16777215 processing=0)\r\n"
    "header(height=0)\r\ndetail(height=40)\r\nsummary(height=0)\r\nfooter(height=0)\r\n"
    'table(column=(type=char(400) name=doc dbname="doc") column=(type=char(10) name=name dbname="name"))\r\n'
    'column(band=detail id=2 x="4" y="4" height="20" width="80" name=name)\r\n'
    'column(band=detail id=1 x="100" y="4" height="30" width="200" name=doc richedit.limit=0)\r\n'
    "data(" + ", ".join(f'"{DOC}", "row{n}"' for n in range(1, ROWS + 1)) + ")\r\n")

c = kxcheck.Checks()
with kxcheck.temp_dir() as folder:
    source = os.path.join(folder, "rich.srd")
    with open(source, "w", encoding="utf-8") as f:
        f.write(REPORT)
    ps, pdf = os.path.join(folder, "rich.ps"), os.path.join(folder, "rich.pdf")
    _, out = kxcheck.run("gvtool", kxcheck.windows_path(source), "--print", kxcheck.windows_path(ps))
    c.equal("printed", out.splitlines()[-1:], ["0"])
    subprocess.run(["gs", "-q", "-dNOPAUSE", "-dBATCH", "-sDEVICE=pdfwrite", f"-sOutputFile={pdf}", ps],
                   check=True, stdout=subprocess.DEVNULL)
    if os.environ.get("KX_KEEP_PRINT"):
        shutil.copy(pdf, os.environ["KX_KEEP_PRINT"] + ".richtext.pdf")
    bbox = subprocess.run(["pdftotext", "-f", "1", "-l", "1", "-bbox", pdf, "-"], check=True,
                          stdout=subprocess.PIPE, text=True).stdout
    words = [(m.group(5), float(m.group(3)), float(m.group(2)), float(m.group(4))) for m in re.finditer(
        r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>', bbox)]
    names = [w for w in words if w[0].startswith("row")]
    c.equal("every row's name once", [w[0] for w in names], [f"row{n}" for n in range(1, ROWS + 1)])
    c.true("no RTF source on paper", not any("rtf" in w[0] or "colortbl" in w[0] for w in words))

    subprocess.run(["pdftoppm", "-f", "1", "-l", "1", "-r", "100", "-png", pdf, os.path.join(folder, "page")],
                   check=True)
    shot = next(p for p in os.listdir(folder) if p.startswith("page") and p.endswith(".png"))
    image = Image.open(os.path.join(folder, shot)).convert("RGB")
    pixels = image.load()
    scale = 100 / 72  # points to the picture's pixels

    def red_right_of(word):
        """Red pixels on the name's line, right of the name."""
        _, x_max, top, bottom = word
        count = 0
        for y in range(int(top * scale) - 4, int(bottom * scale) + 8):
            for x in range(int(x_max * scale) + 10, min(image.width, int(x_max * scale) + 260)):
                r, g, b = pixels[x, y]
                count += r > 180 and g < 100 and b < 100
        return count

    reds = [red_right_of(w) for w in names]
    c.true(f"red ink beside every row's name: {reds}", reds and all(n > 15 for n in reds))
c.done()
