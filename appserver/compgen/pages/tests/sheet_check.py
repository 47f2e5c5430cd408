# kx_add_test: DESKTOP
"""The component generator's property sheet as the project painter drives it, through
kxdevhost --gen over libraries of the check's own: the Components tree (stored components and
ticks spreading from a library), a component's properties stored by an apply and saved in the
project lines, the build list the section keeps, and what the application-server edition
shows differently (the General page's hidden NULL option, six transactions, no component
types)."""
import os
import sys
import uuid

sys.path.insert(0, os.path.join(os.environ.get("KX_SOURCE_DIR", ""), "tools", "kxdevhost", "tests"))
from gen_libraries import library  # noqa: E402
from kxcheck import BIN, Checks, run, temp_dir  # noqa: E402

OK = "0x00000000"
EDITION = "{2AB2376B-D545-43D5-8373-0F9B4D90C771}"
checks = Checks()
ROOT = "Software\\KxTests\\ocg_sheet_check_%s" % uuid.uuid4().hex[:12]


def gen(*ops):
    args = ["--reg-root", ROOT]
    for op in ops:
        args += ["--gen", *op]
    code, out = run("kxdevhost", *args, check=False, timeout=180)
    checks.equal("exit code of %r" % (ops[-1],), code, 0)
    return out.splitlines()


def nodes(lines):
    """The tree's lines without the image index the IDE's list decides."""
    return [" ".join(part for part in line.split(" ") if not part.startswith("image="))
            for line in lines if line.startswith("node ")]


def esc(path):
    return path.replace("\\", "\\\\")


def utf16_lines(path):
    with open(path, "rb") as f:
        return f.read().decode("utf-16-le").split("\r\n")


with temp_dir() as tmp:
    first = library(tmp, "first.kxl", ["n_alpha", "n_beta", ("w_main", "window", "win")])
    last = library(tmp, "last.kxl", ["n_gamma"])
    start = [["libs", ";".join([first, last])], ["load", os.path.join(BIN, "kxcompgen.dll")], ["create"],
             ["reset"]]

    # The tree: the libraries in list order, their non-visual objects sorted, the stored
    # component ticked; a library's tick spreads to its objects and an object unticked
    # unticks its library.
    lines = gen(*start, ["objects", "n_beta"], ["sheet"], ["page", "2"], ["items", "1063"],
                ["toggle", first], ["items", "1063"], ["toggle", f"{first}|n_alpha"], ["items", "1063"])
    trees = nodes(lines)
    checks.equal("the tree as filled", trees[:5], [
        f"node 0 {esc(first)} check=1", "node 1 n_alpha check=1 selected", "node 1 n_beta check=2",
        f"node 0 {esc(last)} check=1", "node 1 n_gamma check=1"])
    checks.equal("a library ticked", [t.split(" check=")[1][0] for t in trees[5:10]], ["2", "2", "2", "1", "1"])
    checks.equal("an object unticked", [t.split(" check=")[1][0] for t in trees[10:15]], ["1", "1", "2", "1", "1"])
    checks.equal("each tick marks the project changed",
                 [line for line in lines if line.startswith("host changed")][-2:], ["host changed 1"] * 2)

    # A component's properties go into the project lines after an apply, and the ticks
    # into the build-list section.
    saved, section = os.path.join(tmp, "sheet.prj"), os.path.join(tmp, "sheet.sec")
    lines = gen(*start, ["objects", "n_beta"], ["sheet"], ["page", "0"], ["set", "1014", "sales"],
                ["page", "2"], ["select", "1063", f"{first}|n_beta"], ["set", "1034", "Beta"],
                ["set", "1013", ""], ["set", "1056", " clerk \r\nmanager,\r\n"], ["select", "1010", "Never"],
                ["toggle", f"{last}|n_gamma"], ["select", "1063", f"{last}|n_gamma"], ["set", "1013", "0"],
                ["click", "1026", "down"], ["text", "1013"], ["apply"], ["project", "save", saved],
                ["section", "save", section])
    checks.equal("a spin bar keeps a timeout of 0", [line for line in lines if line == "0"], ["0"])
    # (The project save between them answers the run information's failure: the run has no target.)
    answers = [line for line in lines if line.startswith("0x")]
    checks.equal("the apply and the section's save", [answers[-3], answers[-1]], [OK, OK])
    properties = [line.split("\t") for line in utf16_lines(saved) if line.startswith("PROPERTY:")]
    beta = [p for p in properties if p[0] == "PROPERTY:n_beta"]
    gamma = [p for p in properties if p[0] == "PROPERTY:n_gamma"]
    checks.equal("n_beta: name, transaction 6 (Never), no timeout, the roles",
                 [beta[0][i] for i in (1, 4, 5)] + [beta[0][11]] if beta else None, ["Beta", "6", "-1", "clerk,manager"])
    checks.equal("n_gamma: a timeout of 0", gamma[0][5] if gamma else None, "0")
    build = utf16_lines(section)
    checks.true("the build list names both objects: %r" % build,
                any(line.endswith("n_beta") for line in build) and any(line.endswith("n_gamma") for line in build))

    # The application-server edition.
    lines = gen(*start, ["edition", EDITION], ["sheet"], ["page", "0"], ["state", "1017"], ["page", "2"],
                ["items", "1010"], ["state", "1019"], ["state", "1014"])
    states = [line for line in lines if line.startswith("enabled=")]
    checks.equal("the NULL option is hidden", states[:1], ["enabled=1 visible=0 check=0"])
    rows = [line for line in lines if line.startswith("row ")]
    checks.equal("six transactions, Never last", [row.split(" data=")[0] for row in rows], [
        "row Not Supported", "row Supports Transaction", "row Requires Transaction", "row Requires New Transaction",
        "row Mandatory", "row Never"])
    checks.equal("Never stands for code 6", rows[-1:], ["row Never data=6"])
    checks.equal("no component type, no service instances", [s.split(" ")[1] for s in states[1:]],
                 ["visible=0", "visible=0"])

checks.done()
