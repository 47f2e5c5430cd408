"""The library painter's open, edit, regenerate and folder commands through kxdevhost's
--libpainter group and --frame-command: Edit (1630) and Edit Source (20109) of every entry
type send the IDE frame a painter request of the type's painter code (kinds 0 and 7, none
for a proxy); a Gridvale entry's request opens the report painter, whose dump lists the
report; an entry of a library outside every target opens in the source editor (request
kind 9, notice 1060); an entry a painter window shows is refused (30680); an application
no target holds is offered as a new target (the wizard once per Yes); a workspace item is
opened (`open` line), the open one is not opened again; Regenerate (1620) rebuilds a report
and a Korlang object (kxlibtool read of the new compiled entries), reports the compiler's
errors, collects error 767 with "BatchCompileMessages", regenerates the objects that inherit
from a regenerated one after it (generation by generation over the library list, a failing
one named by its errors) and leaves an object whose ancestry leads back to itself with a
warning, asks before taking a menu's items out whose ancestor menu lost the items they
inherit from (and leaves a menu whose ancestor menu is to be mended first); the folder delete asks for every
directory, deletes by full path, keeps a folder it was answered No for, and leaves a linked
outside folder whole (ls); a busy script editor (--editor-busy) keeps the item from the Git
and SVN module's context menu; the Set Root dialog's lines and roots; Most Recent Object
(1640) showing the first object of the IDE's list."""
# kx_add_test: FOCUS SHARDS 8
import os
import subprocess

from kxcheck import BIN, Checks, fixture, library_entry, put_entry, run, run_share, temp_dir, windows_path

checks = Checks()
ROOT = "Software\\KxdevhostLibraryOpen\\%d" % os.getpid()
SRCCTL = os.path.join(os.path.dirname(BIN.rstrip("/")), "srcctl", "kxsrcctl.dll")

# Compiled extension: painter code (None: no painter).
CODES = {"apl": 1000, "gvo": 1006, "fun": 1018, "men": 1004, "pip": 1064, "jjj": 1076, "qry": 1032, "str": 1008,
         "udo": 1022, "win": 1002, "xxy": None}


def host(*args, ini=None):
    prefix = ["--reg-root", ROOT] + (["--ini", ini] if ini else [])
    return [line for line in run("kxdevhost", *prefix, *args)[1].splitlines()
            if not line.startswith(("notify ", "bnotify "))]


def window(name, extra=""):
    return ("forward\r\nglobal type %s from window\r\nend type\r\nend forward\r\n\r\nglobal type %s from window\r\n"
            "%send type\r\nglobal %s %s\r\n" % (name, name, extra, name, name)).encode("utf-16-le")


def target(path, application, libraries):
    with open(path, "w") as f:
        f.write('type "KX";\r\nappname "%s";\r\napplib "%s";\r\nliblist "%s";\r\n'
                % (application, libraries[0], ";".join(libraries)))


def in_list(library, *rows):
    """The list view rooted at the library with the rows selected."""
    return ["--libpainter", "view", "list", "--lbrowser", "root", "file://" + windows_path(library),
            "--lbrowser", "select", *rows]


def fixtures(folder, sources=True):
    """The libraries, targets and workspace of the parts: lib.kxl (an entry of every type, a
    report and two windows with their sources) in target a, other.kxl in target b, and
    outside.kxl in none (the sources only when asked for); the host settings of the workspace
    with target a current."""
    lib = os.path.join(folder, "lib.kxl")
    outside = os.path.join(folder, "outside.kxl")
    other = os.path.join(folder, "other.kxl")
    for path in (lib, outside, other):
        run("kxlibtool", "create", windows_path(path), "--unicode")
    body = os.path.join(folder, "body")
    with open(body, "wb") as f:
        f.write(b"x")
    names = ["e_%s.%s" % (extension, extension) for extension in CODES]
    run("kxlibtool", "put-all", windows_path(lib), windows_path(body), *names, "a_other.apl", "d_rep.gvo", "w_ok.win",
        "w_bad.win")
    run("kxlibtool", "put-all", windows_path(outside), windows_path(body), "w_out.win", "a_app.apl")
    run("kxlibtool", "put-all", windows_path(other), windows_path(body), "w_other.win")
    if sources:
        with open(fixture("tools", "kxdevhost", "tests", "data", "painter", "groups.srd"), encoding="utf-8") as f:
            put_entry(windows_path(lib), "d_rep.srd", f.read().encode("utf-16-le"))
        put_entry(windows_path(lib), "w_ok.srw", window("w_ok"))
        put_entry(windows_path(lib), "w_bad.srw", window("w_bad", "integer x = \r\n"))
        put_entry(windows_path(other), "w_other.srw", window("w_other"))
    target(os.path.join(folder, "a.kxt"), "e_apl", ["lib.kxl"])
    target(os.path.join(folder, "b.kxt"), "b", ["other.kxl"])
    workspace = os.path.join(folder, "app.kxw")
    with open(workspace, "w") as f:
        f.write('Save Format v3.0\r\n@begin Targets\r\n "a.kxt";\r\n "b.kxt";\r\n@end;\r\n')
    # Target a is current: the last one loaded.
    targets = ["--target", windows_path(os.path.join(folder, "b.kxt")), "--target",
               windows_path(os.path.join(folder, "a.kxt"))]
    return lib, outside, other, ["--mode", "1", "--workspace", windows_path(workspace)] + targets, targets


def requests():
    """Every entry type's requests."""
    with temp_dir() as folder:
        lib, _, _, dev, _ = fixtures(folder, sources=False)
        wlib = windows_path(lib)
        words = ["--libpainter", "view", "list", "--lbrowser", "root", "file://" + wlib]
        want = []
        for extension, code in CODES.items():
            if extension == "gvo":
                continue
            words += ["--lbrowser", "select", "e_" + extension, "--frame-command", "1630", "--frame-command", "20109"]
            if code is not None:
                want += ["request 0 %d e_%s|%s" % (code, extension, wlib), "request 7 %d e_%s|%s" % (code, extension, wlib)]
        lines = host(*dev, "--libpainter", "open", *words)
        checks.equal("the requests of every entry type, none for a proxy",
                     [line for line in lines if line.startswith("request ")], want)


def refusals():
    """The application of another target, the source editor, the entry a painter window
    shows."""
    with temp_dir() as folder:
        lib, outside, _, dev, _ = fixtures(folder, sources=False)
        wlib = windows_path(lib)
        # An application that is not the target's application is not opened.
        lines = host(*dev, "--libpainter", "open", *in_list(lib, "a_other"), "--frame-command", "1630")
        checks.equal("no request for another application", [line for line in lines if line.startswith("request")], [])
        checks.true("the application is named: %r" % lines,
                    any(line.startswith("box ") and "a_other is not the application object" in line for line in lines))
        # An application no target holds: asked once per Edit; No does nothing, Yes starts the
        # new-target wizard for it.
        lines = host(*dev, "--answer", "7", "--libpainter", "open", *in_list(outside, "a_app"), "--frame-command",
                     "1630", "--answer", "6", "--frame-command", "1630")
        checks.equal("asked twice", len([line for line in lines if "a_app is not a target in your current workspace."
                                         in line]), 2)
        checks.equal("the wizard once, for the Yes", [line for line in lines if line.startswith("script-window")],
                     ["script-window k00_existingapplication/%s\\a_app 0" % windows_path(outside)])
        # Outside every target: the source editor opens the entry (kind 9, notice 1060).
        lines = host(*dev, "--libpainter", "open", *in_list(outside, "w_out"), "--frame-command", "1630",
                     "--frame-command", "20109")
        checks.equal("the source editor's notices", [line for line in lines if line.startswith(("editor", "request"))],
                     ["editor 1060 9 1002 w_out|" + windows_path(outside)] * 2)
        # An entry a painter window shows: Edit Source refused, Edit still opens.
        lines = host(*dev, "--painter-window", "e_win", wlib, "--libpainter", "open", *in_list(lib, "e_win"),
                     "--frame-command", "20109", "--frame-command", "1630")
        checks.true("Edit Source is refused: %r" % lines,
                    "box Edit Source|Either the edit source window or object painter window is open. Please close "
                    "the window and try again" in lines)
        checks.equal("only Edit opens it", [line for line in lines if line.startswith("request")],
                     ["request 0 1002 e_win|" + wlib])


def regenerate():
    """Regenerate in the workspace, then the rebuilt report opened and dumped."""
    with temp_dir() as folder:
        lib, _, _, dev, _ = fixtures(folder)
        wlib = windows_path(lib)
        # ---- Regenerate in the workspace: the report and the window rebuilt, the bad window's
        # errors in the build output, the run's lines in the output pane "Default".
        lines = host(*dev, "--libpainter", "open", *in_list(lib, "d_rep", "w_ok", "w_bad"), "--frame-command", "1620")
        checks.true("the migration output begins", "build begin 1" in lines)
        checks.true("the output pane's run: %r" % lines,
                    "output Default|@section Regenerate|" in lines and "output Default|Regenerating Object d_rep" in lines
                    and "output Default|Regenerating Object w_ok" in lines and "output Default|@end" in lines)
        checks.true("the bad window's errors are shown: %r" % lines,
                    any(line.startswith("build error ") and "Syntax error" in line for line in lines))
        report = library_entry(wlib, "d_rep.gvo")
        checks.true("the report's compiled entry is rebuilt: %r" % (report or b"")[:8], (report or b"").startswith(b"PGV"))
        compiled = library_entry(wlib, "w_ok.win")
        checks.true("the window's compiled entry names its class: %r" % compiled,
                    compiled is not None and len(compiled) > 4 and compiled[4:].decode("utf-16-le").rstrip("\0") == "w_ok")
        checks.equal("the bad window's compiled entry is left", library_entry(wlib, "w_bad.win"), b"x")

        # ---- The regenerated report opens in the report painter: its request, then its dump.
        lines = host(*dev, "--qa-hook", os.path.join(folder, "hook.ini"), "--dump-file", os.path.join(folder, "dump.txt"),
                     "--libpainter", "open", *in_list(lib, "d_rep"), "--frame-command", "1630", "--dump", "5")
        checks.true("the Gridvale request: %r" % lines, "request 0 1006 d_rep|" + wlib in lines)
        checks.true("the report painter shows the entry: %r" % lines[:12],
                    "O&%s(d_rep)&99&0" % wlib in lines and "B& Detail&0&0,137,592,15" in lines and lines[-1] == "end")


def collected():
    """Errors collected outside the workspace mode: 767 without a question; an entry of the
    other target's library rebuilt in that target."""
    with temp_dir() as folder:
        lib, _, other, _, targets = fixtures(folder)
        wlib = windows_path(lib)
        # ---- Collected errors (BatchCompileMessages, outside the workspace mode): the window a
        # painter shows (767).
        ini = os.path.join(folder, "kx.ini")
        with open(ini, "w", encoding="utf-16") as f:
            f.write("[Library]\r\nBatchCompileMessages=1\r\n")
        single = ["--mode", "0"] + targets
        lines = host(*single, "--painter-window", "w_ok", wlib, "--libpainter", "open", *in_list(lib, "w_ok"),
                     "--frame-command", "1620", *in_list(other, "w_other"), "--frame-command", "1620", ini=ini)
        errors = [line for line in lines if line.startswith("build error ")]
        checks.equal("one collected error: %r" % lines, len(errors), 1)
        checks.true("767 for the open window", "Cannot regenerate %s(w_ok.win) while it\\nis open in another painter."
                    % wlib in (errors[0] if errors else ""))
        checks.true("no question asked", not any(line.startswith("box ") for line in lines))
        checks.equal("the open window's entry is left", library_entry(wlib, "w_ok.win"), b"x")
        # The other target's library: regenerated in that target, which becomes current.
        compiled = library_entry(windows_path(other), "w_other.win")
        checks.true("the other library's entry is rebuilt: %r" % compiled,
                    compiled is not None and compiled[4:].decode("utf-16-le").rstrip("\0") == "w_other")


def workspaces_and_folders():
    """A workspace item opened; the folder delete; the tree's context menu while the script
    editor is busy."""
    with temp_dir() as folder:
        # ---- A busy script editor: the Git and SVN module is asked for the actions without the
        # item (the stand-in module logs "-" for none).
        log = os.path.join(folder, "srcctl.log")
        os.environ["KX_SRCCTL_LOG"] = windows_path(log)
        host("--srcctl", windows_path(SRCCTL), "--tbrowser", "new", "file://" + windows_path(folder), "--tbrowser",
             "menu", os.path.basename(folder), "--editor-busy", "1", "--tbrowser", "menu", os.path.basename(folder),
             "--editor-busy", "0", "--tbrowser", "menu", os.path.basename(folder))
        with open(log) as f:
            asked = [line.strip() for line in f if line.startswith("SourceControl_EnumActions")]
        checks.equal("the module gets the item unless the editor is busy", asked,
                     ["SourceControl_EnumActions p", "SourceControl_EnumActions -", "SourceControl_EnumActions p"])
        del os.environ["KX_SRCCTL_LOG"]

        # ---- A workspace item opens its workspace; the open one is not opened again.
        wsdir = os.path.join(folder, "wsdir")
        os.makedirs(wsdir)
        copy = os.path.join(wsdir, "copy.kxw")
        with open(copy, "w") as f:
            f.write('Save Format v3.0\r\n@begin Targets\r\n@end;\r\n')
        browse = ["--libpainter", "view", "list", "--lbrowser", "root", "file://" + windows_path(wsdir), "--lbrowser",
                  "select", "copy.kxw"]
        lines = host("--mode", "1", "--libpainter", "open", *browse, "--frame-command", "1630", "--frame-command", "20100")
        checks.equal("the workspace opens once: then it is the open one",
                     [line for line in lines if line.startswith("open ")], ["open " + windows_path(copy)])
        lines = host("--mode", "1", "--workspace", windows_path(copy), "--libpainter", "open", *browse,
                     "--frame-command", "1630")
        checks.equal("the open workspace is not opened again", [line for line in lines if line.startswith("open ")], [])

        # ---- The folder delete: a Yes per directory, files by full path, a No keeps the folder.
        def tree(name, link=None):
            top = os.path.join(folder, name)
            os.makedirs(os.path.join(top, "sub"))
            for path in (os.path.join(top, "a.txt"), os.path.join(top, "sub", "b.txt")):
                with open(path, "w") as f:
                    f.write("x")
            if link:
                os.symlink(link, os.path.join(top, "link"))
            return top

        def delete(name, *answers):
            words = []
            for answer in answers:
                words += ["--answer", str(answer)]
            return host(*words, "--libpainter", "open", "--libpainter", "view", "list", "--lbrowser", "root",
                        "file://" + windows_path(folder), "--lbrowser", "select", name, "--frame-command", "1266")

        top = tree("plain")
        lines = delete("plain", 6, 6)
        asked = [line for line in lines if line.startswith("box ")]
        checks.equal("asked for the folder and its subfolder", asked,
                     ["box Library|Delete directory %s and all of its contents?" % windows_path(top),
                      "box Library|Delete directory %s and all of its contents?" % windows_path(os.path.join(top, "sub"))])
        checks.equal("the folder is gone", os.path.exists(top), False)
        top = tree("kept")
        lines = delete("kept", 6, 7)
        checks.true("the folder that keeps a subfolder is named: %r" % lines,
                    "box Library|Cannot delete directory %s due to items that could not be deleted." % windows_path(top)
                    in lines)
        checks.equal("a No keeps the subfolder and its file, the file above is gone",
                     sorted(os.listdir(top)) + sorted(os.listdir(os.path.join(top, "sub"))), ["sub", "b.txt"])
        kept = os.path.join(folder, "keep")
        os.makedirs(kept)
        with open(os.path.join(kept, "keep.txt"), "w") as f:
            f.write("mine")
        top = tree("linked", link=kept)
        lines = delete("linked", 6, 6)
        listing = subprocess.run(["ls", "-A", kept], stdout=subprocess.PIPE, check=True).stdout.decode().split()
        checks.equal("the linked folder outside is whole (ls)", listing, ["keep.txt"])
        with open(os.path.join(kept, "keep.txt")) as f:
            checks.equal("its file unchanged", f.read(), "mine")
        checks.true("the link was not entered: no question for it: %r" % lines,
                    not any("link and all of its contents" in line for line in lines))


def set_root():
    """The Set Root dialog (20083): its lines, a directory and a library set as the list's
    root, the messages for a missing directory and a missing library; Most Recent Object."""
    with temp_dir() as folder:
        lib = os.path.join(folder, "lib.kxl")
        run("kxlibtool", "create", windows_path(lib), "--unicode")
        put_entry(windows_path(lib), "w_one.win", b"x")
        sub = os.path.join(folder, "sub")
        os.makedirs(sub)
        with open(os.path.join(sub, "note.txt"), "w") as f:
            f.write("x")
        script = "|".join([
            # The lines; Directory with an empty path, then Library with a missing file.
            "?10150*;10150#3;1;10150#4;10152=%s;1;2" % windows_path(os.path.join(folder, "none.kxl")),
            "10150#3;10152=%s;1" % windows_path(sub),
            "10150#4;10152=%s;1" % windows_path(lib),
            "10150#2;?10152;1"])
        lines = host("--mode", "1", "--dialog", script, "--libpainter", "open", "--libpainter", "view", "list",
                     *(["--frame-command", "20083", "--lbrowser", "rows"] * 4))
        checks.equal("the dialogs", [line for line in lines if line.startswith("DIALOG")], ["DIALOG: Set Root"] * 4)
        checks.true("the lines: %r" % lines, "10150: My Computer\tCurrent Workspace\tDirectory\tLibrary" in lines)
        checks.true("an empty directory is refused", "box Library|The directory specified does not exist." in lines)
        checks.true("a missing library is refused", "box Library|The library specified does not exist." in lines)
        names = [line.split("\t")[0] for line in lines]
        checks.true("the directory is the list's root: %r" % names, "note.txt" in names)
        checks.true("the library is the list's root: %r" % names, "w_one" in names)
        # "Current Workspace" without a workspace file: the "(No Workspace)" item, no rows.
        checks.equal("the workspace root shows no rows", lines[-1], "Name\tVersion\tModification Date\tCompilation "
                     "Date\tSize\tComment")

        # ---- Most Recent Object (1640): the list shows the first object's library and selects
        # it (Edit then opens it); an empty list does nothing.
        run("kxlibtool", "put", windows_path(lib), "f_two.fun", windows_path(os.path.join(sub, "note.txt")))
        kxt = os.path.join(folder, "a.kxt")
        target(kxt, "a", ["lib.kxl"])
        recent = "Window://%s?entry=w_one&target=%s;Function://%s?entry=f_two" % (windows_path(lib), windows_path(kxt),
                                                                                  windows_path(lib))
        lines = host("--mode", "1", "--target", windows_path(kxt), "--mru", recent, "--libpainter", "open",
                     "--libpainter", "view", "list", "--frame-command", "1640", "--lbrowser", "rows",
                     "--frame-command", "1630")
        names = [line.split("\t")[0] for line in lines]
        checks.true("the list shows the object's library: %r" % names, "w_one" in names and "f_two" in names)
        checks.equal("the most recent object is selected", [line for line in lines if line.startswith("request")],
                     ["request 0 1002 w_one|" + windows_path(lib)])
        lines = host("--mode", "1", "--mru", "", "--libpainter", "open", "--libpainter", "view", "list",
                     "--frame-command", "1640", "--frame-command", "1630")
        checks.equal("an empty list does nothing", [line for line in lines if line.startswith(("request", "box"))], [])


def inheritance():
    """The objects that inherit from a regenerated one, regenerated after it in order; a
    failing one named; an ancestry that leads back to the object itself."""
    with temp_dir() as folder:
        lib = os.path.join(folder, "lib.kxl")
        lib2 = os.path.join(folder, "lib2.kxl")
        for path in (lib, lib2):
            run("kxlibtool", "create", windows_path(path), "--unicode")
        wlib, wlib2 = windows_path(lib), windows_path(lib2)

        def put(library, name, ancestor, extra=""):
            text = window(name, extra).decode("utf-16-le").replace("from window", "from " + ancestor)
            put_entry(library, name + ".srw", text.encode("utf-16-le"))
            put_entry(library, name + ".win", b"x")

        def reset():
            put(wlib, "w_base", "window")
            put(wlib2, "w_mid", "w_base")  # a child in the second library
            put(wlib, "w_leaf", "w_mid")  # a grandchild
            put(wlib, "w_bad", "w_base", "integer x = \r\n")  # a child that does not compile
            put(wlib, "w_solo", "window")
            put(wlib, "w_one", "w_two")  # an ancestry that leads back to the object
            put(wlib2, "w_two", "w_one")

        def named(lines, name):
            """An error header of the build output names the object."""
            return any(line.startswith("build error ") and line.split() == ["build", "error", "Object:", name]
                       for line in lines)

        def rebuilt(library, name):
            compiled = library_entry(library, name + ".win")
            return compiled is not None and compiled[4:].decode("utf-16-le").rstrip("\0") == name

        kxt = os.path.join(folder, "a.kxt")
        target(kxt, "a", ["lib.kxl", "lib2.kxl"])
        # The session compiles against the target's library list.
        session = ["--target", windows_path(kxt), "--set-liblist", wlib, "a", wlib + ";" + wlib2, "0"]

        # ---- Workspace mode: the ancestor, then its children in library-list order, then the
        # grandchild; the failing child's errors name it; the others' compiled entries rebuilt.
        reset()
        lines = host("--mode", "1", "--status-lines", *session, "--libpainter", "open", *in_list(lib, "w_base"),
                     "--frame-command", "1620")
        checks.equal("the ancestor, then its descendants in order",
                     [line for line in lines if line.startswith("output Default|Regenerating Object ")],
                     ["output Default|Regenerating Object " + name for name in ("w_base", "w_bad", "w_mid", "w_leaf")])
        checks.equal("the status line of each, in the same order",
                     [line for line in lines if line.startswith("status 30091|")],
                     ["status 30091|Regenerating %s(%s) . . ." % pair
                      for pair in ((wlib, "w_base"), (wlib, "w_bad"), (wlib2, "w_mid"), (wlib, "w_leaf"))])
        checks.true("the failing descendant is named by its errors: %r" % lines,
                    named(lines, "w_bad") and any(line.startswith("build error ") and "Syntax error" in line
                                                  for line in lines))
        checks.equal("each compiled entry rebuilt but the failing one's",
                     [rebuilt(wlib, "w_base"), rebuilt(wlib2, "w_mid"), rebuilt(wlib, "w_leaf"),
                      library_entry(wlib, "w_bad.win")], [True, True, True, b"x"])
        checks.equal("an object of no descendant is left", library_entry(wlib, "w_solo.win"), b"x")

        # ---- Collected (outside the workspace mode): no question; the failing descendant's
        # errors in the one display at the end.
        reset()
        ini = os.path.join(folder, "kx.ini")
        with open(ini, "w", encoding="utf-16") as f:
            f.write("[Library]\r\nBatchCompileMessages=1\r\n")
        lines = host("--mode", "0", *session, "--libpainter", "open", *in_list(lib, "w_base"), "--frame-command", "1620",
                     ini=ini)
        checks.true("no question asked when collecting", not any(line.startswith("box ") for line in lines))
        checks.equal("one display of the collected errors", len([line for line in lines if line.startswith("build errors")]),
                     1)
        checks.true("the failing descendant named there: %r" % lines, named(lines, "w_bad"))
        checks.equal("the other descendants rebuilt", [rebuilt(wlib2, "w_mid"), rebuilt(wlib, "w_leaf")], [True, True])

        # ---- An object whose ancestry leads back to itself: a warning, the entry left, the run
        # goes on with the next selected one.
        reset()
        lines = host("--mode", "1", *session, "--libpainter", "open", *in_list(lib, "w_one", "w_solo"),
                     "--frame-command", "1620")
        checks.equal("the warning: %r" % lines, [line for line in lines if line.startswith("box ")],
                     ["box Warning|An object cannot be regenerated while one of its ancestors inherits from it.\\n"
                      "It is left as it was: correct the ancestry in the sources first."])
        checks.equal("the object of the circle is left", library_entry(wlib, "w_one.win"), b"x")
        checks.true("the next one is rebuilt", rebuilt(wlib, "w_solo"))


def menu(name, ancestor, items):
    """A menu's source: its items ("ITEM PARENT", within the menu), each with its create line."""
    text = "forward\r\nglobal type %s from %s\r\nend type\r\n" % (name, ancestor)
    for item, parent in items:
        text += "type %s from %s within %s\r\nend type\r\n" % (item, parent, name)
    text += "end forward\r\n\r\nglobal type %s from %s\r\n" % (name, ancestor)
    text += "".join("%s %s\r\n" % (item, item) for item, parent in items if parent == "menu")
    text += "end type\r\nglobal %s %s\r\n\r\non %s.create\r\n%s=this\r\ncall super::create\r\n" % (
        name, name, name, name)
    text += "".join("this.%s=create %s\r\n" % (item, item) for item, parent in items if parent == "menu")
    text += "end on\r\n"
    for item, parent in items:
        text += "\r\ntype %s from %s within %s\r\nend type\r\n" % (item, parent, name)
    return text


def menus():
    """Regenerate of a menu whose ancestor menu lost an item it inherits: the question (Cancel
    leaves the menu as it was, OK takes the item out of its source and compiles it); a menu
    whose ancestor menu still has such an item: the warning, the menu left."""
    with temp_dir() as folder:
        lib = os.path.join(folder, "lib.kxl")
        run("kxlibtool", "create", windows_path(lib), "--unicode")
        wlib = windows_path(lib)
        kxt = os.path.join(folder, "a.kxt")
        target(kxt, "a", ["lib.kxl"])
        child = menu("m_child", "m_main", [("m_file", "m_main`m_file"), ("m_edit", "m_main`m_edit")])
        for name, text in (("m_main", menu("m_main", "menu", [("m_file", "menu")])), ("m_child", child),
                           ("m_leaf", menu("m_leaf", "m_child", [("m_file", "m_child`m_file")]))):
            put_entry(wlib, name + ".srm", text.encode("utf-16-le"))
            put_entry(wlib, name + ".men", b"x")
        session = ["--mode", "1", "--target", windows_path(kxt), "--set-liblist", wlib, "a", wlib, "0",
                   "--libpainter", "open"]
        question = ("box Warning|Some menu items inherit from items removed from an ancestor and will be deleted."
                    "Click Cancel\\r\\nif you want to make a backup copy of  m_child and its scripts before continuing.")
        warning = ("box Warning|There are inconsistencies in the inheritance hierarchy for this menu because items "
                   "have been deleted from an ancestor. \\r\\n You must regenerate or open the parent of this menu "
                   "to remove references to these items in the parent before continuing.")
        lines = host(*session, *in_list(lib, "m_leaf"), "--frame-command", "1620")
        checks.equal("the ancestor menu is to be mended first", [line for line in lines if line.startswith("box ")],
                     [warning])
        checks.equal("the menu is left", library_entry(wlib, "m_leaf.men"), b"x")
        # The ancestor regenerated, then its descendants: the child asked, the grandchild after it.
        lines = host(*session, "--answer", "2", *in_list(lib, "m_main"), "--frame-command", "1620")
        checks.equal("asked, the grandchild left", [line for line in lines if line.startswith("box ")],
                     [question, warning])
        checks.equal("Cancel leaves the source", library_entry(wlib, "m_child.srm"), child.encode("utf-16-le"))
        checks.equal("and the compiled menu", library_entry(wlib, "m_child.men"), b"x")
        lines = host(*session, "--answer", "1", *in_list(lib, "m_main"), "--frame-command", "1620")
        checks.equal("asked again", [line for line in lines if line.startswith("box ")], [question])
        checks.equal("OK takes the item out",
                     library_entry(wlib, "m_child.srm").decode("utf-16-le"),
                     menu("m_child", "m_main", [("m_file", "m_main`m_file")]))
        checks.true("the menu compiled: %r" % lines, library_entry(wlib, "m_child.men") not in (None, b"x"))


run_share(requests, refusals, regenerate, collected, workspaces_and_folders, set_root, inheritance, menus)
checks.done()
