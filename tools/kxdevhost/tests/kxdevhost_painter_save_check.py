# kx_add_test: FOCUS
"""The painter's saves through kxdevhost: a report saved under its own name becomes a source
file (UTF-16LE with its mark and export header) that gvtool compiles to the same report and
the IDE frame hears of it (message 1033 with its notice); the modified state before and after;
a save to a library entry that gvtool --library reads back; the save question of an unchanged
report; a computed field's expression answered in the text-entry dialog and saved; a
malformed library target and a missing painter are told."""
import os
import shutil

from kxcheck import Checks, fixture, run, temp_dir, windows_path

checks = Checks()
root = "Software\\KxdevhostPainterSave\\%d" % os.getpid()
ASKED = ["gridvale.bands", "gridvale.objects", "dept_total.expression", "t_title.text", "t_title.x"]


def painter(*args):
    _, out = run("kxdevhost", "--reg-root", root, *args)
    return out.splitlines()


def described(*opening):
    _, out = run("gvtool", *opening, *sum((["-d", a] for a in ASKED), []))
    return out.splitlines()


with temp_dir() as folder:
    report = os.path.join(folder, "groups.srd")
    shutil.copy(fixture("tools", "kxdevhost", "tests", "data", "painter", "groups.srd"), report)
    original = described(windows_path(report))

    # The inner group deleted (its edit command, then 3023) leaves the report modified.
    lines = painter("--painter", "report", report, "--modified", "--query-save", "--send", "frame", "273", "3354",
                    "--send", "frame", "273", "3023", "--modified", "--save", "--modified")
    checks.true("the edit command shows the group's dialog", "DIALOG: Specify Group Columns" in lines)
    lines = [line for line in lines if not line.startswith("DIALOG: ")]
    checks.equal("unchanged at first", lines[:3], ["opened", "second=0 new=0 canvas=0", "0"])
    checks.true("modified by the deletion", len(lines) > 5 and lines[5] != "second=0 new=0 canvas=0")
    checks.equal("saved under its own name, the frame told", lines[6:],
                 ["main 0x409 2 0", "notice 1006 4 |" + windows_path(report), "broadcast 0x409 2", "1",
                  "second=0 new=0 canvas=0"])
    with open(report, "rb") as f:
        data = f.read()
    checks.equal("the mark", data[:2], b"\xff\xfe")
    text = data[2:].decode("utf-16-le")
    checks.true("the export header, then the source", text.startswith("$KXExportHeader$groups.srd\r\nrelease 17;"))
    saved = described(windows_path(report))
    checks.equal("the saved source holds one group", saved[0], "header\tdetail\tsummary\tfooter\theader.1\ttrailer.1")
    checks.equal("the saved source keeps the texts", saved[3:], original[3:])

    library = os.path.join(folder, "saved.kxl")
    run("kxlibtool", "create", library, "--unicode")
    lines = painter("--painter", "report", report, "--save-as-library", windows_path(library) + "(grouped)",
                    "--save-as-library", "grouped", "--modified")
    checks.equal("saved to the entry", lines, ["opened", "1", "! not LIB(ENTRY)", "second=0 new=0 canvas=0"])
    _, listed = run("kxlibtool", "list", library)
    names = sorted(line.split("\t")[0] for line in listed.splitlines() if line)
    checks.equal("the entry's source and compiled object, no companion without OLE data", names,
                 ["grouped.gvo", "grouped.srd"])
    checks.equal("the entry describes as the saved source", described("--library", windows_path(library), "grouped"),
                 saved)

    # A computed field placed with the insert tool (1738) asks its expression in the
    # text-entry dialog: "-" cancels and places nothing, an answer is the field's expression,
    # which the saved source keeps.
    computed = os.path.join(folder, "computed.srd")
    lines = painter("--painter", "report", report, "--text-answer", "-", "--send", "frame", "273", "1738",
                    "--click", "400", "10", "--text-answer", "emp_id * 2", "--send", "frame", "273", "1738",
                    "--click", "400", "10", "--save-as-file", computed)
    asked = [line for line in lines if line.startswith("modify-expression")]
    checks.equal("the expression asked twice", len(asked), 2)
    with open(computed, "rb") as f:
        written = f.read().decode("utf-16")
    checks.equal("the answered field saved, the cancelled one not",
                 written.count("compute(band=header"), 1)
    checks.true("the saved field's expression", 'expression="emp_id * 2"' in written)

    # Result-set columns of every name shape the engine accepts keep their names and
    # attributes through the painter's load and save: a name that is no word ("3c", "a b")
    # written quoted, "_" first and non-ASCII letters as words, a name "#1" of another
    # column than the first. Each column's attributes differ, so that a mix-up shows.
    NAMES = [  # (as the source writes it, as the engine names it)
        ("emp_id", "emp_id"), ('"3c"', "3c"), ("_under", "_under"), ("prixé", "prixé"), ("Été", "été"),
        ('"a b"', "a b"), ('"#1"', "#1"), ("'9'", "9"), ('"x~"y"', 'x"y'), ("a.b", "a.b"), ('"α1"', "α1")]
    TYPES = ["long", "char(10)", "decimal(2)", "date", "number"]
    COLUMN_ASKED = ["coltype", "name", "dbname", "update", "key", "identity", "updatewhereclause", "validation",
                    "validationmsg", "values", "initial", "criteria.dialog", "binaryhex"]
    columns = []
    for n, (written, _) in enumerate(NAMES, 1):
        extra = ["update=yes updatewhereclause=yes", 'validation="%d > 0" validationmsg="positive %d"' % (n, n),
                 'initial="%d"' % n, 'values="a\tA/b\tB/"', "key=yes", "identity=yes", "criteria.dialog=yes"][n % 7]
        columns.append('column=(type=%s name=%s dbname="t.c%d" %s)' % (TYPES[n % len(TYPES)], written, n, extra))
    names_source = ("release 17;\r\ngridvale(units=1 processing=0)\r\nheader(height=24)\r\ndetail(height=20)\r\n"
                    "summary(height=0)\r\nfooter(height=0)\r\ntable(" + "\r\n ".join(columns) +
                    '\r\n retrieve="select * from t")\r\n'
                    'column(band=detail id=1 x="8" y="1" height="18" width="60" name=emp_id)\r\n')
    named = os.path.join(folder, "names.srd")
    with open(named, "wb") as f:
        f.write(b"\xff\xfe" + names_source.encode("utf-16-le"))
    column_asked = ["gridvale.table.columns"] + ["#%d.%s" % (n, a) for n in range(1, len(NAMES) + 1)
                                                 for a in COLUMN_ASKED]

    def column_answers(path):
        _, out = run("gvtool", windows_path(path), *sum((["-d", a] for a in column_asked), []))
        return out.splitlines()

    loaded = column_answers(named)
    checks.equal("the engine names every column", loaded[0].split("\t"), [name for _, name in NAMES])
    names_saved = os.path.join(folder, "names_saved.srd")
    painter("--painter", "report", named, "--text-answer", "emp_id * 2", "--send", "frame", "273", "1738",
            "--click", "400", "10", "--save-as-file", names_saved)
    code, out = run("gvtool", windows_path(names_saved), "-d", "gridvale.table.columns", check=False)
    checks.equal("the modified report saved with such names compiles", (code, out.splitlines()[:1]),
                 (0, loaded[:1]))
    with open(names_saved, "rb") as f:
        checks.equal("the painter wrote the modified report", f.read().decode("utf-16").count("compute(band=header"), 1)
    answers = column_answers(names_saved) if code == 0 else []
    for n, (_, name) in enumerate(NAMES, 1):
        at = 1 + (n - 1) * len(COLUMN_ASKED)
        checks.equal("column %d (%s) keeps its attributes" % (n, name), answers[at:at + len(COLUMN_ASKED)],
                     loaded[at:at + len(COLUMN_ASKED)])

    checks.equal("no painter", painter("--modified", "--save", "--query-save", "--save-as-library", "a(b)"),
                 ["no painter"] * 4)
checks.done()
