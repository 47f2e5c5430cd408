# kx_add_test: PRINTER
"""The example reports the other page checks leave out, over the sample database in
SQLite: the grouped salaries, the departments with their staff nested, and the label
sheet. gvtool prints each through the "KX PostScript" printer (Ghostscript must render
the file without an error) and saves it as PDF; pdftotext -bbox reads both back. The
salaries show every employee's number, name and salary, each department's heading,
headcount and subtotal after its rows, and the total last, in order and once; each
department's staff stand in order inside its row's box (below its name, above the next
department's, the department rows growing with their staff); the labels hold every
employee's name, department and location once. The words of East Asian scripts (東京)
are drawn by a fallback face on paper too, and read back from the printed file as from
the PDF."""
import collections
import html
import os
import re
import shutil
import sqlite3
import subprocess
import sys

import kxcheck

for tool in ("gs", "pdftotext"):
    if not shutil.which(tool):
        sys.exit(f"{tool} is missing: tools/setup/setup.sh installs ghostscript and poppler-utils")

WORD = re.compile(r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="[\d.]+" yMax="([\d.]+)">([^<]*)</word>')
REPORTS = os.path.join("examples", "reports")


def money(value):
    return f"{round(value + 1e-9, 2):,.2f}"


def pages_of(pdf):
    """Each page's words as (x, y, word) in points."""
    bbox = subprocess.run(["pdftotext", "-enc", "UTF-8", "-bbox", pdf, "-"], check=True, stdout=subprocess.PIPE,
                          text=True).stdout
    return [[(float(m.group(1)), float(m.group(2)), html.unescape(m.group(4))) for m in WORD.finditer(page)]
            for page in bbox.split("<page ")[1:]]


def lines_of(pages):
    """The words of every page line by line (words less than 3 points apart in height
    share a line), each line left to right, pages in order."""
    lines = []
    for page in pages:
        current, top = [], None
        for x, y, word in sorted(page, key=lambda w: (w[1], w[0])):
            if top is not None and y - top > 3:
                lines.append([w for _, w in sorted(current)])
                current = []
            if not current:
                top = y
            current.append((x, word))
        if current:
            lines.append([w for _, w in sorted(current)])
    return lines


def first_difference(got, want):
    at = next((k for k, (a, b) in enumerate(zip(got, want)) if a != b), min(len(got), len(want)))
    return f"{len(got)} words for {len(want)}, from word {at}: {got[at:at + 6]} for {want[at:at + 6]}"


c = kxcheck.Checks()
with kxcheck.temp_dir() as folder:
    database = os.path.join(folder, "sample.db")
    with open(kxcheck.fixture("examples", "sample_db.sql"), encoding="utf-8") as f, sqlite3.connect(database) as db:
        db.executescript(f.read())
        departments = db.execute("select dept_id, dept_name, location, budget from department order by dept_id").fetchall()
        employees = db.execute("select emp_id, first_name, last_name, dept_id, hire_date, salary from employee "
                               "order by emp_id").fetchall()
    connect = ("--db", "ODBC", f"DRIVER=SQLite3;Database={os.path.abspath(database)}")
    library = os.path.join(folder, "examples.kxl")
    kxcheck.run("kxlibtool", "create", kxcheck.windows_path(library))
    _, out = kxcheck.run("gvtool", kxcheck.windows_path(kxcheck.fixture(REPORTS, "nested", "department_members.srd")),
                         "--save-library", kxcheck.windows_path(library), "department_members")
    c.equal("the nested report saved", out, "1\n")

    def outputs(name, *options, source=None):
        """The printed pages (through Ghostscript) and the saved PDF's pages, each page's
        words."""
        source = kxcheck.windows_path(source or kxcheck.fixture(REPORTS, name + ".srd"))
        ps, printed, saved = (os.path.join(folder, name + end) for end in (".ps", ".pdf", "_saved.pdf"))
        _, out = kxcheck.run("gvtool", source, *options, *connect, "-r", "--print", kxcheck.windows_path(ps))
        c.equal(f"{name}: printed", out.splitlines()[-1:], ["0"])
        gs = subprocess.run(["gs", "-q", "-dNOPAUSE", "-dBATCH", "-sDEVICE=pdfwrite", f"-sOutputFile={printed}", ps],
                            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        c.true(f"{name}: Ghostscript renders the print without an error: {gs.stdout[-300:]}",
               gs.returncode == 0 and "Error" not in gs.stdout)
        _, out = kxcheck.run("gvtool", source, *options, *connect, "-r", "--save-as", "19", kxcheck.windows_path(saved))
        c.equal(f"{name}: saved as PDF", out.splitlines()[-1:], ["0"])
        found = []
        for how, path in (("paper", printed), ("PDF", saved)):
            pages = pages_of(path) if os.path.exists(path) else []
            c.true(f"{name} on {how}: pages ({len(pages)})", len(pages) >= 1)
            if os.environ.get("KX_KEEP_PRINT") and os.path.exists(path):
                shutil.copy(path, os.environ["KX_KEEP_PRINT"] + f".{name}_{how}.pdf")
            found.append((f"{name} on {how}", pages))
        return found

    # Salaries by department: the page heading on every page, then the departments.
    heading = {"Salaries", "by", "department", "Salary"}
    want = []
    total = 0.0
    for dept_id, dept_name, location, _ in departments:
        staff = [e for e in employees if e[3] == dept_id]
        if not staff:
            continue
        want += dept_name.split() + location.split()
        for emp_id, first, last, _, _, salary in staff:
            want += [str(emp_id), *first.split(), *last.split(), money(salary)]
        subtotal = sum(e[5] for e in staff)
        total += subtotal
        want += ["Headcount", str(len(staff)), money(subtotal)]
    want.append(money(total))
    for what, pages in outputs("department_salaries"):
        got = [w for line in lines_of(pages) if not set(line) <= heading for w in line]
        c.true(f"{what}: every row, heading, headcount, subtotal and the total once, in order: "
               f"{first_difference(got, want)}", got == want)

    # Departments with their staff in the nested report's box: the department rows grow
    # with their staff.
    for what, pages in outputs("department_staff", "--lib", kxcheck.windows_path(library)):
        placed = [(number, y, x, w) for number, page in enumerate(pages) for x, y, w in page if w != "Departments"]
        placed.sort()
        left = [w for _, _, x, w in placed if x < 180]  # the department's own columns
        right = [(number, y, w) for number, y, x, w in placed if x >= 180]  # the nested staff
        want_left = [w for _, name, location, budget in departments
                     for w in name.split() + location.split() + [money(budget)]]
        c.true(f"{what}: every department's name, location and budget once, in order: "
               f"{first_difference(left, want_left)}", left == want_left)
        members = [(dept, [*e[1].split(), *e[2].split(), e[4]]) for dept, (dept_id, *_) in enumerate(departments)
                   for e in employees if e[3] == dept_id]
        want_right = [w for _, words in members for w in words]
        got_right = [w for _, _, w in right]
        c.true(f"{what}: every member's name and hire date once, in order: "
               f"{first_difference(got_right, want_right)}", got_right == want_right)
        # Each member below its department's name and above the next department's.
        tops = [next(((n, y) for n, y, x, w in placed if x < 180 and w == name.split()[0]), None)
                for _, name, _, _ in departments]
        outside, at = [], 0
        for dept, words in members:
            if at < len(right) and tops[dept] is not None:
                place = right[at][:2]
                below_next = dept + 1 < len(tops) and tops[dept + 1] is not None and place >= tops[dept + 1]
                if place < (tops[dept][0], tops[dept][1] - 4) or below_next:
                    outside.append(" ".join(words))
            at += len(words)
        c.equal(f"{what}: members outside their department's box", outside[:5], [])

    # The label sheet: every employee's label, each word once.
    names = {dept_id: (name, location) for dept_id, name, location, _ in departments}
    want_words = collections.Counter(
        w for _, first, last, dept_id, _, _ in employees
        for w in " ".join([first, last, *names[dept_id]]).split())
    for what, pages in outputs("employee_labels"):
        got_words = collections.Counter(w for page in pages for _, _, w in page)
        c.equal(f"{what}: the labels' words against the employees'",
                sorted((got_words - want_words).items())[:5] + sorted((want_words - got_words).items())[:5], [])
c.done()
