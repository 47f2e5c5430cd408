"""The three application-server generators as the IDE reaches them, through their exports under
kxdevhost --gen: registration in the run-time's generator registry (read back by `wine reg
query`) and its removal, the identity and icon, every interface table on one count (and the
ones a generator does not answer), the edition, the build overrides, and the connection
defaults a new project reads from "Connection\\Ocelin" below the registry root."""
import os
import uuid

from generator_checks import reg_values, wine
from kxcheck import BIN, Checks, run

OK = "0x00000000"
FAIL = "0x80043c00"
checks = Checks()
ROOT = "Software\\KxTests\\ocg_generator_check_%s" % uuid.uuid4().hex[:12]


def query(key):
    """{name: data} of the key's values below the root, None when the key is missing."""
    return reg_values("HKCU\\" + ROOT + "\\" + key)


def gen(dll, *ops):
    args = ["--reg-root", ROOT, "--gen", "load", os.path.join(BIN, dll)]
    for op in ops:
        args += ["--gen", *op]
    _, out = run("kxdevhost", *args)
    lines = [line for line in out.splitlines() if line]
    return lines[1:]  # after the load's answer


GENERATORS = [
    # dll, class id, short name, description, the tables it does not answer
    ("kxcompgen.dll", "{DF93F2A2-E504-11D1-B30A-006008925BD4}", "Ocl Component",
     "Korvexstudio Ocelin Component Generator", set()),
    ("kxproxygen.dll", "{1B1DCEE1-E514-11D1-B30A-006008925BD4}", "Ocelin Proxy",
     "Korvexstudio Ocelin Proxy Generator", {"KXIGeneratorRunProject"}),
    ("gvwebgen.dll", "{93E9FD66-138B-11D3-BF8D-00C04F7947C2}", "Gridvale",
     "Korvexstudio Gridvale Component Generator", {"KXIGenerator3"}),
]
TABLES = ["KXIUnknown", "KXIGenerator", "KXIGenerator2", "KXIGeneratorDef", "KXIGenerator3",
          "KXIGeneratorUI", "KXIGenerator4", "KXIGeneratorRunProject", "KXIGeneratorFactory",
          "{9D7D8397-69CE-11D2-BF98-00C04F795006}"]

for dll, clsid, short, description, missing in GENERATORS:
    # Registration, and its removal.
    lines = gen(dll, ("register",))
    checks.equal(f"{dll} registers", lines, [OK])
    module = (query("Generators\\" + clsid) or {}).get("Module", "")
    checks.true(f"{dll} is the registered module ({module!r})", module.lower().endswith(dll))
    checks.equal(f"{dll} unregisters", gen(dll, ("unregister",)), [OK])
    checks.equal(f"{dll}'s key is gone", query("Generators\\" + clsid), None)

    # Identity; each table seen with one count; the application-server edition keeps the id.
    ops = [("create",), ("def",), ("icon",), ("icon",)] + [("count", table) for table in TABLES]
    if "KXIGenerator3" not in missing:
        ops += [("edition", "{2AB2376B-D545-43D5-8373-0F9B4D90C771}"), ("def",)]
    lines = gen(dll, *ops)
    checks.equal(f"{dll} is made and hosted", lines[:2], [OK, OK])
    checks.equal(f"{dll}'s identity", lines[2], f"{OK} {clsid}|{short}|{description}")
    checks.equal(f"{dll}'s icon is loaded once", lines[3:5], [f"{OK} new", f"{OK} same"])
    expected = []
    for table in TABLES:
        answered = table not in missing | {"KXIGeneratorFactory", "{9D7D8397-69CE-11D2-BF98-00C04F795006}"}
        expected.append(f"{OK} 2 1" if answered else f"{FAIL} -")
    checks.equal(f"{dll}'s tables share one count", lines[5:5 + len(TABLES)], expected)
    if "KXIGenerator3" not in missing:
        checks.equal(f"{dll} in the edition", lines[5 + len(TABLES):], [OK, f"{OK} {clsid}|{short}|{description}"])

# The component generator's overrides, names in any case.
lines = gen("kxcompgen.dll", ("create",), ("reset",), ("override", "port", "7000"), ("override", "PORT"),
            ("override", "Port", "80x"), ("override", "Port"), ("override", "Password"),
            ("override", "Password", "x"), ("override", "LiveEdit", "TRUE"), ("override", "LiveEdit", "FALSE"),
            ("override", "LiveEdit"), ("override", "LiveEdit", "maybe"), ("override", "LiveEdit"))
checks.equal("component overrides", lines[3:], [OK, f"{OK} 7000", OK, f"{OK} 80", f"{FAIL} null", FAIL, OK, OK,
                                                f"{OK} FALSE", FAIL, f"{OK} FALSE"])

# Connection defaults: without the key a new project reads nothing; with it, a missing Port
# gives 9000 and a missing LogID the default login.
for dll in ("kxcompgen.dll", "kxproxygen.dll"):
    wine("reg", "delete", "HKCU\\" + ROOT + "\\Connection", "/f")
    lines = gen(dll, ("create",), ("reset",), ("override", "Port"), ("override", "ServerName"),
                ("override", "LoginUser"))
    checks.equal(f"{dll} without the key", lines[3:], [f"{OK} 0", OK, OK])
    code, _ = wine("reg", "add", "HKCU\\" + ROOT + "\\Connection\\Ocelin", "/v", "Server", "/d", "ocelin.example",
                   "/f")
    checks.equal("the key is written", code, 0)
    lines = gen(dll, ("create",), ("reset",), ("override", "Port"), ("override", "ServerName"),
                ("override", "LoginUser"))
    checks.equal(f"{dll} with the key but no Port", lines[3:],
                 [f"{OK} 9000", f"{OK} ocelin.example", f"{OK} vdghmbvy"])

wine("reg", "delete", "HKCU\\" + ROOT, "/f")
checks.done()
