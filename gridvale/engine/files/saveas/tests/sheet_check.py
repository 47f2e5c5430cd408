# kx_add_test: LOCALE SHARDS 2
"""Spreadsheet and data files written by gvtool --save-as, read by the tools people read
them with: python3-xlrd opens each BIFF2 sheet (written under ANSI code pages with Latin,
Greek, Cyrillic, the euro sign and double-byte Japanese) and reads every cell, headings,
numbers and dates; Python's csv reads the CSV file in each encoding; python3-dbfread reads
the dBase III file (numbers with their decimals, blank nulls, dates)."""
import csv
import datetime
import io
import os
import sys

import kxcheck

try:
    import xlrd
    import dbfread
except ImportError as missing:
    sys.exit(f"sheet_check needs python3-xlrd and python3-dbfread (tools/setup/setup.sh): {missing}")

REPORT = """release 17;
gridvale(processing=0)
detail(height=20)
table(column=(type=char(400) name=name dbname="t.name") column=(type=number name=amount dbname="amount")
 column=(type=decimal(2) name=price dbname="price") column=(type=long name=qty dbname="qty")
 column=(type=date name=born dbname="born") column=(type=datetime name=at dbname="at")
 retrieve="select name, amount, price, qty, born, at from t")
column(band=detail id=1 x="2" y="2" height="16" width="100" name=name)
data({rows})
"""

HEADINGS = ["name", "amount", "price", "qty", "born", "at"]


def source_value(text):
    return '"' + text.replace("~", "~~").replace('"', '~"') + '"'


def report(names):
    """Two rows per name: the values, then a row of nulls but the name."""
    rows = []
    for i, name in enumerate(names):
        rows.append(f'{source_value(name)}, 0.25, 12.5, {i + 7}, 1999-12-31, 2024-01-02 03:04:05.120000')
        rows.append(f'{source_value(name)}, null, null, null, null, null')
    return REPORT.format(rows=", ".join(rows))


def gvtool(folder, names, *operations, locale=None):
    source = os.path.join(folder, "report.srd")
    with open(source, "w", encoding="utf-8") as f:
        f.write(report(names))
    saved = os.environ.get("LC_ALL")
    if locale:
        os.environ["LC_ALL"] = locale  # Wine takes its ANSI code page from the locale
    try:
        return kxcheck.run("gvtool", kxcheck.windows_path(source), *operations)[1]
    finally:
        if locale:
            if saved is None:
                del os.environ["LC_ALL"]
            else:
                os.environ["LC_ALL"] = saved


checks = kxcheck.Checks()

# --- BIFF2 sheets under four ANSI code pages ------------------------------------------------
SHEETS = [
    ("en_US.UTF-8", 1252, ["Zoë Ärger", "€ 5"]),
    ("el_GR.UTF-8", 1253, ["Ωμέγα", "€ 5"]),
    ("ru_RU.UTF-8", 1251, ["Жук", "€ 5"]),
    # Greek and Cyrillic letters are in code page 932 too; a label holds 255 bytes.
    ("ja_JP.UTF-8", 932, ["日本語 Ωμ Жук", "日" * 127 + "x"]),
]


def fraction_plain(value):
    """A time's fraction follows the user's regional decimal separator, which the prefix's
    settings give: read as "."."""
    return value.replace("05,12", "05.12") if isinstance(value, str) else value


def biff2_sheet(locale, code_page, names):
    with kxcheck.temp_dir() as folder:
        path = os.path.join(folder, f"sheet{code_page}.xls")
        out = gvtool(folder, names, "--save-flags", "1", "--save-as", "1", kxcheck.windows_path(path),
                     locale=locale)
        checks.equal(f"{code_page}: rows written", out.strip(), str(2 * len(names)))
        try:
            book = xlrd.open_workbook(path)
        except Exception as error:  # noqa: BLE001 - the reader's refusal is the failure
            checks.true(f"{code_page}: xlrd opens the sheet ({error})", False)
            return
        checks.equal(f"{code_page}: code page", book.codepage, code_page)
        sheet = book.sheet_by_index(0)
        checks.equal(f"{code_page}: size", (sheet.nrows, sheet.ncols), (1 + 2 * len(names), 6))
        checks.equal(f"{code_page}: headings", sheet.row_values(0), HEADINGS)
        for i, name in enumerate(names):
            want_name = name
            if len(name.encode(f"cp{code_page}")) > 255:
                want_name = name.encode(f"cp{code_page}")[:254].decode(f"cp{code_page}")
            full = sheet.row(1 + 2 * i)
            checks.equal(f"{code_page}: row {i} kinds", [c.ctype for c in full],
                         [xlrd.XL_CELL_TEXT, xlrd.XL_CELL_NUMBER, xlrd.XL_CELL_NUMBER, xlrd.XL_CELL_NUMBER,
                          xlrd.XL_CELL_TEXT, xlrd.XL_CELL_TEXT])
            checks.equal(f"{code_page}: row {i} values", [fraction_plain(c.value) for c in full],
                         [want_name, 0.25, 12.5, float(i + 7), "1999-12-31", "2024-01-02 03:04:05.12"])
            nulls = sheet.row(2 + 2 * i)
            checks.equal(f"{code_page}: nulls of row {i} are empty cells", [c.ctype for c in nulls[1:]],
                         [xlrd.XL_CELL_EMPTY] * 5)
            checks.equal(f"{code_page}: row {i} name again", nulls[0].value, want_name)


# --- CSV in each encoding ---------------------------------------------------------------------
NAMES = ["Zoë, \"Ärger\"", "Ωμέγα €", "Жук\nline"]
ENCODINGS = [("4", "utf-8-sig", None, NAMES), ("8", "utf-16", None, NAMES), ("9", "utf-16", None, NAMES),
             ("-1", "utf-8", None, NAMES),
             # ANSI under a code page that holds the rows' letters.
             ("2", "cp1251", "ru_RU.UTF-8", ["Жук, \"€\"", "line\nbreak"])]


def csv_file(code, python_encoding, locale, names):
    with kxcheck.temp_dir() as folder:
        path = os.path.join(folder, f"rows{code}.csv")
        out = gvtool(folder, names, "--save-flags", "1", "--save-encoding", code, "--save-as", "3",
                     kxcheck.windows_path(path), locale=locale)
        checks.equal(f"csv {code}: rows written", out.strip(), str(2 * len(names)))
        raw = open(path, "rb").read()
        if code == "9":
            checks.equal("csv 9: big-endian mark", raw[:2], b"\xfe\xff")
        if code == "-1":
            checks.true("csv -1: no mark", not raw.startswith(b"\xef\xbb\xbf"))
        with open(path, newline="", encoding=python_encoding) as f:
            rows = list(csv.reader(f))
        want = [HEADINGS]
        for i, name in enumerate(names):
            want.append([name, "0.25", "12.50", str(i + 7), "1999-12-31", "2024-01-02 03:04:05.12"])
            want.append([name, "", "", "", "", ""])
        checks.equal(f"csv {code}: cells", rows, want)


# --- dBase III ----------------------------------------------------------------------------------
DBASE = [("-1", "utf-8", None, NAMES), ("4", "utf-8", None, NAMES),
         # ANSI names its code page in the header: dbfread finds it by itself.
         ("2", None, None, ["Zoë €", "plain"])]


def dbase(code, encoding, locale, names):
    with kxcheck.temp_dir() as folder:
        path = os.path.join(folder, f"rows{code}.dbf")
        out = gvtool(folder, names, "--save-encoding", code, "--save-as", "9", kxcheck.windows_path(path),
                     locale=locale)
        checks.equal(f"dbf {code}: rows written", out.strip(), str(2 * len(names)))
        table = dbfread.DBF(path, encoding=encoding, lowernames=True)
        checks.equal(f"dbf {code}: fields", table.field_names, HEADINGS)
        checks.equal(f"dbf {code}: price keeps 2 decimals",
                     [(f.type, f.decimal_count) for f in table.fields if f.name == "price"], [("N", 2)])
        records = list(table)
        want = []
        for i, name in enumerate(names):
            want.append({"name": name, "amount": 0.25, "price": 12.5, "qty": i + 7,
                         "born": datetime.date(1999, 12, 31), "at": "2024-01-02 03:04:05.12"})
            want.append({"name": name, "amount": None, "price": None, "qty": None, "born": None, "at": ""})
        checks.equal(f"dbf {code}: records", [dict(r) for r in records], want)


# --- texts a file cannot hold fail the save, naming the cell ----------------------------------
# (save-as type, encoding, name, what the message says); the first of the two rows is the
# row named. An XLS label holds 255 bytes of the ANSI code page, a dBase field 254 bytes.
REFUSED = [("1", None, "太郎", "code page"), ("1", None, "Stanisław", "code page"),
           ("1", None, "x" * 256, "longer"), ("-1", None, "Łódź", "code page"),
           ("9", "2", "Stanisław", "code page"), ("9", "4", "x" * 255, "longer"),
           ("9", "4", "東" * 85, "longer")]


def refused(number, save_type, encoding, name, reason):
    with kxcheck.temp_dir() as folder:
        path = os.path.join(folder, f"refused{number}.{'dbf' if save_type == '9' else 'xls'}")
        operations = ["--save-encoding", encoding] if encoding else []
        out = gvtool(folder, [name], *operations, "--save-as", save_type, kxcheck.windows_path(path),
                     "--export-message", locale="en_US.UTF-8").strip().split("\n")
        what = f"refused {save_type} {name[:12]!r}"
        checks.equal(f"{what}: result", out[0], "-1")
        message = out[1] if len(out) > 1 else ""
        checks.true(f"{what}: the message names the cell and why ({message!r})",
                    message.startswith("Row 1, column name:") and reason in message)
        checks.true(f"{what}: no file is left", not os.path.exists(path))


# --- dBase text in UTF-8 read back by dbfread and by the engine's own dBase import ------------
ROUND_TRIP = ["é€ĀŁ Ω 東京", "日本語 Жук 😀", "x" * 254]
IMPORT_TARGET = """release 17;
gridvale(processing=0)
detail(height=20)
table(column=(type=char(400) name=name dbname="t.name") column=(type=number name=amount dbname="amount")
 column=(type=decimal(2) name=price dbname="price") column=(type=long name=qty dbname="qty")
 column=(type=char(20) name=born dbname="born") column=(type=char(40) name=at dbname="at")
 retrieve="select name, amount, price, qty, born, at from t")
"""


def round_trip(code):
    with kxcheck.temp_dir() as folder:
        names = ROUND_TRIP if code != "2" else ["Zoë € ä", "plain"]
        path = os.path.join(folder, f"trip{code}.dbf")
        out = gvtool(folder, names, "--save-encoding", code, "--save-as", "9", kxcheck.windows_path(path),
                     locale="en_US.UTF-8")
        checks.equal(f"dbf trip {code}: rows written", out.strip(), str(2 * len(names)))
        marker = os.path.join(folder, f"trip{code}.cpg")
        named = open(marker, encoding="ascii").read() if os.path.exists(marker) else None
        checks.equal(f"dbf trip {code}: the code-page file", named, "1252" if code == "2" else "UTF-8")
        python_codec = {"UTF-8": "utf-8", "1252": "cp1252"}.get(named, "ascii")
        table = dbfread.DBF(path, encoding=python_codec, lowernames=True)
        checks.equal(f"dbf trip {code}: dbfread's names", [r["name"] for r in table],
                     [n for n in names for _ in range(2)])
        # The engine's import reads the same file back.
        target = os.path.join(folder, "target.srd")
        with open(target, "w", encoding="utf-8") as f:
            f.write(IMPORT_TARGET)
        back = os.path.join(folder, f"back{code}.csv")
        out = kxcheck.run("gvtool", kxcheck.windows_path(target), "--import", kxcheck.windows_path(path),
                          "--save-encoding", "-1", "--save-as", "3", kxcheck.windows_path(back))[1]
        checks.equal(f"dbf trip {code}: import and save", out.split(), [str(2 * len(names))] * 2)
        with open(back, newline="", encoding="utf-8") as f:
            imported = [row[0] for row in csv.reader(f)]
        checks.equal(f"dbf trip {code}: imported names", imported, [n for n in names for _ in range(2)])


# Each case stands alone in a folder of its own.
kxcheck.run_share(*[lambda case=case: biff2_sheet(*case) for case in SHEETS],
                  *[lambda case=case: csv_file(*case) for case in ENCODINGS],
                  *[lambda case=case: dbase(*case) for case in DBASE],
                  *[lambda n=n, case=case: refused(n, *case) for n, case in enumerate(REFUSED)],
                  *[lambda code=code: round_trip(code) for code in ["4", "-1", "2"]])
checks.done()
