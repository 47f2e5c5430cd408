# kx_add_test: PRINTER
"""A right-to-left tree report saved as native PDF (save-as 19) against its left-to-right
twin, read back with pdftotext -bbox and pdftoppm: every word of the right-to-left
document stands at the mirrored place of its twin's (mirrored about the page's width),
its glyphs reading as the twin's (not mirrored); the outline's icons stand right of their
rows' texts as on paper, and each icon is turned as the printed page ("KX PostScript"
through Ghostscript) turns it."""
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
RED, BLUE = (255, 0, 0), (0, 0, 255)

REPORT = (
    "release 17;\r\n"
    "gridvale(units=1 color=16777215 processing=8)\r\n"
    "header(height=40) detail(height=20) summary(height=0) footer(height=0)\r\n"
    'table(column=(type=char(5) name=g dbname="g") column=(type=long name=n dbname="n") '
    'column=(type=char(10) name=w dbname="w"))\r\n'
    'group(level=1 header.height=20 trailer.height=0 by=("g"))\r\n'
    'groupbox(band=header text="Box" x="10" y="2" height="34" width="120" name=gb_box font.face="Tahoma" '
    'font.height="-10" border="5")\r\n'
    'column(band=detail id=2 x="100" y="1" height="18" width="60" name=n font.face="Tahoma" font.height="-10")\r\n'
    'column(band=detail id=3 x="220" y="1" height="18" width="120" name=w font.face="Tahoma" font.height="-10")\r\n'
    'data("A" 1 "alpha", "A" 2 "beta", "B" 3 "gamma")\r\n'
    "tree(type=1 defaultexpandtolevel=2 indent=20 showconnectlines=yes showleafnodeconnectLines=yes "
    'showtreenodeicon=yes level=(expandedtreenodeiconname="ICON") level=(expandedtreenodeiconname="ICON"))\r\n')
WORDS = ["1", "2", "3", "Box", "alpha", "beta", "gamma"]


def words_of(pdf):
    bbox = subprocess.run(["pdftotext", "-bbox", pdf, "-"], check=True, stdout=subprocess.PIPE, text=True).stdout
    page = re.search(r'<page width="([\d.]+)"', bbox)
    return float(page.group(1)) if page else 0, {
        m.group(5): tuple(float(m.group(i)) for i in range(1, 5)) for m in re.finditer(
            r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>', bbox)}


def page_image(pdf, folder, name):
    subprocess.run(["pdftoppm", "-r", str(DPI), "-f", "1", "-l", "1", "-aa", "no", "-aaVector", "no", "-png", pdf,
                    os.path.join(folder, name)], check=True)
    return Image.open(os.path.join(folder, name + "-1.png")).convert("RGB")


def profile(image, box):
    """The ink of each pixel column of a word's box, in points."""
    left, top, right, bottom = (round(v * DPI / 72) for v in box)
    return [sum(1 for y in range(top, bottom + 1) if sum(image.getpixel((x, y))) < 300) for x in range(left, right + 1)]


def alike(a, b):
    """How far two column profiles differ, the shorter one padded at its end."""
    n = max(len(a), len(b))
    a, b = a + [0] * (n - len(a)), b + [0] * (n - len(b))
    return sum(abs(x - y) for x, y in zip(a, b))


def icons(image):
    """Each icon (a run of rows holding red): (its top, the mean x of its red, of its blue)."""
    width, height = image.size
    pixels = image.load()
    rows = [([x for x in range(width) if pixels[x, y] == RED], [x for x in range(width) if pixels[x, y] == BLUE])
            for y in range(height)]
    found, start = [], None
    for y, (reds, _) in enumerate(rows + [([], [])]):
        if reds and start is None:
            start = y
        elif not reds and start is not None:
            reds, blues = rows[(start + y) // 2]
            found.append((start, sum(reds) / len(reds), sum(blues) / len(blues) if blues else -1))
            start = None
    return found


c = kxcheck.Checks()
with kxcheck.temp_dir() as folder:
    icon = os.path.join(folder, "icon.bmp")
    picture = Image.new("RGB", (16, 16), RED)
    picture.paste(BLUE, (8, 0, 16, 16))  # red on the left, blue on the right
    picture.save(icon)
    source = os.path.join(folder, "rtl.srd")
    with open(source, "w", encoding="utf-8") as f:
        f.write(REPORT.replace("ICON", kxcheck.windows_path(icon)))
    pdfs = {}
    for name, options in (("ltr", ()), ("rtl", ("--right-to-left",))):
        pdfs[name] = os.path.join(folder, name + ".pdf")
        _, out = kxcheck.run("gvtool", kxcheck.windows_path(source), *options, "--save-as", "19",
                             kxcheck.windows_path(pdfs[name]))
        c.equal(f"{name} saved as PDF", out.splitlines()[-1:], ["0"])
    width, ltr = words_of(pdfs["ltr"])
    _, rtl = words_of(pdfs["rtl"])
    c.equal("the twin's words", sorted(ltr), sorted(WORDS))
    c.equal("the right-to-left document's words", sorted(rtl), sorted(WORDS))
    for word, box in ltr.items():
        want = (width - box[2], box[1], width - box[0], box[3])
        got = rtl.get(word)
        c.true(f"{word} stands at the mirrored place {want}: {got}",
               got is not None and all(abs(a - b) <= 1.5 for a, b in zip(got, want)))

    images = {name: page_image(path, folder, name) for name, path in pdfs.items()}
    if os.environ.get("KX_KEEP_PRINT"):
        images["rtl"].save(os.environ["KX_KEEP_PRINT"] + ".rtl_pdf.png")
    for word in ("Box", "alpha", "gamma"):
        if word in ltr and word in rtl:
            plain, mirrored = profile(images["ltr"], ltr[word]), profile(images["rtl"], rtl[word])
            c.true(f"{word} reads as its twin's, its glyphs not mirrored",
                   alike(mirrored, plain) < alike(mirrored, plain[::-1]))

    # The icons: right of their rows' texts, turned as on paper.
    drawn = icons(images["rtl"])
    c.equal("an icon for each node: the two groups and the three rows", len(drawn), 5)
    for name in ("1", "2", "3"):
        box = rtl.get(name, (0, 0, 0, 0))
        middle = (box[1] + box[3]) / 2 * DPI / 72
        beside = [i for i in drawn if abs(i[0] + 8 - middle) <= 10]
        c.true(f"row {name}: its icon stands right of its text",
               len(beside) == 1 and min(beside[0][1:]) > box[2] * DPI / 72)
    ps, printed = os.path.join(folder, "rtl.ps"), os.path.join(folder, "printed.pdf")
    _, out = kxcheck.run("gvtool", kxcheck.windows_path(source), "--right-to-left", "--print",
                         kxcheck.windows_path(ps))
    c.equal("printed", out.splitlines()[-1:], ["0"])
    subprocess.run(["gs", "-q", "-dNOPAUSE", "-dBATCH", "-sDEVICE=pdfwrite", f"-sOutputFile={printed}", ps],
                   check=True, stdout=subprocess.DEVNULL)
    on_paper = icons(page_image(printed, folder, "printed"))
    c.equal("the printed page's icons", len(on_paper), 5)
    turned = lambda found: [red > blue for _, red, blue in found]
    c.equal("each icon turned as on paper", turned(drawn), turned(on_paper))
    c.equal("the twin's icons read red then blue", turned(icons(images["ltr"])), [False] * 5)
c.done()
