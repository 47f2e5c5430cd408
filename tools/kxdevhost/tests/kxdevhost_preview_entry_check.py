# kx_add_test: DATABASE FOCUS
"""A compiled report previewed from outside the painter and its attribute catalogue, through
kxdevhost: --object-catalogue gives the report's line and one line per object, each with the
attribute names gvtool describes for it, the engine's unnamed obj_ objects left out, the
first library of a list that holds the entry used, none for an entry no library holds;
--preview-object opens a library entry's report in the run window (plain, preview and
borderless), where it retrieves its rows from a real SQLite file, and the flag that asks for
the window opening an entry by name opens nothing."""
import os
import sqlite3

import kxcheck

OBJECTS = (
    "release 17;\r\ngridvale(units=1 processing=0)\r\n"
    "header(height=40) detail(height=40) summary(height=0) footer(height=0)\r\n"
    'table(column=(type=char(20) name=a dbname="a") retrieve="select a from t order by a")\r\n'
    'text(band=header text="A" x="1" y="1" height="16" width="40" name=text_1)\r\n'
    'text(band=header text="B" x="50" y="1" height="16" width="40" name=obj_2)\r\n'
    'compute(band=detail expression="1" x="1" y="20" height="16" width="40" name=compute_1)\r\n'
    'column(band=detail id=1 x="60" y="20" height="16" width="60" name=a)\r\n'
)


def write(folder, name, text):
    path = os.path.join(folder, name)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)
    return path


c = kxcheck.Checks()
with kxcheck.temp_dir() as folder:
    database = os.path.join(folder, "rows.db")
    with sqlite3.connect(database) as db:
        db.execute("CREATE TABLE t (a VARCHAR(20))")
        db.executemany("INSERT INTO t VALUES (?)", [("one",), ("two",), ("three",)])
    library = os.path.join(folder, "entry.kxl")
    other = os.path.join(folder, "other.kxl")
    source = write(folder, "objects.srd", OBJECTS)
    for lib in (library, other):
        kxcheck.run("kxlibtool", "create", kxcheck.windows_path(lib))
    _, out = kxcheck.run("gvtool", kxcheck.windows_path(source), "--save-library", kxcheck.windows_path(library),
                         "objects")
    c.equal("entry saved", out, "1\n")
    ini = os.path.join(folder, "kx.ini")
    with open(ini, "w") as f:
        f.write("[Database]\nConnectString=ConnectString='DRIVER=SQLite3;Database=%s'\n" % os.path.abspath(database))
    host = ["kxdevhost", "--ini", kxcheck.windows_path(ini)]

    def described(path):
        _, text = kxcheck.run("gvtool", kxcheck.windows_path(source), "-d", path)
        return text.rstrip("\n")

    objects = described("gridvale.objects").split("\t")
    expected = ["gridvale\\t" + described("gridvale.attributes").replace("\t", "\\t")]
    expected += [name + "\\t" + described(name + ".attributes").replace("\t", "\\t")
                 for name in objects if not name.startswith("obj_")]
    c.true("the report's objects: %r" % objects, "obj_2" in objects and "text_1" in objects)

    def catalogue(out):
        # The host's own event lines ("main ...") are not the catalogue's.
        return [line for line in out.rstrip("\n").split("\n") if not line.startswith("main ")]

    _, out = kxcheck.run(*host, "--object-catalogue", kxcheck.windows_path(library), "objects")
    lines = catalogue(out)
    c.equal("catalogue lines", [line.split("\\t")[0] for line in lines],
            [line.split("\\t")[0] for line in expected])
    c.true("catalogue matches gvtool's describe", lines == expected)
    _, out = kxcheck.run(*host, "--object-catalogue",
                         kxcheck.windows_path(other) + ";" + kxcheck.windows_path(library), "objects")
    c.true("the first library holding the entry", catalogue(out) == expected)
    _, out = kxcheck.run(*host, "--object-catalogue", kxcheck.windows_path(other), "objects")
    c.equal("no library holds the entry", catalogue(out), ["none"])

    for label, flags, opened in (("plain", "0", True), ("preview", "0x20", True), ("borderless", "0x80", True),
                                 ("preview over borderless", "0xa0", True), ("entry by name", "0x200", False)):
        args = [*host, "--preview-object", kxcheck.windows_path(library), "objects", flags]
        if opened:
            args += ["--describe", "run", "gridvale.units", "--send", "run-frame", "273", "1994", "--send", "run", "1320"]
        _, out = kxcheck.run(*args)
        want = ["0", "opened", "1"] if opened else ["0", "not opened"]
        got = catalogue(out)
        c.equal(label + ": opened", got[:len(want)], want)
        if opened:
            c.equal(label + ": the rows retrieved", got[-1], "3")
c.done()
