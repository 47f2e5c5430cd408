"""The component generator's run and debug as the IDE drives them through kxdevhost --gen:
the run information stored for the project (wine reg add) starts the debugger's stand-in
client with its arguments in its start folder (made absolute against the target's folder);
the debug asks the frame first (an answer of 0 stops it) and then hands it the request the
host prints, with the password hidden and only the components marked for remote debugging."""
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.environ.get("KX_SOURCE_DIR", ""), "tools", "kxdevhost", "tests"))
from gen_libraries import library  # noqa: E402
from generator_checks import scramble, wine  # noqa: E402
from kxcheck import WINE_RUN, Checks, temp_dir, windows_path  # noqa: E402

OK = "0x00000000"
checks = Checks()
BIN = os.environ.get("KX_BIN_DIR", "")
ROOT = "Software\\KxTests\\compgen_run_%d" % os.getpid()
PASSWORD = "run-pw-31"


def line(tag, *fields):
    return tag + ":" + "\t".join(fields) + "\r\n"


with temp_dir() as tmp:
    first = library(tmp, "first.kxl", ["n_alpha", "n_gamma"])
    target = os.path.join(tmp, "app.kxt")
    with open(target, "w") as f:
        f.write('Save Format v3.0\nappname "App";\nappLib "first.kxl";\nLibList "first.kxl;";\n')
    os.makedirs(os.path.join(tmp, "work"))
    client = windows_path(os.path.join(BIN, "kxremote_fake_client.exe"))
    key = "HKCU\\%s\\ProjectRunInfo\\orders" % ROOT
    for name, value in (("Application", client), ("Arguments", 'first "two words"'), ("StartIn", "work")):
        wine("reg", "add", key, "/v", name, "/t", "REG_SZ", "/d", value, "/f")
    # Two components, the first marked for remote debugging (the eighth field).
    definition = (line("PROJVERS", "3") + line("PACKAGE", "orders", " ") +
                  line("PROPERTY", "n_alpha", "Alpha", "0", "1", "0", "-1", "1", "1", "0", "0", "", ",", "0", "0",
                       "8080", " ", " ", "0", "1") +
                  line("PROPERTY", "n_gamma", "Gamma", "0", "1", "0", "-1", "1", "0", "0", "0", "", ",", "0", "0",
                       "8080", " ", " ", "0", "1") +
                  line("SERVERINFO", "server.example", "9123", "admin", "1", "", scramble(PASSWORD)))
    source = os.path.join(tmp, "orders.prj")
    with open(source, "wb") as f:
        f.write(definition.encode("utf-16-le"))
    fake = os.path.join(tmp, "client.log")
    os.environ["KX_FAKE_CLIENT_LOG"] = windows_path(fake)
    start = ["--reg-root", ROOT, "--target", windows_path(target)]
    for op in (["libs", first], ["load", os.path.join(BIN, "kxcompgen.dll")], ["create"],
               ["objects", "n_alpha;n_gamma"], ["name", "orders"], ["project", "load", source]):
        start += ["--gen", *op]

    # kxdevhost ends once the stand-in client it started has ended: the client is let go as
    # soon as it has written what it got.
    proc = subprocess.Popen([WINE_RUN, os.path.join(BIN, "kxdevhost.exe"), *start, "--gen", "run", "--gen", "debug",
                             "--answer", "0", "--gen", "debug"], stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    recorded = []
    deadline = time.time() + 60
    while time.time() < deadline and "started" not in recorded:
        time.sleep(0.05)
        if os.path.exists(fake):
            with open(fake, encoding="utf-8-sig", errors="replace") as f:
                recorded = f.read().splitlines()
    open(fake + ".end", "w").close()
    out, _ = proc.communicate(timeout=120)
    checks.equal("exit code", proc.returncode, 0)
    lines = out.decode("utf-8", "replace").replace("\r\n", "\n").splitlines()
    workdir = windows_path(os.path.join(tmp, "work"))
    checks.equal("run, debug, and a debug the frame stops", lines[-6:], [
        "0x00000001",
        "framequery 1083",
        "debugreq server.example 9123 admin *** - %s|first \"two words\"|%s orders/Alpha" % (client, workdir),
        OK,
        "framequery 1083",
        OK])
    checks.true("the password is never printed", all(PASSWORD not in l for l in lines))
    checks.equal("the stand-in client's folder and arguments", recorded,
                 ["cwd " + workdir, "arg first", "arg two words", "started"])
wine("reg", "delete", "HKCU\\" + ROOT, "/f")
checks.done()
