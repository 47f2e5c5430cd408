"""The library painter (kxlibrary's PL_Create) in kxdevhost's --libpainter group: the default
layout of its two docked views on a fresh registry, a moved splitter saved under
"Layout\\Default" value "Library" on closing (read with `wine reg query`) and loaded again,
nothing saved by the workspace browser's pane (mode 1025), a saved layout longer than the
2,048 characters the painter reads ignored for the default one, the tree's selection
re-rooting the list and a root set in the list selected in the tree, the "Library" settings
deciding the list's columns, Refresh (20088) reaching both views, the frame as the last
painter (--title, --close), each view's frame texts after a navigation (the tab's label,
the title bar's status text per item kind), and a view's browser held past the painter's
close living until its last reference goes."""
# kx_add_test: FOCUS SHARDS 3
import os
import re
import subprocess

from kxcheck import Checks, WINE_RUN, run, run_share, temp_dir, windows_path

checks = Checks()
ROOT = "Software\\KxdevhostLibraryPainter\\%d" % os.getpid()


def host(*args, root=ROOT, ini=None):
    prefix = ["--reg-root", root]
    if ini:
        prefix += ["--ini", ini]
    # The IDE-wide notices the browsers publish are not the painter's answers.
    return [line for line in run("kxdevhost", *prefix, *args)[1].splitlines() if not line.startswith("notify ")]


def saved(root=ROOT):
    """The "Library" value under Layout\\Default, or None."""
    proc = subprocess.run([WINE_RUN, "reg", "query", "HKCU\\" + root + "\\Layout\\Default", "/v", "Library"],
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    out = proc.stdout.decode("utf-8", "replace").replace("\r\n", "\n")
    for line in out.splitlines():
        parts = line.strip().split(None, 2)
        if len(parts) == 3 and parts[0] == "Library" and parts[1] == "REG_SZ":
            return parts[2]
    return None


def browsers_outlive_their_views():
    # Closing the painter lets go of each view's browser once: a browser someone else still
    # holds is there until that last reference goes.
    for which in ("tree", "list"):
        lines = host("--libpainter", "open", "--libpainter", "hold", which, "--libpainter", "close",
                     "--libpainter", "release", root=ROOT + "\\held" + which)
        checks.equal("the %s browser held past the painter's close" % which, lines,
                     ["opened", "held", "closed", "released 0"])


def layout_of(lines):
    texts = [line for line in lines if line.startswith("KXTV{") or line.startswith("KXTR{")]
    return texts[-1] if texts else None


def shares(layout):
    """The tree's and the list's percentages of a tiled layout."""
    found = re.search(r"_PL_TVBV_\{1 [^}]*\}(\d+) _PL_LVBV_\{1 [^}]*\}(\d+) \}", layout or "")
    return (int(found.group(1)), int(found.group(2))) if found else None


def default_layout():
    lines = host("--libpainter", "open", "--libpainter", "layout", root=ROOT + "\\fresh")
    checks.equal("the painter opens", lines[:1], ["opened"])
    layout = layout_of(lines)
    checks.true("a tiled layout of the tree and the list: %r" % layout,
                layout is not None and layout.startswith("KXTV{0 _PL_TVBV_{1 [file://?type=Computer]["))
    checks.equal("the tree 36 percent, the list 64", shares(layout), (36, 64))
    checks.true("both views rooted at the computer: %r" % layout,
                layout is not None and layout.count("[file://?type=Computer]") == 2)
    checks.equal("nothing saved before closing", saved(ROOT + "\\fresh"), None)


def splitter_saved():
    root = ROOT + "\\moved"
    lines = host("--libpainter", "open", "--libpainter", "split", "400", "--libpainter", "layout", "--close",
                 root=root)
    moved = shares(layout_of(lines))
    checks.true("the splitter moved to the middle: %r" % (moved,), moved is not None and 45 <= moved[0] <= 55)
    checks.true("the painter closed", "closed" in lines)
    value = saved(root)
    checks.equal("the moved layout is saved as Library under Layout\\Default", shares(value), moved)
    # Opened again, the saved layout is the one shown.
    again = host("--libpainter", "open", "--libpainter", "layout", root=root)
    checks.equal("the saved layout loads again", shares(layout_of(again)), moved)


def pane_saves_nothing():
    root = ROOT + "\\pane"
    lines = host("--libpainter", "open", "1025", "--libpainter", "layout", root=root)
    checks.equal("the workspace browser's pane opens", lines[:1], ["opened"])
    checks.equal("the pane has no docked layout", lines[-1:], ["no painter"])
    checks.equal("the pane saves no layout", saved(root), None)


def long_layout_ignored():
    root = ROOT + "\\long"
    # A layout the docking service would read, longer than the 2,047 characters kept: the
    # painter must not hand on its first 2,047 characters.
    pad = "[" + "x" * 2100 + "]"
    long_text = "KXTV{0 _PL_TVBV_{1 [file://?type=Computer][]}50 _PL_LVBV_{1 [file://?type=Computer]%s}50 }" % pad
    subprocess.run([WINE_RUN, "reg", "add", "HKCU\\" + root + "\\Layout\\Default", "/v", "Library", "/t", "REG_SZ",
                    "/d", long_text, "/f"], stdout=subprocess.PIPE, stderr=subprocess.PIPE, check=True)
    lines = host("--libpainter", "open", "--libpainter", "layout", root=root)
    checks.equal("a layout over 2,048 characters gives the default one", shares(layout_of(lines)), (36, 64))
    # Layouts of every length up to the limit, damaged or not: a layout, never a crash.
    cases = ["", "abc", "KXTV{", "KXTV{0 _PL_TVBV_{1 [", "KXTV{0 _PL_XXXX_{1 }100 }", "{}" * 600,
             "KXTV{0 _PL_TVBV_{1 [file://?type=Computer][]}20 _PL_LVBV_{1 [file://?type=Computer]}80 }",
             "KXTV{0 _PL_TVBV_{1 [file:///no/such/folder][file:///nor/this]}20 _PL_LVBV_{1 [x][y][z][w]}80 }",
             "KXTV{0 _PL_TVBV_{1 }" + "9" * 40 + " }"]
    for index, text in enumerate(cases):
        case_root = ROOT + "\\fuzz%d" % index
        if text:
            subprocess.run([WINE_RUN, "reg", "add", "HKCU\\" + case_root + "\\Layout\\Default", "/v", "Library",
                            "/t", "REG_SZ", "/d", text, "/f"], stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        out = host("--libpainter", "open", "--libpainter", "layout", root=case_root)
        checks.true("saved layout %d: the painter opens with a layout (%r)" % (index, out[-1:]),
                    out[:1] == ["opened"] and layout_of(out) is not None)


def re_rooting():
    with temp_dir() as scratch:
        top = os.path.join(scratch, "top")
        for folder in ("alpha", "beta"):
            os.makedirs(os.path.join(top, folder))
        for name in ("one.txt", "two.txt"):
            open(os.path.join(top, "beta", name), "w").close()
        url = "file://" + windows_path(top)
        lines = host("--libpainter", "open", "--libpainter", "view", "tree", "--tbrowser", "root", url,
                     "--tbrowser", "select", "top>beta", "--libpainter", "view", "list", "--lbrowser", "rows",
                     root=ROOT + "\\rooting")
        checks.true("the views are made current", "view tree" in lines and "view list" in lines)
        rows = [line.split("\t")[0] for line in lines if line.endswith(".txt") or "\t" in line]
        checks.true("the list shows the selected folder: %r" % rows,
                    any(row.startswith("one.txt") for row in rows) and any(row.startswith("two.txt") for row in rows))
        checks.true("nothing of the other folder", not any(row.startswith("alpha") for row in rows))
        # A root set in the list is selected in the tree.
        alpha = "file://" + windows_path(os.path.join(top, "alpha"))
        lines = host("--libpainter", "open", "--libpainter", "view", "tree", "--tbrowser", "root", url,
                     "--tbrowser", "expand", "top", "--libpainter", "view", "list", "--lbrowser", "root", alpha,
                     "--libpainter", "view", "tree", "--tbrowser", "selected", root=ROOT + "\\rooting2")
        checks.true("the list's root is selected in the tree: %r" % lines[-2:], any("alpha" in line for line in lines[-2:]))


def settings_decide_columns():
    with temp_dir() as scratch:
        ini = os.path.join(scratch, "kx.ini")
        with open(ini, "w", encoding="utf-16") as f:
            f.write("[Library]\r\nDisplayComments=0\r\nDisplaySizes=0\r\nDisplayDates=1\r\nDisplayModDate=0\r\n"
                    "DisplayVersion=1\r\n")
        lines = host("--libpainter", "open", "--libpainter", "view", "list", "--frame-command", "20067",
                     "--lbrowser", "get", "columns", "--lbrowser", "get", "widths", root=ROOT + "\\settings", ini=ini)
        checks.true("only the columns the settings show: %r" % lines[-2:],
                    "Name\tVersion\tCompilation Date" in lines)
        checks.true("their widths: %r" % lines[-1:], "135,40,105," in lines)
        # The include settings decide what the browsers show: no files in the tree.
        top = os.path.join(scratch, "top")
        os.makedirs(os.path.join(top, "sub"))
        open(os.path.join(top, "file.txt"), "w").close()
        with open(ini, "w", encoding="utf-16") as f:
            f.write("[Library]\r\nIncludeFiles=0\r\n")
        for settings, shown in ((ini, False), (None, True)):
            lines = host("--libpainter", "open", "--libpainter", "view", "tree", "--tbrowser", "root",
                         "file://" + windows_path(top), "--tbrowser", "expand", "top", "--tbrowser", "dump",
                         root=ROOT + "\\include", ini=settings)
            nodes = [line.strip().split(" image=")[0] for line in lines if " image=" in line]
            checks.equal("IncludeFiles %s: the tree's nodes" % ("0" if settings else "default"), nodes,
                         ["top", "sub", "file.txt"] if shown else ["top", "sub"])
        # All shown (no settings file): six columns.
        lines = host("--libpainter", "open", "--libpainter", "view", "list", "--frame-command", "20067",
                     "--lbrowser", "get", "widths", root=ROOT + "\\settings2")
        checks.true("every column by default: %r" % lines[-1:], "135,40,105,105,45,550," in lines)


def options_sheet():
    # The Options sheet (1322): a check box of each page cleared and OK: the settings file
    # holds the two settings as 0, the others as they were.
    import configparser
    with temp_dir() as scratch:
        ini = os.path.join(scratch, "kx.ini")
        with open(ini, "w", encoding="utf-16") as f:
            f.write("[Library]\r\nDisplaySizes=0\r\n")
        lines = host("--mode", "0x01", "--dialog", "10137;page=2;10175;1", "--libpainter", "open",
                     "--frame-command", "1322", root=ROOT + "\\options", ini=ini)
        checks.true("the Options sheet was shown: %r" % lines, any(line.startswith("DIALOG: Options") for line in lines))
        parser = configparser.ConfigParser(delimiters=("=",), interpolation=None)
        parser.optionxform = str
        parser.read(ini, encoding="utf-16")
        library = parser["Library"] if parser.has_section("Library") else {}
        checks.equal("DisplayComments cleared on the General page", library.get("DisplayComments"), "0")
        checks.equal("IncludeFiles cleared on the Include page", library.get("IncludeFiles"), "0")
        checks.equal("DisplaySizes kept", library.get("DisplaySizes"), "0")
        checks.equal("IncludeFolders kept", library.get("IncludeFolders"), "1")


def delete_key():
    # The Delete key in the tree deletes the selection only in the workspace browser's pane.
    with temp_dir() as scratch:
        top = os.path.join(scratch, "top")
        os.makedirs(os.path.join(top, "gone"))
        for mode, deletes in (("0", False), ("1025", True)):
            lines = host("--libpainter", "open", mode, "--libpainter", "view", "tree", "--tbrowser", "root",
                         "file://" + windows_path(top), "--tbrowser", "select", "top>gone", "--tbrowser", "key", "46",
                         root=ROOT + "\\delete" + mode)
            asked = any(line.startswith("box ") and "gone" in line for line in lines)
            checks.equal("mode %s: Delete asks to delete the folder" % mode, asked, deletes)
            checks.equal("mode %s: the folder is there afterwards" % mode, os.path.isdir(os.path.join(top, "gone")),
                         not deletes)


def toolbar_lists():
    # Message 1054: the toolbar's command ids per host mode (counted, with no buffer).
    for mode, full, short in (("0x01", "24", "19"), ("0x02", "14", "12"), ("0x08", "17", "14")):
        lines = host("--mode", mode, "--libpainter", "open", "--send", "frame", "1054", "0", "0",
                     "--send", "frame", "1054", "16", "0", "--send", "frame", "1054", "8", "0",
                     root=ROOT + "\\bar" + mode)
        checks.equal("toolbar lists in mode %s" % mode, lines[-3:], [short, full, "0"])


def refresh_and_frame():
    with temp_dir() as scratch:
        top = os.path.join(scratch, "top")
        os.makedirs(os.path.join(top, "beta"))
        open(os.path.join(top, "beta", "one.txt"), "w").close()
        # Refresh (20088) from the frame, the list the command view: a file and a folder made
        # after the views listed their folders appear in both.
        lines = host("--libpainter", "open", "--libpainter", "view", "tree", "--tbrowser", "root",
                     "file://" + windows_path(top), "--tbrowser", "select", "top>beta", "--libpainter", "view", "list",
                     "--lbrowser", "rows", "--touch", os.path.join(top, "beta", "two.txt"), "--touch",
                     os.path.join(top, "gamma.txt"), "--frame-command", "20088", "--lbrowser", "rows",
                     "--libpainter", "view", "tree", "--tbrowser", "dump", "--title", "--close",
                     root=ROOT + "\\frame")
        rows = [line.split("\t")[0] for line in lines if "\t" in line]
        checks.equal("the list before and after Refresh",
                     [row for row in rows if row.endswith(".txt")], ["one.txt", "one.txt", "two.txt"])
        checks.true("the tree shows the new file after Refresh: %r" % lines,
                    any(line.strip().startswith("gamma.txt image=") for line in lines))
    checks.true("the frame's title is the painter's: %r" % lines, any(line.startswith("Library") for line in lines))
    checks.true("the frame closes", "closed" in lines)


def recent_objects():
    # --mru: the IDE's most-recently-used list under the settings roots, read back with
    # `wine reg query`: the names in order, each name's URL text.
    root = ROOT + "\\mru"
    first = "file://?entry=w_main&service=window&path=Z:\\lib\\app.kxl&target=Z:\\app.kxt"
    second = "file://?entry=d_report&service=report&path=Z:\\lib\\app.kxl&target=Z:\\app.kxt"
    lines = host("--mru", first + ";" + second, root=root)
    checks.equal("two objects written", lines[-1:], ["mru 2"])
    proc = subprocess.run([WINE_RUN, "reg", "query", "HKCU\\" + root + "\\Stores\\C2\\MRUList"],
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    values = {}
    for line in proc.stdout.decode("utf-8", "replace").splitlines():
        parts = line.strip().split(None, 2)
        if len(parts) == 3 and parts[1] == "REG_SZ":
            values[parts[0]] = parts[2]
    checks.equal("the list names the objects, the most recent first", values.get("MRUList"), "w_main;d_report")
    checks.equal("the first object's URL", values.get("w_main"), first)
    checks.equal("the second object's URL", values.get("d_report"), second)
    # Odd lists: a count, never a crash; names that are no plain names are numbered.
    cases = ["", ";;;", "no url at all", "x://?entry=MRUList", "x://?entry=" + "n" * 300, "x://?entry=%zz",
             "x://?entry=a&entry=b;x://?entry=a", "x://?entry=back\\slash", "://"]
    for index, text in enumerate(cases):
        out = host("--mru", text, root=root + "%d" % index)
        checks.true("odd list %d gives a count: %r" % (index, out[-1:]),
                    len(out) >= 1 and re.fullmatch(r"mru -?\d+", out[-1]) is not None)
    checks.equal("an empty list writes no object", host("--mru", "", root=root + "e")[-1:], ["mru 0"])


def captions():
    # A view's frame after each navigation: the item's label on its tab ("title") and the
    # status text in its title bar: the label alone without a path, a drive's root, the
    # workspace file less its extension, else "LABEL in FOLDER".
    with temp_dir() as scratch:
        top = os.path.join(scratch, "top")
        os.makedirs(os.path.join(top, "dir", "x"))
        wsfile = os.path.join(top, "app.kxw")
        with open(wsfile, "w") as f:
            f.write('Save Format v3.0\r\n@begin Targets\r\n@end;\r\n')
        wtop = windows_path(top)
        cases = [("computer", ["--libpainter", "view", "tree"], "tree", "My Computer", "My Computer"),
                 ("folder", ["--libpainter", "view", "list", "--lbrowser", "root", "file://" + wtop + "\\dir\\x"],
                  "list", "x", "x in " + wtop + "\\dir"),
                 ("drive", ["--libpainter", "view", "list", "--lbrowser", "root", "file://Z:\\"], "list", " (Z:)",
                  "Z:\\"),
                 ("workspace", ["--libpainter", "view", "list", "--lbrowser", "root", "file://" + windows_path(wsfile)],
                  "list", "app.kxw", wtop + "\\app"),
                 ("tree root", ["--libpainter", "view", "tree", "--tbrowser", "root", "file://" + wtop, "--tbrowser",
                                "select", "top>dir"], "tree", "top", "top in " + windows_path(scratch))]
        args = ["--mode", "1", "--workspace", windows_path(wsfile), "--libpainter", "open"]
        for _, steps, view, _, _ in cases:
            args += steps + ["--libpainter", "caption", view]
        lines = [line for line in host(*args, root=ROOT + "\\caption") if line.startswith(("title ", "status "))]
        checks.equal("two caption lines per case", len(lines), 2 * len(cases))
        for n, (name, _, _, title, status) in enumerate(cases):
            checks.equal("caption of the " + name, lines[2 * n:2 * n + 2], ["title " + title, "status " + status])
        # The command view's caption when none is named; a pane of mode 1025 has a frame of
        # no texts.
        lines = host("--libpainter", "open", "--libpainter", "view", "tree", "--libpainter", "caption",
                     root=ROOT + "\\caption2")
        checks.equal("the command view's caption", lines[-2:], ["title My Computer", "status My Computer"])
        lines = host("--libpainter", "open", "1025", "--libpainter", "caption", "tree", root=ROOT + "\\caption3")
        checks.equal("the pane's frame keeps no texts", lines[-2:], ["title ", "status "])


run_share(default_layout, browsers_outlive_their_views, recent_objects, captions, splitter_saved, pane_saves_nothing,
          long_layout_ignored, re_rooting, settings_decide_columns, options_sheet, delete_key, toolbar_lists,
          refresh_and_frame)
checks.done()
