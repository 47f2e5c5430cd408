# kx_add_test: DESKTOP
"""The proxy generator's property sheet as the project painter drives it through kxdevhost
--gen: the General page's library refused when empty or not named ".kxl" (exactly), the
confirmation option enabled only with the clear option, the values an accepted apply keeps
(shown again by a new sheet), and the Components button stopped while the Server Host page
has no host or port; the Components list of a loaded selection (a package's name once for a run
of its entries, a package entry as the entire package); the Server Host page's profiles (those of type "Harbex", in any case,
and those of no type; every one for the application-server variant) and the values a chosen profile fills in and an apply keeps."""
import os
import subprocess
import uuid

from kxcheck import BIN, WINE_RUN, Checks, run, temp_dir, windows_path

OK, FAIL = "0x00000000", "0x80043c00"
checks = Checks()
ROOT = "Software\\KxTests\\opg_sheet_check_%s" % uuid.uuid4().hex[:12]
CAPTION = "Harbex Proxy Generator"
EDITION = "{8FCA1AD3-2139-4BB0-AA92-95317C4DC058}"


def gen(*ops):
    args = ["--reg-root", ROOT]
    for op in ops:
        args += ["--gen", *op]
    code, out = run("kxdevhost", *args, check=False, timeout=120)
    checks.equal("exit code of %r" % (ops[-1],), code, 0)
    return out.splitlines()


start = [["load", os.path.join(BIN, "kxproxygen.dll")], ["create"], ["sheet"]]

# The library's name: refused empty, refused with another extension (the case counts),
# accepted as .kxl; each refusal a box, and the apply fails.
lines = gen(*start, ["page", "0"], ["set", "941", ""], ["apply"], ["set", "941", "C:\\out\\proxies.KXL"], ["apply"],
            ["set", "941", "C:\\out\\proxies.kxl"], ["set", "946", "the proxies"], ["apply"])
boxes = [line for line in lines if line.startswith("box ")]
checks.equal("an empty name, then another extension", boxes, [
    "box %s|No deployment KXL was specified.\\n\\nPlease specify Deployment KXL property." % CAPTION,
    "box %s|The deployment KXL must have a '.kxl' extension.\\n\\nPlease specify an existing deployment KXL."
    % CAPTION])
checks.equal("apply answers", [line for line in lines if line.startswith("0x")][-3:], [FAIL, FAIL, OK])

# The confirmation option and its note follow the clear option.
lines = gen(*start, ["page", "0"], ["state", "940"], ["click", "939"], ["state", "940"], ["state", "947"],
            ["click", "939"], ["state", "940"])
states = [line.split(" ")[0] for line in lines if line.startswith("enabled=")]
checks.equal("confirmation enabled with clearing only", states, ["enabled=0", "enabled=1", "enabled=1", "enabled=0"])

# An accepted apply keeps the values: a new sheet of the same generator shows them.
lines = gen(*start, ["page", "0"], ["set", "941", "C:\\out\\kept.kxl"], ["click", "948"], ["apply"],
            ["sheet"], ["page", "0"], ["text", "941"], ["state", "948"])
checks.equal("kept after the apply", lines[-2:], ["C:\\\\out\\\\kept.kxl", "enabled=1 visible=1 check=1"])

# Without a host and port the Components button only tells what is missing.
lines = gen(*start, ["page", "2"], ["click", "950"])
checks.equal("the host incomplete", [line for line in lines if line.startswith("box ")], [
    "box %s|The Harbex host information is incompletely specified.\\n\\nPlease review the information on the "
    "Server Host page." % CAPTION])

# The Components list of a loaded selection.
with temp_dir() as tmp:
    project = os.path.join(tmp, "selection.prj")
    with open(project, "wb") as f:
        f.write("COMPONENT:3\tp1::c1\tp1::c2\tp2::c3\r\nPACKAGE:1\tp3\r\n".encode("utf-16-le"))
    lines = gen(["load", os.path.join(BIN, "kxproxygen.dll")], ["create"], ["project", "load", windows_path(project)],
                ["sheet"], ["page", "2"], ["items", "949"])
    checks.equal("the rows", [line.split(" check=")[0] for line in lines if line.startswith("row ")],
                 ["row p1\tc1", "row \tc2", "row p2\tc3", "row p3\tEntire Package"])

# Stored profiles of three kinds, then the Server Host page's list and a chosen profile.
def srv(*ops):
    args = ["--reg-root", ROOT]
    for op in ops:
        args += ["--srv", *op]
    code, out = run("kxdevhost", *args, check=False, timeout=120)
    checks.equal("exit code of %r" % (ops[0],), code, 0)


for name, kind, host in (("harbex one", "HARBEX", "h1.example"), ("other", "Jaguar", "h2.example"),
                         ("plain", None, "h3.example")):
    srv(["oc", "create", name], *([["oc", "set", "ServerType", kind]] if kind else []),
        ["oc", "set", "HostName", host], ["oc", "set", "Port", "2001"], ["oc", "set", "UserName", "u-" + name],
        ["oc", "set", "Password", "pw"], ["oc", "save", "0"])
lines = gen(*start, ["set", "941", "C:\\out\\p.kxl"], ["page", "1"], ["items", "1074"], ["select", "1074", "harbex one"], ["text", "934"],
            ["text", "935"], ["text", "936"], ["apply"], ["sheet"], ["page", "1"], ["text", "1074"], ["text", "934"])
checks.equal("the Harbex and untyped profiles only", [line for line in lines if line.startswith("row ")],
             ["row harbex one data=0", "row plain data=0"])
checks.equal("the chosen profile's values, kept by the apply", lines[-7:],
             ["h1.example", "2001", "u-harbex one", OK, OK, "harbex one", "h1.example"])
# The application-server variant lists every profile.
lines = gen(["load", os.path.join(BIN, "kxproxygen.dll")], ["create"], ["edition", EDITION], ["sheet"], ["page", "1"],
            ["items", "1074"])
checks.equal("every profile for the application-server variant", [line for line in lines if line.startswith("row ")],
             ["row harbex one data=0", "row other data=0", "row plain data=0"])
subprocess.run([WINE_RUN, "reg", "delete", "HKCU\\" + ROOT, "/f"], stdout=subprocess.PIPE, stderr=subprocess.PIPE)
checks.done()
