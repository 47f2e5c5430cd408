"""What the demo writes for the example reports, and the readers that check each file.

For every example report gvtool retrieves the rows from the sample database and writes, in
one run on one instance: the control painted (BMP, turned into PNG here), the pages printed
through the "KX PostScript" printer (PostScript, turned into PDF by Ghostscript, with a PNG
of page 1), the engine's own PDF (save-as type 19), the web page, the XML with its XSD, the
CSV and the XLS. Each file is then read by its reader on the Linux side: PIL, Ghostscript
and pdfinfo/pdftotext, html5lib, xmllint with the schema, Python's csv and xlrd; the rows
of each are compared with the database's. Then a stand-alone business graph of the
headcount per department is painted. ./kx demo (tools/demo.sh) prints each file's path and
one line of what its reader found; the demo check (tools/tests/demo_check.py) asserts it.

    demo_files.py BUILD_DIR OUT_DIR DATABASE    (the build's wineserver is up)
"""
import csv
import os
import re
import sqlite3
import subprocess
import sys
from xml.dom import minidom

HERE = os.path.dirname(os.path.abspath(__file__))
TOP = os.path.dirname(HERE)
EXAMPLES = os.path.join(TOP, "examples", "reports")


def money(value):
    return f"{value:,.2f}"


class Report:
    """An example report, the SELECT that gives its rows in the database, and per row the
    texts its pages show (in order)."""

    def __init__(self, name, query, shown, library=None, totals=None):
        self.name = name
        self.source = os.path.join(EXAMPLES, name + ".srd")
        self.query = query
        self.shown = shown          # row of the query -> the texts a page shows for it
        self.library = library      # (entry, source) of a nested child saved into a library
        self.totals = totals        # (SELECT, row -> texts): the subtotals and totals shown, in order


REPORTS = [
    Report("employees", "select emp_id, first_name, last_name, salary, hire_date from employee",
           lambda r: [r["last_name"], money(r["salary"])],
           totals=("select sum(salary) as total from employee", lambda r: [money(r["total"])])),
    Report("department_salaries",
           "select d.dept_id, d.dept_name, d.location, e.emp_id, e.first_name, e.last_name, e.salary "
           "from department d join employee e on e.dept_id = d.dept_id order by d.dept_id, e.emp_id",
           lambda r: [f"{r['first_name']} {r['last_name']}", money(r["salary"])],
           totals=("select count(*) as headcount, sum(salary) as subtotal from employee group by dept_id "
                   "order by dept_id", lambda r: [f"Headcount {r['headcount']}", money(r["subtotal"])])),
    Report("department_tree",
           "select d.dept_name, e.emp_id, e.first_name, e.last_name, e.email "
           "from department d join employee e on e.dept_id = d.dept_id order by d.dept_name, e.emp_id",
           lambda r: [f"{r['first_name']} {r['last_name']}", r["email"]]),
    Report("employee_labels",
           "select e.emp_id, e.first_name, e.last_name, d.dept_name, d.location "
           "from employee e join department d on d.dept_id = e.dept_id order by e.emp_id",
           lambda r: [f"{r['first_name']} {r['last_name']}"]),
    Report("department_staff", "select dept_id, dept_name, location, budget from department order by dept_id",
           lambda r: [r["dept_name"], money(r["budget"])],
           library=("department_members", os.path.join(EXAMPLES, "nested", "department_members.srd"))),
]


class Demo:
    def __init__(self, build, out, database):
        self.build = build
        self.out = out
        self.database = database
        self.gvtool = os.path.join(build, "bin", "gvtool.exe")
        self.kxlibtool = os.path.join(build, "bin", "kxlibtool.exe")
        self.connect = f"DRIVER=SQLite3;Database={database}"
        self.output = {}  # what gvtool printed for each report

    def run(self, program, *args):
        proc = subprocess.run([os.path.join(TOP, "tools", "wine-run"), program, *args],
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=600,
                              env=dict(os.environ, KX_BUILD_DIR=self.build))
        return proc.returncode, proc.stdout.decode("utf-8", "replace").replace("\r\n", "\n")

    def path(self, name):
        return os.path.join(self.out, name)

    def rows(self, report, query=None):
        """The report's rows in the database, as {column: value}."""
        with sqlite3.connect(self.database) as db:
            cursor = db.execute(query or report.query)
            names = [d[0] for d in cursor.description]
            return [dict(zip(names, row)) for row in cursor.fetchall()]

    def write(self, report):
        """Runs gvtool over the report; its output lines."""
        w = windows_path
        p = self.path
        n = report.name
        args = [w(report.source)]
        if report.library:
            entry, source = report.library
            library = p("examples.kxl")
            if not os.path.exists(library):
                self.run(self.kxlibtool, "create", w(library))
            self.run(self.gvtool, w(source), "--save-library", w(library), entry)
            args += ["--lib", w(library)]
        for suffix in (".bmp", ".ps", ".pdf", ".html", ".xml", ".xsd", ".csv", ".xls"):
            if os.path.exists(p(n + suffix)):
                os.remove(p(n + suffix))
        args += ["--db", "ODBC", self.connect, "-r",
                 "--paint", w(p(n + ".bmp")), "800x600",
                 "--print", w(p(n + ".ps")),
                 "--save-as", "19", w(p(n + ".pdf")),
                 "--save-as", "16", w(p(n + ".html")),
                 "--xml", w(p(n + ".xml")), "--xsd", w(p(n + ".xsd")),
                 "--save-flags", "1", "--save-encoding", "4", "--save-as", "3", w(p(n + ".csv")),
                 "--save-as", "20", w(p(n + ".xls")), "--export-message"]
        code, text = self.run(self.gvtool, *args)
        self.output[n] = text
        return code, text

    def graph(self):
        """The headcount per department as a stand-alone column graph: graph.png."""
        with sqlite3.connect(self.database) as db:
            counts = db.execute("select d.dept_name, count(e.emp_id) from department d "
                                "left join employee e on e.dept_id = d.dept_id group by d.dept_id, d.dept_name "
                                "order by d.dept_name").fetchall()
        # The category axis sorts its names: the data go in that order.
        calls = ['SetTitle "Headcount per department"']
        for name, _ in counts:
            calls.append(f'InsertCategory "s:{name}" 0')
        calls.append("AddSeries Headcount 0")
        for position, (_, count) in enumerate(counts, start=1):
            calls.append(f"InsertData 1 {position} n:{count} 1")
        bmp = self.path("headcount_graph.bmp")
        args = [windows_path(self.path("graph.srd")), "--graph", "6", "1000", "500"]
        for call in calls:
            args += ["--bgr", call]
        args += ["--graph-paint", windows_path(bmp)]
        with open(self.path("graph.srd"), "w", encoding="utf-8") as f:
            f.write('release 17;\ngridvale(units=0)\ndetail(height=80)\ntable(column=(type=long name=a dbname="a"))\n')
        code, text = self.run(self.gvtool, *args)
        os.remove(self.path("graph.srd"))
        return code, text, bmp, counts


def windows_path(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


# --- The readers --------------------------------------------------------------------------------

def words(text):
    return re.sub(r"\s+", " ", text)


def in_order(text, rows):
    """How many rows show all their texts, in row order, in the text."""
    text = words(text)
    at = 0
    found = 0
    for texts in rows:
        start = at
        for t in texts:
            i = text.find(words(t), start)
            if i < 0:
                break
            start = i + len(words(t))
        else:
            found += 1
            at = text.find(words(texts[0]), at) + 1
    return found


def png_from_bmp(bmp, png):
    from PIL import Image
    with Image.open(bmp) as image:
        image.save(png)
    with Image.open(png) as image:
        image.load()
        colours = image.getcolors(1 << 24)
        return image.size, len(colours) if colours else 1 << 24


def pdf_pages(pdf):
    info = subprocess.run(["pdfinfo", pdf], stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    if info.returncode != 0:
        raise ValueError(f"pdfinfo refuses {os.path.basename(pdf)}: {info.stderr.strip()[:200]}")
    return int(re.search(r"^Pages:\s+(\d+)", info.stdout, re.M).group(1))


def pdf_text(pdf):
    proc = subprocess.run(["pdftotext", "-layout", "-enc", "UTF-8", pdf, "-"], stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE)
    if proc.returncode != 0:
        raise ValueError(f"pdftotext refuses {os.path.basename(pdf)}: {proc.stderr.decode()[:200]}")
    return proc.stdout.decode("utf-8")


def ghostscript(*args):
    proc = subprocess.run(["gs", "-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", *args],
                          stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    if proc.returncode != 0:
        lines = [line for line in proc.stdout.decode("utf-8", "replace").splitlines() if line.strip()]
        raise ValueError("Ghostscript stops: " + (lines[0] if lines else f"exit {proc.returncode}"))


def html_text(path):
    import html5lib
    with open(path, "rb") as f:
        document = html5lib.parse(f, namespaceHTMLElements=False)  # UTF-8 by its byte-order mark
    body = document.find("body")
    return " ".join((body if body is not None else document).itertext())


def xml_rows(path, xsd):
    """The rows of the XML data: each element whose children are all leaves, as
    {tag: text}, with the leaves of the elements around it (a group's values)."""
    proc = subprocess.run(["xmllint", "--noout", "--schema", xsd, path], stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE)
    if proc.returncode != 0:
        raise ValueError("xmllint refuses it: " + proc.stderr.decode("utf-8", "replace").strip()[:300])
    document = minidom.parse(path)

    def elements(node):
        return [c for c in node.childNodes if c.nodeType == c.ELEMENT_NODE]

    def text(node):
        return "".join(c.data for c in node.childNodes if c.nodeType in (c.TEXT_NODE, c.CDATA_SECTION_NODE))

    rows = []

    def walk(node, around):
        children = elements(node)
        leaves = {c.tagName: text(c) for c in children if not elements(c)}
        inner = [c for c in children if elements(c)]
        if leaves and not inner and node is not document.documentElement:
            rows.append({**around, **leaves})
        for c in inner:
            walk(c, {**around, **leaves})

    walk(document.documentElement, {})
    return rows


def table_rows(cells):
    """Rows of a table under its heading line, as {heading: cell}."""
    if not cells:
        return []
    names = [str(c) for c in cells[0]]
    return [dict(zip(names, row)) for row in cells[1:]]


def csv_rows(path):
    with open(path, newline="", encoding="utf-8-sig") as f:
        return table_rows(list(csv.reader(f)))


def xls_rows(path):
    import xlrd
    book = xlrd.open_workbook(path)
    sheet = book.sheet_by_index(0)
    return table_rows([sheet.row_values(i) for i in range(sheet.nrows)])


def same(value, cell):
    """A database value and a file's cell agree (numbers by value, dates as YYYY-MM-DD)."""
    if value is None:
        return cell in ("", None)
    if isinstance(value, (int, float)):
        try:
            return abs(float(cell) - float(value)) < 0.005
        except (TypeError, ValueError):
            return False
    return str(cell) == str(value) or str(cell).startswith(str(value) + "T")


def mismatches(rows, cells):
    """The database rows (dicts) the file's rows do not give back, value by value, in
    order, over the columns both have."""
    wrong = [want for want, got in zip(rows, cells)
             if not set(want) & set(got) or any(not same(want[k], got[k]) for k in set(want) & set(got))]
    return wrong + rows[len(cells):]


class Finding:
    """One file and what its reader found; `problem` when it was refused or differs."""

    def __init__(self, path, what, problem=None):
        self.path = path
        self.what = what
        self.problem = problem

    def line(self, top):
        shown = os.path.relpath(self.path, top)
        return f"{shown}: {self.what}" + (f"  ** {self.problem}" if self.problem else "")


def check(demo, report, rows):
    """Reads every file of the report; one Finding per file."""
    p = demo.path
    n = report.name
    found = []
    want = len(rows)
    shown = [[t for t in report.shown(r) if t] for r in rows]
    totals = [report.totals[1](r) for r in demo.rows(report, report.totals[0])] if report.totals else []

    def add(path, reader):
        if not os.path.exists(path) or os.path.getsize(path) == 0:
            found.append(Finding(path, "missing" if not os.path.exists(path) else "empty",
                                 "not written" if not os.path.exists(path) else "empty"))
            return
        try:
            what, problem = reader(path)
        except Exception as error:  # noqa: BLE001 - a reader's refusal is the finding
            what, problem = f"{os.path.getsize(path):,} bytes", str(error)
        found.append(Finding(path, what, problem))

    def rows_problem(got, text=None):
        if got != want:
            return f"{got} of {want} rows as in the database"
        if text is not None and in_order(text, totals) != len(totals):
            return f"{in_order(text, totals)} of {len(totals)} subtotals and totals as in the database"
        return None

    def values_problem(wrong):
        if not wrong:
            return None
        first = ", ".join(f"{k}={v}" for k, v in list(wrong[0].items())[:4])
        return f"{want - len(wrong)} of {want} rows as in the database (first other: {first})"

    bmp, png = p(n + ".bmp"), p(n + ".png")
    if os.path.exists(bmp) and os.path.getsize(bmp) > 0:
        try:
            size, colours = png_from_bmp(bmp, png)
            found.append(Finding(png, f"the control painted, {size[0]}x{size[1]}, {colours} colours, "
                                      f"{os.path.getsize(png):,} bytes", None if colours > 1 else "a blank picture"))
        except Exception as error:  # noqa: BLE001 - a reader's refusal is the finding
            found.append(Finding(bmp, f"{os.path.getsize(bmp):,} bytes", f"PIL refuses it: {error}"))
        os.remove(bmp)
    else:
        found.append(Finding(png, "missing", "gvtool --paint wrote no picture"))

    def printed(path):
        pdf = p(n + "-printed.pdf")
        ghostscript("-sDEVICE=pdfwrite", f"-sOutputFile={pdf}", path)
        ghostscript("-sDEVICE=png16m", "-r72", "-dFirstPage=1", "-dLastPage=1", f"-sOutputFile={p(n + '-printed-page1.png')}",
                    pdf)
        pages = pdf_pages(pdf)
        text = pdf_text(pdf)
        got = in_order(text, shown)
        return f"{pages} printed pages, {got} rows shown, {os.path.getsize(path):,} bytes of PostScript", \
            rows_problem(got, text)

    add(p(n + ".ps"), printed)
    if os.path.exists(p(n + "-printed.pdf")):
        found.append(Finding(p(n + "-printed.pdf"), f"PDF of the printed pages, {os.path.getsize(p(n + '-printed.pdf')):,} bytes"))
        add(p(n + "-printed-page1.png"), lambda path: (f"page 1, {os.path.getsize(path):,} bytes", None))

    def engine_pdf(path):
        pages = pdf_pages(path)
        text = pdf_text(path)
        got = in_order(text, shown)
        return f"{pages} pages, {got} rows shown, {os.path.getsize(path):,} bytes", rows_problem(got, text)

    add(p(n + ".pdf"), engine_pdf)

    def web(path):
        text = html_text(path)
        got = in_order(text, shown)
        return f"web page, {got} rows shown, {os.path.getsize(path):,} bytes", rows_problem(got, text)

    add(p(n + ".html"), web)

    def xml(path):
        cells = xml_rows(path, p(n + ".xsd"))
        return f"valid against {n}.xsd, {len(cells)} rows, {os.path.getsize(path):,} bytes", \
            values_problem(mismatches(rows, cells))

    add(p(n + ".xml"), xml)
    add(p(n + ".xsd"), lambda path: (f"XML Schema, {os.path.getsize(path):,} bytes", None))

    def comma(path):
        cells = csv_rows(path)
        return f"{len(cells)} rows under a heading line, {os.path.getsize(path):,} bytes", \
            values_problem(mismatches(rows, cells))

    add(p(n + ".csv"), comma)

    def sheet(path):
        cells = xls_rows(path)
        return f"worksheet of {len(cells)} rows under headings, {os.path.getsize(path):,} bytes", \
            values_problem(mismatches(rows, cells))

    add(p(n + ".xls"), sheet)
    return found


def check_graph(demo, bmp, counts):
    png = bmp[:-4] + ".png"
    if not os.path.exists(bmp):
        return Finding(png, "missing", "not written")
    size, colours = png_from_bmp(bmp, png)
    os.remove(bmp)
    return Finding(png, f"column graph of {len(counts)} departments, picture {size[0]}x{size[1]}, "
                        f"{os.path.getsize(png):,} bytes", None if colours > 1 else "a blank picture")


def main(build, out, database):
    demo = Demo(build, out, database)
    os.makedirs(out, exist_ok=True)
    problems = 0
    top = os.getcwd()
    for report in REPORTS:
        rows = demo.rows(report)
        print(f"== {os.path.relpath(report.source, TOP)}: {len(rows)} rows, and what the engine makes of them")
        code, text = demo.write(report)
        if code != 0:
            print(text.rstrip())
            print(f"gvtool exited {code}")
            problems += 1
            continue
        for finding in check(demo, report, rows):
            print("  " + finding.line(top))
            problems += finding.problem is not None
    print("== a stand-alone business graph: the headcount per department")
    code, text, bmp, counts = demo.graph()
    finding = check_graph(demo, bmp, counts)
    print("  " + finding.line(top))
    problems += finding.problem is not None
    if problems:
        print(f"== {problems} files were refused by their readers or differ from the database: the lines marked **")
    return problems


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    sys.exit(1 if main(*sys.argv[1:]) else 0)
