"""The library painter's read-only "Properties" sheet of .NET items (command 20307) through
kxdevhost's --libpainter group and the dialog watcher, over what kxnetmeta reads of an
assembly mcs compiled (BUILD/bin/netmeta/items/Samples.dll): an assembly's page shows its name and file, a type's and an enumeration's their
simple and full names, a method's and a property's their prototype and the object that has
them; the sheet's one button reads Close; nothing selected shows no sheet. The "Target
Properties" dialog of a workspace target (command 20025): its file, title, description and
library list shown; OK writes what changed into the target file (read back), Cancel writes
nothing, a read-only target file gets the painter's box and stays as it was. The open
workspace's sheet (its file, targets and current target, the choice written into the file)
and the current report project's sheet (the target's over the project file)."""
# kx_add_test: FOCUS
import os

from kxcheck import BIN, Checks, run, temp_dir, windows_path

checks = Checks()
ROOT = "Software\\KxdevhostLibraryItemProperties\\%d" % os.getpid()
# The watcher reads a page's two texts and the sheet's button, then presses it.
NAMES, PROTOTYPE = "?30766;?30765;?1;1", "?30766;?30764;?1;1"
SAMPLES = os.path.join(BIN, "netmeta", "items", "Samples.dll")


def host(*args):
    return [line for line in run("kxdevhost", "--reg-root", ROOT, *args)[1].splitlines()
            if not line.startswith(("wine:", "notify ", "bnotify "))]


def sheets(lines):
    """The sheets the watcher read: one list of "ID: TEXT" lines per "DIALOG:" line."""
    found = []
    for line in lines:
        if line.startswith("DIALOG:"):
            found.append([line])
        elif found and line.split(":")[0].isdigit() and ": " in line:
            found[-1].append(line)
    return found


def workspace(folder):
    """A workspace of one target with one library and the assembly "Samples"."""
    wsfile, target = os.path.join(folder, "app.kxw"), os.path.join(folder, "app.kxt")
    with open(wsfile, "w") as f:
        f.write('Save Format v3.0\r\n@begin Targets\r\n "app.kxt";\r\n@end;\r\n')
    with open(target, "w") as f:
        f.write('type "KX";\r\nappname "app";\r\napplib "one.kxl";\r\nliblist "one.kxl;";\r\n'
                '@begin Assemblies\r\n "7&Samples|%s";\r\n@end;\r\n' % windows_path(SAMPLES).replace("\\", "\\\\"))
    run("kxlibtool", "create", windows_path(os.path.join(folder, "one.kxl")), "--unicode")
    return ["--mode", "1", "--workspace", windows_path(wsfile), "--target", windows_path(target)], target


def net_items():
    """Each .NET item kind's page and texts."""
    with temp_dir() as folder:
        dev, target = workspace(folder)
        turl = "file://" + windows_path(target)
        list_at = ["--libpainter", "open", "--libpainter", "view", "list", "--lbrowser", "root", turl]
        # (case, the steps from the target's rows to the item, what the watcher reads, the
        # texts of the item's page)
        cases = [
            ("assembly: name and file", ["--lbrowser", "select", "Samples"], PROTOTYPE,
             ["30766: Samples", "30764: " + windows_path(SAMPLES)]),
            ("type: simple and full name", ["--lbrowser", "open", "Samples", "--lbrowser", "select", "Samples.Math"],
             NAMES, ["30766: Math", "30765: Samples.Math"]),
            ("enumeration: simple and full name",
             ["--lbrowser", "open", "Samples", "--lbrowser", "select", "Samples.Color"], NAMES,
             ["30766: Color", "30765: Samples.Color"]),
            ("method: prototype and object",
             ["--lbrowser", "open", "Samples", "--lbrowser", "open", "Samples.Math", "--lbrowser", "select",
              "Add( long a, long b ) returns long"], PROTOTYPE,
             ["30766: Add( long a, long b ) returns long", "30764: Math"]),
            ("property: prototype and object",
             ["--lbrowser", "open", "Samples", "--lbrowser", "open", "Samples.Math", "--lbrowser", "select",
              "double  Pi"], PROTOTYPE, ["30766: double  Pi", "30764: Math"]),
        ]
        for name, steps, read, texts in cases:
            lines = host(*dev, "--dialog", read, *list_at, *steps, "--frame-command", "20307")
            checks.equal(name, sheets(lines), [["DIALOG: Properties", *texts, "1: Close"]])
        lines = host(*dev, "--dialog", NAMES, *list_at, "--lbrowser", "select", "--frame-command", "20307")
        checks.equal("nothing selected: no sheet", sheets(lines), [])


def target_properties():
    """The target's dialog: shown, written on OK, kept on Cancel, refused when read-only."""
    with temp_dir() as folder:
        dev, target = workspace(folder)
        wtarget = windows_path(target)
        at_target = ["--libpainter", "open", "--libpainter", "view", "tree", "--tbrowser", "root",
                     "file://" + wtarget, "--tbrowser", "select", wtarget, "--frame-command", "20025"]
        with open(target, encoding="utf-8") as f:
            before = f.read()
        lines = host(*dev, "--dialog", "?1001;?1002;?1003;?1004;2", *at_target)
        checks.equal("shown as the file holds it", sheets(lines),
                     [["DIALOG: Target Properties", "1001: " + wtarget, "1002: ", "1003: ", "1004: one.kxl"]])
        checks.equal("Cancel writes nothing", open(target, encoding="utf-8").read(), before)
        lines = host(*dev, "--dialog", "1002=Sales;1003=The \"sales\" app;1004=one.kxl\r\n two.kxl \r\n\r\n;1",
                     *at_target)
        with open(target, encoding="utf-8") as f:
            written = f.read()
        checks.true("title, quoted description and libraries written (the list's ';' kept)",
                    'title "Sales";' in written and 'description "The \\"sales\\" app";' in written and
                    'liblist "one.kxl;two.kxl;";' in written)
        checks.true("the views are told", "notify 0x70000061" in run("kxdevhost", "--reg-root", ROOT, *dev, "--dialog",
                                                                       "1002=Other;1", *at_target)[1])
        os.chmod(target, 0o444)
        try:
            lines = host(*dev, "--dialog", "1002=Refused;1", *at_target)
        finally:
            os.chmod(target, 0o644)
        checks.true("a read-only target file gets the box", any(
            line.startswith("box ") and "cannot be read or written" in line for line in lines))
        checks.true("and stays as it was", 'title "Other";' in open(target, encoding="utf-8").read())


def workspace_properties():
    """The open workspace's sheet: its file, its targets, the current target; OK on another
    target writes it into the workspace file and makes it current (the views are told), a
    target whose file is gone is refused in the dialog, Cancel writes nothing, a read-only
    workspace file gets the box and no sheet."""
    with temp_dir() as folder:
        dev, target = workspace(folder)
        wsfile = os.path.join(folder, "app.kxw")
        other = os.path.join(folder, "sub", "other.kxt")
        os.makedirs(os.path.dirname(other))
        with open(other, "w") as f:
            f.write('type "KX";\r\nliblist "one.kxl;";\r\n')
        with open(wsfile, "w") as f:
            f.write('Save Format v3.0\r\n@begin Targets\r\n "app.kxt";\r\n "sub\\\\other.kxt";\r\n'
                    ' "gone.kxt";\r\n@end;\r\n')
        wtarget, wother, wgone = (windows_path(p) for p in (target, other, os.path.join(folder, "gone.kxt")))
        at_workspace = ["--libpainter", "open", "--libpainter", "view", "tree", "--tbrowser", "root",
                        "file://" + windows_path(wsfile), "--tbrowser", "select", "app.kxw", "--frame-command", "20025"]
        with open(wsfile, encoding="utf-8") as f:
            before = f.read()
        lines = host(*dev, "--dialog", "?1001;?1002*;?1003;2", *at_workspace)
        checks.equal("shown as the file holds it, the current target chosen", sheets(lines),
                     [["DIALOG: Workspace Properties", "1001: " + windows_path(wsfile),
                       "1002: " + "\t".join((wtarget, wother, wgone)), "1003: " + wtarget]])
        checks.equal("Cancel writes nothing", open(wsfile, encoding="utf-8").read(), before)
        lines = run("kxdevhost", "--reg-root", ROOT, *dev, "--dialog", "1003=%s;1;1003=%s;1" % (wgone, wother),
                    *at_workspace, "--call", "kxdv_get_lastopen_target_fullpathname", "0")[1].splitlines()
        checks.true("a target whose file is gone is refused: %r" % lines,
                    "box Workspace Properties|The target file %s does not exist." % wgone in lines)
        with open(wsfile, encoding="utf-8") as f:
            written = f.read()
        checks.true("the chosen target written as the file names it: %r" % written,
                    'CurrentTarget "sub\\\\other.kxt";' in written and written.startswith("Save Format v3.0"))
        checks.true("the views are told", "notify 0x70000061" in lines)
        checks.equal("and it is current", [line for line in lines if line.startswith("1 6 ")], ["1 6 " + wother])
        # Without a current target the file's own is chosen.
        lines = host("--mode", "1", "--workspace", windows_path(wsfile), "--dialog", "?1003;2", *at_workspace)
        checks.equal("the file's current target", sheets(lines), [["DIALOG: Workspace Properties", "1003: " + wother]])
        os.chmod(wsfile, 0o444)
        try:
            lines = host(*dev, "--dialog", "?1001;1", *at_workspace)
        finally:
            os.chmod(wsfile, 0o644)
        checks.equal("a read-only workspace file gets the box, no sheet",
                     [line for line in lines if line.startswith(("box ", "DIALOG:"))],
                     ["box Library|Workspace %s is read-only - cannot complete operation." % windows_path(wsfile)])


def project_properties():
    """The current report project's sheet is the target's over the project file: shown,
    written on OK, refused with the box when read-only."""
    with temp_dir() as folder:
        project = os.path.join(folder, "sales.gvp")
        with open(project, "w") as f:
            f.write('type "Gridvale Designer";\r\nappname "Default";\r\nliblist "one.kxl;";\r\n')
        wproject = windows_path(project)
        at_project = ["--mode", "8", "--project", wproject, "--libpainter", "open", "--libpainter", "view", "tree",
                      "--tbrowser", "root", "file://" + wproject + "?type=Gridvale Project", "--tbrowser", "select",
                      "sales.gvp", "--frame-command", "20025"]
        lines = host("--dialog", "?1001;?1004;1002=Sales;1", *at_project)
        checks.equal("shown", sheets(lines), [["DIALOG: Project Properties", "1001: " + wproject, "1004: one.kxl"]])
        checks.true("the title written", 'title "Sales";' in open(project, encoding="utf-8").read())
        os.chmod(project, 0o444)
        try:
            lines = host("--dialog", "1002=Refused;1", *at_project)
        finally:
            os.chmod(project, 0o644)
        checks.equal("a read-only project file gets the box, no sheet",
                     [line for line in lines if line.startswith(("box ", "DIALOG:"))],
                     ["box Library|Project file '%s' is read-only - cannot complete operation." % wproject])


net_items()
target_properties()
workspace_properties()
project_properties()
checks.done()
