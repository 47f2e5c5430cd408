"""The sums of a crosstab over a decimal column are decimals: a static and a dynamic
crosstab (gvtool --crosstab-def) of 0.10 + 0.20 hold 0.30 in decimal columns, and their
CSV (Python's csv), worksheet (xlrd), SQL INSERT statements (run into SQLite), text and
report file (read back by --load-qfr) give 0.3, never a binary double's 0.30000000000000004;
the grand total adds up the decimal columns, and an average stays a decimal too."""
import csv
import decimal
import os
import sqlite3
import sys

import kxcheck

try:
    import xlrd
except ImportError as missing:
    sys.exit(f"crosstab_decimal_check needs python3-xlrd (tools/setup/setup.sh): {missing}")

REPORT = """release 17;
gridvale(units=0 processing=0)
header(height=72)
detail(height=72)
table(column=(type=char(40) name=country dbname="country")
 column=(type=long name=yr dbname="yr")
 column=(type=decimal(2) name=amount dbname="amount"))
column(band=detail id=1 x="9" y="4" height="60" width="600" name=country)
crosstab(band=foreground columns="yr" rows="country" values="{values}" sourcenames="country, yr, amount")
data("Brazil", 2024, 0.10, "Brazil", 2024, 0.20, "Brazil", 2025, 1.00, "Chile", 2024, 2.00, "Chile", 2025, 3.00)
"""

SUM = "sum(amount for crosstab)"


def main():
    checks = kxcheck.Checks()
    with kxcheck.temp_dir() as folder:
        def path(name):
            return os.path.join(folder, name)

        def win(name):
            return kxcheck.windows_path(path(name))

        def gvtool(values, *operations):
            source = path("sums.srd")
            with open(source, "w", encoding="utf-8") as f:
                f.write(REPORT.replace("{values}", values))
            _, out = kxcheck.run("gvtool", kxcheck.windows_path(source), *operations)
            return out.splitlines()

        def csv_rows(name):
            with open(path(name), newline="", encoding="utf-8") as f:
                return list(csv.reader(f))

        for kind in ("static", "dynamic"):
            out = gvtool(SUM, "--crosstab-def", kind, "-d", "amount.coltype amount_1.coltype",
                         "-d", "grand_sum_amount.expression",
                         "-d", "evaluate('string(grand_sum_amount)', 1) evaluate('string(sum(amount for all))', 1)",
                         "--save-encoding", "-1", "--save-as", "3", win(kind + ".csv"),
                         "--save-as", "2", win(kind + ".txt"), "--save-as", "10", win(kind + ".sql"),
                         "--save-as", "1", win(kind + ".xls"), "--save-file", win(kind + ".gvf"))
            checks.equal(f"{kind}: the crosstab made", out[:1], ["1"])
            # A describe of several items answers each on a line of its own.
            checks.equal(f"{kind}: the data columns' types", out[1:3], ["decimal(2)", "decimal(2)"])
            checks.equal(f"{kind}: the grand total adds up decimals", out[3:4], ["crosstabsumdec(1)"])
            checks.equal(f"{kind}: the grand total and the column total", out[4:6], ["1.3", "2.3"])

            checks.equal(f"{kind}: the CSV rows", csv_rows(kind + ".csv"),
                         [["Brazil", "0.30", "1.00"], ["Chile", "2.00", "3.00"]])

            with open(path(kind + ".txt"), encoding="utf-8-sig", errors="replace") as f:
                text = [line.rstrip("\r\n").split("\t") for line in f if line.strip()]
            checks.equal(f"{kind}: the text rows", text, [["Brazil", "0.3", "1"], ["Chile", "2", "3"]])

            sheet = xlrd.open_workbook(path(kind + ".xls")).sheet_by_index(0)
            cells = [sheet.row_values(r) for r in range(sheet.nrows)]
            checks.equal(f"{kind}: the worksheet's cells", [[repr(v) for v in row] for row in cells],
                         [["'Brazil'", "0.3", "1.0"], ["'Chile'", "2.0", "3.0"]])

            with open(path(kind + ".sql"), encoding="utf-8-sig") as f:
                statements = f.read()
            checks.true(f"{kind}: the INSERT statements hold the decimal: {statements!r}",
                        "'Brazil', 0.30, 1.00" in statements and "0000" not in statements)
            database = sqlite3.connect(":memory:")
            table = statements.split('"')[1]
            database.execute(f'create table "{table}" (country text, amount text, amount_1 text)')
            database.executescript(statements)
            stored = database.execute(f'select country, amount, amount_1 from "{table}" order by 1').fetchall()
            checks.equal(f"{kind}: the rows the statements store",
                         [(c, decimal.Decimal(a), decimal.Decimal(b)) for c, a, b in stored],
                         [("Brazil", decimal.Decimal("0.30"), decimal.Decimal("1.00")),
                          ("Chile", decimal.Decimal("2.00"), decimal.Decimal("3.00"))])

            # The report file keeps the decimal columns and their values.
            out = gvtool(SUM, "--load-qfr", win(kind + ".gvf"), "-d", "amount.coltype",
                         "--save-encoding", "-1", "--save-as", "3", win(kind + "_file.csv"))
            checks.equal(f"{kind}: the report file's column", out[1:2], ["decimal(2)"])
            checks.equal(f"{kind}: the report file's rows", csv_rows(kind + "_file.csv"),
                         [["Brazil", "0.30", "1.00"], ["Chile", "2.00", "3.00"]])

        # An average of decimals is a decimal; a count stays a number.
        out = gvtool("avg(amount for crosstab), count(amount for crosstab)", "--crosstab-def", "static",
                     "-d", "amount.coltype amount_1.coltype", "-d", "grand_avg_amount.expression",
                     "--save-encoding", "-1", "--save-as", "3", win("avg.csv"))
        checks.equal("the average's and the count's types", out[1:3], ["decimal(2)", "number"])
        checks.equal("the average's grand total", out[3:4], ["crosstabavgdec(1)"])
        checks.equal("the average and count cells", [row[:3] for row in csv_rows("avg.csv")],
                     [["Brazil", "0.15", "2"], ["Chile", "2.00", "1"]])
    checks.done()


if __name__ == "__main__":
    main()
