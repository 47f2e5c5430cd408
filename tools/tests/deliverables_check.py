"""The deliverables' order check (tools/deliverables.py --check) over a small fixture tree: it
fails a tree with one climbing include, one climbing link, one climbing load by name and an
include of another folder's internal header, naming the file and line of each, lets a listed late-bound plug-in and an outside module load, and passes
once the climbs are gone; a loose header of include/ and a target no floor holds fail too. The
real tree passes (the build runs the same check before it builds a DLL)."""
import os
import re
import shutil
import subprocess
import sys

import kxcheck

CHECKER = kxcheck.fixture("tools", "deliverables.py")
FIXTURE = kxcheck.fixture("tools", "tests", "deliverables_order")


def check(root, stamp=None):
    command = [sys.executable, CHECKER, "--root", root, "--check"]
    if stamp:
        command += ["--stamp", stamp]
    result = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    return result.returncode, result.stdout


def edit(path, old, new):
    with open(path, encoding="utf-8") as f:
        text = f.read()
    with open(path, "w", encoding="utf-8") as f:
        f.write(text.replace(old, new))


checks = kxcheck.Checks()
with kxcheck.temp_dir() as temp:
    tree = os.path.join(temp, "tree")
    shutil.copytree(FIXTURE, tree)

    code, text = check(tree)
    checks.equal(f"the tree with climbs fails:\n{text}", code, 1)
    for where, what in [("mid/mid.cpp:4", "mid includes high/high.h of high, above it"),
                        ("mid/CMakeLists.txt:4", "mid links high of high, above it"),
                        ("mid/mid.cpp:9", "mid loads high.dll of high, above it"),
                        ("high/high.cpp:3", "includes include/low/low_internal.h, the internal header of "
                         "another folder")]:
        checks.true(f"{where} is named:\n{text}", f"{where}: {what}" in text)
    named = re.findall(r"^  \S+:\d+: ", text, re.M)
    checks.equal(f"only the three climbs and the internal header are named (the plug-in, the "
                 f"outside module and the comment are none):\n{text}", len(named), 4)

    edit(os.path.join(tree, "mid", "mid.cpp"), '#include "high/high.h"\n', "")
    edit(os.path.join(tree, "mid", "mid.cpp"), '(LoadLibraryW(L"high.dll") ? 1 : 0)', "0")
    edit(os.path.join(tree, "mid", "CMakeLists.txt"), "\n  high)", ")")
    edit(os.path.join(tree, "high", "high.cpp"), '#include "include/low/low_internal.h"\n', "")
    stamp = os.path.join(temp, "stamp")
    code, text = check(tree, stamp)
    checks.equal(f"the tree without climbs passes:\n{text}", code, 0)
    checks.true("the passing check leaves its stamp", os.path.exists(stamp))

    edit(os.path.join(tree, "deliverables.txt"), "plugin plug mid", "# plugin plug mid")
    code, text = check(tree)
    # (line 6: the climbing include above it is gone)
    checks.true(f"an unlisted plug-in's load climbs:\n{text}",
                code == 1 and "mid/mid.cpp:6: mid loads plug.dll of plug, above it" in text)
    edit(os.path.join(tree, "deliverables.txt"), "# plugin plug mid", "plugin plug mid")

    with open(os.path.join(tree, "include", "loose.h"), "w", encoding="utf-8") as f:
        f.write("#pragma once\n")
    os.makedirs(os.path.join(tree, "stray"))
    with open(os.path.join(tree, "stray", "CMakeLists.txt"), "w", encoding="utf-8") as f:
        f.write("kx_add_dll(stray SOURCES stray.cpp)\n")
    code, text = check(tree)
    checks.true(f"a loose header of include/ and a target outside every floor fail:\n{text}",
                code == 1 and "include/loose.h: a header of include/ belongs in include/<deliverable>/"
                in text and "stray/CMakeLists.txt:1: target stray stands in no deliverable" in text)

code, text = check(kxcheck.fixture())
checks.equal(f"the tree itself keeps the order:\n{text}", code, 0)
checks.done()
