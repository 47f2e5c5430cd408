# kx_add_test: DESKTOP
"""The web report container's Database page through kxdevhost --gen as the project painter
drives it, over database profiles of the check's own store, the saved entry read on the Linux
side: "(none)" heads the IDE's profiles; a chosen profile is saved in the MISC line; a
project's profile that the IDE no longer has is listed, selected and kept by an apply; and
choosing "(none)" clears it."""
import os
import sys

sys.path.insert(0, os.path.join(os.environ.get("KX_SOURCE_DIR", ""), "tools", "kxdevhost", "tests"))
import db_profiles_reg  # noqa: E402
from kxcheck import Checks, run, temp_dir  # noqa: E402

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

checks.done()
