"""The library painter's Copy (1262) and Move (1618) of library entries into a library chosen
in the library browser (--resource-answer), and drops on the painter's views
(--libpainter drop-view), read back with kxlibtool list: a window with its source; a
Gridvale object's own, source and binary forms; a query's entry with its source; a window's
attached report objects "@1", "@2" (not "@4" after the missing "@3"); the replace question
(30345) refused and answered; a chosen file that is no library (30698); a copy into the
entry's own library reported (30251) and nothing lost; a move that fails at its second form
deleting nothing; the contents-changed notice; in the
development environment the current application not moved (30262) and a window copied by
its class; the Git and SVN module's ExportObjectFile and DeleteObjectFile after a copy, a
move and a delete (the stand-in's log); drops of entries on a library row of the list (copy,
shift moves, the right button's Move Here and Cancel), on the list's background into its library root, on a library node of the
tree, from and to a runtime library (refused), a file dropped on a folder, and files dropped
on targets: into the folder of a target of the open workspace (copied; shift moves), refused
on a target file the workspace does not hold."""
# kx_add_test: FOCUS SHARDS 4
import os

from kxcheck import BIN, Checks, put_entry, run, run_share, temp_dir, windows_path
from library_lists import boxes, in_list, library

checks = Checks()
ROOT = "Software\\KxdevhostLibraryCopyMove\\%d" % os.getpid()
SRCCTL = os.path.join(os.path.dirname(BIN.rstrip("/")), "srcctl", "kxsrcctl.dll")


def host(*args):
    return [line for line in run("kxdevhost", "--reg-root", ROOT, *args)[1].splitlines()
            if not line.startswith("wine:")]


def names(lib):
    return sorted(line.split("\t")[0] for line in run("kxlibtool", "list", windows_path(lib))[1].splitlines() if line)


def entry_url(lib, name, kind):
    return "kxl://%s?object=%s&type=%s" % (windows_path(lib), name, kind)


def commands():
    """Copy and Move through the library browser's answer."""
    with temp_dir() as folder:
        a = library(folder, "a.kxl", "w_a.win", "w_a.srw", "d_rep.gvo", "d_rep.srd", "q_x.qry", "q_x.srq", "w_w.win",
                    "w_w.srw", "w_w@1.gvo", "w_w@1.srd", "w_w@2.gvo", "w_w@2.srd", "w_w@4.gvo")
        b = library(folder, "b.kxl")
        lines = host(*in_list(a, "w_a"), "--resource-answer", windows_path(b), "--frame-command", "1262",
                     "--lbrowser", "select", "d_rep", "--resource-answer", windows_path(b), "--frame-command", "1618",
                     "--lbrowser", "select", "q_x", "--resource-answer", windows_path(b), "--frame-command", "1618")
        checks.true("the library browser is asked for a library: %r" % lines,
                    sum(line.startswith("resource-browser 6|69|") for line in lines) == 1 and
                    sum(line.startswith("resource-browser 6|71|") for line in lines) == 2)
        checks.equal("no box", boxes(lines), [])
        checks.equal("the contents-changed notice after each", lines.count("notify 0x70000057"), 3)
        checks.equal("the copied window, the moved report and query are in b", names(b),
                     ["d_rep.gvo", "d_rep.srd", "q_x.qry", "q_x.srq", "w_a.srw", "w_a.win"])
        left = names(a)
        checks.true("the copy keeps the window in a: %r" % left, {"w_a.win", "w_a.srw"} <= set(left))
        checks.true("the moves leave a without the report and the query: %r" % left,
                    not any(name.startswith(("d_rep", "q_x")) for name in left))

        # A window moves with its attached report objects up to the first missing number.
        lines = host(*in_list(a, "w_w"), "--resource-answer", windows_path(b), "--frame-command", "1618")
        checks.equal("the window and its objects are in b",
                     [name for name in names(b) if name.startswith("w_w")],
                     ["w_w.srw", "w_w.win", "w_w@1.gvo", "w_w@1.srd", "w_w@2.gvo", "w_w@2.srd"])
        checks.equal("the object after the gap stays", [name for name in names(a) if name.startswith("w_w")],
                     ["w_w@4.gvo"])

        # The replace question: No keeps b's entry, Yes replaces it.
        lines = host(*in_list(a, "w_a"), "--answer", "7", "--resource-answer", windows_path(b), "--frame-command",
                     "1262", "--answer", "6", "--resource-answer", windows_path(b), "--frame-command", "1618")
        asked = boxes(lines)
        prefix = "box Copy Library Entry|The library %s already contains an object called w_a." % windows_path(b)
        checks.true("the copy asks to replace: %r" % asked, len(asked) == 2 and asked[0].startswith(prefix))
        checks.true("the move asks too: %r" % asked, len(asked) == 2 and asked[1].startswith("box Move Library Entry|"))
        checks.true("the question names both times: %r" % asked,
                    len(asked) == 2 and asked[0].count("last modified on") == 2)
        checks.true("the Yes moved the window: %r" % names(a), "w_a.win" not in names(a) and "w_a.win" in names(b))

        # A chosen file that is no library; a copy into the entry's own library.
        other = os.path.join(folder, "note.txt")
        with open(other, "w") as f:
            f.write("no library")
        lines = host(*in_list(b, "w_a"), "--resource-answer", windows_path(other), "--frame-command", "1262",
                     "--answer", "6", "--answer", "7", "--resource-answer", windows_path(b), "--frame-command", "1262",
                     "--resource-answer", "-", "--frame-command", "1262")
        asked = [line.split("\\n")[0] for line in boxes(lines)]
        checks.equal("refused: no library; the same library asks to replace, then fails", asked,
                     ["box Library|The target file is not a valid Korvexstudio library.",
                      "box Copy Library Entry|The library %s already contains an object called w_a." % windows_path(b),
                      "box Library|Copy of library entry failed."])
        checks.true("b keeps its window: %r" % names(b), {"w_a.win", "w_a.srw"} <= set(names(b)))

        # A move whose second form fails (a report without its source) deletes nothing: the
        # report stays whole in its library.
        half = library(folder, "half.kxl", "d_half.gvo")
        lines = host(*in_list(half, "d_half"), "--answer", "7", "--resource-answer", windows_path(b),
                     "--frame-command", "1618")
        checks.equal("the failed move is reported", [line.split("\\n")[0] for line in boxes(lines)],
                     ["box Library|Move of library entry failed."])
        checks.equal("the report is still in its library", names(half), ["d_half.gvo"])


def development():
    """The current application is not moved; a window is copied by its class; the Git and
    SVN module is told of copies, moves and deletes."""
    with temp_dir() as folder:
        a = library(folder, "a.kxl", "w_a.win", "w_a.srw", "w_b.win", "w_b.srw")
        put_entry(windows_path(a), "a_app.apl", b"compiled")
        put_entry(windows_path(a), "a_app.sra", ("forward\r\nglobal type a_app from application\r\nend type\r\nend forward"
                                               "\r\n\r\nglobal type a_app from application\r\nend type\r\nglobal a_app "
                                               "a_app\r\n").encode("utf-16-le"))
        b = library(folder, "b.kxl")
        target = os.path.join(folder, "app.kxt")
        with open(target, "w") as f:
            f.write('type "KX";\r\nappname "app";\r\napplib "a.kxl";\r\nliblist "a.kxl;b.kxl";\r\n')
        space = os.path.join(folder, "app.kxw")
        with open(space, "w") as f:
            f.write('Save Format v3.0\r\n@begin Targets\r\n "app.kxt";\r\n@end;\r\n')
        log = os.path.join(folder, "srcctl.log")
        os.environ["KX_SRCCTL_LOG"] = windows_path(log)
        try:
            refused = host("--mode", "1", "--open", "a_app", windows_path(a), "-", "1", "0", *in_list(a, "a_app"),
                           "--answer", "7",
                           "--resource-answer", windows_path(b), "--frame-command", "1618")
            lines = host("--mode", "1", "--workspace", windows_path(space), "--target", windows_path(target),
                         "--srcctl", windows_path(SRCCTL), *in_list(a, "w_a"), "--resource-answer", windows_path(b),
                         "--frame-command", "1262", "--lbrowser", "select", "w_b", "--resource-answer",
                         windows_path(b), "--frame-command", "1618", "--answer", "6", "--lbrowser", "select", "w_a",
                         "--frame-command", "1266")
        finally:
            del os.environ["KX_SRCCTL_LOG"]
        checks.equal("the current application is refused", boxes(refused),
                     ["box Library|Move of library entry failed. The current application\\ncannot be moved. Continue?"])
        checks.equal("b holds the copied and the moved window", names(b), ["w_a.srw", "w_a.win", "w_b.srw", "w_b.win"])
        checks.equal("a keeps the application; the moved and deleted windows are gone", names(a),
                     ["a_app.apl", "a_app.sra"])
        with open(log, encoding="utf-8") as f:
            told = [line.strip() for line in f if "ObjectFile" in line]
        checks.equal("the module exported and deleted the entries' files", told,
                     ["ExportObjectFile %s|w_a.win|1" % windows_path(b),
                      "ExportObjectFile %s|w_b.win|1" % windows_path(b),
                      "DeleteObjectFile %s|w_b.win" % windows_path(a),
                      "DeleteObjectFile %s|w_a.win" % windows_path(a)])


def list_drops():
    """Entries dropped on a library row of the list and on the list's own library."""
    with temp_dir() as folder:
        a = library(folder, "a.kxl", "w_a.win", "w_a.srw", "w_m.win", "w_m.srw", "d_r.gvo", "d_r.srd", "w_r.win",
                    "w_r.srw")
        library(folder, "b.kxl")
        b = os.path.join(folder, "b.kxl")
        lines = host("--libpainter", "open", "--libpainter", "view", "list", "--lbrowser", "root",
                     "file://" + windows_path(folder),
                     "--libpainter", "drop-view", "list", "b.kxl", "0x40", "7", entry_url(a, "w_a", "Window"),
                     "--libpainter", "drop-view", "list", "b.kxl", "0x44", "7", entry_url(a, "w_m", "Window"))
        checks.equal("the copy and the move take their effects", [line for line in lines if line.startswith("over")],
                     ["over 1 drop 1", "over 2 drop 2"])
        checks.equal("the views are told after each", lines.count("notify 0x70000057"), 2)
        checks.equal("b holds both windows", names(b), ["w_a.srw", "w_a.win", "w_m.srw", "w_m.win"])
        # A right-button drop asks: Move Here moves, Cancel does nothing.
        lines = host("--libpainter", "open", "--libpainter", "view", "list", "--lbrowser", "root",
                     "file://" + windows_path(folder), "--menu-answer", "20086",
                     "--libpainter", "drop-view", "list", "b.kxl", "0x100", "7", entry_url(a, "w_r", "Window"),
                     "--menu-answer", "2", "--libpainter", "drop-view", "list", "b.kxl", "0x100", "7",
                     entry_url(a, "w_a", "Window"))
        checks.equal("the drop menu is offered twice", [line for line in lines if line.startswith("menu ")],
                     ["menu &Move Here|&Copy Here||Cancel"] * 2)
        checks.equal("moved, then nothing", [line for line in lines if line.startswith("over")],
                     ["over 1 drop 2", "over 1 drop 0"])
        checks.true("the window moved on the menu's word: %r" % names(b),
                    "w_r.win" in names(b) and "w_r.win" not in names(a))
        checks.true("the copied one stays in a, the moved one is gone: %r" % names(a),
                    "w_a.win" in names(a) and "w_m.win" not in names(a))
        # On the background of a list browsing a library: into that library.
        lines = host("--libpainter", "open", "--libpainter", "view", "list", "--lbrowser", "root",
                     "file://" + windows_path(b), "--libpainter", "drop-view", "list", "-", "0x40", "7",
                     entry_url(a, "d_r", "Gridvale"))
        checks.equal("the background drop copies", [line for line in lines if line.startswith("over")],
                     ["over 1 drop 1"])
        checks.true("the report's forms are in b: %r" % names(b), {"d_r.gvo", "d_r.srd"} <= set(names(b)))
        # A runtime library is neither a source nor a target.
        kxd = library(folder, "run.kxd")
        lines = host("--libpainter", "open", "--libpainter", "view", "list", "--lbrowser", "root",
                     "file://" + windows_path(folder), "--libpainter", "drop-view", "list", "run.kxd", "0x40", "7",
                     entry_url(a, "w_a", "Window"), "--libpainter", "drop-view", "list", "b.kxl", "0x40", "7",
                     entry_url(kxd, "w_z", "Window"))
        checks.equal("refused", [line for line in lines if line.startswith("over")], ["over 0 drop 0", "over 0 drop 0"])
        checks.equal("the runtime library stays empty", names(kxd), [])


def tree_and_file_drops():
    """An entry dropped on a library node of the tree; a file dropped on a folder."""
    with temp_dir() as folder:
        a = library(folder, "a.kxl", "w_t.win", "w_t.srw")
        b = library(folder, "b.kxl")
        lines = host("--libpainter", "open", "--libpainter", "view", "tree", "--tbrowser", "root",
                     "file://" + windows_path(folder), "--libpainter", "drop-view", "tree", "b.kxl", "0x44", "7", entry_url(a, "w_t", "Window"))
        checks.equal("the shifted drop moves", [line for line in lines if line.startswith(("over", "no item"))],
                     ["over 2 drop 2"])
        checks.equal("the window moved to b", (names(a), names(b)), ([], ["w_t.srw", "w_t.win"]))
        # A file onto a folder of the list: copied; the same name again asks (No keeps it).
        os.makedirs(os.path.join(folder, "sub"))
        note = os.path.join(folder, "note.txt")
        with open(note, "w") as f:
            f.write("words")
        file_url = "file://" + windows_path(note)
        lines = host("--libpainter", "open", "--libpainter", "view", "list", "--lbrowser", "root",
                     "file://" + windows_path(folder), "--libpainter", "drop-view", "list", "sub", "0x40", "7",
                     "files", file_url, "--answer", "7", "--libpainter", "drop-view", "list", "sub", "0x40", "7",
                     "files", file_url)
        checks.equal("copied, then asked", [line for line in lines if line.startswith(("over", "box"))],
                     ["over 1 drop 1",
                      "box Copy File|%s already exists. Do you want to overwrite it?" %
                      windows_path(os.path.join(folder, "sub", "note.txt")), "over 1 drop 1"])
        checks.true("the file is in the folder and still beside it",
                    os.path.exists(os.path.join(folder, "sub", "note.txt")) and os.path.exists(note))


def target_file_drops():
    """Files dropped on target rows of a folder's list: a workspace target takes them into
    its file's folder, another target file takes none."""
    with temp_dir() as folder:
        ws, outside = os.path.join(folder, "ws"), os.path.join(folder, "outside")
        os.makedirs(ws)
        os.makedirs(outside)
        for name in ("app.kxt", "other.kxt"):
            with open(os.path.join(ws, name), "w") as f:
                f.write('type "KX";\r\nappname "app";\r\napplib "one.kxl";\r\nliblist "one.kxl";\r\n')
        wsfile = os.path.join(ws, "app.kxw")
        with open(wsfile, "w") as f:
            f.write('Save Format v3.0\r\n@begin Targets\r\n "app.kxt";\r\n@end;\r\n')
        notes = {}
        for name in ("copied.txt", "moved.txt", "refused.txt"):
            notes[name] = os.path.join(outside, name)
            with open(notes[name], "w") as f:
                f.write(name)
        drop = ["--libpainter", "drop-view", "list"]
        lines = host("--mode", "1", "--workspace", windows_path(wsfile), "--target",
                     windows_path(os.path.join(ws, "app.kxt")), "--libpainter", "open", "--libpainter", "view", "list",
                     "--lbrowser", "root", "file://" + windows_path(ws),
                     *drop, "app.kxt", "0x40", "7", "files", "file://" + windows_path(notes["copied.txt"]),
                     *drop, "app.kxt", "0x44", "7", "files", "file://" + windows_path(notes["moved.txt"]),
                     *drop, "other.kxt", "0x40", "7", "files", "file://" + windows_path(notes["refused.txt"]))
        checks.equal("copied, moved, refused", [line for line in lines if line.startswith("over")],
                     ["over 1 drop 1", "over 2 drop 2", "over 0 drop 0"])
        checks.equal("the workspace target's folder", sorted(os.listdir(ws)),
                     ["app.kxt", "app.kxw", "copied.txt", "moved.txt", "other.kxt"])
        checks.equal("what stays outside", sorted(os.listdir(outside)), ["copied.txt", "refused.txt"])


run_share(commands, development, list_drops, tree_and_file_drops, target_file_drops)
checks.done()
