# kx_add_test: FOCUS
"""The N-up style's rows-in-detail dialog through kxdevhost's --dlg nup ROWS and the watcher:
it shows the rows given, 2 for 1 or less; OK gives the rows typed when they are a whole
number above 1; 1, a non-number or a number past the 16-bit record puts 2 into the field,
the dialog stays open (then OK gives 2); Cancel gives 0. Random texts never crash it: the
dialog gives 0 or rows from 2 to 32767."""
import os
import random
import re

from kxcheck import Checks, run

checks = Checks()
root = "Software\\KxdevhostRowsInDetail\\%d" % os.getpid()


def nup(rows, script):
    _, out = run("kxdevhost", "--reg-root", root, "--dialog", script, "--dlg", "nup", str(rows))
    lines = [line for line in out.splitlines() if line.strip()]
    shown = [line for line in lines if re.match(r"(DIALOG: |box |\d+: )", line)]
    result = next((line for line in lines if re.fullmatch(r"-?\d+", line)), None)
    return shown, result


cases = [
    ("rows shown", 4, "?110;1", ["DIALOG: Specify Rows in Detail", "110: 4"], "4"),
    ("1 shown as 2", 1, "?110;2", ["DIALOG: Specify Rows in Detail", "110: 2"], "0"),
    ("0 shown as 2", 0, "?110;1", ["DIALOG: Specify Rows in Detail", "110: 2"], "2"),
    ("typed 7", 3, "110=7;1", ["DIALOG: Specify Rows in Detail"], "7"),
    ("typed 1: back to 2, open", 3, "110=1;1;?110;1", ["DIALOG: Specify Rows in Detail", "110: 2"], "2"),
    ("a non-number: 2", 3, "110=x;1;?110;2", ["DIALOG: Specify Rows in Detail", "110: 2"], "0"),
    ("past 16 bits: 2", 3, "110=40000;1;?110;1", ["DIALOG: Specify Rows in Detail", "110: 2"], "2"),
    ("Cancel", 5, "110=9;2", ["DIALOG: Specify Rows in Detail"], "0"),
]
for name, rows, script, want_shown, want_result in cases:
    shown, result = nup(rows, script)
    checks.equal(name + ": shown", shown, want_shown)
    checks.equal(name + ": result", result, want_result)

rng = random.Random(170)
for round_ in range(6):
    text = "".join(rng.choice("0123456789 -+x.") for _ in range(rng.randint(0, 8)))
    shown, result = nup(3, "110=%s;1;2" % text)
    checks.true("random %r: %r" % (text, result), result is not None and (result == "0" or 2 <= int(result) <= 32767))

checks.done()
