# kx_add_test: DESKTOP
"""A generator plug-in driven through kxdevhost --gen as the project painter drives it: the
test generator's answers, host calls and project stream, then the COM generator's Objects
page over libraries of the check's own: the tree of libraries and nonvisual objects (an empty
library without children, a window left out), records made by checking an object or a whole
library, unchecking one object unchecking its library only, a bad program ID keeping the
selection with the object's name in the box, the version spins, an apply rebuilding the
object records (twice alike, version 2.5 saved), and an application without libraries
emptying them; registering and unregistering the generator class."""
import os
import re
import subprocess

from gen_libraries import library
from kxcheck import WINE_RUN, Checks, run, temp_dir, windows_path

OK, FAIL = "0x00000000", "0x80043c00"
checks = Checks()
BIN = os.environ.get("KX_BIN_DIR", "")
ROOT = "Software\\KxTests\\gen_objects_%d" % os.getpid()


def gen(*ops, reg=ROOT):
    args = ["--reg-root", reg]
    for op in ops:
        args += ["--gen", *op]
    code, out = run("kxdevhost", *args, check=False, timeout=120)
    checks.equal("exit code of %r" % (ops,), code, 0)
    return out.splitlines()


def nodes(lines):
    return [line for line in lines if line.startswith("node ")]


def plain(line):
    """A node line without its image index (the IDE's image list decides it)."""
    return re.sub(r" image=-?\d+", "", line)


def esc(path):
    return path.replace("\\", "\\\\")


with temp_dir() as tmp:
    # ---- The driver over the test generator: its answers and what it asks of the host.
    double = os.path.join(BIN, "kxgendouble.dll")
    project = os.path.join(tmp, "double.prj")
    with open(project, "wb") as f:
        f.write("KEY:one\r\n".encode("utf-16-le"))
    lines = gen(["load", double], ["create"], ["def"], ["icon"], ["qi", "KXIGeneratorRunProject"],
                ["qi", "KXIGeneratorUI"], ["slot", "gen", "16"], ["slot", "gen", "12"], ["slot", "run", "6"],
                ["slot", "gen", "9"], ["modified"], ["project", "load", project], ["build"], ["title"], ["run"],
                ["objects", "null"])
    checks.equal("test generator", lines, [
        OK, OK, OK,
        OK + " {00000000-0000-0000-0000-000000000000}|Generator double|The tests' generator",
        OK + " none", OK, FAIL, OK + " 0", FAIL + " -", OK + " 1", OK + " status of the double", OK + " 0", OK,
        "host begin", "host status building the double", "host message building the double",
        "host title status of the double", "host end", FAIL, OK + " status of the double", OK, OK])

    # ---- The COM generator's Objects page.
    first = library(tmp, "first.kxl", [("n_alpha", "nonvisualobject", "udo"), ("n_beta", "nonvisualobject", "udo"),
                                       ("w_main", "window", "win")])
    empty = library(tmp, "empty.kxl", [("w_only", "window", "win")])
    last = library(tmp, "last.kxl", [("n_gamma", "nonvisualobject", "udo")])
    comgen = os.path.join(BIN, "kxcomgen.dll")
    server = windows_path(os.path.join(tmp, "server.dll"))
    start = [["libs", ";".join([first, empty, last])], ["load", comgen], ["create"], ["reset"]]

    checks.equal("the COM generator's definition and icon", gen(["load", comgen], ["create", "nohost"], ["def"],
                                                                 ["icon"], ["icon"], ["qi", "KXIGeneratorUI"]), [
        OK, OK, OK + " {3D326055-5AB3-11D1-9281-00A0247712F1}|COM/COM+|Korvexstudio COM/COM+ Component Generator",
        OK + " new", OK + " same", OK])

    lines = gen(*start, ["objects", "n_alpha"], ["sheet"], ["page", "1"], ["items", "1117"],
                ["text", "1037"], ["text", "1027"], ["text", "1030"], ["state", "1037"],
                ["select", "1117", "n_gamma"], ["state", "1037"], ["text", "1037"])
    tree = nodes(lines)
    checks.equal("the tree", [plain(line) for line in tree], [
        f"node 0 {esc(first)} check=1", "node 1 n_alpha check=2 selected", "node 1 n_beta check=1",
        f"node 0 {esc(empty)} check=1", f"node 0 {esc(last)} check=1", "node 1 n_gamma check=1"])
    after = lines[lines.index(tree[-1]) + 1:]
    checks.true("the checked object's identity is shown: %r" % after[:4], len(after) >= 4 and all(after[:3]))
    checks.equal("a checked object's controls are enabled", after[3:4], ["enabled=1 visible=1 check=0"])
    checks.equal("an unchecked object's controls are disabled", after[4:5], ["enabled=0 visible=1 check=0"])
    checks.true("an unchecked object gets a record when selected: %r" % after[5:], after[5:6] != [""])

    # Checking a library checks all its objects; unchecking one of them unchecks the library
    # only; a checked object's controls enable.
    lines = gen(*start, ["sheet"], ["page", "1"], ["toggle", f"{first}"], ["items", "1117"],
                ["toggle", f"{first}|n_beta"], ["items", "1117"], ["state", "1037"],
                ["toggle", f"{last}|n_gamma"], ["state", "1037"])
    checks.equal("host changes", [line for line in lines if line.startswith("host changed")][:3],
                 ["host changed 1"] * 3)
    trees = [line.split(" check=")[1][0] for line in nodes(lines)]
    checks.equal("a library's box checks its objects", trees[:6], ["2", "2", "2", "1", "1", "1"])
    checks.equal("an object unchecked unchecks its library", trees[6:12], ["1", "2", "1", "1", "1", "1"])
    checks.equal("controls follow the check box", [line for line in lines if line.startswith("enabled=")],
                 ["enabled=0 visible=1 check=0", "enabled=1 visible=1 check=0"])

    # A bad program ID keeps the selection and names the object; the spins step the version;
    # an apply saves the checked objects with version 2.5, and applying twice gives the same.
    saved = os.path.join(tmp, "com.prj")
    lines = gen(*start, ["objects", "n_alpha;n_gamma"], ["sheet"], ["page", "0"], ["set", "1014", server],
                ["page", "1"], ["select", "1117", "n_alpha"], ["set", "1037", "bad id"],
                ["select", "1117", "n_beta"], ["items", "1117"], ["set", "1037", "Bank.Alpha"], ["text", "1090"],
                ["click", "1092"], ["click", "1092"], ["text", "1090"], ["click", "1093", "down"], ["text", "1091"],
                ["set", "1091", "5"], ["items", "1036"], ["select", "1036", "Custom Interface"], ["click", "1101"],
                ["click", "1029"], ["apply"], ["apply"], ["project", "save", saved])
    boxes = [line for line in lines if line.startswith("box ")]
    checks.equal("a bad program ID", boxes[:1],
                 ["box COM/COM+ Component Property - Validation Failed|n_alpha : missing or invalid program ID"])
    selected = [line for line in nodes(lines) if line.endswith(" selected")]
    checks.equal("the selection stays", [plain(line) for line in selected], ["node 1 n_alpha check=2 selected"])
    checks.equal("spins: major up twice from 1, minor down from 0 stays 0",
                 [line for line in lines if line.isdigit()], ["1", "3", "0"])
    # (The project save after them answers the run settings' failure: the run has no target.)
    checks.equal("two applies", [line for line in lines if line.startswith("0x")][-3:-1], [OK, OK])
    with open(saved, "rb") as f:
        text = f.read().decode("utf-16-le")
    objects = [line for line in text.split("\r\n") if line.startswith("KXCOMOBJ")]
    checks.equal("interface types", [line for line in lines if line.startswith("row ")],
                 ["row Dual Interface data=1 selected", "row Custom Interface data=2"])
    checks.equal("two objects saved", len(objects), 2)
    alpha = [line.split("\t") for line in objects if line.startswith("KXCOMOBJ:n_alpha")]
    checks.true("n_alpha's new class id, custom interface and reference arguments as variants: %r" % alpha,
                len(alpha) == 1 and alpha[0][4] != "{00000000-0000-0000-0000-000000000000}" and
                alpha[0][8] == "custom" and alpha[0][12:15] == ["TRUE", "TRUE", "FALSE"])
    checks.true("n_alpha saved with its program ID and version 3.5: %r" % objects,
                any("n_alpha" in line and "Bank.Alpha" in line and "\t3.5" in line for line in objects))

    # A bad interface id or class name blocks the apply, naming the object; the IID check ends it.
    lines = gen(*start, ["objects", "n_alpha"], ["sheet"], ["page", "0"], ["set", "1014", server], ["page", "1"],
                ["set", "1027", "two words"], ["set", "1031", "{not-a-guid}"], ["apply"])
    checks.equal("a blocked apply", [line for line in lines if line.startswith("box ") or line.startswith("0x")][-3:], [
        "box COM/COM+ Component Property - Validation Failed|n_alpha : missing or invalid class name",
        "box COM/COM+ Component Property - Validation Failed|n_alpha : missing or invalid interface ID", FAIL])

    # A stored object whose name matches a class only in letter case shows checked.
    section, stored = os.path.join(tmp, "case.sec"), os.path.join(tmp, "case.prj")
    gen(*start, ["objects", "n_alpha"], ["section", "save", section], ["project", "save", stored])
    for path in (section, stored):
        with open(path, "rb") as f:
            text = f.read().decode("utf-16-le").replace("n_alpha", "N_ALPHA")
        with open(path, "wb") as f:
            f.write(text.encode("utf-16-le"))
    lines = gen(*start, ["section", "load", section], ["project", "load", stored], ["sheet"], ["page", "1"],
                ["items", "1117"])
    checks.equal("letter case", [plain(line) for line in nodes(lines)][1:3],
                 ["node 1 n_alpha check=2 selected", "node 1 n_beta check=1"])

    # An application without libraries empties the object list at the first apply.
    lines = gen(["libs", first], ["load", comgen], ["create"], ["reset"], ["objects", "n_alpha"], ["libs", "-"],
                ["sheet"], ["page", "0"], ["set", "1014", server], ["page", "1"], ["items", "1117"], ["apply"],
                ["project", "save", saved])
    checks.equal("no libraries: no tree", nodes(lines), [])
    with open(saved, "rb") as f:
        text = f.read().decode("utf-16-le")
    checks.equal("no libraries: no objects", [line for line in text.split("\r\n") if line.startswith("KXCOMOBJ")], [])

# Registering puts the generator's module under the run time's generator registry, and
# unregistering takes it away again.
# reg runs in the prefix of the build's programs.
REG_ENV = dict(os.environ, KX_BUILD_DIR=os.path.dirname(BIN))
key = "HKCU\\" + ROOT + "\\Generators\\{3D326055-5AB3-11D1-9281-00A0247712F1}"
checks.equal("register", gen(["load", os.path.join(BIN, "kxcomgen.dll")], ["register"]), [OK, OK])
query = subprocess.run([WINE_RUN, "reg", "query", key, "/v", "Module"], stdout=subprocess.PIPE,
                       stderr=subprocess.DEVNULL, env=REG_ENV)
checks.true("the registered module: %r" % query.stdout, b"kxcomgen.dll" in query.stdout.lower())
checks.equal("unregister", gen(["load", os.path.join(BIN, "kxcomgen.dll")], ["unregister"]), [OK, OK])
query = subprocess.run([WINE_RUN, "reg", "query", key], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                       env=REG_ENV)
checks.true("unregistered", query.returncode != 0)
subprocess.run([WINE_RUN, "reg", "delete", "HKCU\\" + ROOT, "/f"], stdout=subprocess.DEVNULL,
               stderr=subprocess.DEVNULL, env=REG_ENV)

checks.done()
