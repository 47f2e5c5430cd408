# kx_add_test: FOCUS
"""The data view's ShareData (GVDA, command 20013) through kxdevhost: with the preview open,
the preview's control shows the rows typed into the data view's grid (their count and
values); the command again ends the sharing: the preview has none of them, and the data
view keeps its rows, which the saved report holds."""
import os

from kxcheck import Checks, run, temp_dir

checks = Checks()
root = "Software\\KxdevhostPainterDataShare\\%d" % os.getpid()

SOURCE = (
    "release 17;\r\n"
    "gridvale(units=1 processing=0)\r\n"
    "header(height=80)\r\ndetail(height=40)\r\nsummary(height=0)\r\nfooter(height=0)\r\n"
    "table(column=(type=decimal(2) name=d dbname=\"d\") column=(type=char(20) name=s dbname=\"s\"))\r\n"
    "column(band=detail id=1 x=\"20\" y=\"4\" height=\"16\" width=\"60\" name=d)\r\n"
    "column(band=detail id=2 x=\"100\" y=\"4\" height=\"16\" width=\"60\" name=s)\r\n"
)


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
    saved = os.path.join(tmp, "saved.srd")
    _, out = run("kxdevhost", "--reg-root", root, "--painter", "report", source, "--frame-command", "3158",
                 "--send", "preview", "1320", "--frame-command", "3160", "--frame-command", "20030",
                 "--frame-command", "20030", "--grid-type", "GVDA", "1", "1", "4.5", "--grid-type", "GVDA", "2", "2",
                 "second", "--frame-command", "20013", "--send", "preview", "1320",
                 "--describe", "preview", "evaluate('string(d)', 1)", "--describe", "preview", "evaluate('s', 2)",
                 "--frame-command", "20013", "--send", "preview", "1320", "--send", "grid:GVDA", "1320",
                 "--save-as-file", saved)
    lines = [line.strip() for line in out.splitlines() if line.strip()]
    lines = lines[lines.index("opened") + 1:]
    checks.equal("preview before sharing", lines[1], "0")
    checks.equal("typed rows", lines[5:7], ["4.5", "second"])
    checks.equal("preview while sharing", lines[8:11], ["2", "4.5", "second"])
    checks.equal("after sharing ended", lines[12:14], ["0", "2"])
    checks.equal("saved rows", describe(saved, "evaluate('string(rowcount())', 1)", "evaluate('s', 2)"),
                 ["2", "second"])

checks.done()
