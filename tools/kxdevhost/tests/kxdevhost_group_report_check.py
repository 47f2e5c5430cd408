# kx_add_test: FOCUS
"""The Group Report sheet and the group sort page through kxdevhost's --dlg group-report and
--dlg group-sort N and the watcher. The sheet's Definition page lists the report's columns;
the columns dragged in become " group(" with their numbers, " newpage", " resetpagecount"
and ") "; an item that names no column ends the numbers; an empty list is refused with
"Group definition is required" and the sheet stays; the Title page's text follows the
group's, every double quote and tilde escaped with a tilde; a title page never opened
appends nothing, an opened empty one an empty title; Cancel appends nothing. The group sort
page turns a dropped name for group N into its sum for the group (a text column into its
count), for group 0 leaves it as it is; the applied sort is saved in the group and gvtool
compiles it back; an emptied page leaves no sort; a blank row is left out; an invalid
expression keeps the page with the engine's box. Random titles never crash the sheet."""
import os
import random
import re

from kxcheck import Checks, run, temp_dir

checks = Checks()
root = "Software\\KxdevhostGroupReport\\%d" % os.getpid()

REPORT = ("release 17;\r\ngridvale(units=1 processing=0)\r\nheader(height=20)\r\ndetail(height=20)\r\n"
          "summary(height=0)\r\nfooter(height=0)\r\n"
          "table(column=(type=long name=a dbname=\"t.a\") column=(type=char(20) name=b dbname=\"t.b\") "
          "column=(type=number name=c dbname=\"t.c\") column=(type=char(10) name=d dbname=\"t.d\") "
          "column=(type=long name=e dbname=\"t.e\") retrieve=\"select a, b, c, d, e from t\")\r\n"
          "group(level=1 header.height=20 trailer.height=20 by=(\"a\"))\r\n"
          "column(band=detail id=1 x=\"1\" y=\"1\" height=\"16\" width=\"40\" name=a)\r\n")


def painter(*args):
    _, out = run("kxdevhost", "--reg-root", root, *args)
    return [line for line in out.splitlines() if line.strip()]


def sheet(source, script, *title):
    """The watcher's lines, the sheet's result and its appended text."""
    lines = painter("--painter", "report", source, "--dialog", script, "--dlg", "group-report", *title, "--close")
    shown = [line for line in lines if re.match(r"(DIALOG: |box |focus: |\d+@|\d+: )", line)]
    at = next(i for i, line in enumerate(lines) if line.startswith("text "))
    return shown, lines[at - 1], lines[at][5:]


def group_sort(source, saved, script, group):
    if os.path.exists(saved):
        os.remove(saved)
    lines = painter("--painter", "report", source, "--dialog", script, "--dlg", "group-sort", str(group),
                    "--save-as-file", saved, "--close")
    shown = [line for line in lines if re.match(r"(DIALOG: |box |focus: |\d+@)", line)]
    code, out = run("gvtool", saved, "--syntax", check=False)
    if code != 0:
        return shown, None, None
    group_line = next((line for line in out.splitlines() if line.startswith("group(")), "")
    others = "\n".join(line for line in out.splitlines() if not line.startswith("group("))
    return shown, group_line, others


def sort_of(line):
    found = re.search(r' sort="([^"]*)"', line or "")
    return found.group(1).strip() if found else None


with temp_dir() as tmp:
    source, saved = os.path.join(tmp, "report.srd"), os.path.join(tmp, "saved.srd")
    with open(source, "wb") as f:
        f.write(b"\xff\xfe" + REPORT.encode("utf-16-le"))

    # Columns 2 and 5 with new page: the parts in order; the source list is the columns.
    shown, result, text = sheet(source, "?112@*;112@2>111@1;112@5>111@2;117;1")
    checks.equal("the sheet and its source list", shown[:6], [
        "DIALOG: Group Report", "112@1: a", "112@2: b", "112@3: c", "112@4: d", "112@5: e"])
    checks.equal("applied", result, "1")
    checks.equal("columns 2 and 5 with new page", text, " group( 2 5 newpage) ")

    cases = [
        ("reset page count", "112@3>111@1;118;1", (), "1", " group( 3 resetpagecount) "),
        ("a non-column ends the numbers", "112@2>111@1;111@+0;111@2,1=zz;112@5>111@3;1", (), "1", " group( 2) "),
        ("a title page never opened", "112@1>111@1;1", (), "1", " group( 1) "),
        ("an opened empty title", "112@1>111@1;page=2;1", (), "1", ' group( 1) title("") '),
        ("quote and tilde escaped", '112@4>111@1;page=2;112=say "hi" ~x;1', (), "1",
         ' group( 4) title("say ~"hi~" ~~x") '),
        ("the initial title", "112@1>111@1;page=2;1", ("Sales",), "1", ' group( 1) title("Sales") '),
        ("Cancel appends nothing", "112@1>111@1;page=2;112=t;2", (), "0", "-"),
    ]
    for name, script, title, want_result, want_text in cases:
        shown, result, text = sheet(source, script, *title)
        checks.equal(name + ": result", result, want_result)
        checks.equal(name + ": text", text, want_text)

    shown, result, text = sheet(source, "112@1>111@1;page=2;?112;2", "First")
    checks.true("the initial title shown", "112: First" in shown)

    # An empty list: the box, the sheet stays on the page; then Cancel.
    shown, result, text = sheet(source, "1;?112@*;2")
    checks.true("empty list refused: %r" % shown,
                any(line.startswith("box ") and line.endswith("Group definition is required") for line in shown))
    checks.equal("empty list: the sheet stayed", [line for line in shown if line.startswith("112@1")], ["112@1: a"])
    checks.equal("empty list: cancelled", (result, text), ("0", "-"))

    # The group sort page: sum for a number, count for a text, the name for group 0.
    shown, group_line, _ = group_sort(source, saved, "112@3>111@1;112@2>111@2;?111@*;1", 1)
    checks.equal("dropped for group 1", shown[1:3], ["111@1: sum(c for group 1)\tA", "111@2: count(b for group 1)\tA"])
    checks.equal("the group's sort saved and compiled", sort_of(group_line),
                 "sum(c for group 1) A count(b for group 1) A")
    shown, _, table_line = group_sort(source, saved, "112@3>111@1;?111@*;1", 0)
    checks.equal("group 0: the name itself", shown[1:2], ["111@1: c\tA"])
    checks.equal("the row sort saved", sort_of(table_line), "c A")

    sorted_source = os.path.join(tmp, "sorted.srd")
    with open(sorted_source, "wb") as f:
        f.write(b"\xff\xfe" + REPORT.replace('by=("a"))', 'by=("a") sort="e D b A")').encode("utf-16-le"))
    shown, group_line, _ = group_sort(sorted_source, saved, "?111@*;111@1>111@0;111@1>111@0;?111@*;1", 1)
    checks.equal("the group's sort shown", shown[1:3], ["111@1: e\tD", "111@2: b\tA"])
    checks.equal("every row removed", shown[3:], ["111@*: no rows"])
    checks.equal("no sort left", sort_of(group_line), None)
    shown, group_line, _ = group_sort(sorted_source, saved, "111@1,1= ;1", 1)
    checks.equal("a blank row left out", sort_of(group_line), "b A")
    shown, group_line, _ = group_sort(sorted_source, saved, "111@1,1=nosuch(;1;?focus;2", 1)
    checks.true("an invalid expression: the engine's box", any(line.startswith("box ") for line in shown))
    # The list, or the cell editor (id 10) it opened on the bad cell.
    checks.true("an invalid expression: the list keeps the focus: %r" % shown,
                "focus: 111" in shown or "focus: 10" in shown)
    checks.equal("an invalid expression: the sort kept", sort_of(group_line), "e D b A")

    # Random titles: the sheet appends an escaped title clause or refuses nothing.
    rng = random.Random(175)
    alphabet = 'ab "~;|\\()xyz'
    for round_ in range(5):
        title = "".join(rng.choice(alphabet) for _ in range(rng.randint(0, 300)))
        typed = title.replace(";", "").replace("|", "")
        shown, result, text = sheet(source, "112@1>111@1;page=2;112=%s;1" % typed)
        escaped = typed[:256].replace("~", "~~").replace('"', '~"')
        checks.equal("random title %r" % typed[:30], (result, text), ("1", ' group( 1) title("%s") ' % escaped))

checks.done()
