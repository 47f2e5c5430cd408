"""Names of stored layouts, read back on the Linux side with `wine reg query`: a name
typed longer than 40 characters is kept as its first 40 after Apply, a renamed layout is
stored under its new name only, and Apply leaves the key's unnamed default value alone."""
# kx_add_test: FOCUS
import os
import subprocess

from kxcheck import Checks, WINE_RUN, run

checks = Checks()
root = "Software\\KxdevhostLayoutNames\\%d" % os.getpid()
key = "HKCU\\" + root + "\\Layout\\kxdevhost"


def values():
    """{name: value} of the REG_SZ values reg query lists; the unnamed one as ""."""
    proc = subprocess.run([WINE_RUN, "reg", "query", key], stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    found = {}
    for line in proc.stdout.decode("utf-8", "replace").splitlines():
        parts = line.strip().split("    ")
        if len(parts) >= 3 and parts[1] == "REG_SZ":
            found["" if parts[0] == "(Default)" else parts[0]] = parts[2]
    return found


long_name = "L" * 30 + "0123456789" + "cut off"
views = []


def op(group, *args):
    views.extend(["--" + group, *args])


op("views", "new", "1000", "800")
op("views", "store", "Old", "KXTV{0 OLDV{0 }100 }")
op("views", "storage", "Layout\\kxdevhost", "KXTR{0 DFLT{0 }100 }")
op("views", "open", "AAAA", "0")
op("layouts", "open")
op("layouts", "new", long_name)
op("layouts", "select", "Old")
op("layouts", "rename", "Renamed")
op("layouts", "apply")
op("layouts", "list")
op("layouts", "close")
subprocess.run([WINE_RUN, "reg", "add", key, "/ve", "/d", "unnamed", "/f"], stdout=subprocess.PIPE,
               stderr=subprocess.PIPE)
_, out = run("kxdevhost", "--reg-root", root, *views)
lines = out.splitlines()
stored = values()
checks.true("the list shows the name cut to 40: %r" % lines,
            any(("|" + long_name[:40] + "|") in ("|" + line + "|") for line in lines))
checks.equal("the long name is stored as its first 40 characters", stored.get(long_name[:40]),
             "KXTV{0 AAAA{0 }100 }")
checks.true("nothing under the whole name: %r" % stored, long_name not in stored)
checks.equal("the renamed layout keeps its text", stored.get("Renamed"), "KXTV{0 OLDV{0 }100 }")
checks.true("the old name is gone: %r" % stored, "Old" not in stored)
checks.equal("the unnamed default value stays", stored.get(""), "unnamed")
subprocess.run([WINE_RUN, "reg", "delete", "HKCU\\" + root, "/f"], stdout=subprocess.PIPE, stderr=subprocess.PIPE)
checks.done()
