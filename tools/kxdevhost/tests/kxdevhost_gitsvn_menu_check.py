# kx_add_test: FOCUS SHARDS 2
"""kxlibrary's context menus of browser items for the Git and SVN module, and the files and
paths the settings file object gives for an item, through kxdevhost's --item and --gitsvn
menu, files, itempath and seltarget with the stand-in kxsrcctl.dll: each menu's entries
(command, separator, enabled) in order under the IDE's modes, the module's queries and
lock answers, the parent and selected-library notifications; a workspace's files are its
workspace, target and library files and the library objects' exported source files below
"ws_objects", and nothing outside the workspace's folder."""
import os

from kxcheck import BIN, Checks, run, run_share, temp_dir, windows_path

checks = Checks()
SRCCTL = os.path.join(os.path.dirname(BIN.rstrip("/")), "srcctl", "kxsrcctl.dll")


def write(path, text, encoding="utf-8"):
    with open(path, "wb") as f:
        f.write(text.replace("\n", "\r\n").encode(encoding))


def host(*args, script=""):
    os.environ["KX_SRCCTL_SCRIPT"] = script
    return run("kxdevhost", *args)[1].splitlines()


def entries(lines):
    """The menus in the output: for each, its (command, separator, enabled) triples and result."""
    menus, current = [], []
    for line in lines[1:]:  # after --srcctl's result
        if line.startswith("entry "):
            parts = line.split(" ", 4)
            current.append((int(parts[1]), int(parts[2]), int(parts[3])))
        elif line.startswith("0x"):
            menus.append((current, line))
            current = []
    return menus


def commands(menu):
    return [c for c, _, _ in menu[0]]


FUNCTION = ("global type f_one from function_object\nend type\n\nforward prototypes\n"
            "global function long f_one (long a)\nend prototypes\n\n"
            "global function long f_one (long a);return a + 1\nend function\n")

GIT_WORKSPACE_GROUP = [1645, 1646, 1648, 1654, 1652, 1662, 1664, 1655, 1657, 1665]
SVN_WORKSPACE_GROUP = [1647, 1649, 1653, 1651, 1659, 1660, 1661, 1663, 1655, 1656, 1665]


def workspace(folder):
    """A workspace of one target and its library, holding the imported f_one, a library of a
    sibling folder, and the browser items over them: (ws, lib, other_lib, base, wsfile,
    target, items)."""
    ws = os.path.join(folder, "ws")
    os.makedirs(ws)
    write(os.path.join(ws, "app.kxw"), 'Save Format v3.0\n@begin Targets\n "app.kxt";\n@end;\n')
    write(os.path.join(ws, "app.kxt"), 'type "KX";\nappname "app";\napplib "lib.kxl";\nliblist "lib.kxl";\n')
    lib = os.path.join(ws, "lib.kxl")
    run("kxlibtool", "create", windows_path(lib), "--unicode")
    # A library of a sibling folder whose name begins with the workspace folder's.
    other = os.path.join(folder, "ws2")
    os.makedirs(other)
    other_lib = os.path.join(other, "far.kxl")
    run("kxlibtool", "create", windows_path(other_lib), "--unicode")
    source = os.path.join(folder, "f_one.srf")
    write(source, "$KXExportHeader$f_one.srf\n$KXExportComments$\n" + FUNCTION)
    base = ["--workspace", windows_path(os.path.join(ws, "app.kxw")), "--target",
            windows_path(os.path.join(ws, "app.kxt")), "--srcctl", windows_path(SRCCTL)]
    checks.equal("object imported", host(*base, "--gitsvn", "import", windows_path(source), windows_path(lib))[-1:],
                 ["1 0"])

    wsfile, target = os.path.join(ws, "app.kxw"), os.path.join(ws, "app.kxt")
    items = ["--item", "workspace", wsfile, "-", "-", "-", "0",        # 0
             "--item", "workspace", "-", "-", "-", "-", "0",           # 1 (No Workspace)
             "--item", "target", target, "-", "-", "0", "0",           # 2 under the workspace
             "--item", "target", target, "-", "-", "-", "0",           # 3 without a parent
             "--item", "library", lib, target, "-", "2", "0",          # 4
             "--item", "object", lib, target, "f_one.fun", "4", "0",   # 5
             "--item", "object", lib, "-", "w_main.win", "4", "0",     # 6
             "--item", "object", os.path.join(ws, "gone.kxl"), "-", "w_gone.win", "-", "0",  # 7
             "--item", "file", os.path.join(ws, "notes.txt"), "-", "-", "-", "0",            # 8
             "--item", "library", other_lib, "-", "-", "-", "0"]       # 9
    return ws, lib, other_lib, base, wsfile, target, items


def menu_reader(base, items):
    """The menus of the items under a mode after the --gitsvn menu operations."""
    def menus(mode, *operations, script=""):
        args = ["--mode", str(mode)] + base + items
        for system, index in operations:
            args += ["--gitsvn", "menu", system, str(index)]
        return entries(host(*args, script=script))
    return menus


def alone(test):
    """The test as a part standing alone: a folder and a workspace of its own."""
    def part():
        with temp_dir() as folder:
            test(folder, *workspace(folder))
    return part


def workspace_target_object_menus(folder, ws, lib, other_lib, base, wsfile, target, items):
    menus = menu_reader(base, items)

    # Development mode: the open Git workspace with its Git group; "(No Workspace)".
    got = menus(1, ("git", 0), ("git", 1), ("public", 0), ("svn", 0), ("public", 2), ("git", 8))
    checks.equal("git workspace", got[0][0],
                 [(20097, 1, 1), (20113, 1, 1), (20100, 0, 1), (114, 1, 1), (20093, 0, 1), (20094, 0, 1),
                  (20092, 1, 1), (20095, 0, 1), (20096, 1, 1)] + [(c, 0, 1) for c in GIT_WORKSPACE_GROUP[:-1]] +
                 [(1665, 1, 1), (20108, 1, 1), (20025, 0, 1)])
    checks.equal("no workspace", got[1][0], [(20097, 1, 1), (20100, 0, 1), (1643, 0, 1)])
    checks.equal("public workspace group", commands(got[2])[9:11], [1644, 20108])
    checks.equal("svn workspace group", commands(got[3])[9:20], SVN_WORKSPACE_GROUP)
    checks.equal("public target and file menus fail", [got[4][1], got[5][1]], ["0x80004005"] * 2)

    # A reporting mode: the workspace entries without the group; the queries' answers.
    got = menus(2, ("git", 0))
    checks.equal("reporting mode", commands(got[0]), [20097, 20113, 20100, 114, 20093, 20094, 20092, 20095, 20096,
                                                      20108, 20025])
    got = menus(1, ("git", 0), script="GitIsCanShowDiff=0;GitIsCanShowLog=0")
    checks.equal("queries answering 0", commands(got[0])[9:17], [1645, 1646, 1648, 1654, 1652, 1655, 1657, 1665])

    # Targets: under the workspace every target entry; without a parent only the frame.
    got = menus(1, ("git", 2), ("git", 3), ("svn", 3))
    checks.equal("git target", commands(got[0]),
                 [20097, 20090, 20306, 20098, 20308, 20309, 20106, 20093, 20094, 20092, 20095, 20096, 20108,
                  1646, 1654, 1652, 1662, 1664, 1655, 1657, 1665, 20025])
    checks.equal("target without parent", got[1][0],
                 [(20097, 1, 1), (20108, 1, 1)] + [(c, 0, 1) for c in [1646, 1654, 1652, 1662, 1664, 1655, 1657]] +
                 [(1665, 1, 1), (20025, 0, 1)])
    checks.equal("svn target group", commands(got[2])[2:13], SVN_WORKSPACE_GROUP)
    # A target deployed to an application server gets "Deploy To EP" after "Deploy".
    server = os.path.join(ws, "srv.kxt")
    write(server, 'type "APPSERVER";\nappname "srv";\napplib "lib.kxl";\nliblist "lib.kxl";\n')
    got = entries(host("--mode", "1", *base, "--target", windows_path(server), *items[:7],
                       "--item", "target", server, "-", "-", "0", "0", "--gitsvn", "menu", "git", "1"))
    checks.equal("server target", got[0][0][9:12], [(20092, 0, 1), (20122, 1, 1), (20095, 0, 1)])

    # Objects: a function and a window of an existing library; a library that is gone.
    got = menus(1, ("git", 5), ("git", 6), ("git", 7), ("svn", 6))
    checks.equal("git function", got[0][0],
                 [(1630, 0, 1), (20109, 1, 1), (1612, 1, 1), (1262, 0, 1), (1618, 0, 0), (1266, 1, 1), (1620, 0, 1),
                  (1614, 1, 1), (1438, 0, 1)] + [(c, 0, 1) for c in [1646, 1654, 1652, 1662, 1664, 1655]] +
                 [(1665, 1, 1), (20025, 0, 1)])
    checks.equal("git window", commands(got[1])[:8], [1630, 20109, 1612, 1116, 1122, 1262, 1618, 1266])
    checks.equal("object of a library that is gone", commands(got[2])[-3:], [1614, 1438, 20025])
    checks.equal("svn window without lock entries", commands(got[3])[11:17], [1647, 1649, 1653, 1651, 1661, 1663])
    for script, want in (("canlock=1;locked=0", [1659]), ("canlock=0;locked=1", [1660]),
                         ("canlock=1;locked=1", []), ("canlock=1;locked=0;GetObjectFolderCanLock=1", [])):
        got = menus(1, ("svn", 6), script=script)
        checks.equal("svn lock entries for %s" % script,
                     [c for c in commands(got[0]) if c in (1659, 1660)], want)
    # Outside development and design modes: no source edit, search or export.
    got = menus(2, ("git", 6))
    checks.equal("window in a reporting mode", commands(got[0]), [1630, 1122, 1262, 1618, 1266, 1620, 20025])
    # "LPPREVIEWNOTWORK" of section "KX" takes Run/Preview from windows outside development
    # mode, never from a Gridvale object.
    ini = os.path.join(folder, "kx.ini")
    write(ini, "[KX]\nLPPREVIEWNOTWORK=1\n")
    for mode, want in (("2", [False, True]), ("1", [True, True])):
        got = entries(host("--ini", windows_path(ini), "--mode", mode, *base, *items,
                           "--item", "object", lib, "-", "d_rep.gvo", "4", "0",
                           "--gitsvn", "menu", "git", "6", "--gitsvn", "menu", "git", "10"))
        checks.equal("preview setting in mode %s" % mode, [1122 in commands(menu) for menu in got], want)


def library_project_menus_and_files(folder, ws, lib, other_lib, base, wsfile, target, items):
    menus = menu_reader(base, items)

    # Libraries: one listed by the target; the selected-library count.
    got = menus(1, ("git", 4), ("svn", 9))
    checks.equal("git library of the target", got[0][0],
                 [(20012, 0, 1), (20116, 1, 1), (1642, 0, 1), (20014, 0, 1), (20108, 1, 1)] +
                 [(c, 0, 1) for c in [1646, 1654, 1652, 1664, 1655, 1657]] + [(1665, 1, 1), (20022, 0, 1)])
    checks.equal("svn library of no target", commands(got[1])[:9],
                 [20090, 20012, 20116, 1616, 1642, 20014, 20015, 20027, 20108])
    selected = list(items)
    selected[selected.index(other_lib) + 4] = "1"
    got = entries(host("--mode", "1", *base, *selected, "--item", "library", lib, "-", "-", "-", "1",
                       "--gitsvn", "menu", "git", "9"))
    checks.equal("two libraries selected", got[0][0][:8],
                 [(20090, 1, 1), (20012, 0, 1), (20116, 1, 1), (1616, 0, 1), (1642, 1, 1), (20014, 1, 1),
                  (20108, 1, 1), (1646, 0, 1)])

    # Projects: their generator decides the run and debug entries.
    projects = [("p_exe", None), ("p_ca", "{CA82AC28-36A9-11D2-B30B-006008925BD4}"),
                ("p_b2", "{B2862E0E-86F1-493E-85A0-173B0DE22A37}"),
                ("p_pub", "{BC707035-5C76-4FF9-A7CF-A30D600FED21}"),
                ("p_other", "{01234567-89AB-CDEF-0123-456789ABCDEF}")]
    project_items = []
    for name, generator in projects:
        body = os.path.join(folder, name + ".srj")
        with open(body, "wb") as f:
            f.write((("GeneratorID:" + generator) if generator else "PBExportHeader") .encode("utf-16-le") +
                    "\r\n".encode("utf-16-le"))
        run("kxlibtool", "put", windows_path(lib), name + ".srj", windows_path(body))
        project_items += ["--item", "object", lib, target, name + ".jjj", "4", "0"]
    args = ["--mode", "1"] + base + items + project_items
    for index in range(len(projects)):
        args += ["--gitsvn", "menu", "git", str(10 + index)]
    got = entries(host(*args))
    heads = [menu[0][:7] for menu in got]
    checks.equal("executable project", heads[0][:5], [(1630, 1, 1), (1612, 1, 1), (20092, 1, 1), (20300, 1, 1),
                                                    (1262, 0, 1)])
    checks.equal("run without debug", heads[1][2:4], [(20092, 1, 1), (20300, 1, 1)])
    checks.equal("run and debug", heads[2][2:5], [(20092, 1, 1), (20300, 0, 1), (20303, 1, 1)])
    checks.equal("publishing generator", heads[3][2:6], [(20092, 0, 1), (20310, 1, 0), (20300, 0, 1), (20303, 1, 1)])
    checks.equal("another generator", heads[4][2:4], [(20092, 1, 1), (1262, 0, 1)])

    # Items as the source-control engine sees them: a library entry (its library, its
    # compiled entry name, also for a source name), or a file.
    lines = host(*base, *items, "--item", "object", lib, "-", "w_src.srw", "-", "0",
                 "--painteritem", "0", "5", "8", "9", "10")[11:]
    wp = windows_path
    checks.equal("library painter items", lines[1:],
                 ["0 %s -" % wp(wsfile), "1 %s f_one.fun" % wp(lib), "0 %s -" % wp(os.path.join(ws, "notes.txt")),
                  "0 %s -" % wp(other_lib), "1 %s w_src.win" % wp(lib)])

    # File lists and item paths.
    objects = os.path.join(ws, "ws_objects", "lib.kxl.src")
    lines = host("--mode", "1", *base, *items, "--gitsvn", "files", "0", "5", "9", "8",
                 "--gitsvn", "itempath", "5", "--gitsvn", "itempath", "9", "--gitsvn", "itempath", "0",
                 "--gitsvn", "itempath", "2", "--gitsvn", "seltarget", "4", "6", "--gitsvn", "seltarget", "6",
                 "--gitsvn", "seltarget")[11:]  # after --srcctl's result and the items
    wp = windows_path
    checks.equal("files of the workspace", lines[:5],
                 ["file " + wp(wsfile), "file " + wp(target), "file " + wp(lib),
                  "file " + wp(os.path.join(objects, "f_one.srf")), "1 0"])
    checks.equal("an object's source file, once", lines[5:7],
                 ["file " + wp(os.path.join(objects, "f_one.srf")), "1 1"])
    checks.equal("a library outside the workspace", lines[7:8], ["1 1"])
    checks.equal("a file", lines[8:10], ["file " + wp(os.path.join(ws, "notes.txt")), "1 0"])
    checks.equal("item paths", lines[10:14],
                 ["1 %s 0 0" % wp(os.path.join(objects, "f_one.srf")), "0 - 0 0", "1 %s 1 0" % wp(wsfile),
                  "1 %s 0 1" % wp(target)])
    checks.equal("selection targets", lines[14:17], ["1 " + wp(target), "1 -", "1 -"])
    # An object whose URL names no library takes it from its parent library item.
    lines = host("--mode", "1", *base, *items, "--item", "object", "-", "-", "f_one.fun", "4", "0",
                 "--gitsvn", "itempath", "10")
    checks.equal("an object's source file through its parent library", lines[-1],
                 "1 %s 0 0" % wp(os.path.join(objects, "f_one.srf")))

    # A target of the workspace whose library lies outside the workspace's folder.
    far_target = os.path.join(ws, "far.kxt")
    write(far_target, 'type "KX";\nappname "far";\napplib "..\\\\ws2\\\\far.kxl";\nliblist "..\\\\ws2\\\\far.kxl";\n')
    lines = host("--mode", "1", *base, "--target", wp(far_target), "--item", "target", far_target, "-", "-", "-", "0",
                 "--gitsvn", "files")
    checks.equal("a target with a library outside", lines[-2:], ["file " + wp(far_target), "1 0"])

    # A web target: the files of its folder whose names hold a workspace, target or library
    # keyword (".KXL" as well, not ".Kxl"), below every subfolder not beginning with ".".
    web = os.path.join(ws, "web")
    for name in ("sub/deeper", ".svn"):
        os.makedirs(os.path.join(web, name))
    site = os.path.join(web, "site.kxt")
    write(site, 'type "WEB";\nappname "site";\n')
    for name in ("a.kxl", "b.KXL", "c.Kxl", "vssver.scc", "notes.txt", "sub/d.kxw", "sub/deeper/f.kxt",
                 ".svn/e.kxl"):
        write(os.path.join(web, name), "x")
    scanned = ["file " + wp(site)] + ["file " + wp(os.path.join(web, name))
                                      for name in ("a.kxl", "b.KXL", "site.kxt", "sub/d.kxw", "sub/deeper/f.kxt")]
    for mode, want in (("1", scanned + ["1 0"]), ("2", ["file " + wp(site), "1 0"])):
        lines = host("--mode", mode, *base, "--target", wp(site), "--item", "target", site, "-", "-", "-", "0",
                     "--gitsvn", "files")
        checks.equal("web target's folder in mode %s" % mode, lines[2:], want)


run_share(alone(workspace_target_object_menus), alone(library_project_menus_and_files))
checks.done()
