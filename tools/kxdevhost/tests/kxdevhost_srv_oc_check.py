# kx_add_test: FOCUS
"""The server profile store of kxsrvsupport as kxdevhost --srv oc drives it, with a registry
root of the check's own: the profile's operations and their codes, the stored subkey read
back with `wine reg query` (the "NewLogic" marker "HBX", a password stored as encrypted hex
and never in clear), the debugger's "<RemoteDebugProfile>" never listed, the edit dialog
replacing a profile whole and, after a failed save, saving as a new profile, the profiles
dialog (its rows, removal and the IDE's publish line), the connection test's three ends over
the scripted ORB, and the context set-up."""
import os
import subprocess

from kxcheck import Checks, WINE_RUN, run, temp_dir, windows_path

checks = Checks()
ROOT = "Software\\KxSrvOcCheck\\%d" % os.getpid()
STORE = ROOT + "\\OcelinServerProfiles"
PASSWORD = "s3cr3t-Pw9"


def srv(*operations, dialog=None, answers=()):
    """kxdevhost's output lines for the --srv oc operations (each a list of words)."""
    args = ["--reg-root", ROOT]
    for answer in answers:
        args += ["--answer", str(answer)]
    if dialog is not None:
        args += ["--dialog", dialog]
    for operation in operations:
        args += ["--srv", *operation]
    _, out = run("kxdevhost", *args)
    return [line.rstrip() for line in out.splitlines() if line.strip()]


def reg_query(key):
    proc = subprocess.run([WINE_RUN, "reg", "query", "HKCU\\" + key], stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE)
    values = {}
    for line in proc.stdout.decode("utf-8", "replace").replace("\r\n", "\n").splitlines():
        parts = line.split(None, 2)
        if len(parts) >= 2 and parts[1].startswith("REG_"):
            values[parts[0]] = (parts[1], parts[2] if len(parts) == 3 else "")
    return values


def reg_add(key, name, value):
    subprocess.run([WINE_RUN, "reg", "add", "HKCU\\" + key, "/v", name, "/d", value, "/f"],
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def store(name, host, password=PASSWORD):
    return srv(["oc", "create", name], ["oc", "set", "ServerType", "Harbex"], ["oc", "set", "HostName", host],
               ["oc", "set", "Port", "2000"], ["oc", "set", "UserName", "dev"],
               ["oc", "set", "Password", password], ["oc", "save", "0"])


try:
    # Only the debugger's profile: no names.
    reg_add(STORE + "\\<RemoteDebugProfile>", "HostName", "dbg")
    checks.equal("the debugger's profile alone lists nothing", srv(["oc", "names"]), ["0x80000003"])

    checks.equal("a stored profile", store("dev", "127.0.0.1"), ["0x00000000"] * 7)
    stored = reg_query(STORE + "\\dev")
    checks.equal("NewLogic", stored.get("NewLogic"), ("REG_SZ", "HBX"))
    checks.equal("HostName", stored.get("HostName"), ("REG_SZ", "127.0.0.1"))
    sealed = stored.get("Password", ("", ""))
    checks.equal("the password is a text", sealed[0], "REG_SZ")
    checks.true("the password is encrypted upper-case hex: %r" % (sealed[1],),
                len(sealed[1]) > 16 and all(c in "0123456789ABCDEF" for c in sealed[1]))
    checks.true("no clear password", PASSWORD not in sealed[1] and
                PASSWORD.encode("utf-16-le").hex().upper() not in sealed[1] and
                PASSWORD.encode("ascii").hex().upper() not in sealed[1])

    checks.equal("names, get, props, mru", srv(
        ["oc", "names"], ["oc", "open", "dev"], ["oc", "get", "Password"], ["oc", "get", "0", "hostname"],
        ["oc", "get", "Missing"], ["oc", "props"], ["oc", "mru"], ["oc", "setmru", "dev"], ["oc", "mru"]), [
        "dev", "0x00000000", "0x00000000", "0x00000000 " + PASSWORD, "0x00000000 127.0.0.1", "0x80000001",
        # Each stored value goes to the front as it is read (the registry gives them by name).
        "UserName=dev", "ServerType=Harbex", "Port=2000", "Password=" + PASSWORD, "NewLogic=TRUE",
        "HostName=127.0.0.1", "0x80070002", "0x00000000", "0x00000000 dev"])
    checks.equal("a second save without replace", store("dev", "other"), ["0x00000000"] * 6 + ["0x80000000"])
    checks.equal("the stored profile kept", reg_query(STORE + "\\dev").get("HostName"), ("REG_SZ", "127.0.0.1"))
    checks.equal("bad names and a missing profile", srv(
        ["oc", "create", ""], ["oc", "open", "none"], ["oc", "delete", "none"]),
        ["0x80070057", "0x80000002", "0x80000002"])

    # The edit dialog's OK replaces the stored subkey: a value it does not show goes.
    reg_add(STORE + "\\dev", "Extra", "only stored")
    out = srv(["oc", "edit", "dev"], dialog="?1004;?1010;?1005;?1006;?1007;1005=srv2;1")
    checks.equal("the edit dialog shows the profile", out[:7], [
        "DIALOG: Edit Application Server Profile", "1004: dev", "1010: Harbex", "1005: 127.0.0.1", "1006: 2000",
        "1007: dev", "0x00000000"])
    checks.equal("the saved profile", out[7:], ["dev"])
    stored = reg_query(STORE + "\\dev")
    checks.equal("replaced whole", sorted(stored), ["HostName", "NewLogic", "Password", "Port", "ServerType",
                                                     "UserName"])
    checks.equal("the new host", stored.get("HostName"), ("REG_SZ", "srv2"))
    checks.equal("the most recently used", reg_query(STORE).get("MRUProfile"), ("REG_SZ", "dev"))

    # A save that fails empties the remembered name: the next OK adds, and finds the name taken.
    store("two", "h2")
    out = srv(["oc", "edit", "dev"], dialog="1004=two;1;1004=dev;1;2")
    boxes = [line for line in out if line.startswith("box ")]
    checks.equal("a failed rename, then an add of a stored name", boxes, [
        "box Error Saving Profile!|Profile Already Exists", "box Error Saving Profile!|Profile Already Exists"])
    checks.equal("cancelled at last", out[-1], "0x00000001")

    # "Web" selects WebLogic, the first sorted type it begins; a type that begins none selects nothing.
    for stored_type, shown in (("Web", "1010: WebLogic"), ("Other", "1010:")):
        reg_add(STORE + "\\two", "ServerType", stored_type)
        out = srv(["oc", "edit", "two"], dialog="?1010;2")
        checks.equal("server type " + stored_type, out[1:3], [shown, "0x00000001"])

    # The profiles dialog: its rows, Remove of the selected row (Yes), Done; the IDE is told.
    # The last row removed, the new last row is selected and becomes the most recently used.
    srv(["oc", "setmru", "two"])
    out = srv(["oc", "dialog"], dialog="?1002;1002=two;1003;?1002;1", answers=[6])
    checks.equal("the profiles dialog", [l for l in out if not l.startswith("box ")], [
        "DIALOG: Application Server Profiles",
        "1002: dev|Harbex|srv2|2000|dev|********\ttwo|Other|h2|2000|dev|********",
        "1002: dev|Harbex|srv2|2000|dev|********", "publish 0x70000063", "0x00000000"])
    checks.equal("the removal asked", [l for l in out if l.startswith("box ")],
                 ["box Warning!|Are you sure you want to delete profile two"])
    checks.equal("removed from the store", reg_query(STORE + "\\two"), {})
    checks.equal("the new last row is the most recently used", reg_query(STORE).get("MRUProfile"),
                 ("REG_SZ", "dev"))

    # Add from the profiles dialog: the edit dialog opens empty on the first server type; the
    # saved profile becomes the most recently used (the profiles dialog, left without a part,
    # is cancelled).
    out = srv(["oc", "dialog"], dialog="1001|?1004;?1010;1004=added;1005=h3;1006=2001;1007=me;1008=pw3;1")
    checks.equal("added from the profiles dialog", out, [
        "DIALOG: Application Server Profiles", "DIALOG: Edit Application Server Profile", "1004:", "1010: Harbex",
        "publish 0x70000063", "0x00000000"])
    checks.equal("the added profile", reg_query(STORE + "\\added").get("HostName"), ("REG_SZ", "h3"))
    checks.equal("the added profile is the most recently used", reg_query(STORE).get("MRUProfile"),
                 ("REG_SZ", "added"))

    # The connection test's three ends over the scripted ORB.
    with temp_dir() as folder:
        script = os.path.join(folder, "orb.script")
        log = os.path.join(folder, "orb.log")
        os.environ["KX_OCLORB_SCRIPT"] = windows_path(script)
        os.environ["KX_OCLORB_LOG"] = windows_path(log)
        for reply, expected in (("", "0x00000000 Connection successful"),
                                ("createSession=status=7\n", "0x80004005 SystemException: CORBA::COMM_FAILURE"),
                                ("OclObjectRef_narrow=0\n", "0x80004005 Exception: connection failed")):
            with open(script, "w") as f:
                f.write(reply)
            open(log, "w").close()
            checks.equal("test: " + (reply.strip() or "connects"), srv(["oc", "test", "dev"]), [expected])
            with open(log, encoding="utf-8", errors="replace") as f:
                logged = f.read()
            checks.true("the password is not logged", PASSWORD not in logged)

        # Test in the edit dialog: the fields as entered are tried, nothing is saved, and a
        # profile that connects and is stored becomes the most recently used one.
        with open(script, "w") as f:
            f.write("")
        srv(["oc", "setmru", "added"])
        out = srv(["oc", "edit", "dev"], dialog="1005=elsewhere;1009;2")
        checks.equal("the edit dialog's test", out, [
            "DIALOG: Edit Application Server Profile", "box Application Server|Connection successful", "0x00000001"])
        checks.equal("nothing saved by the test", reg_query(STORE + "\\dev").get("HostName"), ("REG_SZ", "srv2"))
        checks.equal("the tested profile is the most recently used", reg_query(STORE).get("MRUProfile"),
                     ("REG_SZ", "dev"))

    checks.equal("the context set-up", srv(["context"]), ["0x00000000", "has oc", "has db"])

    # Removing the only row leaves no most recently used name.
    checks.equal("one profile left", srv(["oc", "delete", "added"], ["oc", "names"]),
                 ["0x00000000", "dev", "0x00000000"])
    out = srv(["oc", "dialog"], dialog="1002=dev;1003;?1002;1", answers=[6])
    checks.equal("the only row removed", [l for l in out if not l.startswith("box ")],
                 ["DIALOG: Application Server Profiles", "1002:", "publish 0x70000063", "0x00000000"])
    checks.equal("no most recently used name", reg_query(STORE).get("MRUProfile"), ("REG_SZ", ""))
    checks.equal("an empty store", srv(["oc", "names"]), ["0x80000003"])
finally:
    subprocess.run([WINE_RUN, "reg", "delete", "HKCU\\" + ROOT, "/f"], stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)

checks.done()
