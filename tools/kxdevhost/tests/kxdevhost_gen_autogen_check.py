# kx_add_test: OLESERVER
"""The run-time's automation object "Korvexstudio.Application" (kxrtauto.dll) as an automation
client reaches it, on a desktop of its own (its registry holds the object's registration only
while the check runs): registered by regsvr32, driven by name from a script of Wine's script
host, its registry script imported by `wine regedit` and read back by `wine reg query`;
unregistering removes the object's keys."""
import os
import subprocess
import uuid

from kxcheck import BIN, Checks, WINE_RUN, temp_dir, windows_path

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
    checks.equal("the class's description", query(key), {"(Default)": ("REG_SZ", 'Say "hi", 100% done')})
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

    for removed in [key, "HKCR\\" + PROGID, "HKCR\\%s.2" % PROGID]:
        wine("reg", "delete", removed, "/f")
    checks.true("the imported keys are removed", query(key) is None and query("HKCR\\" + PROGID) is None)

code, _ = wine("regsvr32", "/s", "/u", SERVER)
checks.equal("regsvr32 unregisters the object", code, 0)
checks.true("its keys are gone", query("HKCR\\Korvexstudio.Application") is None and
            query("HKCR\\CLSID\\{5B0C8E31-6A8D-4C41-9E27-3D7F1A2B4C60}") is None)
checks.done()
