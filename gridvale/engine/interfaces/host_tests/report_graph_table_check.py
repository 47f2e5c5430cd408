"""The report-graph table (ordinal 103) through gvtool --rgt: each slot names a report
instance and a graph object; a null instance (-13, slot 5 -14), an unknown name (-14,
slot 28 -1, slots 40-49 nothing), the values of the graph built from the report's rows,
the changes and their result codes, which slots repaint the report's window (its
WM_PAINT messages counted), and the save: text read back with Python's csv in
the mapped format, a value the file cannot hold named by row and column, and the graph
alone as a PDF (its one picture listed by pdfimages)."""
import csv
import os
import shutil
import subprocess

import kxcheck

REPORT = ('release 17;\ngridvale(units=1 color=16777215)\ndetail(height=0)\nsummary(height=220)\n'
          'table(column=(type=char(10) name=dept dbname="dept") column=(type=char(10) name=region dbname="region")'
          ' column=(type=number name=amount dbname="amount"))\n'
          'graph(band=summary name=g x="0" y="0" height="200" width="300" graphtype="2" title="Amounts"'
          ' series="region" category="dept" values="sum(amount for graph)")\n'
          'data("a" "n" 1, "b" "s" 2, "a" "s" 3, "c" "n" 4)\n')


def rgt(*words):
    return ("--rgt",) + words


def run(checks, path, name, cases):
    args = [kxcheck.windows_path(path)]
    for words, _ in cases:
        args += list(words)
    _, out = kxcheck.run("gvtool", *args)
    lines = out.rstrip("\n").split("\n")[-len(cases):]
    for (words, want), got in zip(cases, lines):
        if want is not None:
            checks.equal(f"{name}: {' '.join(words)}", got, want)
    return lines


def repaints(checks, path, cases):
    """Each slot call followed by --paint-count: its answer and the WM_PAINT messages the
    report's control window received for it."""
    args = [kxcheck.windows_path(path), "--paint-count"]
    for words, _, _ in cases:
        args += list(words) + ["--paint-count"]
    _, out = kxcheck.run("gvtool", *args)
    lines = out.rstrip("\n").split("\n")[-2 * len(cases):]
    for i, (words, want, paints) in enumerate(cases):
        answer = lines[2 * i] if want is not None else None
        checks.equal(f"repaint: {' '.join(words)}", (answer, lines[2 * i + 1]), (want, str(paints)))


def main():
    checks = kxcheck.Checks()
    with kxcheck.temp_dir() as folder:
        path = os.path.join(folder, "graph.srd")
        with open(path, "w", encoding="utf-8") as f:
            f.write(REPORT)

        # A null instance: the codes -13 (slot 5: -14) and 0; slots 1, 2, 24 and 29 write nothing.
        run(checks, path, "null instance", [
            (rgt("4", "null", "s:g", "s:n", "&i"), "0\t-13"),
            (rgt("5", "null", "s:g", "dt:2024-02-29T13:45:10", "&i"), "0\t-14"),
            (rgt("6", "null", "s:g", "s:a", "&i"), "0\t-13"),
            (rgt("1", "null", "s:g", "&i"), "0\t77"),
            (rgt("2", "null", "s:g", "i:1", "&s"), "0\t<null>"),
            (rgt("24", "null", "s:g", "&i", "&i", "&i"), "0\t77\t77\t77"),
            (rgt("29", "null", "s:g", "i:1", "&s"), "0\t<null>"),
            (rgt("42", "null", "s:g", "i:1", "i:1", "i:5", "&i"), "0\t-13"),
        ])

        # A name that no graph object has: -14, slot 28 -1, slots 40-49 write nothing.
        run(checks, path, "no graph", [
            (rgt("4", "I", "s:nothing", "s:n", "&i"), "1\t-14"),
            (rgt("1", "I", "s:nothing", "&i"), "1\t-14"),
            (rgt("2", "I", "s:nothing", "i:1", "&s"), "1\t"),
            (rgt("28", "I", "s:nothing", "&i"), "1\t-1"),
            (rgt("29", "I", "s:nothing", "i:1", "&s"), "1\t"),
            (rgt("35", "I", "s:nothing", "s:n", "i:0", "i:255", "&i"), "1\t-14"),
            (rgt("40", "I", "s:nothing", "i:1", "i:1", "&i", "&i"), "1\t77\t77"),
            (rgt("49", "I", "s:nothing", "s:n", "i:1", "&i"), "1\t77"),
            (rgt("16", "I", "s:nothing", "i:1", "i:1", "i:1", "&v", "&i"), "1\ti:0\t-14"),
        ])

        # The graph built from the rows: series n and s, categories a, b, c.
        run(checks, path, "values", [
            (rgt("1", "I", "s:G", "&i"), "1\t3"),
            (rgt("2", "I", "s:g", "i:2", "&s"), "1\tb"),
            (rgt("28", "I", "s:g", "&i"), "1\t2"),
            (rgt("29", "I", "s:g", "i:2", "&s"), "1\ts"),
            (rgt("8", "I", "s:g", "s:s", "&i"), "1\t2"),
            (rgt("8", "I", "s:g", "s:none", "&i"), "1\t-1"),
            (rgt("4", "I", "s:g", "s:none", "&i"), "1\t-1"),
            (rgt("6", "I", "s:g", "s:c", "&i"), "1\t3"),
            (rgt("9", "I", "s:g", "i:1", "i:3", "&n"), "1\t4"),
            (rgt("10", "I", "s:g", "i:2", "i:1", "i:1", "&n"), "1\t3"),
            (rgt("16", "I", "s:g", "i:2", "i:2", "i:1", "&v", "&i"), "1\tn:2\t1"),
            (rgt("16", "I", "s:g", "i:2", "i:2", "i:0", "&v", "&i"), "1\ts:b\t1"),
            (rgt("16", "I", "s:g", "i:9", "i:1", "i:1", "&v", "&i"), "1\ti:0\t-1"),
            (rgt("17", "I", "s:g", "i:1", "i:1", "i:2", "&s", "&i"), "1\tn\t1"),
            (rgt("18", "I", "s:g", "i:1", "i:3", "i:1", "&n", "&i"), "1\t4\t1"),
        ])

        # Changes and their codes.
        run(checks, path, "changes", [
            (rgt("30", "I", "s:g", "i:1", "i:1", "i:200", "&i"), "1\t1"),
            (rgt("30", "I", "s:g", "i:1", "i:1", "i:600", "&i"), "1\t-1"),
            (rgt("11", "I", "s:g", "i:1", "i:1", "&i", "&i"), "1\t200\t0"),
            (rgt("35", "I", "s:g", "s:n", "i:4", "i:255", "&i"), "1\t77"),
            (rgt("35", "I", "s:g", "s:none", "i:0", "i:255", "&i"), "1\t-14"),
            (rgt("35", "I", "s:g", "s:n", "i:0", "i:255", "&i"), "1\t1"),
            (rgt("19", "I", "s:g", "s:n", "i:0", "&i", "&i"), "1\t255\t1"),
            (rgt("19", "I", "s:g", "s:none", "i:0", "&i", "&i"), "1\t77\t-1"),
            (rgt("34", "I", "s:g", "i:1", "i:1", "i:77", "&i"), "1\t-1"),
            (rgt("34", "I", "s:g", "i:1", "i:1", "i:3", "&i"), None),
            (rgt("42", "I", "s:g", "i:1", "i:1", "i:101", "&i"), "1\t-1"),
            (rgt("42", "I", "s:g", "i:1", "i:1", "i:40", "&i"), "1\t1"),
            (rgt("40", "I", "s:g", "i:1", "i:1", "&i", "&i"), "1\t40\t1"),
            (rgt("44", "I", "s:g", "s:none", "i:40", "&i"), "1\t-1"),
            (rgt("25", "I", "s:g", "i:9", "&i"), "1\t77"),
            (rgt("25", "I", "s:g", "i:3", "&i"), "1\t1"),
        ])

        # Which slots repaint the report's window: a change that succeeds paints it once,
        # a read, a refused change, a save and a failed reset do not.
        saved = kxcheck.windows_path(os.path.join(folder, "repaint.txt"))
        repaints(checks, path, [
            (rgt("1", "I", "s:g", "&i"), "1\t3", 0),
            (rgt("2", "I", "s:g", "i:2", "&s"), "1\tb", 0),
            (rgt("9", "I", "s:g", "i:1", "i:3", "&n"), "1\t4", 0),
            (rgt("12", "I", "s:g", "i:1", "i:1", "i:0", "&i", "&i"), None, 0),
            (rgt("19", "I", "s:g", "s:n", "i:0", "&i", "&i"), None, 0),
            (rgt("28", "I", "s:g", "&i"), "1\t2", 0),
            (rgt("40", "I", "s:g", "i:1", "i:1", "&i", "&i"), "1\t0\t1", 0),
            (rgt("45", "I", "s:g", "i:1", "i:1", "&i", "&i"), "1\t0\t1", 0),
            (rgt("30", "I", "s:g", "i:1", "i:1", "i:200", "&i"), "1\t1", 1),
            (rgt("30", "I", "s:g", "i:1", "i:1", "i:600", "&i"), "1\t-1", 0),
            (rgt("31", "I", "s:g", "i:1", "i:1", "i:0", "i:255", "&i"), "1\t1", 1),
            (rgt("26", "I", "s:g", "i:1", "i:1", "&i"), "1\t1", 1),
            (rgt("32", "I", "s:g", "i:1", "i:1", "i:1", "i:2", "&i"), "1\t1", 1),
            (rgt("33", "I", "s:g", "i:1", "i:1", "i:2", "&i"), "1\t1", 1),
            (rgt("34", "I", "s:g", "i:1", "i:1", "i:3", "&i"), "1\t1", 1),
            (rgt("34", "I", "s:g", "i:1", "i:1", "i:77", "&i"), "1\t-1", 0),
            (rgt("35", "I", "s:g", "s:n", "i:0", "i:65280", "&i"), "1\t1", 1),
            (rgt("35", "I", "s:g", "s:n", "i:4", "i:255", "&i"), "1\t77", 0),
            (rgt("35", "I", "s:g", "s:none", "i:0", "i:255", "&i"), "1\t-14", 0),
            (rgt("36", "I", "s:g", "s:n", "i:1", "i:2", "&i"), "1\t1", 1),
            (rgt("37", "I", "s:g", "s:n", "i:3", "&i"), "1\t1", 1),
            (rgt("38", "I", "s:g", "s:n", "i:4", "&i"), "1\t1", 1),
            (rgt("39", "I", "s:g", "s:n", "i:1", "&i"), "1\t1", 1),
            (rgt("42", "I", "s:g", "i:1", "i:1", "i:40", "&i"), "1\t1", 1),
            (rgt("42", "I", "s:g", "i:1", "i:1", "i:101", "&i"), "1\t-1", 0),
            (rgt("43", "I", "s:g", "i:1", "i:1", "&i"), "1\t1", 1),
            (rgt("44", "I", "s:g", "s:n", "i:30", "&i"), "1\t1", 1),
            (rgt("44", "I", "s:g", "s:none", "i:30", "&i"), "1\t-1", 0),
            (rgt("47", "I", "s:g", "i:1", "i:1", "i:1", "&i"), "1\t1", 1),
            (rgt("48", "I", "s:g", "i:1", "i:1", "&i"), "1\t1", 1),
            (rgt("49", "I", "s:g", "s:n", "i:1", "&i"), "1\t1", 1),
            (rgt("27", "I", "s:g", "s:" + saved, "i:2", "i:0", "i:4", "&i"), "1\t1", 0),
            (rgt("25", "I", "s:g", "i:9", "&i"), "1\t77", 0),
            (rgt("25", "I", "s:g", "i:3", "&i"), "1\t1", 1),
        ])

        # Save: types 2 and 99 give the text format (tab-separated), the flag the header row.
        text_path = os.path.join(folder, "points.txt")
        other_path = os.path.join(folder, "other.txt")
        refused = os.path.join(folder, "refused.txt")
        pdf = os.path.join(folder, "graph.pdf")
        run(checks, path, "save", [
            (rgt("27", "I", "s:g", "s:" + kxcheck.windows_path(text_path), "i:2", "i:1", "i:4", "&i"), "1\t1"),
            (rgt("27", "I", "s:g", "s:" + kxcheck.windows_path(other_path), "i:99", "i:0", "i:4", "&i"), "1\t1"),
            (rgt("27", "I", "s:g", "s:" + kxcheck.windows_path(pdf), "i:19", "i:0", "i:0", "&i"), "1\t1"),
        ])
        with open(text_path, encoding="utf-8-sig", newline="") as f:
            rows = list(csv.reader(f, delimiter="\t"))
        checks.equal("saved rows", rows[1:], [["n", "a", "1"], ["n", "c", "4"], ["s", "a", "3"], ["s", "b", "2"]])
        with open(other_path, encoding="utf-8-sig", newline="") as f:
            checks.equal("type 99 as text", len(list(csv.reader(f, delimiter="\t"))), 4)
        with open(pdf, "rb") as f:
            checks.equal("a PDF", f.read(5), b"%PDF-")
        # The page holds the graph object's picture and nothing else of the report.
        if shutil.which("pdfimages"):
            listing = subprocess.run(["pdfimages", "-list", pdf], capture_output=True, text=True).stdout
            checks.equal("one picture in the PDF", len(listing.strip().split("\n")[2:]), 1)

        # A series name the ANSI code page cannot hold (the fourth row: n, s, s, then it):
        # -1, nothing left, the cell named.
        greek = os.path.join(folder, "greek.srd")
        with open(greek, "w", encoding="utf-8") as f:
            f.write(REPORT.replace('"n" 1', '"\u03a9" 1'))
        lines = run(checks, greek, "refused", [
            (rgt("27", "I", "s:g", "s:" + kxcheck.windows_path(refused), "i:2", "i:1", "i:2", "&i"), "1\t-1"),
            (("--error-text",), None),
        ])
        checks.true("no file after a refusal", not os.path.exists(refused))
        checks.true("the refused cell named: " + lines[-1], "Row 4, column series" in lines[-1])
    checks.done()


if __name__ == "__main__":
    main()
