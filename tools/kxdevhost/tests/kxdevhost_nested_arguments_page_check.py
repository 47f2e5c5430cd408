# kx_add_test: FOCUS
"""The nested report arguments page through kxdevhost's --dlg nest-args OBJECT and the
watcher's report-control steps: the page lists the nested report's declared arguments with
their type names and the expressions the control passes; OK with an edited expression gives
the control the new list, which the written source keeps and gvtool reads back; Cancel
changes nothing; leaving every expression empty clears the control's arguments; an
expression for one argument but not another refuses the page; a string given to a Number
argument, and a number to a String one, show "One or more arguments are invalid." and
refuse; an expression the engine refuses is told in its box and refuses; a control that is
no nested report gives -1. Random expressions never crash the page."""
import os
import random
import re

from kxcheck import Checks, run, temp_dir, windows_path
from nested_reports import HOST as NESTED_HOST, stored_nested

checks = Checks()
root = "Software\\KxdevhostNestedArgumentsPage\\%d" % os.getpid()

HOST = NESTED_HOST + "text(band=detail x=\"8\" y=\"100\" height=\"16\" width=\"60\" text=\"t\" name=t_1)\r\n"
INVALID = "box Gridvale|One or more arguments are invalid."
UNCHANGED = '(("1"),("city"))'


with temp_dir() as tmp:
    library, host = stored_nested(checks, tmp, HOST)
    written = os.path.join(tmp, "written.srd")

    def page(script, object_="r_n"):
        """The page's lines, the result and the written source's arguments (gvtool)."""
        if os.path.exists(written):
            os.remove(written)
        _, out = run("kxdevhost", "--reg-root", root, "--mode", "65536", "--set-liblist", library, "App", library,
                     "0", "--painter", "report", windows_path(host), "--dialog", script, "--dlg", "nest-args",
                     object_, "--write-source", windows_path(written))
        lines = [line.rstrip() for line in out.splitlines() if line.strip()]
        shown = [line for line in lines if re.match(r"(DIALOG: |box |111@)", line)]
        result = next((line for line in lines if re.fullmatch(r"-?\d+", line)), None)
        _, described = run("gvtool", windows_path(written), "-d", "r_n.nest_arguments")
        return shown, result, described.strip()

    cases = [
        ("the rows shown, OK with an expression edited", "?111@*;111@1,3=n * 2;?111@1,3;1",
         ["DIALOG: Retrieval Arguments", "111@1: a\tNumber\t1", "111@2: b\tString\tcity", "111@1,3: n * 2"], "1",
         '(("n * 2"),("city"))'),
        ("Cancel changes nothing", "111@1,3=n * 3;111@2,3=upper(city);2", ["DIALOG: Retrieval Arguments"], "0",
         UNCHANGED),
        ("both given", "111@1,3=n + 1;111@2,3=upper(city);1", ["DIALOG: Retrieval Arguments"], "1",
         '(("n + 1"),("upper(city)"))'),
        ("one given, the other empty: refused", "111@2,3=;1;2", ["DIALOG: Retrieval Arguments"], "0", UNCHANGED),
        ("a string for a Number argument", "111@1,3=city;1;2", ["DIALOG: Retrieval Arguments", INVALID], "0",
         UNCHANGED),
        ("a number for a String argument", "111@2,3=n;1;2", ["DIALOG: Retrieval Arguments", INVALID], "0",
         UNCHANGED),
        ("an expression the engine refuses", "111@1,3=n +;1;2",
         ["DIALOG: Retrieval Arguments", "box Gridvale|Expression is not valid."], "0", UNCHANGED),
    ]
    for label, script, shown, result, described in cases:
        got_shown, got_result, got_described = page(script)
        checks.equal(label + ": the page", got_shown, shown)
        checks.equal(label + ": the result", got_result, result)
        checks.equal(label + ": the written source read back", got_described, described)

    # Every expression left empty clears the control's arguments.
    shown, result, described = page("111@1,3=;111@2,3=;1")
    checks.equal("all empty: applied", result, "1")
    checks.true("all empty: no arguments passed (%r)" % described, described in ("", "?", "!") or
                not re.search(r"[a-z0-9]", described))

    shown, result, described = page("1", "t_1")
    checks.equal("a text control is no nested report", result, "-1")
    shown, result, described = page("1", "nosuch")
    checks.equal("no such control", result, "-1")

    rng = random.Random(173)
    for round_ in range(5):
        text = "".join(rng.choice("n city+-*/()'\"~12 ") for _ in range(rng.randint(0, 12)))
        shown, result, described = page("111@1,3=%s;1;2" % text)
        checks.true("random %r: ended (%r)" % (text, result), result in ("0", "1"))
checks.done()
