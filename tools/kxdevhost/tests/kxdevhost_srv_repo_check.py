"""The support library's repository-service exports as kxdevhost --srv repo drives them over
the scripted ORB: each export's answer line (numbers, lists with U+000C as \\f, null), the
server every lookup goes to after a second create with other settings, a create that fails
to connect leaving its client for the lookups to try again, destroy twice, a property the
component lacks, and the server kinds (a server that is both a plug-in and a proxy is a
plug-in)."""
from kxcheck import Checks, temp_dir
from scripted_orb import names, properties, requests, run, traced, view

checks = Checks()
PASSWORD = "pw-Repo-42"
TYPE = "com.talvern.ocelin.component.type"
DEBUG = "com.talvern.ocelin.component.kx.debug"


def kxdevhost(folder, name, script, *operations):
    """One kxdevhost run of --srv repo operations: its output lines and the ORB's log lines."""
    return run(checks, folder, name, script, ("--srv", "repo"), operations, PASSWORD)


def addresses(lines):
    return traced(lines, "OclORB_string_to_object")


with temp_dir() as folder:
    # Every lookup before a create answers null; after a second create with another host the
    # lookups go to that host.
    script = "\n".join([
        "items=" + view(("Package", "p1"), ("Package", "p2")),
        "items=" + view(("Component", "c1"), ("Component", "c2")),
        "items=" + view(("Module", "m1")),
        "items=" + view(("Interface", "I1"), ("Exception", "E1"), ("Interface", "I2")),
        "lookup=" + properties((TYPE, "kx"), (DEBUG, "true")),
        "lookup=" + properties((TYPE, "kx"), (DEBUG, "false")),
        "lookup=" + properties(("p", "v")),
        "lookup=" + properties(("com.talvern.ocelin.component.name", "c1"), ("size", "12")),
        "lookup=" + properties(("p", "v")),
        "lookup=" + properties(("size", "12")),
        "interfaces=" + names("p1::I1", "p1::I2"),
        ""])
    out, lines = kxdevhost(
        folder, "lookups", script,
        ["packages"], ["components", "p1"], ["property", "p1", "c1", "size"],
        ["create", "first", "9000", "admin", PASSWORD], ["create", "second", "9001", "admin", PASSWORD],
        ["packages"], ["components", "p1"], ["modules"], ["interfaces", "m1"], ["ifaces", "p1", "c1"],
        ["property", "p1", "c1", "size"], ["property", "p1", "c1", "missing"],
        ["destroy"], ["destroy"], ["packages"])
    checks.equal("answers", out, [
        "null", "null", "null",
        "0", "0",
        "p1\\fp2\\f", "c1\\fY\\fc2\\fN\\f", "m1\\f", "I1\\fI2\\f", "p1::I1\\fp1::I2\\f",
        "12", "null",
        "0", "0", "null"])
    checks.equal("the second create's server serves the lookups",
                 sorted(set(addresses(lines))), ["iiop://first:9000", "iiop://second:9001"])
    checks.true("no lookup goes to the first server", all(
        a == "iiop://second:9001" for a in addresses(lines)[2:]))
    checks.equal("component property lookups", requests(lines, "lookup")[-4:], [
        "lookup string:Package string:p1", "lookup string:Component string:p1/c1",
        "lookup string:Package string:p1", "lookup string:Component string:p1/c1"])
    checks.equal("sessions", sorted(set(requests(lines, "createSession"))), ["createSession string:admin string:***"])

    # A server that answers only from its second session on: the create fails, its client
    # stays, and the lookups reach the server when it answers.
    down_then_up = "\n".join([
        "createSession=status=7",
        "createSession=status=7",
        "createSession=",
        "items=" + view(("Package", "late")),
        ""])
    out, lines = kxdevhost(
        folder, "retry", down_then_up,
        ["create", "late", "9000", "admin", PASSWORD], ["packages"], ["packages"], ["destroy"])
    checks.equal("a failed create leaves its client", out, ["-1", "null", "late\\f", "0"])
    checks.equal("each lookup tries the server", len(requests(lines, "createSession")), 3)

    # The server kinds, each over a management client of its own.
    kinds = "\n".join([
        "isKxServerPlugin=boolean:1", "isKxServerPlugin=boolean:0", "isKxServerPlugin=boolean:0",
        "isEjbProxyServer=boolean:1", "isEjbProxyServer=boolean:1", "isEjbProxyServer=boolean:0",
        ""])
    out, lines = kxdevhost(
        folder, "kinds", kinds,
        ["kind", "k", "9000", "admin", PASSWORD], ["kind", "k", "9000", "admin", PASSWORD],
        ["kind", "k", "9000", "admin", PASSWORD])
    checks.equal("plug-in and proxy is a plug-in, then proxy, then ordinary", out, ["2", "3", "1"])
    out, lines = kxdevhost(folder, "kind-down", "createSession=status=7\n", ["kind", "k", "9000", "admin", PASSWORD])
    checks.equal("an unreachable server's kind", out, ["-1"])
    checks.equal("no question without a session", sorted(set(r.split(" ")[0] for r in requests(lines))),
                 ["createSession"])
checks.done()
