"""The engine's folder-order check (tools/engine_includes.py --check) over a small fixture tree:
it passes a tree whose files include their own folder and lower ones only, and fails one with a
climbing include, naming the file and line of each climb, a sideways include of a folder on the
same level, and a folder the order leaves out."""
import os
import shutil
import subprocess
import sys

import kxcheck

CHECKER = kxcheck.fixture("tools", "engine_includes.py")
FIXTURE = kxcheck.fixture("tools", "tests", "engine_order")
CLIMBS = ["middle/climb.cpp", "middle/tests/climb_case.cpp", "side/beside.cpp"]


def check(root, stamp=None):
    command = [sys.executable, CHECKER, "--root", root, "--check"]
    if stamp:
        command += ["--stamp", stamp]
    result = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    return result.returncode, result.stdout


checks = kxcheck.Checks()
with kxcheck.temp_dir() as temp:
    tree = os.path.join(temp, "tree")
    shutil.copytree(FIXTURE, tree)

    code, text = check(tree)
    checks.equal("the tree with climbing includes fails", code, 1)
    for line, (path, number) in zip(["upper", "upper", "upper"],
                                    [("middle/climb.cpp", 4), ("middle/tests/climb_case.cpp", 2),
                                     ("side/beside.cpp", 2)]):
        checks.true(f"the climb of {path} is named with its line:\n{text}",
                    f"{tree}/{path}:{number}: " in text and f"includes {line}/" in text)
    checks.true(f"only the three climbs are named:\n{text}", text.count(": includes") == 0
                and text.count(" includes upper/") == 3)

    for path in CLIMBS:
        os.remove(os.path.join(tree, path))
    stamp = os.path.join(temp, "stamp")
    code, text = check(tree, stamp)
    checks.equal(f"the tree without climbs passes:\n{text}", code, 0)
    checks.true("the passing check leaves its stamp", os.path.exists(stamp))

    os.makedirs(os.path.join(tree, "newcomer"))
    with open(os.path.join(tree, "newcomer", "new.cpp"), "w", encoding="utf-8") as f:
        f.write('#include "floor/floor.h"\n')
    code, text = check(tree)
    checks.equal("a folder without a place in the order fails", code, 1)
    checks.true(f"the folder without a place is named:\n{text}", "folder newcomer has no place" in text)

checks.done()
