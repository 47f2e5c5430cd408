# kx_add_test: FOCUS
"""A column deleted in the columns view leaves the report's expressions that named it
commented out or dropped, each told by its warning: the computed field's expression and the
filter become comments, the sort key goes. The file the painter saves, read back by gvtool,
holds them so; opened again in the painter and saved once more, the comments stay (they are
not taken for missing expressions) and nothing more is told."""
import os
import re

from kxcheck import Checks, run, temp_dir

checks = Checks()
root = "Software\\KxdevhostPainterColumnRepair\\%d\\" % os.getpid()

SOURCE = (
    "release 17;\r\n"
    "gridvale(units=1 processing=0)\r\n"
    "header(height=80)\r\ndetail(height=40)\r\nsummary(height=0)\r\nfooter(height=0)\r\n"
    "table(column=(type=long name=b dbname=\"b\") column=(type=char(20) name=s dbname=\"s\") "
    "column=(type=long name=n dbname=\"n\") filter=\"s = 'a' and b > 0\" sort=\"b A, s D, n A\")\r\n"
    "column(band=detail id=1 x=\"20\" y=\"4\" height=\"16\" width=\"60\" name=b)\r\n"
    "column(band=detail id=3 x=\"100\" y=\"4\" height=\"16\" width=\"60\" name=n)\r\n"
    "compute(band=detail expression=\"upper(s) + 'x'\" x=\"180\" y=\"4\" height=\"16\" width=\"60\" name=c_up)\r\n"
    "compute(band=detail expression=\"b + n\" x=\"260\" y=\"4\" height=\"16\" width=\"60\" name=c_sum)\r\n"
)


def described(path):
    """gvtool's answers over the file: columns, filter, sort, then each compute's expression
    as the engine writes the source (it gives no value for a comment)."""
    _, out = run("gvtool", path, "-d", "gridvale.table.columns", "-d", "gridvale.table.filter", "-d",
                 "gridvale.table.sort", "-s")
    lines = [line.strip() for line in out.splitlines() if line.strip()]
    computes = dict(re.findall(r'compute\(name=(\w+) .*?expression="([^"]*)"', out))
    return lines[:3] + [computes.get("c_up", "(none)"), computes.get("c_sum", "(none)")]


def boxes(out):
    return [line.split("|", 1)[1] for line in out.splitlines() if line.startswith("box ")]


with temp_dir() as tmp:
    report = os.path.join(tmp, "report.srd")
    with open(report, "wb") as f:
        f.write(b"\xff\xfe" + SOURCE.encode("utf-16-le"))
    first = os.path.join(tmp, "first.srd")
    # Row 2 (column s) deleted in the columns view, then the report saved to a file.
    _, out = run("kxdevhost", "--reg-root", root + "delete", "--painter", "report", report, "--frame-command",
                 "3159", "--grid-type", "GVCS", "2", "1", "x", "--frame-command", "1934", "--save-as-file", first)
    checks.equal("warnings told", boxes(out), [
        "Compute expression: 'upper(s) + 'x'' is no longer valid.",
        "Filter expression: 's = 'a' and b > 0' is no longer valid.",
        "Sort criteria have been changed.",
    ])
    checks.equal("saved", [line.strip() for line in out.splitlines() if line.strip()][-1], "1")
    expected = ["b\tn", "/* s = 'a' and b > 0 */", "b A,n A", "/* upper(s) + 'x' */", "b + n"]
    checks.equal("written after the delete", described(first), expected)

    # The saved file opened again and saved as it is: the comments are kept.
    second = os.path.join(tmp, "second.srd")
    _, out = run("kxdevhost", "--reg-root", root + "again", "--painter", "report", first, "--save-as-file", second)
    checks.equal("nothing told again", boxes(out), [])
    checks.equal("written again", described(second), expected)

checks.done()
