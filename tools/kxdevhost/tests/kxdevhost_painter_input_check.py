# kx_add_test: FOCUS
"""Mouse and key input on the report painter's canvas through kxdevhost, each edit read back
from the painter's dump and from the saved report as gvtool compiles it: a drag moving a
text, a drag with the grid snapping landing a computed field's top on the grid of its band,
a band bar dragged down (or the band sized through the canvas) taking the bands and controls
below with it, each saved at its y within its band, arrow keys moving a
control and Shift+arrows sizing it. A drag back to its start point changes nothing."""
import os
import re
import shutil

from kxcheck import Checks, fixture, run, temp_dir

checks = Checks()
root = "Software\\KxdevhostPainterInput\\%d" % os.getpid()
DATA = fixture("tools", "kxdevhost", "tests", "data", "painter")


def painter(tmp, *args):
    source = os.path.join(tmp, "free1.srd")
    shutil.copy(os.path.join(DATA, "free1.srd"), source)
    _, out = run("kxdevhost", "--reg-root", root, "--qa-hook", os.path.join(tmp, "hook.ini"),
                 "--dump-file", os.path.join(tmp, "dump.txt"), "--painter", "report", source, *args)
    return out.splitlines()


def boxes(lines):
    """The dump's controls and bands by name: their x, y, width, height."""
    found = {}
    for line in lines:
        parts = line.split("&")
        if len(parts) >= 4 and parts[0] in ("O", "B") and parts[2] != "99":
            found[parts[1].strip()] = [int(v) for v in parts[3].split(",")]
    return found


def describe(report, requests):
    args = [report]
    for request in requests:
        args += ["-d", request]
    _, out = run("gvtool", *args)
    return [line.strip() for line in out.splitlines() if line.strip()]


def saved_values(tmp, name, *args):
    """The dump after the input and the describe answers of the report saved then."""
    saved = os.path.join(tmp, name + ".srd")
    lines = painter(tmp, *args, "--dump", "5", "--save-as-file", saved)
    return boxes(lines), saved, lines


with temp_dir() as tmp:
    original = boxes(painter(tmp, "--dump", "5"))
    checks.equal("the fixture's text", original["t_title"], [9, 8, 300, 64])

    # A plain move: the grid is off in this report, so the text follows the mouse.
    moved, saved, lines = saved_values(tmp, "moved", "--draw", "kxDrawHilite", "@1",
                                       "--drag", "100", "40", "130", "61")
    checks.equal("each input prints an empty line", lines[2], "")
    checks.equal("moved text", moved["t_title"], [39, 29, 300, 64])
    checks.equal("others stay", moved["t_1"], original["t_1"])
    checks.equal("moved text saved", describe(saved, ["t_title.x", "t_title.y", "t_title.width"]),
                 ["39", "29", "300"])

    # Snapping on with a grid of 8: the top of c_count (summary band from 194) lands on its
    # band's grid; a free-form report snaps x as well (the left edge 9 + 16 lands on 24).
    snapped, saved, _ = saved_values(tmp, "snapped", "--draw", "kxDrawSnapGrid", "1",
                                     "--draw", "kxDrawSetGridXY", "8", "8", "--draw", "kxDrawHilite", "@5",
                                     "--drag", "60", "220", "76", "236", "2")
    checks.equal("snapped field", snapped["c_count"], [24, 210, 120, 52])
    checks.true("its top on the band's grid", (snapped["c_count"][1] - 194) % 8 == 0)
    checks.true("its left edge on the grid", snapped["c_count"][0] % 8 == 0)
    checks.equal("snapped field saved (y within its band)", describe(saved, ["c_count.x", "c_count.y"]),
                 ["24", "16"])

    # The header's bar (y 80 to 95) dragged 30 pixels down: the header grows, everything
    # below moves down with it, the header's own text stays.
    resized, saved, _ = saved_values(tmp, "resized", "--drag", "300", "87", "300", "117", "5")
    checks.equal("header bar", resized["Header"][1], 110)
    checks.equal("detail bar", resized["Detail"][1], 209)
    checks.equal("footer bar", resized["Footer"][1], 319)
    checks.equal("header text stays", resized["t_title"], original["t_title"])
    checks.equal("detail column moved", resized["emp_id"][:4], [9, 133, 120, 64])
    checks.equal("summary line moved", resized["l_rule"], [9, 226, 591, 0])
    checks.equal("band resize saved", describe(saved, ["gridvale.header.height", "gridvale.detail.height",
                                                       "gridvale.summary.height"]), ["110", "84", "60"])
    # The controls below moved with their bands: within its band each keeps its y.
    within = ["t_title.y", "emp_id.y", "last_name.y", "c_count.y", "l_rule.y1", "l_rule.y2", "r_box.y"]
    loaded = ["8", "8", "8", "4", "2", "2", "2"]
    checks.equal("band resize keeps the controls' y", describe(saved, within), loaded)

    # The header sized through the canvas's export: the same.
    _, saved, _ = saved_values(tmp, "sized", "--draw", "kxDrawSectionSize", "#1", "30")
    checks.equal("band sized saved", describe(saved, ["gridvale.header.height"]), ["110"])
    checks.equal("band sized keeps the controls' y", describe(saved, within), loaded)

    # Arrow keys move the control selected by a click by a pixel a press (grid off);
    # Shift+arrows size from the right and bottom edges; Ctrl+arrows do nothing.
    keyed, saved, _ = saved_values(tmp, "keyed", "--click", "50", "279", "--key", "right", "none", "3",
                                   "--key", "up", "--key", "down", "shift", "5", "--key", "left", "shift", "20",
                                   "--key", "right", "ctrl", "4")
    checks.equal("keyed rectangle", keyed["r_box"], [12, 270, 80, 21])
    checks.equal("keyed rectangle saved (y within the footer)",
                 describe(saved, ["r_box.x", "r_box.y", "r_box.width", "r_box.height"]), ["12", "1", "80", "21"])

    # Away and back in one drag: nothing moves.
    back, _, _ = saved_values(tmp, "back", "--draw", "kxDrawHilite", "@1", "--drag", "100", "40", "150", "70", "3",
                              "--drag", "150", "70", "150", "70", "1")
    checks.equal("a drag back to its start", back["t_title"], [59, 38, 300, 64])

    # Keys on a control the painter has not selected (only highlighted on the canvas) move
    # nothing: the painter refuses each step.
    unselected, _, _ = saved_values(tmp, "unselected", "--draw", "kxDrawHilite", "@7", "--key", "right", "none", "3")
    checks.equal("keys without a selection", unselected["r_box"], original["r_box"])

checks.done()
