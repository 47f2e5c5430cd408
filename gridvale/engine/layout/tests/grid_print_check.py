# kx_add_test: PRINTER
"""A grid report on paper with the columns the user gave it on screen: gvtool widens the
first column by dragging its header's edge, prints through the "KX PostScript" printer,
and Ghostscript and poppler read the pages back. The columns keep their screen widths, a
column that would cross the page's right edge starts the next page across whole, and the
screen's columns are as the user left them after the job."""
import os
import re
import shutil
import subprocess
import sys

import kxcheck

for tool in ("gs", "pdftotext"):
    if not shutil.which(tool):
        sys.exit(f"{tool} is missing: tools/setup/setup.sh installs ghostscript and poppler-utils")

ROWS = 5
NAMES = {"a": "Alpha", "b": "Beta", "c": "Gamma"}
SOURCE = (
    "release 17;\r\ngridvale(units=1 color=16777215 processing=1)\r\n"
    "header(height=20)\r\ndetail(height=20)\r\nsummary(height=0)\r\nfooter(height=0)\r\n"
    "table(" + " ".join(f'column=(type=char(20) name={n} dbname="{n}")' for n in NAMES) + ")\r\n"
    + "".join(f'text(band=header text="{t}" x="{2 + 202 * i}" y="2" height="16" width="200" name={n}_t)\r\n'
              for i, (n, t) in enumerate(NAMES.items()))
    + "".join(f'column(band=detail id={i + 1} x="{2 + 202 * i}" y="2" height="16" width="200" name={n})\r\n'
              for i, n in enumerate(NAMES))
    + "data(" + " ".join(f'"{n}{r}"' for r in range(1, ROWS + 1) for n in NAMES) + ")\r\n")
WORD = re.compile(r'<word xMin="([\d.]+)" yMin="[\d.]+" xMax="[\d.]+" yMax="[\d.]+">([^<]*)</word>')
POINTS = 72 / 96  # a screen pixel on paper


def printed(folder, stem, *operations):
    """Prints after the operations: each page's words as {text: left in points}, and
    gvtool's output lines."""
    report = os.path.join(folder, "grid.srd")
    with open(report, "w", encoding="utf-8") as f:
        f.write(SOURCE)
    ps, pdf = os.path.join(folder, stem + ".ps"), os.path.join(folder, stem + ".pdf")
    _, out = kxcheck.run("gvtool", kxcheck.windows_path(report), *operations, "--print", kxcheck.windows_path(ps),
                         "--describe", "a.width", "--describe", "b.x", "--describe", "c.x")
    if not os.path.exists(ps):
        return [], out.splitlines()
    subprocess.run(["gs", "-q", "-dNOPAUSE", "-dBATCH", "-sDEVICE=pdfwrite", f"-sOutputFile={pdf}", ps],
                   check=True, stdout=subprocess.DEVNULL)
    bbox = subprocess.run(["pdftotext", "-bbox", pdf, "-"], check=True, stdout=subprocess.PIPE, text=True).stdout
    return [{m.group(2): float(m.group(1)) for m in WORD.finditer(page)} for page in bbox.split("<page ")[1:]], \
        out.splitlines()


c = kxcheck.Checks()
with kxcheck.temp_dir() as folder:
    # (case, operations, widths of Alpha and Beta in screen pixels, the page of each
    # column, the screen's a.width, b.x and c.x after the job)
    cases = [
        ("as designed", (), 202, {"a": 1, "b": 1, "c": 1}, ["200", "204", "406"]),
        ("first column widened", ("--drag", "202", "10", "402", "10"), 402, {"a": 1, "b": 1, "c": 2},
         ["400", "404", "606"]),
    ]
    for case, operations, step, page_of, screen in cases:
        pages, lines = printed(folder, case.replace(" ", "_"), *operations)
        c.equal(f"{case}: printed, the screen's columns kept", lines[-4:], ["0"] + screen)
        c.equal(f"{case}: pages", len(pages), max(page_of.values()))
        if len(pages) < max(page_of.values()):
            continue
        for name, title in NAMES.items():
            words = pages[page_of[name] - 1]
            # Each column's heading and cells on its page, at one left edge, on no other page.
            lefts = {words.get(w) for w in [title] + [f"{name}{r}" for r in range(1, ROWS + 1)]}
            c.equal(f"{case}: {title} whole on page {page_of[name]}", len(lefts - {None}), 1)
            c.true(f"{case}: every {title} cell on page {page_of[name]}", None not in lefts)
            elsewhere = [n for n, p in enumerate(pages, 1) if n != page_of[name] and title in p]
            c.equal(f"{case}: {title} on no other page", elsewhere, [])
        first = pages[0]
        if "Alpha" in first and "Beta" in first:
            c.true(f"{case}: Beta stands one Alpha width right of Alpha "
                   f"({first['Beta'] - first['Alpha']:.1f} pt for {step} px)",
                   abs(first["Beta"] - first["Alpha"] - step * POINTS) < 2)
        if page_of["c"] == 2:
            c.true(f"{case}: Gamma at page 2's left edge", abs(pages[1]["Gamma"] - first["Alpha"]) < 2)
c.done()
