"""The component generator's deployment through kxdevhost --gen over the scripted ORB, checked
on the Linux side: omniidl compiles the IDL the deploy defined (taken from the ORB's log, put
into the package's module as the server keeps it, against stand-ins of the server's modules);
the uploaded octets make a library that kxlibtool lists with the objects and without their
sources; a second deploy uploads into the next "C" folder; and the password never reaches
the log."""
import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.environ.get("KX_SOURCE_DIR", ""), "tools", "kxdevhost", "tests"))
from generator_checks import scramble  # noqa: E402
from idl_classes import ACCOUNT, CALC, CALC_BASE, write_stub_modules  # noqa: E402
from kxcheck import Checks, put_entry, run, temp_dir, windows_path  # noqa: E402
from scripted_orb import properties, requests  # noqa: E402
from scripted_orb import run as orb_run  # noqa: E402

OK = "0x00000000"
BIN = os.environ.get("KX_BIN_DIR", "")
ROOT = "Software\\KxTests\\compgen_deploy_%d" % os.getpid()
PASSWORD = "pw-Deploy-Check-9"
checks = Checks()

def line(tag, *fields):
    return tag + ":" + "\t".join(fields) + "\r\n"


def unescape(text):
    """A logged string value as sent."""
    out, i = [], 0
    while i < len(text):
        c = text[i]
        if c == "\\" and i + 1 < len(text):
            i += 1
            out.append({"s": " ", "n": "\n", "t": "\t", "r": "\r"}.get(text[i], text[i]))
        else:
            out.append(c)
        i += 1
    return "".join(out)


def defined_idl(log):
    """The (entity, text) pairs of the defineIDL requests, in their order."""
    pairs = []
    for request in requests(log, "defineIDL"):
        _, name, text = request.split(" ", 2)
        pairs.append((unescape(name[len("string:"):]), unescape(text[len("string:"):])))
    return pairs


def module_text(pairs, package):
    """The package's module as the server keeps it: the module's own text (its includes),
    then every entity's text inside "module PACKAGE { ... };" in the order defined."""
    includes = "".join(text for name, text in pairs if name == package)
    body = "\n".join(text for name, text in pairs if name != package)
    return f"{includes}module {package}\n{{\n{body}\n}};\n"


def uploads(log):
    """The put requests as (location, bytes)."""
    found = []
    for request in requests(log, "put"):
        parts = request.split(" ")
        location = unescape(parts[1][len("string:"):])
        octets = next(p for p in parts if p.startswith("octets:"))
        _, count, digits = octets.split(":", 2)
        found.append((location, bytes.fromhex(digits)[:int(count)]))
    return found


with temp_dir() as tmp:
    lib = os.path.join(tmp, "bank.kxl")
    run("kxlibtool", "create", windows_path(lib), "--unicode")
    for entry, source in (("n_account.sru", ACCOUNT), ("n_calc_base.sru", CALC_BASE), ("n_calc.sru", CALC)):
        put_entry(windows_path(lib), entry, source.replace("\n", "\r\n").encode("utf-16-le"))
    target = os.path.join(tmp, "app.kxt")
    with open(target, "w") as f:
        f.write('Save Format v3.0\nappname "bankapp";\nappLib "bank.kxl";\nLibList "bank.kxl;";\n')
    project = os.path.join(tmp, "bank.prj")
    with open(project, "wb") as f:
        f.write((line("PROJVERS", "3") + line("PACKAGE", "bank", "Accounts") +
                 line("PROPERTY", "n_account", "n_account", "0", "1", "0", "0", "0", "0", "0", "1") +
                 line("PROPERTY", "n_calc", "Calc", "0", "1", "0", "0", "0", "0", "0", "1") +
                 line("SERVERINFO", "appserver", "9000", "admin", "1", "", scramble(PASSWORD)) +
                 line("CONSOLIDATEDKXD", "1", "all.kxl") + line("LIBS", "1", "bank.kxl", "0")).encode("utf-16-le"))

    def deploy(name, script):
        ops = [["--reg-root", ROOT], ["--target", windows_path(target)], ["--gen", "libs", windows_path(lib)],
               ["--gen", "load", os.path.join(BIN, "kxcompgen.dll")], ["--gen", "create"],
               ["--gen", "objects", "n_account;n_calc"], ["--gen", "project", "load", windows_path(project)],
               ["--gen", "build"]]
        return orb_run(checks, tmp, name, script, (), ops, PASSWORD)

    # A server that knows neither the package nor its components.
    server = "lookup=ulong:0\nlookup=ulong:0\nlookup=ulong:0\nlookup=" + properties(
        ("com.talvern.ocelin.server.packages", "other")) + "\n"
    out, log = deploy("first", server)
    checks.equal("the first deploy's answer", out[-1], OK)
    checks.true("the build's messages: %r" % out, not any("Deployment Error" in l for l in out))

    # ---- omniidl compiles what the deploy defined, in its order.
    pairs = defined_idl(log)
    names = [name for name, _ in pairs]
    checks.equal("the module first", names[:1], ["bank"])
    checks.true("every interface defined: %r" % names,
                {"bank::n_account", "bank::Calc", "bank::n_calc_base"} <= set(names))
    checks.true("no text starts with its name line",
                all(not text.startswith(name.split("::")[-1]) for name, text in pairs))
    idl_folder = os.path.join(tmp, "idl")
    os.makedirs(idl_folder)
    write_stub_modules(idl_folder)
    module = os.path.join(idl_folder, "bank.idl")
    with open(module, "w") as f:
        f.write(module_text(pairs, "bank"))
    proc = subprocess.run(["omniidl", "-I" + idl_folder, "-bdump", module], capture_output=True, text=True)
    checks.equal("omniidl compiles the deployed IDL", (proc.returncode, proc.stderr), (0, ""))

    # ---- The uploaded library: the objects, no sources, in each component's first folder.
    sent = uploads(log)
    checks.equal("the upload locations", sorted(location for location, _ in sent),
                 ["Component/bank/Calc/C1/all.kxd", "Component/bank/n_account/C1/all.kxd"])
    if sent:
        uploaded = os.path.join(tmp, "uploaded.kxd")
        with open(uploaded, "wb") as f:
            f.write(sent[0][1])
        listing = run("kxlibtool", "list", windows_path(uploaded))[1].splitlines()
        names = sorted(row.split()[0].lower() for row in listing if row.strip())
        checks.true("the objects are in the upload: %r" % names,
                    all(any(n.startswith(o + ".") and not n.endswith(".sru") for n in names)
                        for o in ("n_account", "n_calc", "n_calc_base")))
        checks.equal("no sources in the upload", [n for n in names if ".sr" in n], [])
    checks.true("the built library is gone", not os.path.exists(os.path.join(tmp, "all.kxd")))

    # ---- A second deploy: the server holds both components of cookie 1.
    cookie = properties(("com.talvern.ocelin.component.kx.cookie", "1"))
    package = properties(("com.talvern.ocelin.description", "Accounts"))
    again = "\n".join("lookup=" + reply for reply in (
        package, cookie, package, cookie,            # the cookies
        package, cookie, cookie,                     # the package, then each component's properties
        properties(("com.talvern.ocelin.server.packages", "other,bank")))) + "\n"
    out, log = deploy("second", again)
    checks.equal("the second deploy's answer", out[-1], OK)
    checks.equal("the second deploy's folders", sorted(location for location, _ in uploads(log)),
                 ["Component/bank/Calc/C2/all.kxd", "Component/bank/n_account/C2/all.kxd"])
    checks.equal("a server listing the package is not defined again",
                 [r for r in requests(log, "define") if r.startswith("define string:Server ")], [])
subprocess.run([os.path.join(os.environ.get("KX_SOURCE_DIR", ""), "tools", "wine-run"), "reg", "delete",
                "HKCU\\" + ROOT, "/f"], capture_output=True)
checks.done()
