"""The reload of a target after source control brings its target file back: the library
painter's check-out (1624) of app.kxt over a connected provider (kxsccfake, which hands out
a copy whose library list changed) makes the file's libraries the application's library
list (the session's list, empty before, read back), a library the new list names that is not there yet
is made (kxlibtool reads it); a check-out of a plain file leaves the list as it was."""
# kx_add_test: FOCUS
import os

import fakescc
from kxcheck import Checks, run, temp_dir, windows_path

checks = Checks()
ROOT = "Software\\KxdevhostLibraryTargetReload\\%d" % os.getpid()
MACHINE = ROOT + "_machine"


def write(path, text):
    with open(path, "w", newline="") as f:
        f.write(text)


def target_text(liblist):
    return 'type "KX";\r\nappname "app";\r\napplib "one.kxl";\r\nliblist "%s";\r\n' % liblist


with temp_dir() as folder:
    local = os.path.join(folder, "work")
    os.makedirs(local)
    wsfile, target = os.path.join(local, "app.kxw"), os.path.join(local, "app.kxt")
    write(wsfile, 'Save Format v3.0\r\n@begin Targets\r\n "app.kxt";\r\n@end;\r\nCurrentTarget "app.kxt";\r\n')
    one, two, three = (os.path.join(local, n + ".kxl") for n in ("one", "two", "three"))
    for path in (one, two):
        run("kxlibtool", "create", windows_path(path), "--unicode")
    archived = os.path.join(folder, "archived.kxt")
    write(archived, target_text("two.kxl;one.kxl;three.kxl;"))
    notes, archived_notes = os.path.join(local, "notes.txt"), os.path.join(folder, "archived.txt")
    write(archived_notes, "notes\r\n")
    fake_log = os.path.join(folder, "fake.log")
    os.environ["KX_SCCFAKE_LOG"] = windows_path(fake_log)

    def check_out(name, script):
        write(target, target_text("one.kxl;two.kxl"))
        write(notes, "old\r\n")
        os.environ["KX_SCCFAKE_SCRIPT"] = script
        code, out = run("kxdevhost", "--reg-root", ROOT, "--hklm", MACHINE, "--mode", "1", "--workspace",
                        windows_path(wsfile), "--target", windows_path(target), "--scc", "create", "--scc", "connect",
                        "--scc", "sleep", "1500", "--size", "640x480", "--libpainter", "open", "--libpainter", "view",
                        "list", "--lbrowser", "root", "file://" + windows_path(local), "--lbrowser", "select", name,
                        "--dialog", "1", "--frame-command", "1624", "--session", check=False)
        checks.true("%s: kxdevhost ends normally (%d)" % (name, code), code == 0)
        lists = [line[len("list: "):] for line in out.splitlines() if line.startswith("list: ")]
        return lists[-1].lower().split(";") if lists else None

    try:
        fakescc.register(ROOT, MACHINE, folder, wsfile, local, delete_working=False)
        with open(target, "w", newline="") as f:
            f.write(target_text("one.kxl;two.kxl"))
        got = check_out("app.kxt", "track=1;status.app.kxt=0x1;ex=0;fetch.app.kxt=" + windows_path(archived))
        with open(target, newline="") as f:
            checks.equal("the provider's copy is the target file", f.read(), target_text("two.kxl;one.kxl;three.kxl;"))
        checks.equal("the library list is the file's new one", got,
                     [windows_path(p).lower() for p in (two, one, three)])
        checks.true("the missing library was made: %s" % three, os.path.exists(three))
        if os.path.exists(three):
            code, listed = run("kxlibtool", "list", windows_path(three), check=False)
            checks.equal("the made library reads as an empty one", (code, listed.strip()), (0, ""))

        os.remove(three)
        got = check_out("notes.txt", "track=1;status.notes.txt=0x1;ex=0;fetch.notes.txt=" +
                        windows_path(archived_notes))
        # The host starts with an empty session list; only a target file's reload sets it.
        checks.equal("a plain file: the library list as it was", got, [""])
        checks.true("a plain file: no library made", not os.path.exists(three))
    finally:
        fakescc.unregister(ROOT, MACHINE)

checks.done()
