"""The C the code generator writes for compiled routines, compiled by real compilers: the
routine tests keep each generated body (KX_CGEN_KEEP) under its function head, and every
file must compile with i686-w64-mingw32-gcc as C99 against the run-time declarations
(platform/kxnative/genrt/kxgenrt.h) with no implicit function declaration, and pass the
host gcc's syntax check the same way. The objects then link into one DLL with a definition
of every function the declarations name, so each call the generated C makes resolves."""
import glob
import os
import re
import shutil
import subprocess

import kxcheck

COMPILERS = [
    ["i686-w64-mingw32-gcc", "-std=c99", "-Wall", "-Wno-unused-variable", "-Wno-unused-but-set-variable",
     "-Wno-unused-label", "-Werror", "-Werror=implicit-function-declaration", "-c"],
    ["gcc", "-std=c99", "-Werror=implicit-function-declaration", "-fsyntax-only"],
]


# Functions of the C library the declarations repeat: the C library defines them.
C_LIBRARY = {"floor", "ceil", "fabs", "labs", "llabs", "cos", "sin", "tan", "exp", "log", "log10", "sqrt", "fmod",
             "pow"}


def declared_functions(compiler, genrt):
    """The function prototypes of the declarations, after the preprocessor."""
    out = subprocess.run([compiler, "-std=c99", "-E", "-I", genrt, "-x", "c", os.path.join(genrt, "kxgenrt.h")],
                         stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, check=True).stdout
    # Only what kxgenrt.h itself declares: the line markers name the file each line is from.
    own, text = False, []
    for line in out.splitlines():
        marker = re.match(r'^# \d+ "(.*)"', line)
        if marker:
            own = marker.group(1).endswith("kxgenrt.h")
        elif own:
            text.append(line)
    statements, depth, current = [], 0, []
    for ch in "\n".join(text):
        if ch == "{":
            depth += 1
        elif ch == "}":
            depth -= 1
        if ch == ";" and depth == 0:
            statements.append(" ".join("".join(current).split()))
            current = []
        else:
            current.append(ch)
    functions = []
    for statement in statements:
        if statement.startswith("typedef") or "{" in statement or "=" in statement:
            continue
        m = re.match(r"^(.*?)\b(\w+)\s*\((.*)\)$", statement)
        if m and m.group(2) not in C_LIBRARY:
            functions.append((m.group(1).strip(), m.group(2), m.group(3)))
    return functions


def definitions_source(functions):
    lines = ['#include "kxgenrt.h"', ""]
    for result, name, params in functions:
        # A zeroed value of the result type serves records and scalars alike.
        body = "{}" if result == "void" else f"{{ static {result} zero; return zero; }}"
        lines.append(f"{result} {name}({params}) {body}")
    return "\n".join(lines) + "\n"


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
        cross = COMPILERS[0][0]
        if shutil.which(cross):
            functions = declared_functions(cross, genrt)
            checks.true(f"the declarations name functions ({len(functions)})", len(functions) > 200)
            definitions = os.path.join(folder, "definitions.c")
            with open(definitions, "w") as f:
                f.write(definitions_source(functions))
            objects = sorted(glob.glob(os.path.join(folder, "*.c.o")))
            dll = os.path.join(folder, "generated.dll")
            proc = subprocess.run([cross, "-std=c99", "-shared", "-I", genrt, "-o", dll, definitions] + objects,
                                  stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
            checks.true(f"the generated objects link with a definition of every declared function:\n{proc.stdout}",
                        proc.returncode == 0 and os.path.exists(dll))
    checks.done()


if __name__ == "__main__":
    main()
