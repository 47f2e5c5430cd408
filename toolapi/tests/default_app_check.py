"""The built-in default application: the library appended to kxruntime.dll after its link,
read back with kxlibtool from the module's file, and opened through kxtilvar by the bare
name "kxruntime.dll" from a folder that holds no such file."""
import os
import shutil
import struct
import subprocess

import kxcheck

checks = kxcheck.Checks()

APP = "__kx_default_application"
SOURCE = ("global type __kx_default_application from application\r\nend type\r\n"
          "global __kx_default_application __kx_default_application\r\n").encode("utf-16-le")
COMPILED = struct.pack("<I", 16518) + (APP + "\0").encode("utf-16-le")


def run_in(folder, program, *args):
    proc = subprocess.run([kxcheck.WINE_RUN, os.path.join(kxcheck.BIN, program + ".exe"), *args],
                          cwd=folder, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=300)
    return proc.returncode, proc.stdout.decode("utf-8", "replace").replace("\r\n", "\n").splitlines()


def entries(listing):
    return sorted((line.split("\t")[0], int(line.split("\t")[2])) for line in listing)


module = kxcheck.windows_path(os.path.join(kxcheck.BIN, "kxruntime.dll"))
want = [(APP + ".apl", len(COMPILED)), (APP + ".sra", len(SOURCE))]
# Beside the application the library carries the run time's list definitions that dialog
# templates name as "typ(NAME)", which the painter's build adds (reportpainter/objtypes).
LISTS = ["crosstab.gvo", "sort_expr.gvo"]
_, out = kxcheck.run("kxlibtool", "list", module)
listed = entries(out.splitlines())
checks.equal("the entries of kxruntime.dll's library", [e for e in listed if e[0] not in LISTS], want)
checks.equal("the run time's list definitions", sorted(e[0] for e in listed if e[0] in LISTS), LISTS)
checks.equal("the application's source", kxcheck.library_entry(module, APP + ".sra"), SOURCE)
checks.equal("the application's compiled entry", kxcheck.library_entry(module, APP + ".apl"), COMPILED)

with kxcheck.temp_dir() as tmp:
    # The bare name opens the loaded module's file, not a file of the current folder.
    rc, out = run_in(tmp, "kxtilvar", "--libs", "kxruntime.dll", "--app", "kxruntime.dll", APP,
                     "--dir", "kxruntime.dll")
    lists = [line for line in out if line.split(" ")[:2] in (["entry", "crosstab"], ["entry", "sort_expr"])]
    checks.equal("list, application and directory through the bare name",
                 (rc, sorted(line for line in out if line not in lists)),
                 (0, sorted(["0", "0", f"entry {APP} 0 {len(COMPILED)} ", "0"])))
    checks.equal("the list definitions in the directory", [line.split(" ")[1] for line in sorted(lists)],
                 ["crosstab", "sort_expr"])
    rc, out = run_in(tmp, "kxtilvar", "--libs", "kxruntime.dll", "--app", "kxruntime.dll", "nosuch")
    checks.equal("an application the built-in library lacks", out,
                 ["0", "-3 Application 'nosuch' not found in library"])

    # Appending again replaces the earlier library: the program's bytes and one library remain.
    copy = os.path.join(tmp, "copy.dll")
    shutil.copyfile(os.path.join(kxcheck.BIN, "kxruntime.dll"), copy)
    rc, _ = run_in(tmp, "kxrtdefault", "copy.dll")
    size = os.path.getsize(copy)
    checks.equal("an append over the built library", rc, 0)
    rc, _ = run_in(tmp, "kxrtdefault", "copy.dll")
    checks.equal("a second append", (rc, os.path.getsize(copy)), (0, size))
    _, out = kxcheck.run("kxlibtool", "list", kxcheck.windows_path(copy))
    checks.equal("the entries after a second append", entries(out.splitlines()), want)
    rc, _ = run_in(tmp, "kxrtdefault", "missing.dll")
    checks.equal("a module that does not exist", (rc, os.path.exists(os.path.join(tmp, "missing.dll.kxl"))),
                 (1, False))

checks.done()
