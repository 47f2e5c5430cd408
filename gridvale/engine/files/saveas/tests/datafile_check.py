# kx_add_test: DATABASE LOCALE SHARDS 2
"""Data files of save-as types 4-8 and 10 read back on the Linux side: gvtool saves a
report's rows (non-ASCII and non-BMP texts, quotes, semicolons, backslashes, nulls,
numbers, decimals, dates) as SYLK, WKS, WK1, DIF, dBase II and SQL INSERT statements;
small readers of each layout below read every cell back, and the SQL file is run against
SQLite and the PostgreSQL test server and its table compared row by row. Texts a file
cannot hold fail the save naming the cell and leave no file. Excel 5 and 8 workbooks of more
rows than a sheet holds go on in further sheets, each under the headings, read by xlrd."""
import glob
import json
import os
import sqlite3
import struct
import subprocess

import xlrd

import kxcheck

REPORT = """release 17;
gridvale(processing=0)
detail(height=20)
table(column=(type=char(400) name=name dbname="t.name") column=(type=number name=amount dbname="t.amount")
 column=(type=decimal(2) name=price dbname="t.price") column=(type=long name=qty dbname="t.qty")
 column=(type=date name=born dbname="t.born") column=(type=datetime name=at dbname="t.at")
 retrieve="select name, amount, price, qty, born, at from t")
column(band=detail id=1 x="2" y="2" height="16" width="100" name=name)
data({rows})
"""
HEADINGS = ["name", "amount", "price", "qty", "born", "at"]
# Texts every format holds on one line, and those only SQL and the binary sheets hold.
ONE_LINE = ["Zoë \"Ärger\"; €", "Ωμέγα;;x", "日本語 😀", "back\\slash 'single'", "\ttab"]
MULTI_LINE = ["line\nbreak", "cr\r\nlf", "it's \\' \\n"]


def source_value(text):
    return '"' + text.replace("~", "~~").replace('"', '~"') + '"'


def report(names):
    """Two rows per name: the values, then a row of nulls but the name."""
    rows = []
    for i, name in enumerate(names):
        rows.append(f"{source_value(name)}, 0.25, 12.5, {i + 7}, 1999-12-31, 2024-01-02 03:04:05.120000")
        rows.append(f"{source_value(name)}, null, null, null, null, null")
    return REPORT.format(rows=", ".join(rows))


def expected(names, headings=True):
    rows = [HEADINGS] if headings else []
    for i, name in enumerate(names):
        rows.append([name, 0.25, 12.5, float(i + 7), "1999-12-31", "2024-01-02 03:04:05.12"])
        rows.append([name, None, None, None, None, None])
    return rows


def gvtool(folder, names, *operations, locale="en_US.UTF-8"):
    source = os.path.join(folder, "report.srd")
    with open(source, "w", encoding="utf-8") as f:
        f.write(report(names))
    saved = os.environ.get("LC_ALL")
    os.environ["LC_ALL"] = locale  # Wine takes its ANSI code page from the locale
    try:
        return kxcheck.run("gvtool", kxcheck.windows_path(source), *operations)[1].strip().split("\n")
    finally:
        if saved is None:
            del os.environ["LC_ALL"]
        else:
            os.environ["LC_ALL"] = saved


def grid(cells):
    """{(row, column): value} from 0 as a list of rows, None where no cell is."""
    rows = max((r for r, _ in cells), default=-1) + 1
    return [[cells.get((r, c)) for c in range(len(HEADINGS))] for r in range(rows)]


def number(text):
    return float(text)


def read_sylk(data, codec):
    lines = data.decode(codec).split("\r\n")
    assert lines[0].startswith("ID;"), lines[0]
    cells = {}
    for line in lines[1:]:
        if line == "E":
            break
        fields, field, i = [], "", 0
        while i < len(line):  # ";;" is a semicolon, ";" ends a field
            if line[i] == ";" and line[i + 1:i + 2] == ";":
                field += ";"
                i += 2
            elif line[i] == ";":
                fields.append(field)
                field, i = "", i + 1
            else:
                field += line[i]
                i += 1
        fields.append(field)
        assert fields[0] == "C", line
        parts = {f[0]: f[1:] for f in fields[1:]}
        value = parts["K"]
        value = value[1:-1] if value.startswith('"') else number(value)
        cells[(int(parts["Y"]) - 1, int(parts["X"]) - 1)] = value
    else:
        raise AssertionError("no end record")
    return grid(cells)


def read_dif(data, codec):
    lines = data.decode(codec).split("\r\n")
    head = {}
    i = 0
    while lines[i] != "DATA":
        head[lines[i]] = int(lines[i + 1].split(",")[1])
        i += 3
    i += 3
    rows = []
    while True:
        kind, value = lines[i].split(",", 1)
        tail = lines[i + 1]
        i += 2
        if kind == "-1":
            if tail == "EOD":
                break
            assert tail == "BOT", tail
            rows.append([])
        elif kind == "0":
            rows[-1].append(None if tail == "NA" else number(value))
        else:
            assert tail.startswith('"') and tail.endswith('"'), tail
            rows[-1].append(tail[1:-1].replace('""', '"'))
    assert head["TUPLES"] == len(rows) and head["VECTORS"] == len(HEADINGS), head
    return rows


def read_lotus(data, codec, version):
    cells, at, seen = {}, 0, []
    while at < len(data):
        kind, length = struct.unpack_from("<HH", data, at)
        body = data[at + 4:at + 4 + length]
        at += 4 + length
        seen.append(kind)
        if kind == 0x00:
            assert struct.unpack("<H", body)[0] == version
        elif kind == 0x06:
            dimensions = struct.unpack("<4H", body)
        elif kind == 0x0E:
            _, column, row, value = struct.unpack("<BHHd", body)
            cells[(row, column)] = value
        elif kind == 0x0F:
            _, column, row = struct.unpack_from("<BHH", body)
            assert body[5:6] == b"'" and body[-1:] == b"\0"
            cells[(row, column)] = body[6:-1].decode(codec)
        elif kind == 0x01:
            break
    assert seen[:2] == [0x00, 0x06] and seen[-1] == 0x01 and at == len(data), seen
    rows = grid(cells)
    assert dimensions == (0, 0, len(HEADINGS) - 1, len(rows) - 1), dimensions
    return rows


def read_dbase2(data, codec):
    assert data[0] == 2
    count, = struct.unpack_from("<H", data, 1)
    record_length, = struct.unpack_from("<H", data, 6)
    fields, offset = [], 1
    for n in range(32):
        d = data[8 + 16 * n:8 + 16 * (n + 1)]
        if d[0] == 0x0D:
            break
        address, = struct.unpack_from("<H", d, 13)
        assert address == offset
        fields.append((d[:11].split(b"\0")[0].decode("ascii").lower(), chr(d[11]), d[12], d[15]))
        offset += d[12]
    assert offset == record_length and data[520] == 0x0D
    rows = [[f[0] for f in fields]]
    at = 521
    for _ in range(count):
        record = data[at:at + record_length]
        at += record_length
        assert record[:1] == b" "
        values, p = [], 1
        for _, kind, length, _ in fields:
            raw = record[p:p + length]
            p += length
            if kind == "N":
                values.append(number(raw) if raw.strip() else None)
            else:
                text = raw.decode(codec).rstrip(" ")
                values.append(text if text else None)
        rows.append(values)
    assert data[at:] == b"\x1a", data[at:]
    return rows


def read_xls(data, codec, biff):
    book = xlrd.open_workbook(file_contents=data)
    assert book.biff_version in biff, book.biff_version
    sheet = book.sheet_by_index(0)
    return [[None if c.ctype == xlrd.XL_CELL_EMPTY else c.value for c in sheet.row(r)] for r in range(sheet.nrows)]


checks = kxcheck.Checks()
FORMATS = [("4", "slk", lambda d, c: read_sylk(d, c), ONE_LINE),
           ("5", "wks", lambda d, c: read_lotus(d, c, 0x0404), ONE_LINE + MULTI_LINE),
           ("6", "wk1", lambda d, c: read_lotus(d, c, 0x0406), ONE_LINE + MULTI_LINE),
           ("7", "dif", lambda d, c: read_dif(d, c), ONE_LINE),
           ("8", "dbf", lambda d, c: read_dbase2(d, c), ONE_LINE + MULTI_LINE),
           ("15", "xls", lambda d, c: read_xls(d, c, (50, 70)), [ONE_LINE[0]] + ONE_LINE[3:] + MULTI_LINE),
           ("20", "xls", lambda d, c: read_xls(d, c, (80,)), ONE_LINE + MULTI_LINE + ["x" * 255])]


def saved_file(save_type, suffix, reader, encoding, codec, locale, texts):
    """The rows saved as one type in one encoding, every cell read back."""
    with kxcheck.temp_dir() as folder:
        what = f"type {save_type} encoding {encoding} {codec}"
        path = os.path.join(folder, f"rows{save_type}_{codec}.{suffix}")
        out = gvtool(folder, texts, "--save-flags", "1", "--save-encoding", encoding,
                     "--save-as", save_type, kxcheck.windows_path(path), locale=locale)
        checks.equal(f"{what}: rows written", out, [str(2 * len(texts))])
        try:
            rows = reader(open(path, "rb").read(), codec)
        except Exception as error:  # noqa: BLE001 - the reader's refusal is the failure
            checks.true(f"{what}: the reader reads the file ({error!r})", False)
            return
        checks.equal(f"{what}: cells", rows, expected(texts))


SAVED = []
for save_type, suffix, reader, names in FORMATS:
    # An Excel 5 workbook holds ANSI text: its UTF-8 case is the ANSI code page's letters.
    for encoding, codec, locale, texts in [("-1", "utf-8", "en_US.UTF-8", names),
                                           ("2", "cp1252", "en_US.UTF-8", ["Zoë €; \"x\"", "plain"]),
                                           ("2", "cp1251", "ru_RU.UTF-8", ["Жук ёж", "€"])]:
        SAVED.append((save_type, suffix, reader, encoding, codec, locale, texts))

# --- texts a file cannot hold fail the save, naming the cell, and leave no file ---------------
REFUSED = [("4", "-1", "line\nbreak", "Row 1, column name:"), ("7", "-1", "cr\rx", "Row 1, column name:"),
           ("4", "2", "Łódź", "code page"), ("6", "2", "Łódź", "code page"), ("10", "2", "Łódź", "code page"),
           ("6", "-1", "x" * 241, "longer"), ("8", "2", "Łódź", "code page"), ("15", "-1", "Łódź", "code page"),
           ("20", "-1", "x" * 256, "longer")]


def refused(number_, save_type, encoding, name, reason):
    with kxcheck.temp_dir() as folder:
        path = os.path.join(folder, f"refused{number_}.out")
        out = gvtool(folder, [name], "--save-encoding", encoding, "--save-as", save_type,
                     kxcheck.windows_path(path), "--export-message")
        what = f"refused {save_type} {name[:12]!r}"
        checks.equal(f"{what}: result", out[0], "-1")
        message = out[1] if len(out) > 1 else ""
        checks.true(f"{what}: the message names the cell and why ({message!r})",
                    message.startswith("Row 1, column name:") and reason in message)
        checks.true(f"{what}: no file is left", not os.path.exists(path))


# --- an Excel 5 or 8 workbook of more rows than a sheet holds goes on in further sheets -------
LONG_REPORT = """release 17;
gridvale(processing=0)
detail(height=20)
table(column=(type=long name=n dbname="t.n") column=(type=char(10) name=s dbname="t.s")
 retrieve="select n, s from t")
column(band=detail id=1 x="2" y="2" height="16" width="100" name=n)
data({rows})
"""


def long_workbook(save_type, per_sheet):
    with kxcheck.temp_dir() as folder:
        source = os.path.join(folder, "long.srd")
        count = 70000
        with open(source, "w", encoding="utf-8") as f:
            f.write(LONG_REPORT.format(rows=", ".join(f'{i}, "r{i}"' for i in range(count))))
        path = os.path.join(folder, f"long{save_type}.xls")
        out = kxcheck.run("gvtool", kxcheck.windows_path(source), "--save-flags", "1", "--save-as", save_type,
                          kxcheck.windows_path(path))[1].strip()
        checks.equal(f"type {save_type} of {count} rows: rows written", out, str(count))
        book = xlrd.open_workbook(path)
        want_sheets = -(-count // (per_sheet - 1))
        checks.equal(f"type {save_type}: sheets", [s.name for s in book.sheets()],
                     [f"Sheet{i + 1}" for i in range(want_sheets)])
        got = []
        for sheet in book.sheets():
            checks.equal(f"type {save_type} {sheet.name}: headings", sheet.row_values(0), ["n", "s"])
            got += [sheet.row_values(r) for r in range(1, sheet.nrows)]
        checks.equal(f"type {save_type}: every row once, in order", got, [[float(i), f"r{i}"] for i in range(count)])


# --- SQL INSERT statements run against SQLite and PostgreSQL --------------------------------
SQL_NAMES = ONE_LINE + MULTI_LINE + ["'; drop table t; --", "x" * 400]
CREATE = ("create table t (name varchar(400), amount double precision, price numeric(12,2), qty integer,"
          " born date, at timestamp)")


def sql_rows(rows):
    """Rows as compared: texts, floats, decimals as floats, dates and times as ISO texts."""
    out = []
    for row in rows:
        name, amount, price, qty, born, at = row
        out.append([name, None if amount is None else float(amount), None if price is None else float(price),
                    None if qty is None else float(qty), None if born is None else str(born)[:10],
                    None if at is None else str(at).replace("T", " ").rstrip("0")])
    return out


def sql_statements():
    want_sql = [[n, a, p, q, b, None if t is None else t.rstrip("0")] for n, a, p, q, b, t in
                expected(SQL_NAMES, headings=False)]
    with kxcheck.temp_dir() as folder:
        path = os.path.join(folder, "rows.sql")
        out = gvtool(folder, SQL_NAMES, "--save-encoding", "-1", "--save-as", "10", kxcheck.windows_path(path))
        checks.equal("sql: rows written", out, [str(2 * len(SQL_NAMES))])
        script = open(path, encoding="utf-8", newline="").read()
        checks.equal("sql: one statement a row", script.count('INSERT INTO "t" ('), 2 * len(SQL_NAMES))
        with sqlite3.connect(":memory:") as db:
            db.execute(CREATE)
            db.executescript(script)
            got = db.execute("select name, amount, price, qty, born, at from t order by rowid").fetchall()
        checks.equal("sql: SQLite reads every row back", sql_rows(got), want_sql)

        settings = kxcheck.postgresql("sql: PostgreSQL")
        if settings:
            parts = dict(p.split("=", 1) for p in settings["connect"].split(";") if "=" in p)
            parts = {k.lower(): v for k, v in parts.items()}
            psql = sorted(glob.glob("/usr/lib/postgresql/*/bin/psql"))[-1]
            env = dict(os.environ, PGPASSWORD=settings.get("password", ""), PGCLIENTENCODING="UTF8")
            base = [psql, "-X", "-q", "-v", "ON_ERROR_STOP=1", "-h", parts.get("server", "127.0.0.1"),
                    "-p", parts.get("port", "5432"), "-U", settings.get("user", ""), "-d", parts.get("database", "")]
            # An id column keeps the rows in the order the file inserts them.
            table_script = "drop table if exists t; " + CREATE.replace("t (name", "t (id serial, name")
            subprocess.run(base + ["-c", table_script], check=True, env=env, capture_output=True)
            run = subprocess.run(base + ["-f", path], env=env, capture_output=True)
            checks.equal("sql: psql runs the file", (run.returncode, run.stderr.decode()), (0, ""))
            query = ("select coalesce(json_agg(json_build_array(name, amount, price::text, qty, born::text,"
                     " at::text) order by id), '[]') from t")
            result = subprocess.run(base + ["-t", "-A", "-c", query], check=True, env=env, capture_output=True)
            got = json.loads(result.stdout.decode("utf-8"))
            checks.equal("sql: PostgreSQL reads every row back", sql_rows(got), want_sql)
            subprocess.run(base + ["-c", "drop table t"], env=env, capture_output=True)


# Each case stands alone in a folder of its own; the largest, the long workbooks and the SQL
# file, come first so that they spread over the shares.
kxcheck.run_share(lambda: long_workbook("20", 65536), lambda: long_workbook("15", 16384), sql_statements,
                  *[lambda case=case: saved_file(*case) for case in SAVED],
                  *[lambda n=n, case=case: refused(n, *case) for n, case in enumerate(REFUSED)])
checks.done()
