"""The library painter view's source-control commands over a CONNECTED provider (kxsccfake,
registered below a key that stands for HKEY_LOCAL_MACHINE, tracking what it checked out):
Check Out's OK in the source options dialog sends the entry's source file (the library's
folder and the source name) to the provider; the file the provider left is imported into
the library and compiled (`kxlibtool read`); the log names each entry and ends "Operation
Completed"; the IDE hears 0x70000057; Undo Check Out imports the reverted file. A source
that does not compile asks the compile-failure box: Cancel undoes the check-out and restores
the entry byte for byte, OK keeps the import. Check In sends the entry's export (the bytes
Export writes) and logs the provider's version, or the failure of a file still checked out.
Get Latest logs the provider's version; an entry whose rollback image cannot be written is
not imported. History and Properties name the entry's source file, and a file the provider
replaced is reloaded into the entry. Refresh Status reads one entry at once, a library
through the options dialog on the worker thread or, with "sccmultithread" 0, at once. A
cancelled options dialog sends nothing."""
# kx_add_test: FOCUS
import glob
import os

import fakescc
from kxcheck import BIN, Checks, library_entry, run, temp_dir, windows_path

checks = Checks()
ROOT = "Software\\KxdevhostLibrarySccCommands\\%d" % os.getpid()
MACHINE = ROOT + "_machine"


def window(name, body):
    return ("forward\r\nglobal type %s from window\r\nend type\r\nend forward\r\n\r\n"
            "global type %s from window\r\n%sEnd Type\r\nglobal %s %s\r\n" % (name, name, body, name, name))


def exported(name, text):
    return "$KXExportHeader$%s.srw\r\n$KXExportComments$\r\n%s" % (name, text)


def write(path, text):
    with open(path, "wb") as f:
        f.write(text.encode("utf-8"))


def source(lib, name):
    data = library_entry(windows_path(lib), name)
    return data.decode("utf-16-le") if data is not None else None


def fake_calls(log, function):
    if not os.path.exists(log):
        return []
    with open(log, encoding="latin-1") as f:
        return [line.rstrip("\r\n").split(" ", 1)[1] for line in f if line.startswith(function + " ")]


def log_lines(path):
    """The source-control log's lines (UTF-16 when it holds zero bytes)."""
    if not os.path.exists(path):
        return []
    with open(path, "rb") as f:
        data = f.read()
    if data[:2] == b"\xff\xfe":
        data = data[2:]
    text = data.decode("utf-16-le", errors="replace") if b"\0" in data else data.decode("latin-1")
    return [line for line in text.splitlines() if line.strip()]


def image_folder(lib):
    """The rollback image folder of a library: its name without the extension, "_" and the
    FNV-1a key of its lower-cased full path (UTF-16 units, low byte first)."""
    key = 2166136261
    for c in lib.lower():
        for byte in (ord(c) & 0xff, ord(c) >> 8):
            key = ((key ^ byte) * 16777619) & 0xffffffff
    prefix = os.environ.get("KX_WINEPREFIX") or os.path.join(os.path.dirname(BIN.rstrip("/")), "wine")
    temps = glob.glob(os.path.join(prefix, "drive_c", "users", "*", "Temp"))
    stem = os.path.splitext(lib.lower().replace("\\", "/").rsplit("/", 1)[-1])[0]
    return os.path.join(temps[0], "kxscc", "%s_%08x" % (stem, key))


with temp_dir() as folder:
    local = os.path.join(folder, "work")
    os.makedirs(local)
    wsfile, target = os.path.join(local, "app.kxw"), os.path.join(local, "app.kxt")
    write(wsfile, 'Save Format v3.0\r\n@begin Targets\r\n "app.kxt";\r\n@end;\r\n')
    write(target, 'type "KX";\r\nappname "app";\r\napplib "one.kxl";\r\nliblist "one.kxl";\r\n')
    lib = os.path.join(local, "one.kxl")
    run("kxlibtool", "create", windows_path(lib), "--unicode")
    first = window("w_thing", "")
    sources = os.path.join(folder, "sources")
    os.makedirs(sources)
    write(os.path.join(sources, "w_thing.srw"), exported("w_thing", first))
    write(os.path.join(sources, "w_other.srw"), exported("w_other", window("w_other", "")))
    ini = os.path.join(folder, "kx.ini")
    write(ini, "[library]\r\nsccmaxarraysize=30\r\n")
    # The entries imported and compiled by the painter's own import, before any provider.
    code, out = run("kxdevhost", "--ini", windows_path(ini), "--mode", "1", "--reg-root", ROOT, "--libpainter",
                    "open", "--libpainter", "view", "list", "--lbrowser", "root", "file://" + windows_path(local),
                    "--lbrowser", "select", "one.kxl", "--file-answer",
                    ";".join(windows_path(os.path.join(sources, n)) for n in ("w_thing.srw", "w_other.srw")),
                    "--frame-command", "1616", check=False)
    checks.equal("imported", source(lib, "w_thing.srw"), first)
    original = library_entry(windows_path(lib), "w_thing.srw"), library_entry(windows_path(lib), "w_thing.win")
    checks.true("compiled", original[1] is not None)

    fake_log, scc_log = os.path.join(folder, "fake.log"), os.path.join(folder, "scc.log")
    working = os.path.join(local, "w_thing.srw")
    os.environ["KX_SCCFAKE_LOG"] = windows_path(fake_log)
    fakescc.register(ROOT, MACHINE, folder, wsfile, local, delete_working=True)
    base = ["--ini", windows_path(ini), "--reg-root", ROOT, "--hklm", MACHINE, "--mode", "1", "--workspace",
            windows_path(wsfile), "--target", windows_path(target), "--scc", "create", "--scc", "connect", "--scc",
            "sleep", "1500", "--size", "640x480", "--libpainter", "open", "--libpainter", "view", "list",
            "--lbrowser", "root", "file://" + windows_path(lib)]

    def command(script, select, command_id, *answers, dialog="1", root=None, after=(), settings=None):
        for path in (fake_log, scc_log):
            if os.path.exists(path):
                os.remove(path)
        os.environ["KX_SCCFAKE_SCRIPT"] = script
        args = list(base)
        if settings:
            args[args.index(windows_path(ini))] = windows_path(settings)
        if root:
            args += ["--lbrowser", "root", "file://" + windows_path(root)]
        args += ["--lbrowser", "select", *select]
        for answer in answers:
            args += ["--answer", answer]
        args += ["--dialog", dialog, "--frame-command", str(command_id), *after]
        code, out = run("kxdevhost", *args, check=False)
        checks.true("kxdevhost ends normally (%d)" % code, code == 0)
        return out.splitlines()

    try:
        entry_text = windows_path(lib) + "(w_thing.srw)"
        # Check out: the provider's file is imported and compiled; the log names the entry.
        changed = window("w_thing", "integer ii_count\r\n")
        write(working, exported("w_thing", changed))
        lines = command("track=1;status.w_thing.srw=0x1;ex=0", ["w_thing"], 1624)
        checks.equal("the provider checked out the entry's source file", fake_calls(fake_log, "SccCheckout"),
                     ["1 " + windows_path(working)])
        checks.equal("the checked-out text is in the library", source(lib, "w_thing.srw"), changed)
        checks.true("the entry was compiled again", library_entry(windows_path(lib), "w_thing.win") is not None)
        log = log_lines(scc_log)
        checks.true("the log names the entry: %r" % log, any("Successfully checked out " + entry_text in l for l in log))
        run_lines = log[log.index("Checking out selected items..."):] if "Checking out selected items..." in log else []
        checks.equal("the command's run in the log: %r" % log, [l.split(" ", 2)[0] for l in run_lines[:3]],
                     ["Checking", "Successfully", "Operation"])
        checks.true("the run ends Operation Completed", len(run_lines) > 2 and run_lines[2] == "Operation Completed")
        checks.true("the IDE hears the change: %r" % lines, any(l.startswith("notify 0x70000057") for l in lines))
        checks.true("the working file is deleted (DelGenFiles 1)", not os.path.exists(working))

        # Undo check out: the file the provider gives back is imported again.
        write(working, exported("w_thing", first))
        command("track=1;status.w_thing.srw=0x1003;ex=0", ["w_thing"], 20023)
        checks.equal("undo: the provider reverted the file", fake_calls(fake_log, "SccUncheckout"),
                     ["1 " + windows_path(working)])
        checks.equal("undo: the reverted text is in the library", library_entry(windows_path(lib), "w_thing.srw"),
                     original[0])
        checks.true("undo logged: %r" % log_lines(scc_log),
                    any("Successfully reverted " + entry_text in l for l in log_lines(scc_log)))

        # A source that does not compile: Cancel undoes the check-out and restores the entry
        # byte for byte; the extended call is used when the provider has it.
        write(working, exported("w_thing", "global type w_thing from window\r\nevent open;\r\nreturn x +\r\n"))
        lines = command("track=1;status.w_thing.srw=0x1", ["w_thing"], 1624, "2")
        checks.true("the compile failure is asked: %r" % lines,
                    any(l.startswith("box Compile failure|One or more Korvexstudio objects failed to compile in "
                                     "your local KXL(s) after the checkout") for l in lines))
        checks.equal("the extended check-out ran", [c for c in fake_calls(fake_log, "SccCheckoutEx") if "w_thing" in c],
                     ["1 " + windows_path(working)])
        checks.equal("Cancel undoes the check-out", fake_calls(fake_log, "SccUncheckout"),
                     ["1 " + windows_path(working)])
        checks.equal("Cancel restores the entry's bytes",
                     (library_entry(windows_path(lib), "w_thing.srw"), library_entry(windows_path(lib), "w_thing.win")),
                     original)
        checks.true("the rollback is logged: %r" % log_lines(scc_log),
                    any("Rollback succeeded." in l for l in log_lines(scc_log)))
        # OK keeps the faulty import.
        write(working, exported("w_thing", "global type w_thing from window\r\nevent open;\r\nreturn x +\r\n"))
        command("track=1;status.w_thing.srw=0x1;ex=0", ["w_thing"], 1624, "1")
        checks.true("OK keeps the import", "return x +" in (source(lib, "w_thing.srw") or ""))
        write(working, exported("w_thing", first))
        command("track=1;status.w_thing.srw=0x1003;ex=0", ["w_thing"], 20023)
        checks.equal("undone again", library_entry(windows_path(lib), "w_thing.srw"), original[0])

        # Check in: the entry's source goes into its working file in the painter's export form
        # (the same bytes as Export writes), and the provider gets that file.
        fakescc.register(ROOT, MACHINE, folder, wsfile, local, delete_working=False)
        command("track=1;status.w_thing.srw=0x1;ex=0", ["w_thing"], 1624)
        if os.path.exists(working):
            os.chmod(working, 0o644)
            os.remove(working)
        lines = command("track=1;status.w_thing.srw=0x1003;version.w_thing.srw=2.1", ["w_thing"], 1622)
        checks.equal("check in: the provider got the working file",
                     [c for c in fake_calls(fake_log, "SccCheckinEx") if "w_thing" in c], ["1 " + windows_path(working)])
        export = os.path.join(folder, "export.srw")
        run("kxdevhost", "--ini", windows_path(ini), "--mode", "1", "--reg-root", ROOT, "--libpainter", "open",
            "--libpainter", "view", "list", "--lbrowser", "root", "file://" + windows_path(lib), "--lbrowser",
            "select", "w_thing", "--file-answer", windows_path(export), "--frame-command", "1614", check=False)
        with open(export, "rb") as f:
            export_bytes = f.read()
        kept = None
        if os.path.exists(working):
            with open(working, "rb") as f:
                kept = f.read()
        checks.equal("check in: the working file equals the export", kept, export_bytes)
        checks.true("check in: logged with the version: %r" % log_lines(scc_log),
                    windows_path(working) + " version 2.1 successfully checked in" in log_lines(scc_log))
        checks.true("check in: the IDE hears the change", any(l.startswith("notify 0x70000057") for l in lines))
        # A file the provider still reports checked out failed.
        os.chmod(working, 0o644)
        os.remove(working)
        lines = command("status.w_thing.srw=0x1003;ex=0", ["w_thing"], 1622)
        checks.true("check in refused by the provider: %r" % log_lines(scc_log),
                    "Failed to check in " + windows_path(working) in log_lines(scc_log))
        checks.true("nothing changed, no notice", not any(l.startswith("notify 0x70000057") for l in lines))

        # Get latest: an out-of-date entry is fetched, imported and compiled; the version the
        # provider reports is logged.
        newer = window("w_thing", "integer ii_newer\r\n")
        write(working, exported("w_thing", newer))
        lines = command("status.w_thing.srw=0x21;version.w_thing.srw=1.7", ["w_thing"], 20104)
        checks.equal("get latest: the provider got the file", fake_calls(fake_log, "SccGet"),
                     ["1 " + windows_path(working)])
        checks.equal("get latest: the library's text", source(lib, "w_thing.srw"), newer)
        checks.true("get latest: logged with the version: %r" % log_lines(scc_log),
                    any("Successful get of %s version 1.7" % entry_text in l for l in log_lines(scc_log)))
        checks.true("get latest: the IDE hears the change", any(l.startswith("notify 0x70000057") for l in lines))

        # An entry whose rollback image cannot be written (a folder holds the image's name) is
        # not imported, and the log says why.
        blocker = os.path.join(image_folder(windows_path(lib)), "w_thing.srw")
        os.makedirs(blocker)
        write(working, exported("w_thing", window("w_thing", "integer ii_unsafe\r\n")))
        lines = command("status.w_thing.srw=0x21", ["w_thing"], 20104)
        os.rmdir(blocker)
        os.rmdir(os.path.dirname(blocker))
        checks.equal("no image: the provider still got the file", fake_calls(fake_log, "SccGet"),
                     ["1 " + windows_path(working)])
        checks.equal("no image: the entry is not imported", source(lib, "w_thing.srw"), newer)
        checks.true("no image: logged: %r" % log_lines(scc_log),
                    "Unable to create rollback image for w_thing.srw" in log_lines(scc_log))

        # History and properties go to the provider for the entry's source file; when it answers
        # that it replaced the file, the file is imported into the entry.
        for command_id, function in ((20036, "SccHistory"), (20110, "SccProperties")):
            command("status.w_thing.srw=0x1", ["w_thing"], command_id, dialog="")
            checks.equal("%s of the entry's source file" % function, fake_calls(fake_log, function),
                         ["1 " + windows_path(working)])
        reloaded = window("w_thing", "integer ii_reloaded\r\n")
        write(working, exported("w_thing", reloaded))
        lines = command("status.w_thing.srw=0x1;rc.SccHistory=5", ["w_thing"], 20036, dialog="")
        checks.equal("a replaced file is reloaded into the entry", source(lib, "w_thing.srw"), reloaded)
        checks.true("the reload is logged: %r" % log_lines(scc_log),
                    "Reloading %s into KXL" % windows_path(working) in log_lines(scc_log))
        checks.true("the reload is announced", any(l.startswith("notify 0x70000057") for l in lines))

        # Refresh status: one entry at once without a dialog; a library through the options
        # dialog, on the worker thread while the engine works with threads ("sccmultithread"),
        # else at once (then the IDE hears of it).
        single = os.path.join(folder, "single.ini")
        write(single, "[library]\r\nsccmaxarraysize=30\r\nsccmultithread=0\r\n")
        REFRESH = [
            # (name, selection, root, dialog, settings, dialog expected, notified)
            ("one entry", ["w_thing"], None, "", None, False, True),
            ("a library, threads", ["one.kxl"], local, "1", None, True, False),
            ("a library, no threads", ["one.kxl"], local, "1", single, True, True),
        ]
        for name, select, root, dialog, settings, asked, notified in REFRESH:
            lines = command("status.w_thing.srw=0x1", select, 20058, dialog=dialog, root=root, settings=settings,
                            after=["--libpainter", "wait-refresh", "20000"])
            checks.equal("refresh, %s: the options dialog" % name, any(l.startswith("DIALOG: ") for l in lines), asked)
            queried = fake_calls(fake_log, "SccQueryInfo") + fake_calls(fake_log, "SccQueryInfoEx")
            checks.true("refresh, %s: the provider read the entry's file: %r" % (name, queried),
                        any(windows_path(working).lower() in c.lower() for c in queried))
            checks.equal("refresh, %s: the IDE hears of it" % name,
                         any(l.startswith("notify 0x70000057") for l in lines), notified)
            checks.true("refresh, %s: the worker ended" % name, "done" in lines)

        # A cancelled options dialog sends nothing to the provider.
        command("status.w_thing.srw=0x1", ["w_thing"], 1624, dialog="2")
        checks.equal("cancelled dialog: no check-out", fake_calls(fake_log, "SccCheckout"), [])
    finally:
        fakescc.unregister(ROOT, MACHINE)

checks.done()
