"""kxdevhost --migrate: progress texts to the status bar or the "Default" output tab and
a stop request; lines to the output tab; library copies read back with kxlibtool (the
list of compiled entries, a missing source and a failed entry answered yes and no, a
library never copied onto itself); a migration run and rebuilds in workspace mode with
their tab sections, the source-control module's calls, the busy session's refusal, and
the migration log named after the target file (read back by its time format); the
dialog cancelled, and a list naming an earlier release's extension library refused."""
import datetime
import os
import re

import kxcheck

checks = kxcheck.Checks()
wp = kxcheck.windows_path


def window(name, parent="window"):
    return ("forward\r\nglobal type %s from %s\r\nend type\r\nend forward\r\n\r\n"
            "global type %s from %s\r\nend type\r\nglobal %s %s\r\n" % (name, parent, name, parent, name, name))


def lines_of(*args):
    return kxcheck.run("kxdevhost", *args)[1].splitlines()


# Progress texts: kinds 0-4 with library and entry, 5 restores the status bar; in
# workspace mode with the tab in use they go to the tab, and a stop request answers 0.
progress = ["--migrate", "progress", "0", "-", "-", "--migrate", "progress", "1", "w_a.srw", "C:\\l.kxl",
            "--migrate", "progress", "3", "w_a", "C:\\l.kxl", "--migrate", "progress", "4", "f.x.srf", "C:\\l.kxl",
            "--migrate", "progress", "5", "-", "-"]
checks.equal("progress on the status bar", lines_of("--status-lines", *progress),
             ["status 50093|Inspecting application dependencies...", "1",
              "status 50093|Creating type C:\\l.kxl(w_a)...", "1",
              "status 50093|Rebuilding type ( pass 2 ) C:\\l.kxl(w_a)...", "1",
              "status 50093|Regenerating C:\\l.kxl(f.x)...", "1", "status 150|", "1"])
checks.equal("progress on the tab", lines_of("--status-lines", "--mode", "0x10", "--migrate", "tabs", "1", "0", "0",
                                            *progress[:10]),
             ["output Default|Inspecting application dependencies...", "1",
              "output Default|Creating type C:\\l.kxl(w_a)...", "1"])
checks.equal("a stop request", lines_of("--mode", "0x10", "--migrate", "tabs", "1", "1", "0", *progress[:5]),
             ["output Default|Inspecting application dependencies...", "0"])

# Lines to the tab: only in workspace mode, and when the tab is not in use only errors.
checks.equal("output lines", lines_of("--migrate", "output", "Error: x", "--mode", "0x10", "--migrate", "output",
                                      "plain", "--migrate", "output", "Error: y", "--migrate", "tabs", "1", "0", "0",
                                      "--migrate", "output", "plain"),
             ["0", "0", "output Default|Error: y", "1", "output Default|plain", "1"])

with kxcheck.temp_dir() as tmp:
    def source(name, text):
        path = os.path.join(tmp, name + ".txt")
        with open(path, "wb") as f:
            f.write(text.encode("utf-16-le"))
        return wp(path)

    folder = os.path.join(tmp, "dir.v2")
    os.mkdir(folder)
    lib = wp(os.path.join(folder, "a.kxl"))
    app = "forward\r\nglobal type app from application\r\nend type\r\nend forward\r\n\r\n" \
          "global type app from application\r\nend type\r\nglobal app app\r\n"
    kxcheck.run("kxdevhost", "--cp", "start", "--cp", "create", lib, "the comment", "--cp", "init", lib, "-", "-",
                "--cp", "import", lib, "app", "0", source("app", app), "",
                "--cp", "import", lib, "w_base", "7", source("w_base", window("w_base")), "", "--cp", "stop")
    listed = kxcheck.run("kxlibtool", "list", lib)[1].splitlines()
    names = sorted(line.split("\t")[0] for line in listed)

    # Copies: every entry, the compiled ones listed; a copy onto itself does nothing.
    copy = wp(os.path.join(tmp, "copy.kxl"))
    out = lines_of("--status-lines", "--migrate", "copy", lib, copy, "list", "--migrate", "copy", lib, lib,
                   "--migrate", "copy", lib, lib.replace("a.kxl", "..\\dir.v2\\a.kxl"))
    checks.equal("copy result and list", [line for line in out if not line.startswith("status")],
                 ["1", "entry a app.apl", "entry w w_base.win", "0", "0"])
    checks.equal("source entries shown", [line for line in out if line.startswith("status 50015")],
                 ["status 50015|Copying %s(app.sra)..." % lib, "status 50015|Copying %s(w_base.srw)..." % lib])
    copied = kxcheck.run("kxlibtool", "list", copy)[1].splitlines()
    checks.equal("copied entries", sorted(line.split("\t")[0] for line in copied), names)
    for name in names:
        checks.equal("copied " + name, kxcheck.library_entry(copy, name), kxcheck.library_entry(lib, name))
    checks.equal("the source is intact", kxcheck.run("kxlibtool", "list", lib)[1].splitlines(), listed)

    # A missing source and a target that is no library: Yes goes on (1), No stops (0).
    missing = wp(os.path.join(tmp, "none.kxl"))
    not_library = os.path.join(tmp, "plain.kxl")
    with open(not_library, "w") as f:
        f.write("no library")
    out = lines_of("--answer", "6", "--migrate", "copy", missing, copy, "--answer", "7", "--migrate", "copy", missing,
                   copy, *["--answer", "6"] * 4, "--migrate", "copy", lib, wp(not_library), "--answer", "7",
                   "--migrate", "copy", lib, wp(not_library))
    boxes = [line for line in out if line.startswith("box")]
    checks.equal("copy answers", [line for line in out if not line.startswith("box")], ["1", "0", "1", "0"])
    checks.equal("copy boxes", boxes[:3],
                 ["box Copy|Library '%s' does not exist. Continue?\\n" % missing] * 2 +
                 ["box Copy|Copy of '%s(app.apl)' failed. Continue?\\n" % lib])
    # One box for each of the four entries, then one for the first of the next copy.
    checks.equal("no goes no further", len(boxes), 7)
    with open(not_library) as f:
        checks.equal("the file that is no library is kept", f.read(), "no library")

    # A migration run and rebuilds over the target of the application.
    target = os.path.join(folder, "app.kxt")
    change = ["--mode", "0x10", "--call", "kxdv_change_current_application", "5", "s:app", "s:" + lib, "a:" + lib,
              "s:" + wp(target), "s:KX"]
    srcctl = ["--migrate", "srcctl", wp(os.path.join(os.environ["KX_BIN_DIR"], "..", "srcctl", "kxsrcctl.dll"))]
    out = lines_of(*change, *srcctl, "--migrate", "run")
    tab = [line for line in out if line.startswith(("output", "srcctl", "build"))]
    checks.equal("migration run", [tab[0], tab[1], tab[2], tab[3]],
                 ["srcctl SetSourceControlParam 1", "build begin 1", "output Default|@section Migrate|Migrate of target app",
                  "output Default|@title Migrate|null"])
    checks.equal("migration end", tab[-3:], ["output Default|@end", "output Default|@end-idle",
                                           "srcctl SetSourceControlParam 0"])
    checks.equal("migration result", out[-1], "1")
    # The log beside the target, named after its file, never cut at the folder's ".".
    log = os.path.join(folder, "app_mig.log")
    checks.true("log in the target's folder", os.path.exists(log))
    checks.true("no log cut at the folder", not os.path.exists(os.path.join(tmp, "dir_mig.log")))
    with open(log, "rb") as f:
        for line in f.read().decode("utf-8", "replace").splitlines():
            checks.true("log line " + line, re.match(r"^\d{4}/\d\d/\d\d \d\d:\d\d:\d\d\t", line))
    # An older library in the session's list: the migration's fix-ups are logged, a line
    # each: the time, a tab, the message.
    ext = wp(os.path.join(folder, "ext.kxl"))
    kxcheck.run("kxlibtool", "create", ext, "--single-byte", "")
    body = os.path.join(tmp, "w_ext.txt")
    with open(body, "wb") as f:
        f.write((window("w_ext") + "\r\ntype prototypes\r\n"
                 "function string GetName (long al_id) library \"names.dll\"\r\nend prototypes\r\n").encode("ascii"))
    kxcheck.run("kxlibtool", "put", ext, "w_ext.srw", wp(body))
    lines_of("--ini", wp(os.path.join(tmp, "ext.ini")), "--put-path", lib, "app", lib + ";" + ext, "--open", "app", lib, "-", "1", "0", "--mode", "0x10",
             "--call", "kxdv_change_current_application", "5", "s:app", "s:" + lib, "a:" + lib + "|" + ext,
             "s:" + wp(os.path.join(folder, "ext.kxt")), "s:KX", "--migrate", "run")
    with open(os.path.join(folder, "ext_mig.log"), "rb") as f:
        logged = f.read().decode("utf-8").splitlines()
    stamps = []
    for line in logged:
        stamp, _, message = line.partition("\t")
        try:
            stamps.append(datetime.datetime.strptime(stamp, "%Y/%m/%d %H:%M:%S"))
        except ValueError:
            checks.true("time of log line " + line, False)
    checks.true("fix-ups logged", len(logged) > 0 and len(stamps) == len(logged))
    checks.true("the alias fix-up", any("ALIAS FOR" in line and "GetName" in line for line in logged))

    out = lines_of(*change, "--migrate", "tabs", "1", "0", "0", "--migrate", "rebuild", "1", "1",
                   "--migrate", "tabs", "1", "0", "1", "--migrate", "rebuild", "0", "1",
                   "--migrate", "tabs", "0", "0", "0", "--migrate", "rebuild", "0", "1")
    tab = [line for line in out if line.startswith(("output Default|@", "output Default|-----", "build"))]
    checks.equal("rebuild sections", tab,
                 ["output Default|@title Build|Full building of app",
                  "output Default|----- Finished full rebuild of target app", "output Default|@end",
                  "output Default|----- Finished incremental build of target app", "output Default|@end",
                  "build begin 1", "output Default|@section Build|Building runtime library of target app",
                  "output Default|@title Build|null",
                  "output Default|----- Finished incremental build of target app", "output Default|@end",
                  "output Default|@end-idle"])
    checks.equal("busy rebuild", lines_of(*change, "--busy", "1", "--migrate", "rebuild", "1", "0")[-4:],
                 ["output Default|@end", "output Default|@end-idle",
                  "box Rebuild|KX cannot rebuild while painter is open.\\n", "0"])

    # The dialog: Cancel while idle closes it; an earlier release's extension library in
    # the list is refused before anything runs.
    checks.equal("dialog cancelled", lines_of("--dialog", "?102;2", "--migrate", "dialog"),
                 ["DIALOG: Migrate Application", "102: All libraries should be backed up prior to migration.", "2"])
    out = lines_of("--dialog", "1007=C:\\x\\kxejbclient120.kxd;1;2", "--migrate", "dialog")
    checks.true("extension library refused", any(line.startswith("box Application|The application includes "
                                                                  "references to shared KXD files.") for line in out))
    checks.equal("nothing migrated", [line for line in out if line.startswith(("build", "srcctl"))], [])
    checks.equal("dialog result", out[-1], "2")

    # Without workspace mode the dialog's control 101 shows the progress. A run goes to
    # its end and the dialog answers 1; Cancel pressed during a run stops the compiler at
    # its next report, and the dialog answers 2, the application not migrated.
    opened = ["--open", "app", lib, "-", "1", "0"]
    out = lines_of(*opened, "--migrate", "watch", "0", "--dialog", "1", "--migrate", "dialog")
    progress = [line for line in out if line.startswith("dialog 101|")]
    checks.equal("whole run's first texts", progress[:2],
                 ["dialog 101|Inspecting application dependencies...", "dialog 101|Creating type %s(app)..." % lib])
    checks.true("whole run regenerates",
                bool(progress) and progress[-1].startswith("dialog 101|Regenerating %s(" % lib))
    checks.equal("whole run's result", out[-1], "1")
    out = lines_of(*opened, "--migrate", "watch", "2", "--dialog", "1", "--migrate", "dialog")
    checks.equal("cancelled run's texts", [line for line in out if line.startswith("dialog 101|")], progress[:2])
    checks.equal("cancelled run's result", out[-1], "2")

    # An application library of the earlier version where opening makes the application
    # object: the migration offered runs in the run-time's built-in application, converts
    # the library, and makes the application object that the library lacks; the opening
    # then finds it.
    style = wp(os.path.join(tmp, "style.kxl"))
    kxcheck.run("kxdevhost", "--cp", "start", "--cp", "create", style, "", "--cp", "stop")
    older = wp(os.path.join(tmp, "older.kxl"))
    kxcheck.run("kxlibtool", "create", older, "--single-byte", "older")
    body = os.path.join(tmp, "w_old.txt")
    with open(body, "wb") as f:
        f.write(window("w_old").encode("ascii"))
    kxcheck.run("kxlibtool", "put", older, "w_old.srw", wp(body))
    out = lines_of("--mode", "2", "--style-lib", style, "--answer", "6", "--open", "x", older, "-", "0", "0")
    checks.true("migration offered", any(line.startswith("box ") and "require migration" in line for line in out))
    checks.equal("opened after the migration", out[-1:], ["0x00000000"])
    entries = [line.split("\t")[0] for line in kxcheck.run("kxlibtool", "list", older)[1].splitlines()]
    checks.true("application object made again", "default.sra" in entries and "default.apl" in entries)
    checks.true("the window migrated", "w_old.srw" in entries and "w_old.win" in entries)
checks.done()
