# kx_add_test: FOCUS
"""The layout view's zoom and report-choosing commands through kxdevhost: 1450, 2304 and
20012 tell the zoom dialog the canvas's zoom and take the queued percentage (1 to 999);
Cancel or a value out of range keeps it; 2300 and 2306 open the library entry the library
painter's dialog chose, replacing the report shown, and without a choice the report stays.
Each report is read back with the painter's dump."""
import os

from kxcheck import Checks, fixture, run, temp_dir, windows_path

checks = Checks()
root = "Software\\KxdevhostPainterReportCommands\\%d" % os.getpid()
DATA = fixture("tools", "kxdevhost", "tests", "data", "painter")


def painter(*args):
    _, out = run("kxdevhost", "--reg-root", root, *args)
    return out.splitlines()


free = os.path.join(DATA, "free1.srd")
lines = painter("--painter", "report", free,
                "--zoom-answer", "150", "--frame-command", "1450",
                "--zoom-answer", "-", "--frame-command", "2304",
                "--zoom-answer", "1000", "--frame-command", "20012",
                "--zoom-answer", "65", "--frame-command", "20012",
                "--frame-command", "1450", "--close")
checks.equal("each zoom dialog told the zoom it starts from",
             [line for line in lines if line.startswith("zoom ")],
             ["zoom 100", "zoom 150", "zoom 150", "zoom 150", "zoom 65"])

def controls(lines):
    """The names of the dumped controls."""
    return [line.split("&")[1] for line in lines if line.startswith("O&") and not line.startswith("O&REPORT")
            and "&99&" not in line]


with temp_dir() as tmp:
    hook = ["--qa-hook", os.path.join(tmp, "hook.ini"), "--dump-file", os.path.join(tmp, "dump.txt")]
    library = os.path.join(tmp, "t.kxl")
    run("kxlibtool", "create", library, "--unicode")
    run("gvtool", os.path.join(DATA, "headers.srd"), "--save-library", windows_path(library), "headers")
    entry = controls(painter(*hook, "--painter", "entry", library, "headers.srd", "--dump", "5", "--close"))
    before = controls(painter(*hook, "--painter", "report", free, "--dump", "5", "--close"))
    checks.equal("the entry's controls", entry, ["t_top", "t_second", "emp_id"])
    checks.true("the report's controls differ", before and before != entry)
    # Nothing chosen: the report stays.
    lines = painter(*hook, "--painter", "report", free, "--frame-command", "2300", "--dump", "5", "--close")
    checks.equal("cancelled: the report stays", controls(lines), before)
    # The entry chosen replaces the report; the title names it.
    lines = painter(*hook, "--painter", "report", free, "--entry-answer", library, "headers.srd", "0",
                    "--frame-command", "2306", "--title", "--dump", "5", "--close")
    checks.equal("chosen: the entry's report", controls(lines), entry)
    checks.true("the title names the entry: %r" % lines, any(line.startswith("headers.srd ") for line in lines))

checks.done()
