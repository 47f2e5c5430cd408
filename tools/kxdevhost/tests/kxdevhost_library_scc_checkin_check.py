"""The library painter view's other source-control commands over a CONNECTED provider (the
fixture of library_scc_fixture.py): Check In sends the entry's export (the bytes Export
writes) and logs the provider's version, or the failure of a file still checked out. Get
Latest logs the provider's version; an entry whose rollback image cannot be written is not
imported. History and Properties name the entry's source file, and a file the provider
replaced is reloaded into the entry. Refresh Status reads one entry at once, a library
through the options dialog on the worker thread or, with "sccmultithread" 0, at once. A
cancelled options dialog sends nothing."""
# kx_add_test: FOCUS
import os

import library_scc_fixture
from kxcheck import Checks, run, temp_dir, windows_path
from library_scc_fixture import exported, fake_calls, image_folder, log_lines, source, window, write

checks = Checks()
ROOT = "Software\\KxdevhostLibrarySccCheckin\\%d" % os.getpid()

with temp_dir() as folder:
    s = library_scc_fixture.setup(checks, folder, ROOT)
    lib, first, ini, original, working, command = s.lib, s.first, s.ini, s.original, s.working, s.command
    fake_log, scc_log, local = s.fake_log, s.scc_log, s.local
    entry_text = windows_path(lib) + "(w_thing.srw)"
    try:
        # Check in: the entry's source goes into its working file in the painter's export form
        # (the same bytes as Export writes), and the provider gets that file.
        s.register(False)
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
        s.close()

checks.done()
