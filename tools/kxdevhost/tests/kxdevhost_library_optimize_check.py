"""The library painter's Optimize (20014) on a library of the list view: the library is
compacted into a new file that keeps every entry's bytes, comment and the library's
comment (read back with kxlibtool), the old file stays as the ".bak" backup, and the IDE
is left with no scratch window. A second optimize finds the backup and asks: No keeps
both files as they were. A library without entries is refused with the painter's box and
left alone, and a runtime library (".kxd") is never touched. Remove Library (20116) on a
library of a workspace target: the target's application library is refused, another one
is asked about, and No leaves the target file as it was. The IDE's rebuild request (20121)
makes the library's runtime library (".kxd") after the full rebuild: every entry but the
object sources; a build that cannot be made leaves the earlier runtime library as it was."""
# kx_add_test: FOCUS
import os

from kxcheck import Checks, library_entry, put_entry, run, temp_dir, windows_path

checks = Checks()


def listing(lib):
    code, out = run("kxlibtool", "list", windows_path(lib), check=False)
    return sorted(out.splitlines()) if code == 0 else None


def read(path):
    with open(path, "rb") as f:
        return f.read()


with temp_dir() as folder:
    lib = os.path.join(folder, "one.kxl")
    run("kxlibtool", "create", windows_path(lib), "--unicode", "the library's comment")
    bodies = {"w_a.srw": "A".encode("utf-16-le") * 3000, "w_b.srw": bytes(range(256)) * 800,
              "d_c.srd": "release 1;\r\n".encode("utf-16-le")}
    for name, body in bodies.items():
        put_entry(windows_path(lib), name, body, "comment of " + name)
    # A large entry replaced by a small one leaves room the compaction gives back.
    put_entry(windows_path(lib), "w_big.srw", b"x" * 400000)
    put_entry(windows_path(lib), "w_big.srw", b"small", "now small")
    bodies["w_big.srw"] = b"small"
    empty = os.path.join(folder, "empty.kxl")
    run("kxlibtool", "create", windows_path(empty), "--unicode")
    runtime = os.path.join(folder, "two.kxd")
    run("kxlibtool", "create", windows_path(runtime), "--unicode")
    put_entry(windows_path(runtime), "w_a.win", b"compiled")

    before, names = read(lib), listing(lib)
    runtime_before = read(runtime)

    def optimize(select, *answers):
        args = ["--mode", "1", "--libpainter", "open", "--libpainter", "view", "list", "--lbrowser", "root",
                "file://" + windows_path(folder), "--lbrowser", "select", select]
        for answer in answers:
            args += ["--answer", answer]
        code, out = run("kxdevhost", *args, "--frame-command", "20014", check=False)
        checks.true("kxdevhost ends normally (%d)" % code, code == 0)
        return out.splitlines()

    optimize("one.kxl")
    checks.equal("the entries and their comments are kept", listing(lib), names)
    for name, body in bodies.items():
        checks.equal("the bytes of %s are kept" % name, library_entry(windows_path(lib), name), body)
    after = read(lib)
    checks.true("the library was compacted (%d -> %d bytes)" % (len(before), len(after)), len(after) < len(before))
    backup = os.path.join(folder, "one.bak")
    checks.equal("the old file is the backup", read(backup) if os.path.exists(backup) else None, before)
    checks.equal("no file is left behind", sorted(f for f in os.listdir(folder) if f.lower().endswith(".tmp")), [])

    # The backup exists: the question; No leaves the library and the old backup as they were.
    lines = optimize("one.kxl", "7")
    checks.true("the backup question is asked: %r" % lines,
                any(l.startswith("box ") and "Old backup file already exists." in l for l in lines))
    checks.equal("No keeps the library", read(lib), after)
    checks.equal("No keeps the old backup", read(backup), before)

    # A library without entries: the failure box, nothing changed.
    empty_before = read(empty)
    lines = optimize("empty.kxl")
    checks.true("an empty library is refused: %r" % lines,
                any(l.startswith("box ") and "Optimize failed." in l for l in lines))
    checks.equal("the empty library is kept", read(empty), empty_before)
    checks.true("no backup of a refused library", not os.path.exists(os.path.join(folder, "empty.bak")))

    # A runtime library is not a source library: nothing happens.
    lines = optimize("two.kxd")
    checks.equal("the runtime library is untouched", read(runtime), runtime_before)
    checks.true("no backup of the runtime library", not os.path.exists(os.path.join(folder, "two.bak")))

    # Remove Library in a workspace: the application library is refused, another asked.
    wsfile, target = os.path.join(folder, "app.kxw"), os.path.join(folder, "app.kxt")
    with open(wsfile, "w", newline="") as f:
        f.write('Save Format v3.0\r\n@begin Targets\r\n "app.kxt";\r\n@end;\r\n')
    with open(target, "w", newline="") as f:
        f.write('type "KX";\r\nappname "app";\r\napplib "one.kxl";\r\nliblist "one.kxl;empty.kxl;";\r\n')
    kept = read(target)
    REMOVE = [
        # (library, the box it gets)
        ("one.kxl", "box Library Remove Error|Cannot Remove Main Library " + windows_path(lib)),
        ("empty.kxl", "box Remove Library|Remove library %s?" % windows_path(empty)),
    ]
    for name, box in REMOVE:
        code, out = run("kxdevhost", "--mode", "1", "--workspace", windows_path(wsfile), "--target",
                        windows_path(target), "--libpainter", "open", "--libpainter", "view", "list", "--lbrowser",
                        "root", "file://" + windows_path(target), "--lbrowser", "select",
                        "%s (%s)" % (name, windows_path(folder)), "--answer", "7", "--frame-command", "20116",
                        check=False)
        checks.equal("remove library %s: the box" % name, [l for l in out.splitlines() if l.startswith("box ")], [box])
        checks.equal("remove library %s: the target file is kept" % name, read(target), kept)

    # The runtime library after a rebuild: a build that cannot be made (its new file's name
    # is taken by a folder) keeps the earlier one; then it is made.
    put_entry(windows_path(lib), "w_a.win", b"compiled window")
    kxd = os.path.join(folder, "one.kxd")
    with open(kxd, "wb") as f:
        f.write(b"the earlier runtime library")
    blocker = kxd + ".new"
    os.makedirs(blocker)

    def rebuild():
        code, out = run("kxdevhost", "--mode", "1", "--workspace", windows_path(wsfile), "--target",
                        windows_path(target), "--libpainter", "open", "--libpainter", "view", "list", "--lbrowser",
                        "root", "file://" + windows_path(target), "--lbrowser", "select",
                        "one.kxl (%s)" % windows_path(folder), "--frame-command", "20121", check=False)
        checks.true("rebuild: kxdevhost ends normally (%d)" % code, code == 0)

    rebuild()
    checks.equal("a failed build keeps the earlier runtime library", read(kxd), b"the earlier runtime library")
    os.rmdir(blocker)
    rebuild()
    made = listing(kxd) or []
    checks.equal("the runtime library holds every entry but the object sources",
                 sorted(line.split()[0] for line in made), ["d_c.srd", "w_a.win"])
    checks.equal("with their bytes", library_entry(windows_path(kxd), "w_a.win"), b"compiled window")

checks.done()
