# kx_add_test: FOCUS
"""The columns view's grid layout through kxdevhost, as the view opens and again after a
rebuild: the name and database name columns widen to their texts, and the report-only
product (mode 2) hides the initial value, validation rule and validation message columns
while the others stay; the row number and the name stay in a left pane split off the
others; cells typed afterwards into the split grid (a name, and a database name far right
of the split) are taken, and the saved report keeps every column's attributes either way."""
import os

from kxcheck import Checks, run, temp_dir

checks = Checks()
root = "Software\\KxdevhostPainterColumnsLayout\\%d" % os.getpid()

LONG = "a_much_longer_column_name"
SOURCE = (
    "release 17;\r\n"
    "gridvale(units=1 processing=0)\r\n"
    "header(height=80)\r\ndetail(height=40)\r\nsummary(height=0)\r\nfooter(height=0)\r\n"
    "table(column=(type=long name=b dbname=\"b\" initial=\"5\" validation=\"b > 0\")"
    " column=(type=char(20) name=%s dbname=\"orders.%s\"))\r\n"
    "column(band=detail id=1 x=\"20\" y=\"4\" height=\"16\" width=\"60\" name=b)\r\n" % (LONG, LONG)
)
REQUESTS = ["initial.visible", "validation.visible", "validationmsg.visible", "dbname.visible", "name.visible",
            "name.width", "dbname.width", "get_row.width", "gridvale.horizontalscrollsplit"]


def described(lines, start):
    return dict(zip(REQUESTS, lines[start:start + len(REQUESTS)]))


def describe_args():
    args = []
    for request in REQUESTS:
        args += ["--describe", "grid:GVCS", request]
    return args


def check_layout(label, values, hidden):
    shown = "0" if hidden else "1"
    checks.equal(label + ": columns 6-8 visible", [values["initial.visible"], values["validation.visible"],
                                                   values["validationmsg.visible"]], [shown] * 3)
    checks.equal(label + ": name and database name visible", [values["name.visible"], values["dbname.visible"]],
                 ["1", "1"])
    name, dbname = int(values["name.width"]), int(values["dbname.width"])
    # The object gives both columns 160; the long texts need more, the database name most.
    checks.true(label + ": name widened (%d)" % name, name > 160)
    checks.true(label + ": database name wider than the name (%d, %d)" % (dbname, name), dbname > name)
    # The split stands one pixel left of the name column's right edge.
    checks.equal(label + ": split after the name", int(values["gridvale.horizontalscrollsplit"]),
                 name + int(values["get_row.width"]) + 1)


with temp_dir() as tmp:
    source = os.path.join(tmp, "report.srd")
    with open(source, "wb") as f:
        f.write(b"\xff\xfe" + SOURCE.encode("utf-16-le"))

    for mode, hidden in (("0", False), ("2", True)):
        saved = os.path.join(tmp, "saved_%s.srd" % mode)
        _, out = run("kxdevhost", "--mode", mode, "--reg-root", root, "--painter", "report", source,
                     "--frame-command", "3159", *describe_args(), "--frame-command", "20030", *describe_args(),
                     "--grid-type", "GVCS", "2", "1", "renamed", "--grid-type", "GVCS", "1", "9", "b_db",
                     "--save-as-file", saved)
        lines = [line.strip() for line in out.splitlines() if line.strip()]
        at = lines.index("opened") + 2
        label = "mode " + mode
        check_layout(label + " opened", described(lines, at), hidden)
        check_layout(label + " rebuilt", described(lines, at + len(REQUESTS) + 1), hidden)
        checks.equal(label + ": typed name and database name", lines[at + 2 * len(REQUESTS) + 1:][:2],
                     ["renamed", "b_db"])
        _, out = run("gvtool", saved, "-d", "#1.initial", "-d", "#1.validation", "-d", "#1.dbname", "-d", "#2.name",
                     "-d", "#2.dbname", "-d", "#3.name")
        checks.equal(label + ": saved columns", [line.strip() for line in out.splitlines() if line.strip()],
                     ["5", "b > 0", "b_db", "renamed", "orders." + LONG, "name_1"])

checks.done()
