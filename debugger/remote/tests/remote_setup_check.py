"""The set-up of a remote debug run as kxdevhost --debug drives kxremotedebug over the
scripted ORB: the "Debug" pane's lines, the one message box of a failed connection, the
settings and the server profile read back with `wine reg query`, and the launched client
application (a stand-in that records its arguments) started by the signal and ended by
the stop."""
import os
import subprocess
import time

from kxcheck import BIN, Checks, WINE_RUN, temp_dir, windows_path

checks = Checks()
ROOT = "Software\\KxRemoteSetupCheck\\%d" % os.getpid()
PASSWORD = "s3cr3t-pw"
CONNECTS = "isDebuggingEnabled=0 boolean:1\nCreateDebugger=0 ulong:9\n"


def kxdevhost(folder, name, script, *operations, fake_log=None):
    log = os.path.join(folder, name + ".log")
    path = os.path.join(folder, name + ".script")
    with open(path, "w") as f:
        f.write(script)
    open(log, "w").close()
    env = dict(os.environ, KX_OCLORB_LOG=windows_path(log), KX_OCLORB_SCRIPT=windows_path(path))
    if fake_log:
        env["KX_FAKE_CLIENT_LOG"] = windows_path(fake_log)
    args = ["--reg-root", ROOT]
    for operation in operations:
        args += ["--debug", *operation]
    proc = subprocess.run([WINE_RUN, os.path.join(BIN, "kxdevhost.exe"), *args], env=env, stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE, timeout=120)
    checks.equal(name + ": exit code", proc.returncode, 0)
    out = proc.stdout.decode("utf-8", "replace").replace("\r\n", "\n").splitlines()
    with open(log, encoding="utf-8", errors="replace") as f:
        return out, f.read()


def reg_query(key):
    proc = subprocess.run([WINE_RUN, "reg", "query", "HKCU\\" + key], stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE)
    values = {}
    for line in proc.stdout.decode("utf-8", "replace").replace("\r\n", "\n").splitlines():
        parts = line.split(None, 2)
        if len(parts) == 3 and parts[1].startswith("REG_"):
            values[parts[0]] = (parts[1], parts[2])
    return values


def read(path):
    if not os.path.exists(path):
        return []
    with open(path, encoding="utf-8-sig", errors="replace") as f:
        return f.read().splitlines()


with temp_dir() as folder:
    client = os.path.join(BIN, "kxremote_fake_client.exe")
    fake = os.path.join(folder, "fake client.txt")

    # A remote run with two components and the stand-in client application.
    out, log = kxdevhost(folder, "run", CONNECTS,
                         ["remote", "127.0.0.1", "2000", "dev", PASSWORD, "-", windows_path(client),
                          "orders::n_order;stock items::n_stock"],
                         ["session", "remote"], ["signal"], ["pump", "300"], ["stop"], ["release"], fake_log=fake)
    checks.equal("run: host lines", out, [
        "",
        "output Debug|Connecting to server 127.0.0.1...",
        "0x00000000",
        "output Debug|Connecting to server 127.0.0.1...",
        'output Debug|Launching application: "%s"...' % windows_path(client),
        "0",
        "",
        "0",
        "",
    ])
    # Set by kxdevhost's remote operation: no arguments, no working directory of its own.
    recorded = read(fake)
    checks.true("the client application ran: %r" % recorded, "started" in recorded)
    checks.equal("the client application's arguments", [line for line in recorded if line.startswith("arg ")], [])
    calls = [line for line in log.splitlines() if not line.startswith("log ")]
    checks.equal("run: broker calls", [c.split(" ")[0] for c in calls],
                 ["createSession", "create", "isDebuggingEnabled", "CreateDebugger", "StartDebugging",
                  "StopDebugging", "ReleaseDebugger"])
    checks.true("the password is not in the ORB log", PASSWORD not in log)
    checks.true("the password is not shown", not any(PASSWORD in line for line in out))

    settings = reg_query(ROOT + "\\RemoteDebugging")
    checks.equal("Components", settings.get("Components"), ("REG_SZ", "orders::n_order;stock items::n_stock;"))
    checks.equal("Show", settings.get("Show"), ("REG_SZ", "false"))
    checks.equal("Profile", settings.get("Profile"), ("REG_SZ", "<RemoteDebugProfile>"))
    profile = reg_query(ROOT + "\\OcelinServerProfiles\\<RemoteDebugProfile>")
    checks.equal("profile HostName", profile.get("HostName"), ("REG_SZ", "127.0.0.1"))
    checks.equal("profile UserName", profile.get("UserName"), ("REG_SZ", "dev"))
    checks.equal("profile Port", profile.get("Port"), ("REG_SZ", "2000"))
    checks.equal("profile NewLogic", profile.get("NewLogic"), ("REG_SZ", "HBX"))
    sealed = profile.get("Password", ("", ""))
    checks.equal("profile Password kept as encrypted text", sealed[0], "REG_SZ")
    checks.true("the encrypted password is upper-case hex: %r" % sealed[1],
                sealed[1] != "" and all(c in "0123456789ABCDEF" for c in sealed[1]))
    checks.true("the stored password is not the clear text", PASSWORD not in sealed[1])
    clear = PASSWORD.encode("utf-16-le").hex().upper()
    checks.true("the stored password does not hold the clear text's bytes", clear not in sealed[1])

    # A stored non-empty component list is kept; "Show" is written again.
    subprocess.run([WINE_RUN, "reg", "add", "HKCU\\" + ROOT + "\\RemoteDebugging", "/v", "Show", "/d", "true", "/f"],
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    out, _ = kxdevhost(folder, "again", CONNECTS,
                       ["remote", "127.0.0.1", "2000", "dev", PASSWORD, "-", "-", "other::n_other"],
                       ["session", "remote"], ["release"])
    checks.equal("again: session made", out[2:3], ["0x00000000"])
    settings = reg_query(ROOT + "\\RemoteDebugging")
    checks.equal("stored Components kept", settings.get("Components"),
                 ("REG_SZ", "orders::n_order;stock items::n_stock;"))
    checks.equal("Show written again", settings.get("Show"), ("REG_SZ", "false"))

    # No application, one of blanks, and a path with a double quote: nothing is started.
    open(fake, "w").close()
    for name, app, line in (
            ("none", "-", "output Debug|No application specified in the project for run."),
            ("blanks", "   ", "output Debug|No application specified in the project for run."),
            ("quote", 'C:\\a" -evil "b.exe',
             'output Debug|Error launching "C:\\a" -evil "b.exe". Check if the application executable file exists '
             "and it is a valid executable file.")):
        out, _ = kxdevhost(folder, name, CONNECTS, ["remote", "127.0.0.1", "2000", "dev", PASSWORD, "-", app],
                           ["session", "remote"], ["signal"], ["release"], fake_log=fake)
        checks.equal(name + ": the application's line", out[4:5], [line])
        checks.equal(name + ": signal", out[5:6], ["0"])
    checks.equal("nothing was launched", read(fake), [])

    # A missing program: the launch fails, debugging still starts.
    out, log = kxdevhost(folder, "missing", CONNECTS,
                         ["remote", "127.0.0.1", "2000", "dev", PASSWORD, "-", "C:\\no\\such.exe"],
                         ["session", "remote"], ["signal"], ["release"])
    checks.equal("missing: lines", out[4:6], [
        'output Debug|Launching application: "C:\\no\\such.exe"...',
        'output Debug|Error launching "C:\\no\\such.exe". Check if the application executable file exists and it is '
        "a valid executable file."])
    checks.true("missing: debugging started", "StartDebugging ulong:9" in log)

    # Failed connections: one message box, the same text in the pane, no session.
    for name, script, text in (
            ("disabled", "isDebuggingEnabled=0 boolean:0\n", "Debugging is not enabled on this Harbex server"),
            ("no-orb", "OclORB_init=1\n", "Could not initialize Harbex connection libraries"),
            ("denied", "createSession=status=1 string:IDL:Denied:1.0\n",
             "Could not connect to Korvexstudio remote debugging component in Harbex. Please make sure it is "
             "installed correctly"),
            ("broker", "isDebuggingEnabled=status=7\n", "Error communicating with Harbex")):
        out, _ = kxdevhost(folder, name, script, ["remote", "127.0.0.1", "2000", "dev", PASSWORD],
                           ["session", "remote"])
        checks.equal(name + ": lines", out, [
            "", "output Debug|Connecting to server 127.0.0.1...", "box kxdevhost|" + text, "output Debug|" + text,
            "null"])


    # The script functions through kxdevhost --call: set-up, components, release.
    with open(os.path.join(folder, "call.script"), "w") as f:
        f.write(CONNECTS + "SetComponents=0 ulong:2 ulong:0 ulong:0\n")
    proc = subprocess.run(
        [WINE_RUN, os.path.join(BIN, "kxdevhost.exe"), "--reg-root", ROOT,
         "--call", "rt_ocelindebugsetup", "5", "s:127.0.0.1", "u:2000", "s:dev", "s:" + PASSWORD, "s:9000",
         "--call", "rt_setselectedcomponents", "2", "a:orders::n_order|stock:::n_stock", "r:s:",
         "--call", "rt_ocelindebugrelease", "0"],
        env=dict(os.environ, KX_OCLORB_LOG=windows_path(os.path.join(folder, "call.log")),
                 KX_OCLORB_SCRIPT=windows_path(os.path.join(folder, "call.script"))),
        stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=120)
    out = proc.stdout.decode("utf-8", "replace").replace("\r\n", "\n").splitlines()
    checks.equal("--call rt_ functions", out, ["1 1 0", "1 1 0", "ref 2: ", "1 1 0"])
    log = read(os.path.join(folder, "call.log"))
    checks.equal("--call: components sent", [line for line in log if line.startswith("SetComponents")],
                 ["SetComponents ulong:9 ulong:2 ulong:2 string:orders string:stock ulong:2 string:n_order "
                  "string:n_stock"])
    checks.true("--call: the password is not in the ORB log", not any(PASSWORD in line for line in log))

    with open(fake + ".end", "w"):
        pass
subprocess.run([WINE_RUN, "reg", "delete", "HKCU\\" + ROOT, "/f"], stdout=subprocess.DEVNULL,
               stderr=subprocess.DEVNULL)
checks.done()
