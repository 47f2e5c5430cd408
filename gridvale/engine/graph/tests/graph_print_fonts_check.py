# kx_add_test: PRINTER
"""A whole-report graph printed after it was shown: the printed graph (a picture at the
printer's resolution in the PostScript file, turned into PDF by Ghostscript and taken out
by pdfimages) shows its title as tall against the graph as the screen does; shown again
afterwards, the graph's title and legend records and its painted title are the screen's
as before printing."""
import glob
import os
import shutil
import subprocess
import sys

import kxcheck
from graph_check import Bmp

for tool in ("gs", "pdfimages"):
    if not shutil.which(tool):
        sys.exit(f"{tool} is missing: tools/setup/setup.sh installs ghostscript and poppler-utils")

REPORT = ('release 17;\ngridvale(units=1 color=16777215)\ndetail(height=0)\nsummary(height=220)\n'
          'table(column=(type=char(10) name=dept dbname="dept") column=(type=number name=amount dbname="amount"))\n'
          'graph(band=summary name=g x="0" y="0" height="200" width="300" graphtype="2" title="Amounts"'
          ' category="dept" values="sum(amount for graph)" title.dispattr.font.height="-12"'
          ' title.dispattr.autosize="0" legend.dispattr.font.height="-10" legend.dispattr.autosize="0")\n'
          'data("a" 1, "b" 2, "a" 3, "c" 4)\n')


def title_rows(width, height, dark):
    """The first run of rows from the top holding a dark pixel: the title's glyphs."""
    first = None
    for y in range(height):
        if any(dark(x, y) for x in range(width)):
            if first is None:
                first = y
        elif first is not None:
            return y - first
    return 0


def ppm(path):
    with open(path, "rb") as f:
        data = f.read()
    magic, size, _, pixels = data.split(b"\n", 3)
    if magic != b"P6":
        raise AssertionError(f"{path}: not a binary PPM")
    width, height = map(int, size.split())
    return width, height, lambda x, y: sum(pixels[3 * (y * width + x):3 * (y * width + x) + 3]) < 200


def screen(bmp, width, height):
    picture = Bmp(bmp)
    return title_rows(width, height, lambda x, y: sum(picture.at(x, y)) < 200)


def main():
    checks = kxcheck.Checks()
    with kxcheck.temp_dir() as folder:
        path = os.path.join(folder, "graph.srd")
        with open(path, "w", encoding="utf-8") as f:
            f.write(REPORT)
        before, after = os.path.join(folder, "before.bmp"), os.path.join(folder, "after.bmp")
        ps, pdf = os.path.join(folder, "graph.ps"), os.path.join(folder, "graph.pdf")
        elements = ["--bgr", "GetDisplayDef 1", "--bgr", "GetDisplayDef 8"]
        _, out = kxcheck.run("gvtool", kxcheck.windows_path(path), "--paint", kxcheck.windows_path(before),
                             "400x300", "--graph-of", "g", "300", "200", *elements, "--print",
                             kxcheck.windows_path(ps), "--paint", kxcheck.windows_path(after), "400x300", *elements)
        lines = out.rstrip("\n").split("\n")
        checks.equal("printed", lines[-4] if len(lines) >= 7 else None, "0")
        shown, again = lines[-6:-4], lines[-2:]
        checks.true(f"the title and legend records read: {shown}", all(line.startswith("0\t") for line in shown))
        checks.equal("the screen's text heights after printing", again, shown)

        subprocess.run(["gs", "-q", "-dNOPAUSE", "-dBATCH", "-sDEVICE=pdfwrite", f"-sOutputFile={pdf}", ps],
                       check=True, stdout=subprocess.DEVNULL)
        subprocess.run(["pdfimages", pdf, os.path.join(folder, "page")], check=True)
        pictures = sorted(glob.glob(os.path.join(folder, "page-*.ppm")))
        checks.equal("one picture printed", len(pictures), 1)
        if pictures:
            width, height, dark = ppm(pictures[0])
            printed = title_rows(width, height, dark) / height
            shown_title = screen(before, 300, 200) / 200
            checks.true(f"a title on the screen: {shown_title:.3f} of the graph's height", shown_title > 0.03)
            checks.true(f"the printed title is as tall against the graph as the screen's: {printed:.3f} "
                        f"against {shown_title:.3f}", abs(printed - shown_title) <= 0.25 * shown_title)
        checks.equal("the title as tall on the screen after printing", screen(after, 300, 200), screen(before, 300, 200))
    checks.done()


if __name__ == "__main__":
    main()
