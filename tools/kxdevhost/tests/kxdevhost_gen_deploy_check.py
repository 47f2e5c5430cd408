# kx_add_test: OLESERVER
"""The COM generator's package page in its property sheet, driven through kxdevhost --gen on a
desktop of its own (whose registry holds the catalogs' stand-in, kxcatfake.dll, only while
the check runs): with "Deploy components to COM+" checked the apply refuses a package name
with a space and a server application file whose name holds one, each with its box; a valid
page is applied and the project's MTSDEPLOY: line holds what the page took."""
import os
import subprocess

from kxcheck import BIN, Checks, WINE_RUN, run, temp_dir, windows_path

checks = Checks()
FAKE = windows_path(os.path.join(BIN, "kxcatfake.dll"))
GENERATOR = windows_path(os.path.join(BIN, "kxcomgen.dll"))
CAPTION = "COM/COM+ Component Property - Validation Failed"
ROOT = "Software\\KxTests\\GenDeploy%d" % os.getpid()
FAIL = "0x80043c00"


def wine(*args):
    return subprocess.run([WINE_RUN, *args], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                          timeout=300).returncode


def gen(*groups):
    """kxdevhost with one --gen group per tuple; the lines it printed."""
    args = ["--reg-root", ROOT]
    for group in groups:
        args += ["--gen", *group]
    return run("kxdevhost", *args)[1].splitlines()


checks.equal("regsvr32 registers the catalogs' stand-in", wine("regsvr32", "/s", FAKE), 0)
try:
    with temp_dir() as folder:
        os.environ["KX_CATFAKE_STATE"] = windows_path(os.path.join(folder, "catalog.txt"))
        os.environ["KX_CATFAKE_LOG"] = windows_path(os.path.join(folder, "catalog.log"))
        project = os.path.join(folder, "project.txt")
        # The General page names the server and deploys after a build; the package page is
        # the fourth tab (COM+: the stand-in answers as its catalog).
        opening = [("load", GENERATOR), ("create",), ("reset",), ("sheet",), ("page", "0"),
                   ("set", "1014", "C:\\out\\srv.dll"), ("click", "1060"), ("page", "3")]
        lines = gen(*opening, ("state", "1089"), ("set", "1067", "My Orders"), ("state", "1089"),
                    ("apply",),
                    ("set", "1067", "Orders"), ("set", "1068", "Order entry"), ("click", "1102"),
                    ("set", "1103", "C:\\exp\\a b.msi"), ("apply",),
                    ("set", "1103", "C:\\exp\\orders_svr.msi"), ("apply",),
                    ("project", "save", windows_path(project)))
        states = [line for line in lines if line.startswith("enabled=")]
        checks.equal("Advanced Properties waits for a package name", states,
                     ["enabled=0 visible=1 check=0", "enabled=1 visible=1 check=0"])
        shown = [line for line in lines if line.startswith("box ") or line.startswith("0x")]
        checks.equal("two refused applies, each with its box, then one accepted", shown[-6:-1], [
            "box " + CAPTION + "|Missing or invalid MTS package name", FAIL,
            "box " + CAPTION + "|Missing or invalid COM+ exported server application name", FAIL,
            "0x00000000"])
        with open(project, "rb") as f:
            text = f.read().decode("utf-16-le")
        deploy = [line for line in text.split("\r\n") if line.startswith("MTSDEPLOY:")]
        checks.equal("one MTSDEPLOY: line", len(deploy), 1)
        fields = deploy[0][len("MTSDEPLOY:"):].split("\t") if deploy else []
        checks.equal("computer, package, description", fields[:3], ["local", "Orders", "Order entry"])
        checks.equal("the interactive identity and its defaults", fields[3:12],
                     ["N", "3", "Interactive User", " ", "Local", "N", "3", "Y", "Y"])
        checks.equal("no MTS export on the COM+ page, no separate type library", fields[12:15], ["N", " ", "N"])
        checks.equal("the server application's export", fields[15:17], ["Y", "C:\\exp\\orders_svr.msi"])
        checks.true("the catalog was not touched", not os.path.exists(os.path.join(folder, "catalog.txt")))
finally:
    checks.equal("regsvr32 /u removes it", wine("regsvr32", "/u", "/s", FAKE), 0)
    wine("reg", "delete", "HKCU\\" + ROOT, "/f")
checks.done()
