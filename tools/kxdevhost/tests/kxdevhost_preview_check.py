# kx_add_test: FOCUS
"""The painter's preview view and the painter as an OLE document through kxdevhost: the
Preview command opens the preview, which retrieves the report's 3 rows from an SQLite
database over the IDE's connection ([Database] ConnectString) and answers --send preview
and --describe preview; --ole getextent gives 1000 x 1000 for the content aspect, --ole
querygetdata offers the metafile and the text and refuses other formats; the report saved
by --ole savetostorage is a compound file that olefile lists and that --ole
loadfromstorage loads back into a fresh painter to the same dump; damaged storages
(cut, overwritten, not compound files at all) load nothing and leave the painter
working; nested reports are in the dump as kind 18."""
import os
import random
import re
import sqlite3

import olefile

from kxcheck import Checks, run, temp_dir, windows_path

checks = Checks()
root = "Software\\KxdevhostPreview\\%d" % os.getpid()

REPORT = ("release 17;\r\ngridvale(units=1 processing=0)\r\nheader(height=40)\r\ndetail(height=20)\r\n"
          "summary(height=0)\r\nfooter(height=0)\r\ntable(column=(type=char(10) name=a dbname=\"t.a\") "
          "column=(type=long name=n dbname=\"t.n\") retrieve=\"select a, n from t order by n\")\r\n"
          "text(band=header text=\"Rows\" x=\"10\" y=\"4\" height=\"16\" width=\"80\" name=t_title)\r\n"
          "column(band=detail id=1 x=\"10\" y=\"2\" height=\"16\" width=\"80\" name=a)\r\n"
          "column(band=detail id=2 x=\"100\" y=\"2\" height=\"16\" width=\"60\" name=n)\r\n")
NESTED = ("report(band=header x=\"200\" y=\"4\" height=\"30\" width=\"100\" name=kid dataobject=\"child\" "
          "nest_arguments=((\"n\")))\r\n")
NO_FORMAT = "0x80040064"  # DV_E_FORMATETC


def painter(*args):
    _, out = run("kxdevhost", "--reg-root", root, *args)
    return out.splitlines()


def dumped(lines):
    """The dump's lines (from its first O& line to "end"), the report line's name replaced."""
    start = next(i for i, line in enumerate(lines) if line.startswith("O&"))
    end = lines.index("end", start)
    return [re.sub(r"^O&[^&]*&99&", "O&REPORT&99&", line) for line in lines[start:end + 1]]


with temp_dir() as tmp:
    report = os.path.join(tmp, "rows.srd")
    with open(report, "wb") as f:
        f.write(b"\xff\xfe" + REPORT.encode("utf-16-le"))
    nesting = os.path.join(tmp, "nesting.srd")
    with open(nesting, "wb") as f:
        f.write(b"\xff\xfe" + (REPORT + NESTED).encode("utf-16-le"))
    database = os.path.join(tmp, "rows.db")
    with sqlite3.connect(database) as db:
        db.execute("create table t (a varchar(10), n integer)")
        db.executemany("insert into t values (?, ?)", [("first", 1), ("second", 22), ("third", 333)])
    ini = os.path.join(tmp, "kx.ini")
    with open(ini, "w") as f:
        f.write("[Database]\nConnectString=ConnectString='DRIVER=SQLite3;Database=%s'\n" % database)
    hook = ["--qa-hook", os.path.join(tmp, "hook.ini"), "--dump-file", os.path.join(tmp, "dump.txt")]

    # The preview of the 3 rows: the Preview command retrieves them.
    lines = painter("--ini", ini, "--painter", "report", report, "--describe", "preview", "gridvale.type",
                    "--frame-command", "3158", "--send", "preview", "1320",
                    "--describe", "preview", "evaluate('a', 1)", "--describe", "preview", "evaluate('a', 3)",
                    "--describe", "preview", "evaluate('n', 2)", "--open-views")
    checks.equal("the preview of the 3 rows", lines,
                 ["opened", "no preview", "0", "3", "first", "third", "22", "GVLO GVPR"])

    # Nested reports in the dump.
    lines = painter(*hook, "--painter", "report", nesting, "--dump", "5")
    first = dumped(lines)
    checks.true("the nested report in the dump as kind 18", any(line.startswith("O&kid&18&") for line in first))

    # The painter as an OLE document, in the words of --ole.
    document = os.path.join(tmp, "document.stg")
    lines = painter(*hook, "--painter", "report", nesting, "--ole", "getextent", "1", "--ole", "getextent", "4",
                    "--ole", "querygetdata", "3", "--ole", "querygetdata", "13", "--ole", "querygetdata", "1",
                    "--ole", "savetostorage", document)
    checks.equal("extent: content 1000 x 1000, others refused", lines[1:3], ["0 1000 1000", "1"])
    checks.equal("formats: metafile and text offered, others refused", lines[3:6],
                 ["0x00000000", "0x00000000", NO_FORMAT])
    checks.equal("saved into the storage", lines[6], "1")
    with olefile.OleFileIO(document) as file:
        streams = sorted("/".join(e) for e in file.listdir())
        checks.true("storage: the streams listed", {"source", "object"} <= set(streams))
        source = file.openstream("source").read().decode("utf-16-le")
        checks.true("storage: the report's source", "name=t_title" in source and "name=kid" in source)
    lines = painter(*hook, "--painter", "ole", "--ole", "loadfromstorage", document, "--dump", "5")
    checks.equal("loaded back", lines[:2], ["opened", "1"])
    checks.equal("loaded back: the same dump", dumped(lines), first)

    # Damaged storages: nothing loads, the painter keeps working.
    good = open(document, "rb").read()
    rng = random.Random(55)
    damaged = {
        "empty": b"",
        "text": b"not a compound file at all\r\n" * 40,
        "cut header": good[:300],
        "cut half": good[:len(good) // 2],
        "zeroed directory": good[:512] + bytes(len(good) - 512),
    }
    for n in range(6):
        bytes_ = bytearray(good)
        for _ in range(40):
            at = rng.randrange(512, len(bytes_))
            bytes_[at] = rng.randrange(256)
        damaged["flipped %d" % n] = bytes(bytes_)
    for name, content in damaged.items():
        path = os.path.join(tmp, "damaged.stg")
        with open(path, "wb") as f:
            f.write(content)
        lines = painter("--painter", "ole", "--ole", "loadfromstorage", path, "--ole", "getextent", "1",
                        "--send", "frame", "0")
        checks.true("damaged storage (%s): a clear answer" % name,
                    len(lines) == 4 and lines[1] in ("no storage", "0", "1") and lines[3] == "0")
checks.done()
