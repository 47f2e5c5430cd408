"""kxtilvar executable and dynamic-library builds over the native build: an application
rebuilt in the session builds into an executable whose resources carry the session's
version information (well-formed numbers only) and an attached resource file's strings;
p-code builds give their link errors and -12; the flag count, the deployment flags, the
clobber modes and the session checks answer their codes; a library builds into a ".dll"
beside it, and a p-code one fails with -17."""
import glob
import os
import subprocess

import kxcheck

checks = kxcheck.Checks()


def window(name):
    return ("forward\r\nglobal type %s from window\r\nend type\r\nend forward\r\n\r\n"
            "global type %s from window\r\nend type\r\nglobal %s %s\r\n" % (name, name, name, name))


APP = "global type demo from application\r\nend type\r\nglobal demo demo\r\n"
RC = 'STRINGTABLE\nBEGIN\n  4711, "attached string"\nEND\n'


def strings_of(path):
    """The string resources of a PE file, as windres shows them."""
    proc = subprocess.run(["i686-w64-mingw32-windres", "-i", path, "-O", "rc"], stdout=subprocess.PIPE,
                          stderr=subprocess.STDOUT, text=True, errors="replace")
    return proc.stdout


with kxcheck.temp_dir() as tmp:
    def source(name, text):
        path = os.path.join(tmp, name + ".txt")
        with open(path, "wb") as f:
            f.write(text.encode("utf-16-le"))
        return kxcheck.windows_path(path)

    lib = kxcheck.windows_path(os.path.join(tmp, "app.kxl"))
    kxcheck.run("kxtilvar", "--create", lib, "", "--libs", lib, "--app", "-", "-",
                "--import", lib, "w_main", "7", source("w_main", window("w_main")),
                "--import", lib, "demo", "0", source("demo", APP))
    rc = os.path.join(tmp, "extra.rc")
    with open(rc, "w") as f:
        f.write(RC)
    res = os.path.join(tmp, "extra.res")
    subprocess.run(["i686-w64-mingw32-windres", rc, "-O", "res", "-o", res], check=True)

    tag = str(os.getpid())
    exe = os.path.join(tmp, "tilvar%s.exe" % tag)
    info = "Acme Co|Tilvar App|The description|(c) Acme|1.0 free|1,0,0,1|2.0 free|2.0.0.1|-"
    session = ["--libs", lib, "--app", lib, "demo", "--rebuild", "0", "0", "--exe-info", info]
    _, out = kxcheck.run("kxtilvar", *session, "--exe", kxcheck.windows_path(exe), "", "1", "0",
                         "  " + kxcheck.windows_path(res) + " ")
    checks.equal("machine-code executable", out.splitlines()[2:], ["0", "0", "0"])
    checks.true("the executable exists", os.path.exists(exe))
    # The resource script the native build gave its resource compiler (in the build's
    # working folder, the prefix's TEMP) holds the version information.
    prefix = os.environ.get("KX_WINEPREFIX", os.path.join(os.path.dirname(kxcheck.BIN), "wine"))
    scripts = glob.glob(os.path.join(prefix, "drive_c", "users", "*", "Temp", "kxnative", "tilvar%s.rc" % tag))
    script = open(scripts[0], encoding="latin-1").read() if scripts else ""
    checks.true("version texts in the resource script:\n" + script,
                all('"' + t in script for t in ("Acme Co", "Tilvar App", "1.0 free", "2.0 free")))
    checks.true("file version numbers 1,0,0,1", "FILEVERSION 1,0,0,1" in script)
    checks.true("product numbers 2.0.0.1 dropped", "2,0,0,1" not in script)
    shown = strings_of(exe) if os.path.exists(exe) else ""
    checks.true("the attached resource file's string", "attached string" in shown)

    # Codes: p-code, flag count, deployment flag, clobber never, an unreadable resource file.
    other = os.path.join(tmp, "other%s.exe" % tag)
    _, out = kxcheck.run("kxtilvar", *session,
                         "--exe", kxcheck.windows_path(other), "", "0", "0",
                         "--exe", kxcheck.windows_path(other), "", "1", "0;1",
                         "--exe", kxcheck.windows_path(other), "", "8193", "0",
                         "--config", "0", "0", "0", "0", "0", "-", "0", "1",
                         "--exe", kxcheck.windows_path(exe), "", "1", "0",
                         "--config", "3", "0", "0", "0", "0", "-", "0", "1",
                         "--exe", kxcheck.windows_path(other), "", "1", "0", kxcheck.windows_path(rc))
    checks.equal("codes", out.splitlines()[4:],
                 ["link p-code executables are not built",
                  "-12 Creation of executable failed with a link error",
                  "-16 Number of KXD flags must match number of libraries in list",
                  "-1 Deployment option is available only for Pocket Korvexstudio",
                  "0 Deployment option is available only for Pocket Korvexstudio",
                  "-8 Library '%s' already exists" % kxcheck.windows_path(exe),
                  "0 Library '%s' already exists" % kxcheck.windows_path(exe),
                  "-12 Creation of executable failed with a link error"])
    _, out = kxcheck.run("kxtilvar", "--libs", lib, "--exe", kxcheck.windows_path(other), "", "1", "0",
                         check=False)
    checks.equal("no application", out.splitlines()[1:], ["-13 Current application has not been set"])

    # A dynamic library of the library: ".dll" for machine code, -17 for p-code.
    _, out = kxcheck.run("kxtilvar", *session, "--dll-create", lib, "1", "--dll-create", lib, "0")
    checks.equal("dynamic library builds", out.splitlines()[4:],
                 ["0", "-17 Creation of dynamic library failed"])
    checks.true("the dll beside the library", os.path.exists(os.path.join(tmp, "app.dll")))
checks.done()
