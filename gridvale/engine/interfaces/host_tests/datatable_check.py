"""Rows exchanged with a host's table through gvtool's --datatable-in and --datatable-out
(semantic slots 97 and 98), the table a tab-separated UTF-8 file.

Python's csv module writes the table (texts quoted, with quotes, tabs, CR LF, a lone LF
and characters beyond the BMP; \\N nulls in every column; numbers, dates, date-times and
times unquoted), gvtool imports it into a report and exports the report again, and the
csv module must read back every value. A file with a value a column cannot take (a text
in a number column, a text past char(n), 30 February) gets the status and the row and
column named, and the report keeps its rows. Random tables never crash gvtool."""
import csv
import io
import os
import random

import kxcheck

REPORT = ("release 17;\r\ngridvale(units=1 processing=0)\r\n"
          "header(height=0)\r\ndetail(height=20)\r\nsummary(height=0)\r\nfooter(height=0)\r\n"
          'table(column=(type=char(20) name=t dbname="t") column=(type=number name=n dbname="n")'
          ' column=(type=long name=l dbname="l") column=(type=decimal(2) name=d dbname="d")'
          ' column=(type=date name=dt dbname="dt") column=(type=datetime name=ts dbname="ts")'
          ' column=(type=time name=tm dbname="tm"))\r\n')
NAMES = ["t", "n", "l", "d", "dt", "ts", "tm"]
NULL = "\\N"
# Texts are quoted; None is a null.
ROWS = [
    ['say "hi"\tthere', "-1234.5625", "2147483647", "-98765.43", "2024-02-29", "1999-12-31 23:59:58.123456",
     "07:08:09.000010"],
    ["one\r\ntwo\nthree", None, "-2147483648", "0.5", None, "0001-01-01 00:00:00", None],
    ["\U0001F600 caf\u00e9 \u4e2d" + "x" * 12, "1e+300", None, None, "9999-12-31", None, "23:59:59.999999"],
    ["", "0", "0", "0", None, None, None],
    [None, "0.1", "12", "12.34", "2000-01-01", "2000-01-01 12:00:00", "00:00:00"],
]


class Raw(str):
    """A field written as it stands."""


def write_table(path, names, rows):
    """The table as gvtool reads it: texts quoted (the csv module doubles inner quotes)."""
    out = io.StringIO(newline="")
    writer = csv.writer(out, delimiter="\t", quotechar='"', lineterminator="\r\n", quoting=csv.QUOTE_MINIMAL)
    writer.writerow(names)
    for row in rows:
        line = []
        for c, value in enumerate(row):
            if isinstance(value, Raw):
                line.append(value)
            elif value is None:
                line.append(NULL)
            elif c == 0:
                line.append('"' + value.replace('"', '""') + '"')
            else:
                line.append(value)
        out.write("\t".join(line) + "\r\n")
    with open(path, "w", encoding="utf-8", newline="") as f:
        f.write(out.getvalue())
    return kxcheck.windows_path(path)


def read_table(path):
    with open(path, encoding="utf-8", newline="") as f:
        return list(csv.reader(f, delimiter="\t", quotechar='"'))


def canonical(column, value):
    """A value as compared: None for null, numbers as floats, moments without a zero fraction."""
    if value == NULL or value is None:
        return None
    if column in (1, 2, 3):
        return float(value)
    if column in (5, 6) and value.endswith(".000000"):
        return value[:-7]
    return value


def gvtool(*args):
    _, out = kxcheck.run("gvtool", *args)
    return out.rstrip("\n").split("\n") if out.strip() else []


def main():
    checks = kxcheck.Checks()
    with kxcheck.temp_dir() as folder:
        report = os.path.join(folder, "report.srd")
        with open(report, "w", encoding="utf-8", newline="") as f:
            f.write(REPORT)
        report = kxcheck.windows_path(report)
        source = write_table(os.path.join(folder, "in.tsv"), NAMES, ROWS)
        out = os.path.join(folder, "out.tsv")

        lines = gvtool(report, "--datatable-in", source, "--datatable-out", kxcheck.windows_path(out))
        checks.equal("round trip answers", lines, [str(len(ROWS)), str(len(ROWS))])
        table = read_table(out)
        checks.equal("names", table[0] if table else None, NAMES)
        checks.equal("rows", len(table) - 1, len(ROWS))
        for r, (got, want) in enumerate(zip(table[1:], ROWS), 1):
            for c, name in enumerate(NAMES):
                checks.equal(f"row {r} {name}", canonical(c, got[c] if c < len(got) else "?"), canonical(c, want[c]))

        # Appended rows follow the ones there.
        lines = gvtool(report, "--datatable-in", source, "--datatable-in", source, "append", "--datatable-out",
                       kxcheck.windows_path(out))
        checks.equal("append answers", lines, ["5", "5", "10"])
        checks.equal("appended rows", len(read_table(out)) - 1, 10)

        # Bad files: the status with the cell, and the rows imported before stay.
        bad = [
            ("text in a number", 3, 2, '"x"', -23),
            ("text past char(20)", 2, 1, '"' + "y" * 21 + '"', -24),
            ("30 February", 4, 5, "2023-02-30", -24),
        ]
        for label, row, column, field, status in bad:
            rows = [list(r) for r in ROWS]
            rows[row - 1][column - 1] = Raw(field)
            path = write_table(os.path.join(folder, "bad.tsv"), NAMES, rows)
            lines = gvtool(report, "--datatable-in", source, "--datatable-in", path, "--datatable-out",
                           kxcheck.windows_path(out))
            checks.equal(label, lines, [str(len(ROWS)), f"{status} row {row} column {column}", str(len(ROWS))])
            checks.equal(f"{label}: rows kept", len(read_table(out)) - 1, len(ROWS))

        # Random tables: any answer but a crash.
        chooser = random.Random(20261228)
        pieces = ['"a"', '"q""uote"', '"tab\there"', '"\U0001F600"', NULL, "1", "-2.5", "1e400", "2024-13-01",
                  "2024-01-31", "25:00:00", "12:00:00", "2024-01-01 10:00:00", "x", ""]
        for n in range(12):
            names = [chooser.choice(NAMES + ["other"]) for _ in range(chooser.randint(1, 5))]
            rows = ["\t".join(chooser.choice(pieces) for _ in names) for _ in range(chooser.randint(0, 4))]
            path = os.path.join(folder, f"random{n}.tsv")
            with open(path, "w", encoding="utf-8", newline="") as f:
                f.write("\r\n".join(["\t".join(names)] + rows) + "\r\n")
            code, output = kxcheck.run("gvtool", report, "--datatable-in", kxcheck.windows_path(path),
                                       "--datatable-out", kxcheck.windows_path(out), check=False)
            checks.equal(f"random table {n} exit", code, 0)
            checks.true(f"random table {n} answers twice: {output!r}", len(output.strip().split("\n")) == 2)
    checks.done()


main()
