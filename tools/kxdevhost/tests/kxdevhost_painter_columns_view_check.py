# kx_add_test: FOCUS
"""The columns view (GVCS) through kxdevhost, each result saved and read back
by gvtool: the grid shows a row per column (message 1320 and its describe answers reach it);
three appended columns of an external source are name_1, name_2 and name_3,
each string(10), and the written source holds them; typed names are lowered, a name the
layout's controls or another column bear (or "column") is refused and the cell shows the
old name; a typed initial value keeps its quotes; a type change to number drops the
length and the decimals; Undo after two appends takes the second back out; Expression... edits a validation cell
through the expression dialog."""
import os

from kxcheck import Checks, run, temp_dir

checks = Checks()
root = "Software\\KxdevhostPainterColumnSpec\\%d" % os.getpid()

SOURCE = (
    "release 17;\r\n"
    "gridvale(units=1 processing=0)\r\n"
    "header(height=80)\r\ndetail(height=40)\r\nsummary(height=0)\r\nfooter(height=0)\r\n"
    "table(column=(type=long name=b dbname=\"b\") column=(type=char(20) name=s dbname=\"s\"))\r\n"
    "text(band=header text=\"first\" x=\"20\" y=\"4\" height=\"16\" width=\"80\" name=t_first)\r\n"
    "column(band=detail id=1 x=\"20\" y=\"4\" height=\"16\" width=\"60\" name=b)\r\n"
)


def painter(source, *args):
    _, out = run("kxdevhost", "--reg-root", root, "--painter", "report", source, "--frame-command", "3159", *args)
    return [line.strip() for line in out.splitlines() if line.strip()]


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

    appended = os.path.join(tmp, "appended.srd")
    lines = painter(source, "--send", "grid:GVCS", "1320", "--frame-command", "20030", "--frame-command", "20030",
                    "--frame-command", "20030", "--send", "grid:GVCS", "1320", "--describe", "grid:GVCS",
                    "evaluate('name', 5)", "--describe", "grid:GVCS", "evaluate('type', 5)", "--send", "grid:GVDA",
                    "1320", "--save-as-file", appended)
    at = lines.index("opened") + 2
    checks.equal("grid rows", [lines[at], lines[at + 4], lines[at + 5], lines[at + 6], lines[at + 7]],
                 ["2", "5", "name_3", "string", "no grid"])
    checks.equal("appended columns", describe(appended, "gridvale.column.count", "#3.name", "#3.dbname", "#3.coltype",
                                              "#4.name", "#4.coltype", "#5.name", "#5.coltype", "#1.name", "#2.name"),
                 ["5", "name_1", "name_1", "char(10)", "name_2", "char(10)", "name_3", "char(10)", "b", "s"])

    # The undo manager keeps each "Add Column" record alive: Undo takes the last appended
    # column back out, and the saved report has the others.
    undone = os.path.join(tmp, "undone.srd")
    lines = painter(source, "--frame-command", "20030", "--frame-command", "20030", "--frame-command", "1258",
                    "--send", "grid:GVCS", "1320", "--save-as-file", undone)
    at = lines.index("opened") + 2
    checks.equal("rows after an undone append", lines[at + 3], "3")
    checks.equal("undone append saved", describe(undone, "gridvale.column.count", "#3.name"), ["3", "name_1"])

    # Typed cells: the view's grid answers the cell's text after each Enter.
    edited = os.path.join(tmp, "edited.srd")
    lines = painter(source, "--grid-type", "GVCS", "1", "1", "column", "--grid-type", "GVCS", "1", "1", "t_first",
                    "--grid-type", "GVCS", "1", "1", "s", "--grid-type", "GVCS", "1", "1", "Total",
                    "--grid-type", "GVCS", "2", "6", "say \"hi\" ~ 'x'", "--grid-type", "GVCS", "2", "2", "number",
                    "--save-as-file", edited)
    typed = lines[lines.index("opened") + 2:lines.index("opened") + 8]
    checks.equal("typed cells", typed, ["b", "b", "b", "Total", "say \"hi\" ~ 'x'", "number"])
    checks.equal("edited source", describe(edited, "#1.name", "#2.name", "#2.coltype", "#2.initial"),
                 ["total", "s", "number", "say \"hi\" ~ 'x'"])

    # Expression... (3204) on a validation cell: the dialog starts from the cell's text; OK
    # and Clear put their text into the cell as typed, Cancel keeps it ("?": no validation).
    for label, answer, told, kept in (("ok", "b > 5", "b > 0", "b > 5"), ("cancel", "cancel", "b > 0", "b > 0"),
                                      ("clear", "clear", "b > 0", "?")):
        expressed = os.path.join(tmp, "expressed_%s.srd" % label)
        lines = painter(source, "--grid-type", "GVCS", "1", "7", "b > 0", "--expr-answer", answer,
                        "--frame-command", "3204", "--send", "grid:GVCS", "1338", "--save-as-file", expressed)
        checks.equal("expression dialog %s: told" % label, [line for line in lines if line.startswith("expression")],
                     ["expression " + told])
        checks.equal("expression dialog %s: saved" % label, describe(expressed, "#1.validation"), [kept])

checks.done()
