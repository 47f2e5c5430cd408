# kx_add_test: PRINTER
"""A library entry of the report painter kept only as report source (ENTRY.srd without
ENTRY.gvo), or whose compiled entry is older than its source, opens in the painter compiled
from the source and prints; a compiled entry written after its source is the one opened."""
import os
import time

from kxcheck import Checks, fixture, put_entry, run, temp_dir, windows_path

checks = Checks()
root = "Software\\KxdevhostPainterSourceEntry\\%d" % os.getpid()
REPORTS = fixture("examples", "reports")


def source_bytes(name):
    with open(os.path.join(REPORTS, name), encoding="utf-8") as f:
        return b"\xff\xfe" + f.read().encode("utf-16-le")


def controls(folder, printed, *source):
    """The names of the controls the painter shows for the report opened from SOURCE
    ("report FILE" or "entry LIB ENTRY"), and whether it printed."""
    hook = os.path.join(folder, "hook.ini")
    open(hook, "w").close()
    _, out = run("kxdevhost", "--reg-root", root, "--qa-hook", windows_path(hook), "--dump-file",
                 windows_path(os.path.join(folder, "dump.txt")), "--print-to", windows_path(printed), "--painter",
                 *source, "--dump", "1", "--frame-command", "1438", "--close")
    lines = [line.strip() for line in out.splitlines() if line.strip()]
    if "opened" not in lines:
        return lines, False
    names = sorted(line.split("&")[1] for line in lines if line.startswith("O&") and line.split("&")[2] != "99")
    return names, os.path.exists(printed) and os.path.getsize(printed) > 0


with temp_dir() as tmp:
    library = os.path.join(tmp, "source.kxl")
    run("kxlibtool", "create", windows_path(library), "--unicode")
    _, out = run("gvtool", windows_path(os.path.join(REPORTS, "department_salaries.srd")), "--save-library",
                 windows_path(library), "older")
    checks.equal("compiled entry stored", out.split()[-1:], ["1"])
    put_entry(windows_path(library), "same.srd", source_bytes("employees.srd"))
    _, out = run("gvtool", windows_path(os.path.join(REPORTS, "department_salaries.srd")), "--save-library",
                 windows_path(library), "same")
    checks.equal("second compiled entry stored", out.split()[-1:], ["1"])
    time.sleep(1.5)  # the sources below are newer than the compiled entries by the clock's seconds
    put_entry(windows_path(library), "alone.srd", source_bytes("employees.srd"))
    put_entry(windows_path(library), "older.srd", source_bytes("employees.srd"))

    employees, _ = controls(tmp, os.path.join(tmp, "employees.ps"), "report",
                            windows_path(os.path.join(REPORTS, "employees.srd")))
    salaries, _ = controls(tmp, os.path.join(tmp, "salaries.ps"), "report",
                           windows_path(os.path.join(REPORTS, "department_salaries.srd")))
    checks.true("the two reports differ", employees != salaries and bool(employees))

    for entry, expected in (("alone", employees), ("older", employees), ("same", salaries)):
        names, printed = controls(tmp, os.path.join(tmp, entry + ".ps"), "entry", windows_path(library), entry)
        checks.equal("entry %s: the controls shown" % entry, names, expected)
        checks.true("entry %s: printed" % entry, printed)

checks.done()
