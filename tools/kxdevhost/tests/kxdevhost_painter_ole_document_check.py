# kx_add_test: FOCUS
"""The painter as an OLE document through kxdevhost's --ole-doc (the PGV_ole_* exports on
the layout view), loaded from a container's storage that gvtool wrote with the report's
rows: the extent is 1000 x 1000 for the content aspect only; the two data
formats are offered and others refused; the report saved into a compound file (read on the
Linux side with olefile) and loaded into a fresh OLE-document painter gives the same dump
and the same text of its data, which is the report's stored rows; the metafile picture has
the asked size; a painter without a report gives no text and saves nothing; closing a modified document asks
the container's callback to save (code 0) and the close waits (the close query 1082
answers 1)."""
import os
import re

import olefile

from kxcheck import Checks, run, temp_dir, windows_path

checks = Checks()
root = "Software\\KxdevhostPainterOleDocument\\%d" % os.getpid()

REPORT = ("release 17;\r\ngridvale(units=1 processing=0)\r\nheader(height=40)\r\ndetail(height=20)\r\n"
          "summary(height=0)\r\nfooter(height=0)\r\ntable(column=(type=char(10) name=a dbname=\"t.a\") "
          "column=(type=long name=n dbname=\"t.n\") retrieve=\"select a, n from t\")\r\n"
          "text(band=header text=\"Rows\" x=\"10\" y=\"4\" height=\"16\" width=\"80\" name=t_title)\r\n"
          "column(band=detail id=1 x=\"10\" y=\"2\" height=\"16\" width=\"80\" name=a)\r\n"
          "column(band=detail id=2 x=\"100\" y=\"2\" height=\"16\" width=\"60\" name=n)\r\n"
          "data(\"first\" 1, \"second\" 22, \"third\" 333)\r\n")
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
    document = os.path.join(tmp, "document.stg")
    hook = ["--qa-hook", os.path.join(tmp, "hook.ini"), "--dump-file", os.path.join(tmp, "dump.txt")]

    # The report with its rows in a storage, as a container would hold it.
    start = os.path.join(tmp, "start.stg")
    _, out = run("gvtool", windows_path(report), "--save-storage", windows_path(start))
    checks.equal("the container's storage", out, "3\n")

    lines = painter(*hook, "--painter", "ole", "--ole-doc", "getdata", "13",
                    "--ole-doc", "save", os.path.join(tmp, "empty.stg"), "--ole-doc", "load", start,
                    "--dump", "5", "--ole-doc", "extent", "1", "--ole-doc", "extent", "4",
                    "--ole-doc", "query", "3", "32", "--ole-doc", "query", "13", "1", "--ole-doc", "query", "1", "1",
                    "--ole-doc", "query", "3", "1",
                    "--ole-doc", "getdata", "13", "--ole-doc", "getdata", "3", "300x150",
                    "--ole-doc", "getdata", "3", "40000x40000", "--ole-doc", "getdata", "2",
                    "--ole-doc", "save", document, "--send", "frame", "1104")
    checks.equal("empty document: no text, no save; loaded", lines[:4], ["opened", NO_FORMAT, "0", "1"])
    first = dumped(lines)
    checks.equal("loaded: the report's controls", [line.split("&")[1] for line in first[1:4]], ["t_title", "a", "n"])
    rest = lines[lines.index("end") + 1:]
    checks.equal("extent: content 1000 x 1000, other aspects refused", rest[0:2], ["0 1000 1000", "1 0 0"])
    checks.equal("formats offered", rest[2:6], ["0x00000000", "0x00000000", NO_FORMAT, NO_FORMAT])
    text = rest[6].split(" ", 1)
    checks.equal("text: given", text[0], "0x00000000")
    checks.equal("text: the report's rows", [row.split("\\t") for row in text[1].split("\\n") if row],
                 [["first", "1"], ["second", "22"], ["third", "333"]])
    picture = rest[7].split(" ")
    checks.equal("metafile: given, anisotropic", picture[:2], ["0x00000000", "8"])
    checks.true("metafile: 300 x 150 pixels in 0.01 mm",
                abs(int(picture[2]) - 300 * 2540 // 96) <= 30 and abs(int(picture[3]) - 150 * 2540 // 96) <= 30)
    checks.true("metafile: drawn", int(picture[4]) > 100)
    huge = rest[8].split(" ")
    checks.true("metafile: the size limited to 32767 pixels",
                huge[0] == "0x00000000" and abs(int(huge[2]) - 32767 * 2540 // 96) <= 300)
    checks.equal("other format refused", rest[9], NO_FORMAT)
    checks.equal("saved into the storage, not modified", rest[10:12], ["1", "0"])

    with olefile.OleFileIO(document) as file:
        streams = sorted("/".join(e) for e in file.listdir())
        checks.true("storage: definition and data streams", {"source", "object", "data"} <= set(streams))
        source = file.openstream("source").read().decode("utf-16-le")
        checks.true("storage: the report's source", "name=t_title" in source and "name=n" in source)
        data = file.openstream("data").read()
        checks.true("storage: the rows", all(word.encode("utf-16-le") in data or word.encode() in data
                                             for word in ("first", "second", "third")))

    lines = painter(*hook, "--painter", "ole", "--ole-doc", "load", document, "--dump", "5",
                    "--ole-doc", "getdata", "13")
    checks.equal("saved document loaded", lines[:2], ["opened", "1"])
    checks.equal("loaded again: the same dump", dumped(lines), first)
    checks.equal("loaded again: the same text", lines[-1], rest[6])

    lines = painter("--painter", "ole", "--ole-doc", "load", document, "--ole-doc", "create", "7",
                    "--ole-doc", "notify", "5", "--ole-doc", "hostnames", "Container Doc", "--send", "frame", "1104",
                    "--send", "frame", "1082", "--ole-doc", "destroy", "--ole-doc", "notify", "5")
    checks.equal("callback record, notified", lines[1:5], ["1", "1", "callback 5", "7"])
    checks.equal("host names taken", lines[5], "1")
    checks.equal("close of a modified document: the container asked, refused", lines[6:9],
                 ["1", "callback 0", "1"])
    checks.equal("without a callback nothing is called", lines[9:], ["", "0"])
checks.done()
