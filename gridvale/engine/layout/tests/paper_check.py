# kx_add_test: PRINTER
"""Paper and orientation on printed pages: the printer context made from the print
settings' orientation and paper size writes a page through the "KX PostScript" printer
for each case, and gvtool's --print prints a report with those settings; Ghostscript makes
a PDF of the PostScript, and pdfinfo gives the page's size in points."""
import os
import re
import shutil
import subprocess
import sys

import kxcheck

for tool in ("gs", "pdfinfo"):
    if not shutil.which(tool):
        sys.exit(f"{tool} is missing: tools/setup/setup.sh installs ghostscript and poppler-utils")

# (name, orientation setting, paper code, width and height in points)
CASES = [
    ("a4-portrait", 2, 9, 595, 842),
    ("a4-landscape", 1, 9, 842, 595),
    ("letter-portrait", 2, 1, 612, 792),
    ("letter-landscape", 1, 1, 792, 612),
]


def page_size(ps):
    pdf = ps[:-3] + ".pdf"
    subprocess.run(["gs", "-q", "-dNOPAUSE", "-dBATCH", "-sDEVICE=pdfwrite",
                    f"-sOutputFile={pdf}", ps], check=True, stdout=subprocess.DEVNULL)
    info = subprocess.run(["pdfinfo", pdf], check=True, stdout=subprocess.PIPE, text=True).stdout
    size = re.search(r"Page size:\s+([\d.]+) x ([\d.]+) pts", info)
    if not size:
        return None
    w, h = round(float(size.group(1))), round(float(size.group(2)))
    rotation = re.search(r"Page rot:\s+(\d+)", info)
    if rotation and int(rotation.group(1)) % 180 == 90:
        w, h = h, w
    return w, h


checks = kxcheck.Checks()
with kxcheck.temp_dir() as folder:
    os.environ["KX_PAPER_DIR"] = kxcheck.windows_path(folder)
    os.environ["KX_PAPER_CASES"] = ",".join(f"{n}:{o}:{p}" for n, o, p, _, _ in CASES)
    kxcheck.run("gvengine_printer_dc_tests", "--gtest_filter=PrinterContext.PagesForThePaperCheck")
    for name, _, _, width, height in CASES:
        ps = os.path.join(folder, name + ".ps")
        checks.true(f"{name}: no PostScript written", os.path.exists(ps))
        if not os.path.exists(ps):
            continue
        size = page_size(ps)
        checks.true(f"{name}: no page size", size is not None)
        if size:
            checks.true(f"{name}: page {size[0]} x {size[1]} points, want {width} x {height}",
                        abs(size[0] - width) <= 2 and abs(size[1] - height) <= 2)
# The same pages through gvtool's --print of a report with a window: the settings come
# from -m, and the job makes its context from them.
# A named font: the PostScript of the fallback font trips Ghostscript.
FONT = 'font.face="Arial" font.height="-10"'
REPORT = (
    "release 17;\r\n"
    "gridvale(units=1 color=16777215)\r\n"
    "header(height=20)\r\ndetail(height=20)\r\nsummary(height=0)\r\nfooter(height=0)\r\n"
    'table(column=(type=char(20) name=a dbname="a") retrieve="select a from t")\r\n'
    f'column(band=detail id=1 x="10" y="2" height="16" width="120" name=a {FONT})\r\n'
    f'text(band=header text="Title" x="10" y="2" height="16" width="120" name=t {FONT})\r\n'
    'data("Row 001" "Row 002" "Row 003")\r\n'
)
with kxcheck.temp_dir() as folder:
    report = os.path.join(folder, "paper.srd")
    with open(report, "w", encoding="utf-8") as f:
        f.write(REPORT)
    for name, orientation, paper, width, height in CASES:
        ps = os.path.join(folder, name + ".ps")
        bmp = os.path.join(folder, name + ".bmp")
        _, out = kxcheck.run("gvtool", kxcheck.windows_path(report), "--paint", kxcheck.windows_path(bmp),
                             "-m", f"gridvale.print.orientation={orientation}",
                             "-m", f"gridvale.print.paper.size={paper}",
                             "--print", kxcheck.windows_path(ps))
        checks.true(f"--print {name}: nothing printed:\n{out}", os.path.exists(ps))
        size = page_size(ps) if os.path.exists(ps) else None
        if size:
            checks.true(f"--print {name}: page {size[0]} x {size[1]} points, want {width} x {height}",
                        abs(size[0] - width) <= 2 and abs(size[1] - height) <= 2)
checks.done()
