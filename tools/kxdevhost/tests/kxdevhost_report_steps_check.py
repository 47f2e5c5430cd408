# kx_add_test: FOCUS
"""The dialog watcher's report-control steps as kxdevhost runs them, on the report controls
(class kxgv170, "typ(sort_expr)" and "typ(crosstab)") of a real dialog of the painter, Rows >
Sort (2136): every step of the table below and what it records, the steps that cannot be
done (no such row, cell or control, a step that is no step) recorded without harm to the
dialog, typing into a cell then accepted, inserting and deleting rows, a double-click on a
row (the dialog opens its expression editor, answered by the next part), drags between and
within the lists and out of them; OK then stores the list the steps made, which the saved
report carries and gvtool reads back."""
import os

from kxcheck import Checks, run, temp_dir

checks = Checks()
root = "Software\\KxdevhostReportSteps\\%d" % os.getpid()

REPORT = ("release 17;\r\ngridvale(units=1 processing=0)\r\nheader(height=20)\r\ndetail(height=20)\r\n"
          "summary(height=0)\r\nfooter(height=0)\r\n"
          "table(column=(type=long name=a dbname=\"t.a\") column=(type=char(20) name=b dbname=\"t.b\") "
          "column=(type=number name=c dbname=\"t.c\") retrieve=\"select a, b, c from t\" sort=\"a D\")\r\n"
          "column(band=detail id=1 x=\"1\" y=\"1\" height=\"16\" width=\"40\" name=a)\r\n")

# The steps, each with what it records (the lines after the dialog's own).
CASES = [
    ("?111@*", ["111@1: a\tD"]),
    ("?112@*", ["112@1: a", "112@2: b", "112@3: c"]),
    ("?111@1,1;?111@1,2", ["111@1,1: a", "111@1,2: D"]),
    ("111@1,2=A;?111@1,2", ["111@1,2: A"]),
    ("111@+0;?111@*", ["111@1: a\tD", "111@2: \tA"]),
    ("111@+1;111@1,1=c;?111@*", ["111@1: c\tA", "111@2: a\tD"]),
    ("111@-1;?111@*", ["111@*: no rows"]),
    # The order is a check box: "A" checked, "D" not, "A" for a new row.
    ("111@+0;?111@2,2;111@2,2=D;?111@2,2;111@2,2=A;?111@2,2", ["111@2,2: A", "111@2,2: D", "111@2,2: A"]),
    ("112@2>111@1;?111@*;?112@*", ["111@1: b\tA", "111@2: a\tD", "112@1: a", "112@2: b", "112@3: c"]),
    ("112@3>111@9;?111@*", ["111@1: a\tD", "111@2: c\tA"]),
    ("112@1>111@0;?111@*", ["111@1: a\tD"]),
    ("111@1>111@0;?111@*", ["111@*: no rows"]),
    ("?111@5,1;111@9!;111@-4;111@+7;?111@1,9;111@1;?111@x,1;?999@1,1",
     ["111@5,1: no such cell", "111@9!: no such row", "111@-4: no such row", "111@+7: no such row",
      "111@1,9: no such cell", "111@1: bad step", "111@x,1: bad step", "999@: no control"]),
]


with temp_dir() as tmp:
    report = os.path.join(tmp, "sorted.srd")
    with open(report, "w", encoding="utf-16") as f:
        f.write(REPORT)
    # One sort dialog per case, each cancelled, so that each starts from the report's sort.
    args = ["--reg-root", root, "--dialog", "|".join(steps + ";2" for steps, _ in CASES), "--painter", "report",
            report]
    for _ in CASES:
        args += ["--frame-command", "2136"]
    _, out = run("kxdevhost", *args, "--close")
    parts = out.split("DIALOG: Specify Sort Columns\n")[1:]
    checks.equal("a sort dialog for each case", len(parts), len(CASES))
    for (steps, expected), part in zip(CASES, parts):
        recorded = [line for line in part.splitlines() if "@" in line and ":" in line]
        checks.equal("steps %s" % steps, recorded, expected)

    # A double-click on a row of the sort list opens the expression editor over its text:
    # answered by the host while an answer is queued (the request is the row's text), shown
    # and answered by the next part when none is; each sort dialog is then left to the
    # watcher.
    _, out = run("kxdevhost", "--reg-root", root, "--expr-answer", "c", "--dialog", "111@1!|111@1!|?focus;2",
                 "--painter", "report", report, "--frame-command", "2136", "--frame-command", "2136", "--close")
    lines = out.splitlines()
    checks.true("the double-click asked for row 1's expression: %r" % lines, "expression a" in lines)
    dialogs = [line for line in lines if line.startswith("DIALOG: ")]
    checks.equal("the double-click without an answer showed the editor over the second sort dialog",
                 dialogs[:2], ["DIALOG: Specify Sort Columns", "DIALOG: Specify Sort Columns"])
    checks.true("a third dialog: %r" % dialogs, len(dialogs) == 3)

    # The steps' list stored by OK: the saved report carries it.
    with open(report, "w", encoding="utf-16") as f:
        f.write(REPORT)
    saved = os.path.join(tmp, "saved.srd")
    _, out = run("kxdevhost", "--reg-root", root, "--dialog", "112@2>111@2;111@2,2=D;?111@*;1",
                 "--painter", "report", report, "--frame-command", "2136", "--save-as-file", saved, "--close")
    lines = [line for line in out.splitlines() if line.strip()]
    checks.equal("the list at OK", [line for line in lines if line.startswith("111@")],
                 ["111@1: a\tD", "111@2: b\tD"])
    _, out = run("gvtool", saved, "--describe", "gridvale.table.sort")
    checks.equal("the saved report's sort", out.strip(), "a D,b D")

checks.done()
