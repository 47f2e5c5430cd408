# kx_add_test: FOCUS
"""The data view (GVDA) through kxdevhost, each result saved and read back by gvtool: rows
appended and typed into become the report's stored rows (a typed quote kept); a report
file's stored rows are shown and saved again with it; Delete Row
takes the current row out of them; Delete All Rows leaves the report without stored rows."""
import os

from kxcheck import Checks, run, temp_dir

checks = Checks()
root = "Software\\KxdevhostPainterDataView\\%d" % os.getpid()

SOURCE = (
    "release 17;\r\n"
    "gridvale(units=1 processing=0)\r\n"
    "header(height=80)\r\ndetail(height=40)\r\nsummary(height=0)\r\nfooter(height=0)\r\n"
    "table(column=(type=long name=b dbname=\"b\") column=(type=char(20) name=s dbname=\"s\"))\r\n"
    "column(band=detail id=1 x=\"20\" y=\"4\" height=\"16\" width=\"60\" name=b)\r\n"
)


def painter(source, *args):
    _, out = run("kxdevhost", "--reg-root", root, "--painter", "report", source, "--frame-command", "3160", *args)
    lines = [line.strip() for line in out.splitlines() if line.strip()]
    return lines[lines.index("opened") + 2:]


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

    typed = os.path.join(tmp, "typed.srd")
    lines = painter(source, "--send", "grid:GVDA", "1320", "--frame-command", "20030", "--frame-command", "20030",
                    "--frame-command", "20030", "--send", "grid:GVDA", "1320",
                    "--grid-type", "GVDA", "1", "1", "7", "--grid-type", "GVDA", "1", "2", "say \"hi\"",
                    "--grid-type", "GVDA", "2", "1", "8", "--grid-type", "GVDA", "3", "2", "three",
                    "--save-as-file", typed)
    checks.equal("grid rows and typed cells", lines[:9], ["0", "0", "0", "0", "3", "7", "say \"hi\"", "8", "three"])
    checks.equal("stored rows", describe(typed, "evaluate('b', 1)", "evaluate('s', 1)", "evaluate('b', 2)",
                                         "evaluate('s', 3)", "evaluate('string(rowcount())', 1)"),
                 ["7", "say \"hi\"", "8", "three", "3"])

    # A report file's stored rows come with it: saved untouched, it keeps them, and the data
    # view shows them.
    again = os.path.join(tmp, "again.srd")
    lines = painter(typed, "--send", "grid:GVDA", "1320", "--save-as-file", again)
    checks.equal("rows shown", lines[0], "3")
    checks.equal("rows saved again", describe(again, "evaluate('string(rowcount())', 1)", "evaluate('s', 1)",
                                              "evaluate('b', 2)"), ["3", "say \"hi\"", "8"])

    # The current row (the second, typed into last) deleted: the others stay in order.
    deleted = os.path.join(tmp, "deleted.srd")
    painter(typed, "--grid-type", "GVDA", "2", "2", "second", "--frame-command", "1934", "--save-as-file", deleted)
    checks.equal("row deleted", describe(deleted, "evaluate('string(rowcount())', 1)", "evaluate('s', 1)",
                                         "evaluate('s', 2)"), ["2", "say \"hi\"", "three"])

    # Delete All Rows: the report keeps no rows.
    emptied = os.path.join(tmp, "emptied.srd")
    painter(typed, "--grid-type", "GVDA", "1", "1", "7", "--frame-command", "2012", "--save-as-file", emptied)
    with open(emptied, "rb") as f:
        text = f.read().decode("utf-16")
    checks.equal("no stored rows", "data(" in text, False)
    checks.equal("columns kept", describe(emptied, "gridvale.column.count"), ["2"])

checks.done()
