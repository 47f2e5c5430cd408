# kx_add_test: DESKTOP
"""kxejbproject.dll as the project painter drives it through kxdevhost --gen: the generator
class registered and unregistered in the run time's registry, the definition and icon, the
interface answers of the fixed slots, the connection defaults a reset takes from the user's
registry key (none, an empty key, a key with a password that the project never stores in the
clear), a hand-made project definition read and written again, the capture file made at the
generator's creation, and an apply that a page refuses leaving the settings as they were."""
import os
import subprocess
import uuid

from generator_checks import read_utf16, write_utf16
from kxcheck import BIN, WINE_RUN, Checks, run, temp_dir, windows_path

OK, FAIL = "0x00000000", "0x80043c00"
CLSID = "{1B1DCEE3-E514-11D1-B30A-006008925BD4}"
ROOT = "Software\\KxTests\\ejb_generator_check_%s" % uuid.uuid4().hex[:12]
USER = ROOT + "\\user"
CONNECTION = "HKCU\\" + USER + "\\Software\\Talvern\\Korvexstudio\\10.0\\Connection\\Ejb"
REG_ENV = dict(os.environ, KX_BUILD_DIR=os.path.dirname(BIN))
checks = Checks()
DLL = os.path.join(BIN, "kxejbproject.dll")


def gen(*ops, env=None, user=True):
    args = ["--reg-root", ROOT] + (["--hkcu", USER] if user else [])
    for op in ops:
        args += ["--gen", *op]
    if env:
        os.environ.update(env)
    try:
        code, out = run("kxdevhost", *args, check=False, timeout=120)
    finally:
        for name in env or {}:
            os.environ.pop(name, None)
    checks.equal("exit code of %r" % (ops[-1],), code, 0)
    return out.splitlines()


def reg(*args):
    return subprocess.run([WINE_RUN, "reg", *args], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=REG_ENV)


# Loading prints one answer, creating two (the generator and its host).
start = [["load", DLL], ["create"]]
STARTED = 3

try:
    # The definition, the icon loaded once, and the interfaces the generator answers.
    lines = gen(*start, ["def"], ["icon"], ["icon"], ["qi", "KXIGeneratorUI"], ["qi", "KXIGeneratorDef"],
                ["qi", "KXIGeneratorRunProject"], ["qi", "KXIGenerator2"], ["count", "KXIGeneratorRunProject"])
    checks.equal("definition and icon", lines[STARTED:STARTED + 3],
                 [OK + " %s|EJB Proxy|Korvexstudio EJB Proxy Generator" % CLSID, OK + " new", OK + " same"])
    checks.equal("interfaces", [line.split(" ")[0] for line in lines[STARTED + 3:STARTED + 8]], [OK, OK, FAIL, FAIL, FAIL])

    # The fixed answers: slot, the answer and the value stored ("-" for a slot without out).
    table = [("gen", 11, FAIL + " -"), ("gen", 12, FAIL + " -"), ("gen", 13, OK + " 0"), ("gen", 14, OK + " 1"),
             ("gen", 15, OK + " 0"), ("gen", 16, OK + " 1"), ("gen", 18, OK + " 1"), ("gen", 19, OK + " 0"),
             ("gen", 20, FAIL + " -"), ("gen", 21, OK + " 0"), ("gen", 22, OK + " 0"), ("ui", 5, FAIL + " -"),
             ("ui", 6, OK + " -"), ("ui", 8, OK + " 0"), ("ui", 9, OK + " -"), ("ui", 12, OK + " 0"),
             ("ui", 13, OK + " 0"), ("ui", 14, OK + " -")]
    lines = gen(*start, *[["slot", part, str(n)] for part, n, _ in table])
    for (part, n, want), got in zip(table, lines[STARTED:]):
        checks.equal("slot %s %d" % (part, n), got, want)
    checks.equal("slot answers", len(lines), STARTED + len(table))

    # Registering puts the module under the run time's generator registry; unregistering
    # takes it away.
    key = "HKCU\\" + ROOT + "\\Generators\\" + CLSID
    checks.equal("register", gen(["load", DLL], ["register"], user=False), [OK, OK])
    query = reg("query", key, "/v", "Module")
    checks.true("the registered module: %r" % query.stdout, b"kxejbproject.dll" in query.stdout.lower())
    checks.equal("unregister", gen(["load", DLL], ["unregister"], user=False), [OK, OK])
    checks.true("unregistered", reg("query", key).returncode != 0)

    with temp_dir() as folder:
        saved = os.path.join(folder, "saved.txt")

        def saved_lines(*ops):
            gen(*start, *ops, ["project", "save", windows_path(saved)])
            text = read_utf16(saved)
            checks.true("a leading line end: %r" % text[:8], text.startswith("\r\n"))
            return text.split("\r\n")[1:-1]

        # No connection key: the reset changes nothing; an empty key gives this computer,
        # 9000 and "ocladmin"; a stored password stays out of the project unless asked for.
        checks.equal("no key", saved_lines(["reset"])[0], "SERVERINFO:NULL\t0\tNULL\t0")
        reg("add", CONNECTION, "/f")
        host, port, login, flag = saved_lines(["reset"])[0].removeprefix("SERVERINFO:").split("\t")
        checks.true("the computer's name: %r" % host, host not in ("", "NULL"))
        checks.equal("empty key", [port, login, flag], ["9000", "ocladmin", "0"])
        reg("add", CONNECTION, "/v", "LogPass", "/d", "s3cret-pw", "/f")
        reg("add", CONNECTION, "/v", "Port", "/d", "7001", "/f")
        lines = saved_lines(["reset"])
        checks.equal("port from the key", lines[0].split("\t")[1], "7001")
        checks.true("the password is not stored", "s3cret-pw" not in read_utf16(saved))

        # A hand-made definition: lines before SERVERINFO ignored, form feeds as tabs, a tab
        # ending the comments, a port of -1, NULL fields; written again in the stored form.
        made = os.path.join(folder, "made.txt")
        write_utf16(made, "\r\nDEPLOYMENT:early.kxl\tE\t1\t1\r\nSERVERINFO:ejbhost\f-1\fNULL\f0\r\n"
                          "EJB:3\torders.Account\tZ:\\lib\\beans.jar\torders.AccountHome\r\n"
                          "COMMENT:first\tsecond\r\nDEPLOYMENT:Z:\\out\\orders.kxl\tNULL\t1\t0\r\n")
        lines = gen(*start, ["reset"], ["project", "load", windows_path(made)], ["status"],
                    ["project", "save", windows_path(saved)])
        checks.equal("loaded", lines[STARTED + 1], OK)
        checks.equal("status of the loaded project", lines[STARTED + 2],
                     OK + " EJB Proxy Generator Project Status\\r\\n\\r\\nDeployment KXL:  Z:\\\\out\\\\orders.kxl"
                     "\\r\\n\\r\\nPrefix:  \\r\\n\\r\\nClear KXL on build:  Yes\\r\\n\\r\\nConfirm overwrites:  No"
                     "\\r\\n\\r\\nComponents selected :\\r\\n\\t\\torders.Account"
                     "\\r\\n\\r\\nClasspath :\\r\\n\\t\\tZ:\\\\lib\\\\beans.jar")
        checks.equal("written again", read_utf16(saved).split("\r\n")[1:-1],
                     ["SERVERINFO:ejbhost\t0\tNULL\t0",
                      "EJB:3\torders.Account\tZ:\\lib\\beans.jar\torders.AccountHome", "COMMENT:first",
                      "DEPLOYMENT:Z:\\out\\orders.kxl\tNULL\t1\t0"])

        # The capture file exists, empty, as soon as the generator is made.
        capture = os.path.join(folder, "capture.txt")
        gen(["load", DLL], ["create"], env={"CaptureIDLFile": windows_path(capture)})
        checks.true("capture file made", os.path.exists(capture))
        checks.equal("capture file empty", os.path.getsize(capture) if os.path.exists(capture) else -1, 0)

        # An apply that the General page refuses answers failure and changes nothing; an
        # accepted one takes the library over.
        lines = gen(*start, ["reset"], ["sheet"], ["page", "0"], ["set", "941", "C:\\out\\proxies.txt"], ["apply"],
                    ["status"], ["set", "941", "C:\\out\\proxies.kxl"], ["apply"], ["status"])
        answers = [line for line in lines if line.startswith("0x")]
        checks.equal("refused apply", answers[-4], FAIL)
        checks.true("library unchanged: %r" % answers[-3], "Deployment KXL:  \\r\\n" in answers[-3])
        checks.equal("accepted apply", answers[-2], OK)
        checks.true("library taken: %r" % answers[-1], "Deployment KXL:  C:\\\\out\\\\proxies.kxl\\r\\n" in answers[-1])
        checks.true("the refusal's box", any(line.startswith("box EJB Proxy Generator|The Deployment KXL must have")
                                             for line in lines))
finally:
    reg("delete", "HKCU\\" + ROOT, "/f")

checks.done()
