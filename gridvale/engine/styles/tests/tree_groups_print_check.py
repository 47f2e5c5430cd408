# kx_add_test: PRINTER
"""A tree report over rows of two groups, printed by gvtool through the "KX PostScript"
printer and read back through Ghostscript and poppler, without a control window and
after the window has shown it: both group nodes ("A" over rows 1 and 2, "B" over row 3)
and every row are printed below the page header, each with its node icon; the window's
picture shows the same five node lines, the first one whole under the 40-pixel header."""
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

DPI = 100
RED = (255, 0, 0)

REPORT = (
    "release 17;\r\n"
    "gridvale(units=1 color=16777215 processing=8)\r\n"
    "header(height=40) detail(height=20) summary(height=0) footer(height=0)\r\n"
    'table(column=(type=char(5) name=g dbname="g") column=(type=long name=n dbname="n") '
    'retrieve="select g, n from t")\r\n'
    'group(level=1 header.height=20 trailer.height=0 by=("g"))\r\n'
    'groupbox(band=header text="Box" x="10" y="2" height="34" width="120" name=gb_box font.face="Tahoma" '
    'font.height="-10" border="5")\r\n'
    'column(band=header.1 id=1 x="100" y="1" height="18" width="60" name=g font.face="Tahoma" font.height="-10")\r\n'
    'column(band=detail id=2 x="100" y="1" height="18" width="60" name=n font.face="Tahoma" font.height="-10")\r\n'
    'data("A" 1, "A" 2, "B" 3)\r\n'
    "tree(type=1 defaultexpandtolevel=2 indent=20 showconnectlines=yes showleafnodeconnectLines=yes "
    'showtreenodeicon=yes level=(expandedtreenodeiconname="ICON") level=(expandedtreenodeiconname="ICON"))\r\n')
NODES = ["A", "1", "2", "B", "3"]  # the node lines top down


def red_runs(image):
    """Per run of pixel rows holding red: (top, bottom, left, right)."""
    width, height = image.size
    pixels = image.load()
    rows = [[x for x in range(width) if pixels[x, y][:3] == RED] for y in range(height)]
    found, start = [], None
    for y, xs in enumerate(rows + [[]]):
        if xs and start is None:
            start = y
        elif not xs and start is not None:
            block = [x for row in rows[start:y] for x in row]
            found.append((start, y - 1, min(block), max(block)))
            start = None
    return found


def check_page(stem, ps):
    pdf = ps[:-3] + ".pdf"
    subprocess.run(["gs", "-q", "-dNOPAUSE", "-dBATCH", "-sDEVICE=pdfwrite", f"-sOutputFile={pdf}", ps],
                   check=True, stdout=subprocess.DEVNULL)
    bbox = subprocess.run(["pdftotext", "-bbox", pdf, "-"], check=True, stdout=subprocess.PIPE, text=True).stdout
    scale = DPI / 72
    words = [(float(m.group(1)) * scale, float(m.group(2)) * scale, m.group(3)) for m in re.finditer(
        r'<word xMin="[\d.]+" yMin="([\d.]+)" xMax="[\d.]+" yMax="([\d.]+)">([^<]*)</word>', bbox)]
    c.equal(f"{stem}: the caption, then every node top down", [w[2] for w in sorted(words)], ["Box"] + NODES)
    subprocess.run(["pdftoppm", "-r", str(DPI), "-f", "1", "-l", "1", "-aa", "no", "-aaVector", "no", "-png", pdf,
                    os.path.join(os.path.dirname(ps), stem)], check=True)
    image = Image.open(os.path.join(os.path.dirname(ps), stem + "-1.png")).convert("RGB")
    icons = red_runs(image)
    c.equal(f"{stem}: an icon for each node, both groups and the three rows", len(icons), len(NODES))
    for top, bottom, text in words:
        if text in NODES:
            beside = [i for i in icons if i[0] <= (top + bottom) / 2 <= i[1]]
            c.true(f"{stem}: node {text} has its icon on its line", len(beside) == 1)


c = kxcheck.Checks()
with kxcheck.temp_dir() as folder:
    icon = os.path.join(folder, "icon.bmp")
    Image.new("RGB", (16, 16), RED).save(icon)
    source = os.path.join(folder, "tree.srd")
    with open(source, "w", encoding="utf-8") as f:
        f.write(REPORT.replace("ICON", kxcheck.windows_path(icon)))

    # Without a window: the print job lays the rows out on its own.
    ps = os.path.join(folder, "plain.ps")
    _, out = kxcheck.run("gvtool", kxcheck.windows_path(source), "--print", kxcheck.windows_path(ps))
    c.equal("without a window: printed", out.splitlines()[-1:], ["0"])
    check_page("plain", ps)

    # The window shows the report first, then prints it.
    picture, ps = os.path.join(folder, "shown.bmp"), os.path.join(folder, "shown.ps")
    _, out = kxcheck.run("gvtool", kxcheck.windows_path(source), "--paint", kxcheck.windows_path(picture), "300x160",
                         "--print", kxcheck.windows_path(ps))
    c.equal("with a window: painted and printed", out.splitlines()[-2:], ["", "0"])
    shown = Image.open(picture).convert("RGB")
    if os.environ.get("KX_KEEP_PRINT"):
        shown.save(os.environ["KX_KEEP_PRINT"] + ".shown.png")
    icons = red_runs(shown)
    c.equal("the window: one 16-pixel icon for each node line",
            [(bottom - top + 1, (top - 40) // 20) for top, bottom, _, _ in icons],
            [(16, line) for line in range(len(NODES))])
    check_page("shown", ps)
c.done()
