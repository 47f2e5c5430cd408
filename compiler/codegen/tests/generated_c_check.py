"""The C the code generator writes for compiled routines, compiled by real compilers: the
routine tests keep each generated body (KX_CGEN_KEEP) under its function head, and every
file must compile with i686-w64-mingw32-gcc as C99 against the run-time declarations
(platform/kxnative/genrt/kxgenrt.h) with no implicit function declaration, and pass the
host gcc's syntax check the same way."""
import glob
import os
import shutil
import subprocess

import kxcheck

COMPILERS = [
    ["i686-w64-mingw32-gcc", "-std=c99", "-Wall", "-Wno-unused-variable", "-Wno-unused-but-set-variable",
     "-Wno-unused-label", "-Werror", "-Werror=implicit-function-declaration", "-c"],
    ["gcc", "-std=c99", "-Werror=implicit-function-declaration", "-fsyntax-only"],
]


def main():
    checks = kxcheck.Checks()
    genrt = kxcheck.fixture("platform", "kxnative", "genrt")
    with kxcheck.temp_dir() as folder:
        os.environ["KX_CGEN_KEEP"] = kxcheck.windows_path(folder)
        kxcheck.run("kxcompiler_routine_tests", "--gtest_filter=RoutineTest.*")
        files = sorted(glob.glob(os.path.join(folder, "*.c")))
        checks.true(f"the routine tests kept their generated C (found {len(files)} files)", len(files) >= 9)
        for compiler in COMPILERS:
            if not shutil.which(compiler[0]):
                checks.true(f"{compiler[0]} is installed", False)
                continue
            for path in files:
                out = path + ".o"
                args = compiler + ["-I", genrt, path] + (["-o", out] if "-c" in compiler else [])
                proc = subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
                checks.true(f"{compiler[0]} compiles {os.path.basename(path)}:\n{proc.stdout}", proc.returncode == 0)
                if "-c" in compiler and proc.returncode == 0:
                    checks.true(f"{os.path.basename(out)} is written", os.path.getsize(out) > 0)
    checks.done()


if __name__ == "__main__":
    main()
