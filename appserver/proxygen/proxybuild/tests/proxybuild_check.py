"""The proxy generator's build as the IDE drives it (kxdevhost --gen over kxproxygen.dll, a
project definition loaded from its lines) over the scripted ORB: kxlibtool lists the imported
proxies of the package and of the component with their compiled entries and the generator's
comment, the requests carry the switches, and a proxy that does not compile fails the build
though the one after it compiles."""
import os
import subprocess
import sys

from kxcheck import BIN, SOURCE, WINE_RUN, Checks, temp_dir, windows_path
from returned_sources import files, listing, returned_source

sys.path.insert(0, os.path.join(SOURCE, "tools", "kxdevhost", "tests"))
from scripted_orb import requests, run

checks = Checks()
PASSWORD = "pw-Proxy-41"
GENERATOR = windows_path(os.path.join(BIN, "kxproxygen.dll"))
ROOT = "Software\\KxTests\\ProxyBuild%d" % os.getpid()
COMMENT = "Proxy imported from Harbex using Harbex Proxy generator."


def proxy(name, ancestor="nonvisualobject"):
    return returned_source(name, ancestor=ancestor)


def build(folder, name, script, library):
    """The project loaded and built: kxdevhost's lines and the ORB's log lines."""
    project = os.path.join(folder, name + ".txt")
    lines = ["", "SERVERINFO:appserver\t9000\tadmin\t0", "COMPONENT:1\tp::c", "PACKAGE:1\tq",
             "COMMENT:proxies of q", "DEPLOYMENT:%s\t0\t0\t0\t0" % library, "SERVERPROFILE:", ""]
    with open(project, "wb") as f:
        f.write("\r\n".join(lines).encode("utf-16-le"))
    operations = [["--reg-root", ROOT], ["--gen", "load", GENERATOR], ["--gen", "create"],
                  ["--gen", "project", "load", windows_path(project)], ["--gen", "build"]]
    return run(checks, folder, name, script, (), operations, PASSWORD)


with temp_dir() as folder:
    library = windows_path(os.path.join(folder, "proxies.kxl"))
    # The package is requested first; its files are imported after the component's.
    script = "\n".join(files(proxy("q_order"), proxy("q_item")) + files(proxy("p_c")) + [""])
    out, lines = build(folder, "good", script, library)
    codes = [line for line in out if line.startswith("0x")]
    checks.equal("the build answers 0", codes[-1:], ["0x00000000"])
    switches = " ulong:3 string:-kx string:-kxexc string:-np"
    checks.equal("one request for the package, one for the component",
                 requests(lines, "files"),
                 ["files string:Package string:q" + switches, "files string:Component string:p/c" + switches])
    entries = listing(library)
    for name in ("q_order", "q_item", "p_c"):
        source = entries.get(name + ".sru")
        checks.true("kxlibtool lists %s.sru: %r" % (name, sorted(entries)), source is not None)
        checks.equal("%s.sru carries the generator's comment" % name, source and source[1], COMMENT)
        compiled = entries.get(name + ".udo")
        checks.true("%s.udo is a compiled entry with a body" % name,
                    compiled is not None and compiled[0] not in ("0", "damaged"))

    # A proxy that does not compile fails the build, though the one after it compiles.
    script = "\n".join(files(proxy("q_bad", "q_nowhere"), proxy("q_fine")) + files(proxy("p_c")) + [""])
    out, lines = build(folder, "bad", script, library)
    codes = [line for line in out if line.startswith("0x")]
    checks.equal("the build fails", codes[-1:], ["0x80043c00"])
    entries = listing(library)
    checks.true("the later proxy is compiled", "q_fine.udo" in entries)
    checks.true("the broken proxy's source is imported", "q_bad.sru" in entries)
    checks.true("its errors are reported to the host",
                any(line.startswith("host error     Error: The object q_bad had fatal compile error(s).")
                    for line in out))
    # The source and the errors are kept in Wine's temporary folder (read, then removed).
    saved = [line.split("has been saved as ", 1)[1].split(".sru.", 1)[0].replace("\\\\", "\\") + ".sru"
             for line in out if "has been saved as " in line]
    checks.equal("one source kept", len(saved), 1)
    for path in saved:
        proc = subprocess.run([WINE_RUN, "winepath", "-u", path], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        source = proc.stdout.decode("utf-8", "replace").strip()
        log = source[:-len(".sru")] + "_sru.log"
        checks.true("the source is kept: %s" % source, os.path.isfile(source))
        checks.true("its errors beside it: %s" % log, os.path.isfile(log))
        if os.path.isfile(source):
            with open(source, "rb") as f:
                checks.equal("the kept source", f.read(), proxy("q_bad", "q_nowhere").encode())
            os.remove(source)
        if os.path.isfile(log):
            with open(log, "rb") as f:
                checks.true("the errors end their lines with CR LF", f.read().endswith(b"\r\n"))
            os.remove(log)
checks.done()
