# kx_add_test: FOCUS
"""The Save Graph As dialog answered from a second thread (gvtool's --dialog) as a user
would: a report graph saved without a file name (report-graph slot 27) asks for the file,
its type, its encoding and the headers; the file the user chose is read back with Python's
csv in the chosen encoding, a dBase 3 file by its header. "Unicode LE" and "Text" come
preselected; a cancel writes nothing (rc 0); a report that may show no dialogs and a
stand-alone graph answer cancelled without asking."""
import csv
import io
import os
import struct

import kxcheck

REPORT = ('release 17;\ngridvale(units=1 color=16777215)\ndetail(height=0)\nsummary(height=220)\n'
          'table(column=(type=char(10) name=dept dbname="dept") column=(type=number name=amount dbname="amount"))\n'
          'graph(band=summary name=g x="0" y="0" height="200" width="300" graphtype="2" category="dept"'
          ' values="sum(amount for graph)")\n'
          'data("a" 1, "b" 2, "a" 3, "c" 4)\n')
POINTS = [["", "a", "4"], ["", "b", "2"], ["", "c", "4"]]
SAVE = ("--rgt", "27", "I", "s:g", "s:", "i:2", "i:0", "i:8", "&i")


def results(out):
    return [line for line in out.splitlines() if line and not line.startswith("DIALOG")]


def rows(path, encoding, delimiter):
    with open(path, "rb") as f:
        raw = f.read()
    text = raw.decode(encoding)
    return list(csv.reader(io.StringIO(text.lstrip("\ufeff"), newline=""), delimiter=delimiter))


def main():
    checks = kxcheck.Checks()
    with kxcheck.temp_dir() as folder:
        source = os.path.join(folder, "graph.srd")
        with open(source, "w", encoding="utf-8") as f:
            f.write(REPORT)
        report = kxcheck.windows_path(source)

        # The dialog's caption and what it proposes.
        path = os.path.join(folder, "proposed.txt")
        _, out = kxcheck.run("gvtool", report, "--dialog", f"?1136;?2003;1152={kxcheck.windows_path(path)};1", *SAVE)
        checks.equal("proposed: the dialog, its type and encoding, the save",
                     [line for line in out.splitlines() if line][-4:],
                     ["DIALOG: Save Graph Data As", "1136: Text (*.txt)", "2003: Unicode LE", "1\t1"])
        if os.path.exists(path):
            checks.equal("proposed: tab-separated UTF-16LE rows without headers", rows(path, "utf-16", "\t"), POINTS)
        else:
            checks.true(f"proposed: no file {path}", False)

        # Type, encoding and headers chosen: (script steps, file, reader).
        cases = [
            ("CSV with headers", "1136=CSV (*.csv);2002", "a.csv", lambda p: rows(p, "utf-16", ","),
             [["(None)"] * 3] + POINTS),
            ("Text in UTF8", "2003=UTF8", "b.txt", lambda p: rows(p, "utf-8", "\t"), POINTS),
            ("CSV in ANSI/DBCS", "1136=CSV (*.csv);2003=ANSI/DBCS", "c.csv", lambda p: rows(p, "cp1252", ","), POINTS),
        ]
        for label, steps, name, read, wanted in cases:
            path = os.path.join(folder, name)
            _, out = kxcheck.run("gvtool", report, "--dialog", f"{steps};1152={kxcheck.windows_path(path)};1", *SAVE)
            checks.equal(f"{label}: saved", results(out)[-1:], ["1\t1"])
            if os.path.exists(path):
                checks.equal(f"{label}: the rows read back", read(path), wanted)
            else:
                checks.true(f"{label}: no file {path}", False)

        # dBase 3 (the ninth type): a dBase III table of the three points.
        path = os.path.join(folder, "d.dbf")
        _, out = kxcheck.run("gvtool", report, "--dialog",
                             f"1136=dBase 3 (*.dbf);1152={kxcheck.windows_path(path)};1", *SAVE)
        checks.equal("dBase 3: saved", results(out)[-1:], ["1\t1"])
        if os.path.exists(path):
            with open(path, "rb") as f:
                head = f.read(8)
            checks.equal("dBase 3: version byte and record count", (head[0], struct.unpack_from("<I", head, 4)[0]),
                         (3, 3))
        else:
            checks.true(f"dBase 3: no file {path}", False)

        # A cancel writes nothing: rc 0.
        path = os.path.join(folder, "cancelled.txt")
        _, out = kxcheck.run("gvtool", report, "--dialog", f"1152={kxcheck.windows_path(path)};2", *SAVE)
        checks.equal("cancel: rc 0", results(out)[-1:], ["1\t0"])
        checks.true("cancel: no file", not os.path.exists(path))

        # No dialogs allowed (gvtool's report is quiet without --dialog): cancelled at once.
        _, out = kxcheck.run("gvtool", report, *SAVE)
        checks.equal("no dialogs: rc 0", out.rstrip("\n").split("\n")[-1:], ["1\t0"])
        # A stand-alone graph has no report to ask for: slot 133 answers cancelled.
        _, out = kxcheck.run("gvtool", report, "--dialog", "2", "--gt", "165", "g:-", "--gt", "133", "s:", "i:2", "i:0",
                             "i:8", "&i")
        checks.equal("stand-alone: cancelled, nothing asked",
                     ("DIALOG" in out, out.rstrip("\n").split("\n")[-1:]), (False, ["1\t0"]))
    checks.done()


if __name__ == "__main__":
    main()
