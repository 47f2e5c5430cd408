"""kxlibrary's tree and list browsers over a temporary folder, driven through kxdevhost's
--tbrowser and --lbrowser as their owners drive them: the tree's nodes (one level per
expansion, folders before libraries before files, each by label ignoring case), an
expansion kept over a refresh and a listing not fetched again by a second expansion,
renames read back with the Linux file system, the notifications of a click, a double
click, Enter and F5, the history, the "S&how" entries and the object-type configuration;
the list's rows against the folder's contents, its columns, widths and sorting round trips
and each column sorted both ways."""
# kx_add_test: FOCUS SHARDS 4
import os

from kxcheck import Checks, run, run_share, temp_dir, windows_path

checks = Checks()


def host(*args):
    return run("kxdevhost", "--size", "420x360", *args)[1].splitlines()


def url(path):
    return "file://" + windows_path(path)


def touch(path, size=0):
    with open(path, "wb") as f:
        f.write(b"x" * size)


def dump_labels(lines):
    """The dump's lines as (depth, label, expandable)."""
    nodes = []
    for line in lines:
        if " image=" not in line:
            continue
        depth = (len(line) - len(line.lstrip(" "))) // 2
        label = line.strip().split(" image=")[0]
        nodes.append((depth, label, line.endswith(" +")))
    return nodes


def notifications(lines):
    return [line.split(" ", 2)[1:] for line in lines if line.startswith("bnotify ")]


def fixture(scratch):
    """The temporary folder: three folders (one with a sub-folder), three files."""
    top = os.path.join(scratch, "top")
    os.makedirs(os.path.join(top, "zeta", "inner"))
    os.makedirs(os.path.join(top, "Alpha"))
    os.makedirs(os.path.join(top, "empty"))
    touch(os.path.join(top, "b.txt"), 10)
    touch(os.path.join(top, "A.txt"), 300)
    touch(os.path.join(top, "c d.txt"), 20)
    touch(os.path.join(top, "zeta", "z1.txt"))
    touch(os.path.join(top, "zeta", "inner", "deep.txt"))
    return top


def contents(top):
    """The folder's sub-folders and files, each by name ignoring case."""
    names = sorted(os.listdir(top), key=str.lower)
    return ([name for name in names if os.path.isdir(os.path.join(top, name))],
            [name for name in names if os.path.isfile(os.path.join(top, name))])


def tree_levels():
    """The nodes, one level per expansion, and a refresh."""
    with temp_dir() as scratch:
        top = fixture(scratch)
        folders, files = contents(top)
        # The root and its first level, sorted: folders first, then files, each by label.
        lines = host("--tbrowser", "new", url(top), "--tbrowser", "dump")
        checks.equal("the tree is made", "0x00000000" in lines, True)
        nodes = dump_labels(lines)
        checks.equal("the root", nodes[:1], [(0, "top", False)])
        children = [label for depth, label, _ in nodes if depth == 1]
        folders = [name for name in sorted(os.listdir(top), key=str.lower) if os.path.isdir(os.path.join(top, name))]
        files = [name for name in sorted(os.listdir(top), key=str.lower) if os.path.isfile(os.path.join(top, name))]
        checks.equal("folders, then files, each by label", children, folders + files)
        expandable = {label: plus for depth, label, plus in nodes if depth == 1}
        checks.equal("a folder with entries can expand", expandable.get("zeta"), True)

        # Idle time settles the expand buttons: with only folders shown under folders, the
        # folders without sub-folders lose theirs.
        lines = host("--tbrowser", "new", url(top), "Folders,None,*,Folders;", "--tbrowser", "idle", "--tbrowser",
                     "dump")
        buttons = {label: plus for depth, label, plus in dump_labels(lines) if depth == 1}
        checks.equal("expand buttons after idle time", buttons, {"Alpha": False, "empty": False, "zeta": True})
        # Before idle time every folder shows its button; the idle period runs one request
        # for the root and one for each folder. A tree closed before its idle time gives
        # its requests up: the next idle period runs none.
        lines = host("--tbrowser", "new", url(top), "Folders,None,*,Folders;", "--tbrowser", "dump", "--tbrowser",
                     "idle")
        buttons = {label: plus for depth, label, plus in dump_labels(lines) if depth == 1}
        checks.equal("expand buttons before idle time", buttons, {"Alpha": True, "empty": True, "zeta": True})
        checks.equal("one idle request per folder node", [l for l in lines if l.startswith("idle ")], ["idle 4"])
        lines = host("--tbrowser", "new", url(os.path.join(top, "zeta")), "--tbrowser", "new", url(top), "--tbrowser",
                     "close", "--tbrowser", "idle")
        checks.equal("a closed tree leaves no idle request", [l for l in lines if l.startswith("idle ")], ["idle 2"])

        # One level per expansion; a second expansion does not list the folder again, a
        # refresh does and keeps the expansion.
        lines = host("--tbrowser", "new", url(top), "--tbrowser", "expand", "top>zeta", "--tbrowser", "dump",
                     "--tbrowser", "collapse", "top>zeta", "--touch", windows_path(os.path.join(top, "zeta", "late.txt")),
                     "--tbrowser", "expand", "top>zeta", "--tbrowser", "dump", "--tbrowser", "refresh", "--tbrowser",
                     "dump")
        dumps, current = [], []
        for line in lines:
            if " image=" in line:
                current.append(line)
            elif current:
                dumps.append(dump_labels(current))
                current = []
        if current:
            dumps.append(dump_labels(current))
        checks.equal("three dumps", len(dumps), 3)
        if len(dumps) == 3:
            under = [[label for depth, label, _ in dump if depth == 2] for dump in dumps]
            checks.equal("zeta's entries", under[0], ["inner", "z1.txt"])
            checks.equal("the second expansion shows what the first listed", under[1], ["inner", "z1.txt"])
            checks.equal("the refresh lists again and keeps zeta expanded", under[2], ["inner", "late.txt", "z1.txt"])


def renames():
    """Renames in place and the refused ones."""
    with temp_dir() as scratch:
        top = fixture(scratch)
        folders, files = contents(top)
        # Rename in place: the file takes the new name.
        lines = host("--tbrowser", "new", url(top), "--tbrowser", "rename", "top>b.txt", "renamed.txt", "--tbrowser",
                     "dump")
        checks.equal("the rename ran", "renamed" in lines, True)
        checks.equal("the file is renamed on disk", sorted(os.listdir(top)),
                     sorted(["zeta", "Alpha", "empty", "renamed.txt", "A.txt", "c d.txt"]))
        checks.true("the tree shows the new name", any(line.strip().startswith("renamed.txt ") for line in lines))
        # A rename onto an existing file is refused with the message, nothing renamed.
        lines = host("--tbrowser", "new", url(top), "--tbrowser", "rename", "top>A.txt", "c d.txt")
        box = [line for line in lines if line.startswith("box ")]
        checks.equal("the refusal's message",
                     box, ["box Library|Cannot rename " + windows_path(os.path.join(top, "A.txt")) +
                           ": A file with the name you specified already exists."])
        checks.true("both files stay", os.path.exists(os.path.join(top, "A.txt")) and
                    os.path.exists(os.path.join(top, "c d.txt")))
        # A new name that would move the file elsewhere is refused, nothing renamed.
        lines = host("--tbrowser", "new", url(top), "--tbrowser", "rename", "top>A.txt", "..\\moved.txt", "--tbrowser",
                     "rename", "top>A.txt", "zeta\\moved.txt")
        checks.true("no file moves out of its folder", os.path.exists(os.path.join(top, "A.txt")) and
                    not os.path.exists(os.path.join(scratch, "moved.txt")) and
                    not os.path.exists(os.path.join(top, "zeta", "moved.txt")))
        # A label edit started on the control without EditLabel is refused.
        lines = host("--tbrowser", "new", url(top), "--tbrowser", "edit", "top>A.txt")
        checks.true("an unarmed label edit is refused", "refused" in lines and "editing" not in lines)


def gestures_history_configuration():
    """The gestures' notifications, the history and the object-type configuration."""
    with temp_dir() as scratch:
        top = fixture(scratch)
        folders, files = contents(top)
        # Notifications of the gestures.
        lines = host("--tbrowser", "new", url(top), "--tbrowser", "select", "top>A.txt", "--tbrowser", "click",
                     "top>A.txt", "--tbrowser", "dblclick", "top>zeta", "--tbrowser", "key", "13", "--tbrowser", "key",
                     "116")
        got = notifications(lines)
        for code, label in [("0x70000004", "-"), ("0x70000000", "A.txt"), ("0x70000001", "A.txt"),
                            ("0x70000002", "zeta"), ("0x70000003", "A.txt"), ("0x70000011", "-")]:
            checks.true(f"notification {code} {label} in {got}", [code, label] in got)

        # History: roots visited in order; back, forward.
        lines = host("--tbrowser", "new", url(top), "--tbrowser", "root", url(os.path.join(top, "zeta")), "--tbrowser",
                     "root", url(os.path.join(top, "Alpha")), "--tbrowser", "history", "--tbrowser", "back", "--tbrowser",
                     "history", "--tbrowser", "dump")
        history = [line for line in lines if line.startswith("back ")]
        checks.equal("history", history, ["back 1 zeta forward 0 -", "back 1 top forward 1 Alpha"])
        checks.equal("back shows zeta", dump_labels(lines)[:1], [(0, "zeta", False)])

        # The object-type configuration: only folders under a folder.
        lines = host("--tbrowser", "new", url(top), "Folders,None,*,Folders;", "--tbrowser", "dump")
        checks.equal("the configuration is taken", "configuration 0x00000000" in lines, True)
        checks.equal("only folders shown", [label for depth, label, _ in dump_labels(lines) if depth == 1], folders)
        lines = host("--tbrowser", "new", url(top), "Folders,Maybe,*;", "--tbrowser", "dump")
        checks.equal("a record of an unknown mode", "configuration 0x80004005" in lines, True)


def menus_and_new_folders():
    """The context menus and new folders."""
    with temp_dir() as scratch:
        top = fixture(scratch)
        folders, files = contents(top)
        # The context menu: the item's actions and the "S&how" entries of its child types;
        # unchecking "Files" hides the files, an action posts its command to the host window.
        lines = host("--tbrowser", "new", url(top), "--tbrowser", "menu", "top")
        show = {line.strip().split(" ", 1)[1].removesuffix(" checked"): line.strip().split(" ", 1)[0]
                for line in lines if line.startswith("  52")}
        checks.true(f"the Show entries {show}", "Files" in show and "Folders" in show)
        checks.true("every Show entry checked", all(line.endswith(" checked") for line in lines if line.startswith("  52")))
        checks.true("no navigation entry beside an item's", not any(line.startswith(("20077", "20079", "20088"))
                                                                  for line in lines))
        actions = [line for line in lines if line.startswith("523")]
        checks.true(f"the item's actions {actions}", len(actions) >= 2)
        if "Files" in show and actions:
            lines = host("--tbrowser", "new", url(top), "--tbrowser", "menu", "top", "--tbrowser", "choose", show["Files"],
                         "--tbrowser", "dump", "--tbrowser", "menu", "top", "--tbrowser", "choose",
                         actions[0].split(" ")[0])
            checks.equal("without files", [label for depth, label, _ in dump_labels(lines) if depth == 1], folders)
            checks.true("Files unchecked after the toggle", any(line.startswith("  " + show["Files"] + " ") and
                                                                not line.endswith("checked") for line in lines))
            checks.true("the action's command reaches the host", any(line.startswith("command ") for line in lines))
        # Without an item: the navigation entries, "&Back to " the previous root.
        lines = host("--tbrowser", "new", url(top), "--tbrowser", "root", url(os.path.join(top, "zeta")), "--tbrowser",
                     "menu", "-")
        checks.equal("the navigation menu", [line for line in lines if line.startswith("200")],
                     ["20077 &Back to top", "20079 &Forward grayed", "20088 &Refresh", "20083 &Set Root..."])

        # New folders: "New Folder", then "New Folder (2)", "(3)", each opened for its name.
        os.makedirs(os.path.join(top, "New Folder"))
        os.makedirs(os.path.join(top, "New Folder (2)"))
        lines = host("--tbrowser", "new", url(top), "--tbrowser", "newfolder", "top", "-", "--tbrowser", "dump")
        checks.true("the new folder is selected for its name", "new New Folder (3)" in lines)
        checks.true("it is made", os.path.isdir(os.path.join(top, "New Folder (3)")))
        lines = host("--tbrowser", "new", url(top), "--tbrowser", "newfolder", "top", "named")
        checks.true("named at once", os.path.isdir(os.path.join(top, "named")) and
                    not os.path.exists(os.path.join(top, "New Folder (4)")))
        for name in ("New Folder", "New Folder (2)", "New Folder (3)", "named"):
            os.rmdir(os.path.join(top, name))
        folders = [name for name in sorted(os.listdir(top), key=str.lower) if os.path.isdir(os.path.join(top, name))]


def workspace_targets():
    """Type ranks and the current target."""
    with temp_dir() as scratch:
        top = fixture(scratch)
        folders, files = contents(top)
        # Workspaces before targets before files; the workspace's current target drawn bold
        # when the IDE tells that it changed.
        ws = os.path.join(scratch, "ws")
        os.makedirs(ws)
        with open(os.path.join(ws, "app.kxt"), "wb") as f:
            f.write(b'Save Format v3.0\r\nappname "App";\r\nLibList "app.kxl;";\r\n')
        with open(os.path.join(ws, "ws.kxw"), "wb") as f:
            f.write(b'Save Format v3.0\r\n@BEGIN Targets\r\n "app.kxt";\r\n@end;\r\n')
        touch(os.path.join(ws, "a note.txt"))
        lines = host("--workspace", windows_path(os.path.join(ws, "ws.kxw")), "--target",
                     windows_path(os.path.join(ws, "app.kxt")), "--tbrowser", "new", url(ws), "--tbrowser", "dump",
                     "--tbrowser", "broadcast", "0x70000056", "--tbrowser", "dump")
        dumps = [line.strip() for line in lines if " image=" in line]
        checks.equal("by type rank", [line.split(" image=")[0] for line in dumps[:4]], ["ws", "ws.kxw", "app.kxt",
                                                                                        "a note.txt"])
        checks.true("no node bold before", not any(line.endswith(" bold") for line in dumps[:4]))
        checks.equal("the current target bold after", [line.split(" image=")[0] for line in dumps[4:]
                                                       if line.endswith(" bold")], ["app.kxt"])
        # A workspace item other than the open workspace's shows the open one (or "(No
        # Workspace)" without one) as the root.
        with open(os.path.join(ws, "other.kxw"), "wb") as f:
            f.write(b'Save Format v3.0\r\n@BEGIN Targets\r\n@end;\r\n')
        other = url(os.path.join(ws, "other.kxw"))
        lines = host("--workspace", windows_path(os.path.join(ws, "ws.kxw")), "--tbrowser", "new", other,
                     "--tbrowser", "dump")
        checks.equal("the open workspace as the root", dump_labels(lines)[:1], [(0, "ws.kxw", False)])
        lines = host("--tbrowser", "new", other, "--tbrowser", "dump")
        checks.equal("no workspace open", [label for _, label, _ in dump_labels(lines)[:1]], ["(No Workspace)"])


def list_browser():
    """The list browser."""
    with temp_dir() as scratch:
        top = fixture(scratch)
        folders, files = contents(top)
        # The list: rows of the folder's entries with their columns.
        files = [name for name in sorted(os.listdir(top), key=str.lower) if os.path.isfile(os.path.join(top, name))]
        lines = [line for line in host("--lbrowser", "new", url(top), "--lbrowser", "rows")
                 if not line.startswith(("bnotify ", "notify ", "publish "))]
        checks.equal("the list is made", lines[:1], ["0x00000000"])
        checks.equal("the default headers", lines[1:2], ["Name\tSize\tType\tModification Date\tAttributes"])
        names = [row.split("\t")[0] for row in lines[2:]]
        lines = host("--lbrowser", "new", url(top), "--lbrowser", "select", "A.txt", "--lbrowser", "root",
                     url(os.path.join(top, "zeta")), "--lbrowser", "up", "--lbrowser", "rows")
        got = notifications(lines)
        for code, label in [("0x70000034", "top"), ("0x70000030", "A.txt"), ("0x70000035", "top"),
                            ("0x70000034", "zeta")]:
            checks.true(f"list notification {code} {label} in {got}", [code, label] in got)
        checks.true("up from zeta lists top's entries again", "A.txt\t" in "\n".join(lines) or
                    any(line.startswith("A.txt") for line in lines))
        checks.equal("the list's rows", sorted(names, key=str.lower), sorted(folders + files, key=str.lower))

        # Column layout, widths and sorting round trip.
        layout = "Name,string,tna,Label,Size,numeric,a,Size,"
        lines = host("--lbrowser", "new", url(top), "--lbrowser", "columns", layout, "--lbrowser", "get", "columns",
                     "--lbrowser", "widths", "120,80", "--lbrowser", "get", "widths", "--lbrowser", "sortinfo", "1,d,",
                     "--lbrowser", "get", "sort", "--lbrowser", "columns", "Name,text,a,Label,")
        lines = [line for line in lines if not line.startswith(("bnotify ", "notify ", "publish "))]
        checks.equal("layout, headers, widths, sort", lines[1:],
                     ["0x00000000", "Name\tSize", "0x00000000", "120,80,", "0x00000000", "1,d,", "0x80004005"])

        # Each column sorted both ways: names, sizes, types and modification dates.
        files = [name for name in sorted(os.listdir(top), key=str.lower) if os.path.isfile(os.path.join(top, name))]
        sizes = {name: os.path.getsize(os.path.join(top, name)) for name in files}
        for offset, name in enumerate(sorted(files, key=sizes.get)):
            # Newer the larger, a day apart.
            os.utime(os.path.join(top, name), (1700000000 + offset * 86400, 1700000000 + offset * 86400))
        layout = "Name,string,a,Label,Size,numeric,a,Size,Type,string,a,Type,Date,date,a,Modification Date,"
        steps = ["--lbrowser", "new", url(top), "--lbrowser", "columns", layout]
        for column in range(4):
            for code in ("a", "d"):
                steps += ["--lbrowser", "sort", str(column), code, "--lbrowser", "rows"]
        lines = host(*steps)
        tables, current = [], None
        for line in lines:
            if line == "Name\tSize\tType\tDate":
                current = []
                tables.append(current)
            elif current is not None and "\t" in line:
                current.append(line.split("\t"))
        checks.equal("eight sorted tables", len(tables), 8)
        if len(tables) == 8:
            names = [[row[0] for row in table] for table in tables]
            checks.equal("by name ascending: folders first, each by label", names[0],
                         sorted(folders, key=str.lower) + sorted(files, key=str.lower))
            checks.equal("by name descending", names[1],
                         sorted(files, key=str.lower, reverse=True) + sorted(folders, key=str.lower, reverse=True))
            checks.equal("files by size ascending", [n for n in names[2] if n in sizes], sorted(sizes, key=sizes.get))
            checks.equal("files by size descending", [n for n in names[3] if n in sizes],
                         sorted(sizes, key=sizes.get, reverse=True))
            kinds = [[row[2] for row in table] for table in tables[4:6]]
            checks.equal("by type ascending: folders, then files", kinds[0],
                         ["Folders"] * len(folders) + ["File"] * len(files))
            checks.equal("by type descending: files, then folders", kinds[1],
                         ["File"] * len(files) + ["Folders"] * len(folders))
            checks.equal("files by date ascending", [n for n in names[6] if n in sizes], sorted(sizes, key=sizes.get))
            checks.equal("files by date descending", [n for n in names[7] if n in sizes],
                         sorted(sizes, key=sizes.get, reverse=True))
            dates = [row[3] for row in tables[6] if row[0] in sizes]
            checks.true(f"dates as MM/DD/YYYY HH:MM:SS ({dates[:1]})",
                        all(len(d) == 19 and d[2] == "/" and d[5] == "/" and d[13] == ":" for d in dates))


run_share(tree_levels, renames, gestures_history_configuration, menus_and_new_folders, workspace_targets, list_browser)
checks.done()
