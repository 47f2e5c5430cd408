# kx_add_test: FOCUS
"""A nested report control's arguments in the reduced painter (IDE mode bit 0x10000) through
kxdevhost --command and the watcher's report-control steps: the "Arguments" dialog shows the
nested report's declared arguments with the expressions the control passes; OK takes an
edited expression into the property and the written source, which gvtool reads back; Cancel
changes nothing; "Clear Arguments" empties only the expressions (each written as a blank);
an expression the engine
refuses is told in a box with the engine's own message (a name it does not know named) and
the arguments accepted before stay, in the property and in the written source."""
import os
import re

from kxcheck import Checks, run, temp_dir, windows_path
from nested_reports import stored_nested

checks = Checks()
root = "Software\\KxdevhostNestedArguments\\%d" % os.getpid()


with temp_dir() as tmp:
    library, host = stored_nested(checks, tmp)
    written = os.path.join(tmp, "written.srd")

    def edit(script):
        """The dialog's lines, the property's value and the written source's arguments (gvtool)."""
        if os.path.exists(written):
            os.remove(written)
        _, out = run("kxdevhost", "--reg-root", root, "--mode", "65536", "--set-liblist", library, "App", library,
                     "0", "--painter", "report", windows_path(host), "--dialog", script, "--command", "r_n",
                     "Nest_Arguments", "--write-source", windows_path(written))
        lines = [line.rstrip() for line in out.splitlines() if line.strip()]
        shown = [line for line in lines if re.match(r"(DIALOG: |box |3349@)", line)]
        item = next((line.split("\t")[1] for line in lines if line.startswith("item Nest_Arguments\t")), None)
        _, described = run("gvtool", windows_path(written), "-d", "r_n.nest_arguments")
        return shown, item, described.strip()

    cases = [
        ("the rows shown, OK with an expression edited", "?3349@*;3349@1,3=n * 2;?3349@1,3;1",
         ["DIALOG: Arguments", "3349@1: a\tNumber\t1", "3349@2: b\tString\tcity", "3349@1,3: n * 2"],
         "a|Number|n * 2|b|String|city", '(("n * 2"),("city"))'),
        ("Cancel changes nothing", "3349@1,3=n * 3;3349@2,3=upper(city);2",
         ["DIALOG: Arguments"], "a|Number|1|b|String|city", '(("1"),("city"))'),
        ("Clear Arguments empties the expressions only", "3350;?3349@*;1",
         ["DIALOG: Arguments", "3349@1: a\tNumber", "3349@2: b\tString"], "a|Number||b|String|",
         '((" "),(" "))'),
        ("an unknown name refused with its name", "3349@2,3=nosuch;1",
         ["DIALOG: Arguments", "box Gridvale|'nosuch' is not a known column."],
         "a|Number|1|b|String|city", '(("1"),("city"))'),
        ("an expression refused by the engine", "3349@1,3=n +;1",
         ["DIALOG: Arguments", "box Gridvale|Expression is not valid."], "a|Number|1|b|String|city",
         '(("1"),("city"))'),
    ]
    for label, script, shown, item, described in cases:
        got_shown, got_item, got_described = edit(script)
        checks.equal(label + ": the dialog", got_shown, shown)
        checks.equal(label + ": the property", got_item, item)
        checks.equal(label + ": the written source read back", got_described, described)

checks.done()
