"""The component builder driven through kxdevhost: the generator double registered below a
registry root of this check's own (read back with `wine reg query`), a project entry
written as UTF-16LE text and put into a library with kxlibtool, then loaded, built, run
and debugged; the lines kxdevhost prints are the double's and the builder's answers."""
import os
import subprocess

from kxcheck import Checks, WINE_RUN, run, temp_dir, windows_path

DOUBLE = "{D0B1E000-5A1E-4C0D-9E11-00A0C0FFEE03}"

checks = Checks()
root = "Software\\KxComponentCheck\\%d" % os.getpid()


def reg_query(key):
    proc = subprocess.run([WINE_RUN, "reg", "query", "HKCU\\" + key], stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE)
    return proc.stdout.decode("utf-8", "replace").replace("\r\n", "\n")


with temp_dir() as folder:
    library = os.path.join(folder, "comp.kxl")
    run("kxlibtool", "create", windows_path(library), "--unicode")
    build_list = "O\tu_a\r\n"
    entry = "GeneratorID:" + DOUBLE.lower() + "GENBC%08d\r\n" % len(build_list) + build_list + "settings"
    entry_file = os.path.join(folder, "proj.srj")
    with open(entry_file, "wb") as f:
        f.write(entry.encode("utf-16-le"))
    run("kxlibtool", "put", windows_path(library), "proj.srj", windows_path(entry_file))

    _, out = run("kxdevhost", "--reg-root", root, "--generator-double", DOUBLE,
                 "--component", "load", windows_path(library), "proj", DOUBLE, "u_a",
                 "--component", "build", "3", "--component", "debug", "--component", "runflag",
                 "--component", "load", windows_path(library), "proj", "-", "u_other")
    lines = out.splitlines()
    size = len(entry.encode("utf-16-le"))
    checks.equal("load and build", lines, [
        "generator init", "generator objects 0", "generator classid " + DOUBLE, "generator load settings",
        "generator tail %d gs" % (size - 4), "0x00000000 -1",
        "generator build", "generator show messages", "0x80043c00 12", "m01", "m02", "m03",
        "generator debug", "0x00000000",
        "0x00000000 1",
        "generator init", "0x80004005 3"])

    # The registration, as the registry holds it.
    values = reg_query(root + "\\Generators\\" + DOUBLE)
    module = [line.split(None, 2) for line in values.splitlines() if line.strip().startswith("Module")]
    checks.equal("Module is a string value", [m[1] for m in module], ["REG_SZ"])
    checks.true("Module names the double: %r" % values,
                bool(module) and module[0][2].lower().endswith("\\kxgendouble.dll"))
    checks.true("Flags 0 as a number: %r" % values,
                any(line.split() == ["Flags", "REG_DWORD", "0x0"] for line in values.splitlines()))
    subprocess.run([WINE_RUN, "reg", "delete", "HKCU\\" + root, "/f"], stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)

checks.done()
