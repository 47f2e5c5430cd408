"""Paper and orientation on printed pages: the printer context made from the print
settings' orientation and paper size writes a page through the "KX PostScript" printer
for each case, Ghostscript makes a PDF of the PostScript, and pdfinfo gives the page's
size in points."""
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
checks.done()
