"""The interface implementor as the development core calls it (kxdevhost --call
kxdv_harbex_interface_impl, which loads kxcompgen.dll by name) over the scripted ORB: kxlibtool
lists the skeletons it imported with their compiled entries (the "x" twin of a user object
left out), the message of a run whose skeleton did not compile, and the requests that made
and removed the temporary component."""
import os
import sys

from kxcheck import SOURCE, Checks, run as run_tool, temp_dir, windows_path
from returned_sources import files, listing, returned_source as skeleton

sys.path.insert(0, os.path.join(SOURCE, "tools", "kxdevhost", "tests"))
from scripted_orb import properties, requests, run

checks = Checks()
PASSWORD = "pw-Skeleton-41"


def implement(folder, name, script, library):
    """One call of the implementor: its result and message lines, and the ORB's log lines."""
    operation = ["--call", "kxdv_harbex_interface_impl", "10", "s:m", "s:I", "s:p", "s:unused",
                 "s:" + library, "s:appserver", "s:admin", "s:" + PASSWORD, "i:9000", "r:s:"]
    return run(checks, folder, name, script, (), [operation], PASSWORD)


exists = "lookup=" + properties(("k", "v"))
missing = "lookup=" + properties()
with temp_dir() as folder:
    library = windows_path(os.path.join(folder, "skeletons.kxl"))
    run_tool("kxlibtool", "create", library, "--unicode")

    script = "\n".join([exists, exists, exists, exists, missing] +
                       files(skeleton("u_acct"), skeleton("u_acct", "srx"), skeleton("n_helper", "srx")) + [""])
    out, lines = implement(folder, "good", script, library)
    checks.equal("a run whose skeletons compile answers 0", out, ["1 1 0", "ref 10: succeeded"])
    entries = listing(library)
    for entry in ("u_acct.sru", "u_acct.udo", "n_helper.srx", "n_helper.xxy"):
        checks.true("kxlibtool lists %s: %r" % (entry, sorted(entries)), entry in entries)
    for entry in ("u_acct.udo", "n_helper.xxy"):
        size = entries.get(entry, ("0", ""))[0]
        checks.true("%s is a compiled entry with a body" % entry, size not in ("0", "damaged"))
    checks.true("the x twin of a user object is not imported", "u_acct.srx" not in entries)
    checks.equal("the temporary component is named after the interface, one x for a taken name",
                 [line.split(" ulong:")[0] for line in requests(lines, "define")],
                 ["define string:Component string:p/Ix"])
    checks.equal("and removed again", requests(lines, "remove"), ["remove string:Component string:p::Ix"])

    # A skeleton that does not compile fails the run, though a later one compiles.
    script = "\n".join([exists, exists, exists, missing] +
                       files(skeleton("u_bad", ancestor="u_nowhere"), skeleton("u_fine")) + [""])
    out, lines = implement(folder, "bad", script, library)
    checks.equal("a skeleton that does not compile answers 1 and names it", out,
                 ["1 1 1", "ref 10: Compile Error: The skeleton u_bad did not compile."])
    entries = listing(library)
    checks.true("the later skeleton is compiled", "u_fine.udo" in entries)
    checks.true("the source of the broken one is imported", "u_bad.sru" in entries)
checks.done()
