"""Tests that switch the regional settings run on a desktop of their own. A program started
under another locale (LC_ALL), or one that calls SetLocaleInfo, changes the user's regional
settings of the whole Wine prefix, which every program running beside it then reads (1.5
printed as 1,5). CTest's own list of the build's tests is read here: every such test must
take a desktop of the pool (RESOURCE_GROUPS desktops), which the LOCALE mark of kx_add_test
and kx_add_script_folder gives."""
import json
import os
import re
import subprocess

import kxcheck

BUILD = os.environ["KX_BUILD_DIR"]
SWITCHES_SCRIPT = re.compile(r"""environ\[\s*["']LC_ALL["']\s*\]\s*=|\bLC_ALL=""")
SWITCHES_PROGRAM = re.compile(r"\bSetLocaleInfo[AW]?\s*\(")

listing = subprocess.run(["ctest", "--test-dir", BUILD, "--show-only=json-v1"], check=True,
                         stdout=subprocess.PIPE, text=True).stdout
tests = json.loads(listing)["tests"]

# The test programs made from <stem>_tests.cpp are named PREFIX_<stem>_tests.
program_sources = {}
for folder, subfolders, files in os.walk(kxcheck.SOURCE):
    # Not into the build folders (their Wine prefixes are large) or hidden ones.
    subfolders[:] = [d for d in subfolders if not d.startswith(".") and not d.startswith("build")
                     and os.path.realpath(os.path.join(folder, d)) != os.path.realpath(BUILD)]
    for name in files:
        if name.endswith("_tests.cpp"):
            program_sources.setdefault(name[:-4], []).append(os.path.join(folder, name))


def switches(path, pattern):
    with open(path, encoding="utf-8", errors="replace") as f:
        return bool(pattern.search(f.read()))


checks = kxcheck.Checks()
seen = 0
for test in tests:
    name = test["name"]
    own_desktop = any(p["name"] == "RESOURCE_GROUPS" and "desktops" in str(p["value"])
                      for p in test.get("properties", []))
    command = test.get("command", [])
    sources = [arg for arg in command if arg.endswith("_check.py")]
    pattern = SWITCHES_SCRIPT
    if not sources:
        program = next((os.path.basename(arg)[:-4] for arg in command if arg.endswith(".exe")), name)
        stem = next((s for s in program_sources if program.endswith("_" + s) or program == s), None)
        sources = program_sources.get(stem, [])
        pattern = SWITCHES_PROGRAM
    for source in sources:
        if os.path.exists(source) and switches(source, pattern):
            seen += 1
            checks.true(f"{name} switches the regional settings ({os.path.relpath(source, kxcheck.SOURCE)}) "
                        "on the shared prefix: give it the LOCALE mark", own_desktop)
checks.true("the tests that switch the regional settings are found", seen > 0)
checks.done()
