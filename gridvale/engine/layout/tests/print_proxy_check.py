# kx_add_test: FOCUS PRINTER
"""A window-less report prints through its proxy the pages its windowed form prints, and a
host that skips page 2 through the proxy leaves page 2 out of the document, as it does for
the windowed job. The jobs move the focus and share the printer: the check takes turns."""
import os
import shutil
import subprocess
import sys

import kxcheck

ROWS = 90


def report_source():
    rows = ", ".join(f'"row {r + 1}"' for r in range(ROWS))
    return (
        "release 17;\r\n"
        "gridvale(units=1 processing=0 color=16777215)\r\n"
        "header(height=24)\r\ndetail(height=24)\r\nsummary(height=0)\r\nfooter(height=24)\r\n"
        'table(column=(type=char(20) name=a dbname="a") retrieve="select a from t")\r\n'
        f"data({rows})\r\n"
        f'text(band=header text="Rows" x="4" y="2" height="20" width="200" name=t_title)\r\n'
        f'column(band=detail id=1 x="4" y="2" height="20" width="200" name=a)\r\n'
        "compute(band=footer expression=\"'Page ' + string(page()) + ' of ' + string(pagecount())\" "
        f'x="4" y="2" height="20" width="300" name=c_page)\r\n')


def pages(ps, pdf):
    """The texts of a PostScript file's pages, one string each."""
    subprocess.run(["gs", "-q", "-dNOPAUSE", "-dBATCH", "-sDEVICE=pdfwrite", f"-sOutputFile={pdf}", ps],
                   check=True, stdout=subprocess.DEVNULL)
    info = subprocess.run(["pdfinfo", pdf], check=True, stdout=subprocess.PIPE, text=True).stdout
    count = int(next(line.split()[1] for line in info.splitlines() if line.startswith("Pages:")))
    texts = []
    for n in range(1, count + 1):
        out = subprocess.run(["pdftotext", "-f", str(n), "-l", str(n), "-layout", pdf, "-"],
                             check=True, stdout=subprocess.PIPE, text=True).stdout
        texts.append(" ".join(out.split()))
    return texts


def main():
    for tool in ("gs", "pdfinfo", "pdftotext"):
        if not shutil.which(tool):
            sys.exit(f"{tool} is missing: the set-up installs ghostscript and poppler-utils")
    checks = kxcheck.Checks()
    with kxcheck.temp_dir() as folder:
        source = os.path.join(folder, "rows.gvs")
        with open(source, "w", encoding="utf-8", newline="") as f:
            f.write(report_source())
        src = kxcheck.windows_path(source)

        def printed(name, *before):
            ps = os.path.join(folder, name + ".ps")
            _, out = kxcheck.run("gvtool", src, *before, "--print", kxcheck.windows_path(ps))
            checks.equal(f"{name}: the print's result", out.strip().splitlines()[-1:], ["0"])
            if not os.path.exists(ps):
                checks.true(f"{name}: no PostScript file was written", False)
                return []
            return pages(ps, os.path.join(folder, name + ".pdf"))

        windowed = printed("windowed", "--paint", kxcheck.windows_path(os.path.join(folder, "w.bmp")))
        # A host's window-less report has its data side; a describe makes it in gvtool.
        data = ["-d", "gridvale.units"]
        proxy = printed("proxy", *data)
        # Printed first thing, the report has its data side made for the print.
        bare = printed("bare")
        checks.true(f"the windowed job printed more than one page: {len(windowed)}", len(windowed) > 1)
        for name, texts in (("proxy", proxy), ("bare", bare)):
            checks.equal(f"{name}: the page count", len(texts), len(windowed))
            for n, (w, p) in enumerate(zip(windowed, texts), 1):
                checks.equal(f"{name}: page {n}", p, w)
        if windowed:
            last = len(windowed)
            checks.true(f"page 1 shows its rows and footer: {windowed[0]!r}",
                        "row 1 " in windowed[0] + " " and f"Page 1 of {last}" in windowed[0])
            checks.true(f"the last page shows the last row: {windowed[-1]!r}", f"row {ROWS}" in windowed[-1])

        # The event test: the host answers 1 to 2324 for page 2, windowed and through the
        # proxy: page 2 leaves the document and the count of 2325.
        skipped = {}
        for side, before in (("windowed", ["--paint", kxcheck.windows_path(os.path.join(folder, "s.bmp"))]),
                             ("proxy", data)):
            ps = os.path.join(folder, side + "_skip.ps")
            _, out = kxcheck.run("gvtool", src, *before, "--on", "2323", "0", "--on", "2324", "1", "2",
                                 "--on", "2325", "0", "--print", kxcheck.windows_path(ps))
            events = [line for line in out.splitlines() if line.startswith("EVENT ")]
            skipped[side] = (events, pages(ps, os.path.join(folder, side + "_skip.pdf")) if os.path.exists(ps) else [])
        for side, (events, texts) in skipped.items():
            count = len(windowed)
            checks.equal(f"{side}: the first and last events", events[:1] + events[-1:],
                         [f"EVENT 2323 {count} 0", f"EVENT 2325 {count - 1} 0"])
            checks.equal(f"{side}: pages showing page 2", [t for t in texts if "Page 2 of" in t], [])
            checks.equal(f"{side}: the pages printed", len(texts), count - 1)
            checks.true(f"{side}: page 3 follows page 1", len(texts) > 1 and "Page 1 of" in texts[0]
                        and "Page 3 of" in texts[1])
        checks.equal("the proxy's events", skipped["proxy"][0], skipped["windowed"][0])
        checks.equal("the proxy's pages without page 2", skipped["proxy"][1], skipped["windowed"][1])
    checks.done()


if __name__ == "__main__":
    main()
