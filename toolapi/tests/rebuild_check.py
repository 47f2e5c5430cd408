"""kxtilvar application rebuilds: objects whose sources were stored in an order their
compiles could not follow all compile, with one progress line per stage and object; a
failing object gives its messages and -11; the rebuild types and argument checks; the
round-based build writes the build-order file in the order the objects compiled and
follows a file's order the next time."""
import os
import struct
import subprocess

import kxcheck

checks = kxcheck.Checks()


def window(name, parent="window", body=""):
    return ("forward\r\nglobal type %s from %s\r\nend type\r\nend forward\r\n\r\n"
            "global type %s from %s\r\nend type\r\nglobal %s %s\r\n" % (name, parent, name, parent, name, name) +
            ("\r\non %s.create\r\n%send on\r\n" % (name, body) if body else ""))


APP = "global type demo from application\r\nend type\r\nglobal demo demo\r\n"
WINDOW, APPLICATION = "7", "0"
# Stored child first: importing them in this order fails every compile but the last.
OBJECTS = [("w_a", WINDOW, window("w_a", "w_b")), ("w_b", WINDOW, window("w_b", "w_c")),
           ("w_c", WINDOW, window("w_c")), ("demo", APPLICATION, APP)]
OBJECT_ENTRIES = ["w_a.win", "w_b.win", "w_c.win", "demo.apl"]



def tilvar(*args, rounds=False):
    env = dict(os.environ)
    env.pop("KX_NEW_BUILD_IMP", None)
    if rounds:
        env["KX_NEW_BUILD_IMP"] = rounds
    proc = subprocess.run([kxcheck.WINE_RUN, os.path.join(kxcheck.BIN, "kxtilvar.exe"), *args],
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=env, timeout=300)
    return proc.stdout.decode("utf-8").replace("\r\n", "\n").splitlines()


with kxcheck.temp_dir() as tmp:
    def source(name, text):
        path = os.path.join(tmp, name + ".txt")
        with open(path, "wb") as f:
            f.write(text.encode("utf-16-le"))
        return kxcheck.windows_path(path)

    def make_library(name, objects):
        lib = kxcheck.windows_path(os.path.join(tmp, name))
        imports = []
        for obj, kind, text in objects:
            imports += ["--import", lib, obj, kind, source(obj, text)]
        tilvar("--create", lib, "", "--libs", lib, "--app", "-", "-", *imports)
        return lib

    lib = make_library("app.kxl", OBJECTS)
    checks.equal("before: only the base compiled",
                 [kxcheck.library_entry(lib, e) is not None for e in OBJECT_ENTRIES], [False, False, True, True])

    # The staged build with progress lines (user data 1).
    out = tilvar("--libs", lib, "--app", lib, "demo", "--rebuild", "0", "1")[2:]
    n = len(OBJECTS)
    checks.equal("staged: start line", out[0], "\tCreating compilation list...")
    for word, stage in (("Creating", "create types"), ("Stage1 for", "stage 1"), ("Stage2 for", "stage 2"),
                        ("Regenerating", "regenerate")):
        lines = [line for line in out if line.startswith("\t" + word + " " + lib + "(")]
        checks.equal("staged: one %s line per object" % stage, sorted(lines),
                     sorted("\t%s %s(%s.sr%s)..." % (word, lib, name, "w" if kind == WINDOW else "a")
                            for name, kind, _ in OBJECTS for _ in range(2 if word == "Stage2 for" else 1)))
    checks.equal("staged: the Inconsistent stage starts with code 0",
                 out.count("\tCreating compilation list..."), 2)
    checks.equal("staged: end", out[-2:], ["\tRebuild complete.", "0"])
    checks.equal("staged: every compiled entry", [(kxcheck.library_entry(lib, e) or b"")[:4] or None
                                                   for e in OBJECT_ENTRIES],
                 [struct.pack("<I", 16522)] * 3 + [struct.pack("<I", 16518)])
    checks.equal("staged: no build-order file", os.path.exists(os.path.join(tmp, "app.kxs")), False)

    # Types and arguments: 3 as 0 (no progress without the units digit), 4 refused with
    # the previous message kept, 1 incremental, 10 drops the debug symbol then -13.
    out = tilvar("--libs", lib, "--app", lib, "demo", "--rebuild", "3", "0", "--app", "-", "-", "--rebuild", "4",
                 "0", "--rebuild", "1", "21", "--rebuild", "2", "-11")
    checks.equal("types 3, 4, 1 and 2", out[2:5] + out[-3:],
                 ["0", "-2 Current application has already been set",
                  "-1 Current application has already been set", "\tRebuild complete.", "0", "0"])
    out = tilvar("--libs", lib, "--rebuild", "0", "10")
    checks.equal("no application", out[1:], ["-13 Current application has not been set"])

    # A failing object: its messages through the callback, then -11; its compiled entry is
    # gone, the others stay compiled.
    bad = make_library("bad.kxl", OBJECTS[2:] + [("w_bad", WINDOW, window("w_bad", body="x = 1\r\n"))])
    out = tilvar("--libs", bad, "--app", bad, "demo", "--rebuild", "0", "0")[2:]
    checks.equal("failing object: messages, then -11", [line for line in out if not line.startswith("error 0 0")],
                 ["error 4 11              (0011): Error       C0015: Undefined variable: x",
                  "-11 'Application' failed to compile"])
    checks.equal("failing object: its headers", [line for line in out if line.startswith("error 0 0")],
                 ["error 0 0  Library: " + bad, "error 0 0      Object: w_bad", "error 0 0          Event: "
                  "w_bad::create"])
    checks.equal("failing object: no compiled entry", kxcheck.library_entry(bad, "w_bad.win"), None)
    checks.true("failing object: the others compiled", kxcheck.library_entry(bad, "w_c.win") is not None)

    # The round-based build: the order the objects compiled goes to app.kxs.
    order = os.path.join(tmp, "app.kxs")
    out = tilvar("--libs", lib, "--app", lib, "demo", "--rebuild", "0", "1", rounds="t")[2:]
    with open(order, "rb") as f:
        lines = f.read().decode("ascii").split("\n")
    pairs = [line.split(",") for line in lines if line]
    checks.equal("rounds: the file's libraries", {p[0] for p in pairs}, {lib})
    names = [p[1] for p in pairs]
    checks.equal("rounds: every object once", sorted(names), sorted(OBJECT_ENTRIES))
    checks.true("rounds: ancestors first", names.index("w_c.win") < names.index("w_b.win") <
                names.index("w_a.win"))
    created = [line for line in out if line.startswith("\tCreating successful")]
    checks.equal("rounds: one success line per object", len(created), n)
    checks.true("rounds: its message", "\tCreating successful compiled %s round:1/" % lib in created[0])
    final = [line for line in out if line.startswith("\tStage1 for successful compiled")]
    checks.equal("rounds: the final pass in the file's order",
                 [line[line.rindex("(") + 1:-4] for line in final], names)
    checks.equal("rounds: regenerated, no end line", (sum(line.startswith("\tRegenerating ") for line in out),
                                                     out[-1]), (n, "0"))
    checks.equal("rounds: T chooses them too", tilvar("--libs", lib, "--app", lib, "demo", "--rebuild", "0", "1",
                                                      rounds="T")[2].startswith("\tCreating compilation"), True)

    # A file in another order (with a comment, a pair that matches nothing) is followed.
    wanted = ["w_a.win", "demo.apl", "w_b.win", "w_c.win"]
    with open(order, "wb") as f:
        f.write(("; the order\n%s,nothing.win\n" % lib + "".join("%s,%s\n" % (lib, e) for e in wanted[:3])).encode())
    out = tilvar("--libs", lib, "--app", lib, "demo", "--rebuild", "0", "1", rounds="t")[2:]
    tried = [line[line.rindex("(") + 1:-4] for line in out if line.startswith("\tCreating ") and "round:1/" in line]
    checks.equal("rounds: the first round follows the file", tried, wanted)
    # A first line without a comma ends the reading: the library's own order.
    with open(order, "wb") as f:
        f.write(("no comma here\n" + "".join("%s,%s\n" % (lib, e) for e in wanted)).encode())
    out = tilvar("--libs", lib, "--app", lib, "demo", "--rebuild", "0", "1", rounds="t")[2:]
    plain = [line[line.rindex("(") + 1:-4] for line in out if line.startswith("\tCreating ") and "round:1/" in line]
    checks.true("rounds: a line without a comma leaves the order", plain != wanted and sorted(plain) == sorted(wanted))
    # Incremental and a value not beginning with t stay staged.
    for rebuild_type, value in (("1", "t"), ("0", "x")):
        out = tilvar("--libs", lib, "--app", lib, "demo", "--rebuild", rebuild_type, "1", rounds=value)
        checks.equal("staged for type %s and %s" % (rebuild_type, value), out[-2:], ["\tRebuild complete.", "0"])

    # A never-compiling object in rounds: failed in round 3, still in the final pass.
    out = tilvar("--libs", bad, "--app", bad, "demo", "--rebuild", "0", "1", rounds="t")[2:]
    failed = [line for line in out if line.startswith("\tCreating failed to compile")]
    checks.true("rounds: failed in round 3", len(failed) == 1 and "round:3/" in failed[0] and "(w_bad.win)" in
                failed[0])
    checks.true("rounds: failing in the final pass", any(line.startswith("\tStage1 for fail to compile") and
                                                         "(w_bad.win)" in line for line in out))
    checks.equal("rounds: -11", out[-1], "-11 'Application' failed to compile")
checks.done()
