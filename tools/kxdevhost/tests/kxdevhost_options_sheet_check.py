# kx_add_test: FOCUS
"""The painter's options sheet through kxdevhost's --dlg options and the watcher, its keys
read back from the settings file with python's configparser. "General": the canvas's grid
steps shown, a step below 4 or not a number refused (the sheet stays open), OK and Apply
set the canvas and write the grid, ruler, outline and preview keys, "preview_retaindata"
always "1"; Cancel with no change answers 0 and writes nothing. The painter's command 1322
opens the sheet. Start page 2 opens on the Prefixes page, and applying only that page
answers 1."""
import os

from kxcheck import Checks, run, temp_dir, windows_path
from options_sheet_files import REPORT, keys, sheet_under, start

checks = Checks()
root = "Software\\KxdevhostOptionsSheet\\%d" % os.getpid()
sheet = sheet_under(root)


with temp_dir() as tmp:
    source, ini = os.path.join(tmp, "report.srd"), os.path.join(tmp, "kx.ini")
    with open(source, "wb") as f:
        f.write(b"\xff\xfe" + REPORT.encode("utf-16-le"))

    # Cancel without a change: 0, nothing written.
    start(ini, "PreviewRetrieve=0\n")
    shown, result, canvas = sheet(ini, source, "?110;?111;2")
    checks.equal("the canvas's grid steps shown", shown, ["110: 8", "111: 8"])
    checks.equal("Cancel answers 0", result, "0")
    checks.equal("Cancel writes nothing", keys(ini), {"PreviewRetrieve": "0"})

    # Refused steps keep the sheet open: the step asked again is the one typed.
    refused = ["3", "abc", "", "-8", "99999"]
    start(ini, "")
    shown, result, canvas = sheet(ini, source, "".join("110=%s;1;?110;" % typed for typed in refused) + "2")
    checks.equal("refused steps: still on the page", shown, ["110: %s" % typed for typed in refused])
    checks.equal("refused steps: nothing applied", (result, keys(ini)), ("0", {}))

    # OK: the canvas and the keys; retain data is written 1 whatever was stored.
    start(ini, "preview_retaindata=0\nPreviewOnNew=YES\nPreviewRetrieve=0\n")
    shown, result, canvas = sheet(ini, source, "110=16;111=20;112;116;119;1")
    checks.equal("OK answers 1", result, "1")
    checks.equal("the canvas takes the grid and edges", canvas, "canvas 16 20 1 0 1")
    checks.equal("the grid page's keys", keys(ini), {
        "GridX": "16", "GridY": "20", "GridOn": "0", "GridShow": "1", "ruler": "0", "outline_objects": "1",
        "PreviewOnNew": "yes", "PreviewRetrieve": "1", "preview_retaindata": "1"})

    # Apply, then Cancel: applied.
    start(ini, "")
    shown, result, canvas = sheet(ini, source, "110=4;113;12321;2")
    checks.equal("Apply then Cancel answers 1", result, "1")
    checks.equal("Apply wrote the steps and snapping",
                 {k: keys(ini).get(k) for k in ("GridX", "GridY", "GridOn")}, {"GridX": "4", "GridY": "8", "GridOn": "1"})

    # The painter's Design > Options... command opens the sheet on its first page (a
    # command's sheet shows only when the host is not quiet).
    start(ini, "")
    quiet = os.environ.get("KX_QUIET")
    os.environ["KX_QUIET"] = "0"
    try:
        _, out = run("kxdevhost", "--ini", windows_path(ini), "--reg-root", root, "--painter", "report",
                     source, "--dialog", "?110;111=12;1", "--frame-command", "1322")
    finally:
        if quiet is None:
            del os.environ["KX_QUIET"]
        else:
            os.environ["KX_QUIET"] = quiet
    checks.true("command 1322 opens the sheet on General", "DIALOG: Gridvale Options" in out and "110: 8" in out)
    checks.equal("command 1322's sheet applied", keys(ini).get("GridY"), "12")

    # Start page 2: the Prefixes page; applying only it answers 1.
    start(ini, "")
    shown, result, canvas = sheet(ini, source, "?3210;3210=calc_;12321;2", "2")
    checks.equal("start page 2 is the Prefixes page", shown, ["3210: compute_"])
    checks.equal("applying only the prefixes answers 1", result, "1")
    checks.equal("the prefix written", keys(ini), {"Compute": "calc_"})

checks.done()
