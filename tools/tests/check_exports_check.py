"""The export check (tools/check_exports.py) against built DLLs: a definition file's exports
with their ordinals and those it lists by name alone (NAME = INTERNAL, PRIVATE) pass; an export
at another ordinal, a missing one and a line it cannot read fail, each named."""
import os
import subprocess
import sys

import kxcheck

CHECKER = kxcheck.fixture("tools", "check_exports.py")


def run(dll, definition):
    with kxcheck.temp_dir() as temp:
        path = os.path.join(temp, "case.def")
        with open(path, "w", encoding="utf-8") as f:
            f.write(definition)
        result = subprocess.run([sys.executable, CHECKER, os.path.join(kxcheck.BIN, dll), path],
                                stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    return result.returncode, result.stdout


checks = kxcheck.Checks()
cases = [
    ("ordinals and aliases", "kxcompiler.dll", "EXPORTS\n  scn_init = scn_init@8 @9\n  scn_source @10\n", 0,
     "2 exports checked"),
    ("names alone", "kxrichtextn.dll", "LIBRARY kxrichtextn\nEXPORTS\n  RTC_WndProc = RTC_WndProc@16\n"
     "  RTC_SaveToMemory PRIVATE ; a comment\n", 0, "2 exports checked"),
    ("another ordinal", "kxcompiler.dll", "EXPORTS\n  scn_init @10\n", 1, "scn_init is exported at @9, not @10"),
    ("a missing export", "kxrichtextn.dll", "EXPORTS\n  RTC_NoSuchCall\n", 1, "RTC_NoSuchCall is not exported"),
    ("an unreadable line", "kxrichtextn.dll", "EXPORTS\n  RTC_WndProc @x\n", 2, "not understood"),
]
for label, dll, definition, code, text in cases:
    got, out = run(dll, definition)
    checks.true(f"{label}: exit {code} with '{text}', got {got}:\n{out}", got == code and text in out)
checks.done()
