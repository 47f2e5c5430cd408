# kx_add_test: FOCUS
"""The save-as and import dialogs answered from a second thread (gvtool's --dialog) as a
user would: for each type the rows land in the chosen file and read back with Python's
csv module, xlrd, SQLite and ElementTree; a cancel writes no file and keeps the caller's
type; an import takes the chosen file's rows, and a cancelled import changes nothing."""
import csv
import io
import os
import sqlite3
import xml.etree.ElementTree as ET

import xlrd

import kxcheck

REPORT = """release 17;
gridvale(processing=0)
detail(height=20)
table(column=(type=char(40) name=name dbname="t.name") column=(type=long name=qty dbname="t.qty")
 retrieve="select name, qty from t")
column(band=detail id=1 x="2" y="2" height="16" width="100" name=name)
column(band=detail id=2 x="110" y="2" height="16" width="60" name=qty)
data({rows})
"""
ROWS = [["Zoë \"Ärger\"", 7], ["日本語 😀", -3], ["it's", 0]]


def source_value(text):
    return '"' + text.replace("~", "~~").replace('"', '~"') + '"'


def text_rows(path, delimiter):
    """A text save-as in the encoding the dialog proposes (UTF-16LE after its mark)."""
    with open(path, "rb") as f:
        raw = f.read()
    text = raw.decode("utf-16") if raw[:2] == b"\xff\xfe" else raw.decode("utf-8-sig")
    return [row for row in csv.reader(io.StringIO(text, newline=""), delimiter=delimiter)]


def sql_rows(path):
    with open(path, "rb") as f:
        raw = f.read()
    text = raw.decode("utf-16") if raw[:2] == b"\xff\xfe" else raw.decode("utf-8-sig")
    db = sqlite3.connect(":memory:")
    db.execute('create table "t" ("name" text, "qty" integer)')
    db.executescript(text)
    return [list(row) for row in db.execute('select "name", "qty" from "t"')]


def xls_rows(path):
    sheet = xlrd.open_workbook(path).sheet_by_index(0)
    return [sheet.row_values(r) for r in range(sheet.nrows)]


def xml_rows(path):
    root = ET.parse(path).getroot()
    return [[row.findtext("name"), row.findtext("qty")] for row in root]


WANTED_TEXT = [[name, str(qty)] for name, qty in ROWS]
# Type name in the dialog, file extension, type and flags given back, reader, rows read.
TYPES = [
    ("Text", "txt", 2, 0, lambda p: text_rows(p, "\t"), WANTED_TEXT),
    ("Text with headers", "txt", 2, 1, lambda p: text_rows(p, "\t"), [["name", "qty"]] + WANTED_TEXT),
    ("CSV with headers", "csv", 3, 1, lambda p: text_rows(p, ","), [["name", "qty"]] + WANTED_TEXT),
    ("Excel8 with headers", "xls", 20, 5, xls_rows, [["name", "qty"]] + [[n, float(q)] for n, q in ROWS]),
    ("SQL", "sql", 10, 0, sql_rows, [[n, q] for n, q in ROWS]),
    ("XML", "xml", 17, 0, xml_rows, WANTED_TEXT),
]


def results(out):
    """gvtool's own lines, without the watcher's."""
    return [line for line in out.splitlines() if line and not line.startswith("DIALOG")]


def main():
    checks = kxcheck.Checks()
    with kxcheck.temp_dir() as folder:
        source = os.path.join(folder, "rows.srd")
        with open(source, "w", encoding="utf-8") as f:
            f.write(REPORT.format(rows=" ".join(f"{source_value(n)} {q}" for n, q in ROWS)))
        report = kxcheck.windows_path(source)
        for name, extension, kind, flags, read, wanted in TYPES:
            path = os.path.join(folder, f"{name.replace(' ', '_')}.{extension}")
            script = f"1136={name};1148={kxcheck.windows_path(path)};1"
            _, out = kxcheck.run("gvtool", report, "--dialog", script, "--save-as-dialog")
            got = results(out)
            checks.equal(f"{name}: gvtool's answer", got[-1:],
                         [f"{len(ROWS)}\t{kind}\t{flags}\t{kxcheck.windows_path(path)}"])
            if os.path.exists(path):
                checks.equal(f"{name}: the rows read back", read(path), wanted)
            else:
                checks.true(f"{name}: no file {path}", False)

        # A cancel writes nothing and gives the proposed type back unchanged.
        path = os.path.join(folder, "cancelled.txt")
        _, out = kxcheck.run("gvtool", report, "--dialog", f"1148={kxcheck.windows_path(path)};2",
                             "--save-as-dialog", "15")
        checks.equal("cancel: gvtool's answer", results(out)[-1:], ["-1\t15\t0\t"])
        checks.true("cancel: no file", not os.path.exists(path))

        # The import dialog: the chosen file's rows come after the report's own.
        imported = os.path.join(folder, "more.txt")
        with open(imported, "w", encoding="utf-8", newline="") as f:
            f.write("Ünïcode\t11\r\nplain\t12\r\n")
        saved = os.path.join(folder, "after.csv")
        _, out = kxcheck.run("gvtool", report, "--dialog", f"1148={kxcheck.windows_path(imported)};1",
                             "--import-dialog", "--save-as", "3", kxcheck.windows_path(saved))
        checks.equal("import: gvtool's answers", results(out)[-2:], ["2", str(len(ROWS) + 2)])
        with open(saved, encoding="utf-8-sig", newline="") as f:
            rows = list(csv.reader(f))
        checks.equal("import: the rows after it", rows, WANTED_TEXT + [["Ünïcode", "11"], ["plain", "12"]])
        _, out = kxcheck.run("gvtool", report, "--dialog", "2", "--import-dialog", "--save-as", "3",
                             kxcheck.windows_path(saved))
        checks.equal("import cancelled: gvtool's answers", results(out)[-2:], ["-4", str(len(ROWS))])
    checks.done()


if __name__ == "__main__":
    main()
