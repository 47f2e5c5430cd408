"""A graph's data saved through slot 133 of the stand-alone graph table and read back on
the Linux side: text (tab-separated) and CSV files in every encoding by Python's csv and
codecs, dBase III by dbfread, each value compared; series and category names with
non-ASCII and non-BMP characters, quotes, separators and line breaks; ANSI refusing what
its code page lacks and leaving no file; the header flag; a scatter graph's x values; a
graph without series; formats without a writer and a missing file name."""
import csv
import io
import os

import dbfread

import kxcheck

SERIES = ["Zoë \"Ärger\"", "日本語 😀", "tab\there, comma,"]
LATIN = ["Zoë \"Ärger\"", "plain; semi", "comma, \"q\""]
CATEGORIES = ["Jan", "Fé\nvrier", "M\"ar"]
# The axis labels of a new graph.
HEADER = ["(None)", "(None)", "(None)"]
BOMS = {-1: b"", 2: b"", 4: b"\xef\xbb\xbf", 8: b"\xff\xfe", 9: b"\xfe\xff"}
CODECS = {-1: "utf-8", 2: "cp1252", 4: "utf-8", 8: "utf-16-le", 9: "utf-16-be"}


def report_file(folder):
    path = os.path.join(folder, "graph.srd")
    with open(path, "w", encoding="utf-8") as f:
        f.write('release 17;\ngridvale(units=0)\ndetail(height=80)\ntable(column=(type=long name=a dbname="a"))\n')
    return path


def gvtool(folder, *words):
    _, out = kxcheck.run("gvtool", kxcheck.windows_path(report_file(folder)), *words)
    return out.rstrip("\n").split("\n")


def bar_graph(series):
    """A bar graph, unsorted: each series has a value for every category but the last
    series' second."""
    words = ["--gt", "165", "g:-", "--gt", "3", "i:1", "--gt", "31", "i:0", "--gt", "33", "i:0"]
    for category in CATEGORIES:
        words += ["--gt", "57", "s:" + category, "&i"]
    rows = []
    for s, name in enumerate(series, 1):
        words += ["--gt", "70", "s:" + name, "&i"]
        for c, category in enumerate(CATEGORIES):
            if s == len(series) and c == 1:
                continue
            value = s * 100 + c + 0.25
            words += ["--gt", "63", f"i:{s}", f"n:{value!r}", "s:" + category, "&i"]
            rows.append([name, category, value])
    return words, rows


def save(path, fmt, header, encoding):
    return ["--gt", "133", "s:" + kxcheck.windows_path(path), f"i:{fmt}", f"i:{1 if header else 0}", f"i:{encoding}",
            "&i"]


def read_text(path, encoding, delimiter):
    with open(path, "rb") as f:
        data = f.read()
    bom = BOMS[encoding]
    assert data.startswith(bom) and (bom or not data.startswith(b"\xef\xbb\xbf")), data[:4]
    text = data[len(bom):].decode(CODECS[encoding], errors="strict")
    rows = list(csv.reader(io.StringIO(text, newline=""), delimiter=delimiter))
    return rows, text


def typed(rows, header):
    """Value cells as numbers; the header row stays text."""
    out = []
    for i, row in enumerate(rows):
        if header and i == 0:
            out.append(row)
        else:
            out.append([row[0], row[1], float(row[2])])
    return out


def main():
    checks = kxcheck.Checks()
    with kxcheck.temp_dir() as folder:
        setup, rows = bar_graph(SERIES)
        words = list(setup)
        cases = []
        for fmt, delimiter in ((2, "\t"), (3, ",")):
            for encoding in (-1, 4, 8, 9):
                for header in (True, False):
                    path = os.path.join(folder, f"g{fmt}_{encoding}_{int(header)}.txt")
                    words += save(path, fmt, header, encoding)
                    cases.append((path, fmt, delimiter, encoding, header))
        lines = gvtool(folder, *words)[-len(cases):]
        for (path, fmt, delimiter, encoding, header), line in zip(cases, lines):
            name = f"format {fmt} encoding {encoding} header {header}"
            checks.equal(f"{name}: slot 133", line, "1\t1")
            got, text = read_text(path, encoding, delimiter)
            checks.true(f"{name}: lines end with CR LF", text.endswith("\r\n") and "\r\n" in text)
            want = ([HEADER] if header else []) + rows
            checks.equal(f"{name}: every value read back", typed(got, header), want)

        # ANSI holds the Latin texts; a series name beyond the code page fails the save
        # and leaves no file.
        setup, rows = bar_graph(LATIN)
        ansi = os.path.join(folder, "ansi.csv")
        refused = os.path.join(folder, "refused.csv")
        lines = gvtool(folder, *setup, *save(ansi, 3, True, 2), "--gt", "70", "s:Ωμέγα 😀", "&i", "--gt", "63",
                       "i:4", "n:1", "s:Jan", "&i", *save(refused, 3, True, 2))
        checks.equal("ANSI: saved", lines[-4], "1\t1")
        got, _ = read_text(ansi, 2, ",")
        checks.equal("ANSI: every value read back", typed(got, True), [HEADER] + rows)
        checks.equal("ANSI: a text beyond the code page fails", lines[-1], "1\t-1")
        checks.true("ANSI: the refused save leaves no file", not os.path.exists(refused))

        # dBase III: the fields named by the axis labels, one record per point.
        setup, rows = bar_graph(SERIES)
        dbf = os.path.join(folder, "graph.dbf")
        lines = gvtool(folder, *setup, *save(dbf, 9, False, 4))
        checks.equal("dBase: saved", lines[-1], "1\t1")
        table = dbfread.DBF(dbf, char_decode_errors="strict", encoding="utf-8")
        checks.equal("dBase: field names", [f.name for f in table.fields], ["(None)", "(None)_2", "(None)_3"])
        checks.equal("dBase: every value read back", [[s, c, float(v)] for s, c, v in (r.values() for r in table)],
                     rows)

        # A scatter graph saves each point's x value as the category column.
        scatter = os.path.join(folder, "scatter.csv")
        empty = os.path.join(folder, "empty.csv")
        lines = gvtool(folder, "--gt", "165", "g:-", "--gt", "3", "i:13", "--gt", "70", "s:XY", "&i", "--gt", "62",
                       "i:1", "n:5.5", "n:7", "&i", "--gt", "62", "i:1", "n:-2", "n:1e-3", "&i",
                       *save(scatter, 3, False, 4), "--gt", "165", "g:-", *save(empty, 3, True, -1),
                       *save(os.path.join(folder, "none.out"), 12, True, -1), "--gt", "133", "s:", "i:3", "i:1",
                       "i:-1", "&i", "--gt", "133", "s:" + kxcheck.windows_path(os.path.join(folder, "bad.csv")),
                       "i:3", "i:1", "i:5", "&i")
        checks.equal("scatter: saved", lines[-6], "1\t1")
        got, _ = read_text(scatter, 4, ",")
        checks.equal("scatter: x values and values", [[r[0], float(r[1]), float(r[2])] for r in got],
                     [["XY", 5.5, 7.0], ["XY", -2.0, 0.001]])
        checks.equal("no series: saved", lines[-4], "1\t1")
        checks.equal("no series: only the header row", read_text(empty, -1, ",")[0], [HEADER])
        checks.equal("a format without a writer", lines[-3], "1\t-1")
        checks.true("a format without a writer leaves no file", not os.path.exists(os.path.join(folder, "none.out")))
        checks.equal("no file name: cancelled", lines[-2], "1\t0")
        checks.equal("an unknown encoding", lines[-1], "1\t-1")
        checks.true("an unknown encoding leaves no file", not os.path.exists(os.path.join(folder, "bad.csv")))
    checks.done()


if __name__ == "__main__":
    main()
