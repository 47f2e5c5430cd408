# kx_add_test: FOCUS
"""The Crosstab Definition dialog through kxdevhost's --dlg crosstab-wizard, --dlg crosstab
and --crosstab-record and the watcher, over a crosstab report whose SELECT is described on a
real SQLite connection. The source list shows the described columns (a definition without
source names takes them); a number dragged into Values becomes sum(x for crosstab), a text
count(x for crosstab), and dragged back out into Rows x again; an item dragged from Columns
onto the source list or out of the lists leaves Columns; OK stores a first definition
(flag 0x80 cleared, set again by the wizard; 0x40 by the box) and Cancel leaves the record
as it was; two result columns alike get n and n_1; a double-click on a source column opens
the New Name dialog, and a rename the dialog's Cancel follows leaves the record's source
names. With the required flag Cancel does nothing until the three
lists have rows. A definition over a report with one is built: the static crosstab's rows
are retrieved under the Crosstab Retrieval dialog, the report reloaded from the built
crosstab, and the saved report compiles in gvtool with one column per year of the table;
gvtool retrieving it on the same database computes the cells of the rows. A static
crosstab over a table without rows is refused with "Failed to build crosstab Gridvale."
and, cancelled, leaves the definition as it was.
Without a connection the dialog is refused with "Cannot recreate the base environment."."""
import os
import re
import sqlite3

import kxcheck

checks = kxcheck.Checks()
root = "Software\\KxdevhostCrosstabDialog\\%d" % os.getpid()

HEAD = ("release 17;\r\ngridvale(units=1 processing=4)\r\nheader(height=40)\r\ndetail(height=20)\r\n"
        "summary(height=0)\r\nfooter(height=0)\r\n")
TABLE = ("table(column=(type=char(10) name=region dbname=\"region\")\r\n"
         " column=(type=long name=year dbname=\"year\")\r\n"
         " column=(type=number name=amount dbname=\"amount\")\r\n"
         " retrieve=\"%s\")\r\n")
UNDEFINED = HEAD + TABLE % "select region, year, amount from sales"
DEFINED = (HEAD + TABLE % "select region, year, amount from sales" +
           "crosstab(band=foreground crosstabonly=yes columns=\"year\" rows=\"region\" "
           "values=\"sum(amount for crosstab)\" sourcenames=\"region, year, amount\")\r\n")
# Two result columns the database names alike.
TWICE = HEAD + TABLE % "select s.region, t.region, s.amount from sales s, sales t"


def result_and_record(lines):
    """The dialog's result and the --crosstab-record line after it. The watcher prints from a
    thread of its own: a line of a dialog it caught just before the dialog ended may come
    between the two, so the result is the last bare number before the record."""
    at = next(i for i, line in enumerate(lines) if line.startswith("columns="))
    result = next(line for line in reversed(lines[:at]) if re.fullmatch(r"-?\d+", line))
    return result, lines[at]


def write(folder, name, text):
    path = os.path.join(folder, name)
    with open(path, "wb") as f:
        f.write(b"\xff\xfe" + text.encode("utf-16-le"))
    return kxcheck.windows_path(path)


with kxcheck.temp_dir() as folder:
    database = os.path.join(folder, "sales.db")
    with sqlite3.connect(database) as db:
        db.execute("CREATE TABLE sales (region VARCHAR(10), year INTEGER, amount REAL)")
        db.executemany("INSERT INTO sales VALUES (?, ?, ?)",
                       [("north", 2024, 1.5), ("north", 2025, 2.0), ("south", 2024, 4.0), ("south", 2026, 8.0)])
    ini = os.path.join(folder, "kx.ini")
    with open(ini, "w") as f:
        f.write("[Database]\nConnectString=ConnectString='DRIVER=SQLite3;Database=%s'\nStayConnected=1\n"
                % os.path.abspath(database))
    undefined = write(folder, "undefined.srd", UNDEFINED)
    defined = write(folder, "defined.srd", DEFINED)
    twice = write(folder, "twice.srd", TWICE)
    saved = os.path.join(folder, "saved.srd")

    def dialog(source, script, kind="crosstab-wizard", *extra, connected=True, save=False):
        args = ["kxdevhost", "--reg-root", root]
        if connected:
            args += ["--ini", kxcheck.windows_path(ini)]
        args += ["--painter", "report", source, "--dialog", script, "--dlg", kind, *extra, "--crosstab-record"]
        if save:
            if os.path.exists(saved):
                os.remove(saved)
            args += ["--save-as-file", kxcheck.windows_path(saved)]
        _, out = kxcheck.run(*args, timeout=120)
        lines = [line.rstrip() for line in out.splitlines() if line.strip()]
        shown = [line for line in lines if re.match(r"(DIALOG: |box |\d+@)", line)]
        return (shown, *result_and_record(lines))

    def lists(shown, id):
        return [line.split(": ", 1)[1] for line in shown if line.startswith("%d@" % id) and "@*" not in line]

    # The lists as the dialog opens: the described columns, empty targets; Cancel.
    shown, result, record = dialog(undefined, "?114@*;?111@*;?112@*;?113@*;2")
    checks.equal("opened", shown[0], "DIALOG: Crosstab Definition")
    checks.equal("the source list", lists(shown, 114), ["region", "year", "amount"])
    checks.equal("empty targets", [line for line in shown if line.endswith("@*: no rows")],
                 ["111@*: no rows", "112@*: no rows", "113@*: no rows"])
    checks.equal("Cancel", result, "0")
    checks.equal("Cancel keeps the record", record, "columns= rows= values= sources=region, year, amount flags=0x80")

    # Drags: sum for a number, count for a text, back out of Values, onto the source list.
    cases = [
        ("sum and count", "114@2>111@1;114@1>112@1;114@3>113@1;114@1>113@2;?113@*;1",
         ["sum(amount for crosstab)", "count(region for crosstab)"],
         "columns=year rows=region values=sum(amount for crosstab), count(region for crosstab) "
         "sources=region, year, amount flags=0x80"),
        ("out of values into rows", "114@2>111@1;114@3>113@1;114@1>113@2;113@1>112@1;?112@*;?113@*;1",
         ["amount", "count(region for crosstab)"],
         "columns=year rows=amount values=count(region for crosstab) sources=region, year, amount flags=0x80"),
        ("columns onto the source list", "114@2>111@1;114@1>111@2;111@1>114@1;114@1>112@1;114@3>113@1;"
         "?111@*;118;1", ["region"],
         "columns=region rows=region values=sum(amount for crosstab) sources=region, year, amount flags=0xc0"),
        ("dragged out of the lists", "114@2>111@1;114@1>111@2;111@2>111@0;114@1>112@1;114@3>113@1;?111@*;1",
         ["year"], "columns=year rows=region values=sum(amount for crosstab) sources=region, year, amount flags=0x80"),
    ]
    for name, script, rows, want in cases:
        shown, result, record = dialog(undefined, script)
        listed = [line.split(": ", 1)[1] for line in shown if re.match(r"11[123]@\d+: ", line)]
        checks.equal(name + ": lists", listed[-len(rows):], rows)
        checks.equal(name + ": accepted", result, "1")
        checks.equal(name + ": record", record, want)

    # Two result columns alike: n and n_1.
    shown, result, record = dialog(twice, "?114@*;2")
    checks.equal("alike names: %r" % shown, lists(shown, 114), ["region", "region_1", "amount"])

    # A rename through the New Name dialog; the dialog then cancelled leaves the record.
    shown, result, record = dialog(undefined, "114@2>111@1;114@1>112@1;114@3>113@1;114@2!|110=yr;1")
    checks.true("the name dialog shown: %r" % shown,
                len([line for line in shown if line.startswith("DIALOG: ")]) == 2)
    checks.equal("renamed, then cancelled", (result, record),
                 ("0", "columns= rows= values= sources=region, year, amount flags=0x80"))

    # Required: Cancel does nothing while a list is empty.
    shown, result, record = dialog(undefined, "2;114@2>111@1;114@1>112@1;114@3>113@1;?111@*;2", "crosstab", "required")
    checks.equal("required: Cancel waited for the lists", lists(shown, 111), ["year"])
    checks.equal("required: then cancelled", result, "0")

    # A defined crosstab is built: retrieved under its dialog, reloaded, saved and compiled.
    shown, result, record = dialog(defined, "?111@*;?112@*;?113@*;1", "crosstab", save=True)
    checks.equal("defined: lists", [lists(shown, id) for id in (111, 112, 113)],
                 [["year"], ["region"], ["sum(amount for crosstab)"]])
    checks.equal("built", result, "1")
    checks.true("a short retrieval ends before its dialog shows: %r" % shown,
                "DIALOG: Crosstab Retrieval" not in shown)
    checks.equal("the reloaded definition", record,
                 "columns=year rows=region values=sum(amount for crosstab) sources=region, year, amount flags=0x80")
    # The years come from the retrieved rows only: one data column headed by each.
    code, out = kxcheck.run("gvtool", kxcheck.windows_path(saved), "--syntax", check=False)
    checks.equal("the saved crosstab compiles", code, 0)
    checks.true("the years of the rows kept: %s" % out[:3000], 'crosstabdata="2024\t2025\t2026"' in out)
    for year in ("2024", "2025", "2026"):
        checks.true("a column headed %s" % year, re.search(r'band=header\[2\][^\n]* text="%s"' % year, out))
    # gvtool retrieves the saved crosstab on the same database: the cells of its rows.
    connect = "DRIVER=SQLite3;Database=" + os.path.abspath(database)
    _, out = kxcheck.run("gvtool", kxcheck.windows_path(saved), "--db", "ODBC", connect, "-r",
                         "-d", "evaluate('region', 1) evaluate('amount', 1) evaluate('amount_1', 1) "
                         "evaluate('isnull(amount_2)', 1)",
                         "-d", "evaluate('region', 2) evaluate('amount', 2) evaluate('amount_2', 2)")
    checks.equal("the cells gvtool retrieves", out.splitlines()[-8:],
                 ["2", "north", "1.5", "2", "true", "south", "4", "8"])

    # A static crosstab over a table without rows: 3894, OK refused and the dialog stays;
    # cancelled, it leaves the definition as it was (its flags among it).
    empty = os.path.join(folder, "empty.db")
    with sqlite3.connect(empty) as db:
        db.execute("CREATE TABLE sales (region VARCHAR(10), year INTEGER, amount REAL)")
    empty_ini = os.path.join(folder, "empty.ini")
    with open(empty_ini, "w") as f:
        f.write("[Database]\nConnectString=ConnectString='DRIVER=SQLite3;Database=%s'\nStayConnected=1\n"
                % os.path.abspath(empty))
    _, out = kxcheck.run("kxdevhost", "--reg-root", root, "--ini", kxcheck.windows_path(empty_ini), "--painter",
                         "report", defined, "--dialog", "1", "--dlg", "crosstab",
                         "--crosstab-record", timeout=120)
    lines = [line.rstrip() for line in out.splitlines() if line.strip()]
    checks.true("no rows: 3894: %r" % lines, any(line.startswith("box ") and "Static crosstab needs data" in line
                                                 for line in lines))
    checks.equal("no rows: the old definition", list(result_and_record(lines)), [
        "0", "columns=year rows=region values=sum(amount for crosstab) sources=region, year, amount flags=0x80"])

    # A long retrieval shows the Crosstab Retrieval dialog, which has the focus (the keys go
    # to it, not to the definition dialog) and whose Cancel stops it: the crosstab is
    # refused with 3894 and, the definition dialog cancelled, left as it was.
    large = os.path.join(folder, "large.db")
    with sqlite3.connect(large) as db:
        db.execute("CREATE TABLE sales (region VARCHAR(10), year INTEGER, amount REAL)")
        db.executemany("INSERT INTO sales VALUES (?, ?, ?)",
                       (("r%d" % (n % 50), 2000 + n % 20, n + 0.5) for n in range(300000)))
    large_ini = os.path.join(folder, "large.ini")
    with open(large_ini, "w") as f:
        f.write("[Database]\nConnectString=ConnectString='DRIVER=SQLite3;Database=%s'\nStayConnected=1\n"
                % os.path.abspath(large))
    _, out = kxcheck.run("kxdevhost", "--reg-root", root, "--ini", kxcheck.windows_path(large_ini), "--painter",
                         "report", defined, "--dialog", "1|?focus;2", "--dlg", "crosstab", "--crosstab-record",
                         timeout=120)
    lines = [line.rstrip() for line in out.splitlines() if line.strip()]
    checks.equal("long retrieval: its Cancel has the focus", [line for line in lines if line.startswith("focus: ")],
                 ["focus: 2"])
    shown = [line for line in lines if re.match(r"(DIALOG: |box )", line)]
    checks.equal("long retrieval: its dialog shown", shown[:2],
                 ["DIALOG: Crosstab Definition", "DIALOG: Crosstab Retrieval"])
    checks.true("long retrieval: cancelled with 3894: %r" % shown,
                len(shown) == 3 and shown[2].startswith("box ") and "Static crosstab needs data" in shown[2])
    checks.equal("long retrieval: the old definition", list(result_and_record(lines)), [
        "0", "columns=year rows=region values=sum(amount for crosstab) sources=region, year, amount flags=0x80"])

    # No connection: refused with the box, the record as it was.
    shown, result, record = dialog(defined, "2", connected=False)
    checks.true("refused without a connection: %r" % shown,
                any(line.startswith("box ") and "Cannot recreate the base environment." in line for line in shown))
    checks.equal("refused: 0", result, "0")

checks.done()
