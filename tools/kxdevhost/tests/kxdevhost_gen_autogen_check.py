# kx_add_test: OLESERVER
"""The run-time's automation object "Korvexstudio.Application" (kxrtauto.dll) as an automation
client reaches it, on a desktop of its own (its registry holds the object's registration only
while the check runs): registered by regsvr32, driven by name from a script of Wine's script
host, its registry script imported by `wine regedit` and read back by `wine reg query`. Then
the OLE automation generator (kxautogen.dll) through kxdevhost --gen over a library of the
check's own: its build's calls and messages, the registry script with the type library's keys
imported, the type library read back by --typelib, the General page's tree, spins and Apply
(refused on a non-class item), the page selection and project lines it saves, Run refusing an
empty application. Unregistering removes the object's keys."""
import os
import subprocess
import uuid

from kxcheck import BIN, Checks, WINE_RUN, put_entry, run, temp_dir, windows_path

checks = Checks()
SERVER = windows_path(os.path.join(BIN, "kxrtauto.dll"))
CLSID = "{%s}" % str(uuid.uuid4()).upper()
PROGID = "KxTests.Auto%d" % os.getpid()


def wine(*args):
    proc = subprocess.run([WINE_RUN, *args], stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=300)
    return proc.returncode, proc.stdout.decode("utf-8", "replace").replace("\r\n", "\n")


def query(key):
    """The values of the key as `reg query` lists them: {name: (type, data)}, None when the key
    is missing."""
    code, out = wine("reg", "query", key)
    if code != 0:
        return None
    values = {}
    for line in out.splitlines():
        parts = line.strip().split(None, 2) if line.startswith("    ") else []
        if len(parts) >= 2:
            values[parts[0]] = (parts[1], parts[2] if len(parts) > 2 else "")
    return values


def script(folder, body):
    path = os.path.join(folder, "drive.js")
    with open(path, "w", encoding="utf-8") as f:
        f.write(body)
    return wine("cscript", "//nologo", windows_path(path))


code, _ = wine("regsvr32", "/s", SERVER)
checks.equal("regsvr32 registers the object", code, 0)
checks.equal("its program ID names its class", query("HKCR\\Korvexstudio.Application\\CLSID"),
             {"(Default)": ("REG_SZ", "{5B0C8E31-6A8D-4C41-9E27-3D7F1A2B4C60}")})

with temp_dir() as folder:
    reg = os.path.join(folder, "server.reg")
    log = os.path.join(folder, "calls.log")
    os.environ["KX_RTAUTO_LOG"] = windows_path(log)
    code, out = script(folder, """
var app = new ActiveXObject("Korvexstudio.Application");
app.MachineCode = false;
app.LibraryList = "c:\\\\app\\\\main.kxd;lib2.kxd";
WScript.Echo("rc " + app.GenerateRegFile("%s", "n_server", "%s", 2, 1, "Say \\"hi\\", 100%% done", "%s"));
WScript.Echo("bad " + app.GenerateRegFile("%s", "n_server", "Evil\\\\..\\\\CLSID", 2, 1, "d", "%s"));
""" % (CLSID, PROGID, windows_path(reg).replace("\\", "\\\\"), CLSID,
       windows_path(reg + "2").replace("\\", "\\\\")))
    checks.equal("the script ran", code, 0)
    checks.equal("the methods answered", out.split(), ["rc", "0", "bad", "-5"])
    checks.true("a program ID that names another key writes nothing", not os.path.exists(reg + "2"))
    with open(log, encoding="utf-8") as f:
        calls = f.read().splitlines()
    checks.equal("the log's first call", calls[:2], ["put MachineCode bool:0",
                                                    "put LibraryList bstr:c:\\\\app\\\\main.kxd;lib2.kxd"])
    with open(reg, "rb") as f:
        checks.equal("a REGEDIT4 script", f.read(10), b"REGEDIT4\r\n")

    code, _ = wine("regedit", "/S", windows_path(reg))
    checks.equal("regedit imports the script", code, 0)
    key = "HKCR\\CLSID\\" + CLSID
    checks.equal("the class's description and AppID", query(key),
                 {"(Default)": ("REG_SZ", 'Say "hi", 100% done'), "AppID": ("REG_SZ", CLSID)})
    checks.equal("the AppID's key", query("HKCR\\AppID\\" + CLSID), {"(Default)": ("REG_SZ", 'Say "hi", 100% done')})
    inproc = query(key + "\\InProcServer32") or {}
    checks.equal("the in-process server is the run time's", inproc.get("(Default)"), ("REG_SZ", SERVER))
    checks.equal("apartment threaded", inproc.get("ThreadingModel"), ("REG_SZ", "Apartment"))
    checks.equal("versioned program ID", query(key + "\\ProgID"), {"(Default)": ("REG_SZ", PROGID + ".2")})
    checks.equal("version-independent program ID", query(key + "\\VersionIndependentProgID"),
                 {"(Default)": ("REG_SZ", PROGID)})
    checks.equal("not insertable", query(key + "\\NotInsertable"), {})
    for name, want in [("ClassName", "n_server"), ("LibraryList", "c:\\app\\main.kxd;lib2.kxd"),
                       ("BinaryType", "PCODE")]:
        checks.equal("the run time's " + name, query(key + "\\Korvexstudio\\" + name),
                     {"(Default)": ("REG_SZ", want)})
    checks.equal("the program ID's class", query("HKCR\\%s\\CLSID" % PROGID), {"(Default)": ("REG_SZ", CLSID)})
    checks.equal("its current version", query("HKCR\\%s\\CurVer" % PROGID), {"(Default)": ("REG_SZ", PROGID + ".2")})


    # A description the ANSI code page cannot hold: the script takes the Unicode form, which
    # regedit imports with the text whole (reg export writes UTF-16, which this side reads).
    greek = os.path.join(folder, "greek.reg")
    code, out = script(folder, """
var app = new ActiveXObject("Korvexstudio.Application");
WScript.Echo("rc " + app.GenerateRegFile("%s", "n_server", "%s", 1, 0, "\\u03a3\\u03b5\\u03c1\\u03b2", "%s"));
""" % (CLSID, PROGID, windows_path(greek).replace("\\", "\\\\")))
    checks.equal("the Unicode script is written", out.split(), ["rc", "0"])
    with open(greek, "rb") as f:
        checks.equal("in UTF-16 with the Unicode form's header", f.read(2 + 2 * 36).decode("utf-16"),
                     "Windows Registry Editor Version 5.00")
    code, _ = wine("regedit", "/S", windows_path(greek))
    checks.equal("regedit imports the Unicode script", code, 0)
    exported = os.path.join(folder, "exported.reg")
    wine("reg", "export", "HKCR\\" + PROGID, windows_path(exported), "/y")
    with open(exported, "rb") as f:
        checks.true("the description comes back whole", '@="\u03a3\u03b5\u03c1\u03b2"' in f.read().decode("utf-16"))
    for removed in [key, "HKCR\\AppID\\" + CLSID, "HKCR\\" + PROGID, "HKCR\\%s.2" % PROGID, "HKCR\\%s.1" % PROGID]:
        wine("reg", "delete", removed, "/f")
    checks.true("the imported keys are removed", query(key) is None and query("HKCR\\" + PROGID) is None)

# ---- The generator's build and pages through kxdevhost --gen.
OK, FAIL = "0x00000000", "0x80043c00"
ROOT = "Software\\KxTests\\gen_autogen_%d" % os.getpid()
TLB_GUID = "{%s}" % str(uuid.uuid4()).upper()
CLASS_GUID = "{%s}" % str(uuid.uuid4()).upper()


def gen(*ops, target=None):
    args = ["--reg-root", ROOT] + (["--target", target] if target else [])
    for op in ops:
        args += ["--gen", *op]
    code, out = run("kxdevhost", *args, check=False, timeout=120)
    checks.equal("exit code of %r" % (ops,), code, 0)
    return out.splitlines()


def source(name):
    """A nonvisual object with two public functions (one taking a string by reference) and a
    private one."""
    return (f"forward\r\nglobal type {name} from nonvisualobject\r\nend type\r\nend forward\r\n\r\n"
            f"global type {name} from nonvisualobject\r\nend type\r\nglobal {name} {name}\r\n\r\n"
            "forward prototypes\r\npublic function long of_value (long al_n)\r\n"
            "public function string of_text (ref string as_t, boolean ab_x)\r\n"
            "private function long of_hidden ()\r\nend prototypes\r\n\r\n"
            "public function long of_value (long al_n);return al_n\r\nend function\r\n"
            "public function string of_text (ref string as_t, boolean ab_x);return as_t\r\nend function\r\n"
            "private function long of_hidden ();return 1\r\nend function\r\n").encode("utf-16-le")


# The plug-in's registration and its interfaces' fixed answers.
GENERATOR = "{CA82AC28-36A9-11D2-B30B-006008925BD4}"
dll = os.path.join(BIN, "kxautogen.dll")
checks.equal("registered", gen(["load", dll], ["register"]), [OK, OK])
checks.equal("the run time's registry names the module",
             (query("HKCU\\%s\\Generators\\%s" % (ROOT, GENERATOR)) or {}).get("Module"), ("REG_SZ", "kxautogen.dll"))
slots = [("gen", 11, FAIL + " -"), ("gen", 12, FAIL + " -"), ("gen", 13, OK + " 0"), ("gen", 14, OK + " 0"),
         ("gen", 15, OK + " 0"), ("gen", 16, OK + " 1"), ("gen", 18, OK + " 0"), ("gen", 19, OK + " 1"),
         ("gen", 20, OK + " -"), ("gen", 21, OK + " 0"), ("gen", 22, OK + " 0"), ("ui", 5, FAIL + " -"),
         ("ui", 8, OK + " 0"), ("ui", 12, OK + " 0"), ("ui", 13, OK + " 0"), ("run", 4, FAIL + " -"),
         ("run", 5, FAIL + " -"), ("run", 6, OK + " 0")]
lines = gen(["load", dll], ["create"], ["def"], ["icon"], ["icon"], ["qi", "KXIGeneratorUI"],
            ["qi", "{00000000-0000-0000-C000-000000000046}"], *[["slot", part, str(n)] for part, n, _ in slots],
            ["modified"], ["title"], ["unregister"])
# load, create and SetHost print a line each.
checks.equal("the description, icon and interfaces", lines[3:8], [
    OK + " %s|Automation Server|Korvexstudio OLE Automation Generator" % GENERATOR, OK + " new", OK + " same", OK,
    FAIL])
for (part, n, want), got in zip(slots, lines[8:]):
    checks.equal("slot %s %d" % (part, n), got, want)
checks.equal("not modified, no title, unregistered", lines[8 + len(slots):], [OK + " 0", OK + " null", OK])
checks.true("the registry forgets the class", query("HKCU\\%s\\Generators\\%s" % (ROOT, GENERATOR)) is None)

with temp_dir() as folder:
    lib = windows_path(os.path.join(folder, "main.kxl"))
    run("kxlibtool", "create", lib, "--unicode")
    put_entry(lib, "n_server.sru", source("n_server"))
    put_entry(lib, "n_server.udo", b"")
    target = os.path.join(folder, "app.kxt")
    with open(target, "w") as f:
        f.write('Save Format v3.0\nappname "App";\nappLib "main.kxl";\nLibList "main.kxl;";\n')
    project = os.path.join(folder, "server.prj")
    with open(project, "wb") as f:
        f.write(("\r\nOBJ:n_server\r\nPROGID:%s,The, server\r\nREGISTRY:server.reg,%s\r\n"
                 "TYPELIB:server.tlb,%s\r\nVERSION:2,3\r\nCMP:0\r\n" % (PROGID, CLASS_GUID, TLB_GUID))
                .encode("utf-16-le"))
    log = os.path.join(folder, "build.log")
    os.environ["KX_RTAUTO_LOG"] = windows_path(log)
    wtarget = windows_path(target)
    lines = gen(["load", dll], ["create"], ["libs", lib], ["project", "load", project], ["build"], target=wtarget)
    checks.equal("the build's host calls", lines[4:], [
        "host begin", "host message Generation Results:", "host message     Reg File Generation:",
        "host message        Registry File Generation Successful", "host message     Type Lib Generation:",
        "host message        Type Library Generation Successful", "host end", OK])
    with open(log, encoding="utf-8") as f:
        calls = f.read().splitlines()
    wfolder = windows_path(folder).replace("\\", "\\\\")
    checks.equal("the registry step's calls", calls[:3], [
        "put MachineCode bool:0", "put LibraryList bstr:%s\\\\main.kxd" % wfolder.lower(),
        "call GenerateRegFile bstr:%s bstr:n_server bstr:%s ui2:2 ui2:3 bstr:The, server bstr:%s\\\\server.reg"
        % (CLASS_GUID, PROGID, wfolder)])
    checks.equal("the type library step's list keeps the library's own name", calls[5:6],
                 ["put LibraryList bstr:%s\\\\main.kxl" % wfolder.lower()])

    code, _ = wine("regedit", "/S", windows_path(os.path.join(folder, "server.reg")))
    checks.equal("regedit imports the generated script", code, 0)
    key = "HKCR\\CLSID\\" + CLASS_GUID
    checks.equal("the class names its type library", query(key + "\\TypeLib"), {"(Default)": ("REG_SZ", TLB_GUID)})
    tlb = windows_path(os.path.join(folder, "server.tlb"))
    checks.equal("the type library's Win32 file", query("HKCR\\TypeLib\\%s\\2.3\\400\\win32" % TLB_GUID),
                 {"(Default)": ("REG_SZ", tlb)})
    checks.equal("the type library's name", query("HKCR\\TypeLib\\%s\\2.3" % TLB_GUID),
                 {"(Default)": ("REG_SZ", "Type Library for n_server")})
    for removed in [key, "HKCR\\AppID\\" + CLASS_GUID, "HKCR\\" + PROGID, "HKCR\\%s.2" % PROGID,
                    "HKCR\\TypeLib\\" + TLB_GUID]:
        wine("reg", "delete", removed, "/f")

    _, out = run("kxdevhost", "--typelib", os.path.join(folder, "server.tlb"))
    # IDispatch's own functions (ids from 0x60000000) left out: the class's public functions
    # are the dispinterface's methods, the private one is not.
    dump = [line for line in out.splitlines() if not line.startswith("func 16106")]
    checks.equal("the type library read back", dump, [
        "lib n_serverLib %s 2.3 1024" % TLB_GUID,
        "type dispatch _n_server {%s} 0x1000" % str(uuid.UUID(int=uuid.UUID(CLASS_GUID).int + (1 << 96))).upper(),
        "impl IDispatch 0x0", "func 1 func 0 of_value(in I4) I4", "func 2 func 0 of_text(in|out PTR(BSTR),in BOOL) BSTR",
        "type coclass n_server %s 0x1002" % CLASS_GUID, "impl _n_server 0x1"])

    # The pages: the tree of the library's class, the major version's spin, a program ID typed,
    # Apply refused on the "Named Server" item and taken on the class; what is saved after.
    section = os.path.join(folder, "ui.sec")
    saved = os.path.join(folder, "saved.prj")
    lines = gen(["load", dll], ["create"], ["libs", lib], ["project", "load", project], ["sheet"], ["items", "1060"],
                ["select", "1060", "Named Server"], ["state", "1043"], ["apply"],
                ["select", "1060", lib + "|n_server"], ["click", "1046"], ["text", "1044"],
                ["set", "1043", "Other.Server"], ["apply"], ["section", "save", section], ["project", "save", saved],
                ["page", "1"], ["set", "1061", "   "], ["apply"], ["run"], target=wtarget)
    checks.equal("the component tree", [line for line in lines if line.startswith("node ")], [
        "node 0 Named Server image=1 check=0", "node 1 Korvexstudio.Application image=1 check=0",
        "node 0 %s image=1 check=0" % lib.replace("\\", "\\\\"), "node 1 n_server image=1 check=0 selected"])
    checks.true("a non-class item disables the settings", "enabled=0 visible=1 check=0" in lines)
    checks.true("Apply on it is refused with its box",
                any("Please select a valid OLE Automation component" in line for line in lines) and FAIL in lines)
    checks.true("the spin stepped the major version", "3" in lines)
    checks.true("Run refuses the empty application",
                any("The application executable file name cannot be empty." in line for line in lines))
    with open(section, "rb") as f:
        checks.equal("the page selection", f.read().decode("utf-16-le"),
                     "GENBC00000024\r\nL\tmain.kxl\r\nO\tn_server\r\n")
    with open(saved, "rb") as f:
        checks.equal("the project lines", f.read().decode("utf-16-le"),
                     "\r\nOBJ:n_server\r\nPROGID:Other.Server,The, server\r\nREGISTRY:server.reg,%s\r\n"
                     "TYPELIB:server.tlb,%s\r\nVERSION:3,3\r\nCMP:0\r\n" % (CLASS_GUID, TLB_GUID))

    # The file and folder choosers of both pages, answered as the user would.
    code, out = run("kxdevhost", "--reg-root", ROOT, "--file-answer", "C:\\out\\chosen.reg", "--file-answer",
                    "C:\\lib\\x.tlb", "--file-answer", "C:\\apps\\run.exe", "--file-answer", "C:\\start",
                    *sum([["--gen", *op] for op in [
                        ["load", dll], ["create"], ["sheet"], ["click", "1041"],
                        ["text", "1058"], ["click", "1042"], ["text", "1057"], ["page", "1"], ["click", "1065"],
                        ["text", "1061"], ["set", "1063", "C:\\old"], ["click", "1064"], ["text", "1063"]]], []),
                    check=False, timeout=120)
    chosen = [line for line in out.splitlines() if not line.startswith(("0x", "host "))]
    checks.equal("the choosers and what they put in their edits", chosen, [
        "file-dialog Select REG File for Output|reg|1|*.reg|*.reg", "C:\\\\out\\\\chosen.reg",
        "file-dialog Select the Type Library File Name|tlb|1|*.tlb|*.tlb", "C:\\\\lib\\\\x.tlb",
        "file-dialog Select Executable File|exe|1|Executable (*.exe)|*.exe", "C:\\\\apps\\\\run.exe",
        "browse-folder Choose a start in directory for the application:|C:\\old", "C:\\\\start"])

    # The run settings go to the IDE settings store, relative to the target's folder, and come
    # back absolute.
    runsaved = os.path.join(folder, "run.prj")
    wfolder1 = windows_path(folder)
    gen(["load", dll], ["create"], ["name", "autoproj"], ["sheet"], ["page", "1"],
        ["set", "1061", wfolder1 + "\\bin\\app.exe"], ["set", "1062", "-x \"y z\""],
        ["set", "1063", wfolder1 + "\\work"], ["apply"], ["project", "save", runsaved], target=wtarget)
    stored = query("HKCU\\%s\\ProjectRunInfo\\autoproj" % ROOT) or {}
    checks.equal("the stored run settings", {name: value[1] for name, value in stored.items()},
                 {"Application": "bin\\app.exe", "Arguments": '-x "y z"', "StartIn": "work"})
    lines = gen(["load", dll], ["create"], ["name", "autoproj"], ["project", "load", runsaved], ["sheet"],
                ["page", "1"], ["text", "1061"], ["text", "1062"], ["text", "1063"], target=wtarget)
    esc = wfolder1.replace("\\", "\\\\")
    checks.equal("the run settings read back", lines[-3:],
                 [esc + "\\\\bin\\\\app.exe", '-x "y z"', esc + "\\\\work"])
    del os.environ["KX_RTAUTO_LOG"]
wine("reg", "delete", "HKCU\\" + ROOT, "/f")

code, _ = wine("regsvr32", "/s", "/u", SERVER)
checks.equal("regsvr32 unregisters the object", code, 0)
checks.true("its keys are gone", query("HKCR\\Korvexstudio.Application") is None and
            query("HKCR\\CLSID\\{5B0C8E31-6A8D-4C41-9E27-3D7F1A2B4C60}") is None)
checks.done()
