"""The layout page of the docking view service, read back on the Linux side: after Apply
`wine reg query` lists the named layouts under "Layout\\kxdevhost" below the registry root
(the new one written, a deleted one gone, "(Default)" never written) and the layout a
painter keeps on closing under "Layout\\Default"."""
# kx_add_test: FOCUS
import os
import subprocess

from kxcheck import Checks, WINE_RUN, run

checks = Checks()
root = "Software\\KxdevhostLayouts\\%d" % os.getpid()


def reg_query(key):
    proc = subprocess.run([WINE_RUN, "reg", "query", "HKCU\\" + root + "\\" + key], stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE)
    return proc.stdout.decode("utf-8", "replace").replace("\r\n", "\n")


def values(key):
    """{name: value} of the REG_SZ values reg query lists."""
    found = {}
    for line in reg_query(key).splitlines():
        parts = line.strip().split("    ")
        if len(parts) >= 3 and parts[1] == "REG_SZ":
            found[parts[0]] = parts[2]
    return found


views = []


def op(group, *args):
    views.extend(["--" + group, *args])


op("views", "new", "1000", "800")
op("views", "store", "Old", "KXTV{0 OLDV{0 }100 }")
op("views", "store", "Kept", "KXTV{0 KEPT{0 }100 }")
op("views", "storage", "Layout\\kxdevhost", "KXTR{0 DFLT{0 }100 }")
op("views", "open", "AAAA", "0")
op("views", "open", "BBBB", "2")
op("layouts", "open")
op("layouts", "list")
op("layouts", "new", "Mine")
op("layouts", "select", "Old")
op("layouts", "delete")
op("layouts", "select", "(Default)")
op("layouts", "apply")
op("layouts", "list")
op("layouts", "close")
op("views", "save")
op("views", "remember")
_, out = run("kxdevhost", "--reg-root", root, *views)
lines = out.splitlines()
# The stored layouts as the registry lists them, the unsaved arrangement last.
checks.true("the dialog lists the current arrangement: %r" % lines,
            "(Default)|Kept|Old|(Current)*" in lines or "(Default)|Old|Kept|(Current)*" in lines)
checks.true("after New, Delete and Apply: %r" % lines, "(Default)*|Kept|Mine" in lines)
checks.true("the default layout applied: %r" % lines, "KXTR{0 DFLT{0 }100 }" in lines)

stored = values("Layout\\kxdevhost")
checks.equal("Mine holds the arrangement it was made from", stored.get("Mine"),
             "KXTV{0 AAAA{0 }50 BBBB{0 }50 }")
checks.equal("Kept stays", stored.get("Kept"), "KXTV{0 KEPT{0 }100 }")
checks.true("Old is deleted: %r" % stored, "Old" not in stored)
checks.true("(Default) is never written: %r" % stored, "(Default)" not in stored)
checks.true("no (Current) value: %r" % stored, "(Current)" not in stored)
checks.equal("the layout in use under Layout\\Default", values("Layout\\Default").get("kxdevhost"),
             "KXTR{0 DFLT{0 }100 }")

subprocess.run([WINE_RUN, "reg", "delete", "HKCU\\" + root, "/f"], stdout=subprocess.PIPE, stderr=subprocess.PIPE)
checks.done()
