# kx_add_test: FOCUS SHARDS 2
"""Column changes made in the columns view reach the report the painter
builds for its OLE container: the storage's source, written to a file and read back by
gvtool, holds a renamed column under its new name and a retyped one with its new type, in
their places, with the column controls still showing the columns they showed; an unchanged
report keeps every column as it was. The report the painter builds for the container's
text format holds the definition's stored rows: as loaded, after a rename, with a cell
changed in the data view, and none after a type change that drops them; the storage's data
stream holds them too. A deleted column's control goes with it and the later columns'
controls move down, so the save after a delete gives a source the engine compiles."""
import os

import olefile

from kxcheck import Checks, run, run_share, temp_dir

checks = Checks()
root = "Software\\KxdevhostPainterColumnChanges\\%d\\" % os.getpid()

SOURCE = (
    "release 17;\r\n"
    "gridvale(units=1 processing=0)\r\n"
    "header(height=80)\r\ndetail(height=40)\r\nsummary(height=0)\r\nfooter(height=0)\r\n"
    "table(column=(type=long name=b dbname=\"b\") column=(type=char(20) name=s dbname=\"s\") "
    "column=(type=long name=n dbname=\"n\"))\r\n"
    "column(band=detail id=1 x=\"20\" y=\"4\" height=\"16\" width=\"60\" name=b)\r\n"
    "column(band=detail id=3 x=\"100\" y=\"4\" height=\"16\" width=\"60\" name=n)\r\n"
    "data(1, \"one\", 10, 2, \"two\", 20,)\r\n"
)

REQUESTS = ["gridvale.column.count", "gridvale.table.columns", "#1.coltype", "#2.coltype", "#3.coltype",
            "#2.dbname", "b.id", "n.id"]


def saved(tmp, tag, *args):
    """The painter's OLE save after ARGS: its answer and gvtool's answers over the source."""
    storage = os.path.join(tmp, tag + ".stg")
    _, out = run("kxdevhost", "--reg-root", root + tag, "--painter", "report", os.path.join(tmp, "report.srd"),
                 "--frame-command", "3159", *args, "--ole-doc", "create", "--ole-doc", "save", storage)
    lines = [line.strip() for line in out.splitlines() if line.strip()]
    with olefile.OleFileIO(storage) as file:
        source = file.openstream("source").read().decode("utf-16-le")
    written = os.path.join(tmp, tag + ".srd")
    with open(written, "wb") as f:
        f.write(b"\xff\xfe" + source.encode("utf-16-le"))
    command = [written]
    for request in REQUESTS:
        command += ["-d", request]
    _, out = run("gvtool", *command)
    return lines[-1], [line.strip() for line in out.splitlines() if line.strip()]


def alone(test, *args):
    """The test as a part standing alone: a folder and a report of its own."""
    def part():
        with temp_dir() as tmp:
            with open(os.path.join(tmp, "report.srd"), "wb") as f:
                f.write(b"\xff\xfe" + SOURCE.encode("utf-16-le"))
            test(tmp, *args)
    return part


CHANGES = [
    ("unchanged", [], ["3", "b\ts\tn", "long", "char(20)", "long", "s", "1", "3"]),
    ("renamed", ["--grid-type", "GVCS", "2", "1", "Text"], ["3", "b\ttext\tn", "long", "char(20)", "long", "s",
                                                           "1", "3"]),
    ("retyped", ["--grid-type", "GVCS", "2", "2", "number"], ["3", "b\ts\tn", "long", "number", "long", "s",
                                                             "1", "3"]),
    ("first renamed", ["--grid-type", "GVCS", "1", "1", "total"], ["3", "total\ts\tn", "long", "char(20)",
                                                                  "long", "s", "1", "3"]),
    ("length", ["--grid-type", "GVCS", "2", "3", "8"], ["3", "b\ts\tn", "long", "char(8)", "long", "s", "1",
                                                       "3"]),
]


def changed(tmp, tag, args, expected):
    answer, described = saved(tmp, tag.replace(" ", "_"), *args)
    checks.equal(tag + ": saved", answer, "1")
    checks.equal(tag + ": written columns", described, expected)


def unchanged(tmp):
    changed(tmp, *CHANGES[0])
    # The storage's data stream holds the stored rows: their texts in the engine's UTF-16.
    with olefile.OleFileIO(os.path.join(tmp, "unchanged.stg")) as file:
        data = file.openstream("data").read()
    for text in ("one", "two"):
        checks.equal("data stream holds " + text, text.encode("utf-16-le") in data, True)


# A column deleted in the view takes its column control with it and the later columns'
# controls move down one id: the painter's save through the container and to a file both
# give a source the engine compiles, holding the columns left.
DELETES = [
    ("middle deleted", "2", ["2", "b\tn", "long", "long", "1", "2"]),
    ("first deleted", "1", ["2", "s\tn", "char(20)", "long", "!", "2"]),
    ("last deleted", "3", ["2", "b\ts", "long", "char(20)", "1", "!"]),
]


def deleted(tmp, tag, row, expected):
    name = tag.replace(" ", "_")
    args = ["--frame-command", "3159", "--grid-type", "GVCS", row, "1", "x", "--frame-command", "1934"]
    storage = os.path.join(tmp, name + ".stg")
    written = os.path.join(tmp, name + ".srd")
    _, out = run("kxdevhost", "--reg-root", root + name, "--painter", "report", os.path.join(tmp, "report.srd"),
                 *args, "--ole-doc", "create", "--ole-doc", "save", storage, "--save-as-file", written)
    lines = [line.strip() for line in out.splitlines() if line.strip()]
    # The answers: the open, the three painter operations, the container's create and
    # save, then the file save after its notices.
    checks.equal(tag + ": saved to the container", lines[:6], ["opened", "0", "x", "0", "1", "1"])
    checks.equal(tag + ": saved to the file", lines[-1], "1")
    with olefile.OleFileIO(storage) as file:
        source = file.openstream("source").read().decode("utf-16-le")
    from_storage = os.path.join(tmp, name + "_storage.srd")
    with open(from_storage, "wb") as f:
        f.write(b"\xff\xfe" + source.encode("utf-16-le"))
    for where, path in (("storage", from_storage), ("file", written)):
        command = [path]
        for request in ["gridvale.column.count", "gridvale.table.columns", "#1.coltype", "#2.coltype", "b.id",
                        "n.id"]:
            command += ["-d", request]
        _, out = run("gvtool", *command)
        checks.equal("%s: columns of the %s" % (tag, where),
                     [line.strip() for line in out.splitlines() if line.strip()], expected)


ROWS = [
    ("rows as loaded", ["--frame-command", "3159"], "1\\tone\\t10\\n2\\ttwo\\t20"),
    ("rows after a rename", ["--frame-command", "3159", "--grid-type", "GVCS", "2", "1", "Text"],
     "1\\tone\\t10\\n2\\ttwo\\t20"),
    ("rows after a cell change", ["--frame-command", "3160", "--grid-type", "GVDA", "1", "2", "uno"],
     "1\\tuno\\t10\\n2\\ttwo\\t20"),
    ("rows after a type change", ["--frame-command", "3159", "--grid-type", "GVCS", "2", "2", "number"], ""),
]


def text_rows(tmp, tag, args, expected):
    _, out = run("kxdevhost", "--reg-root", root + tag.replace(" ", "_"), "--painter", "report",
                 os.path.join(tmp, "report.srd"), *args, "--ole-doc", "create", "--ole-doc", "getdata", "13")
    last = [line.strip() for line in out.splitlines() if line.strip()][-1]
    checks.equal(tag, last.split(" ", 1)[1] if " " in last else "", expected)


run_share(alone(unchanged), *[alone(changed, *case) for case in CHANGES[1:]],
          *[alone(deleted, *case) for case in DELETES], *[alone(text_rows, *case) for case in ROWS])
checks.done()
