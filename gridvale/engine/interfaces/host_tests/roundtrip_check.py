# kx_add_test: DATABASE LOCALE
"""The round-trip table's files read on the Linux side: gvhost_roundtrip_tests keeps every
XML, text, CSV, dBase, XLS and SQL file it wrote, with a note of the rows the report held, and
the real readers of each format (xml.etree, Python's csv, dbfread, xlrd) read them back:
every value must equal the row's, NULLs, line breaks, quotes, long, non-ASCII and non-BMP
texts, decimals and dates included. Every XML file is valid against the schema the engine
writes for its export (xmllint --schema). The SQL statements run into an empty copy of the
tables on SQLite (sqlite3) and on PostgreSQL (psql), and the rows they make equal those of
the tables the report read, value for value. The music store's reports hold the same
values on both drivers, its crosstab of sales by country and year among them (generated
statically and dynamically), and the PDF the engine saves of each of them has the pages
its print (into a PostScript file, without a window) has: as many, each with the same
texts (pdftotext beside Ghostscript's txtwrite). The cases the program skips while they wait for a mend of the
engine write no file, so they are not read here either."""
import collections
import csv
import datetime
import decimal
import glob
import io
import json
import os
import re
import shutil
import sqlite3
import subprocess
import sys
import xml.etree.ElementTree as ElementTree

import dbfread
import xlrd

import kxcheck

for tool in ("gs", "pdftotext"):
    if not shutil.which(tool):
        sys.exit(f"{tool} is missing: tools/setup/setup.sh installs ghostscript and poppler-utils")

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


def validate_xml(checks, label, path, schema):
    run = subprocess.run(["xmllint", "--noout", "--schema", schema, path], capture_output=True)
    checks.equal(f"{label}: valid against its schema", (run.returncode, run.stderr.decode("utf-8", "replace")[-2000:]),
                 (0, f"{path} validates\n"))


def inserted_columns(script):
    """The table and the column names of the first INSERT statement."""
    match = re.match(r'INSERT INTO ((?:"(?:[^"]|"")*"\.?)+) \(((?:"(?:[^"]|"")*"(?:, )?)+)\) VALUES', script)
    if not match:
        raise ValueError(f"not an INSERT statement: {script[:200]!r}")
    return match.group(1), re.findall(r'"((?:[^"]|"")*)"', match.group(2))


def sqlite_rows(script, note, table, columns):
    """The rows the statements make in an empty copy of the tables."""
    listed = ", ".join(f'"{c}"' for c in columns)
    made = sqlite3.connect(":memory:")
    try:
        for statement in note["schema"]:
            made.execute(statement)
        made.executescript(script)
        return made.execute(f"select {listed} from {table} order by 1").fetchall()
    finally:
        made.close()


def postgresql_rows(settings, folder, path, note, table, columns):
    """The same on the test database, in two schemas of its own; None without a cluster."""
    parts = {k.lower(): v for k, v in (p.split("=", 1) for p in settings["connect"].split(";") if "=" in p)}
    psql = sorted(glob.glob("/usr/lib/postgresql/*/bin/psql"))[-1]
    base = [psql, "-X", "-q", "-v", "ON_ERROR_STOP=1", "-h", parts.get("server", "127.0.0.1"),
            "-p", parts.get("port", "5432"), "-U", settings.get("user", ""), "-d", parts.get("database", "")]
    env = dict(os.environ, PGPASSWORD=settings.get("password", ""), PGCLIENTENCODING="UTF8")

    def run(*args, schema=None, check=True):
        extra = {"PGOPTIONS": f"-c search_path={schema}"} if schema else {}
        done = subprocess.run(base + list(args), env=dict(env, **extra), capture_output=True)
        if check and done.returncode:
            raise AssertionError(f"psql {args[:2]}: {done.stderr.decode('utf-8', 'replace')[-1000:]}")
        return done

    statements = os.path.join(folder, "statements.sql")
    run("-c", "drop schema if exists kx_copy cascade; create schema kx_copy")
    with open(statements, "w", encoding="utf-8") as f:
        f.write("".join(s + ";\n" for s in note["schema"]))
    run("-f", statements, schema="kx_copy")
    done = run("-f", path, schema="kx_copy", check=False)
    if done.returncode:
        return "psql: " + done.stderr.decode("utf-8", "replace")[-1000:]
    listed = ", ".join(f'"{c}"::text' for c in columns)
    query = (f"select coalesce(json_agg(json_build_array({listed})), '[]') from "
             f"(select * from kx_copy.{table} order by 1) r")
    copy = json.loads(run("-t", "-A", "-c", query).stdout.decode("utf-8"))
    run("-c", "drop schema kx_copy cascade")
    return copy


def check_sql(checks, folder, path, label, note):
    with open(path, encoding="utf-8", newline="") as f:
        script = f.read()
    checks.equal(f"{label}: one statement a row", script.count("INSERT INTO "), len(note["rows"]))
    table, columns = inserted_columns(script)
    # The statements name the database columns, the note the report's with their headings.
    headings = note["headings"]
    checks.true(f"{label}: columns of the table only: {columns}", all(c in headings for c in columns))
    at = [headings.index(c) for c in columns if c in headings]
    kinds = [note["columns"][i][1] for i in at]

    def canonical_row(row, doubles=False):
        out = []
        for v, k in zip(row, kinds):
            numeric = k in ("long", "number") or k.startswith("decimal")
            if numeric and isinstance(v, str):
                v = v.replace(",", ".")  # the note's numbers are in the user's form
            v = canonical(v, k)
            if doubles and numeric and v is not None:
                v = decimal.Decimal(repr(float(v))).normalize()  # SQLite keeps a decimal as a double
            out.append(v)
        return out

    held = [[r[i] for i in at] for r in note["rows"]]
    copies = [("SQLite", sqlite_rows(script, note, table, columns))]
    settings = kxcheck.postgresql(f"{label}: PostgreSQL") if note["file"].startswith("postgresql") else None
    if settings:
        copies.append(("PostgreSQL", postgresql_rows(settings, folder, path, note, table, columns)))
    for database, copy in copies:
        if isinstance(copy, str):
            checks.failures.append(f"{label}: {database} refused the statements: {copy}")
            continue
        doubles = database == "SQLite"
        # By the first column, a NULL first (a crosstab's row of no country): the
        # databases place NULLs apart.
        def first(row):
            return row[0] is not None, row[0]

        want = sorted((canonical_row(r, doubles) for r in held), key=first)
        checks.equal(f"{label}: {database}: every value of the rows the statements make",
                     sorted((canonical_row(row, doubles) for row in copy), key=first), want)


def page_characters(text):
    """The characters a page shows, spaces left out, in order: the two readers place words
    of overlapping boxes apart differently, never their characters."""
    text = text.replace("\u00a0", " ").replace("\u00ad", "-")
    return sorted(c for c in text if not c.isspace())


def pdf_pages(path):
    out = subprocess.run(["pdftotext", "-enc", "UTF-8", path, "-"], check=True, stdout=subprocess.PIPE,
                         timeout=120).stdout.decode("utf-8")
    pages = out.split("\f")
    if pages and not pages[-1].strip():
        pages.pop()
    return [page_characters(page) for page in pages]


def printed_pages(folder, path):
    """Each printed page's characters, Ghostscript's txtwrite writing a file a page."""
    stem = os.path.join(folder, os.path.basename(path) + "-page")
    subprocess.run(["gs", "-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=txtwrite", f"-sOutputFile={stem}%d.txt",
                    path], check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=120)
    with open(path, "rb") as f:
        count = f.read().count(b"%%Page: ")
    pages = []
    for number in range(1, count + 1):
        page = f"{stem}{number}.txt"
        with open(page, encoding="utf-8", errors="replace") as f:
            pages.append(page_characters(f.read()))
        os.remove(page)
    return pages


def check_pages(checks, folder, name, files):
    """The PDF's pages against the print's: as many, each showing the same characters."""
    saved = pdf_pages(os.path.join(folder, files["pdf"]))
    printed = printed_pages(folder, os.path.join(folder, files["print"]))
    checks.true(f"{name}: pages printed", len(printed) > 0)
    checks.equal(f"{name}: the PDF's pages are the print's", len(saved), len(printed))
    for number, (pdf, ps) in enumerate(zip(saved, printed), 1):
        if pdf != ps:
            only_pdf = collections.Counter(pdf) - collections.Counter(ps)
            only_ps = collections.Counter(ps) - collections.Counter(pdf)
            checks.failures.append(f"{name}: page {number}: the PDF alone shows {''.join(only_pdf.elements())[:200]!r}"
                                   f", the print alone {''.join(only_ps.elements())[:200]!r}")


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
        # Text files head their columns with the database names, CSV files with the report's.
        checks.equal(f"{label}: headings", headings,
                     names if kind == "csv" else
                     [note["headings"][i] for i, (_, k) in enumerate(note["columns"]) if k != "blob"])
        compare(checks, label, want, columns, rows, empty_is_null=True,
                user_mark=user_mark if kind == "text" else ".")
    elif kind == "dbase":
        compare(checks, label, want, columns, read_dbase(path), empty_is_null=True)
    elif kind == "xls":
        rows = read_xls(path)
        checks.equal(f"{label}: headings", rows[0] if rows else None,
                     [note["headings"][i] for i, (_, k) in enumerate(note["columns"]) if k != "blob"])
        compare(checks, label, want, columns, rows[1:], empty_is_null=True, user_mark=user_mark)
    elif kind.startswith("xml"):
        validate_xml(checks, label, path, os.path.join(folder, note["schema"]))
        compare(checks, label, want, columns, read_xml(path, names), empty_is_null=True)
    elif kind == "sql":
        check_sql(checks, folder, path, label, note)
    elif kind in ("pdf", "print"):
        pass  # read as pairs: check_pages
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
            held, pages = {}, {}
            for path in notes:
                with open(path, encoding="utf-8") as f:
                    note = json.load(f)
                if note["report"].startswith("store_"):
                    driver, _, rest = note["file"].partition("-")
                    held.setdefault(rest, {})[driver] = note["rows"]
                if note["format"] in ("pdf", "print"):
                    pages.setdefault(note["file"].rsplit("-", 1)[0], {})[note["format"]] = note["file"]
                try:
                    check_file(checks, folder, note, locale, user_mark)
                except Exception as error:  # a file its reader refuses fails its case
                    checks.failures.append(f"{locale or ''} {note['file']}: {type(error).__name__}: {error}")
            for name, files in sorted(pages.items()):
                try:
                    check_pages(checks, folder, f"{locale or ''} {name}".strip(), files)
                except Exception as error:
                    checks.failures.append(f"{locale or ''} {name}: pages: {type(error).__name__}: {error}")
            for name, drivers in sorted(held.items()):
                if len(drivers) == 2:
                    checks.equal(f"{name}: the same values on SQLite and PostgreSQL", drivers["sqlite"],
                                 drivers["postgresql"])
    checks.done()


if __name__ == "__main__":
    main()
