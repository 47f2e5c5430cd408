# kx_add_test: FOCUS
"""The insert tool's large-object controls through kxdevhost, their dialogs answered as a
user would, each result saved and read back by gvtool: a table blob whose wrong type is
refused before a right one is taken, placed after every control in the tab order with a
blob column of its own; an OLE database blob naming its client and class; a blob dialog
cancelled or left incomplete making nothing; a saved blob loaded and saved again unchanged."""
import os

from kxcheck import Checks, run, temp_dir

checks = Checks()
root = "Software\\KxdevhostPainterBlob\\%d" % os.getpid()

SOURCE = (
    "release 17;\r\n"
    "gridvale(units=1 processing=0)\r\n"
    "header(height=80)\r\ndetail(height=40)\r\nsummary(height=0)\r\nfooter(height=0)\r\n"
    "table(column=(type=long name=a dbname=\"t.a\") retrieve=\"select a from t\")\r\n"
    "text(band=header text=\"first\" x=\"20\" y=\"4\" height=\"16\" width=\"80\" name=t_first tabsequence=30)\r\n"
    "column(band=detail id=1 x=\"20\" y=\"4\" height=\"16\" width=\"60\" name=a tabsequence=20)\r\n"
)
TABLE_BLOB, OLE_BLOB = "1818", "1800"


def painter(tmp, source, *args):
    _, out = run("kxdevhost", "--reg-root", root, "--qa-hook", os.path.join(tmp, "hook.ini"),
                 "--dump-file", os.path.join(tmp, "dump.txt"), "--painter", "report", source, *args)
    return [line for line in out.splitlines() if line.strip()]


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

    # The table blob: "txt" is no type of a table blob, so OK is refused and the dialog stays
    # until "Rtf" is given. The blob comes after the highest tab number and shows column 2,
    # a blob column named as the control with the large column's database name.
    table_blob = os.path.join(tmp, "table_blob.srd")
    lines = painter(tmp, source, "--dialog", "110=docs;111=body;112=id = :a;113=txt;1;113=Rtf;1",
                    "--send", "frame", "273", TABLE_BLOB, "--click", "300", "40", "--save-as-file", table_blob)
    checks.equal("table blob dialog", [line for line in lines if line.startswith("DIALOG")], ["DIALOG: Table Blob"])
    checks.equal("table blob saved", describe(table_blob, "blob_1.table", "blob_1.keyclause", "blob_1.filetype",
                                              "blob_1.tabsequence", "blob_1.x", "blob_1.y", "blob_1.width",
                                              "blob_1.height", "blob_1.id", "#2.name", "#2.dbname", "t_first.x"),
                 ["docs", "id = :a", '"rtf"', "40", "300", "40", "30", "30", "2", "blob_1", "body", "20"])

    # Loaded again and saved with nothing changed, the blob keeps every value.
    again = os.path.join(tmp, "again.srd")
    painter(tmp, table_blob, "--save-as-file", again)
    asked = ("blob_1.table", "blob_1.keyclause", "blob_1.filetype", "blob_1.tabsequence", "blob_1.id", "#2.dbname")
    checks.equal("table blob saved again", describe(again, *asked), describe(table_blob, *asked))

    # The OLE database blob names its client and the client's class; its tab number is 0.
    ole_blob = os.path.join(tmp, "ole_blob.srd")
    painter(tmp, source, "--dialog", "110=docs;111=picture;112=id = :a;114=Paint.Picture;115=Pictures;1",
            "--send", "frame", "273", OLE_BLOB, "--click", "300", "40", "--save-as-file", ole_blob)
    checks.equal("OLE blob saved", describe(ole_blob, "blob_1.table", "blob_1.oleclass", "blob_1.clientname",
                                            "blob_1.tabsequence", "#2.dbname"),
                 ["docs", "Paint.Picture", "Pictures", "0", "picture"])

    # Cancel, and an OLE blob without its client left open until the dialog is cancelled:
    # neither makes a control or a column.
    for label, script, command in (("cancelled", "2", TABLE_BLOB),
                                   ("incomplete", "110=docs;111=picture;112=id = :a;114=Paint.Picture;1", OLE_BLOB)):
        none = os.path.join(tmp, label + ".srd")
        painter(tmp, source, "--dialog", script, "--send", "frame", "273", command, "--click", "300", "40",
                "--save-as-file", none)
        checks.equal(label + " blob", describe(none, "blob_1.x", "gridvale.column.count", "t_first.x"),
                     ["!", "1", "20"])

checks.done()
