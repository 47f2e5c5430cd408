"""The library painter's commands on the workspace's targets, through kxdevhost's
--libpainter group over a workspace of two targets (app.kxt current, other.kxt):
- the scope of Incremental Build (20057, 20093), Full Build (20056, 20094), Run (20095) and
  Debug (20096): a target item's target is activated, made current and built, run or
  debugged (the workspace model's steps as the host hears them, "build STEP|TARGET"); the
  workspace item builds every target in the workspace's order, and runs or debugs through
  the IDE's own commands 1024 and 1026; a library item builds nothing; the report tool
  rebuilds its application and leaves the targets alone;
- Migrate (20026, 20106): the development core's Migrate Application dialog, answered by
  the dialog watcher, in the selected target, which stays current;
- Library List (20308): the target's dialog answered by the watcher, the list written to
  the target file and the target current;
- .NET Assemblies (20309): a .NET target's assemblies dialog answered by the watcher: OK
  writes the edited entries to the target file and makes the target current; Cancel and an
  unchanged list leave the file and the current target; a read-only target file is refused
  with its box before the dialog opens, and a write that fails shows its box;
- Remove Target (20098): the workspace file read back without the target's entry (and
  without "CurrentTarget" when that named it); the first target left becomes current when
  the current one went, another target's removal leaves the current one; a read-only
  workspace file is refused with its box and left as it was;
- Run and Debug on a project (20300, 20303) through the development core's component
  builder over the generator double, which records the run; the target file then holds
  "RunProjectName" and "RunProjectLib" (relative to its folder); Publish (20310) and Deploy
  (20092) ask the IDE frame for the project painter (1076) with the value "1" and none;
- the deleted-entry announcements: three entries deleted at once reach the frame as three
  requests of their own, each intact (code, name, library);
- Build Runtime Library (20015): dialog 8130 answered by the dialog watcher: a resource
  file that does not exist refused with its box, then OK makes the runtime library
  (kxlibtool list: every entry but the object sources, each with its bytes); Cancel makes
  none; a runtime library's item opens no dialog;
- Select All (1268) selects every row of the list view;
- Build Deployment (20120) on the report project: the current project builds it;
- Back (20077), Forward (20079) and Up One Level (20081) move the list browser (its history
  read back);
- Create Executable (2288): the current target's libraries listed in its dialog, the chosen
  one made a runtime library after the application's full rebuild; Close (114), New Project
  (20117) and Close Project (20119) post the IDE's commands 114, 1108 and 173; New (20097)
  writes "NewSelection" (1 on the workspace, 3 on an application target) and posts 1108 with
  1; Create Library (1610) makes the library the file dialog names (kxlibtool reads it) and
  nothing when it is cancelled."""
# kx_add_test: FOCUS SHARDS 5
import os
import stat

from kxcheck import Checks, library_entry, put_entry, run, run_share, temp_dir, windows_path

checks = Checks()
DOUBLE = "{D0B1E000-5A1E-4C0D-9E11-00A0C0FFEE03}"
ROOT = "Software\\KxdevhostTargetBuilds\\%d" % os.getpid()


def write(path, text):
    with open(path, "w", newline="") as f:
        f.write(text)


def read_workspace(path):
    """The workspace file's target entries and its "CurrentTarget" (None without one)."""
    entries, current, inside = [], None, False
    with open(path, encoding="utf-8") as f:
        for line in f.read().splitlines():
            text = line.strip()
            if text == "@begin Targets":
                inside = True
            elif text == "@end;":
                inside = False
            elif inside and text.startswith('"') and text.endswith('";'):
                entries.append(text[1:-2])
            elif text.startswith("CurrentTarget "):
                current = text[len("CurrentTarget "):].strip().rstrip(";").strip('"')
    return entries, current


def read_values(path):
    """The top-level values NAME "VALUE"; of a key file."""
    values = {}
    with open(path, encoding="utf-8") as f:
        for line in f.read().splitlines():
            name, _, rest = line.strip().partition(" ")
            if name and not name.startswith("@") and rest.startswith('"') and rest.endswith('";'):
                values[name] = rest[1:-2]
    return values


# The fixture every part starts from (each part puts the workspace and the targets back).
holder = temp_dir()
folder = holder.name
wsfile = os.path.join(folder, "app.kxw")
app, other = os.path.join(folder, "app.kxt"), os.path.join(folder, "other.kxt")
lib = os.path.join(folder, "app.kxl")
WS_TEXT = 'Save Format v3.0\r\n@begin Targets\r\n "app.kxt";\r\n "other.kxt";\r\n@end;\r\nCurrentTarget "app.kxt";\r\n'


def reset():
    """The workspace and both targets as the fixture has them."""
    if os.path.exists(wsfile):
        os.chmod(wsfile, stat.S_IWRITE | stat.S_IREAD)
    write(wsfile, WS_TEXT)
    for path, name in ((app, "app"), (other, "other")):
        write(path, '@begin Projects\r\n "0&p_run&%s.kxl";\r\n@end;\r\ntype "KX";\r\nappname "%s";\r\n'
              'applib "%s.kxl";\r\nliblist "%s.kxl;";\r\n' % (name, name, name, name))


reset()
for name in ("app", "other"):
    run("kxlibtool", "create", windows_path(os.path.join(folder, name + ".kxl")), "--unicode")
build_list = "O\tu_a\r\n"
project = "GeneratorID:" + DOUBLE.lower() + "GENBC%08d\r\n" % len(build_list) + build_list + "settings"
put_entry(windows_path(lib), "p_run.srj", project.encode("utf-16-le"))
put_entry(windows_path(lib), "p_run.jjj", b"compiled project")
put_entry(windows_path(lib), "w_main.win", b"compiled window")
put_entry(windows_path(lib), "w_main.srw", "forward\r\nend forward\r\n".encode("utf-16-le"))


def host(*args, mode="1", ini=None):
    """kxdevhost over the workspace (app.kxt current): its exit code and lines."""
    settings = ["--ini", windows_path(ini)] if ini else []
    code, out = run("kxdevhost", "--reg-root", ROOT, *settings, "--mode", mode, "--workspace", windows_path(wsfile),
                    "--target", windows_path(other), "--target", windows_path(app), "--libpainter", "open",
                    *args, check=False)
    return code, [line for line in out.splitlines() if not line.startswith("wine:")]


def targets(lines):
    """The model's targets as --libpainter targets printed them last."""
    at = max((i for i, line in enumerate(lines) if line.startswith("targets ")), default=None)
    if at is None:
        return None
    return [line[len("target "):] for line in lines[at + 1:] if line.startswith("target ")]


def tree(url, select):
    return ["--libpainter", "view", "tree", "--tbrowser", "root", "file://" + url, "--tbrowser", "select", select]


ON_OTHER = tree(windows_path(other), windows_path(other))
ON_WORKSPACE = tree(windows_path(wsfile), "app.kxw")
ON_LIBRARY = ["--libpainter", "view", "list", "--lbrowser", "root", "file://" + windows_path(app), "--lbrowser",
              "select", "app.kxl (%s)" % windows_path(folder)]
W_APP, W_OTHER = windows_path(app), windows_path(other)


def scopes():
    """The build, run and debug commands on each kind of item."""
    reset()
    # The scope of each build, run and debug command.
    SCOPES = [
        # (case, selection, command, the host's build steps, its frame commands, the current target after)
        ("incremental on a target", ON_OTHER, "20057",
         ["activate|" + W_OTHER, "rebuild incremental|" + W_OTHER], [], W_OTHER),
        ("incremental (20093) on a target", ON_OTHER, "20093",
         ["activate|" + W_OTHER, "rebuild incremental|" + W_OTHER], [], W_OTHER),
        ("full on a target", ON_OTHER, "20056", ["activate|" + W_OTHER, "rebuild full|" + W_OTHER], [], W_OTHER),
        ("full (20094) on a target", ON_OTHER, "20094", ["activate|" + W_OTHER, "rebuild full|" + W_OTHER], [],
         W_OTHER),
        ("run on a target", ON_OTHER, "20095", ["activate|" + W_OTHER, "run|" + W_OTHER], [], W_OTHER),
        ("debug on a target", ON_OTHER, "20096",
         ["activate|" + W_OTHER, "prepare debug|" + W_OTHER, "debug|" + W_OTHER], [], W_OTHER),
        ("incremental on the workspace", ON_WORKSPACE, "20057",
         ["rebuild incremental|" + W_OTHER, "rebuild incremental|" + W_APP], [], W_APP),
        ("full on the workspace", ON_WORKSPACE, "20094", ["rebuild full|" + W_OTHER, "rebuild full|" + W_APP], [],
         W_APP),
        ("run on the workspace", ON_WORKSPACE, "20095", [], ["main 0x111 1024 0"], W_APP),
        ("debug on the workspace", ON_WORKSPACE, "20096", [], ["main 0x111 1026 0"], W_APP),
        ("incremental on a library", ON_LIBRARY, "20057", [], [], None),
    ]
    for case, selection, command, steps, frame, current in SCOPES:
        code, lines = host(*selection, "--frame-command", command, "--libpainter", "targets")
        checks.true("%s: kxdevhost ends normally (%d)" % (case, code), code == 0)
        checks.equal("%s: the steps" % case, [l[len("build "):] for l in lines if l.startswith("build ")], steps)
        checks.equal("%s: the IDE's commands" % case, [l for l in lines if l.startswith("main 0x111 ")], frame)
        if current:
            checks.true("%s: current after it: %r" % (case, targets(lines)), current + " current" in targets(lines))


def target_changes():
    """The report tool, Migrate and Remove Target."""
    reset()
    # The report tool rebuilds its application; the selected target is not built.
    code, lines = host(*ON_OTHER, "--frame-command", "20057", mode="2")
    checks.true("report tool: kxdevhost ends normally (%d)" % code, code == 0)
    checks.equal("report tool: no target is built",
                 [l for l in lines if l.startswith(("build activate", "build rebuild"))], [])

    # Migrate: the dialog in the selected target, cancelled; the target stays current.
    for command in ("20026", "20106"):
        code, lines = host(*ON_OTHER, "--dialog", "?1007;2", "--frame-command", command, "--libpainter", "targets")
        checks.true("migrate %s: the dialog was shown: %r" % (command, lines), "DIALOG: Migrate Application" in lines)
        checks.equal("migrate %s: the target is current" % command, targets(lines), [W_OTHER + " current", W_APP])

    # Library List: the target's dialog; OK writes the list and makes the target current.
    code, lines = host(*ON_OTHER, "--dialog", "?1004;1004=other.kxl\r\napp.kxl;1", "--frame-command", "20308",
                       "--libpainter", "targets")
    checks.true("library list: the dialog showed the list: %r" % lines, "1004: other.kxl" in lines)
    checks.equal("library list: written", read_values(other).get("liblist"), "other.kxl;app.kxl;")
    checks.equal("library list: the target is current", targets(lines), [W_OTHER + " current", W_APP])
    reset()

    # Remove Target.
    REMOVALS = [
        # (case, the target removed, workspace entries after, CurrentTarget after, model after)
        ("the current target", app, ["other.kxt"], None, [W_OTHER + " current"]),
        ("another target", other, ["app.kxt"], "app.kxt", [W_APP + " current"]),
    ]
    for case, removed, entries, named, model in REMOVALS:
        reset()
        code, lines = host(*tree(windows_path(removed), windows_path(removed)), "--frame-command", "20098",
                           "--libpainter", "targets")
        checks.true("remove %s: kxdevhost ends normally (%d)" % (case, code), code == 0)
        checks.equal("remove %s: the workspace file read back" % case, read_workspace(wsfile), (entries, named))
        checks.equal("remove %s: the model" % case, targets(lines), model)
        checks.equal("remove %s: no box" % case, [l for l in lines if l.startswith("box ")], [])
    reset()
    os.chmod(wsfile, stat.S_IREAD)
    code, lines = host(*tree(W_APP, W_APP), "--frame-command", "20098", "--libpainter", "targets")
    checks.equal("a read-only workspace: its box", [l for l in lines if l.startswith("box ")],
                 ["box Library|Workspace %s is read-only - cannot complete operation." % windows_path(wsfile)])
    with open(wsfile, newline="") as f:
        checks.equal("a read-only workspace: the file as it was", f.read(), WS_TEXT)
    checks.equal("a read-only workspace: the model keeps both", targets(lines), [W_OTHER, W_APP + " current"])
    reset()


def projects_and_libraries():
    """Projects, deleted entries and the runtime library."""
    reset()
    # Run, Debug, Publish and Deploy of a project.
    in_app = ["--libpainter", "view", "list", "--lbrowser", "root", "file://" + windows_path(lib), "--lbrowser",
              "select", "p_run"]
    PROJECTS = [
        # (command, the double's last line, the frame's requests)
        ("20300", "generator run", []),
        ("20303", "generator debug", []),
        ("20310", None, ["request 2 1076 p_run|%s|1" % windows_path(lib)]),
        ("20092", None, ["request 2 1076 p_run|%s" % windows_path(lib)]),
    ]
    for command, recorded, requests in PROJECTS:
        reset()
        code, lines = host("--generator-double", DOUBLE, *in_app, "--frame-command", command)
        checks.true("project %s: kxdevhost ends normally (%d)" % (command, code), code == 0)
        generator = [l for l in lines if l.startswith("generator ")]
        checks.equal("project %s: the builder's last step" % command, generator[-1:], [recorded] if recorded else [])
        checks.equal("project %s: the requests" % command, [l for l in lines if l.startswith("request ")], requests)
        values = read_values(app)
        if recorded:
            checks.equal("project %s: the run project recorded" % command,
                         (values.get("RunProjectName"), values.get("RunProjectLib")), ("p_run", "app.kxl"))
        else:
            checks.true("project %s: no run project: %r" % (command, values), "RunProjectName" not in values)
    # A library that is in no target: its label is reported, nothing runs.
    stray = os.path.join(folder, "stray.kxl")
    run("kxlibtool", "create", windows_path(stray), "--unicode")
    put_entry(windows_path(stray), "p_run.srj", project.encode("utf-16-le"))
    put_entry(windows_path(stray), "p_run.jjj", b"compiled project")
    code, lines = host("--generator-double", DOUBLE, "--libpainter", "view", "list", "--lbrowser", "root",
                       "file://" + windows_path(stray), "--lbrowser", "select", "p_run", "--frame-command", "20300")
    checks.equal("a project outside the targets: reported",
                 [l.split("|", 1)[1] for l in lines if l.startswith("box ")],
                 ["p_run is not in any target in your current workspace."])
    checks.equal("a project outside the targets: nothing runs", [l for l in lines if l == "generator run"], [])

    # Three entries deleted at once: three requests, each of its own.
    for name in ("w_a.win", "w_b.win", "d_c.gvo"):
        put_entry(windows_path(lib), name, b"entry")
    code, lines = host("--libpainter", "view", "list", "--lbrowser", "root", "file://" + windows_path(lib),
                       "--lbrowser", "select", "w_a", "w_b", "d_c", "--answer", "2", "--frame-command", "1266",
                       "--frame-command", "20088")
    checks.equal("deleted entries: each announced intact", sorted(l for l in lines if l.startswith("deleted ")),
                 ["deleted 1002 w_a|" + windows_path(lib), "deleted 1002 w_b|" + windows_path(lib),
                  "deleted 1006 d_c|" + windows_path(lib)])

    # Build Runtime Library.
    kxd = os.path.join(folder, "app.kxd")
    missing = windows_path(os.path.join(folder, "missing.kxr"))
    code, lines = host(*ON_LIBRARY, "--dialog", "?10400;?10403;10407=%s;1;10407=;1" % missing, "--frame-command",
                       "20015", "--libpainter", "targets")
    checks.true("runtime library: kxdevhost ends normally (%d)" % code, code == 0)
    checks.equal("runtime library: the dialog's name and format",
                 [l for l in lines if l.startswith(("DIALOG: ", "10400: ", "10403: "))],
                 ["DIALOG: Build Runtime Library", "10400: " + windows_path(kxd),
                  "10403: Korvexstudio Dynamic Library"])
    checks.equal("runtime library: a missing resource file refused",
                 [l for l in lines if l.startswith("box ")],
                 ["box Library|The resource file %s does not exist." % missing])
    made = run("kxlibtool", "list", windows_path(kxd), check=False)[1] if os.path.exists(kxd) else ""
    checks.equal("runtime library: every entry but the object sources",
                 sorted(line.split("\t")[0] for line in made.splitlines() if line),
                 ["p_run.jjj", "w_main.win"])
    checks.equal("runtime library: with their bytes", library_entry(windows_path(kxd), "w_main.win"),
                 b"compiled window")
    checks.equal("runtime library: the library's target current", targets(lines), [W_OTHER, W_APP + " current"])
    os.remove(kxd)
    code, lines = host(*ON_LIBRARY, "--dialog", "2", "--frame-command", "20015")
    checks.true("runtime library cancelled: the dialog was shown", "DIALOG: Build Runtime Library" in lines)
    checks.true("runtime library cancelled: nothing made", not os.path.exists(kxd))
    run("kxlibtool", "create", windows_path(kxd), "--unicode")
    code, lines = host("--libpainter", "view", "list", "--lbrowser", "root", "file://" + windows_path(folder),
                       "--lbrowser", "select", "app.kxd", "--dialog", "1", "--frame-command", "20015")
    checks.equal("a runtime library's item: selected", [l for l in lines if "missing" in l], [])
    checks.equal("a runtime library's item: no dialog", [l for l in lines if l.startswith("DIALOG: ")], [])


def view_commands():
    """Create Executable, the IDE's commands and New."""
    reset()
    kxd = os.path.join(folder, "app.kxd")
    if os.path.exists(kxd):
        os.remove(kxd)
    code, lines = host("--libpainter", "view", "tree", "--dialog", "?10411*;10411#1;1", "--frame-command", "2288")
    checks.true("create executable: kxdevhost ends normally (%d)" % code, code == 0)
    checks.equal("create executable: the target's libraries", [l for l in lines if l.startswith("10411: ")],
                 ["10411: " + windows_path(lib)])
    made = run("kxlibtool", "list", windows_path(kxd), check=False)[1] if os.path.exists(kxd) else ""
    checks.equal("create executable: the chosen library's runtime library",
                 sorted(line.split("\t")[0] for line in made.splitlines() if line), ["p_run.jjj", "w_main.win"])
    # A refresh of the views after a command gives the host a second round of its messages
    # (a posted command is read after the first when the browser keeps the queue busy).
    SETTLE = ["--frame-command", "20088"]
    COMMANDS = [("114", "main 0x111 114 0"), ("20117", "main 0x111 1108 0"), ("20119", "main 0x111 173 0")]
    for command, posted in COMMANDS:
        code, lines = host(*ON_OTHER, "--frame-command", command, *SETTLE)
        checks.equal("command %s: posted" % command, [l for l in lines if l.startswith("main 0x111 ")], [posted])
    ini = os.path.join(folder, "kx.ini")
    NEW = [("the workspace", ON_WORKSPACE, "1"), ("an application target", ON_OTHER, "3")]
    for case, selection, page in NEW:
        write(ini, "[kx]\r\n")
        code, lines = host(*selection, "--frame-command", "20097", *SETTLE, ini=ini)
        checks.equal("new on %s: posted" % case, [l for l in lines if l.startswith("main 0x111 ")],
                     ["main 0x111 1108 1"])
        with open(ini, encoding="latin-1") as f:
            checks.true("new on %s: NewSelection=%s" % (case, page), "NewSelection=" + page in f.read().replace(" ", ""))

    # Back, Forward and Up One Level move the list browser (its history read back).
    code, lines = host("--libpainter", "view", "list", "--lbrowser", "root", "file://" + windows_path(lib),
                       "--lbrowser", "root", "file://" + windows_path(folder), "--frame-command", "20077",
                       "--lbrowser", "history", "--frame-command", "20079", "--lbrowser", "history",
                       "--frame-command", "20081", "--lbrowser", "history")
    here = os.path.basename(folder)
    checks.equal("back, forward, up: the history after each", [l for l in lines if l.startswith("back ")],
                 ["back 1 My Computer forward 1 " + here, "back 1 app.kxl forward 0 -", "back 1 %s forward 0 -" % here])

    # Select All: every row of the list view.
    code, lines = host("--libpainter", "view", "list", "--lbrowser", "root", "file://" + windows_path(lib),
                       "--lbrowser", "select", "w_main", "--frame-command", "1268", "--lbrowser", "selected")
    checks.equal("select all: every row", sorted(l for l in lines if l.startswith("selected ")),
                 ["selected p_run", "selected w_main"])

    made = os.path.join(folder, "made.kxl")
    code, lines = host("--libpainter", "view", "tree", "--file-answer", "-", "--frame-command", "1610",
                       "--file-answer", windows_path(made), "--frame-command", "1610")
    checks.true("create library: kxdevhost ends normally (%d)" % code, code == 0)
    listed = run("kxlibtool", "list", windows_path(made), check=False) if os.path.exists(made) else (1, "")
    checks.equal("create library: an empty library made", listed, (0, ""))
    checks.equal("create library: one dialog each", len([l for l in lines if l.startswith("file-dialog ")]), 2)

    # Build Deployment on the report project: the current project builds it.
    gvp = os.path.join(folder, "sales.gvp")
    write(gvp, 'type "Gridvale Designer";\r\nappname "Default";\r\nliblist "app.kxl;";\r\n')
    code, out = run("kxdevhost", "--reg-root", ROOT, "--mode", "8", "--project", windows_path(gvp), "--libpainter",
                    "open", "--libpainter", "view", "tree", "--tbrowser", "root",
                    "file://" + windows_path(gvp) + "?type=Gridvale Project", "--tbrowser", "select", "sales.gvp",
                    "--frame-command", "20120", check=False)
    checks.equal("build deployment: the project's step", [l for l in out.splitlines() if l.startswith("build ")],
                 ["build build deployment|" + windows_path(gvp)])


def read_entries(path, name):
    """The list entries of the key file's block `name`."""
    entries, inside = [], False
    with open(path, encoding="utf-8") as f:
        for line in f.read().splitlines():
            text = line.strip()
            if text == "@begin " + name:
                inside = True
            elif text == "@end;":
                inside = False
            elif inside and text.startswith('"') and text.endswith('";'):
                entries.append(text[1:-2].replace("\\\\", "\\"))
    return entries


def net_assemblies():
    """.NET Assemblies on a .NET target."""
    net = ('type "DNWIN";\r\nappname "other";\r\napplib "other.kxl";\r\nliblist "other.kxl;";\r\n'
           '@begin Assemblies\r\n "1&System|C:\\\\gac\\\\System.dll";\r\n "2&Local|Local.dll";\r\n@end;\r\n')
    before = ["1&System|C:\\gac\\System.dll", "2&Local|Local.dll"]
    blocked = os.path.join(folder, "other.kxt.new")
    # The target's row in a list of its folder: selecting it leaves the current target alone.
    row = ["--libpainter", "view", "list", "--lbrowser", "root", "file://" + windows_path(folder), "--lbrowser",
           "select", "other.kxt"]
    unchanged = [W_OTHER, W_APP + " current"]
    CASES = [
        # (case, the watcher's script, read-only, the write blocked, shown, entries after, model after, box)
        ("OK", "?1001;?1002;1002=3&Extra\r\n  \r\n 4&More ;1", False, False, True, ["3&Extra", "4&More"],
         [W_OTHER + " current", W_APP], None),
        ("cancel", "1002=3&Extra;2", False, False, True, before, unchanged, None),
        ("unchanged", "1", False, False, True, before, unchanged, None),
        ("read-only", "1002=3&Extra;1", True, False, False, before, unchanged,
         "box .NET Assemblies|Target file '%s' is read-only - cannot complete operation." % W_OTHER),
        ("write fails", "1002=3&Extra;1", False, True, True, before, unchanged,
         "box .NET Assemblies|Cannot write the target file '%s'." % W_OTHER),
    ]
    for case, script, read_only, block, shown, entries, model, box in CASES:
        reset()
        write(other, net)
        if read_only:
            os.chmod(other, stat.S_IREAD)
        if block:
            # The target file is written beside itself first: a folder of that name stops it.
            os.mkdir(blocked)
        code, lines = host(*row, "--dialog", script, "--frame-command", "20309", "--libpainter", "targets")
        os.chmod(other, stat.S_IWRITE | stat.S_IREAD)
        if block:
            os.rmdir(blocked)
        checks.true("assemblies %s: kxdevhost ends normally (%d)" % (case, code), code == 0)
        checks.equal("assemblies %s: the dialog" % case, [l for l in lines if l.startswith("DIALOG: ")],
                     ["DIALOG: .NET Assemblies"] if shown else [])
        if case == "OK":
            at = lines.index("1002: " + before[0]) if "1002: " + before[0] in lines else -1
            checks.equal("assemblies: the dialog showed the file and the entries",
                         ["1001: " + W_OTHER in lines, lines[at + 1] if at >= 0 else None], [True, before[1]])
        checks.equal("assemblies %s: the target file read back" % case, read_entries(other, "Assemblies"), entries)
        if entries == before:
            with open(other, newline="") as f:
                checks.equal("assemblies %s: the file as it was" % case, f.read(), net)
        checks.equal("assemblies %s: the current target" % case, targets(lines), model)
        checks.equal("assemblies %s: the box" % case, [l for l in lines if l.startswith("box ")], [box] if box else [])
        checks.equal("assemblies %s: nothing left beside the target" % case,
                     [n for n in os.listdir(folder) if n.startswith("other.kxt.")], [])
    reset()


run_share(scopes, target_changes, projects_and_libraries, view_commands, net_assemblies)
checks.done()
