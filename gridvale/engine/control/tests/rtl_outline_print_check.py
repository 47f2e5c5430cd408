# kx_add_test: PRINTER
"""A right-to-left tree report with a group box on paper: gvtool makes the control window
right to left, prints through the "KX PostScript" printer, and Ghostscript and poppler
read the page back. The picture is the screen's mirrored: the outline stands at the
right edge of the printable area, each node's icon right of its text and the outline's
lines and expand box right of the icons, the group box's caption at the frame's right
end; the texts are real words that read left to right."""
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
RED, LINE = (255, 0, 0), (122, 122, 122)
FRAME = ((166, 166, 166), (209, 209, 209))  # the group box's sunken frame

REPORT = (
    "release 17;\r\n"
    "gridvale(units=1 color=16777215 processing=8)\r\n"
    "header(height=40) detail(height=20) summary(height=0) footer(height=0)\r\n"
    'table(column=(type=char(5) name=g dbname="g") column=(type=long name=n dbname="n") '
    'retrieve="select g, n from t")\r\n'
    'group(level=1 header.height=20 trailer.height=0 by=("g"))\r\n'
    'groupbox(band=header text="Box" x="10" y="2" height="34" width="120" name=gb_box font.face="Tahoma" '
    'font.height="-10" border="5")\r\n'
    'column(band=detail id=2 x="100" y="1" height="18" width="60" name=n font.face="Tahoma" font.height="-10")\r\n'
    'data("A" 1, "A" 2, "B" 3)\r\n'
    "tree(type=1 defaultexpandtolevel=2 indent=20 showconnectlines=yes showleafnodeconnectLines=yes "
    'showtreenodeicon=yes level=(expandedtreenodeiconname="ICON") level=(expandedtreenodeiconname="ICON"))\r\n')


def spans(image, match):
    """Per run of rows holding matching pixels: (top, bottom, left, right)."""
    width, height = image.size
    pixels = image.load()
    rows = [[x for x in range(width) if match(pixels[x, y])] for y in range(height)]
    found, start = [], None
    for y, xs in enumerate(rows + [[]]):
        if xs and start is None:
            start = y
        elif not xs and start is not None:
            block = [x for row in rows[start:y] for x in row]
            found.append((start, y - 1, min(block), max(block)))
            start = None
    return found


c = kxcheck.Checks()
with kxcheck.temp_dir() as folder:
    icon = os.path.join(folder, "icon.bmp")
    Image.new("RGB", (16, 16), RED).save(icon)
    source = os.path.join(folder, "rtl.srd")
    with open(source, "w", encoding="utf-8") as f:
        f.write(REPORT.replace("ICON", kxcheck.windows_path(icon)))
    ps, pdf = os.path.join(folder, "rtl.ps"), os.path.join(folder, "rtl.pdf")
    _, out = kxcheck.run("gvtool", kxcheck.windows_path(source), "--right-to-left", "--print",
                         kxcheck.windows_path(ps))
    c.equal("printed", out.splitlines()[-1:], ["0"])
    subprocess.run(["gs", "-q", "-dNOPAUSE", "-dBATCH", "-sDEVICE=pdfwrite", f"-sOutputFile={pdf}", ps],
                   check=True, stdout=subprocess.DEVNULL)
    bbox = subprocess.run(["pdftotext", "-bbox", pdf, "-"], check=True, stdout=subprocess.PIPE, text=True).stdout
    scale = DPI / 72
    words = {m.group(5): [float(m.group(i)) * scale for i in range(1, 5)] for m in re.finditer(
        r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>', bbox)}
    c.equal("the caption and the rows are printed as words", sorted(words), ["1", "2", "3", "Box"])
    subprocess.run(["pdftoppm", "-r", str(DPI), "-f", "1", "-l", "1", "-aa", "no", "-aaVector", "no", "-png", pdf,
                    os.path.join(folder, "page")], check=True)
    image = Image.open(os.path.join(folder, "page-1.png")).convert("RGB")
    if os.environ.get("KX_KEEP_PRINT"):
        image.save(os.environ["KX_KEEP_PRINT"] + ".rtl.png")

    icons = spans(image, lambda p: p == RED)
    lines = spans(image, lambda p: p == LINE)
    frame = spans(image, lambda p: p in FRAME)
    c.equal("an icon for each node: the two groups and the three rows", len(icons), 5)
    c.true("the outline stands in the right half of the page",
           bool(icons) and all(left > image.size[0] / 2 for _, _, left, _ in icons))
    for name in ("1", "2", "3"):
        left, top, right, bottom = words.get(name, [0, 0, 0, 0])
        beside = [i for i in icons if i[0] <= (top + bottom) / 2 <= i[1]]
        c.true(f"row {name}: its icon stands right of its text", len(beside) == 1 and beside[0][2] > right)
    c.true("the outline's lines and expand box stand right of the icons",
           bool(lines) and bool(icons) and max(r for _, _, _, r in lines) > max(r for _, _, _, r in icons))
    c.true("no outline line left of the icons",
           bool(lines) and bool(icons) and min(left for _, _, left, _ in lines) > min(l for _, _, l, _ in icons))
    box = words.get("Box", [0, 0, 0, 0])
    if frame:
        top, bottom, left, right = frame[0]
        c.true("the caption sits at the frame's right end",
               left < box[0] and right - 30 * scale < box[2] < right and box[0] - left > (right - left) / 2)
    else:
        c.true("the group box's frame is printed", False)
c.done()
