"""kx.ini's typedef settings as a kxtilvar session reads them from the current folder:
buildTypedef traces the build of the type definitions to bldtyp.out, readBuiltTypedef reads
them from _typdef.kxl, and neither leaves the run time's own definitions."""
import os
import subprocess

import kxcheck

checks = kxcheck.Checks()


def tilvar_in(folder, *args):
    proc = subprocess.run([kxcheck.WINE_RUN, os.path.join(kxcheck.BIN, "kxtilvar.exe"), *args], cwd=folder,
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=300)
    return proc.returncode, proc.stdout.decode("utf-8", "replace").replace("\r\n", "\n").splitlines()


def folder_with(tmp, name, ini, files=()):
    path = os.path.join(tmp, name)
    os.mkdir(path)
    if ini is not None:
        with open(os.path.join(path, "kx.ini"), "w") as f:
            f.write("[kx]\r\n" + ini + "\r\n")
    for file_name, body in files:
        with open(os.path.join(path, file_name), "wb") as f:
            f.write(body)
    return path


def read(path):
    with open(path, "rb") as f:
        return f.read().decode("utf-8", "replace")


with kxcheck.temp_dir() as tmp:
    # No settings: the session opens and traces nothing.
    plain = folder_with(tmp, "plain", None)
    checks.equal("no kx.ini", tilvar_in(plain, "--create", "a.kxl", ""), (0, ["0"]))
    checks.equal("no trace without buildTypedef", os.path.exists(os.path.join(plain, "bldtyp.out")), False)

    # buildTypedef (any case) without a script: the session opens, the trace says why.
    build = folder_with(tmp, "build", "buildTypedef=YES")
    checks.equal("buildTypedef without a script", tilvar_in(build, "--create", "a.kxl", ""), (0, ["0"]))
    trace = os.path.join(build, "bldtyp.out")
    checks.equal("the trace names the missing script",
                 os.path.exists(trace) and "typedef.scr" in read(trace), True)

    # buildTypedef wins over readBuiltTypedef, and a script builds the type-id header.
    script = b"global type s_point from structure\r\n\tlong x\r\n\tlong y\r\nend type\r\n"
    both = folder_with(tmp, "both", "buildTypedef=yes\r\nreadBuiltTypedef=yes", [("_typdef.scr", script)])
    checks.equal("buildTypedef with a script", tilvar_in(both, "--create", "a.kxl", ""), (0, ["0"]))
    checks.equal("the type-id header and the trace", [os.path.exists(os.path.join(both, n))
                                                     for n in ("obtypeid.h", "bldtyp.out")], [True, True])
    checks.equal("the trace holds categories 0 and 50 only (no table dump, no allocations)",
                 (os.path.exists(os.path.join(both, "dump_out")), "Allocation:" in read(os.path.join(both, "bldtyp.out"))),
                 (False, False))

    # readBuiltTypedef: a built library opens, one not built yet leaves the run time's own
    # definitions, and a file that is no library ends the session's start.
    none = folder_with(tmp, "none", "readBuiltTypedef=yes")
    checks.equal("readBuiltTypedef without _typdef.kxl", tilvar_in(none, "--create", "_typdef.kxl", ""), (0, ["0"]))
    checks.equal("readBuiltTypedef with a built _typdef.kxl", tilvar_in(none, "--create", "a.kxl", ""), (0, ["0"]))
    checks.equal("no trace with readBuiltTypedef", os.path.exists(os.path.join(none, "bldtyp.out")), False)
    bad = folder_with(tmp, "bad", "readBuiltTypedef=Yes", [("_typdef.kxl", b"not a library" * 100)])
    checks.equal("a _typdef.kxl that is no library", tilvar_in(bad, "--create", "a.kxl", "")[0], 1)
    other = folder_with(tmp, "other", "readBuiltTypedef=no\r\nbuildTypedef=1", [("_typdef.kxl", b"x" * 600)])
    checks.equal("values other than yes", tilvar_in(other, "--create", "a.kxl", ""), (0, ["0"]))

checks.done()
