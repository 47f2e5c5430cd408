# kx_add_test: DATABASE LOCALE
"""The round-trip table's files read on the Linux side: gvhost_roundtrip_tests keeps every
XML, text, CSV, dBase and XLS file it wrote, with a note of the rows the report held, and
the real readers of each format (xml.etree, Python's csv, dbfread, xlrd) read them back:
every value must equal the row's, NULLs, line breaks, quotes, long, non-ASCII and non-BMP
texts, decimals and dates included. The cases the program skips while they wait for a mend
of the engine write no file, so they are not read here either."""
import csv
import datetime
import decimal
import glob
import io
import json
import os
import re
import xml.etree.ElementTree as ElementTree

import dbfread
import xlrd

import kxcheck

XSI_NIL = "{http://www.w3.org/2001/XMLSchema-instance}nil"


def parse_moment(text, kind):
    """A date, date-time or time text in ISO form, microseconds optional."""
    text = text.strip()
    if kind == "date":
        return datetime.date.fromisoformat(text[:10])
    match = re.fullmatch(r"(?:(\d{4}-\d{2}-\d{2})[ T])?(\d{2}):(\d{2}):(\d{2})(?:\.(\d{1,6}))?", text)
    if not match:
        raise ValueError(f"not a {kind}: {text!r}")
    day, hour, minute, second, fraction = match.groups()
    moment = datetime.time(int(hour), int(minute), int(second), int((fraction or "0").ljust(6, "0")))
    if kind == "time":
        return moment
    return datetime.datetime.combine(datetime.date.fromisoformat(day), moment)


def canonical(value, kind):
    """A value of a column type as Python compares it; None for NULL."""
    if value is None:
        return None
    if isinstance(value, (datetime.datetime, datetime.date, datetime.time)):
        return value
    if kind in ("long", "number") or kind.startswith("decimal"):
        if isinstance(value, str) and not value.strip():
            return None
        return decimal.Decimal(str(value)).normalize()
    if kind in ("date", "datetime", "time"):
        if isinstance(value, str) and not value.strip():
            return None
        return parse_moment(value, kind)
    return value


def compare(checks, label, note, columns, rows, empty_is_null, user_mark="."):
    """Compares the rows read from a file with the note's rows, column by column; texts
    of numbers and time fractions in a user's form have `user_mark` as decimal mark."""
    want = note["rows"]
    checks.equal(f"{label}: rows", len(rows), len(want))
    for number, (got_row, want_row) in enumerate(zip(rows, want), 1):
        for (name, kind), got, expected in zip(columns, got_row, want_row):
            if isinstance(expected, str) and (kind == "number" or kind.startswith("decimal")):
                # The note's numbers are the report's string() of them, in the user's form.
                expected = expected.replace(",", ".")
            if isinstance(got, str) and (kind in ("number", "datetime", "time") or kind.startswith("decimal")):
                got = got.replace(user_mark, ".")
            got, expected = canonical(got, kind), canonical(expected, kind)
            if empty_is_null and kind.startswith("char"):
                # The format writes a NULL text as an empty one.
                got, expected = got or None, expected or None
            if got != expected:
                checks.failures.append(f"{label}: row {number} column {name}: got {got!r}, want {expected!r}")


def data_columns(note):
    return [(name, kind) for name, kind in note["columns"] if kind != "blob"]


def data_rows(note):
    keep = [i for i, (_, kind) in enumerate(note["columns"]) if kind != "blob"]
    return [[row[i] for i in keep] for row in note["rows"]]


def read_delimited(path, note, encoding, delimiter):
    with open(path, "rb") as f:
        text = f.read().decode(encoding)
    table = list(csv.reader(io.StringIO(text, newline=""), delimiter=delimiter, quotechar='"'))
    return table[0], table[1:]


class DecimalFields(dbfread.FieldParser):
    """Numeric fields as exact decimals, so that no digit is lost in a float."""

    def parseN(self, field, data):
        text = data.strip().strip(b"*")
        return decimal.Decimal(text.decode("ascii")) if text else None


def read_dbase(path):
    # The code page the table's texts are in is named in NAME.cpg beside it.
    encoding = None
    code_page = os.path.splitext(path)[0] + ".cpg"
    if os.path.exists(code_page):
        with open(code_page, encoding="ascii") as f:
            name = f.read().strip()
        encoding = "cp" + name if name.isdigit() else name
    table = dbfread.DBF(path, parserclass=DecimalFields, char_decode_errors="strict", encoding=encoding)
    return [list(record.values()) for record in table]


def read_xls(path):
    book = xlrd.open_workbook(path)
    sheet = book.sheet_by_index(0)
    rows = []
    for r in range(sheet.nrows):
        row = []
        for c in range(sheet.ncols):
            cell = sheet.cell(r, c)
            if cell.ctype == xlrd.XL_CELL_EMPTY:
                row.append(None)
            elif cell.ctype == xlrd.XL_CELL_NUMBER:
                row.append(repr(cell.value))
            else:
                row.append(cell.value)
        rows.append(row)
    return rows


def read_xml(path, names):
    """The rows in document order: an element whose leaf children, with those of its
    ancestors (a group's column stands in the group's element), name every column and
    that holds no such element itself."""
    def value(leaf):
        return None if leaf.get(XSI_NIL) == "true" else "".join(leaf.itertext())

    def visit(element, inherited):
        values = dict(inherited)
        values.update((child.tag, value(child)) for child in element if len(child) == 0 and child.tag in names)
        rows = []
        for child in element:
            if len(child):
                rows += visit(child, values)
        if not rows and all(name in values for name in names) and any(
                child.tag in names for child in element):
            rows.append([values[name] for name in names])
        return rows

    return visit(ElementTree.parse(path).getroot(), {})


def check_file(checks, folder, note, locale, user_mark):
    path = os.path.join(folder, note["file"])
    label = f"{locale} {note['file']}" if locale else note["file"]
    columns = data_columns(note)
    names = [name for name, _ in columns]
    want = dict(note, rows=data_rows(note))
    kind = note["format"]
    if kind in ("text", "csv"):
        encoding, delimiter = ("utf-16", "\t") if kind == "text" else ("utf-8-sig", ",")
        headings, rows = read_delimited(path, note, encoding, delimiter)
        checks.equal(f"{label}: headings", headings, names)
        compare(checks, label, want, columns, rows, empty_is_null=True,
                user_mark=user_mark if kind == "text" else ".")
    elif kind == "dbase":
        compare(checks, label, want, columns, read_dbase(path), empty_is_null=True)
    elif kind == "xls":
        rows = read_xls(path)
        checks.equal(f"{label}: headings", rows[0] if rows else None, names)
        compare(checks, label, want, columns, rows[1:], empty_is_null=True, user_mark=user_mark)
    elif kind.startswith("xml"):
        compare(checks, label, want, columns, read_xml(path, names), empty_is_null=True)
    else:
        checks.failures.append(f"{label}: no reader for {kind}")


# The program as CTest runs it, and its SQLite cases again under a locale whose decimal
# mark is a comma: a file written and read under the user's settings holds the same
# values. Text files and worksheet labels write numbers and time fractions in the user's
# form; the other formats with a point. The program's own failures under the default
# locale are its CTest entry's.
RUNS = [(None, "*", "."), ("ru_RU.UTF-8", "*sqlite*", ",")]


def run_table(checks, folder, locale, cases):
    saved = os.environ.get("LC_ALL")
    os.environ["KX_ROUNDTRIP_FILES"] = kxcheck.windows_path(folder)
    if locale:
        os.environ["LC_ALL"] = locale
    try:
        code, out = kxcheck.run("gvhost_roundtrip_tests", "--gtest_brief=1", f"--gtest_filter={cases}",
                                check=False, timeout=1200)
    finally:
        if saved is None:
            os.environ.pop("LC_ALL", None)
        else:
            os.environ["LC_ALL"] = saved
    if locale:
        checks.true(f"under {locale} every case passes:\n{out[-3000:]}", code == 0)


def main():
    checks = kxcheck.Checks()
    for locale, cases, user_mark in RUNS:
        with kxcheck.temp_dir() as folder:
            run_table(checks, folder, locale, cases)
            notes = sorted(glob.glob(os.path.join(folder, "*.json")))
            checks.true(f"the program kept its files ({locale or 'default locale'})", len(notes) > 0)
            print(f"{len(notes)} files read back ({locale or 'default locale'})")
            for path in notes:
                with open(path, encoding="utf-8") as f:
                    note = json.load(f)
                try:
                    check_file(checks, folder, note, locale, user_mark)
                except Exception as error:  # a file its reader refuses fails its case
                    checks.failures.append(f"{locale or ''} {note['file']}: {type(error).__name__}: {error}")
    checks.done()


if __name__ == "__main__":
    main()
