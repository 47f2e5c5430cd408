# kx_add_test: DATABASE FOCUS
"""The insert tool's large-object controls through kxdevhost, their "Database Binary/Text
Large Object" dialogs answered as a user would on a real SQLite schema, each result saved and
read back by gvtool: a table blob whose OK is refused until a type is chosen, placed after
every control in the tab order with a blob column of its own; an OLE database blob naming its
client, template and class (an OLE server added with `wine reg add` offered as "CLASS:
DESCRIPTION" and stored as the class); the tables listed by name, the columns of a chosen
table with their types, a typed column text kept over a table change, a chosen column line
stored as its name; the refusals in order (3632-3637) with the focus on their field; a blob
dialog cancelled or left incomplete making nothing; a saved blob loaded and saved again
unchanged."""
import os
import random
import re
import sqlite3
import subprocess

from kxcheck import WINE_RUN, Checks, run, temp_dir, windows_path
from sqlite_reports import connect_ini

checks = Checks()
root = "Software\\KxdevhostPainterBlob\\%d" % os.getpid()
CLASS_KEY = "HKLM\\Software\\Classes\\KxCheck.BlobSketch"
CAPTION = "DIALOG: Database Binary/Text Large Object"

SOURCE = (
    "release 17;\r\n"
    "gridvale(units=1 processing=0)\r\n"
    "header(height=80)\r\ndetail(height=40)\r\nsummary(height=0)\r\nfooter(height=0)\r\n"
    "table(column=(type=long name=a dbname=\"t.a\") retrieve=\"select a from t\")\r\n"
    "text(band=header text=\"first\" x=\"20\" y=\"4\" height=\"16\" width=\"80\" name=t_first tabsequence=30)\r\n"
    "column(band=detail id=1 x=\"20\" y=\"4\" height=\"16\" width=\"60\" name=a tabsequence=20)\r\n"
)
TABLE_BLOB, OLE_BLOB = "1818", "1800"
INI = None


def painter(tmp, source, *args, connected=True):
    ini = ["--ini", windows_path(INI)] if connected else []
    _, out = run("kxdevhost", "--reg-root", root, *ini, "--qa-hook",
                 os.path.join(tmp, "hook.ini"), "--dump-file", os.path.join(tmp, "dump.txt"), "--painter", "report",
                 source, *args)
    return [line for line in out.splitlines() if line.strip()]


def shown(lines):
    """The dialog's lines: its caption, the recorded controls and the boxes."""
    return [line.rstrip() for line in lines if re.match(r"(DIALOG: |box |focus: |1[12]\d: )", line)]


def describe(report, *requests):
    args = [report]
    for request in requests:
        args += ["-d", request]
    _, out = run("gvtool", *args)
    return [line.strip() for line in out.splitlines() if line.strip()]


with temp_dir() as tmp:
    source = os.path.join(tmp, "report.srd")
    with open(source, "wb") as f:
        f.write(b"\xff\xfe" + SOURCE.encode("utf-16-le"))
    database = os.path.join(tmp, "blob.db")
    with sqlite3.connect(database) as db:
        db.execute("CREATE TABLE zeta (z INTEGER)")
        db.execute("CREATE TABLE docs (id INTEGER PRIMARY KEY, body TEXT, picture BLOB)")
        db.execute("CREATE TABLE alpha (title VARCHAR(40), stamp DATETIME)")
    INI = connect_ini(tmp, database)

    # The table blob: the tables by name, the chosen table's columns with their types; OK
    # without a type keeps the dialog open until "Rich Text" is chosen. A chosen column line
    # is stored as the column's name. The blob comes after the highest tab number and shows
    # column 2, a blob column named as the control with the large column's database name.
    table_blob = os.path.join(tmp, "table_blob.srd")
    lines = painter(tmp, source, "--dialog", "?110*;?121*;110#2;?111*;111#2;112=id = :a;1;121#1;1",
                    "--send", "frame", "273", TABLE_BLOB, "--click", "300", "40", "--save-as-file", table_blob)
    seen = shown(lines)
    checks.equal("table blob dialog", seen[:3], [CAPTION, "110: alpha\tdocs\tzeta",
                                                 "121: Rich Text\tImage\tXps Document"])
    columns = seen[3].split("\t") if len(seen) > 3 else []
    checks.equal("docs' columns in order, each name padded before its type",
                 [re.split(r" {2,}", c.replace("111: ", ""))[0] for c in columns], ["id", "body", "picture"])
    checks.true("the types stand in one column: %r" % columns,
                len(columns) == 3 and all(re.match(r"^(111: )?\w+ {2,}\S", c) for c in columns))
    checks.equal("table blob saved", describe(table_blob, "blob_1.table", "blob_1.keyclause", "blob_1.filetype",
                                              "blob_1.tabsequence", "blob_1.x", "blob_1.y", "blob_1.width",
                                              "blob_1.height", "blob_1.id", "#2.name", "#2.dbname", "t_first.x"),
                 ["docs", "id = :a", '"rtf"', "40", "300", "40", "30", "30", "2", "blob_1", "body", "20"])

    # Loaded again and saved with nothing changed, the blob keeps every value.
    again = os.path.join(tmp, "again.srd")
    painter(tmp, table_blob, "--save-as-file", again)
    asked = ("blob_1.table", "blob_1.keyclause", "blob_1.filetype", "blob_1.tabsequence", "blob_1.id", "#2.dbname")
    checks.equal("table blob saved again", describe(again, *asked), describe(table_blob, *asked))

    # A typed column text stays when another table is chosen; choosing the same table again
    # leaves the list as it is.
    lines = painter(tmp, source, "--dialog", "110#1;111=typed;110#2;?111;110#2;?111;2",
                    "--send", "frame", "273", TABLE_BLOB, "--click", "300", "40")
    kept = [line for line in shown(lines) if line.startswith("111:")]
    checks.true("typed column text kept %r" % kept, len(kept) == 2 and all("typed" in line for line in kept))

    # The OLE database blob: the report's client defaults shown, the registry's OLE servers
    # offered as "CLASS: DESCRIPTION"; a chosen line stores the class alone, the client class
    # and name go to the report; its tab number is 0.
    reg = lambda *a: subprocess.run([WINE_RUN, "reg", *a], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    reg("add", CLASS_KEY, "/ve", "/d", "Kx Blob Sketch", "/f")
    reg("add", CLASS_KEY + "\\protocol\\StdFileEditing\\server", "/ve", "/d", "sketch.exe", "/f")
    reg("add", CLASS_KEY + "Bare", "/ve", "/d", "Kx Blob Bare", "/f")
    try:
        ole_blob = os.path.join(tmp, "ole_blob.srd")
        lines = painter(tmp, source, "--dialog", "?117;?118;?116*;117=Payroll;118=Staff;110=docs;111=picture  blob;"
                        "112=id = :a;116=KxCheck.BlobSketch: Kx Blob Sketch;115='Pictures';1",
                        "--send", "frame", "273", OLE_BLOB, "--click", "300", "40", "--save-as-file", ole_blob)
        seen = shown(lines)
        checks.equal("OLE blob defaults", seen[:3], [CAPTION, "117: Gridvale", "118: Untitled"])
        classes = seen[3].replace("116: ", "").split("\t") if len(seen) > 3 else []
        checks.true("the OLE server offered, the class without a server not: %r" % classes[:5],
                    "KxCheck.BlobSketch: Kx Blob Sketch" in classes and
                    not any(c.startswith("KxCheck.BlobSketchBare") for c in classes))
        checks.equal("the OLE classes sorted", classes, sorted(classes, key=str.lower))
    finally:
        reg("delete", CLASS_KEY, "/f")
        reg("delete", CLASS_KEY + "Bare", "/f")
    checks.equal("OLE blob saved", describe(ole_blob, "blob_1.table", "blob_1.oleclass", "blob_1.clientname",
                                            "blob_1.tabsequence", "#2.dbname"),
                 ["docs", "KxCheck.BlobSketch", "'Pictures'", "0", "picture"])
    written = open(ole_blob, "rb").read()[2:].decode("utf-16-le")
    checks.true("the report's client class and name written",
                'ole.client.class="Payroll"' in written and 'ole.client.name="Staff"' in written)

    # A template without a class passes; a class typed without a colon is stored whole.
    for label, fields, expected in (("template", "114=staff.doc", 'template="staff.doc"'),
                                    ("class", "116=Paint.Picture", 'oleclass="Paint.Picture"')):
        saved = os.path.join(tmp, label + ".srd")
        painter(tmp, source, "--dialog", "110=docs;111=picture;112=id = :a;%s;115='x';1" % fields,
                "--send", "frame", "273", OLE_BLOB, "--click", "300", "40", "--save-as-file", saved)
        blob = [line for line in open(saved, "rb").read()[2:].decode("utf-16-le").split("\r\n")
                if line.startswith("tableblob")]
        checks.true("OLE blob with its %s alone: %r" % (label, blob),
                    len(blob) == 1 and expected in blob[0] and
                    bool(re.search(r'template="[^"]', blob[0])) != bool(re.search(r'oleclass="[^"]', blob[0])))
        checks.equal("and it compiles", describe(saved, "blob_1.table"), ["docs"])

    # The refusals of OK in order, each with the focus on its field, then Cancel.
    lines = painter(tmp, source, "--dialog", "1;?focus;110=docs;1;?focus;111=picture;1;?focus;112=id = :a;1;?focus;"
                    "116=Paint.Picture;1;?focus;115=   ;1;?focus;115=a + 1;1;?focus;2",
                    "--send", "frame", "273", OLE_BLOB, "--click", "300", "40")
    checks.equal("OLE blob refusals", shown(lines)[1:], [
        "box Gridvale|Table name must be provided.", "focus: 110",
        "box Gridvale|Blob column name must be provided.", "focus: 111",
        "box Gridvale|Key clause must be provided.", "focus: 112",
        "box Gridvale|Either template file name or OLE class name must be provided.", "focus: 116",
        "box Gridvale|Client name expression must be provided.", "focus: 115",
        "box Gridvale|Client name must be a valid expression resulting in a string.", "focus: 115",
        "box Gridvale|Client name must be a valid expression resulting in a string.", "focus: 115"])

    # Without a connection the lists stay empty and typed values are taken.
    typed = os.path.join(tmp, "typed.srd")
    lines = painter(tmp, source, "--dialog", "?110*;110=docs;111=body;112=id = :a;121#2;1", "--send", "frame", "273",
                    TABLE_BLOB, "--click", "300", "40", "--save-as-file", typed, connected=False)
    checks.equal("no connection: no tables", shown(lines)[:2], [CAPTION, "110:"])
    checks.equal("no connection: typed values stored", describe(typed, "blob_1.table", "blob_1.filetype", "#2.dbname"),
                 ["docs", '"img"', "body"])

    # Random texts in every field: refused, or stored in a report that compiles.
    rng = random.Random(110)
    alphabet = "abcXYZ_019 .:=;'\"~()"
    for round_ in range(4):
        texts = ["".join(rng.choice(alphabet) for _ in range(rng.randint(0, 24))).replace(";", "").replace("|", "")
                 for _ in range(7)]
        fuzzed = os.path.join(tmp, "fuzz%d.srd" % round_)
        lines = painter(tmp, source, "--dialog", "117=%s;118=%s;110=%s;111=%s;112=%s;114=%s;115=%s;1;2" % tuple(texts),
                        "--send", "frame", "273", OLE_BLOB, "--click", "300", "40", "--save-as-file", fuzzed)
        refused = any(line.startswith("box ") for line in lines)
        code, _ = run("gvtool", fuzzed, "-d", "blob_1.table", check=False)
        checks.true("random texts %r: refused or stored and compiling" % texts, refused or code == 0)

    # Cancel, and an OLE blob without its client left open until the dialog is cancelled:
    # neither makes a control or a column.
    for label, script, command in (("cancelled", "2", TABLE_BLOB),
                                   ("incomplete", "110=docs;111=picture;112=id = :a;116=Paint.Picture;1;2", OLE_BLOB)):
        none = os.path.join(tmp, label + ".srd")
        painter(tmp, source, "--dialog", script, "--send", "frame", "273", command, "--click", "300", "40",
                "--save-as-file", none)
        checks.equal(label + " blob", describe(none, "blob_1.x", "gridvale.column.count", "t_first.x"),
                     ["!", "1", "20"])

checks.done()
