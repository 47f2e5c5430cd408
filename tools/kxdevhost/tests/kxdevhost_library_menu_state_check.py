"""The library painter's frame menu for the selection through kxdevhost's --libpainter and
--menu: which commands are enabled for the computer, a drive, a folder, a file, a
workspace, a target, a library, each entry type, two libraries and no selection, in the
development environment (mode 0x01) and the reporting products (0x02, 0x08); the
navigation texts; "(No Administration Tool)" and every source-control command grey
without an engine."""
# kx_add_test: FOCUS SHARDS 3
import os

from kxcheck import Checks, put_entry, run, run_share, temp_dir, windows_path

checks = Checks()

ENTRY = [1630, 1620, 1612, 1262, 1618, 1614, 20016, 20027, 1616, 20112, 20123, 20025, 20022, 20012, 20014, 20015,
         1266, 1640, 20101, 1268]
TARGET = [20057, 20056, 20026, 20090, 20092, 20095, 20096]
SCC = [20104, 1624, 1622, 20023, 20028, 20030, 1632, 20036, 20058, 20110, 1634, 20037, 20115]
NAVIGATION = [20077, 20079, 20081]
# Entry type: compiled extension.
ENTRIES = {"Application": "apl", "Gridvale": "gvo", "Function": "fun", "Project": "jjj", "Menu": "men",
           "Pipeline": "pip", "Query": "qry", "Structure": "str", "User Object": "udo", "Window": "win",
           "Proxy": "xxy"}


def menu_states(mode, steps, ids):
    """{id: "enabled"|"grayed"|"none"} after each step's operations, one dict a step."""
    args = ["--size", "640x480", "--mode", mode, "--libpainter", "open"]
    for step in steps:
        args += step
        for command in ids:
            args += ["--menu", str(command)]
    lines = [line for line in run("kxdevhost", *args)[1].splitlines()
             if line.startswith(("enabled ", "grayed ")) or line == "none"]
    checks.equal("menu lines in mode " + mode, len(lines), len(steps) * len(ids))
    states = []
    for n in range(len(steps)):
        part = lines[n * len(ids):(n + 1) * len(ids)]
        states.append({command: line.split(" ", 1)[0] for command, line in zip(ids, part)})
    return states, lines


def enabled(states):
    return sorted(command for command, state in states.items() if state == "enabled")


with temp_dir() as folder:
    lib = os.path.join(folder, "one.kxl")
    other = os.path.join(folder, "two.kxl")
    for path in (lib, other):
        run("kxlibtool", "create", windows_path(path), "--unicode")
    for extension in ENTRIES.values():
        put_entry(windows_path(lib), "e_" + extension + "." + extension, b"x")
    os.makedirs(os.path.join(folder, "sub"))
    with open(os.path.join(folder, "notes.txt"), "w") as f:
        f.write("n")
    wsfile, target = os.path.join(folder, "app.kxw"), os.path.join(folder, "app.kxt")
    with open(wsfile, "w") as f:
        f.write('Save Format v3.0\r\n@begin Targets\r\n "app.kxt";\r\n@end;\r\n')
    with open(target, "w") as f:
        f.write('type "KX";\r\nappname "app";\r\napplib "one.kxl";\r\nliblist "one.kxl";\r\n')
    wfolder = windows_path(folder)

    def at(root, *labels):
        return ["--libpainter", "view", "list", "--lbrowser", "root", root] + (
            ["--lbrowser", "select", *labels] if labels else [])

    in_folder = "file://" + wfolder
    in_lib = "file://" + windows_path(lib)
    CASES = [("none", at(in_folder)), ("folder", at(in_folder, "sub")), ("file", at(in_folder, "notes.txt")),
             ("library", at(in_folder, "one.kxl")), ("two libraries", at(in_folder, "one.kxl", "two.kxl")),
             ("workspace", at(in_folder, "app.kxw")), ("target", at(in_folder, "app.kxt")),
             ("drive", at("file://?type=Computer", " (Z:)")),
             ("computer", ["--libpainter", "view", "tree", "--tbrowser", "select", "My Computer"])]
    CASES += [(item_type, at(in_lib, "e_" + extension)) for item_type, extension in ENTRIES.items()]
    names = [name for name, _ in CASES]
    steps = [step for _, step in CASES]
    dev = ["--workspace", windows_path(wsfile), "--target", windows_path(target)]

    ids = ENTRY + TARGET + SCC + NAVIGATION
    BACK_UP = {1640, 20077, 20081}  # Most Recent Object always; the list can go back and up
    ENTRY_ON = BACK_UP | {1262, 1266, 1268, 1612, 1614, 1618, 1630, 20016, 20025}
    LIBRARY_ON = BACK_UP | {1266, 1616, 20012, 20022, 20025}

    def expected(mode):
        """{case: enabled ids}: the development environment's target owns one.kxl; the
        reporting products list only Gridvale and query entries and have no library list."""
        dev = mode == "1"
        want = {"none": BACK_UP, "folder": BACK_UP | {1266, 20101}, "file": BACK_UP | {1266, 1630, 20025, 20101},
                "library": LIBRARY_ON | {20014, 20015} | ({20027} if dev else set()),
                "two libraries": LIBRARY_ON, "workspace": BACK_UP,
                "target": BACK_UP | ({20026, 20056, 20057, 20090, 20092, 20095, 20096} if dev else set()),
                "drive": {1640, 20077}, "computer": {1640, 20077}}
        for item_type in ENTRIES:
            if dev or item_type in ("Gridvale", "Query"):
                want[item_type] = (ENTRY_ON - ({1630} if item_type == "Proxy" else set())) | ({1620} if dev else set())
        if mode == "8":  # the builds whatever the selection
            want = {case: on | {20026, 20056, 20057} for case, on in want.items()}
        return want

    def mode_cases(mode, extra):
        def part():
            want = expected(mode)
            chosen = [(name, step) for name, step in CASES if name in want]
            if extra:
                chosen[0] = (chosen[0][0], extra + chosen[0][1])
            states, lines = menu_states(mode, [step for _, step in chosen], ids)
            for (name, _), state in zip(chosen, states):
                checks.equal("mode " + mode + " " + name, enabled(state), sorted(want[name]))
                # The menus of the reporting products hold no target and source-control items.
                absent = [c for c, shown in state.items() if shown == "none"]
                checks.equal("mode " + mode + " " + name + " items absent", absent,
                             [] if mode == "1" else
                             [c for c in ids if c in SCC or c in TARGET and (mode == "2" or c not in (
                                 20026, 20056, 20057)) or c == 20123])
            # Back names the item the list showed before; Forward has no step and its plain text.
            first = lines[:len(ids)]
            checks.equal("mode " + mode + " navigation texts", first[ids.index(20077)], "enabled &Back to My Computer")
            checks.equal("mode " + mode + " forward text", first[ids.index(20079)], "grayed &Forward")
            if mode == "1":
                # Without an engine both source-control tool items read "(No Administration Tool)".
                shown = [line for line in lines if line.endswith("(No Administration Tool)")]
                checks.equal("no administration tool", len(shown), 2 * len(chosen))
        return part

    run_share(mode_cases("1", dev), mode_cases("2", []), mode_cases("8", []))

checks.done()
