# kx_add_test: OLESERVER
"""A COM component server built by the COM generator end to end, on a desktop of its own (its
registry holds the server's registration only while the check runs). A sources-only build
through kxdevhost --gen keeps the generated sources; the Linux side compiles and links them
against the COM run-time into a DLL; a second build with compile and link on, whose linker
stand-in leaves that DLL as the linked server (Target=), attaches the consolidated library,
registers the server and deploys it into a package of the catalogs' stand-in (kxcatfake);
`wine reg query` reads its keys; kxdevhost --com creates the object by its program ID, reads
a property's initial value, puts and gets it and calls a function with a by-reference
argument, whose call the run-time's log shows; unregistering (the server's
DllUnregisterServer) removes the keys."""
import os
import subprocess
import uuid

from kxcheck import BIN, SOURCE, WINE_RUN, Checks, library_entry, put_entry, run, temp_dir, windows_path

OK = "0x00000000"
checks = Checks()
PID = os.getpid()
ROOT = "Software\\KxTests\\gen_build_%d" % PID
PROGID = "KxTestsC2.calc%d" % PID
PACKAGE = "KxTestsC2package%d" % PID
GUIDS = {name: "{%s}" % str(uuid.uuid4()).upper() for name in ("app", "clsid", "iid", "lib")}
BUILD_DIR = os.environ.get("KX_BUILD_DIR", os.path.dirname(BIN))

SOURCE_TEXT = (
    "forward\r\nglobal type n_calc from nonvisualobject\r\nend type\r\nend forward\r\n\r\n"
    "global type n_calc from nonvisualobject\r\nend type\r\nglobal n_calc n_calc\r\n\r\n"
    "type variables\r\nlong il_total = 5\r\nstring is_name\r\nend variables\r\n\r\n"
    "forward prototypes\r\npublic function long of_add (long al_a, ref long al_b)\r\nend prototypes\r\n\r\n"
    "public function long of_add (long al_a, ref long al_b);al_b = al_a + al_b\r\nreturn al_b\r\nend function\r\n")


def wine(*args, env=None):
    proc = subprocess.run([WINE_RUN, *args], stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=300, env=env)
    return proc.returncode, proc.stdout.decode("utf-8", "replace").replace("\r\n", "\n")


def query(key):
    """The values of the key as `reg query` lists them ({name: data}), None when it is missing."""
    code, out = wine("reg", "query", key)
    if code != 0:
        return None
    values = {}
    for line in out.splitlines():
        parts = line.strip().split(None, 2) if line.startswith("    ") else []
        if len(parts) >= 2:
            values[parts[0]] = parts[2] if len(parts) > 2 else ""
    return values


def gen(ini, *ops):
    args = ["--reg-root", ROOT, "--ini", windows_path(ini)]
    for op in ops:
        args += ["--gen", *op]
    code, out = run("kxdevhost", *args, check=False, timeout=300)
    checks.equal("exit code of %r" % (ops,), code, 0)
    return out.splitlines()


def project(path, out, compile_and_link, register, deploy=False):
    lines = [
        "GENVERSION:1.7",
        "KXCOMSERVER:inproc\tdual\tsta\t%s\\calcsrv.dll\t%s\\calcsrv.idl\tKX170\t1\t%d\t%s\t%s\t" %
        (out, out, register, GUIDS["app"], "Y" if deploy else "N"),
        "COMMENT:the calculator",
        "KXCOMOBJ:n_calc\tCoClass_calc\t%s\t1.0\t%s\tTRUE\t1\tIcalc\tdual\t%s\tSupported\tN\tTRUE\tFALSE\tFALSE" %
        (PROGID, GUIDS["clsid"], GUIDS["iid"]),
        "COMPILE:quor\tnodebug\tnone\t%s\tyes" % ("yes" if compile_and_link else "no"),
        "TYPELIB:%s\t1033l\t1\t0\tcalculator library\tFALSE\tno\t0l\t" % GUIDS["lib"],
        "MTSDEPLOY:local\t%s\tthe calculator's package\tN\t4\tInteractive User\t \tLocal\tN\t3\tY\tY\tN\t \tN\t"
        "N\t \tN\t " % PACKAGE,
        "DEBUGSYMBOL:1",
    ]
    with open(path, "wb") as f:
        f.write(("\r\n".join(lines) + "\r\n").encode("utf-16-le"))


def gxx(folder, target):
    """Compiles and links the kept sources as a server build does, on the Linux side."""
    include = os.path.join(SOURCE, "platform", "kxcomruntime", "include")
    resources = os.path.join(folder, "_tmpserv.res.o")
    proc = subprocess.run(["i686-w64-mingw32-windres", "-I", folder, "-i", os.path.join(folder, "_tmpserv.rc"),
                           "-o", resources], stdout=subprocess.PIPE, stderr=subprocess.STDOUT, cwd=folder)
    checks.equal("windres compiles the resource script: %s" % proc.stdout.decode(errors="replace")[-800:],
                 proc.returncode, 0)
    sources = [os.path.join(folder, name) for name in ("_tmpguid.cpp", "_tmpserv.cpp", "_tmpclas.cpp")]
    proc = subprocess.run(["i686-w64-mingw32-g++-posix", "-shared", "-std=c++17", "-DQF_UNICODE", "-DUNICODE",
                           "-D_UNICODE", "-I", folder, "-I", include, *sources, resources,
                           os.path.join(BUILD_DIR, "lib", "libkxcomruntime.dll.a"), "-lole32", "-loleaut32",
                           "-luuid", "-static", "-static-libgcc", "-static-libstdc++", "-Wl,--kill-at", "-o", target],
                          stdout=subprocess.PIPE, stderr=subprocess.STDOUT, cwd=folder)
    checks.equal("g++ links the kept sources: %s" % proc.stdout.decode(errors="replace")[-1500:], proc.returncode, 0)
    return proc.returncode == 0


with temp_dir() as tmp:
    lib = os.path.join(tmp, "calc.kxl")
    run("kxlibtool", "create", windows_path(lib), "--unicode")
    put_entry(windows_path(lib), "n_calc.sru", SOURCE_TEXT.encode("utf-16-le"))
    put_entry(windows_path(lib), "n_calc.udo", b"")
    out = os.path.join(tmp, "out")
    os.makedirs(out)
    ini = os.path.join(tmp, "kx.ini")
    open(ini, "w").close()
    kxcomgen = windows_path(os.path.join(BIN, "kxcomgen.dll"))
    first = os.path.join(tmp, "sources.prj")
    project(first, windows_path(out), False, 0)

    # ---- A sources-only build keeps the sources, writes the IDL file and the type library.
    lines = gen(ini, ["libs", windows_path(lib)], ["load", kxcomgen], ["create"], ["objects", "n_calc"],
                ["project", "load", windows_path(first)], ["build"])
    checks.equal("the sources-only build answers", lines[-1:], [OK])
    checks.true("the build reports its completion: %r" % lines, "host status Generation complete" in lines)
    kept = sorted(os.listdir(out))
    for name in ("_tmpguid.cpp", "_tmpserv.cpp", "_tmpclas.cpp", "_tmpserv.rc", "calcsrv.idl", "calcsrv.tlb"):
        checks.true("%s is kept: %r" % (name, kept), name in kept)
    checks.true("nothing consolidated is left: %r" % kept, "_tmpcons.kxd" not in kept)

    # ---- The Linux side links the kept sources into the server.
    linked = os.path.join(tmp, "linked.dll")
    if gxx(out, linked):
        # ---- The build with compile and link: the stand-in leaves the linked server, the
        # consolidated library goes behind it, the server registers itself.
        with open(ini, "w", encoding="utf-8") as f:
            f.write("[kxnative]\r\nTarget=%s\r\n" % windows_path(linked))
        second = os.path.join(tmp, "server.prj")
        project(second, windows_path(out), True, 1, deploy=True)
        # The deployment goes to the catalogs' stand-in, registered for the check.
        catfake = windows_path(os.path.join(BIN, "kxcatfake.dll"))
        state, catalog_log = os.path.join(tmp, "catalog.txt"), os.path.join(tmp, "catalog.log")
        os.environ["KX_CATFAKE_STATE"] = windows_path(state)
        os.environ["KX_CATFAKE_LOG"] = windows_path(catalog_log)
        checks.equal("the catalogs' stand-in registers", gen(ini, ["load", catfake], ["register"])[-1:], [OK])
        lines = gen(ini, ["libs", windows_path(lib)], ["load", kxcomgen], ["create"], ["objects", "n_calc"],
                    ["project", "load", windows_path(second)], ["build"])
        checks.equal("the full build answers: %r" % lines, lines[-1:], [OK])
        for status in ("host status Linking Korvexstudio COM server object files",
                       "host status Adding Libraries to Server Executable", "host status Registering COM Server"):
            checks.true("%s: %r" % (status, lines), status in lines)
        server = windows_path(os.path.join(out, "calcsrv.dll"))
        checks.true("the server carries the objects' library",
                    library_entry(server, "n_calc.sru") == SOURCE_TEXT.encode("utf-16-le"))

        calls = open(catalog_log, encoding="utf-8", errors="replace").read() if os.path.exists(catalog_log) else ""
        checks.true("the server is installed into the package: %r" % calls,
                    "InstallComponent" in calls and "calcsrv.dll" in calls)
        installed = open(state, encoding="utf-8", errors="replace").read() if os.path.exists(state) else ""
        checks.true("the catalog holds the package and its component: %r" % installed,
                    PACKAGE in installed and GUIDS["clsid"].lower() in installed.lower())
        checks.equal("the catalogs' stand-in unregisters", gen(ini, ["load", catfake], ["unregister"])[-1:], [OK])

        key = "HKCR\\CLSID\\" + GUIDS["clsid"]
        inproc = query(key + "\\InprocServer32") or {}
        checks.equal("the server's path", inproc.get("(Default)", "").lower(), server.lower())
        checks.equal("its threading model", inproc.get("ThreadingModel"), "Apartment")
        checks.equal("the class's program ID", (query(key + "\\ProgID") or {}).get("(Default)"), PROGID + ".1.0")
        checks.equal("the program ID's class", (query("HKCR\\" + PROGID + "\\CLSID") or {}).get("(Default)"),
                     GUIDS["clsid"])

        # ---- The object through its dispatch interface; the run-time logs the call.
        log = os.path.join(tmp, "calls.log")
        script = os.path.join(tmp, "calls.txt")
        with open(script, "w", encoding="utf-8") as f:
            f.write("return.of_add=12\nref.of_add.2=12\n")
        os.environ["KX_COMRT_LOG"] = windows_path(log)
        os.environ["KX_COMRT_SCRIPT"] = windows_path(script)
        # COM loads the server by its own folder: the run-time's DLLs are found on the PATH, as
        # the product's folder is on a user's.
        os.environ["WINEPATH"] = windows_path(BIN)
        code, text = run("kxdevhost", "--com", "create", PROGID, "--com", "get", "il_total", "--com", "put",
                         "il_total", "i4:7", "--com", "get", "il_total", "--com", "call", "of_add", "i4:5",
                         "ref:i4:7", check=False)
        calls = [line for line in text.splitlines() if line]
        checks.equal("the calls' answers", calls,
                     [OK, OK + " i4:5", OK, OK + " i4:7", OK + " i4:12", "ref 2 i4:12"])
        logged = open(log, encoding="utf-8", errors="replace").read().splitlines() if os.path.exists(log) else []
        checks.true("the run-time logged the call: %r" % logged, any(l.startswith("call n_calc.of_add") for l in logged))

        # ---- Unregistering removes the keys.
        lines = gen(ini, ["load", server], ["unregister"])
        checks.equal("the server unregisters", lines[-1:], [OK])
        checks.equal("the class is gone", query(key), None)
        checks.equal("the program ID is gone", query("HKCR\\" + PROGID), None)

checks.done()
