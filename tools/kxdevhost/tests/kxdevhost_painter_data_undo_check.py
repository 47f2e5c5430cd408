# kx_add_test: FOCUS
"""The data view's cell changes of decimal, date and datetime columns through kxdevhost:
each typed change is one "Data Item Change" record, and Undo and Redo put the exact
values back (every digit of a decimal, the whole date and time), or the null the cell had."""
import os

from kxcheck import Checks, run, temp_dir

checks = Checks()
root = "Software\\KxdevhostPainterDataUndo\\%d" % os.getpid()

SOURCE = (
    "release 17;\r\n"
    "gridvale(units=1 processing=0)\r\n"
    "header(height=80)\r\ndetail(height=40)\r\nsummary(height=0)\r\nfooter(height=0)\r\n"
    "table(column=(type=decimal(3) name=d dbname=\"d\") column=(type=date name=t dbname=\"t\") "
    "column=(type=datetime name=w dbname=\"w\"))\r\n"
    "column(band=detail id=1 x=\"20\" y=\"4\" height=\"16\" width=\"60\" name=d)\r\n"
)
D = "evaluate('string(d)', 1)"
T = "evaluate('string(t, \"yyyy-mm-dd\")', 1)"
W = "evaluate('string(w, \"yyyy-mm-dd hh:mm:ss\")', 1)"
UNDO, REDO = "1258", "1348"


def painter(source, *args):
    _, out = run("kxdevhost", "--reg-root", root, "--painter", "report", source, "--frame-command", "3160", *args)
    lines = [line.strip() for line in out.splitlines() if line.strip()]
    return lines[lines.index("opened") + 2:]


def step(command, request):
    return ["--frame-command", command, "--describe", "grid:GVDA", request]


with temp_dir() as tmp:
    source = os.path.join(tmp, "report.srd")
    with open(source, "wb") as f:
        f.write(b"\xff\xfe" + SOURCE.encode("utf-16-le"))

    lines = painter(source, "--frame-command", "20030", "--grid-type", "GVDA", "1", "1", "12345678.125",
                    "--grid-type", "GVDA", "1", "2", "2024-02-29", "--grid-type", "GVDA", "1", "3",
                    "2024-02-29 13:14:15", "--grid-type", "GVDA", "1", "1", "7.5",
                    "--grid-type", "GVDA", "1", "2", "2025-01-02",
                    *step(UNDO, T), *step(UNDO, D), *step(UNDO, W), *step(REDO, W), *step(REDO, D), *step(REDO, T))
    values = lines[6:]
    checks.equal("undone and redone values", values[1::2],
                 ["2024-02-29", "12345678.125", "!", "2024-02-29 13:14:15", "7.5", "2025-01-02"])
    checks.equal("each undo and redo answered", values[0::2], ["0"] * 6)

checks.done()
