# kx_add_test: PRINTER
"""Nested reports on paper: gvtool retrieves a parent over an SQLite table whose detail
holds a growing nested report, prints it through the "KX PostScript" printer, Ghostscript
turns the file into PDF and poppler reads the pages: every child row is printed once, in
order, on the page of its parent row, and a parent without child rows prints none."""
import os
import re
import shutil
import sqlite3
import subprocess
import sys

import kxcheck

for tool in ("gs", "pdfinfo", "pdftotext"):
    if not shutil.which(tool):
        sys.exit(f"{tool} is missing: tools/setup/setup.sh installs ghostscript and poppler-utils")

PARENTS = 60  # three pages or so of parents, each with 0-2 child rows of 20 pixels


def children(parent):
    return [f"kid{parent:02d}x{k}" for k in range(1, parent % 3 + 1)]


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


def write(folder, name, text):
    path = os.path.join(folder, name)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)
    return path


c = kxcheck.Checks()
with kxcheck.temp_dir() as folder:
    database = os.path.join(folder, "nested.db")
    with sqlite3.connect(database) as db:
        db.execute("CREATE TABLE p (id INTEGER, name VARCHAR(20))")
        db.execute("CREATE TABLE c (pk INTEGER, k INTEGER, v VARCHAR(20))")
        db.executemany("INSERT INTO p VALUES (?, ?)", [(i, f"parent{i:02d}") for i in range(1, PARENTS + 1)])
        db.executemany("INSERT INTO c VALUES (?, ?, ?)",
                       [(i, k, v) for i in range(1, PARENTS + 1) for k, v in enumerate(children(i), start=1)])
    library = os.path.join(folder, "children.kxl")
    kxcheck.run("kxlibtool", "create", kxcheck.windows_path(library))
    _, out = kxcheck.run("gvtool", kxcheck.windows_path(write(folder, "child.srd", CHILD)), "--save-library",
                         kxcheck.windows_path(library), "child")
    c.equal("child saved", out, "1\n")

    ps = os.path.join(folder, "nested.ps")
    pdf = os.path.join(folder, "nested.pdf")
    _, out = kxcheck.run("gvtool", kxcheck.windows_path(write(folder, "parent.srd", PARENT)), "--lib",
                         kxcheck.windows_path(library), "--db", "ODBC",
                         f"DRIVER=SQLite3;Database={os.path.abspath(database)}", "-r", "--print",
                         kxcheck.windows_path(ps))
    c.equal("retrieved and printed", out.splitlines()[-2:], [str(PARENTS), "0"])
    pages = []
    if os.path.exists(ps):
        subprocess.run(["gs", "-q", "-dNOPAUSE", "-dBATCH", "-sDEVICE=pdfwrite", f"-sOutputFile={pdf}", ps],
                       check=True, stdout=subprocess.DEVNULL)
        info = subprocess.run(["pdfinfo", pdf], check=True, stdout=subprocess.PIPE, text=True).stdout
        count = int(re.search(r"^Pages:\s+(\d+)", info, re.M).group(1))
        for page in range(1, count + 1):
            pages.append(subprocess.run(["pdftotext", "-layout", "-f", str(page), "-l", str(page), pdf, "-"],
                                        check=True, stdout=subprocess.PIPE, text=True).stdout)
        if os.environ.get("KX_KEEP_PRINT"):
            shutil.copy(pdf, os.environ["KX_KEEP_PRINT"])
    c.true("more than one page", len(pages) > 1)

    # Each parent and each of its child rows on one page, the children after their parent
    # and before the next parent, each once.
    words = [(number, word) for number, text in enumerate(pages, start=1) for word in text.split()]
    order = [word for _, word in words if word.startswith(("parent", "kid"))]
    want = [w for i in range(1, PARENTS + 1) for w in [f"parent{i:02d}"] + children(i)]
    c.equal("every parent and child row once, in order", order, want)
    page_of = {word: number for number, word in words}
    misplaced = [kid for i in range(1, PARENTS + 1) for kid in children(i)
                 if page_of.get(kid) != page_of.get(f"parent{i:02d}")]
    c.equal("child rows on their parent's page", misplaced, [])
c.done()
