"""kxdevhost runs over the scripted ORB (oclorb.dll's script and log files): the script's
value lists, one run's output and log lines, and the log's requests and traced calls."""
import os
import subprocess

from kxcheck import BIN, WINE_RUN, windows_path


def view(*entries):
    """A list of (kind, name) entries."""
    return " ".join(["ulong:%d" % len(entries)] +
                    ["ulong:2 string:%s string:%s" % (kind, name) for kind, name in entries])


def properties(*pairs):
    """A list of (name, value) pairs."""
    return " ".join(["ulong:%d" % len(pairs)] + ["string:%s string:%s" % pair for pair in pairs])


def names(*items):
    """A list of strings."""
    return " ".join(["ulong:%d" % len(items)] + ["string:%s" % item for item in items])


def run(checks, folder, name, script, group, operations, password):
    """One kxdevhost run of the operations (each the arguments after the group, e.g.
    ("--srv", "repo")) over the ORB script, its files NAME.script and NAME.log in the folder:
    its output lines and the ORB's log lines. Checks the exit code and that the password is
    never logged."""
    log = os.path.join(folder, name + ".log")
    path = os.path.join(folder, name + ".script")
    with open(path, "w") as f:
        f.write(script)
    open(log, "w").close()
    env = dict(os.environ, KX_OCLORB_LOG=windows_path(log), KX_OCLORB_SCRIPT=windows_path(path),
               KX_OCLORB_TRACE="1")
    args = []
    for operation in operations:
        args += [*group, *operation]
    proc = subprocess.run([WINE_RUN, os.path.join(BIN, "kxdevhost.exe"), *args], env=env, stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE, timeout=120)
    checks.equal(name + ": exit code", proc.returncode, 0)
    out = proc.stdout.decode("utf-8", "replace").replace("\r\n", "\n").splitlines()
    with open(log, encoding="utf-8", errors="replace") as f:
        lines = f.read().splitlines()
    checks.true(name + ": the password is never logged", all(password not in line for line in lines))
    return out, lines


def requests(lines, operation=None):
    """The requests the ORB logged (of the operation only, when one is given)."""
    found = [l for l in lines if not l.startswith("orb ") and not l.startswith("log ")]
    return [l for l in found if operation is None or l.split(" ", 1)[0] == operation]


def traced(lines, function):
    """The arguments of each traced call of the ORB function."""
    head = "orb %s " % function
    return [l[len(head):] for l in lines if l.startswith(head)]
