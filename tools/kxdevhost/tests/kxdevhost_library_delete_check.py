"""The library painter's Delete (1266) of library entries and library files, its Properties
(20025, 1456) of entries, files and folders, and its target chooser, through kxdevhost's
--libpainter group: an entry deleted after a Yes, kept after a
No (kxlibtool list); a Gridvale object with its numbered companions "@1", "@2"; a query's
entry and source; several entries with Yes to All, and Cancel stopping the rest; an entry a
report painter shows refused (30661, and Edit Source's 30680); a library file deleted from
a folder's list (the file gone, the views told) and refused in the project host without a
project (30708); the chooser of two application targets answered by the dialog watcher
(`--libpainter choose`, and the target chooser of Edit), one target taken without asking,
none without a workspace; a project entry offered only to the targets it belongs to (a
target of several libraries whose "Projects" names it, a target of that one library); the "Properties" sheets through the dialog watcher: an entry's
comment changed on OK (kxlibtool list) and kept on Cancel, a file made read-only, a folder's
sheet; a new library for the report project (0x70000067): made empty through the file
dialog (".kxl" added), the browsers told (0x70000057), one that exists refused, a cancel
making nothing; Script Properties (20114): an empty sheet with nothing selected, nothing
for a script item of the invalid class 0xc000, the prototype of a script item of a target's
library."""
# kx_add_test: FOCUS SHARDS 8
import os

from kxcheck import Checks, fixture, library_entry, put_entry, run, run_share, temp_dir, windows_path
from library_lists import boxes, in_list, library

checks = Checks()
ROOT = "Software\\KxdevhostLibraryDelete\\%d" % os.getpid()


def host(*args):
    return [line for line in run("kxdevhost", "--reg-root", ROOT, *args)[1].splitlines()
            if not line.startswith("wine:")]


def names(lib):
    return sorted(line.split("\t")[0] for line in run("kxlibtool", "list", windows_path(lib))[1].splitlines() if line)


def target(path, application, libraries):
    with open(path, "w") as f:
        f.write('type "KX";\r\nappname "%s";\r\napplib "%s";\r\nliblist "%s";\r\n'
                % (application, libraries[0], ";".join(libraries)))


def workspace(folder, *targets):
    path = os.path.join(folder, "app.kxw")
    with open(path, "w") as f:
        f.write("Save Format v3.0\r\n@begin Targets\r\n%s@end;\r\n" % "".join(' "%s";\r\n' % t for t in targets))
    return path


def entries():
    """Entries deleted, kept, with companions, several at once."""
    with temp_dir() as folder:
        lib = library(folder, "lib.kxl", "w_yes.win", "w_yes.srw", "w_no.win", "w_no.srw", "d_rep.gvo", "d_rep.srd",
                      "d_rep@1.gvo", "d_rep@2.gvo", "d_rep@2.srd", "d_rep@4.gvo", "d_other@1.gvo", "q_x.qry",
                      "q_x.srq", "w_a.win", "w_a.srw", "w_b.win", "w_b.srw", "w_c.win", "w_c.srw", "w_d.win",
                      "w_d.srw", "w_e.win", "w_e.srw")
        wlib = windows_path(lib)
        lines = host("--answer", "6", *in_list(lib, "w_yes"), "--frame-command", "1266", "--answer", "7",
                     "--lbrowser", "select", "w_no", "--frame-command", "1266")
        checks.equal("each entry is asked for", boxes(lines),
                     ["box Library|Delete library entry w_yes?", "box Library|Delete library entry w_no?"])
        checks.true("the contents-changed notice follows: %r" % lines, "notify 0x70000057" in lines)
        left = names(lib)
        checks.true("the Yes deletes the window and its source: %r" % left,
                    "w_yes.win" not in left and "w_yes.srw" not in left)
        checks.true("the No keeps the window: %r" % left, "w_no.win" in left and "w_no.srw" in left)

        # A Gridvale object takes its companions while they are numbered on; "@4" after the
        # missing "@3" and another object's companion stay. A query goes with its source.
        host("--answer", "6", *in_list(lib, "d_rep"), "--frame-command", "1266", "--answer", "6", "--lbrowser",
             "select", "q_x", "--frame-command", "1266")
        left = names(lib)
        checks.equal("the report and its companions are gone",
                     [name for name in left if name.startswith("d_")], ["d_other@1.gvo", "d_rep@4.gvo"])
        checks.true("the query's entry and source are gone: %r" % left, "q_x.qry" not in left and "q_x.srq" not in left)

        # Several entries: Yes to All asks once; Cancel stops the rest.
        lines = host("--answer", "2", *in_list(lib, "w_a", "w_b", "w_c"), "--frame-command", "1266")
        checks.equal("Yes to All asks once", boxes(lines), ["box Confirm library object delete|Delete library entry w_a?"])
        lines = host("--answer", "4", *in_list(lib, "w_d", "w_e"), "--frame-command", "1266")
        checks.equal("Cancel asks once", boxes(lines), ["box Confirm library object delete|Delete library entry w_d?"])
        left = names(lib)
        checks.true("the three are gone: %r" % left, not any(name.startswith(("w_a", "w_b", "w_c")) for name in left))
        checks.true("the cancelled two stay: %r" % left, {"w_d.win", "w_e.win"} <= set(left))
        checks.true("no failure is reported", not any("failed" in line for line in lines))
        del wlib


def open_in_painter():
    """An entry the report painter shows is not deleted; Edit Source is refused too."""
    with temp_dir() as folder:
        lib = library(folder, "lib.kxl", "d_rep.gvo")
        with open(fixture("tools", "kxdevhost", "tests", "data", "painter", "groups.srd"), encoding="utf-8") as f:
            put_entry(windows_path(lib), "d_rep.srd", f.read().encode("utf-16-le"))
        target(os.path.join(folder, "a.kxt"), "a", ["lib.kxl"])
        space = workspace(folder, "a.kxt")
        dev = ["--mode", "1", "--workspace", windows_path(space), "--target", windows_path(os.path.join(folder, "a.kxt"))]
        # Regenerate makes the report's compiled entry, Edit opens it in the report painter;
        # the library painter is the first painter again for the commands after it.
        lines = host(*dev, *in_list(lib, "d_rep"), "--frame-command", "1620", "--frame-command", "1630", "--use", "1",
                     "--answer", "6", "--frame-command", "1266", "--frame-command", "20109")
        checks.true("the report painter opened: %r" % lines, "request 0 1006 d_rep|" + windows_path(lib) in lines)
        checks.equal("the delete and the source edit are refused",
                     [line for line in boxes(lines) if line.startswith(("box Library|", "box Edit Source|"))],
                     ["box Library|The object cannot be deleted while it is open in a painter.",
                      "box Edit Source|Either the edit source window or object painter window is open. Please close "
                      "the window and try again"])
        checks.true("the report stays: %r" % names(lib), {"d_rep.gvo", "d_rep.srd"} <= set(names(lib)))


def library_files():
    """A library file deleted from its folder's list; the project host's refusal."""
    with temp_dir() as folder:
        gone = library(folder, "gone.kxl", "w_a.win")
        kept = library(folder, "kept.kxl", "w_a.win")
        listing = ["--libpainter", "open", "--libpainter", "view", "list", "--lbrowser", "root",
                   "file://" + windows_path(folder), "--lbrowser", "select"]
        lines = host("--answer", "7", *listing, "kept.kxl", "--frame-command", "1266", "--answer", "6", "--lbrowser",
                     "select", "gone.kxl", "--frame-command", "1266", "--lbrowser", "rows")
        checks.equal("each library is asked for", boxes(lines),
                     ["box Delete Library|Delete file %s?" % windows_path(kept),
                      "box Delete Library|Delete file %s?" % windows_path(gone)])
        checks.equal("the Yes deletes the file, the No keeps it", (os.path.exists(gone), os.path.exists(kept)),
                     (False, True))
        rows = [line.split("\t")[0] for line in lines]
        checks.true("the list drops the deleted library: %r" % rows, "gone.kxl" not in rows and "kept.kxl" in rows)
        # The project-based host without an open project refuses.
        lines = host("--mode", "8", "--answer", "6", *listing, "kept.kxl", "--frame-command", "1266")
        checks.equal("no project: refused", boxes(lines),
                     ["box Library|There must be an open project to complete this operation."])
        checks.true("the file stays", os.path.exists(kept))


def chooser():
    """Two application targets: the chooser; one: taken; none: nothing."""
    with temp_dir() as folder:
        lib = library(folder, "lib.kxl", "w_x.win", "w_x.srw")
        target(os.path.join(folder, "a.kxt"), "a", ["lib.kxl"])
        target(os.path.join(folder, "b.kxt"), "b", ["lib.kxl"])
        a, b = (windows_path(os.path.join(folder, name)) for name in ("a.kxt", "b.kxt"))
        two = ["--mode", "1", "--workspace", windows_path(workspace(folder, "a.kxt", "b.kxt")), "--target", b,
               "--target", a]
        lines = host(*two, "--dialog", "?1002*;1002#2;1|?1002*;1", "--libpainter", "choose", "Pick a target",
                     "--libpainter", "choose", "Pick a target")
        # The workspace's targets in the order they were loaded: b, then a.
        checks.equal("the chooser shows both targets", [line for line in lines if line[:5] in ("DIALO", "1002:")],
                     ["DIALOG: Pick a target", "1002: b (%s)\ta (%s)" % (b, a), "DIALOG: Pick a target",
                      "1002: b (%s)\ta (%s)" % (b, a)])
        checks.equal("the chosen target becomes current (the second, then the first selected)",
                     [line for line in lines if line.startswith("target")], ["target " + a, "target " + b])
        lines = host(*two, "--dialog", "2", "--libpainter", "choose", "Pick")
        checks.equal("cancelled: none", lines[-1], "none")
        # Edit of an entry of the library both targets list asks for the target ("Open").
        lines = host(*two, "--dialog", "2|1", *in_list(lib, "w_x"), "--frame-command", "1630", "--frame-command",
                     "1630")
        checks.equal("Edit's chooser, cancelled then answered", [line for line in lines if line.startswith(
            ("DIALOG", "request"))], ["DIALOG: Open", "DIALOG: Open", "request 0 1002 w_x|" + windows_path(lib)])
        # One target: taken without a dialog; no workspace: none.
        lines = host("--mode", "1", "--workspace", windows_path(workspace(folder, "a.kxt")), "--target", a,
                     "--libpainter", "choose", "Pick")
        checks.equal("one target is taken", lines, ["target " + a])
        lines = host("--mode", "1", "--libpainter", "choose", "Pick")
        checks.equal("no workspace target: none", lines, ["none"])


def projects():
    """A project entry's targets: those it belongs to."""
    with temp_dir() as folder:
        lib = library(folder, "lib.kxl", "j_p.jjj", "j_p.srj")
        target(os.path.join(folder, "a.kxt"), "a", ["lib.kxl", "x.kxl"])
        target(os.path.join(folder, "b.kxt"), "b", ["lib.kxl", "y.kxl"])
        with open(os.path.join(folder, "b.kxt"), "a") as f:
            f.write('@begin Projects\r\n "1&j_p&lib.kxl";\r\n@end;\r\n')
        target(os.path.join(folder, "c.kxt"), "c", ["lib.kxl"])
        paths = {name: windows_path(os.path.join(folder, name + ".kxt")) for name in "abc"}
        loaded = []
        for name in "abc":
            loaded += ["--target", paths[name]]
        lines = host("--mode", "1", "--workspace", windows_path(workspace(folder, "a.kxt", "b.kxt", "c.kxt")), *loaded,
                     "--dialog", "?1002*;2", *in_list(lib, "j_p"), "--frame-command", "1630")
        checks.equal("the chooser offers the project's targets only", [line for line in lines if line.startswith("1002:")],
                     ["1002: b (%s)\tc (%s)" % (paths["b"], paths["c"])])
        # Without the target of the one library, the target whose projects name it is taken.
        lines = host("--mode", "1", "--workspace", windows_path(workspace(folder, "a.kxt", "b.kxt")), "--target",
                     paths["a"], "--target", paths["b"], *in_list(lib, "j_p"), "--frame-command", "1630")
        checks.equal("one target: no chooser, the request", [line for line in lines if line.startswith(
            ("DIALOG", "request"))], ["request 0 1076 j_p|" + windows_path(lib)])


def properties():
    """The sheets of an entry, a file and a folder: OK writes back, Cancel keeps."""
    with temp_dir() as folder:
        lib = os.path.join(folder, "lib.kxl")
        run("kxlibtool", "create", windows_path(lib), "--unicode")
        put_entry(windows_path(lib), "w_a.win", b"body", "old words")
        put_entry(windows_path(lib), "w_a.srw", b"source")
        note = os.path.join(folder, "note.txt")
        with open(note, "w") as f:
            f.write("abc")
        os.makedirs(os.path.join(folder, "sub"))
        script = "|".join(["?10190;?10191;?10194;10194=new words;1", "10194=not kept;2", "?10190;?10191;?10193;10195;1",
                           "?10190;?10191;1"])
        lines = host("--dialog", script, *in_list(lib, "w_a"), "--frame-command", "20025", "--frame-command", "1456",
                     "--lbrowser", "root", "file://" + windows_path(folder), "--lbrowser", "select", "note.txt",
                     "--frame-command", "20025", "--lbrowser", "select", "sub", "--frame-command", "20025")
        checks.equal("the sheets", [line for line in lines if line.startswith(("DIALOG", "101"))],
                     ["DIALOG: Properties", "10190: w_a", "10191: " + windows_path(lib), "10194: old words",
                      "DIALOG: Properties", "DIALOG: Properties", "10190: note.txt", "10191: " + windows_path(folder),
                      "10193: 3", "DIALOG: Properties", "10190: sub", "10191: " + windows_path(folder)])
        listed = dict(line.split("\t")[0::3] for line in run("kxlibtool", "list", windows_path(lib))[1].splitlines()
                      if line)
        checks.equal("OK wrote the comment, Cancel did not", listed.get("w_a.win"), "new words")
        checks.equal("the entry's body is kept", library_entry(windows_path(lib), "w_a.win"), b"body")
        checks.equal("the file is read-only now (no write permission)", os.stat(note).st_mode & 0o222, 0)
        checks.true("no box: %r" % boxes(lines), not boxes(lines))


def new_library():
    """0x70000067 to the project root of the painter's tree: the new-library dialog."""
    with temp_dir() as folder:
        project = os.path.join(folder, "sales.gvp")
        with open(project, "w") as f:
            f.write("x")
        made = os.path.join(folder, "new.kxl")
        # The tree is rooted at the current project through the Set Root dialog.
        lines = host("--mode", "8", "--project", windows_path(project), "--dialog", "10150#2;1", "--libpainter", "open",
                     "--libpainter", "view", "tree", "--frame-command", "20083", "--file-answer",
                     windows_path(os.path.join(folder, "new")), "--tbrowser", "broadcast", "0x70000067",
                     "--file-answer", windows_path(made), "--tbrowser", "broadcast", "0x70000067", "--file-answer",
                     "-", "--tbrowser", "broadcast", "0x70000067")
        asked = [line for line in lines if line.startswith(("file-dialog", "box", "notify 0x70000057"))]
        dialog = "file-dialog New Library|kxl|1|Libraries (*.kxl)|*.kxl|All Files (*.*)|*.*"
        checks.equal("made, refused as existing, cancelled", asked,
                     [dialog, "notify 0x70000057", dialog, "box Library|Library %s already exists." % windows_path(made),
                      dialog])
        checks.equal("the new library is empty (kxlibtool list)", run("kxlibtool", "list", windows_path(made))[1], "")
        checks.equal("nothing else was made", sorted(os.listdir(folder)), ["new.kxl", "sales.gvp"])


def scripts():
    """Script Properties of nothing, of a script of the invalid class, of a script."""
    with temp_dir() as folder:
        lib = library(folder, "lib.kxl", "w_a.win", "w_a.srw")
        target(os.path.join(folder, "a.kxt"), "a", ["lib.kxl"])
        dev = ["--mode", "1", "--workspace", windows_path(workspace(folder, "a.kxt")), "--target",
               windows_path(os.path.join(folder, "a.kxt"))]
        script = "kxl://%s?object=w_a&type=Window&text=%s&classid=%s&classhnd=3,1"
        lines = host(*dev, "--dialog", "?10184;?10185;?1;1|?10184;?10185;1", "--libpainter", "open", "--libpainter",
                     "view", "tree", "--frame-command", "20114",
                     "--tbrowser", "root", script % (windows_path(lib), "clicked", "49152"), "--tbrowser", "select",
                     "clicked", "--frame-command", "20114",
                     "--tbrowser", "root", script % (windows_path(lib), "event clicked()", "7"), "--tbrowser", "select",
                     "event clicked()", "--frame-command", "20114")
        checks.equal("the sheets: empty, then the script's prototype (none for the invalid class)",
                     [line for line in lines if line.startswith(("DIALOG", "101", "1:"))],
                     ["DIALOG: Properties", "10184: ", "10185: ", "1: Close", "DIALOG: Properties",
                      "10184: event clicked()", "10185: "])


run_share(entries, open_in_painter, library_files, chooser, properties, new_library, projects, scripts)
checks.done()
