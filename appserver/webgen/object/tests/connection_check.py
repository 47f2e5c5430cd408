# kx_add_test: DESKTOP
"""The default server connection the web report container keeps below the registry root, read
on the Linux side: an apply with the login saved writes Server, Port, LogID and LogPass to
"Connection\\Ocelin" (wine reg query), LogPass protected, never the password in the clear; a new
project of another generator takes those values back, the password decrypted."""
import os

from generator_checks import reg_values as query, wine
from kxcheck import Checks, run

OK = "0x00000000"
checks = Checks()
BIN = os.environ.get("KX_BIN_DIR", "")
ROOT = "Software\\KxTests\\webgen_connection_%d" % os.getpid()
PASSWORD = "Conn-pass-of-16c"


def gen(*ops):
    args = ["--reg-root", ROOT, "--gen", "load", os.path.join(BIN, "gvwebgen.dll"), "--gen", "create"]
    for op in ops:
        args += ["--gen", *op]
    code, out = run("kxdevhost", *args, check=False, timeout=120)
    checks.equal("exit code of %r" % (ops[-1],), code, 0)
    return out.splitlines()


# The Server Host page: host 1021, port 1022, login 1025, password 1027, save login 1024.
lines = gen(["sheet"], ["page", "1"], ["set", "1021", "reports.example"], ["set", "1022", "9321"],
            ["set", "1025", "webadmin"], ["set", "1027", PASSWORD], ["click", "1024"], ["apply"])
checks.equal("the apply", lines[-1], OK)
stored = query("HKCU\\%s\\Connection\\Ocelin" % ROOT) or {}
checks.equal("the values written", {k: stored.get(k) for k in ("Server", "Port", "LogID")},
             {"Server": "reports.example", "Port": "9321", "LogID": "webadmin"})
checks.true("LogPass is stored", bool(stored.get("LogPass")))
checks.true("no password in the clear: %r" % stored, all(PASSWORD not in v for v in stored.values()))

# A new project takes the defaults back: the password shows on its Server Host page.
lines = gen(["reset"], ["sheet"], ["page", "1"], ["text", "1021"], ["text", "1022"], ["text", "1025"],
            ["text", "1027"])
checks.equal("the defaults of a new project", lines[-4:],
             ["reports.example", "9321", "webadmin", PASSWORD])
wine("reg", "delete", "HKCU\\" + ROOT, "/f")
checks.done()
