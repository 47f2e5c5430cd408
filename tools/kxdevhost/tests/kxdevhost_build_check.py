"""The C++ build services through kxdevhost --build: a dynamic library compiled and linked
by the native tool stand-ins (the source they captured compiles with the cross g++), the
clean-up of a good and of a failed build, and the refusals (no link kind, an output path
over 259 characters, resource compiling, a folder not held)."""
import os
import subprocess

from kxcheck import Checks, run, temp_dir, windows_path

checks = Checks()
OK, FAIL = "0x00000000", "0x80043c00"
SOURCE = "class Counter {\n public:\n  int Next() { return ++n_; }\n private:\n  int n_ = 0;\n};\n" \
         "extern \"C\" int f(void) { Counter c; return c.Next(); }\n"


def build(*operations):
    args = []
    for operation in operations:
        args += ["--build", *operation]
    return run("kxdevhost", *args)[1].splitlines()


with temp_dir() as top:
    work, src = os.path.join(top, "work"), os.path.join(top, "src")
    os.makedirs(work)
    os.makedirs(src)
    with open(os.path.join(src, "a.cpp"), "w") as f:
        f.write(SOURCE)
    log = os.path.join(work, "x.log")
    setup = [["new"], ["output", "x"], ["folder", work], ["srcdir", src], ["log", log]]

    # Before a link kind is set, the initialization fails; without a file as well.
    checks.equal("no link kind", build(["new"], ["output", "x"], ["compile", "a.cpp"]),
                 [OK, OK, "error Compiler initialization failed", FAIL])

    # A good build: the library is written, its source, log and directive file go.
    lines = build(*setup, ["kind", "1"], ["include", "/inc"], ["include", "/inc"], ["uninclude", "/other"],
                  ["includes"], ["compile", "a.cpp"], ["link"])
    checks.equal("good build", lines, [OK] * 8 + [FAIL, "Z:\\inc", OK, OK, OK])
    checks.true("library written", os.path.exists(os.path.join(work, "x.dll")))
    checks.equal("cleaned", sorted(n for n in os.listdir(work) if n != "kxnative"), ["x.dll"])
    checks.true("source deleted", not os.path.exists(os.path.join(src, "a.cpp")))
    captured = os.path.join(work, "kxnative", "a.cpp")
    with open(captured) as f:
        checks.equal("captured source", f.read(), SOURCE)
    obj = os.path.join(top, "a.o")
    proc = subprocess.run(["i686-w64-mingw32-g++", "-c", captured, "-o", obj], capture_output=True, text=True)
    checks.equal("captured compiles", (proc.returncode, proc.stderr), (0, ""))

    # A failed compile: the message names the source and the log; the files of the failed
    # build (log and directive file W\x.lnk of the library W\x.dll) stay.
    src_path, log_path = windows_path(os.path.join(src, "b.cpp")), windows_path(log)
    lines = build(*setup, ["kind", "1"], ["compile", "b.cpp"], ["link"])
    checks.equal("failed compile", lines[:7],
                 [OK] * 6 + [f"error Error compiling {src_path} -- see log file {log_path}"])
    checks.equal("failed compile result", lines[7:], ["", FAIL, OK])
    checks.true("log kept", os.path.exists(log))
    checks.true("directive kept", os.path.exists(os.path.join(work, "x.lnk")))
    with open(os.path.join(work, "x.lnk")) as f:
        checks.true("directive names the library", "Name 'x'" in f.read())

    # An output path over 259 characters is refused, never cut.
    long_name = "n" * (259 - len(windows_path(work)) - len("\\.dll") + 1)
    checks.equal("long output path", build(["new"], ["output", long_name], ["folder", work], ["kind", "1"],
                                           ["srcdir", src], ["compile", "a.cpp"]),
                 [OK] * 5 + ["error Compiler initialization failed", FAIL])
    lines = build(["new"], ["output", long_name[1:]], ["folder", work], ["kind", "1"], ["srcdir", src],
                  ["log", log], ["compile", "none.cpp"])
    checks.true(f"longest output path {lines}", lines[6].startswith("error Error compiling"))

    # Resource compiling always fails; so does removing what is not held.
    checks.equal("resource", build(["new"], ["rc", "r.rc"], ["uninclude", "/none"]), [OK, FAIL, FAIL])
checks.done()
