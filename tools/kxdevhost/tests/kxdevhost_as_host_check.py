"""kxdevhost --as-host NAME.exe and the web-target settings it lets a check reach: the
brenmoor host hands even negative requests to the web wizard library (its stand-in logs
them), the Qendra host answers negative requests through qndev's web-settings interface,
the IDE itself answers the workspace request, a wizard page of id 302 finished with 0 tells
the IDE's frame (notify 0x70000057) and one of id 301 does not; a name that is no plain
program file name is refused."""
import os
import subprocess

from kxcheck import BIN, Checks, WINE_RUN, temp_dir, windows_path

checks = Checks()
GET = ["--call", "kxhbx_web_get_settings", "6"]
OUTS = ["r:n:a", "r:n:a", "r:n:s"]


def kxdevhost(folder, name, *args, script="result=0\n", code=0):
    """Runs one kxdevhost; its output lines and the lines the stand-ins logged."""
    log = os.path.join(folder, name + ".log")
    path = os.path.join(folder, name + ".txt")
    with open(path, "w") as f:
        f.write(script)
    open(log, "w").close()
    env = dict(os.environ, KX_WIZFAKE_LOG=windows_path(log), KX_WIZFAKE_SCRIPT=windows_path(path),
               KX_QNDEV_LOG=windows_path(log))
    proc = subprocess.run([WINE_RUN, os.path.join(BIN, "kxdevhost.exe"), *args], env=env, stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE, timeout=120)
    checks.equal(name + ": exit code", proc.returncode, code)
    out = proc.stdout.decode("utf-8", "replace").replace("\r\n", "\n").splitlines()
    with open(log, encoding="utf-8") as f:
        return out, f.read().splitlines()


with temp_dir() as folder:
    # Brenmoor: the workspace request goes to the wizard, whose items come back.
    out, log = kxdevhost(folder, "brenmoor", "--as-host", "brenmoor.exe", *GET, "ai:-1", "a:Kind", "a:x", *OUTS,
                         script="result=3\nitem=From=wizard\nmessage=done\n")
    checks.equal("brenmoor: the wizard heard the request", log, ["wiz get -1 Kind=x"])
    checks.equal("brenmoor: the answer", out, ["1 1 3", "ref 4: [1] From", "ref 5: [1] wizard", "ref 6: done"])

    # Qendra: its own web-settings interface, looked up through qndev.
    out, log = kxdevhost(folder, "qendra", "--as-host", "qendra.exe", *GET, "ai:-2", "a:", "a:", *OUTS)
    checks.equal("qendra: qndev's lookups and its get", log,
                 ["qndev {00E541CB-AF00-11D1-BB3E-000086095DDA}", "qndev get -2"])
    checks.equal("qendra: the answer", out, ["1 1 0", "ref 4: [1] Host", "ref 5: [1] Qendra", "ref 6: qendra"])

    # The IDE: the workspace file; nothing reaches the wizard.
    workspace = os.path.join(folder, "shop.kxw")
    with open(workspace, "w") as f:
        f.write("Save Format v3.0\r\n")
    out, log = kxdevhost(folder, "ide", "--workspace", workspace, *GET, "ai:-1", "a:", "a:", *OUTS)
    checks.equal("ide: nothing for the wizard", log, [])
    directory = windows_path(folder) + "\\"
    checks.equal("ide: the workspace items", out,
                 ["1 1 0", "ref 4: [4] Name|Path|Directory|Tool",
                  "ref 5: [4] shop|%sshop.kxw|%s|KX" % (directory, directory), "ref 6: "])

    # Finished wizard pages: 302 tells the IDE's frame, 301 does not.
    for page, notices in (("302", ["notify 0x70000057"]), ("301", [])):
        out, log = kxdevhost(folder, "page" + page, "--call", "kxhbx_web_set_settings", "4", "ai:" + page, "a:A",
                             "a:1", "r:n:s")
        checks.equal("page %s: the wizard heard it" % page, log, ["wiz set %s A=1" % page])
        checks.equal("page %s: the frame's notices" % page, [l for l in out if l.startswith("notify")], notices)

    # Only a program's plain file name.
    for bad in ("brenmoor", "C:\\tools\\brenmoor.exe", ".exe"):
        kxdevhost(folder, "bad", "--as-host", bad, "--status-lines", code=2)

checks.done()
