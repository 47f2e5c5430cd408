# kx_add_test: PRINTER
"""A tree report on paper and in the print preview: gvtool retrieves a two-level outline
from SQLite and prints it through the "KX PostScript" printer; Ghostscript turns the file
into PDF and poppler reads it back. Every node (region, shop and row) is printed once, in
outline order, no two node lines overlap on a page, and each page carries the outline's
solid grey lines and expand boxes beside its own nodes. The preview picture shows the
dotted outline beside the rows placed on the sheet."""
import os
import re
import shutil
import sqlite3
import subprocess
import sys

import kxcheck

for tool in ("gs", "pdfinfo", "pdftotext", "pdftoppm"):
    if not shutil.which(tool):
        sys.exit(f"{tool} is missing: tools/setup/setup.sh installs ghostscript and poppler-utils")
from PIL import Image

REGIONS, SHOPS, ROWS = 6, 3, 4  # 72 rows and 24 group nodes: three pages or so
LINE = (0x7A, 0x7A, 0x7A)

ROWS_DATA = [(n, f"region{r}", f"shop{r}{s}", n * 10)
             for r in range(1, REGIONS + 1) for s in range(1, SHOPS + 1)
             for n in [((r - 1) * SHOPS + s - 1) * ROWS + k for k in range(1, ROWS + 1)]]

REPORT = (
    "release 17;\r\n"
    "gridvale(units=1 color=16777215 processing=0)\r\n"
    "header(height=24)\r\ndetail(height=20)\r\nsummary(height=0)\r\nfooter(height=0)\r\n"
    'table(column=(type=long name=n dbname="n") column=(type=char(20) name=region dbname="region")\r\n'
    ' column=(type=char(20) name=shop dbname="shop") column=(type=long name=amount dbname="amount")\r\n'
    ' retrieve="select n, region, shop, amount from t order by region, shop, n")\r\n'
    'group(level=1 header.height=20 trailer.height=0 by=("region"))\r\n'
    'group(level=2 header.height=20 trailer.height=0 by=("shop"))\r\n'
    'text(band=header text="Shops" x="4" y="2" height="20" width="200" name=t_title)\r\n'
    'column(band=header.1 id=2 x="40" y="1" height="18" width="200" name=region)\r\n'
    'column(band=header.2 id=3 x="72" y="1" height="18" width="200" name=shop)\r\n'
    "compute(band=detail expression=\"'row' + string(n, '000')\" x=\"104\" y=\"1\" height=\"18\" "
    'width="80" name=label)\r\n'
    'column(band=detail id=4 alignment="1" x="200" y="1" height="18" width="100" name=amount)\r\n'
    "tree(type=1 defaultexpandtolevel=3 indent=32 showconnectlines=yes showleafnodeconnectLines=yes)\r\n")


COLOURS = {"region": (255, 0, 0), "shop": (0, 160, 0), "row": (0, 0, 255)}


def with_pictures(folder):
    """The report with a picture before each node: red regions, green shops, blue rows;
    its texts one indent step further right."""
    names = {}
    for kind, colour in COLOURS.items():
        names[kind] = os.path.join(folder, f"{kind}.bmp")
        Image.new("RGB", (16, 16), colour).save(names[kind])
    levels = "".join(f'level=(expandedtreenodeiconname="{kxcheck.windows_path(names[k])}") '
                     for k in ("region", "shop", "row"))
    text = REPORT.replace('x="40" y="1"', 'x="72" y="1"').replace('x="72" y="1" height="18" width="200" name=shop',
                                                                  'x="104" y="1" height="18" width="200" name=shop')
    text = text.replace('x=\"104\"', 'x=\"136\"').replace('x="200"', 'x="232"')
    return text.replace("showleafnodeconnectLines=yes)", f"showleafnodeconnectLines=yes showtreenodeicon=yes {levels})")


def squares(image, colour):
    """The top left corners of the solid squares of a colour."""
    width, height = image.size
    pixels = image.load()
    return [(x, y) for y in range(1, height - 1) for x in range(1, width - 1)
            if pixels[x, y] == colour and pixels[x - 1, y] != colour and pixels[x, y - 1] != colour
            and pixels[x + 1, y + 1] == colour]


def print_pages(source, connect, folder, stem):
    """Prints the report and reads it back: each page's words as (top, bottom, text, left)
    in points, and each page's picture at 150 dpi without smoothing."""
    ps = os.path.join(folder, stem + ".ps")
    pdf = os.path.join(folder, stem + ".pdf")
    _, out = kxcheck.run("gvtool", kxcheck.windows_path(source), *connect, "--print", kxcheck.windows_path(ps))
    c.equal(f"{stem}: retrieved and printed", out.splitlines()[-2:], [str(len(ROWS_DATA)), "0"])
    if not os.path.exists(ps):
        return [], []
    subprocess.run(["gs", "-q", "-dNOPAUSE", "-dBATCH", "-sDEVICE=pdfwrite", f"-sOutputFile={pdf}", ps],
                   check=True, stdout=subprocess.DEVNULL)
    info = subprocess.run(["pdfinfo", pdf], check=True, stdout=subprocess.PIPE, text=True).stdout
    count = int(re.search(r"^Pages:\s+(\d+)", info, re.M).group(1))
    bbox = subprocess.run(["pdftotext", "-bbox", pdf, "-"], check=True, stdout=subprocess.PIPE, text=True).stdout
    pages = [[(float(m.group(2)), float(m.group(4)), m.group(5), float(m.group(1))) for m in re.finditer(
        r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>', page)]
        for page in bbox.split("<page ")[1:]]
    c.equal(f"{stem}: pages read back", len(pages), count)
    if os.environ.get("KX_KEEP_PRINT"):
        shutil.copy(pdf, os.environ["KX_KEEP_PRINT"] + f".{stem}.pdf")
    subprocess.run(["pdftoppm", "-r", "150", "-aa", "no", "-aaVector", "no", "-png", pdf,
                    os.path.join(folder, stem)], check=True)
    shots = sorted(p for p in os.listdir(folder) if p.startswith(stem + "-") and p.endswith(".png"))
    return pages, [Image.open(os.path.join(folder, shot)).convert("RGB") for shot in shots]


def outline_words():
    words, region, shop = [], None, None
    for n, r, s, _ in ROWS_DATA:
        if r != region:
            words.append(r)
            region, shop = r, None
        if s != shop:
            words.append(s)
            shop = s
        words.append(f"row{n:03d}")
    return words


def grey_columns(image):
    """x positions holding a vertical run of the outline's grey at least 10 pixels long."""
    width, height = image.size
    pixels = image.load()
    found = set()
    for x in range(width):
        run = 0
        for y in range(height):
            run = run + 1 if pixels[x, y] == LINE else 0
            if run >= 10:
                found.add(x)
                break
    return found


def boxes(image):
    """Expand boxes: grey square frames with a black sign inside, as (left, top, right, bottom)."""
    width, height = image.size
    pixels = image.load()
    found = []
    for y in range(1, height - 30):
        for x in range(1, width - 30):
            if pixels[x, y] != LINE or pixels[x - 1, y] == LINE or pixels[x, y - 1] == LINE:
                continue
            across = down = 1
            while x + across < width and pixels[x + across, y] == LINE:
                across += 1
            while y + down < height and pixels[x, y + down] == LINE:
                down += 1
            # Square within the rounding of the page's raster.
            if 4 <= across <= 30 and abs(across - down) <= 2 and \
                    any(pixels[x + i, y + j] == (0, 0, 0) for i in range(1, across - 1) for j in range(1, down - 1)):
                found.append((x, y, x + across, y + down))
    return found


def inked(pixel):
    """Text, black or smoothed to grey: neither the paper nor the outline's grey."""
    return pixel != LINE and sum(pixel) < 3 * 200


def misplaced(image, found, scale):
    """Boxes whose node's text does not stand right beside them on the same line: the
    group's text begins 20 to 36 report pixels right of its box's left edge."""
    pixels = image.load()
    wrong = []
    for left, top, right, bottom in found:
        xs = range(left + int(20 * scale), left + int(36 * scale))
        if not any(inked(pixels[x, y]) for x in xs for y in range(top, bottom)):
            wrong.append((left, top))
    return wrong


c = kxcheck.Checks()
with kxcheck.temp_dir() as folder:
    database = os.path.join(folder, "tree.db")
    with sqlite3.connect(database) as db:
        db.execute("CREATE TABLE t (n INTEGER, region VARCHAR(20), shop VARCHAR(20), amount INTEGER)")
        db.executemany("INSERT INTO t VALUES (?, ?, ?, ?)", ROWS_DATA)
    source = os.path.join(folder, "tree.srd")
    with open(source, "w", encoding="utf-8") as f:
        f.write(REPORT)
    connect = ["--db", "ODBC", f"DRIVER=SQLite3;Database={os.path.abspath(database)}", "-r"]

    pages, images = print_pages(source, connect, folder, "tree")
    c.true("more than one page", len(pages) > 1)

    nodes = [[w for w in page if w[2].startswith(("region", "shop", "row"))] for page in pages]
    c.equal("every node once, in order", [w[2] for page in nodes for w in page], outline_words())
    # Each node's line lies below the one before on its page.
    overlaps = [(a[2], b[2]) for page in nodes for a, b in zip(page, page[1:]) if b[0] < a[1] - 0.5]
    c.equal("no node line overlaps the one before", overlaps, [])
    # A page's first node stands under the page header as closely as on the first page: no
    # room is left for group headers the outline does not repeat.
    gaps = [round(page[0][0] - next(w[1] for w in words if w[2] == "Shops"), 1)
            for page, words in zip(nodes, pages) if page and any(w[2] == "Shops" for w in words)]
    c.true(f"each page's first node right under the header: {gaps}",
           len(gaps) == len(pages) and max(gaps) - min(gaps) < 1.5)

    # The pages as a person sees them: the outline's lines and boxes on each.
    if pages:
        for number, image in enumerate(images, start=1):
            c.true(f"page {number}: the outline's lines", len(grey_columns(image)) >= 2)
            words = [w[2] for w in nodes[number - 1]] if number <= len(nodes) else []
            groups = sum(1 for w in words if w.startswith(("region", "shop")))
            # Each row's line ends right before its text, on the text's line.
            pixels = image.load()
            dot, unit = 150 / 72, 150 / 96  # a point and a report pixel in the picture's pixels
            unjoined = [w[2] for w in nodes[number - 1] if w[2].startswith("row") and not any(
                pixels[x, y] == LINE for x in range(int((w[3] - 1) * dot - 24 * unit), int(w[3] * dot - 12 * unit))
                for y in range(int(w[0] * dot), int(w[1] * dot)))] if number <= len(nodes) else []
            c.equal(f"page {number}: each row's line beside its text", unjoined, [])
            found = boxes(image)
            c.equal(f"page {number}: an expand box for each group node", len(found), groups)
            c.equal(f"page {number}: each box beside its node's text", misplaced(image, found, 150 / 96), [])

    # The preview, at full size and at half: the sheet's rows with the dotted outline beside
    # them, each box on its node's line.
    for zoom in (100, 50):
        bmp = os.path.join(folder, f"preview{zoom}.bmp")
        _, out = kxcheck.run("gvtool", kxcheck.windows_path(source), *connect, "-m",
                             f"gridvale.print.preview.zoom={zoom}", "--preview-paint", kxcheck.windows_path(bmp),
                             "700x900")
        c.equal(f"preview at {zoom} % painted", out.splitlines()[-1:], [""])
        if not os.path.exists(bmp):
            continue
        image = Image.open(bmp).convert("RGB")
        if os.environ.get("KX_KEEP_PRINT"):
            image.save(os.environ["KX_KEEP_PRINT"] + f".preview{zoom}.png")
        pixels = image.load()
        dots = sum(1 for x in range(image.size[0]) for y in range(image.size[1]) if pixels[x, y] == LINE)
        c.true(f"the preview's dotted outline at {zoom} % ({dots} dots)", dots > 50)
        found = boxes(image)
        c.true(f"the preview's expand boxes at {zoom} % ({len(found)})", len(found) >= 10)
        c.equal(f"each preview box beside its node's text at {zoom} %", misplaced(image, found, zoom / 100), [])

    # Node pictures: on paper each node's picture stands on its node's line, one for each
    # node of the page; on the screen every level's picture is shown.
    pictured = os.path.join(folder, "pictures.srd")
    with open(pictured, "w", encoding="utf-8") as f:
        f.write(with_pictures(folder))
    pages, images = print_pages(pictured, connect, folder, "pictures")
    c.equal("pictures: every node once, in order",
            [w[2] for page in pages for w in page if w[2].startswith(tuple(COLOURS))], outline_words())
    dot = 150 / 72
    for number, (words, image) in enumerate(zip(pages, images), start=1):
        for kind, colour in COLOURS.items():
            lines = [(w[0] * dot, w[1] * dot) for w in words if w[2].startswith(kind)]
            found = squares(image, colour)
            c.equal(f"pictures page {number}: a {kind} picture for each {kind}", len(found), len(lines))
            astray = [(x, y) for x, y in found if not any(top - 2 <= y + 10 <= bottom + 2 for top, bottom in lines)]
            c.equal(f"pictures page {number}: each {kind} picture on its node's line", astray, [])
    bmp = os.path.join(folder, "pictures.bmp")
    kxcheck.run("gvtool", kxcheck.windows_path(pictured), *connect, "--paint", kxcheck.windows_path(bmp), "500x344")
    if os.path.exists(bmp):
        image = Image.open(bmp).convert("RGB")
        c.equal("the screen's pictures: one region, its shops, their rows",
                [len(squares(image, colour)) for colour in COLOURS.values()], [1, 3, 12])
c.done()
