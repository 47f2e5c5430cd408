# kx_add_test: FOCUS
"""The painter's Save As and Save through kxdevhost: a report kept in a library entry goes
through the library's save dialog (answered from a queue) into another entry, which kxlibtool
lists as ENTRY.srd beside ENTRY.gvo (no ENTRY.bin without OLE data); the .srd compiles to the
report gvtool --library reads from the .gvo; a cancelled dialog saves nothing; a changed entry
report saved after the save check replaces the entry. A report kept in a file goes with Save As
through the file dialog into a report file, and into a new compound file as an embedded
painter's container: olefile lists the container's storage and gvtool --load-qfr loads both."""
import os
import re
import shutil

import olefile

from kxcheck import Checks, fixture, library_entry, run, temp_dir, windows_path

checks = Checks()
root = "Software\\KxdevhostPainterLibrarySave\\%d" % os.getpid()
ASKED = ["gridvale.bands", "gridvale.objects", "dept_total.expression", "t_title.text", "t_title.x"]


def painter(*args):
    _, out = run("kxdevhost", "--reg-root", root, *args)
    return out.splitlines()


def masked(lines):
    """Described lines with the names the engine makes up for unnamed controls masked."""
    return [re.sub(r"\bobj_\d+", "obj_N", line) for line in lines]


def described(*opening):
    _, out = run("gvtool", *opening, *sum((["-d", a] for a in ASKED), []))
    return masked(out.splitlines())


def entries(library):
    _, listed = run("kxlibtool", "list", library)
    return {line.split("\t")[0]: line.split("\t") for line in listed.splitlines() if line}


with temp_dir() as folder:
    report = os.path.join(folder, "groups.srd")
    shutil.copy(fixture("tools", "kxdevhost", "tests", "data", "painter", "groups.srd"), report)
    original = described(windows_path(report))
    library = os.path.join(folder, "saved.kxl")
    run("kxlibtool", "create", library, "--unicode")
    checks.equal("first entry", painter("--painter", "report", report, "--save-as-library",
                                        windows_path(library) + "(grouped)")[-1], "1")

    # Save As of an entry report: no answer cancels; an answered dialog is told the type, the
    # mode and the current name, and its answer names the new entry and its comment.
    lines = painter("--painter", "entry", windows_path(library), "grouped.srd",
                    "--save-as", "--modified",
                    "--saveas-answer", library, "copy", "a comment", "--save-as", "--modified")
    asked = [line for line in lines if line.startswith("save-object")]
    checks.equal("the dialog told", asked, ["save-object 1 0 " + windows_path(library) + "(grouped)"])
    checks.equal("cancelled, then saved", [lines[1], lines[2], lines[-2], lines[-1]],
                 ["0", "second=0 new=0 canvas=0", "1", "second=0 new=0 canvas=0"])
    checks.true("the dialog tells the frame of the chosen names",
                "notice 1006 0 copy|" + windows_path(library) in lines)
    listed = entries(library)
    checks.equal("source and compiled entries, no OLE data entry", sorted(listed),
                 ["copy.gvo", "copy.srd", "grouped.gvo", "grouped.srd"])
    checks.equal("the source entry keeps the dialog's comment", listed["copy.srd"][-1], "a comment")
    body = library_entry(library, "copy.srd")
    text = body.decode("utf-16-le") if body else ""
    checks.true("the source entry is the report source", text.startswith("release 17;"))
    compiled = os.path.join(folder, "copy.srd")
    with open(compiled, "wb") as f:
        f.write(b"\xff\xfe" + body)
    from_source = described(windows_path(compiled))
    checks.equal("the source entry compiles to the report", from_source, original)
    checks.equal("the compiled entry describes as its source",
                 described("--library", windows_path(library), "copy"), from_source)

    # Save of a changed entry report: the save check, then the entry replaced.
    lines = painter("--painter", "entry", windows_path(library), "copy.srd",
                    "--send", "frame", "273", "3354", "--send", "frame", "273", "3023", "--modified",
                    "--save", "--saveas-answer", library, "copy", "-", "--save", "--modified")
    checks.true("the edit command shows the group's dialog", "DIALOG: Specify Group Columns" in lines)
    lines = [line for line in lines if not line.startswith("DIALOG: ")]
    checks.true("modified by the deletion", lines[3] != "second=0 new=0 canvas=0")
    checks.equal("the save check cancelled, then saved", [lines[4], lines[-2], lines[-1]],
                 ["0", "1", "second=0 new=0 canvas=0"])
    checks.equal("the save check asks about the entry",
                 [line for line in lines if line.startswith("save-object")],
                 ["save-object 1 1 " + windows_path(library) + "(copy)"])
    checks.equal("the replaced entry holds one group",
                 described("--library", windows_path(library), "copy")[0],
                 "header\tdetail\tsummary\tfooter\theader.1\ttrailer.1")

    # A file report: Save As through the file dialog into a report file; the container.
    qfr = os.path.join(folder, "saved.qfr")
    container = os.path.join(folder, "container.stg")
    lines = painter("--painter", "report", report, "--file-answer", qfr, "--save-as",
                    "--save-container", container, "--modified")
    checks.equal("report file and container saved", lines[-3:], ["1", "1", "second=0 new=0 canvas=0"])
    checks.true("the container is a compound file with streams",
                olefile.isOleFile(container) and len(olefile.OleFileIO(container).listdir()) > 0)
    for name, path in (("report file", qfr), ("container", container)):
        _, out = run("gvtool", windows_path(report), "--load-qfr", windows_path(path),
                     *sum((["-d", a] for a in ASKED), []))
        got = out.splitlines()
        checks.equal(name + " loads", got[:1] and got[0].split(" ")[0], "1")
        checks.equal(name + " describes as the report", masked(got[1:]), original)

    checks.equal("no painter", painter("--save-as", "--save-container", container), ["no painter"] * 2)
checks.done()
