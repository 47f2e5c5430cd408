"""The proxy generator's repository-browsing exports as kxdevhost --proxyrepo drives them over
the scripted ORB: each export's answer (lists with U+000C as \\f, pair texts, null), the pair
indexes around the cached count, which texts stay valid (a pair text after the cache is
cleared, the error text after later list calls), lookups without a client, the second
create's server, a create that fails leaving its client, and broken replies of every
request the exports make (no crash, one answer an operation, no ORB block left)."""
import collections
import os
import random
import sys

from kxcheck import SOURCE, Checks, temp_dir

# The scripted ORB's helpers live with kxdevhost's checks.
sys.path.insert(0, os.path.join(SOURCE, "tools", "kxdevhost", "tests"))
from scripted_orb import properties, requests, run, traced, view

checks = Checks()
PASSWORD = "pw-Proxy-77"
TYPE = "com.talvern.ocelin.component.type"
DEBUG = "com.talvern.ocelin.component.debug"


def kxdevhost(folder, name, script, *operations):
    return run(checks, folder, name, script, ("--proxyrepo",), operations, PASSWORD)


with temp_dir() as folder:
    # Without a client every lookup answers at once, and nothing reaches a server.
    out, lines = kxdevhost(folder, "none", "",
                           ["packages"], ["components", "p"], ["modules"], ["interfaces", "m"],
                           ["cache", "Component", "p/c"], ["pair", "0"], ["clear"], ["error"], ["destroy"])
    checks.equal("no client", out, ["null", "null", "null", "null", "0", "null", "-", "null", "0"])
    checks.equal("no client: no request", requests(lines), [])

    script = "\n".join([
        "items=" + view(("Package", "p1"), ("Package", "p2")),
        "items=" + view(("Component", "c1"), ("Component", "c2")),
        "lookup=" + properties((TYPE, "kx"), (DEBUG, "true")),
        "lookup=" + properties((TYPE, "java"), (DEBUG, "true")),
        "items=" + view(),
        "items=" + view(("Module", "m1")),
        "items=" + view(("Interface", "I1"), ("Exception", "E1"), ("Interface", "I2")),
        "lookup=" + properties(("alpha", "1"), ("beta", ""), ("gamma", "3")),
        "lookup=" + properties(("only", "x")),
        ""])
    out, lines = kxdevhost(
        folder, "lookups", script,
        ["create", "first", "9000", "admin", PASSWORD], ["create", "second", "9001", "admin", PASSWORD],
        ["packages"], ["components", "p1"], ["components", "empty"], ["modules"], ["interfaces", "m1"],
        ["cache", "Component", "p1/c1"],
        # Pair indexes: the last one, one past it, below 0.
        ["pair", "2"], ["pair", "3"], ["pair", "-1"], ["pair", "0"],
        # The pair text stays valid when the cache is cleared; the cache does not.
        ["clear"], ["held"], ["pair", "0"],
        # A new cache replaces the old pairs.
        ["cache", "Package", "p1"], ["pair", "0"], ["pair", "1"],
        ["destroy"], ["destroy"], ["packages"], ["error"])
    checks.equal("answers", out, [
        "0", "0",
        "p1\\fp2\\f", "c1\\fY\\fc2\\fN\\f", "", "m1\\f", "I1\\fI2\\f",
        "3",
        "gamma\\f3", "null", "null", "alpha\\f1",
        "-", "alpha\\f1", "null",
        "1", "only\\fx", "null",
        "0", "0", "null", "null"])
    addresses = traced(lines, "OclORB_string_to_object")
    checks.true("the lookups go to the second create's server: %r" % addresses,
                addresses[:1] == ["iiop://first:9000"] and all(a == "iiop://second:9001" for a in addresses[1:]))
    checks.equal("the cached entities", requests(lines, "lookup")[-2:],
                 ["lookup string:Component string:p1/c1", "lookup string:Package string:p1"])
    checks.equal("sessions", sorted(set(requests(lines, "createSession"))),
                 ["createSession string:admin string:***"])

    # A server that answers only from its third session on: the create fails with a reason,
    # its client stays for the lookups, a lookup that fails again records a newer reason (the
    # older text is the client's to free), and that reason stays valid after a listing that
    # succeeds.
    script = "\n".join([
        "createSession=status=7", "createSession=status=7", "createSession=",
        "items=" + view(("Package", "late")), ""])
    out, lines = kxdevhost(folder, "retry", script,
                           ["create", "late", "9000", "admin", PASSWORD], ["error"], ["packages"], ["error"],
                           ["packages"], ["held-error"], ["cache", "Package", "late"], ["destroy"], ["error"])
    checks.equal("a failed create: -1, then its reason", out[:1], ["-1"])
    checks.true("the reason is a text: %r" % out[1:2], out[1] not in ("null", ""))
    checks.equal("the lookups try the server again", [out[2], out[4]], ["null", "late\\f"])
    checks.true("the failed lookup's reason is a text: %r" % out[3:4], out[3] not in ("null", ""))
    checks.equal("the error text outlives the listings", out[5], out[3])
    checks.equal("after destroy", out[6:], ["0", "0", "null"])

    # Broken replies of every request the exports make.
    rng = random.Random(41123)
    pool = ["long:1", "ulong:2", "boolean:1", "string:s", "object:o", "octets:1:ff", "ulong:4294967295",
            "ulong:3 ulong:2 string:Package", "status=1 string:IDL:Ocelin/Other:1.0", "status=7", "stream=20", ""]
    script, operations = "", [["create", "h", "9000", "admin", PASSWORD]]
    for round_ in range(12):
        for request in ("items", "lookup", "createSession", "create"):
            script += "%s=%s\n" % (request, " ".join(rng.choice(pool) for _ in range(rng.randrange(1, 4))))
        operations += [rng.choice([["packages"], ["components", "p"], ["modules"], ["interfaces", "m"],
                                   ["cache", "Component", "p/c"], ["pair", str(rng.randrange(-1, 3))],
                                   ["error"], ["clear"]]) for _ in range(4)]
    operations.append(["destroy"])
    out, lines = kxdevhost(folder, "fuzz", script, *operations)
    checks.equal("fuzz: one answer an operation", len(out), len(operations))
    held = collections.Counter()
    for line in lines:
        if line.startswith("orb OclMemory__alloc "):
            held[line.split(" ", 2)[2].strip()] += 1
        elif line.startswith("orb OclMemory__free "):
            held[line.split(" ", 2)[2].strip()] -= 1
    # The ORB itself lives for the process.
    checks.equal("fuzz: ORB blocks left allocated", {k: v for k, v in held.items() if v and k != "CORBA_ORB*"}, {})
checks.done()
