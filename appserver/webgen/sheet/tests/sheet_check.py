# kx_add_test: DESKTOP
"""The web report container's Database page through kxdevhost --gen as the project painter
drives it, over database profiles of the check's own store, the saved entry read on the Linux
side: "(none)" heads the IDE's profiles; a chosen profile is saved in the MISC line; a
project's profile that the IDE no longer has is listed, selected and kept by an apply; and
choosing "(none)" clears it. A saved login becomes the default connection below the registry
root, read back by `wine reg query`, its password never in the clear."""
import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.environ.get("KX_SOURCE_DIR", ""), "tools", "kxdevhost", "tests"))
import db_profiles_reg  # noqa: E402
from kxcheck import WINE_RUN, Checks, run, temp_dir  # noqa: E402

checks = Checks()
BIN = os.environ.get("KX_BIN_DIR", "")
ROOT = db_profiles_reg.new_root("wgsheet")
db_profiles_reg.write(ROOT, {"sales": {"DBMS": "ODBC"}, "Archive": {"DBMS": "ODBC"}})


def gen(*ops):
    args = db_profiles_reg.args(ROOT) + ["--gen", "load", os.path.join(BIN, "gvwebgen.dll"), "--gen", "create"]
    for op in ops:
        args += ["--gen", *op]
    code, out = run("kxdevhost", *args, check=False, timeout=120)
    checks.equal("exit code of %r" % (ops,), code, 0)
    return out.splitlines()


def rows(lines):
    return [line for line in lines if line.startswith("row ")]


def misc(path):
    """The MISC line's fields (live editing, unreferenced objects, database profile)."""
    with open(path, "rb") as f:
        for line in f.read().decode("utf-16-le").split("\r\n"):
            if line.startswith("MISC:"):
                return line[len("MISC:"):].split("\t")
    return None


def replace(path, old, new):
    with open(path, "rb") as f:
        text = f.read().decode("utf-16-le")
    with open(path, "wb") as f:
        f.write(text.replace(old, new).encode("utf-16-le"))


with temp_dir() as tmp:
    chosen, kept, cleared = (os.path.join(tmp, name) for name in ("chosen.prj", "kept.prj", "cleared.prj"))
    lines = gen(["sheet"], ["page", "4"], ["items", "1019"], ["select", "1019", "sales"], ["apply"],
                ["project", "save", chosen])
    checks.equal("(none) heads the profiles and is selected", rows(lines),
                 ["row (none) data=0 selected", "row Archive data=0", "row sales data=0"])
    checks.equal("the chosen profile is saved", (misc(chosen) or [None])[-1], "sales")

    # A profile the IDE no longer has.
    replace(chosen, "\tsales", "\tgone")
    lines = gen(["project", "load", chosen], ["sheet"], ["page", "4"], ["items", "1019"], ["apply"],
                ["project", "save", kept])
    checks.equal("a missing profile is listed and selected", rows(lines),
                 ["row (none) data=0", "row Archive data=0", "row sales data=0", "row gone data=0 selected"])
    checks.equal("an apply keeps it", (misc(kept) or [None])[-1], "gone")

    lines = gen(["project", "load", kept], ["sheet"], ["page", "4"], ["select", "1019", "(none)"], ["apply"],
                ["project", "save", cleared])
    # An empty text field is written as one blank.
    checks.equal("(none) clears the project's profile", (misc(cleared) or [None])[-1], " ")

# ---- A saved login is the default connection of new projects.
gen(["sheet"], ["page", "1"], ["set", "1021", "apps.example"], ["set", "1022", "9123"], ["set", "1025", "webuser"],
    ["set", "1027", "pa55word"], ["click", "1024"], ["apply"])
proc = subprocess.run([WINE_RUN, "reg", "query", "HKCU\\" + ROOT + "\\Connection\\Ocelin"], stdout=subprocess.PIPE,
                      stderr=subprocess.PIPE, timeout=120)
values = {}
for line in proc.stdout.decode("utf-8", "replace").splitlines():
    parts = line.strip().split(None, 2)
    if len(parts) >= 2 and parts[1].startswith("REG_"):
        values[parts[0]] = parts[2] if len(parts) > 2 else ""
checks.equal("the connection's server, port and login",
             [values.get("Server"), values.get("Port"), values.get("LogID")], ["apps.example", "9123", "webuser"])
checks.true("the password is stored, protected (%r)" % values.get("LogPass"),
            values.get("LogPass") not in (None, "", "pa55word") and "pa55word" not in values.get("LogPass", ""))

checks.done()
