"""Plug-in commands in kxlibrary's context menus and the library painter window's routing,
through kxdevhost's --gitsvn plugin, painter and painter-action with the stand-in
kxsrcctl.dll: the registry's entries that count (type "user", state not 0) add their
commands with ids from 20200, a separator after each plug-in's last, the item's
"PluginURL" names them, a chosen one runs its plug-in with the item's URL, and the ids
the painter does not handle reach the module's request handler. Also the named forms
of --item (NAME TYPE LABEL PATH [TARGET [OBJECT]]) and menu (0|1|2 ITEM), the folder
icons the first item puts in the image service, the items' parents headings, and the
Publish entry of a project whose generator can publish it."""
import os
import subprocess

from kxcheck import BIN, WINE_RUN, Checks, run, temp_dir, windows_path

checks = Checks()
SRCCTL = os.path.join(os.path.dirname(BIN.rstrip("/")), "srcctl", "kxsrcctl.dll")
ZIP = "{6A1E0C11-3B52-4C7D-9E21-0F4A5B6C7D01}"
OFF = "{6A1E0C11-3B52-4C7D-9E21-0F4A5B6C7D02}"
SYSTEM = "{6A1E0C11-3B52-4C7D-9E21-0F4A5B6C7D03}"
SEND = "{6A1E0C11-3B52-4C7D-9E21-0F4A5B6C7D04}"


def write(path, text):
    with open(path, "wb") as f:
        f.write(text.replace("\n", "\r\n").encode("utf-8"))


def host(*args):
    return run("kxdevhost", *args)[1].splitlines()


def menu_lines(lines):
    """The "entry" lines of each menu in the output, as (command, sep, enabled, label)."""
    menus, current = [], []
    for line in lines:
        if line.startswith("entry "):
            parts = line.split(" ", 4)
            current.append((int(parts[1]), int(parts[2]), int(parts[3]), parts[4]))
        elif line.startswith("0x") and " " not in line and current:
            menus.append(current)
            current = []
    return menus


with temp_dir() as folder:
    ws = os.path.join(folder, "ws")
    os.makedirs(ws)
    wsfile, target = os.path.join(ws, "app.kxw"), os.path.join(ws, "app.kxt")
    write(wsfile, 'Save Format v3.0\n@begin Targets\n "app.kxt";\n@end;\n')
    write(target, 'type "KX";\nappname "app";\napplib "lib.kxl";\nliblist "lib.kxl";\n')
    lib = os.path.join(ws, "lib.kxl")
    run("kxlibtool", "create", windows_path(lib), "--unicode")
    log = os.path.join(folder, "srcctl.log")
    os.environ["KX_SRCCTL_LOG"] = windows_path(log)
    os.environ["KX_SRCCTL_SCRIPT"] = ""
    base = ["--mode", "1", "--workspace", windows_path(wsfile), "--target", windows_path(target),
            "--srcctl", windows_path(SRCCTL)]
    items = ["--item", "workspace", wsfile, "-", "-", "-", "0",         # 0
             "--item", "target", target, "-", "-", "0", "0",            # 1
             "--item", "library", lib, target, "-", "1", "0",           # 2
             "--item", "object", lib, target, "w_main.win", "2", "0"]   # 3
    # Two commands of the first plug-in (a third without a caption is left out), none of a
    # switched-off plug-in or of one whose type is not "user", one of the last.
    plugins = ["--gitsvn", "plugin", ZIP, "user", "1", "Zip:7,-:8|Mail:9",
               "--gitsvn", "plugin", OFF, "user", "0", "Never:1",
               "--gitsvn", "plugin", SYSTEM, "system", "1", "Never:2",
               "--gitsvn", "plugin", SEND, "user", "1", "Send:3"]

    lines = host(*base, *items, *plugins, "--gitsvn", "menu", "git", "2", "--itemprop", "2", "PluginURL",
                 "--gitsvn", "menu", "git", "3", "--gitsvn", "menu", "git", "0", "--gitsvn", "menu", "git", "1")
    checks.equal("plug-ins registered", [line for line in lines if line.startswith("plugin 0x")],
                 ["plugin 0x00000000"] * 4)
    asked = [line for line in lines if line.startswith("plugin menu ")]
    checks.equal("plug-ins asked for their menus", asked,
                 ["plugin menu %s %s" % (clsid, word) for word in ("Library", "KXObject", "Workspace", "Target")
                  for clsid in (ZIP, SEND)])
    menus = menu_lines(lines)
    library = menus[0]
    show = [entry[0] for entry in library].index(20108)
    checks.equal("library plug-in entries after Show", library[show + 1:show + 4],
                 [(20200, 0, 1, "Zip"), (20201, 1, 1, "Mail"), (20202, 1, 1, "Send")])
    checks.equal("library menu ends with its group and Properties", [e[0] for e in library[show + 4:]][-2:],
                 [1665, 20022])
    plugin_url = "service:\\kxp&srvcid0=%s&cmdid0=7&srvcid1=%s&cmdid1=9&srvcid2=%s&cmdid2=3" % (ZIP, ZIP, SEND)
    checks.equal("the item's PluginURL", [line for line in lines if line.startswith("PluginURL ")],
                 ["PluginURL 0x00000000 [%s] 0x80004005 -" % plugin_url])
    for index, name in ((1, "object"), (2, "workspace"), (3, "target")):
        commands = [entry[0] for entry in menus[index]]
        checks.equal("%s menu's plug-in entries" % name, [c for c in commands if 20200 <= c < 20300],
                     [20200, 20201, 20202])
        checks.equal("%s menu ends with Properties" % name, commands[-1], 20025)

    # A chosen plug-in command runs its plug-in over the item's URL; a number that the item's
    # PluginURL does not name does nothing; other ids go to the module's request handler.
    if os.path.exists(log):
        os.remove(log)
    lines = host(*base, *items, *plugins, "--gitsvn", "menu", "git", "3",
                 "--gitsvn", "painter-action", "1", "20201", "3",
                 "--gitsvn", "painter", "20250", "3",
                 "--gitsvn", "painter", "20202", "3",
                 "--gitsvn", "painter-action", "1", "1646", "3",
                 "--gitsvn", "painter", "1665", "2,3",
                 "--gitsvn", "painter", "20199", "3", "--gitsvn", "painter", "20300", "3",
                 "--gitsvn", "painter-action", "1", "4242", "3")
    url = "path=%s&target=%s&object=w_main.win" % (windows_path(lib), windows_path(target))
    after = lines[[i for i, line in enumerate(lines) if line.startswith("0x")][-1] + 1:]
    checks.equal("painter commands", [line for line in after if not line.startswith("plugin menu")],
                 ["plugin execute %s 9 %s" % (ZIP, url), "action 0x00000000", "painter 0x00000000",
                  "plugin execute %s 3 %s" % (SEND, url), "painter 0x00000000", "action 0x00000000",
                  "painter 0x00000000", "painter 0x00000000", "painter 0x00000000", "action none"])
    with open(log) as f:
        handled = [line.strip() for line in f if line.startswith("RequestHandle")]
    checks.equal("module's request handler", handled,
                 ["RequestHandle p|p|1646", "RequestHandle p|p|1665", "RequestHandle p|p|20199",
                  "RequestHandle p|p|20300"])

    # Without a plug-in registry a plug-in id does nothing and reaches no module.
    os.remove(log)
    lines = host(*base, *items, "--gitsvn", "painter", "20200", "3")
    checks.equal("plug-in id without plug-ins", lines[-1], "painter 0x00000000")
    checks.equal("nothing handed to the module", os.path.exists(log) and
                 any(line.startswith("RequestHandle") for line in open(log)), False)

    # The named forms: a named item with its type and label, and the slot-numbered menu.
    lines = host(*base, "--item", "ws", "workspaces", "Main", wsfile,
                 "--item", "none", "workspaces", "(No Workspace)", "-",
                 "--item", "win", "Window", "w_main", lib, target, "w_main.win",
                 "--gitsvn", "menu", "1", "ws", "--gitsvn", "menu", "1", "none", "--gitsvn", "menu", "0", "win")
    checks.equal("named items", lines[1:4], ["0 0x00000000 Main workspaces", "1 0x00000000 (No Workspace) workspaces",
                                             "2 0x00000000 w_main Window"])
    git_ws = lines[4:lines.index("0x00000000", 4) + 1]
    checks.equal("git workspace menu, named form (head)", git_ws[:4],
                 ["20097 &New... sep", "20113 &Add Target... sep", "20100 Open Workspace", "114 &Close sep"])
    checks.equal("git workspace menu, named form (tail)", git_ws[-3:],
                 ["20108 S&how sep", "20025 P&roperties...", "0x00000000"])
    rest = lines[lines.index("0x00000000", 4) + 1:]
    checks.equal("no workspace, named form", rest[:4],
                 ["20097 &New... sep", "20100 Open Workspace", "1643 Connect to Workspace", "0x00000000"])
    checks.equal("public menu of an object fails", rest[4:], ["0x80004005"])

    # The first item alive puts the closed and open folder icons into the image service, at
    # consecutive indexes under their key; the next items add nothing.
    key = "{21069223-B9E2-11D1-A49D-080009DCA9DB}"
    lines = host("--images", "strip", "32", "16", "--images", "type", key, "--item", "file", wsfile, "-", "-", "-", "0",
                 "--item", "library", lib, "-", "-", "-", "0", "--images", "type", key, "--images", "count")
    checks.equal("folder images", lines, ["0x00000000 0", "0x80004005 0", "0 0x00000000 app.kxw File",
                                          "1 0x00000000 lib.kxl Library", "0x00000000 2", "small 4 large 4"])

    # Parents headings: a library object's is its library, a file's its folder, a drive
    # root's the computer (no path); a heading answers IsDefaultParents, an item does not.
    lines = host("--item", "object", lib, "-", "w_main.win", "-", "0", "--item", "file", wsfile, "-", "-", "-", "0",
                 "--item", "file", "C:\\", "-", "-", "-", "0", "--item", "library", "C:\\lib.kxl", "-", "-", "-", "0",
                 "--gitsvn", "parents", "0", "--gitsvn", "parents", "1", "--gitsvn", "parents", "2",
                 "--gitsvn", "parents", "3", "--gitsvn", "parents", "5",
                 "--itemprop", "0", "IsDefaultParents", "--itemprop", "4", "IsDefaultParents")[4:]
    wp = windows_path
    checks.equal("parents headings", lines,
                 ["4 0x00000000 Parents ^Parents 1 " + wp(lib), "child lib.kxl Library " + wp(lib), "0x00000000",
                  "5 0x00000000 Parents ^Parents 1 " + wp(ws), "child ws File " + wp(ws), "0x00000000",
                  "6 0x00000000 Parents ^Parents 1 -", "0x00000000",
                  "7 0x00000000 Parents ^Parents 1 C:\\", "child - File C:\\", "0x00000000",
                  "8 0x00000000 Parents ^Parents 1 " + wp(folder), "child %s File %s" % (os.path.basename(folder),
                                                                                       wp(folder)), "0x00000000",
                  "IsDefaultParents 0x80004005 - 0x80004005 -",
                  "IsDefaultParents 0x00000000 [1] 0x00000000 1"])

    # Publish: grey unless the project's target is open and the component builder loads the
    # project for the publishing generator, which answers that it can.
    publisher = "{BC707035-5C76-4FF9-A7CF-A30D600FED21}"
    build_list = "O\tu_a\r\n"
    entry = "GeneratorID:" + publisher.lower() + "GENBC%08d\r\n" % len(build_list) + build_list + "settings"
    entry_file = os.path.join(folder, "p_pub.srj")
    with open(entry_file, "wb") as f:
        f.write(entry.encode("utf-16-le"))
    run("kxlibtool", "put", windows_path(lib), "p_pub.srj", windows_path(entry_file))
    root = "Software\\KxPublishCheck\\%d" % os.getpid()
    try:
        def publish_entry(*generator):
            # A registry root of each run's own: the double stays registered below it.
            lines = host("--reg-root", root + "\\" + str(len(generator)), *generator, *base, *items,
                         "--item", "object", lib, target, "p_pub.jjj", "2", "0",
                         "--item", "object", lib, "-", "p_pub.jjj", "2", "0",
                         "--gitsvn", "menu", "git", "4", "--gitsvn", "menu", "git", "5")
            return [[e[:3] for e in menu if e[0] == 20310] for menu in menu_lines(lines)]
        checks.equal("publish with the publishing generator", publish_entry("--generator-double", publisher),
                     [[(20310, 1, 1)], [(20310, 1, 0)]])
        checks.equal("publish without the generator", publish_entry(), [[(20310, 1, 0)], [(20310, 1, 0)]])
    finally:
        subprocess.run([WINE_RUN, "reg", "delete", "HKCU\\" + root, "/f"], stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)

checks.done()
