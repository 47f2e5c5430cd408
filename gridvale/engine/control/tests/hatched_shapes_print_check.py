# kx_add_test: PRINTER
"""Rectangles with each hatch (0-5) over an opaque background colour, on every device: the
painted window, PDF (the window-less road and the window's) read by poppler, and paper
through the "KX PostScript" printer (both print roads) read by Ghostscript. Each shape shows
the background colour between red hatch lines that run as the hatch says: rows, columns,
both, or one of the diagonals."""
import os
import shutil
import subprocess
import sys

import kxcheck

for tool in ("gs", "pdftoppm"):
    if not shutil.which(tool):
        sys.exit(f"{tool} is missing: tools/setup/setup.sh installs ghostscript and poppler-utils")
from PIL import Image

# hatch: the lines' run (horizontal, vertical, "/" rising, "\\" falling)
HATCHES = {
    0: {"rows"},
    1: {"rising"},
    2: {"columns"},
    3: {"rows", "columns"},
    4: {"falling"},
    5: {"rising", "falling"},
}


def report():
    shapes = "".join(
        f'rectangle(band=header x="{10 + 130 * h}" y="40" height="90" width="110" brush.hatch="{h}" '
        'brush.color="255" pen.style="0" pen.width="1" pen.color="0" background.mode="0" '
        f'background.color="65535" name=r{h})\r\n' for h in HATCHES)
    return ("release 17;\r\ngridvale(units=1 color=16777215 processing=0)\r\nheader(height=200)\r\n"
            'detail(height=0)\r\ntable(column=(type=long name=a dbname="a"))\r\n' + shapes)


def kind(p):
    r, g, b = p[:3]
    if r > 200 and g < 110 and b < 110:
        return "red"
    if r > 200 and g > 200 and b < 110:
        return "yellow"
    return None


def shapes(image):
    """The insides of the shapes (runs of columns holding the background colour or the
    lines, left to right), each a grid of kinds."""
    image = image.convert("RGB")
    width, height = image.size
    px = image.load()
    grid = [[kind(px[x, y]) for x in range(width)] for y in range(height)]
    rows = [y for y in range(height) if "yellow" in grid[y]]
    if not rows:
        return []
    top, bottom = rows[0], rows[-1]
    cols = [x for x in range(width) if any(grid[y][x] for y in range(top, bottom + 1))]
    boxes, start = [], None
    for i, x in enumerate(cols):
        if start is None:
            start = x
        if i + 1 == len(cols) or cols[i + 1] > x + 10:
            boxes.append((start, x))
            start = None
    inside = []
    for left, right in boxes:
        # A little in from the edges: the pen's frame is not the hatch.
        m = max(2, (right - left) // 20)
        inside.append([row[left + m:right - m] for row in grid[top + m:bottom - m]])
    return inside


# A line's direction: its step, and the neighbour that a slanted line one pixel thick may
# step to.
DIRECTIONS = {"rows": ((1, 0), (0, 0)), "columns": ((0, 1), (0, 0)), "rising": ((1, -1), (1, 0)),
              "falling": ((1, 1), (1, 0))}


def runs(box):
    """The directions in which the box holds a red line from side to side."""
    h, w = len(box), len(box[0]) if box else 0
    red = lambda x, y: 0 <= x < w and 0 <= y < h and box[y][x] == "red"
    out = set()
    for name, ((dx, dy), (nx, ny)) in DIRECTIONS.items():
        starts = [(0, y) for y in range(h)] if dx else []
        starts += [(x, 0 if dy >= 0 else h - 1) for x in range(1 if dx else 0, w)]
        best = 0.0
        for x, y in starts:
            points = []
            while 0 <= x < w and 0 <= y < h:
                points.append((x, y))
                x, y = x + dx, y + dy
            if len(points) < min(h, w) // 2:
                continue
            hit = sum(red(x, y) or red(x + nx, y + ny) for x, y in points)
            best = max(best, hit / len(points))
        if best >= 0.9:
            out.add(name)
    return out


def look(c, device, image):
    boxes = shapes(image)
    c.equal(f"{device}: hatched shapes on the page", len(boxes), len(HATCHES))
    for hatch, box in zip(HATCHES, boxes):
        cells = [v for row in box for v in row]
        yellow, red = cells.count("yellow"), cells.count("red")
        c.true(f"{device}: hatch {hatch} shows its background colour ({yellow} of {len(cells)})",
               yellow > 0.2 * len(cells))
        c.true(f"{device}: hatch {hatch} shows its lines ({red} of {len(cells)})", red > 0.01 * len(cells))
        c.equal(f"{device}: hatch {hatch}'s lines", runs(box), HATCHES[hatch])


c = kxcheck.Checks()
with kxcheck.temp_dir() as folder:
    src = os.path.join(folder, "hatched.srd")
    with open(src, "w", encoding="utf-8") as f:
        f.write(report())
    out = {k: os.path.join(folder, "hatched." + k) for k in ("pdf", "ps", "bmp", "window.pdf", "window.ps")}
    w = {k: kxcheck.windows_path(v) for k, v in out.items()}
    _, said = kxcheck.run("gvtool", kxcheck.windows_path(src), "--save-as", "19", w["pdf"], "--export-message",
                          "--print", w["ps"])
    c.equal("the window-less PDF save and print answer", said.split("\n")[:3], ["0", "", "0"])
    _, said = kxcheck.run("gvtool", kxcheck.windows_path(src), "--paint", w["bmp"], "900x200", "--save-as", "19",
                          w["window.pdf"], "--print", w["window.ps"])
    look(c, "the screen", Image.open(out["bmp"]))
    for road in ("pdf", "window.pdf"):
        if not os.path.exists(out[road]):
            c.true(f"{road} was written", False)
            continue
        base = os.path.join(folder, road.replace(".", "-"))
        subprocess.run(["pdftoppm", "-r", "288", "-aa", "no", "-aaVector", "no", "-png", "-singlefile", out[road],
                        base], check=True)
        look(c, road, Image.open(base + ".png"))
    for road in ("ps", "window.ps"):
        png = os.path.join(folder, road.replace(".", "-") + ".png")
        subprocess.run(["gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=png16m", "-r288",
                        "-dGraphicsAlphaBits=1", f"-sOutputFile={png}", out[road]], check=True)
        look(c, f"paper ({road})", Image.open(png))
c.done()
