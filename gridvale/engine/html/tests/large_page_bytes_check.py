"""A page of 10,000 rows and 8 columns written by gvtool --html is the very page the
writers wrote when its digest was kept beside the small pages: its length and SHA-256
digest under pages/grid_10000x8.sha256. The rows repeat, so the writers take their
quickest ways through them (cells filled in from the first row's text); whatever way
they take, the bytes stay as they were. A page that should change on purpose is
written again and its digest kept with the change that makes it."""
import hashlib
import os

import kxcheck

ROWS = 10000
COLUMNS = 8


def grid_source(rows, columns):
    """Odd columns texts holding the markup characters, even ones numbers, each shown by
    an input in the tab order, on one page of client-scriptable rows."""
    source = "release 17;\r\ngridvale(processing=0)\r\ndetail(height=20)\r\ntable("
    for c in range(1, columns + 1):
        kind = "char(20)" if c % 2 else "number"
        source += f'column=(type={kind} name=c{c} dbname="c{c}") '
    source += ")\r\n"
    for c in range(1, columns + 1):
        source += (f'column(band=detail id={c} x="{c * 70}" y="2" height="16" width="66" name=c{c} '
                   f"tabsequence={c * 10} edit.limit=0)\r\n")
    source += 'htmlgen(pagesize="0" clientscriptable="yes")\r\n'
    values = []
    for r in range(rows):
        for c in range(1, columns + 1):
            values.append(f'"row {r} <&> "' if c % 2 else "%f" % (r * 1.25))
    return source + "data(" + ", ".join(values) + ")\r\n"


def main():
    checks = kxcheck.Checks()
    with open(kxcheck.fixture("gridvale", "engine", "html", "tests", "pages", "grid_10000x8.sha256")) as f:
        want_length, want_digest = f.read().split()
    with kxcheck.temp_dir() as work:
        report = os.path.join(work, "grid.srd")
        with open(report, "w", newline="") as f:
            f.write(grid_source(ROWS, COLUMNS))
        page = os.path.join(work, "grid.html")
        kxcheck.run("gvtool", kxcheck.windows_path(report), "--html", kxcheck.windows_path(page))
        if not os.path.exists(page):
            checks.true("gvtool wrote no page", False)
        else:
            with open(page, "rb") as f:
                got = f.read()
            checks.equal("the page's length in bytes", len(got), int(want_length))
            checks.equal("the page's SHA-256 digest", hashlib.sha256(got).hexdigest(), want_digest)
            # The digest stands for every row: the last one is there, whole.
            checks.true("the last row's input", b'NAME="c8_9999"  SIZE=2 VALUE="12498.75"' in got)
    checks.done()


if __name__ == "__main__":
    main()
