# kx_add_test: FOCUS DATABASE PRINTER
"""The pages of whole reports, read back on the Linux side. The example report, the example
tree report, a grouped and a tree report retrieve their rows from SQLite and from PostgreSQL;
gvtool prints each to the "KX PostScript" printer and saves it as PDF, once window-less
(through the print proxy) and once after its control window was painted. Ghostscript must
render every PostScript file; pdftotext of the PostScript's pages and of the PDF must hold
every row value, group subtotal and total in order; the print and the PDF have as many
pages; and both roads give the same pages. A crosstab generated from a report's own rows
(gvtool --crosstab-def) wide enough for several sheets across prints and saves the same
sheets on both roads, the print's as the PDF's, each column's header with its values and
total, the Grand Total column with its totals."""
import decimal
import os
import shutil
import subprocess
import sys

import kxcheck

for tool in ("gs", "pdfinfo", "pdftotext"):
    if not shutil.which(tool):
        sys.exit(f"{tool} is missing: tools/setup/setup.sh installs ghostscript and poppler-utils")

CENT = decimal.Decimal("0.01")


def money(value):
    """A value as the format "#,##0.00" shows it."""
    return f"{decimal.Decimal(value).quantize(CENT, rounding=decimal.ROUND_HALF_UP):,.2f}"


# --- the data: portable SQL that loads on both databases ----------------------------------

COUNTRIES = ["Österreich", "Brasil", "Canada", "Danmark", "España", "France"]
INVOICES = [(i, COUNTRIES[(i * 7) % len(COUNTRIES)], f"Kunde {i:03d} Ølstad" if i % 5 == 0 else f"Customer {i:03d}",
             decimal.Decimal(i * 137 % 2000 + 99) / 100) for i in range(1, 121)]
TREE = [(n, f"Region {'NSEW'[n % 4]}", f"Shop {n % 3 + 1}", n * 11) for n in range(1, 91)]


def data_sql():
    lines = ["DROP TABLE IF EXISTS pc_inv;", "DROP TABLE IF EXISTS pc_tree;",
             "CREATE TABLE pc_inv (id INTEGER PRIMARY KEY, country VARCHAR(40), cust VARCHAR(40), total DECIMAL(10,2));",
             "CREATE TABLE pc_tree (n INTEGER PRIMARY KEY, region VARCHAR(20), shop VARCHAR(20), amount INTEGER);"]
    lines += [f"INSERT INTO pc_inv VALUES ({i}, '{c}', '{u}', {t});" for i, c, u, t in INVOICES]
    lines += [f"INSERT INTO pc_tree VALUES ({n}, '{r}', '{s}', {a});" for n, r, s, a in TREE]
    return "\n".join(lines) + "\n"


DROP_SQL = ("DROP TABLE IF EXISTS pc_inv;\nDROP TABLE IF EXISTS pc_tree;\nDROP TABLE IF EXISTS employee;\n"
            "DROP TABLE IF EXISTS department;\n")

# --- the reports ------------------------------------------------------------------------------

GROUPED = (
    "release 17;\r\n"
    "gridvale(units=0 color=16777215 processing=0)\r\n"
    "header(height=60)\r\ndetail(height=64)\r\nsummary(height=64)\r\nfooter(height=60)\r\n"
    'table(column=(type=long name=id dbname="pc_inv.id" key=yes)\r\n'
    ' column=(type=char(40) name=country dbname="pc_inv.country")\r\n'
    ' column=(type=char(40) name=cust dbname="pc_inv.cust")\r\n'
    ' column=(type=decimal(2) name=total dbname="pc_inv.total")\r\n'
    ' retrieve="SELECT id, country, cust, total FROM pc_inv ORDER BY country, id")\r\n'
    'group(level=1 header.height=64 trailer.height=64 by=("country"))\r\n'
    'text(band=header text="Invoices" x="9" y="4" height="56" width="600" name=t_title)\r\n'
    'column(band=header.1 id=2 x="9" y="4" height="56" width="600" name=country)\r\n'
    'column(band=detail id=1 x="9" y="4" height="56" width="150" name=id)\r\n'
    'column(band=detail id=3 x="170" y="4" height="56" width="600" name=cust)\r\n'
    'column(band=detail id=4 alignment="1" x="780" y="4" height="56" width="300" format="#,##0.00" name=total)\r\n'
    'compute(band=trailer.1 expression="sum(total for group 1)" alignment="1" x="780" y="4" height="56" '
    'width="300" format="#,##0.00" name=gsum)\r\n'
    'compute(band=summary expression="sum(total for all)" alignment="1" x="780" y="4" height="56" width="300" '
    'format="#,##0.00" name=all_sum)\r\n'
    "compute(band=footer expression=\"'Page ' + string(page()) + ' of ' + string(pagecount())\" "
    'x="9" y="4" height="52" width="600" name=c_page)\r\n')

TREE_REPORT = (
    "release 17;\r\n"
    "gridvale(units=1 color=16777215 processing=0)\r\n"
    "header(height=24)\r\ndetail(height=20)\r\nsummary(height=24)\r\nfooter(height=0)\r\n"
    'table(column=(type=long name=n dbname="n") column=(type=char(20) name=region dbname="region")\r\n'
    ' column=(type=char(20) name=shop dbname="shop") column=(type=long name=amount dbname="amount")\r\n'
    ' retrieve="select n, region, shop, amount from pc_tree order by region, shop, n")\r\n'
    'group(level=1 header.height=20 trailer.height=0 by=("region"))\r\n'
    'group(level=2 header.height=20 trailer.height=0 by=("shop"))\r\n'
    'text(band=header text="Shops" x="4" y="2" height="20" width="200" name=t_title)\r\n'
    'column(band=header.1 id=2 x="4" y="1" height="18" width="200" name=region)\r\n'
    'column(band=header.2 id=3 x="4" y="1" height="18" width="200" name=shop)\r\n'
    'column(band=detail id=1 x="4" y="1" height="18" width="80" name=n)\r\n'
    'column(band=detail id=4 alignment="1" x="100" y="1" height="18" width="100" name=amount)\r\n'
    'compute(band=summary expression="sum(amount for all)" alignment="1" x="100" y="2" height="20" width="100" '
    'name=c_total)\r\n'
    "tree(type=1 defaultexpandtolevel=3 indent=32 showconnectlines=yes)\r\n")


def grouped_lines():
    lines = [["Invoices"]]
    ordered = sorted(INVOICES, key=lambda r: (r[1], r[0]))
    for country in sorted(set(r[1] for r in INVOICES)):
        rows = [r for r in ordered if r[1] == country]
        lines.append([country])
        lines += [[str(i), *cust.split(), money(total)] for i, _, cust, total in rows]
        lines.append([money(sum(r[3] for r in rows))])
    lines.append([money(sum(r[3] for r in INVOICES))])
    return lines


def tree_lines():
    lines = [["Shops"]]
    ordered = sorted(TREE, key=lambda r: (r[1], r[2], r[0]))
    region = shop = None
    for n, r, s, a in ordered:
        if r != region:
            lines.append(r.split())
            region, shop = r, None
        if s != shop:
            lines.append(s.split())
            shop = s
        lines.append([str(n), str(a)])
    lines.append([str(sum(r[3] for r in TREE))])
    return lines


def department_tree_lines(rows):
    """The example tree report over the rows of its own SELECT: each department's node line,
    then its employees."""
    lines = [["Departments", "and", "their", "staff"]]
    department = None
    for dept_name, emp_id, first, last, email in rows:
        if dept_name != department:
            lines.append(dept_name.split())
            department = dept_name
        # A null e-mail address prints as nothing (odbcprobe shows it as NULL).
        lines.append([emp_id, *f"{first} {last}".split(), *([] if email == "NULL" else [email])])
    return lines


def employee_lines(rows):
    """The example report over the rows of its own SELECT, in the order they came."""
    lines = [["Employee", "Salary"]]
    lines += [[emp_id, *last.split(), money(salary)] for emp_id, _, last, salary, _ in rows]
    lines.append([money(sum(decimal.Decimal(r[3]) for r in rows))])
    return lines


# --- running and reading ------------------------------------------------------------------

def query(connect, sql):
    """The rows of a query through the same ODBC driver, as odbcprobe prints them."""
    _, out = kxcheck.run("odbcprobe", connect, sql)
    lines = out.splitlines()
    return [line.split("\t") for line in lines[1:-1]]


def load(connect, folder, name, text):
    path = os.path.join(folder, name)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)
    kxcheck.run("odbcprobe", connect, "-f", kxcheck.windows_path(path), "select 1")


def pdf_pages(pdf):
    info = subprocess.run(["pdfinfo", pdf], check=True, stdout=subprocess.PIPE, text=True).stdout
    count = int(next(line.split()[1] for line in info.splitlines() if line.startswith("Pages:")))
    return [subprocess.run(["pdftotext", "-layout", "-f", str(n), "-l", str(n), pdf, "-"], check=True,
                           stdout=subprocess.PIPE, text=True).stdout for n in range(1, count + 1)]


def missing_in_order(pages, expected):
    """The first expected line not found, in order, among the pages' lines (None: all)."""
    lines = [line.split() for page in pages for line in page.splitlines()]
    at = 0
    for want in expected:
        while at < len(lines) and lines[at] != want:
            at += 1
        if at == len(lines):
            return want
        at += 1
    return None


class Output:
    """One road's print and PDF of a report."""

    def __init__(self, checks, folder, what, args, windowed):
        self.what = what
        ps = os.path.join(folder, what + ".ps")
        pdf = os.path.join(folder, what + ".pdf")
        before = ["--paint", kxcheck.windows_path(os.path.join(folder, what + ".bmp"))] if windowed else []
        _, out = kxcheck.run("gvtool", *args, *before, "--save-as", "19", kxcheck.windows_path(pdf),
                             "--print", kxcheck.windows_path(ps))
        results = out.strip().splitlines()[-2:]
        checks.equal(f"{what}: the save's and the print's results", results, ["0", "0"])
        self.printed = []
        self.saved = []
        if os.path.exists(ps):
            rendered = os.path.join(folder, what + "_ps.pdf")
            gs = subprocess.run(["gs", "-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=pdfwrite",
                                 f"-sOutputFile={rendered}", ps], stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                text=True)
            checks.true(f"{what}: Ghostscript renders the PostScript: {gs.stdout[-400:]!r}",
                        gs.returncode == 0 and "Error" not in gs.stdout)
            if gs.returncode == 0:
                self.printed = pdf_pages(rendered)
        else:
            checks.true(f"{what}: no PostScript file", False)
        if os.path.exists(pdf):
            self.saved = pdf_pages(pdf)
        else:
            checks.true(f"{what}: no PDF file", False)

    def check(self, checks, expected):
        checks.true(f"{self.what}: pages printed", len(self.printed) > 1)
        checks.equal(f"{self.what}: the PDF's pages against the print's", len(self.saved), len(self.printed))
        checks.equal(f"{self.what}: the print's first line missing in order", missing_in_order(self.printed, expected),
                     None)
        checks.equal(f"{self.what}: the PDF's first line missing in order", missing_in_order(self.saved, expected),
                     None)


def page_words(pages):
    return [page.split() for page in pages]


# A crosstab of a year per column: Brazil has the year's last two digits, Chile 100, so each
# column total (the year less 1900) and the grand totals (171, 1800, 1971) tell their column.
CROSSTAB_YEARS = range(2001, 2019)
CROSSTAB_REPORT = (
    "release 17;\n"
    "gridvale(units=0 processing=0)\n"
    "header(height=72)\ndetail(height=72)\n"
    'table(column=(type=char(40) name=country dbname="country")\n'
    ' column=(type=long name=yr dbname="yr")\n'
    ' column=(type=long name=amount dbname="amount"))\n'
    'column(band=detail id=1 x="9" y="4" height="60" width="600" name=country)\n'
    'crosstab(band=foreground columns="yr" rows="country" values="sum(amount for crosstab)" '
    'sourcenames="country, yr, amount")\n'
    "data(" + ", ".join(f'"Brazil", {y}, {y - 2000}, "Chile", {y}, 100' for y in CROSSTAB_YEARS) + ")\n")


def check_crosstab_sheets(checks, road):
    """Every sheet of a crosstab road holds headers, each year's header with its column
    total, and the Grand Total column its header with the three grand totals."""
    for kind, pages in (("print", road.printed), ("PDF", road.saved)):
        what = f"{road.what} {kind}"
        words = page_words(pages)
        checks.true(f"{what}: more than one sheet across: {len(words)}", len(words) > 1)
        shown = []
        for n, page in enumerate(words, 1):
            years = [y for y in CROSSTAB_YEARS if str(y) in page]
            shown += years
            checks.true(f"{what}: sheet {n} holds a column header: {page}", years or "Total" in page)
            checks.equal(f"{what}: sheet {n}'s column totals", [y for y in years if str(y - 1900) not in page], [])
        checks.equal(f"{what}: every year's column once", shown, list(CROSSTAB_YEARS))
        grand = [n for n, page in enumerate(words, 1) if "1971" in page]
        checks.equal(f"{what}: the sheet of the grand total", grand, [len(words)])
        checks.true(f"{what}: the Grand Total column's header and totals on its sheet",
                    bool(grand) and all(t in words[-1] for t in ("Grand", "Total", "171", "1800")))


def databases():
    """(name, ODBC connection) of each database: SQLite in the folder, the PostgreSQL test
    cluster when one runs."""
    found = []
    settings = kxcheck.postgresql()
    if settings:
        found.append(("postgresql", f"{settings['connect']};UID={settings['user']};PWD={settings['password']}"))
    return found


def main():
    checks = kxcheck.Checks()
    with kxcheck.temp_dir() as folder:
        sqlite = os.path.join(folder, "pages.db")
        sides = [("sqlite", f"DRIVER=SQLite3;Database={sqlite}")] + databases()
        sources = {}
        for name, text in (("grouped", GROUPED), ("tree", TREE_REPORT)):
            sources[name] = os.path.join(folder, name + ".srd")
            with open(sources[name], "w", encoding="utf-8") as f:
                f.write(text)
        sources["employees"] = kxcheck.fixture("examples", "reports", "employees.srd")
        sources["department_tree"] = kxcheck.fixture("examples", "reports", "department_tree.srd")

        for side, connect in sides:
            kxcheck.run("odbcprobe", connect, "-f", kxcheck.windows_path(kxcheck.fixture("examples", "sample_db.sql")),
                        "select 1")
            load(connect, folder, side + "_data.sql", data_sql())
            try:
                employees = query(connect, "select emp_id, first_name, last_name, salary, hire_date from employee")
                departments = query(connect, "select d.dept_name, e.emp_id, e.first_name, e.last_name, e.email "
                                             "from department d join employee e on e.dept_id = d.dept_id "
                                             "order by d.dept_name, e.emp_id")
                expected = {"employees": employee_lines(employees), "grouped": grouped_lines(),
                            "tree": tree_lines(), "department_tree": department_tree_lines(departments)}
                for name, lines in expected.items():
                    args = [kxcheck.windows_path(sources[name]), "--db", "ODBC", connect, "-r"]
                    roads = [Output(checks, folder, f"{side}_{name}_{road}", args, road == "windowed")
                             for road in ("windowless", "windowed")]
                    for road in roads:
                        road.check(checks, lines)
                    proxy, windowed = roads
                    checks.equal(f"{side} {name}: the window-less print's pages against the windowed one's",
                                 page_words(proxy.printed), page_words(windowed.printed))
                    checks.equal(f"{side} {name}: the window-less PDF's pages against the windowed one's",
                                 page_words(proxy.saved), page_words(windowed.saved))
            finally:
                load(connect, folder, side + "_drop.sql", DROP_SQL)

        crosstab = os.path.join(folder, "crosstab.srd")
        with open(crosstab, "w", encoding="utf-8") as f:
            f.write(CROSSTAB_REPORT)
        args = [kxcheck.windows_path(crosstab), "--crosstab-def", "static"]
        proxy, windowed = [Output(checks, folder, f"crosstab_{road}", args, road == "windowed")
                           for road in ("windowless", "windowed")]
        for road in (proxy, windowed):
            check_crosstab_sheets(checks, road)
            checks.equal(f"{road.what}: the PDF's sheets against the print's", page_words(road.saved),
                         page_words(road.printed))
        checks.equal("crosstab: the window-less print's sheets against the windowed one's",
                     page_words(proxy.printed), page_words(windowed.printed))
        checks.equal("crosstab: the window-less PDF's sheets against the windowed one's",
                     page_words(proxy.saved), page_words(windowed.saved))
    checks.done()


if __name__ == "__main__":
    main()
