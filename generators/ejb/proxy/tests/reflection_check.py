"""The proxies against Java's own view of the fixture: the engine (kxdevhost --ejbproxy over the
recorded javap runs) writes a proxy for every class of the fixture, and a Java program lists by
reflection every public member each class declares with its JVM descriptor. Both ways, per
class: every field has its read and its write alias and no alias names a field that is not
there; every constructor and method has an alias and every alias names one. Of members that
differ only in their return type (a covariant clone and its bridge) the proxy keeps one, which
must be one of them. The engine asks the tool for no class the recorder left out."""
import os
import re
import subprocess

from javap_record import fixture_records, java_key, logged_classes
from kxcheck import SOURCE, Checks, run, windows_path

checks = Checks()
work = os.environ.get("KX_TEST_DIR") or os.getcwd()
fixture = fixture_records()

# The fixture's own classes: every top-level class javac made.
own = sorted(os.path.relpath(os.path.join(root, f), fixture.classes)[:-len(".class")].replace(os.sep, ".")
             for root, _, files in os.walk(fixture.classes) for f in files
             if f.endswith(".class") and "$" not in f)
checks.true("the fixture has its classes", "orders.Account" in own and "javax.ejb.EJBHome" in own)

# Java's view: CLASS -> {"field"/"method"/"constructor": {"NAME,DESCRIPTOR", ...}}
lister = os.path.join(SOURCE, "generators", "ejb", "proxy", "tests", "reflect", "ListMembers.java")
listed = subprocess.run(["java", "--class-path", fixture.classes, lister, *own], stdout=subprocess.PIPE,
                        check=True).stdout.decode()
java = {name: {"field": set(), "method": set(), "constructor": set()} for name in own}
for line in listed.splitlines():
    name, kind, member = line.split("\t")
    java[name][kind].add(member)

# The engine's proxies, in a folder of their own.
out = os.path.join(work, "proxies")
os.makedirs(out)
log = os.path.join(work, "javap.log")
os.environ["KX_JAVAP_DIR"] = windows_path(fixture.records)
os.environ["KX_JAVAP_LOG"] = windows_path(log)
with java_key():
    _, printed = run("kxdevhost", "--cwd", windows_path(out), "--ejbproxy", windows_path(fixture.classes), "kx_",
                     "orders.Account", "-", timeout=600)
checks.equal("the engine's answer", printed.strip().splitlines()[-1:], ["1 ejbproxies.txt"])
missing = [n for n in logged_classes(log) if n not in fixture.names]
checks.equal("classes asked for without a recording", missing, [])

mapping = {}
with open(os.path.join(out, "Account_ejb_kx_mapping.srs"), "rb") as f:
    for java_name, proxy in re.findall(rb'item\d+ = "([^":]+):([^"]+)"', f.read()):
        mapping[java_name.decode()] = proxy.decode()


def key(member):
    """A method's name and parameters: what tells overloads apart."""
    return member[:member.index(")") + 1]


for name in own:
    if name not in mapping:
        checks.true(f"{name} has a proxy", False)
        continue
    with open(os.path.join(out, mapping[name] + ".srx"), "rb") as f:
        aliases = [a.decode("cp1252") for a in re.findall(rb'alias for "([^"]*)"', f.read())]
    reads = {a[2:].split("|")[0] for a in aliases if a.startswith("R:")}
    writes = {a[2:].split("|")[0] for a in aliases if a.startswith("W:")}
    calls = [a.split("|")[0] for a in aliases if not a.startswith(("R:", "W:"))]
    checks.equal(f"{name}: fields read", reads, java[name]["field"])
    checks.equal(f"{name}: fields written", writes, java[name]["field"])
    members = java[name]["method"] | java[name]["constructor"]
    checks.equal(f"{name}: members with an alias", {key(m) for m in calls}, {key(m) for m in members})
    checks.equal(f"{name}: one alias per member", len(calls), len({key(m) for m in calls}))
    for alias in calls:
        checks.true(f"{name}: alias {alias} names a member", alias in members)
checks.done()
