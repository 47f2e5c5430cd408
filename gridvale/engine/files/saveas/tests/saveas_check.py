"""Text files of save-as type 2 checked on the Linux side: gvtool saves a report's rows
(Latin, Greek, Cyrillic and the euro sign, quotes, a tab and a line break inside a value,
nulls, numbers and date-times) with headings in each Unicode encoding of the save path, and
Python's csv module reads every file back: each cell must equal the row's value. In the
ANSI encoding the save fails naming the first cell its code page cannot hold."""
import csv
import io
import os

import kxcheck

# (name, amount, at); None is a null.
ROWS = [
    ("Zoë café", "1.5", "2026-01-01 10:11:12"),
    ("Ελληνικά αβγ", "-2", None),
    ("Кириллица ёж", None, "2026-03-04 00:00:00"),
    ("€ 100", "1234567.25", "1999-12-31 23:59:59"),
    ('"quoted" start', "0", None),
    ('say "hi"', "3", None),
    ("tab\there", "4", None),
    ("line\nbreak", "5", None),
    (None, "6", None),
]
HEADINGS = ["name", "amount", "at"]
# (code, Python codec) of the encodings that hold every character
ENCODINGS = [(-1, "utf-8"), (4, "utf-8-sig"), (8, "utf-16"), (9, "utf-16")]
MARKS = {-1: b"", 4: b"\xef\xbb\xbf", 8: b"\xff\xfe", 9: b"\xfe\xff"}


def quoted(text):
    """The report-syntax form of a text: "~" before double quotes, backslashes and "~"."""
    return '"' + "".join("~" + c if c in '"\\~' else c for c in text) + '"'


def source():
    values = []
    for name, amount, at in ROWS:
        values += [quoted(name) if name is not None else "null", amount or "null", at or "null"]
    return ("release 17;\r\ngridvale(units=1 processing=0)\r\n"
            "header(height=20)\r\ndetail(height=20)\r\nsummary(height=0)\r\nfooter(height=0)\r\n"
            'table(column=(type=char(40) name=name dbname="t.name") column=(type=number name=amount dbname="amount")'
            ' column=(type=datetime name=at dbname="at") retrieve="select name, amount, at from t")\r\n'
            "data(" + ", ".join(values) + ")\r\n"
            'column(band=detail id=1 x="0" y="0" height="16" width="80" name=name)\r\n')


def main():
    checks = kxcheck.Checks()
    with kxcheck.temp_dir() as folder:
        report = os.path.join(folder, "rows.srd")
        with open(report, "w", encoding="utf-8", newline="") as f:
            f.write(source())
        args = [kxcheck.windows_path(report)]
        for code, _ in ENCODINGS:
            args += ["--save-flags", "1", "--save-encoding", str(code), "--save-as", "2",
                     kxcheck.windows_path(os.path.join(folder, f"rows{code}.txt"))]
        _, out = kxcheck.run("gvtool", *args)
        checks.equal("results", out.split(), [str(len(ROWS))] * len(ENCODINGS))
        for code, codec in ENCODINGS:
            with open(os.path.join(folder, f"rows{code}.txt"), "rb") as f:
                data = f.read()
            checks.true(f"encoding {code}: the file begins with {MARKS[code]!r}", data.startswith(MARKS[code]))
            if code == -1:
                checks.true("encoding -1: no byte-order mark", not data.startswith(b"\xef\xbb\xbf"))
            text = data.decode(codec, errors="replace")
            table = list(csv.reader(io.StringIO(text, newline=""), delimiter="\t", quotechar='"'))
            checks.equal(f"encoding {code}: lines", len(table), len(ROWS) + 1)
            if not table:
                continue
            checks.equal(f"encoding {code}: headings", table[0], HEADINGS)
            for i, (row, got) in enumerate(zip(ROWS, table[1:]), 1):
                want = ["" if value is None else value for value in row]
                checks.equal(f"encoding {code}: row {i}", got, want)

        # ANSI holds what its code page has: the Greek row fails the save, naming its cell,
        # and no file is left.
        ansi = os.path.join(folder, "rows2.txt")
        _, out = kxcheck.run("gvtool", kxcheck.windows_path(report), "--save-flags", "1", "--save-encoding", "2",
                             "--save-as", "2", kxcheck.windows_path(ansi), "--export-message")
        lines = out.strip().split("\n")
        checks.equal("ANSI: the save fails", lines[0], "-1")
        checks.true(f"ANSI: the message names the cell ({lines[-1]!r})",
                    lines[-1].startswith("Row 2, column name:") and "code page" in lines[-1])
        checks.true("ANSI: no file is left", not os.path.exists(ansi))
    checks.done()


if __name__ == "__main__":
    main()
