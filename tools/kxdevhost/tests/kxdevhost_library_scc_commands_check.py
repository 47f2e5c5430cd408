"""The library painter view's source-control commands over a CONNECTED provider (kxsccfake,
registered below a key that stands for HKEY_LOCAL_MACHINE, tracking what it checked out):
Check Out's OK in the source options dialog sends the entry's source file (the library's
folder and the source name) to the provider; the file the provider left is imported into
the library and compiled (`kxlibtool read`); the log names each entry and ends "Operation
Completed"; the IDE hears 0x70000057; Undo Check Out imports the reverted file. A source
that does not compile asks the compile-failure box: Cancel undoes the check-out and restores
the entry byte for byte, OK keeps the import (Check In, Get Latest, History, Properties and
Refresh Status: kxdevhost_library_scc_checkin_check.py)."""
# kx_add_test: FOCUS
import os

import library_scc_fixture
from kxcheck import Checks, library_entry, temp_dir, windows_path
from library_scc_fixture import exported, fake_calls, log_lines, source, window, write

checks = Checks()
ROOT = "Software\\KxdevhostLibrarySccCommands\\%d" % os.getpid()

with temp_dir() as folder:
    s = library_scc_fixture.setup(checks, folder, ROOT)
    lib, first, ini, original, working, command = s.lib, s.first, s.ini, s.original, s.working, s.command
    fake_log, scc_log = s.fake_log, s.scc_log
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
    finally:
        s.close()

checks.done()
