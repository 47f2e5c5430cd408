# kx_add_test: PRINTER
"""Nested children that reach past their page: gvtool prints a parent over SQLite whose
rows hold a growing nested report, one child taller than a page and one that begins low
on its page, through the "KX PostScript" printer; Ghostscript and poppler read the pages
back. Every child row is printed once, in order, whole on one page: a page that continues
a child starts with its next row right under the page header, and no row reaches below
the rows of a full page. With two newspaper columns the child goes on in the second, and
saved as PDF it holds the same rows. A child without rows draws nothing and takes no room,
its header and summary bands included, on paper and on screen. A child wider than the page
prints its right part on the page across, each row at its height on the first page."""
import os
import re
import shutil
import sqlite3
import struct
import subprocess
import sys

import kxcheck

for tool in ("gs", "pdftotext"):
    if not shutil.which(tool):
        sys.exit(f"{tool} is missing: tools/setup/setup.sh installs ghostscript and poppler-utils")

# Child rows per parent: a short child, one of almost three pages, a short one, one
# that begins low on its page and continues, and a short one after it.
KIDS = {1: 2, 2: 130, 3: 3, 4: 45, 5: 3}

PARENT = (
    "release 17;\r\ngridvale(units=1 processing=0 color=16777215)\r\n"
    "header(height=20) detail(height=24 height.autosize=yes) summary(height=0) footer(height=0)\r\n"
    'table(column=(type=long name=id dbname="id") column=(type=char(20) name=name dbname="name") '
    'retrieve="select id, name from p order by id")\r\n'
    'text(band=header text="Parents" x="10" y="2" height="16" width="120" name=t)\r\n'
    'column(band=detail id=2 x="10" y="2" height="18" width="120" name=name)\r\n'
    'report(band=detail x="140" y="2" height="20" width="260" name=kid dataobject="child" '
    'height.autosize=yes nest_arguments=(("id")))\r\n'
)

CHILD = (
    "release 17;\r\ngridvale(units=1 processing=0)\r\n"
    "header(height=0) detail(height=20) summary(height=0) footer(height=0)\r\n"
    'table(column=(type=long name=k dbname="k") column=(type=char(20) name=v dbname="v") '
    'retrieve="select k, v from c where pk = :pk order by k" arguments=(("pk", number)))\r\n'
    'column(band=detail id=2 x="4" y="1" height="18" width="200" name=v)\r\n'
)

# The same child with a group of every ten rows, its header and trailer named.
GROUPED = CHILD.replace(
    'column(band=detail',
    'group(level=1 header.height=20 trailer.height=20 by=("ceiling(k / 10)"))\r\n'
    "compute(band=header.1 expression=\"'group' + string(ceiling(k / 10))\" x=\"4\" y=\"1\" height=\"18\" "
    'width="200" name=g)\r\n'
    "compute(band=trailer.1 expression=\"'end' + string(ceiling(k / 10))\" x=\"4\" y=\"1\" height=\"18\" "
    'width="200" name=e)\r\ncolumn(band=detail')

WORD = re.compile(r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="[\d.]+" yMax="([\d.]+)">([^<]*)</word>')


def write(folder, name, text):
    path = os.path.join(folder, name)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)
    return path


def text_lines(bmp, left, right):
    return len(text_tops(bmp, left, right))


def text_tops(bmp, left, right):
    """The first pixel row of each run of pixel rows of a 24-bit BMP holding dark pixels
    between two x, below the window's frame line."""
    data = open(bmp, "rb").read()
    offset, = struct.unpack_from("<I", data, 10)
    width, height = struct.unpack_from("<ii", data, 18)
    stride = (width * 3 + 3) & ~3
    tops, inked = [], False
    for y in range(2, abs(height)):
        row = offset + (abs(height) - 1 - y if height > 0 else y) * stride
        dark = any(sum(data[row + 3 * x: row + 3 * x + 3]) < 300 for x in range(left, right))
        if dark and not inked:
            tops.append(y)
        inked = dark
    return tops


def kids(parent):
    return [f"kid{parent:02d}x{k}" for k in range(1, KIDS[parent] + 1)]


c = kxcheck.Checks()
with kxcheck.temp_dir() as folder:
    database = os.path.join(folder, "pages.db")
    with sqlite3.connect(database) as db:
        db.execute("CREATE TABLE p (id INTEGER, name VARCHAR(20))")
        db.execute("CREATE TABLE c (pk INTEGER, k INTEGER, v VARCHAR(20))")
        db.executemany("INSERT INTO p VALUES (?, ?)", [(i, f"parent{i:02d}") for i in KIDS])
        db.executemany("INSERT INTO c VALUES (?, ?, ?)", [(i, k, v) for i in KIDS for k, v in enumerate(kids(i), 1)])
    library = os.path.join(folder, "children.kxl")
    kxcheck.run("kxlibtool", "create", kxcheck.windows_path(library))
    _, out = kxcheck.run("gvtool", kxcheck.windows_path(write(folder, "child.srd", CHILD)), "--save-library",
                         kxcheck.windows_path(library), "child")
    c.equal("child saved", out, "1\n")

    def printed(stem, *operations, children=None):
        """Each printed page's words as (top, bottom, text, left) in points, the children
        read from `children` (the plain child's library by default)."""
        ps = os.path.join(folder, stem + ".ps")
        pdf = os.path.join(folder, stem + ".pdf")
        _, out = kxcheck.run("gvtool", kxcheck.windows_path(write(folder, "parent.srd", PARENT)), "--lib",
                             kxcheck.windows_path(children or library), "--db", "ODBC",
                             f"DRIVER=SQLite3;Database={os.path.abspath(database)}", "-r", *operations, "--print",
                             kxcheck.windows_path(ps))
        lines = out.splitlines()
        c.true(f"{stem}: retrieved and printed {lines[-3:]}", str(len(KIDS)) in lines and lines[-1:] == ["0"])
        if not os.path.exists(ps):
            return []
        subprocess.run(["gs", "-q", "-dNOPAUSE", "-dBATCH", "-sDEVICE=pdfwrite", f"-sOutputFile={pdf}", ps],
                       check=True, stdout=subprocess.DEVNULL)
        bbox = subprocess.run(["pdftotext", "-bbox", pdf, "-"], check=True, stdout=subprocess.PIPE, text=True).stdout
        if os.environ.get("KX_KEEP_PRINT"):
            shutil.copy(pdf, os.environ["KX_KEEP_PRINT"] + f".{stem}.pdf")
        return [[(float(m.group(2)), float(m.group(3)), m.group(4), float(m.group(1))) for m in WORD.finditer(page)]
                for page in bbox.split("<page ")[1:]]

    want = [w for i in KIDS for w in [f"parent{i:02d}"] + kids(i)]
    # Two newspaper columns: the long child goes on from the first column into the second.
    columns = printed("columns", "-m", "gridvale.print.columns=2", "-m", "gridvale.print.columns.width=400")
    c.equal("columns: every parent and child row once, in order",
            [w for page in columns for _, _, w, _ in page if w.startswith(("parent", "kid"))], want)
    if columns:
        right = sorted((top, w) for top, _, w, left in columns[0] if left > 200 and w != "Parents")
        on_left = sum(1 for _, _, w, left in columns[0] if left < 200 and w.startswith("kid02"))
        c.equal("columns: the second column begins with the long child's next row", right[0][1] if right else None,
                kids(2)[on_left])

    # Saved as PDF (the pages drawn into metafiles, which keep text outside their clip):
    # the same rows, each once.
    saved = os.path.join(folder, "saved.pdf")
    kxcheck.run("gvtool", kxcheck.windows_path(write(folder, "parent.srd", PARENT)), "--lib",
                kxcheck.windows_path(library), "--db", "ODBC", f"DRIVER=SQLite3;Database={os.path.abspath(database)}",
                "-r", "--save-as", "19", kxcheck.windows_path(saved))
    text = subprocess.run(["pdftotext", saved, "-"], check=True, stdout=subprocess.PIPE,
                          text=True).stdout if os.path.exists(saved) else ""
    c.equal("saved as PDF: every parent and child row once, in order",
            [w for w in text.split() if w.startswith(("parent", "kid"))], want)

    # On screen a child with groups grows by its group headers and trailers: the first
    # parent's box shows its header, both rows and its trailer.
    grouped = os.path.join(folder, "grouped.kxl")
    kxcheck.run("kxlibtool", "create", kxcheck.windows_path(grouped))
    kxcheck.run("gvtool", kxcheck.windows_path(write(folder, "grouped.srd", GROUPED)), "--save-library",
                kxcheck.windows_path(grouped), "child")
    bmp = os.path.join(folder, "grouped.bmp")
    kxcheck.run("gvtool", kxcheck.windows_path(write(folder, "parent.srd", PARENT)), "--lib",
                kxcheck.windows_path(grouped), "--db", "ODBC", f"DRIVER=SQLite3;Database={os.path.abspath(database)}",
                "-r", "--paint", kxcheck.windows_path(bmp), "500x300")
    c.equal("grouped child on screen: group header, two rows, trailer", text_lines(bmp, 140, 400), 4)
    # On paper every group header, row and trailer of the grouped children once, in order,
    # the long child's groups going on over its pages.
    lines = []
    for i in KIDS:
        lines.append(f"parent{i:02d}")
        for k, kid in enumerate(kids(i), 1):
            lines += [f"group{(k + 9) // 10}"] * (k % 10 == 1) + [kid] + [f"end{(k + 9) // 10}"] * (
                k % 10 == 0 or k == KIDS[i])
    grouped_pages = printed("grouped", children=grouped)
    c.equal("grouped child on paper: every header, row and trailer once, in order",
            [w for page in grouped_pages for _, _, w, _ in page if w.startswith(("parent", "kid", "group", "end"))],
            lines)

    pages = printed("pages")
    c.true("four pages or more", len(pages) >= 4)

    order = [w for page in pages for _, _, w, _ in page if w.startswith(("parent", "kid"))]
    c.equal("every parent and child row once, in order", order, want)

    if len(pages) >= 4:
        first_row = next(top for top, _, w, _ in pages[0] if w == "parent01")
        # The second page continues the long child: its next row right under the header, as
        # the first row stands under it on page 1 (the child's column is a pixel lower).
        second = [(top, w) for top, _, w, _ in pages[1] if w != "Parents"]
        c.equal("page 2 begins with the long child's next row", second[0][1],
                kids(2)[sum(1 for _, _, w, _ in pages[0] if w.startswith("kid02"))])
        c.true(f"page 2's first row under the header ({second[0][0]:.1f} against {first_row:.1f})",
               abs(second[0][0] - first_row) < 3)
        # A full page of child rows ends where every page's rows end: none reaches lower.
        full = max(bottom for _, bottom, w, _ in pages[1] if w.startswith("kid"))
        lowest = [(round(bottom, 1), w) for page in pages for _, bottom, w, _ in page if bottom > full + 0.5]
        c.equal("no row below a full page's rows", lowest, [])
        # The child that begins low on its page goes on at the next page's top.
        starts = [page[1][2] if len(page) > 1 else "" for page in pages]
        c.true("a page begins inside the fourth child", any(w in kids(4)[1:] for w in starts))

    # Children with a header and a summary, every other one without rows: an empty child
    # draws none of its bands and its parent row keeps the detail's designed height (24
    # pixels, 18 points on paper), where a child with rows grows it.
    EMPTY_KIDS = {i: 2 * (i % 2) for i in range(1, 7)}
    empty_db = os.path.join(folder, "empty.db")
    with sqlite3.connect(empty_db) as db:
        db.execute("CREATE TABLE p (id INTEGER, name VARCHAR(20))")
        db.execute("CREATE TABLE c (pk INTEGER, k INTEGER, v VARCHAR(20))")
        db.executemany("INSERT INTO p VALUES (?, ?)", [(i, f"parent{i:02d}") for i in EMPTY_KIDS])
        db.executemany("INSERT INTO c VALUES (?, ?, ?)",
                       [(i, k, f"kid{i:02d}x{k}") for i, n in EMPTY_KIDS.items() for k in range(1, n + 1)])
    banded = os.path.join(folder, "banded.kxl")
    kxcheck.run("kxlibtool", "create", kxcheck.windows_path(banded))
    _, out = kxcheck.run("gvtool", kxcheck.windows_path(write(folder, "banded.srd", CHILD.replace(
        "header(height=0) detail(height=20) summary(height=0)", "header(height=30) detail(height=20) summary(height=20)")
        + 'text(band=header text="top" x="4" y="2" height="16" width="120" name=h)\r\n'
        'text(band=summary text="sum" x="4" y="2" height="16" width="120" name=s)\r\n')),
        "--save-library", kxcheck.windows_path(banded), "child")
    c.equal("banded child saved", out, "1\n")
    run = (kxcheck.windows_path(write(folder, "parent.srd", PARENT)), "--lib", kxcheck.windows_path(banded), "--db",
           "ODBC", f"DRIVER=SQLite3;Database={os.path.abspath(empty_db)}", "-r")
    ps, pdf = os.path.join(folder, "empty.ps"), os.path.join(folder, "empty.pdf")
    kxcheck.run("gvtool", *run, "--print", kxcheck.windows_path(ps))
    subprocess.run(["gs", "-q", "-dNOPAUSE", "-dBATCH", "-sDEVICE=pdfwrite", f"-sOutputFile={pdf}", ps],
                   check=True, stdout=subprocess.DEVNULL)
    bbox = subprocess.run(["pdftotext", "-bbox", pdf, "-"], check=True, stdout=subprocess.PIPE, text=True).stdout
    printed_words = [(float(m.group(2)), m.group(4)) for m in WORD.finditer(bbox) if m.group(4) != "Parents"]
    c.equal("empty children on paper: the bands of the children with rows only", [w for _, w in printed_words],
            [w for i, n in EMPTY_KIDS.items()
             for w in [f"parent{i:02d}"] + (["top"] + [f"kid{i:02d}x{k}" for k in range(1, n + 1)] + ["sum"]) * (n > 0)])
    tops = {w: top for top, w in printed_words}
    gaps = [round(tops.get(f"parent{i + 1:02d}", 0) - tops.get(f"parent{i:02d}", 0), 1) for i in (2, 4)]
    c.equal("empty children on paper: their rows 18 points tall", gaps, [18.0, 18.0])
    bmp = os.path.join(folder, "empty.bmp")
    kxcheck.run("gvtool", *run, "--paint", kxcheck.windows_path(bmp), "500x400")
    names = text_tops(bmp, 12, 130)[1:]  # the parents under the header's text
    c.equal("empty children on screen: their rows 24 pixels tall", [names[2] - names[1], names[4] - names[3]]
            if len(names) >= 6 else names, [24, 24])
    c.equal("empty children on screen: header, two rows and summary of each child with rows",
            len(text_tops(bmp, 145, 400)), 4 * sum(1 for n in EMPTY_KIDS.values() if n))

    # A child wider than the page: its column past the page's right edge prints on the
    # page across, on the line of its row.
    wide = os.path.join(folder, "wide.kxl")
    kxcheck.run("kxlibtool", "create", kxcheck.windows_path(wide))
    kxcheck.run("gvtool", kxcheck.windows_path(write(folder, "wide.srd", CHILD + (
        "compute(band=detail expression=\"v + 'far'\" x=\"1000\" y=\"1\" height=\"18\" width=\"200\" "
        "name=far)\r\n"))), "--save-library", kxcheck.windows_path(wide), "child")
    ps, pdf = os.path.join(folder, "wide.ps"), os.path.join(folder, "wide.pdf")
    kxcheck.run("gvtool", kxcheck.windows_path(write(folder, "parent.srd", PARENT.replace('width="260"', 'width="1300"'))),
                "--lib", kxcheck.windows_path(wide), "--db", "ODBC",
                f"DRIVER=SQLite3;Database={os.path.abspath(empty_db)}", "-r", "--print", kxcheck.windows_path(ps))
    subprocess.run(["gs", "-q", "-dNOPAUSE", "-dBATCH", "-sDEVICE=pdfwrite", f"-sOutputFile={pdf}", ps],
                   check=True, stdout=subprocess.DEVNULL)
    bbox = subprocess.run(["pdftotext", "-bbox", pdf, "-"], check=True, stdout=subprocess.PIPE, text=True).stdout
    # Each page's words top down, left to right.
    sheets = [[(top, w) for top, _, w in sorted((round(float(m.group(2)), 1), float(m.group(1)), m.group(4))
                                              for m in WORD.finditer(page) if m.group(4) != "Parents")]
              for page in bbox.split("<page ")[1:]]
    kid_rows = [f"kid{i:02d}x{k}" for i, n in EMPTY_KIDS.items() for k in range(1, n + 1)]
    c.equal("wide child: two pages across", len(sheets), 2)
    if len(sheets) == 2:
        c.equal("wide child: the left page holds the parents and the rows",
                [w for _, w in sheets[0]], [w for i, n in EMPTY_KIDS.items()
                                            for w in [f"parent{i:02d}"] + [f"kid{i:02d}x{k}" for k in range(1, n + 1)]])
        c.equal("wide child: the page across holds each row's right part on its line", sheets[1],
                [(top, w + "far") for top, w in sheets[0] if w in kid_rows])
c.done()
