"""The application server's clients as kxdevhost --ocl client drives their wrappers over the
scripted ORB: each operation's answer line (numbers, texts with U+000C as \\f, null), the
requests the ORB logged for it, one ORB object for every client of the run, and the
failure answers and error texts of a server that cannot be reached."""
import os

from kxcheck import Checks, temp_dir
from scripted_orb import properties, requests, run, traced, view

checks = Checks()
PASSWORD = "pw-Secret-77"
TYPE = "com.talvern.ocelin.component.type"
DEBUG = "com.talvern.ocelin.component.debug"


def kxdevhost(folder, name, script, *operations):
    """Runs one kxdevhost with the operations; its output lines and the ORB's log lines."""
    return run(checks, folder, name, script, ("--ocl", "client"), operations, PASSWORD)


with temp_dir() as folder:
    # The management wrapper, then a repository wrapper of the same run: one ORB object.
    script = "\n".join([
        "getServer=string:Main\\sServer",
        "getServerVersion=string:7.1",
        "isEjbProxyServer=boolean:1",
        "isKxServerPlugin=boolean:0",
        "hasPendingDeploy=boolean:1",
        "items=" + view(("Package", "p1"), ("Package", "p2")),
        "items=" + view(("Component", "c1"), ("Component", "c2")),
        "items=" + view(("Interface", "I1"), ("Exception", "E1"), ("Interface", "I2")),
        "lookup=" + properties((TYPE, "kx"), (DEBUG, "true")),
        "lookup=" + properties((TYPE, "java")),
        "lookup=" + properties(("n1", "v1"), ("n2", "v2")),
        "lookupIDL=string:interface\\sI1\\s{};",
        "get=octets:5:68656c6c6f",
        ""])
    big = os.path.join(folder, "big.bin")
    with open(big, "wb") as f:
        f.write(b"z" * 4097)
    out, lines = kxdevhost(
        folder, "clients", script,
        ["mgmt", "appserver", "65536", "admin", PASSWORD], ["connect"], ["server"], ["version"], ["kind"],
        ["pending"], ["refresh", "Server", "Main"], ["refresh", "-", "Main"], ["error"],
        ["repo", "appserver", "9000", "admin", PASSWORD], ["connect"], ["packages"], ["components", "p1"],
        ["interfaces", "m1"], ["load", "Package", "p1"], ["prop", "1"], ["prop", "2"],
        ["define", "Component", "p1/c9", "a|1|b|2|odd"], ["remove", "Component", "p1/c9"],
        ["idl", "I1", "interface I1 {};"], ["module", "M", "-"], ["hasidl", "I1"], ["getidl", "I1"],
        ["putfile", "big.bin", big], ["puttext", "t.txt", "abc"], ["getdata", "d.bin"],
        ["fetch", "Component", "p1/c1", "o1|o2"], ["error"])
    checks.equal("answers", out, [
        "1", "1", "1 Main Server", "1 7.1", "3", "1", "1", "0", "null",
        "1", "1", "p1\\fp2\\f", "c1\\fY\\fc2\\fN\\f", "I1\\fI2\\f", "2", "n2\\fv2", "null",
        "1", "1", "1", "1", "1", "1 interface I1 {};", "1", "1", "1 hello",
        "0", "null"])
    checks.equal("one ORB for both clients", len(traced(lines, "new_OclORB")), 1)
    checks.equal("addresses", sorted(set(traced(lines, "OclORB_string_to_object"))),
                 ["iiop://appserver:0", "iiop://appserver:9000"])
    checks.equal("sessions", requests(lines, "createSession")[0], "createSession string:admin string:***")
    checks.equal("refresh requests", requests(lines, "refresh"), ["refresh string:Server string:Main"])
    checks.equal("lookups", requests(lines, "lookup"), [
        "lookup string:Component string:p1/c1", "lookup string:Component string:p1/c2",
        "lookup string:Package string:p1"])
    checks.equal("define", requests(lines, "define"),
                 ["define string:Component string:p1/c9 ulong:2 string:a string:1 string:b string:2"])
    checks.equal("module IDL", requests(lines, "defineIDL")[-1], "defineIDL string:M string:module\\sM\\s{};")
    puts = requests(lines, "put")
    checks.equal("file chunks", [p.split(" ")[:3] + [p.split(" ")[-1]] for p in puts[:2]], [
        ["put", "string:big.bin", "ulong:0", "boolean:1"], ["put", "string:big.bin", "ulong:4096", "boolean:0"]])
    checks.equal("chunk sizes", [p.split(" ")[3].split(":")[1] for p in puts[:2]], ["4096", "1"])
    checks.equal("text put", puts[2], "put string:t.txt ulong:0 octets:3:616263 boolean:0")
    # The fetch's files reply is unscripted: no files.
    checks.equal("fetch request", requests(lines, "files"),
                 ["files string:Component string:p1/c1 ulong:2 string:o1 string:o2"])

    # A server that cannot be reached: every operation's failure value and the error texts.
    down = "createSession=status=7\n"
    out, lines = kxdevhost(
        folder, "down", down,
        ["mgmt", "nowhere", "9000", "admin", PASSWORD], ["connect"], ["kind"], ["server"], ["version"],
        ["pending"], ["refresh", "Server", "x"], ["error"],
        ["repo", "nowhere", "9000", "admin", PASSWORD], ["connect"], ["packages"], ["modules"],
        ["components", "p"], ["interfaces", "m"], ["cinterfaces", "p", "c"], ["load", "Package", "p"],
        ["cprop", "p", "c", "x"], ["define", "Package", "p", "-"], ["remove", "Package", "p"],
        ["idl", "I", "x"], ["module", "M", "-"], ["hasidl", "I"], ["getidl", "I"], ["putfile", "f", big],
        ["puttext", "f", "x"], ["getdata", "f"], ["fetch", "Package", "p", "-"], ["error"])
    checks.equal("failures", out, [
        "1", "0", "-1", "0 null", "0 null", "0", "0", "SystemException: CORBA::COMM_FAILURE",
        "1", "0", "null", "null", "null", "null", "null", "0", "2 null", "0", "0", "0", "0", "0", "0 null", "0",
        "0", "0 null", "-1", "SystemException: CORBA::COMM_FAILURE, exception code: 7"])
    checks.equal("no call without a session", sorted(set(l.split(" ")[0] for l in requests(lines))),
                 ["createSession"])
checks.done()
