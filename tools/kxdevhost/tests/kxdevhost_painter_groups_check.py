# kx_add_test: FOCUS
"""The report painter's Sort and Group dialogs through kxdevhost, driven by the watcher's
report-control steps: Rows > Sort (2136) shows the sort list and the report's names, rows
dragged in from the source list, reordered and dragged out, OK stores the list, and the
saved report compiles in gvtool to that sort; an expression the report refuses shows the
engine's message, the dialog stays open with the focus on the list; Cancel keeps the sort.
Rows > Create Group (3350) refuses a group without items (message 3969) and stays open;
dragged items become the new innermost group, saved as a group line gvtool reads back with
its by list (an expression with commas one item); the second group gets the menu items "2"
and "2..."; Edit Group > 1... (3352) shows its items and Cancel changes nothing; a computed
field is an item as the engine checks it (gvtool --check-expr), and a name the report does not
know is refused with a box that names it; Help opens topic 131 and 105."""
import os
import re

from kxcheck import Checks, run, temp_dir

checks = Checks()
root = "Software\\KxdevhostPainterGroups\\%d" % os.getpid()

REPORT = ("release 17;\r\ngridvale(units=1 processing=0)\r\nheader(height=20)\r\ndetail(height=20)\r\n"
          "summary(height=0)\r\nfooter(height=0)\r\n"
          "table(column=(type=long name=a dbname=\"t.a\") column=(type=char(20) name=b dbname=\"t.b\") "
          "column=(type=number name=c dbname=\"t.c\") retrieve=\"select a, b, c from t\" sort=\"a D\")\r\n%s"
          "column(band=detail id=1 x=\"1\" y=\"1\" height=\"16\" width=\"40\" name=a)\r\n")


def painter(*args):
    _, out = run("kxdevhost", "--reg-root", root, *args)
    return out.splitlines()


def write(path, groups=""):
    with open(path, "w", encoding="utf-16") as f:
        f.write(REPORT % groups)


def syntax(path):
    """The engine's own source of the saved report."""
    _, out = run("gvtool", path, "--syntax")
    return out


def describe(path, request):
    _, out = run("gvtool", path, "--describe", request)
    return out.strip()


def group_lines(path):
    return [line.strip() for line in syntax(path).splitlines() if line.strip().startswith("group(")]


with temp_dir() as tmp:
    report = os.path.join(tmp, "sorted.srd")
    write(report)
    # Source rows 2 (b) and 3 (c) dropped before rows 1 and 2, row 2 moved up, row 3 (a)
    # dragged out of the list.
    lines = painter("--painter", "report", report,
                    "--dialog", "?111@*;?112@*;112@2>111@1;112@3>111@2;111@2>111@1;111@3>111@0;?111@*;116;1",
                    "--frame-command", "2136", "--frame-command", "1452", "--close")
    checks.true("the sort dialog showed: %r" % lines, "DIALOG: Specify Sort Columns" in lines)
    checks.equal("the sort list as it came", [l for l in lines if l.startswith("111@1:")][:1], ["111@1: a\tD"])
    checks.equal("the report's names", [l for l in lines if l.startswith("112@")],
                 ["112@1: a", "112@2: b", "112@3: c"])
    checks.equal("after the drags", [l for l in lines if l.startswith("111@")][1:], ["111@1: c\tA", "111@2: b\tA"])
    checks.true("help 131: %r" % lines, "help 0 131" in lines)
    checks.equal("the saved sort", describe(report, "gridvale.table.sort"), "c A,b A")

    # A refused expression: the engine's message, the dialog open, the focus on the list;
    # then Cancel keeps the sort.
    lines = painter("--painter", "report", report,
                    "--dialog", "111@1,1=a +;1;?focus;2",
                    "--frame-command", "2136", "--frame-command", "1452", "--close")
    checks.true("a box for the refused expression: %r" % lines, any(l.startswith("box ") for l in lines))
    # The list, or the cell editor (id 10) it opened on the bad cell.
    checks.true("the focus stays on the list: %r" % lines, "focus: 111" in lines or "focus: 10" in lines)
    checks.equal("the sort kept", describe(report, "gridvale.table.sort"), "c A,b A")

    # A new group: a blank row is no item (3969, the dialog stays); b and an expression with
    # commas become the group.
    grouped = os.path.join(tmp, "grouped.srd")
    write(grouped)
    lines = painter("--painter", "report", grouped,
                    "--dialog", "111@+0;111@1,1= ;1;?111@*;111@-1;112@2>111@1;112@1>111@2;"
                    "111@2,1=mid(b, 1, 2);116;1",
                    "--frame-command", "3350", "--frame-command", "1452", "--close")
    checks.true("the group dialog showed: %r" % lines, "DIALOG: Specify Group Columns" in lines)
    checks.true("message 3969: %r" % lines,
                any(l.startswith("box ") and l.endswith("|Group definition is required") for l in lines))
    checks.true("help 105: %r" % lines, "help 0 105" in lines)
    groups = group_lines(grouped)
    checks.equal("one group", len(groups), 1)
    checks.true("its by list: %r" % groups, groups and re.search(r'by=\("b" *,? *"mid\(b, 1, 2\)" *\)', groups[0]))

    # A second group gets the second menu items; editing group 1 and cancelling changes
    # nothing.
    lines = painter("--painter", "report", grouped,
                    "--dialog", "112@3>111@1;1|?111@*;111@1>111@0;2",
                    "--frame-command", "3350", "--menu", "3353", "--menu", "3354",
                    "--frame-command", "3352", "--frame-command", "1452", "--close")
    checks.equal("the second group's menu items", [l for l in lines if l.startswith("enabled ")],
                 ["enabled 2", "enabled 2..."])
    checks.true("group 1's items shown: %r" % lines, "111@1: b" in lines and "111@2: mid(b, 1, 2)" in lines)
    groups = group_lines(grouped)
    checks.equal("two groups", len(groups), 2)
    checks.true("group 1 kept: %r" % groups, groups and re.search(r'by=\("b" *,? *"mid\(b, 1, 2\)" *\)', groups[0]))
    checks.true("group 2 of c: %r" % groups, len(groups) > 1 and re.search(r'by=\("c" *\)', groups[1]))

    # A computed field as an item: the group dialog checks it as the engine does, which
    # knows the report's computed fields, so it becomes the group, saved as a group line
    # gvtool reads back. A name the report does not know is refused with a box that names
    # it, the dialog open with the focus on the list.
    computed = os.path.join(tmp, "computed.srd")
    write(computed, 'compute(band=detail expression="a * 2" x="50" y="1" height="16" width="40" name=twice)\r\n')
    _, out = run("gvtool", computed, "--check-expr", "-1", "twice", "--check-expr", "-1", "x")
    checks.equal("gvtool's verdicts", out.split("\n")[:2], ["1", "0\t'x' is not a known column."])
    lines = painter("--painter", "report", computed, "--dialog", "111@+0;111@1,1=x;1;?focus;111@1,1=twice;1",
                    "--frame-command", "3350", "--frame-command", "1452", "--close")
    checks.equal("the unknown name refused by name: %r" % lines, [l for l in lines if l.startswith("box ")],
                 ["box Gridvale|'x' is not a known column."])
    checks.true("the focus stays on the list: %r" % lines, "focus: 111" in lines or "focus: 10" in lines)
    groups = group_lines(computed)
    checks.equal("one group", len(groups), 1)
    checks.true("by the computed field: %r" % groups, groups and re.search(r'by=\("twice" *\)', groups[0]))

checks.done()
