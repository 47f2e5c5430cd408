# kx_add_test: DESKTOP
"""The support library's automation faces as kxdevhost drives them: the type library that widl
built (its header, ids and names read from the .tlb on this side), registered and described
(every operation at its slot), the profile managers called by name through IDispatch, the
events' connection point (cookies from 23, a sink told once per closing of the profiles
dialog, none after it left), the publisher holding no reference to the manager, and the
script functions through --call (argument errors, -1 and 0, the variables they fill)."""
import glob
import os
import sqlite3
import struct
import subprocess
import uuid

from kxcheck import BIN, Checks, WINE_RUN, run, temp_dir

checks = Checks()
root = "Software\\KxTests\\srv_auto_%d" % os.getpid()
LIBID = "{7D7B0DCD-097C-11D3-BF67-00C04F7947D7}"
OC = "{CA267D82-BC94-11D3-832C-00104BA076F3}"
DB = "{CA267D80-BC94-11D3-832C-00104BA076F3}"
PROFILE = "{CA267D81-BC94-11D3-832C-00104BA076F3}"
EVENTS = "{1B5FA81B-8FE4-11D4-8217-00C04F7947B4}"


def host(*args):
    _, out = run("kxdevhost", "--reg-root", root, *args)
    return out.splitlines()


def reg(*args):
    proc = subprocess.run([WINE_RUN, "reg", *args], stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    return proc.stdout.decode("utf-8", "replace").replace("\r\n", "\n")


# ---- The type library as widl wrote it: an MSFT file with the library's id and version and
# the interfaces' ids and names.
build = os.path.dirname(BIN)
found = glob.glob(os.path.join(build, "appserver", "support", "kxsrvsupport.tlb"))
checks.equal("widl wrote the type library", len(found), 1)
if found:
    with open(found[0], "rb") as f:
        data = f.read()
    checks.equal("an MSFT type library", data[:4], b"MSFT")
    major, minor = struct.unpack_from("<HH", data, 24)
    checks.equal("version 17.2", (major, minor), (17, 2))
    checks.equal("locale 0", struct.unpack_from("<I", data, 12)[0], 0)
    checks.equal("for 32-bit Windows (SYS_WIN32)", struct.unpack_from("<I", data, 20)[0] & 0xF, 1)
    for name, text in [("library", LIBID), ("server manager", OC), ("database manager", DB), ("profile", PROFILE),
                       ("events", EVENTS)]:
        checks.true("the %s id is in the file" % name, uuid.UUID(text).bytes_le in data)
    for name in [b"IGenericOclProfileManager", b"IGenericDBProfileManager", b"IGenericProfile", b"OpenProfile",
                 b"ShowProfilesDialog", b"ProfilesChanged"]:
        checks.true("the name %s is in the file" % name.decode(), name in data)

# ---- Registered and described: each operation at the slot its table gives it.
lines = host("--srv", "auto", "tlb")
checks.equal("registered", lines[:1], ["0x00000000"])
checks.equal("the library line", lines[1:2], ["library KxSrvSupport %s 17.2 0" % LIBID])


def members(interface):
    out, inside = [], False
    for line in lines:
        if line.startswith("interface "):
            inside = line.split()[1] == interface
        elif inside and line.startswith("member "):
            out.append(tuple(line.split()[1:]))
    return out


checks.true("the managers are dual", "interface IGenericOclProfileManager %s dual" % OC in lines and
            "interface IGenericDBProfileManager %s dual" % DB in lines)
checks.equal("server manager slots", members("IGenericOclProfileManager"), [
    ("CreateProfile", "7"), ("GetProfileNames", "8"), ("OpenProfile", "9"), ("Reserved10", "10"),
    ("Reserved11", "11"), ("Reserved12", "12"), ("Reserved13", "13"), ("ShowProfilesDialog", "14")])
checks.equal("database manager slots", [m for m in members("IGenericDBProfileManager") if "Reserved" not in m[0]],
             [("CreateProfile", "7"), ("GetProfileNames", "9"), ("OpenProfile", "11")])
checks.equal("database manager's last slot", members("IGenericDBProfileManager")[-1], ("Reserved20", "20"))
checks.equal("profile slots", members("IGenericProfile"), [
    ("GetName", "7"), ("GetProperty", "8"), ("SetProperty", "9"), ("RemoveProperty", "10"), ("Load", "11"),
    ("Save", "12"), ("Delete", "13")])
checks.equal("events slot", members("IKX_ProfileEvents"), [("ProfilesChanged", "7")])
# The registry names versions in hexadecimal: 17.2 is "11.2".
registered = reg("query", "HKCR\\TypeLib\\%s\\11.2\\0\\win32" % LIBID)
checks.true("the registry names the module: %r" % registered, "kxsrvsupport.dll" in registered.lower())

# ---- Called by name.
lines = host("--srv", "auto", "names", "oc",
             "--srv", "auto", "call", "oc", "OpenProfile", "Prod",
             "--srv", "oc", "create", "Prod", "--srv", "oc", "set", "HostName", "h1", "--srv", "oc", "save", "1",
             "--srv", "oc", "create", "Test", "--srv", "oc", "save", "1",
             "--srv", "auto", "call", "oc", "OpenProfile", "Prod",
             "--srv", "auto", "call", "oc", "CreateProfile", "New",
             "--srv", "auto", "call", "oc", "CreateProfile", "",
             "--srv", "auto", "call", "oc", "Reserved12", "a", "b",
             "--srv", "auto", "call", "oc", "NoSuchMember",
             "--srv", "auto", "call", "oc", "GetProfileNames",
             "--srv", "auto", "names", "oc",
             "--srv", "auto", "call", "db", "CreateProfile", "Db1",
             "--srv", "auto", "call", "db", "OpenProfile", "Db1",
             "--srv", "auto", "names", "db")
checks.equal("an empty store", lines[0], "0x80004005 0")
checks.equal("a name not stored", lines[1], "0x80000002")
opened = [l for l in lines if l.startswith("0x00000000 profile")]
checks.equal("profiles by name", opened, ["0x00000000 profile Prod", "0x00000000 profile New",
                                          "0x00000000 profile Db1"])
checks.true("an empty name is refused: %r" % lines, "0x80070057" in lines)
checks.true("the reserved operations: %r" % lines, "0x80004001" in lines)
checks.true("an unknown member: %r" % lines, "0x80020006" in lines)
# Its array of BSTR is no automation type: the names come through the table only.
checks.true("GetProfileNames by name: %r" % lines, "0x80020008" in lines)
at = lines.index("0x00000000 2") if "0x00000000 2" in lines else -1
checks.equal("the names through the table", lines[at:at + 3] if at >= 0 else lines, ["0x00000000 2", "Prod", "Test"])
checks.true("a database profile not stored does not open: %r" % lines[-3:],
            lines[-2].startswith("0x8") and lines[-1] == "0x80004005 0")

# ---- The events: cookies, a notice per closing of the profiles dialog, none after leaving;
# the publisher holds no reference to the manager, so releasing it ends it.
lines = host("--srv", "auto", "refs", "oc",
             "--srv", "auto", "advise", "--srv", "auto", "advise",
             "--srv", "auto", "find", EVENTS, "--srv", "auto", "find", OC,
             "--dialog", "1", "--srv", "auto", "call", "oc", "ShowProfilesDialog",
             "--srv", "auto", "unadvise", "23", "--srv", "auto", "unadvise", "23",
             "--dialog", "1", "--srv", "oc", "dialog",
             "--srv", "auto", "unadvise", "24", "--srv", "auto", "advise",
             "--srv", "auto", "release", "oc",
             "--dialog", "1", "--srv", "oc", "dialog")
checks.equal("only kxdevhost holds the manager", lines[0], "1")
checks.equal("cookies 23 and 24", lines[1:3], ["0x00000000 23", "0x00000000 24"])
checks.equal("the events' point and no other", lines[3:5], ["0x00000000", "0x80040200"])
rest = [l for l in lines[5:] if not l.startswith("DIALOG:") and not l.startswith("publish ")]
checks.equal("notices", rest, [
    "event 7", "event 7", "0x00000000",  # both sinks, then the call's answer
    "0x00000000", "0x80040200",  # unadvise 23 twice
    "event 7", "0x00000000",  # one sink left; the dialog's code
    "0x00000000", "0x00000000 25",  # unadvise 24; a cookie is never reused
    "0",  # the manager ends with kxdevhost's reference
    "0x00000000"])  # the dialog closes again: no manager, no sink told
checks.true("the dialog was shown: %r" % lines, "DIALOG: Application Server Profiles" in lines)

# ---- The script functions through --call.
lines = host("--call", "kxhbx_get_ocelin_profiles", "1", "r:a:",
             "--call", "kxhbx_get_ocelin_profiles", "2", "r:a:", "r:a:",
             "--call", "kxhbx_get_ocelin_profile_info", "6", "s:Prod", "r:s:", "r:s:", "r:s:", "r:s:", "r:s:",
             "--call", "kxhbx_get_ocelin_profile_info", "6", "s:Nope", "r:s:x", "r:s:x", "r:s:x", "r:s:x", "r:s:x",
             "--call", "kxhbx_set_default_ocelin_profile", "1", "s:Test",
             "--call", "kxhbx_get_default_ocelin_profile", "1", "r:s:",
             "--call", "kxhbx_manage_ocelin_profiles", "1", "l:0")
checks.equal("the script functions", lines, [
    "1 1 0", "ref 1: [2] Prod|Test",
    "0 none", "ref 1: [0]", "ref 2: [0]",
    "1 1 0", "ref 2: ", "ref 3: ", "ref 4: h1", "ref 5: ", "ref 6: Harbex",
    "1 1 -1", "ref 2: x", "ref 3: x", "ref 4: x", "ref 5: x", "ref 6: x",
    "1 1 0",
    "1 1 0", "ref 1: Test",
    "0 none"])

# The dialogs, owned by the IDE's main window ("l:main"): the server profiles, the database
# profile editor for a new profile (an empty name; cancelled: 0), and the set-up dialog on a
# named profile (with and without its tree) or on none.
lines = host("--dialog", "1", "--call", "kxhbx_manage_ocelin_profiles", "1", "l:main",
             "--dialog", "2", "--call", "kxhbx_manage_specific_db_profile", "4", "l:main", "s:ODBC", "s:", "r:s:",
             "--dialog", "2", "--call", "kxhbx_manage_specific_db_profile", "5", "l:main", "s:ODBC", "s:Lite", "r:s:",
             "b:1",
             "--dialog", "2", "--call", "kxhbx_manage_db_profiles", "1", "l:main")
lines = [l for l in lines if not l.startswith("publish ")]
checks.equal("the dialogs' answers", [l for l in lines if not l.startswith("DIALOG:")],
             ["1 1 0", "1 1 0", "ref 4: ", "1 1 0", "ref 4: ", "1 1 0"])
checks.equal("each call showed its dialog", [l for l in lines if l.startswith("DIALOG:")][:2],
             ["DIALOG: Application Server Profiles", "DIALOG: Database Profile Setup"])
checks.equal("four dialogs", len([l for l in lines if l.startswith("DIALOG:")]), 4)

# Integer arrays reach a function as the script gives them; an empty database store leaves
# the variable as it was.
lines = host("--call", "kxhbx_get_db_profiles", "1", "r:ai:1|-2", "--call", "kxhbx_get_db_profiles", "1", "ai:3")
checks.equal("integer arrays", lines, ["1 1 -1", "ref 1: [2] 1|-2", "0 none"])

# ---- The IDE's active connection: database profiles over SQLite files, signed on through
# the host's connection manager once, then made active again without a new sign-on. The
# SQLite driver (a Linux one, so the paths are Linux paths) opens the files: a new one appears on
# disk, one in a folder that is missing is refused.
with temp_dir() as folder:
    database = os.path.join(folder, "active.db")
    fresh = os.path.join(folder, "fresh.db")
    with sqlite3.connect(database) as db:
        db.execute("create table t_active(a integer)")
        db.execute("insert into t_active values(7)")
    for name, path in [("Lite", database), ("Fresh", fresh), ("Bad", os.path.join(folder, "missing", "x.db"))]:
        stored = "HKCU\\%s\\DatabaseProfiles\\Korvexstudio\\%s" % (root, name)
        reg("add", stored, "/v", "DBMS", "/d", "ODBC", "/f")
        reg("add", stored, "/v", "DBParm", "/d", "ConnectString='Driver=SQLite3;Database=%s'" % path, "/f")

    def active(name):
        return ["--call", "kxhbx_set_active_db_profile", "3", "l:1", "s:" + name, "r:s:"]

    connected = ["--call", "kxhbx_is_connection_active", "1", "s:Lite"]
    lines = host(*active("Lite"), "--db-service", *connected, *active("Lite"), *connected, *active("Lite"),
                 "--db-count", *active("Fresh"), "--db-count", *active("Missing"), *active("Bad"), "--db-count")
    shown = [l for l in lines if l.startswith("box ")]
    lines = [l for l in lines if l.split(" ", 1)[0] not in ("notify", "publish", "broadcast", "box")]
    checks.equal("signed on through the connection manager", lines, [
        "0 1 -1", "ref 3: Connection Manager not found",  # no manager yet: not completed
        "0x00000000",  # --db-service
        "1 1 0",  # not connected yet
        "1 1 0", "ref 3: ",  # signed on, active
        "1 1 1",  # connected
        "1 1 0", "ref 3: ",  # active again
        "1",  # one connection: no second sign-on
        "1 1 0", "ref 3: ", "2",  # a second profile, a second connection
        "1 1 -1", "ref 3: Connect Error: 3",  # no such profile
        "1 1 -1", "ref 3: Connect Error: 4",  # the driver refused the file
        "2"])
    checks.equal("the refusal was shown once", len(shown), 1)
    # A connection whose profile was edited since it was made is dropped and signed on anew.
    lines = host("--db-service", *active("Lite"), "--srv", "auto", "edited", "Lite", *active("Lite"), "--db-count",
                 "--srv", "auto", "edited", "Nope")
    notices = [l for l in lines if l.startswith("notify ")]
    lines = [l for l in lines if l.split(" ", 1)[0] not in ("notify", "publish", "broadcast")]
    checks.equal("an edited profile signs on again", lines,
                 ["0x00000000", "1 1 0", "ref 3: ", "0x00000000", "1 1 0", "ref 3: ", "1", "0x00000001"])
    checks.equal("added, removed, added", [n for n in notices if n.split()[1] in ("0x00025001", "0x00025002")],
                 ["notify 0x00025001 Lite", "notify 0x00025002 Lite", "notify 0x00025001 Lite"])
    checks.true("the driver made the new file", os.path.exists(fresh))
    with sqlite3.connect(database) as db:
        checks.equal("the existing file is intact", db.execute("select a from t_active").fetchall(), [(7,)])

subprocess.run([WINE_RUN, "reg", "delete", "HKCU\\" + root, "/f"], stdout=subprocess.DEVNULL,
               stderr=subprocess.DEVNULL)
checks.done()
