"""The engine's folder-order check (tools/engine_includes.py --check) over a small fixture tree:
it passes a tree whose files include their own folder and lower ones only, and fails one with a
climbing include, naming the file and line of each climb, a sideways include of a folder on the
same level, and a folder the order leaves out. The link check (--check-links) reads object
listings that a stand-in nm prints: it names a floor declaration an upper object defines, with
the header's line, and an upper definition a lower object uses; an inline definition (a COMDAT
section) and the library's symbols pass, and so do the objects without the climbs."""
import os
import shutil
import subprocess
import sys

import kxcheck

CHECKER = kxcheck.fixture("tools", "engine_includes.py")
FIXTURE = kxcheck.fixture("tools", "tests", "engine_order")
LINKS = kxcheck.fixture("tools", "tests", "engine_order_links")
CLIMBS = ["middle/climb.cpp", "middle/tests/climb_case.cpp", "side/beside.cpp"]


def check(root, stamp=None, objects=None):
    command = [sys.executable, CHECKER, "--root", root, "--check"]
    if objects:
        command = [sys.executable, CHECKER, "--root", root, "--check-links", "--objects", objects,
                   "--nm", f"{sys.executable} {os.path.join(LINKS, 'fake_nm.py')}"]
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

    # The link check reads objects whose sources are there: the climbing source comes back.
    shutil.copy(os.path.join(FIXTURE, "middle", "climb.cpp"), os.path.join(tree, "middle", "climb.cpp"))
    objects = os.path.join(temp, "objects")
    shutil.copytree(os.path.join(LINKS, "objects"), objects)
    with open(os.path.join(objects, "middle", "gone.cpp.obj"), "w", encoding="utf-8") as f:
        f.write("floorValue()        |00000000|   T  |          Function|        |     |.text\n")
    code, text = check(tree, objects=objects)
    checks.equal(f"the objects with climbing definitions fail:\n{text}", code, 1)
    checks.true(f"the floor declaration defined above is named with the header's line:\n{text}",
                f"floorTwice(int): defined in {tree}/upper/upper.cpp; {tree}/floor/floor.h:6 declares it" in text)
    checks.true(f"the upper definition a middle object uses is named with its user:\n{text}",
                f"upperValue(): defined in {tree}/upper/upper.cpp; used by {tree}/middle/climb.cpp" in text)
    checks.true(f"only the two climbs are named (an object whose source is gone is none):\n{text}",
                "2 symbols climb" in text
                and "floorInline" not in text and "std::" not in text)
    os.remove(os.path.join(objects, "middle", "climb.cpp.obj"))
    os.remove(os.path.join(tree, "middle", "climb.cpp"))
    upper = os.path.join(objects, "upper", "upper.cpp.obj")
    with open(upper, encoding="utf-8") as f:
        kept = [line for line in f if not line.startswith("floorTwice")]
    with open(upper, "w", encoding="utf-8") as f:
        f.writelines(kept)
    code, text = check(tree, stamp=stamp, objects=objects)
    checks.equal(f"the objects without climbing definitions pass:\n{text}", code, 0)

    os.makedirs(os.path.join(tree, "newcomer"))
    with open(os.path.join(tree, "newcomer", "new.cpp"), "w", encoding="utf-8") as f:
        f.write('#include "floor/floor.h"\n')
    code, text = check(tree)
    checks.equal("a folder without a place in the order fails", code, 1)
    checks.true(f"the folder without a place is named:\n{text}", "folder newcomer has no place" in text)

checks.done()
