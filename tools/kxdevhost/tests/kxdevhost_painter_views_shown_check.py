# kx_add_test: SCREEN
"""The report painter's views as the X display shows them, each read through kxdevhost:
every view of the frame's stored arrangement is shown with a window that covers its pane and
is painted (the data view's grid with its retrieved rows among them); a preview opened with
the stored arrangement retrieves when "previewretrieve" asks it and not otherwise; a report
opened as a file shows its nested reports from the session's library list in the preview;
without a connection the preview says so in one box, and a failing select shows one box for
its one error in the preview and in the run window."""
import os
import sqlite3
import subprocess

import kxcheck
from kxcheck import Checks, fixture, run, temp_dir, windows_path

checks = Checks()
root = "Software\\KxdevhostPainterViewsShown\\%d" % os.getpid()
ARRANGEMENT = "KXTR{0 GVLO{0 }30 GVPR{0 }14 GVCS{0 }14 GVDA{0 }14 GVCL{0 }14 KXPL{0 }14 }"
REPORTS = fixture("examples", "reports")


def host(*args):
    """kxdevhost's standard output lines and its standard error (the engine's boxes)."""
    proc = subprocess.run([kxcheck.WINE_RUN, os.path.join(kxcheck.BIN, "kxdevhost.exe"), "--reg-root", root, *args],
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=300)
    out = proc.stdout.decode("utf-8", "replace").replace("\r\n", "\n")
    checks.equal("kxdevhost %s: exit code" % " ".join(args[-4:]), proc.returncode, 0)
    return [line.strip() for line in out.splitlines() if line.strip()], proc.stderr.decode("utf-8", "replace")


def ini(folder, name, database, *extra):
    path = os.path.join(folder, name)
    with open(path, "w") as f:
        if database:
            f.write("[Database]\nConnectString=ConnectString='DRIVER=SQLite3;Database=%s'\n" % database)
        f.write("".join(extra))
    return path


def size(text):
    width, height = text.split("x")
    return int(width), int(height)


with temp_dir() as tmp:
    database = os.path.join(tmp, "sample.db")
    with open(fixture("examples", "sample_db.sql")) as f, sqlite3.connect(database) as db:
        db.executescript(f.read())
    employees = db.execute("select count(*) from employee").fetchone()[0]
    connected = ini(tmp, "kx.ini", database)

    # Every view of the arrangement: a window of its own covering its pane, painted (more
    # than one colour), after the data view retrieved its rows.
    lines, _ = host("--ini", connected, "--size", "1200x800", "--layout", ARRANGEMENT, "--painter", "report",
                    os.path.join(REPORTS, "employees.srd"), "--open-views", "--frame-command", "3160",
                    "--frame-command", "1994", "--send", "grid:GVDA", "1320", "--view-windows")
    at = lines.index("opened")
    checks.equal("views open", lines[at + 1].split(), ["GVLO", "GVPR", "GVCS", "GVDA", "GVCL", "KXPL"])
    checks.equal("data view rows retrieved", lines[at + 4], str(employees))
    shown = lines[at + 5:]
    checks.equal("a line for each view shown", len(shown), 6)
    for line in shown:
        words = line.split()
        pane = size(words[1])
        children = [words[i:i + 3] for i in range(2, len(words), 3)]
        covering = [c for c in children if c[0] == "visible" and size(c[1])[0] * 10 >= pane[0] * 8 and
                    size(c[1])[1] * 10 >= pane[1] * 8]
        checks.true("view %s: a visible window covers its pane (%s)" % (words[0], line), bool(covering))
        checks.true("view %s: painted (%s)" % (words[0], line), any(int(c[2]) >= 2 for c in covering))

    # The preview of the stored arrangement retrieves on its own when the setting asks it.
    for setting, rows in (("", employees), ("[gridvale]\npreviewretrieve=0\n", 0)):
        settings = ini(tmp, "retrieve.ini", database, setting)
        lines, _ = host("--ini", settings, "--layout", ARRANGEMENT, "--painter", "report",
                        os.path.join(REPORTS, "employees.srd"), "--send", "preview", "1320")
        checks.equal("preview rows with setting %r" % setting, lines[lines.index("opened") + 1:], [str(rows)])

    # A report opened as a file finds its nested report in the session's libraries.
    library = os.path.join(tmp, "examples.kxl")
    run("kxlibtool", "create", windows_path(library), "--unicode")
    for name, source in (("department_staff", os.path.join(REPORTS, "department_staff.srd")),
                         ("department_members", os.path.join(REPORTS, "nested", "department_members.srd"))):
        _, out = run("gvtool", windows_path(source), "--save-library", windows_path(library), name)
        checks.equal("%s stored" % name, out.split()[-1:], ["1"])
    lines, errors = host("--ini", connected, "--set-liblist", windows_path(library), "examples", windows_path(library),
                         "0", "--painter", "report", os.path.join(REPORTS, "department_staff.srd"),
                         "--frame-command", "3158", "--send", "preview", "1320")
    checks.true("nested report loads (%r)" % errors, "nested report" not in errors)
    checks.equal("departments previewed", lines[-1:], [str(db.execute("select count(*) from department").fetchone()[0])])

    # No connection: the preview's retrieval tells it in one box.
    lines, _ = host("--ini", ini(tmp, "none.ini", None), "--painter", "report",
                    os.path.join(REPORTS, "employees.srd"), "--frame-command", "3158", "--send", "preview", "1320")
    boxes = [line for line in lines if line.startswith("box ")]
    checks.equal("one box without a connection", len(boxes), 1)
    checks.true("the box says why (%r)" % boxes, bool(boxes) and "Could Not Connect" in boxes[0])
    checks.equal("no rows without a connection", lines[-1:], ["0"])

    # A select that fails: one box for its one error, in the preview and in the run window.
    with open(os.path.join(REPORTS, "employees.srd")) as f:
        broken = f.read().replace("employee", "nosuch_table")
    report = os.path.join(tmp, "broken.srd")
    with open(report, "w") as f:
        f.write(broken)
    lines, errors = host("--ini", connected, "--painter", "report", report, "--frame-command", "3158")
    shown = errors.count("Select Error") + sum(line.count("Select Error") for line in lines)
    checks.equal("preview: one box for the failing select", shown, 1)
    lines, errors = host("--ini", ini(tmp, "noretrieve.ini", database, "[gridvale]\npreviewretrieve=0\n"),
                         "--painter", "report", report, "--frame-command", "3158", "--run", "painter", "1030",
                         "1024")
    shown = errors.count("Select Error") + sum(line.count("Select Error") for line in lines)
    checks.equal("run window: one box for the failing select", shown, 1)

checks.done()
