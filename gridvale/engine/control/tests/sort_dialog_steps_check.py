# kx_add_test: FOCUS
"""The report's own sort dialog (gvtool --sort-dialog) driven through the dialog watcher's
report-control steps (gvtool --dialog), on its two drag lists: the sort list and the column
list read row by row and cell by cell, rows dragged in, reordered and out, a row inserted
and deleted, an order letter typed into its cell, the steps that cannot be done recorded,
and a double-click on a sort row opening the expression dialog; OK sorts by the list the
steps made, which the report then describes."""
import os

import kxcheck

REPORT = ('release 17;\ngridvale(units=1 color=16777215 processing=1)\nheader(height=20)\ndetail(height=20)\n'
          'summary(height=0)\nfooter(height=0)\n'
          'table(column=(type=char(10) name=dept dbname="dept") column=(type=number name=amount dbname="amount") '
          'sort="amount D")\n'
          'column(band=detail id=1 x="1" y="1" height="18" width="80" name=dept)\n'
          'column(band=detail id=2 x="90" y="1" height="18" width="80" name=amount)\n'
          'data("a" 1, "b" 2, "c" 3)\n')

CASES = [
    # (the steps before OK, the lines they record, the sort the report then has)
    ("?111@*;?112@*", ["111@1: amount\td", "112@1: dept", "112@2: amount"], "amount D"),
    ("112@1>111@1;?111@*;111@2,2=a;?111@2,2", ["111@1: dept\ta", "111@2: amount\td", "111@2,2: a"],
     "dept A,amount A"),
    ("111@1>111@0;?111@*;111@+0;?111@*;111@-1;?111@*;112@2>111@9;112@1>111@1;?111@*",
     ["111@*: no rows", "111@1: \t", "111@*: no rows", "111@1: dept\ta", "111@2: amount\ta"], "dept A,amount A"),
    ("?111@9,1;111@9!;111@-9;111@1>119@1;?111@1,",
     ["111@9,1: no such cell", "111@9!: no such row", "111@-9: no such row", "111@1>119@1: no such control",
      "111@1,: bad step"], "amount D"),
]


def main():
    checks = kxcheck.Checks()
    with kxcheck.temp_dir() as folder:
        source = os.path.join(folder, "sorted.srd")
        with open(source, "w", encoding="utf-8") as f:
            f.write(REPORT)
        for steps, recorded, sort in CASES:
            _, out = kxcheck.run("gvtool", source, "--dialog", steps + ";1", "--sort-dialog", "-d",
                                 "gridvale.table.sort")
            lines = [line for line in out.splitlines() if line]
            checks.equal("steps %s" % steps, [line for line in lines if "@" in line], recorded)
            checks.equal("the sort after %s" % steps, lines[-2:], ["1\t1", sort])
        # The double-click opens the expression dialog over the sort dialog; its cancel and
        # the sort dialog's leave the sort as it was.
        _, out = kxcheck.run("gvtool", source, "--dialog", "111@1!|?focus;2", "--sort-dialog", "-d",
                             "gridvale.table.sort")
        lines = [line for line in out.splitlines() if line]
        checks.equal("a double-click on a sort row", [line for line in lines if line.startswith("DIALOG")],
                     ["DIALOG: Specify Sort Columns", "DIALOG: Modify Expression"])
        checks.equal("the sort after the cancels", lines[-1], "amount D")
    checks.done()


main()
