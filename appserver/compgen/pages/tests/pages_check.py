# kx_add_test: DESKTOP
"""The component generator's Libraries and Web Service pages through kxdevhost --gen as the
project painter drives them, the saved entry read on the Linux side: a library unticked with
the space bar is deployed on its own after the apply, and the Web Service radios of each
component decide the two flags and the port its PROPERTY line keeps."""
import os
import sys

sys.path.insert(0, os.path.join(os.environ.get("KX_SOURCE_DIR", ""), "tools", "kxdevhost", "tests"))
from gen_libraries import library  # noqa: E402
from kxcheck import Checks, run, temp_dir, windows_path  # noqa: E402

OK = "0x00000000"
checks = Checks()
BIN = os.environ.get("KX_BIN_DIR", "")
ROOT = "Software\\KxTests\\compgen_pages_%d" % os.getpid()


def gen(*ops, target=None):
    args = ["--reg-root", ROOT] + (["--target", target] if target else [])
    for op in ops:
        args += ["--gen", *op]
    code, out = run("kxdevhost", *args, check=False, timeout=120)
    checks.equal("exit code of %r" % (ops[-3:],), code, 0)
    return out.splitlines()


def entry(path):
    """{tag: [fields, ...]} of a saved entry, runs of TABs one separator."""
    rows = {}
    with open(path, "rb") as f:
        for line in f.read().decode("utf-16-le").split("\r\n"):
            tag, _, rest = line.partition(":")
            if line:
                rows.setdefault(tag, []).append([field for field in rest.split("\t") if field])
    return rows


with temp_dir() as tmp:
    first = library(tmp, "first.kxl", ["n_alpha"])
    second = library(tmp, "second.kxl", ["n_gamma"])
    target = os.path.join(tmp, "app.kxt")
    with open(target, "w") as f:
        f.write('Save Format v3.0\nappname "App";\nappLib "first.kxl";\nLibList "first.kxl;second.kxl;";\n')
    wtarget = windows_path(target)
    start = [["libs", f"{first};{second}"], ["load", os.path.join(BIN, "kxcompgen.dll")], ["create"],
             ["name", "orders"], ["objects", "n_alpha;n_gamma"]]

    # ---- Libraries: both start consolidated; the space bar unticks the second.
    saved = os.path.join(tmp, "libraries.prj")
    lines = gen(*start, ["sheet"], ["page", "3"], ["items", "1029"], ["toggle", second],
                ["items", "1029"], ["apply"], ["project", "save", saved], target=wtarget)
    rows = [line for line in lines if line.startswith("row ")]
    checks.equal("both libraries are ticked, then the second is not",
                 [row.split(" check=")[1][:1] for row in rows], ["2", "2", "2", "1"])
    checks.true("the untick is a change of the project", "host changed 1" in lines)
    checks.equal("LIBS keeps the second library as one of its own",
                 entry(saved).get("LIBS"), [["2", "first.kxl", "0", "second.kxl", "1"]])

    # ---- Web Service radios: n_alpha exposed as a server web service on port 8181, n_gamma
    # exposed and then unexposed again.
    saved = os.path.join(tmp, "webservice.prj")
    lines = gen(*start, ["sheet"], ["page", "5"], ["items", "1058"],
                ["state", "10044"], ["state", "1059"], ["state", "1053"],
                ["click", "10044"], ["click", "1051"], ["state", "1053"], ["set", "1053", "8181"],
                ["select", "1058", "n_gamma"], ["click", "10044"], ["click", "10044"], ["state", "1059"],
                ["apply"], ["project", "save", saved], target=wtarget)
    states = [line for line in lines if line.startswith("enabled=")]
    checks.equal("an unexposed component shows EJB 2.1 chosen and the server fields off", states[:3],
                 ["enabled=1 visible=1 check=0", "enabled=0 visible=1 check=1", "enabled=0 visible=1 check=0"])
    checks.equal("the server radio turns its fields on", states[3], "enabled=1 visible=1 check=0")
    checks.equal("an unexposed component's types are off", states[4], "enabled=0 visible=1 check=1")
    properties = {fields[0]: fields for fields in entry(saved).get("PROPERTY", [])}
    checks.equal("n_alpha is a server web service on port 8181",
                 properties.get("n_alpha", [])[11:14], ["0", "1", "8181"])
    checks.equal("n_gamma stays unexposed", properties.get("n_gamma", [])[11:14], ["0", "0", "8080"])

checks.done()
