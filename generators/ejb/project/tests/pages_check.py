# kx_add_test: DESKTOP
"""The EJB proxy generator's property sheet through kxdevhost --gen, as the project painter
drives it: both pages filled from a loaded project; the General page's clearing flags (939
disabling 940 and its note 947, 940 keeping its check), its refusals 1045 and 1047 on apply
and the library chooser; the EJB page's Apply button, the home interface filled in from the
remote one, an empty remote interface keeping the record, a class path equal to the remote
interface left out, and the two pickers replacing the class path (or, cancelled, leaving
it). What an apply stored is read back from the project lines the generator saves."""
import os

from kxcheck import BIN, Checks, run, temp_dir, windows_path

OK, FAIL = "0x00000000", "0x80043c00"
checks = Checks()
DLL = os.path.join(BIN, "kxejbproject.dll")
NO_LIBRARY = "box EJB Proxy Generator|No Deployment KXL was specified.\\n\\nPlease specify Deployment KXL property."
NOT_KXL = ("box EJB Proxy Generator|The Deployment KXL must have a '.kxl' extension.\\n\\n"
           "Please specify an existing Deployment KXL.")


def gen(*ops, answers=()):
    args = ["--target", TARGET, *answers]
    for op in [["load", DLL], ["create"], ["reset"], *ops]:
        args += ["--gen", *op]
    code, out = run("kxdevhost", *args, check=False, timeout=120)
    checks.equal("exit code of %r" % (ops,), code, 0)
    # load, create (with SetHost) and reset print a line each.
    return out.splitlines()[4:]


def esc(text):
    """A text as kxdevhost prints it."""
    return text.replace("\\", "\\\\")


def saved(path):
    """The project lines by tag: {TAG: [fields]}."""
    with open(path, "rb") as f:
        text = f.read().decode("utf-16-le")
    lines = {}
    for line in text.split("\r\n"):
        tag, _, rest = line.partition(":")
        if tag:
            lines[tag] = rest.split("\t")
    return lines


def project(path, ejb, deployment="C:\\p\\x.kxl\tpx_\t1\t0", comment="Beans of orders"):
    with open(path, "wb") as f:
        f.write(("\r\nSERVERINFO:host\t9000\tuser\t0\r\nEJB:%s\r\nCOMMENT:%s\r\nDEPLOYMENT:%s\r\n"
                 % (ejb, comment, deployment)).encode("utf-16-le"))


with temp_dir() as tmp:
    TARGET = windows_path(os.path.join(tmp, "app.kxt"))
    with open(os.path.join(tmp, "app.kxt"), "w") as f:
        f.write('Save Format v3.0\nappname "App";\nappLib "main.kxl";\nLibList "main.kxl;";\n')
    stored = os.path.join(tmp, "stored.prj")
    project(stored, "3\torders.Account\tC:\\beans\torders.AccountHome")

    # ---- Both pages show a project loaded while the sheet is open (the sheet is made again
    # over it); filling them is no change of the user's.
    lines = gen(["sheet"], ["set", "941", "C:\\typed.kxl"], ["project", "load", stored], ["text", "941"],
                ["text", "1070"], ["text", "946"], ["state", "939"], ["state", "940"], ["state", "947"], ["page", "1"],
                ["text", "1071"], ["text", "1073"], ["text", "1076"], ["state", "944"])
    checks.equal("the pages of a loaded project", lines, [
        OK, "host changed 1", OK, esc("C:\\p\\x.kxl"), "px_", "Beans of orders", "enabled=1 visible=1 check=1",
        "enabled=1 visible=1 check=0", "enabled=1 visible=1 check=0", "orders.Account", esc("C:\\beans"),
        "orders.AccountHome", "enabled=0 visible=0 check=0"])

    # ---- General page: 939 enables and disables 940 and its note at once, 940 keeps its
    # check; an apply stores the five fields.
    out = os.path.join(tmp, "general.prj")
    lines = gen(["sheet"], ["state", "940"], ["state", "947"], ["click", "939"], ["state", "940"], ["state", "947"],
                ["click", "940"], ["click", "939"], ["state", "940"], ["state", "947"], ["set", "941", "D:\\p\\x.kxl"],
                ["set", "1070", "pre_"], ["set", "946", "Orders beans"], ["apply"], ["project", "save", out])
    # (A multi-line edit reports no change of a text set from outside: the comments typed
    # by a user would.)
    changes = [line for line in lines if line.startswith("host changed")]
    checks.equal("every click and edit tells the change sink", changes, ["host changed 1"] * 5)
    checks.equal("939 and what it disables", [line for line in lines if not line.startswith("host changed")], [
        OK, "enabled=0 visible=1 check=0", "enabled=0 visible=1 check=0", "enabled=1 visible=1 check=0",
        "enabled=1 visible=1 check=0", "enabled=0 visible=1 check=1", "enabled=0 visible=1 check=0", OK, OK])
    lines = saved(out)
    checks.equal("the General page's fields stored", (lines.get("COMMENT"), lines.get("DEPLOYMENT")),
                 (["Orders beans"], ["D:\\p\\x.kxl", "pre_", "0", "1"]))

    # ---- The deployment library check on apply: a refusal shows its box, answers failure
    # and stores nothing.
    for library, box in [("", NO_LIBRARY), ("D:\\p\\x.KXL", NOT_KXL), ("D:\\p\\x", NOT_KXL),
                         ("D:\\p.d\\x", NOT_KXL), ("D:\\p\\x.kxl.bak", NOT_KXL)]:
        out = os.path.join(tmp, "refused.prj")
        lines = gen(["project", "load", stored], ["sheet"], ["set", "941", library], ["set", "1070", "other_"],
                    ["apply"], ["project", "save", out])
        checks.equal("apply of %r" % library, [line for line in lines if not line.startswith("host ")],
                     [OK, OK, box, FAIL, OK])
        checks.equal("a refused apply keeps the settings (%r)" % library, saved(out).get("DEPLOYMENT"),
                     ["C:\\p\\x.kxl", "px_", "1", "0"])

    # ---- EJB page: the Apply button after a change, the home interface made from the remote
    # one and shown; then the class path the pickers choose.
    out = os.path.join(tmp, "ejb.prj")
    lines = gen(["sheet"], ["set", "941", "D:\\p\\x.kxl"], ["page", "1"], ["state", "944"],
                ["set", "1071", "orders.Account"], ["state", "944"], ["set", "1073", "C:\\beans"], ["apply"],
                ["text", "1076"], ["project", "save", out])
    checks.equal("the Apply button and the home interface", [line for line in lines if not line.startswith("host ")],
                 [OK, "enabled=0 visible=0 check=0", "enabled=1 visible=0 check=0", OK, "orders.AccountHome", OK])
    checks.equal("the record stored", saved(out).get("EJB"), ["3", "orders.Account", "C:\\beans", "orders.AccountHome"])

    # An empty remote interface keeps the record, whatever the other two hold; a class path
    # equal to the remote interface is not stored; a long one is stored whole.
    LONG = "C:\\" + ";C:\\".join("lib%04d.jar" % i for i in range(300))
    for remote, classpath, home, want in [
            ("", "D:\\other", "other.Home", ["3", "orders.Account", "C:\\beans", "orders.AccountHome"]),
            ("orders.Account", "orders.Account", "orders.AccountHome", ["2", "orders.Account", "orders.AccountHome"]),
            ("orders.Account", "", "", ["3", "orders.Account", "NULL", "orders.AccountHome"]),
            ("orders.Account", LONG, "", ["3", "orders.Account", LONG, "orders.AccountHome"])]:
        out = os.path.join(tmp, "record.prj")
        gen(["project", "load", stored], ["sheet"], ["page", "1"], ["set", "1071", remote], ["set", "1073", classpath],
            ["set", "1076", home], ["apply"], ["project", "save", out])
        checks.equal("the record after %r" % ([remote, classpath, home],), saved(out).get("EJB"), want)

    # The pickers replace the whole class path; a cancelled one leaves it.
    lines = gen(["project", "load", stored], ["sheet"], ["page", "1"], ["set", "1073", "C:\\typed;C:\\more"],
                ["click", "1074"], ["text", "1073"], ["click", "1075"], ["text", "1073"], ["click", "1074"],
                ["click", "1075"], ["text", "1073"], ["page", "0"], ["click", "942"], ["text", "941"],
                answers=["--folder-answer", "C:\\chosen", "--file-answer", "C:\\lib\\beans.jar", "--folder-answer",
                         "-", "--file-answer", "-", "--file-answer", "C:\\out\\proxies.kxl"])
    folder = "browse-folder Choose Directory:|"
    archive = "file-dialog Choose File||1|JAR Files (*.jar)|*.jar|Zip Files (*.zip)|*.zip"
    checks.equal("the pickers and what they put in the class path",
                 [line for line in lines if not line.startswith(("host ", "0x"))], [
                     folder, esc("C:\\chosen"), archive, esc("C:\\lib\\beans.jar"), folder, archive,
                     esc("C:\\lib\\beans.jar"),
                     "file-dialog EJB Proxy Generator - Destination Library|kxl|1|Libraries (*.kxl)| *.kxl",
                     esc("C:\\out\\proxies.kxl")])
checks.done()
