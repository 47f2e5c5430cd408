# kx_add_test: FOCUS
"""The Result Set Description dialog of a new report through kxdevhost --dlg newresult, driven
by the dialog watcher: it opens with one row (no name, "string", length 10, decimals 2); rows
are added at the end and inserted before the current row, and deleted down to one; OK gives
each row's name, type, length (8 unless the type word is "string") and decimals (for
"decimal"); two rows named alike and a name that is no control name are refused with 3619
naming the first of them, the dialog staying open; the 1,000th row can be added (named col_N
by the generated-names option) and no further one; Cancel gives nothing. Random cell texts
never crash the dialog."""
import os
import random

import kxcheck

HEAD = ("release 17;\r\ngridvale(units=1 processing=0)\r\n"
        "header(height=40)\r\ndetail(height=40)\r\nsummary(height=0)\r\nfooter(height=0)\r\n"
        'table(column=(type=char(20) name=a dbname="a"))\r\n')

c = kxcheck.Checks()
root = "Software\\KxdevhostNewResultSet\\%d" % os.getpid()

with kxcheck.temp_dir() as folder:
    source = os.path.join(folder, "r.srd")
    with open(source, "wb") as f:
        f.write(b"\xff\xfe" + HEAD.encode("utf-16-le"))

    def dialog(script, *before):
        _, out = kxcheck.run("kxdevhost", "--reg-root", root, "--painter", "report", kxcheck.windows_path(source),
                             *before, "--dialog", script, "--dlg", "newresult")
        lines = [line.rstrip() for line in out.splitlines() if line.strip()]
        lines = lines[lines.index("opened") + 1:] if "opened" in lines else lines
        return [line for line in lines if line.startswith(("DIALOG:", "box ", "113@", "column ")) or line in ("0", "1")]

    got = dialog("?113@*;113@1,1=a;110;113@2,1=b;113@2,2=decimal;113@2,5=3;113@1,4=20;"
                 "113@2!;112;113@2,1=mid;113@2,2=long;1")
    c.equal("opened with one row", got[:2], ["DIALOG: Result Set Description", "113@1: \tstring\t-1\t10\t2\t-1\t-1"])
    c.equal("added, inserted and described", got[-4:],
            ["1", "column a string 20 0", "column mid long 8 0", "column b decimal 8 3"])

    # Deleted down to one row: a further Delete does nothing.
    got = dialog("110;110;113@1,1=x;113@2,1=y;113@3,1=z;113@2!;111;113@1!;111;111;111;?113@*;1")
    c.equal("deleted down to one", [line for line in got if line.startswith(("113@", "column ")) or line in "01"],
            ["113@1: z\tstring\t-1\t10\t2\t-1\t-1", "1", "column z string 10 0"])

    # Two rows named alike: the first of them named, the dialog open; then a bad name.
    got = dialog("113@1,1=dup;110;113@2,1=dup;1;113@2,1=1abc;1;113@2,1=fine;1")
    c.equal("refusals", got[1:],
            ["box Gridvale|'dup' is not a valid name or is already in use.",
             "box Gridvale|'1abc' is not a valid name or is already in use.",
             "1", "column dup string 10 0", "column fine string 10 0"])

    # A type word that is none of the listed ones: a string of length 8.
    got = dialog("113@1,1=odd;113@1,2=zzz;1")
    c.equal("an unknown type word", got[-1:], ["column odd string 8 0"])

    # 1,000 rows at most, named col_N by the generated-names option (command 3001).
    script = "113@1,1=first" + ";110" * 1000 + ";?113@1000,1;1"
    got = dialog(script, "--frame-command", "3001")
    columns = [line for line in got if line.startswith("column ")]
    c.equal("1,000 rows: the last one's name", [line for line in got if line.startswith("113@")],
            ["113@1000,1: col_1000"])
    c.equal("1,000 rows described", (len(columns), columns[:2], columns[-1:]),
            (1000, ["column first string 10 0", "column col_2 string 10 0"], ["column col_1000 string 10 0"]))

    # Cancel gives nothing.
    got = dialog("113@1,1=gone;2")
    c.equal("cancelled", got[1:], ["0"])

    # Random cell texts: a result each time, never a crash.
    rng = random.Random(186)
    pieces = ["a", "b_1", "1", "~", '"', "'", "\\t", "decimal", "string", "-5", "99999999999", "#1", "="]
    for _ in range(3):
        steps = []
        for row in range(1, 4):
            steps += ["113@%d,%d=%s" % (row, rng.choice([1, 2, 4, 5]), "".join(rng.choice(pieces) for _ in range(3)))]
            steps += ["110"]
        got = dialog(";".join(steps + ["1", "2"]))
        c.true("random cells: a result %r" % got[-3:], "0" in got or "1" in got)
c.done()
