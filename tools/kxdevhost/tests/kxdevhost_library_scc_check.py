"""The library painter with a CONNECTED source-control provider (kxsccfake, registered below
a key that stands for HKEY_LOCAL_MACHINE, as the engine's tests register it): the frame
menu's source-control items per selection and per file status (under source control,
checked out by the developer, checked out by another, not controlled), a library, an
unrelated library and folder, the open workspace and its target; the context-menu actions of
the open workspace; the whole menu grey while a status refresh runs; and the
refresh's status texts (the progress every 2 seconds, then the idle text); waiting for the
refresh (`--libpainter wait-refresh`); Copy and Move of
entries under source control refused (30613, 30614) where they would split or double them."""
# kx_add_test: FOCUS
import os

import fakescc
from kxcheck import Checks, put_entry, run, temp_dir, windows_path

checks = Checks()
ROOT = "Software\\KxdevhostLibraryScc\\%d" % os.getpid()
MACHINE = ROOT + "_machine"
# The source-control items of the frame menu whose state the selection decides.
SCC = [20104, 1624, 1622, 20023, 20028, 20030, 1632, 20036, 20058, 20110, 20115]
# The statuses the provider reports (MSSCCI: 0x1 controlled, 0x4 out by another, 0x1000 out
# by the developer).
STATUSES = {"w_ctrl": "0x1", "w_mine": "0x1001", "w_other": "0x5", "w_none": "0"}


def action_blocks(lines):
    """{command: enabled} of the source-control actions of each --sys actions listing."""
    blocks, block = [], None
    for line in lines:
        words = line.split(" ")
        if line.startswith("0x") and block is not None:
            blocks.append(block)
            block = None
        elif block is not None and words[0].isdigit() and int(words[0]) in SCC + [1634]:
            block[int(words[0])] = not line.endswith(" off")
        if len(words) > 2 and words[0].isdigit() and words[1].startswith("0x"):
            block = {}
    return blocks


def enabled(lines, ids):
    """{id: True|False} of the --menu lines, in the order of the ids."""
    states = [line.split(" ", 1)[0] for line in lines if line.startswith(("enabled", "grayed")) or line == "none"]
    return dict(zip(ids, [state == "enabled" for state in states]))


with temp_dir() as folder:
    local = os.path.join(folder, "work")
    os.makedirs(os.path.join(local, "sub"))
    wsfile, target = os.path.join(local, "app.kxw"), os.path.join(local, "app.kxt")
    with open(wsfile, "w") as f:
        f.write('Save Format v3.0\r\n@begin Targets\r\n "app.kxt";\r\n@end;\r\n')
    with open(target, "w") as f:
        f.write('type "KX";\r\nappname "app";\r\napplib "one.kxl";\r\nliblist "one.kxl";\r\n')
    lib, other = os.path.join(local, "one.kxl"), os.path.join(local, "other.kxl")
    for path in (lib, other):
        run("kxlibtool", "create", windows_path(path), "--unicode")
    for name in STATUSES:
        put_entry(windows_path(lib), name + ".win", b"x")
    put_entry(windows_path(other), "w_free.win", b"x")
    ini = os.path.join(folder, "kx.ini")
    with open(ini, "w") as f:
        f.write("[library]\r\nsccmaxarraysize=1\r\n")
    os.environ["KX_SCCFAKE_LOG"] = windows_path(os.path.join(folder, "fake.log"))
    os.environ["KX_SCCFAKE_SCRIPT"] = ";".join("status.%s.srw=%s" % item for item in STATUSES.items())
    fakescc.register(ROOT, MACHINE, folder, wsfile, local)
    base = ["--ini", windows_path(ini), "--reg-root", ROOT, "--hklm", MACHINE, "--mode", "1", "--workspace",
            windows_path(wsfile), "--target", windows_path(target), "--status-lines", "--scc", "create", "--scc",
            "connect", "--scc", "sleep", "1500", "--size", "640x480", "--libpainter", "open"]
    try:
        # The frame menu per selection: the items each case enables.
        in_local, in_lib = "file://" + windows_path(local), "file://" + windows_path(lib)
        in_ws = "file://" + windows_path(wsfile)

        def at(root, *labels):
            return ["--libpainter", "view", "list", "--lbrowser", "root", root] + (
                ["--lbrowser", "select", *labels] if labels else [])

        ON_CONTROLLED = {20104, 1624, 20030, 20036, 1632, 20058, 20110}
        CASES = [
            ("controlled entry", at(in_lib, "w_ctrl"), ON_CONTROLLED),
            ("entry checked out by the developer", at(in_lib, "w_mine"), {20104, 1622, 20023, 20036, 1632, 20058, 20110}),
            ("entry checked out by another", at(in_lib, "w_other"), {20104, 20036, 1632, 20058, 20110}),
            ("entry not controlled", at(in_lib, "w_none"), {20028, 20058, 20110}),
            ("library of the target", at(in_local, "one.kxl"), {20104, 1622, 1624, 20023, 20030, 20028, 20058}),
            ("library of no target", at(in_local, "other.kxl"), {20115}),
            ("entry of no target", at("file://" + windows_path(other), "w_free"), {20115}),
            ("folder of no target", at(in_local, "sub"), {20115}),
            ("target of the open workspace", ["--libpainter", "view", "tree", "--tbrowser", "root",
                                              "file://" + windows_path(target), "--tbrowser", "select",
                                              windows_path(target)],
             {20104, 1622, 1624, 20023, 20030, 20028, 1632, 20036, 20058, 20110}),
            ("the open workspace", ["--libpainter", "view", "tree", "--tbrowser", "root", in_ws, "--tbrowser",
                                    "select", "app.kxw"], {1622, 20030, 20028, 20058, 20115}),
        ]
        args = list(base)
        for _, step, _ in CASES:
            args += step + [item for command in SCC for item in ("--menu", str(command))]
        args += ["--menu", "1634"]
        lines = run("kxdevhost", *args)[1].splitlines()
        menu = [line for line in lines if line.startswith(("enabled ", "grayed ")) or line == "none"]
        checks.equal("menu lines", len(menu), len(CASES) * len(SCC) + 1)
        for n, (name, _, want) in enumerate(CASES):
            got = enabled(menu[n * len(SCC):(n + 1) * len(SCC)], SCC)
            checks.equal("connected, " + name, sorted(c for c, on in got.items() if on), sorted(want))

        checks.equal("the tool item names the provider", menu[-1:], ["enabled Run Fake SCC..."])

        # The context-menu actions of the open workspace: connected, then membership.
        ITEMS = [("the open workspace", in_ws, {1622, 1634, 20028, 20058, 20115})]
        args = list(base)
        for _, url, _ in ITEMS:
            args += ["--sys", "item", url, "--sys", "actions"]
        blocks = action_blocks(run("kxdevhost", *args)[1].splitlines())
        checks.equal("an action list per item", len(blocks), len(ITEMS))
        for (name, _, want), actions in zip(ITEMS, blocks):
            checks.true("the %s offers source-control actions: %r" % (name, actions), bool(actions))
            checks.equal("actions of the %s %r" % (name, actions), sorted(c for c, on in actions.items() if on),
                         sorted(want & set(actions)))

        # While a status refresh runs (a provider slow to answer) the whole source-control
        # menu is grey, and the progress shows every 2 seconds until the idle text.
        os.environ["KX_SCCFAKE_SCRIPT"] += ";delay.SccQueryInfo=1500"
        files = "|".join(windows_path(os.path.join(local, name + ".srw")) for name in STATUSES)
        args = base + at(in_lib, "w_ctrl") + ["--libpainter", "refresh", files, "--scc", "sleep", "1000"]
        args += [item for command in SCC for item in ("--menu", str(command))]
        args += ["--scc", "sleep", "9000", "--scc", "state"]
        lines = run("kxdevhost", *args)[1].splitlines()
        menu = [line for line in lines if line.startswith(("enabled ", "grayed ")) or line == "none"]
        checks.equal("refreshing: every source-control item grey", [line.split(" ")[0] for line in menu],
                     ["grayed"] * len(SCC))
        progress = [line for line in lines if line.startswith("status 161|")]
        checks.true("the progress shows while the refresh runs: %r" % lines, len(progress) >= 1 and all(
            line.split(": ")[-1] in ("0%", "25%", "50%", "75%", "100%") for line in progress))
        last = max(i for i, line in enumerate(lines) if line.startswith("status 161|")) if progress else len(lines)
        checks.true("the idle text follows the progress", "status 150|" in lines[last:])
        results = [line for line in lines
                   if not line.startswith(("output ", "status ", "broadcast ", "main ", "notify ", "bnotify "))]
        checks.equal("idle again after the refresh", results[-1:], ["1 0"])

        # wait-refresh pumps until the worker ended: a short wait runs out while the provider
        # is slow, a long one sees it end, and the engine is idle right after.
        args = base + at(in_lib, "w_ctrl") + ["--libpainter", "refresh", files, "--libpainter", "wait-refresh", "200",
                                              "--libpainter", "wait-refresh", "20000", "--scc", "state"]
        lines = run("kxdevhost", *args)[1].splitlines()
        results = [line for line in lines
                   if not line.startswith(("output ", "status ", "broadcast ", "main ", "notify ", "bnotify "))]
        checks.equal("wait-refresh: out of time, then the end, then idle", results[-3:], ["timeout", "done", "1 0"])

        # Copy and Move respect source control: a controlled entry is not moved (No stops the
        # walk) nor copied into a library of its own folder (Yes skips it); it is copied into
        # another folder's library, and an entry not controlled is moved.
        os.environ["KX_SCCFAKE_SCRIPT"] = ";".join("status.%s.srw=%s" % item for item in STATUSES.items())
        away = os.path.join(folder, "away.kxl")
        run("kxlibtool", "create", windows_path(away), "--unicode")
        args = base + at(in_lib, "w_ctrl") + [
            "--answer", "7", "--resource-answer", windows_path(other), "--frame-command", "1618",
            "--answer", "6", "--resource-answer", windows_path(other), "--frame-command", "1262",
            "--resource-answer", windows_path(away), "--frame-command", "1262",
            "--lbrowser", "select", "w_none", "--resource-answer", windows_path(other), "--frame-command", "1618"]
        lines = run("kxdevhost", *args)[1].splitlines()
        checks.equal("the refusals", [line.split("|", 1)[1] for line in lines if line.startswith("box ")],
                     ["w_ctrl in source library is under source control. It cannot be moved. \\nDo you want to "
                      "continue?", "w_ctrl is under source control. It cannot be copied to a KXL in the same "
                      "directory as the source KXL. \\nDo you want to continue? "])

        def listed(path):
            return sorted(line.split("\t")[0] for line in run("kxlibtool", "list", windows_path(path))[1].splitlines()
                          if line)
        checks.equal("the library of another folder got the controlled entry", listed(away), ["w_ctrl.win"])
        checks.equal("the library beside got only the entry not controlled", listed(other), ["w_free.win", "w_none.win"])
        checks.true("the controlled entry stays, the moved one is gone: %r" % listed(lib),
                    "w_ctrl.win" in listed(lib) and "w_none.win" not in listed(lib))
    finally:
        fakescc.unregister(ROOT, MACHINE)

checks.done()
