# kx_add_test: DESKTOP
"""The proxy engine through its export (kxdevhost --cwd DIR --ejbproxy ...) over real javap
runs replayed by the tool's stand-in: the order of work (the home interface from the remote
one, each class once, cycles through unfinished records), the tool's command line (class
path option, JDK location), failures (a tool that cannot start, writes nothing, fails, takes
too long; a class that fails its users; names that are no Java class names, refused before
any tool run or file), the list file, the mapping structure, the error file's bytes, the
names of the fixture's proxies, no tool file left and the list buffer untouched on 0."""
import os
import re
import shutil

from javap_record import copy_records, fixture_records, java_key
from kxcheck import BIN, Checks, run, windows_path

checks = Checks()
work = os.environ.get("KX_TEST_DIR") or os.getcwd()
FAKE = os.path.join(BIN, "jdkfake", "bin", "javap.exe")
SUPPORT = ["java.util.Collections", "java.util.Vector", "javax.naming.NoInitialContextException",
           "java.lang.ClassNotFoundException", "javax.ejb.DuplicateKeyException", "javax.ejb.ObjectNotFoundException"]


def crlf(text):
    return text.replace("\n", "\r\n").encode("cp1252")


def read(path):
    try:
        with open(path, "rb") as f:
            return f.read()
    except FileNotFoundError:
        return None


def engine(name, records, classpath, remote, home="-", prefix="kx_", env=None):
    """Runs the export in a fresh folder; answers (printed line, folder, logged command lines)."""
    folder = os.path.join(work, name)
    os.makedirs(folder)
    log = os.path.join(work, name + ".log")
    saved = dict(os.environ)
    os.environ.update(KX_JAVAP_LOG=windows_path(log))
    os.environ.pop("CLASSPATH", None)
    os.environ.pop("KX_JAVAP_DIR", None)
    if records:
        os.environ["KX_JAVAP_DIR"] = windows_path(records)
    os.environ.update(env or {})
    try:
        _, printed = run("kxdevhost", "--cwd", windows_path(folder), "--ejbproxy", classpath, prefix, remote, home,
                         timeout=600)
    finally:
        os.environ.clear()
        os.environ.update(saved)
    logged = read(log)
    lines = logged.decode("cp1252").split("\n")[:-1] if logged else []
    return printed.strip().splitlines()[-1], folder, lines


def tool_files(folder):
    return sorted(f for f in os.listdir(folder) if f.endswith((".txt", ".er")) and f != "ejbproxies.txt")


def logged_classes(lines):
    return [line.split()[-1] for line in lines]


# --- hand-made classes, as a Windows tool prints them
small = os.path.join(work, "small")
os.makedirs(small)


def put(name, out=None, err=None, rc=None, wait=None):
    for suffix, data in [("out", out), ("err", err), ("rc", rc), ("wait", wait)]:
        if data is not None:
            with open(os.path.join(small, f"{name}.{suffix}"), "wb") as f:
                f.write(crlf(data) if suffix == "out" else data.encode("cp1252"))


def interface(name, *members):
    body = "".join(f"  public abstract {decl};\n    descriptor: {desc}\n" for decl, desc in members)
    return f'Compiled from "{name}.java"\npublic interface {name} {{\n{body}}}\n'


put("t.AHome", interface("t.AHome", ("t.A create()", "()Lt/A;")))
put("t.A", interface("t.A", ("t.B other()", "()Lt/B;"), ("t.B again()", "()Lt/B;")))
put("t.B", interface("t.B", ("t.A back()", "()Lt/A;")))
put("t.Fine", interface("t.Fine"))
put("t.User", interface("t.User", ("t.Fine fine()", "()Lt/Fine;"), ("t.Missing missing()", "()Lt/Missing;")))
put("t.Silent", rc="0")
put("t.Broken", out="partial\n", err="Exception in thread \"main\"\r\n", rc="2")
put("t.Slow", out=interface("t.Slow"), wait="120000")
put("t.Spaced", out='Compiled from "Spaced.java"\npublic class t. Spaced extends java. lang. Object {\n}\n')
not_found = "".join(f"Error: class not found: {name}\r\n" for name in SUPPORT)

# The home interface follows from the remote one; each class is asked for once, the one that
# refers back to a class under inspection takes its unfinished record, and the list names
# every class after the classes it uses. Failing support classes only add their texts.
with java_key():
    printed, folder, lines = engine("cycle", small, "-", "t.A")
checks.equal("cycle: the answer", printed, "1 ejbproxies.txt")
checks.equal("cycle: the classes asked for", logged_classes(lines), ["t.AHome", "t.A", "t.B"] + SUPPORT)
checks.equal("cycle: the list", read(os.path.join(folder, "ejbproxies.txt")),
             crlf("kx_B.srx\nkx_A.srx\nkx_AHome.srx\nA_ejb_kx_mapping.srs\n"))
checks.equal("cycle: the mapping structure", read(os.path.join(folder, "A_ejb_kx_mapping.srs")),
             crlf('$KXExportHeader$A_ejb_kx_mapping.srs\nglobal type A_ejb_kx_mapping from structure\n'
                  '\tstring\t\titem1 = "t.B:kx_B"\n\tstring\t\titem2 = "t.A:kx_A"\n'
                  '\tstring\t\titem3 = "t.AHome:kx_AHome"\nend type\n'))
checks.true("cycle: B uses A's unfinished record",
            b'function kx_A back()  alias for "back,()Lt/A;"' in (read(os.path.join(folder, "kx_B.srx")) or b""))
checks.equal("cycle: the error file", read(os.path.join(folder, "ejbproxies.err")), not_found.encode())
checks.equal("cycle: no tool file", tool_files(folder), [])

# Failures: the answer, what the error file holds, the proxies that stay, no list.
failures = [
    # (case, remote, home, JavapTimeout, error file, proxies that stay)
    ("silent", "t.Silent", "t.Silent", None, b"Can't get information of t.Silent", []),
    ("broken", "t.Broken", "t.Broken", None, b'Exception in thread "main"\r\n', []),
    ("user", "t.User", "t.User", None, b"Error: class not found: t.Missing\r\n", ["kx_Fine.srx"]),
    ("slow", "t.Slow", "t.Slow", 2, b"Can't get information of t.Slow", []),
    ("home", "t.A", "t.NoHome", None, b"Error: class not found: t.NoHome\r\n", []),
    ("remote", "t.NoRemote", "t.Spaced", None, b"Error: class not found: t.NoRemote\r\n", ["kx_Spaced.srx"]),
]
for case, remote, home, timeout, error, stay in failures:
    with java_key(timeout=timeout):
        printed, folder, lines = engine(case, small, "-", remote, home)
    checks.equal(f"{case}: the answer", printed, "0 untouched")
    checks.equal(f"{case}: the error file", read(os.path.join(folder, "ejbproxies.err")), error)
    checks.equal(f"{case}: the files", sorted(os.listdir(folder)), sorted(stay + ["ejbproxies.err"]))
    checks.true(f"{case}: no support class asked for", not set(SUPPORT) & set(logged_classes(lines)))

# Names that are no Java class names: refused before any tool run or file.
for case, remote, home, named in [
    ("path", "..\\evil", "t.A", "..\\evil"),
    ("drive", "C:evil", "-", "C:evilHome"),
    ("quote", 't.A" -J-Dx="', "t.A", 't.A" -J-Dx="'),
    ("space", "t.A", "t.A x", "t.A x"),
    ("slash", "t.A", "t/AHome", "t/AHome"),
    ("empty", "", "t.AHome", ""),
]:
    with java_key():
        printed, folder, lines = engine("bad-" + case, small, "-", remote, home)
    checks.equal(f"bad name {case}: the answer", printed, "0 untouched")
    checks.equal(f"bad name {case}: no tool run", lines, [])
    checks.equal(f"bad name {case}: the files", os.listdir(folder), ["ejbproxies.err"])
    checks.equal(f"bad name {case}: the error file", read(os.path.join(folder, "ejbproxies.err")),
                 ("Bad Java class name: " + named).encode("cp1252"))

# A class of the package aux: its tool files are files, not the device AUX, so the tool's own
# text reaches the error file (the stand-in without recordings answers every class so).
with java_key():
    printed, folder, lines = engine("device", None, "-", "aux.Foo", "aux.Foo")
checks.equal("device name: the answer", printed, "0 untouched")
checks.equal("device name: the error file", read(os.path.join(folder, "ejbproxies.err")),
             b"Error: class not found: aux.Foo\r\n")
checks.equal("device name: the files", os.listdir(folder), ["ejbproxies.err"])

# The command line: the tool folder from JDKLocation with and without its backslash, the class
# path option from the argument, CLASSPATH and the system class path entries, none for null.
jdk = os.path.join(work, "jdk")
os.makedirs(os.path.join(jdk, "bin"))
shutil.copy(FAKE, os.path.join(jdk, "bin", "javap.exe"))
tool = windows_path(os.path.join(jdk, "bin", "javap"))
environment = {"CLASSPATH": "C:\\x"}
for case, location, classpath, option in [
    ("backslash", windows_path(jdk) + "\\", "C:\\lib\\a.jar", '-classpath "C:\\lib\\a.jar;C:\\x;C:\\y;C:\\z;" '),
    ("plain", windows_path(jdk), "C:\\lib\\a b.jar;D:\\c", '-classpath "C:\\lib\\a b.jar;D:\\c;C:\\x;C:\\y;C:\\z;" '),
    ("null", windows_path(jdk), "-", ""),
]:
    with java_key(jdk_location=location, sysclasspath=["C:\\y", "C:\\z"]):
        printed, folder, lines = engine("line-" + case, small, classpath, "t.Spaced", "t.Spaced", env=environment)
    checks.equal(f"command line {case}: the answer", printed, "1 ejbproxies.txt")
    checks.equal(f"command line {case}: the command lines", lines[:1], [f'"{tool}" -s -public {option}t.Spaced'])
    checks.equal(f"command line {case}: a full stop's space removed", read(os.path.join(folder, "kx_Spaced.srx"))[:100],
                 crlf("$KXExportHeader$kx_Spaced.srx\n$KXExportComments$Java Proxy for class: t.Spaced\n"
                      "global type kx_Spaced from nonvisualobject\n")[:100])
with java_key(sysclasspath=[]):
    printed, folder, lines = engine("line-empty-entries", small, "C:\\a", "t.Spaced", "t.Spaced")
checks.equal("no CLASSPATH, no entries: the option", lines[:1],
             [f'"{windows_path(os.path.join(BIN, "jdkfake", "bin", "javap"))}" -s -public -classpath "C:\\a;" t.Spaced'])

# A tool that cannot be started: the class fails and its files go too.
with java_key(jdk_location="C:\\no-such-jdk\\"):
    printed, folder, lines = engine("no-tool", small, "-", "t.Spaced", "t.Spaced")
checks.equal("no tool: the answer", printed, "0 untouched")
checks.equal("no tool: the files", os.listdir(folder), ["ejbproxies.err"])
checks.equal("no tool: the error file", read(os.path.join(folder, "ejbproxies.err")),
             b"Can't get information of t.Spaced")

# --- the fixture bean over its real javap runs
fixture = fixture_records()
records = copy_records(fixture.records, os.path.join(work, "rec"))
with java_key():
    printed, folder, lines = engine("bean", records, windows_path(fixture.classes), "orders.Account")
checks.equal("bean: the answer", printed, "1 ejbproxies.txt")
asked = logged_classes(lines)
checks.equal("bean: every class asked for once", sorted(set(asked)), sorted(asked))
checks.true("bean: the home interface before the remote one",
            "orders.AccountHome" in asked and "orders.Account" in asked and
            asked.index("orders.AccountHome") < asked.index("orders.Account"))
checks.equal("bean: the option names the class folder",
             {line.split('"')[3] for line in lines}, {windows_path(fixture.classes) + ";"})
checks.equal("bean: no tool file", tool_files(folder), [])
checks.equal("bean: no error file", read(os.path.join(folder, "ejbproxies.err")), None)

listed = read(os.path.join(folder, "ejbproxies.txt")).decode("cp1252")
checks.true("bean: the list is CR LF text", listed.endswith("\r\n") and "\n" not in listed.replace("\r\n", ""))
entries = listed.split("\r\n")[:-1]
checks.equal("bean: the list ends with the mapping structure", entries[-1:], ["Account_ejb_kx_mapping.srs"])
sources = entries[:-1]
checks.equal("bean: each source once", len(set(sources)), len(sources))
checks.equal("bean: every listed source written", [s for s in sources if not os.path.exists(os.path.join(folder, s))],
             [])
checks.equal("bean: nothing written but the list's files",
             sorted(os.listdir(folder)), sorted(entries + ["ejbproxies.txt"]))
position = {name: i for i, name in enumerate(sources)}
checks.true("bean: Item, then Account, then AccountHome",
            position["kx_Item.srx"] < position["kx_Account.srx"] < position["kx_AccountHome.srx"])
checks.true("bean: the support classes after the bean",
            all(position[s] > position["kx_AccountHome.srx"] for s in ["Collections.srx", "Vector.srx"]))

mapping = read(os.path.join(folder, "Account_ejb_kx_mapping.srs")).decode("cp1252").split("\r\n")
checks.equal("bean: the mapping's head", mapping[:2],
             ["$KXExportHeader$Account_ejb_kx_mapping.srs", "global type Account_ejb_kx_mapping from structure"])
checks.equal("bean: the mapping's end", mapping[-2:], ["end type", ""])
items = [re.fullmatch(r'\tstring\t\titem(\d+) = "([^":]+):([^"]+)"', line) for line in mapping[2:-2]]
checks.equal("bean: the items' numbers", [int(m.group(1)) if m else None for m in items],
             list(range(1, len(sources) + 1)))
checks.equal("bean: the items in the list's order", [m.group(3) + ".srx" for m in items if m], sources)
proxy_of = {m.group(2): m.group(3) for m in items if m}
for java_name, proxy in [("orders.Account", "kx_Account"), ("orders.AccountHome", "kx_AccountHome"),
                         ("orders.Item", "kx_Item"), ("orders.legacy.item", "kx_item_1"),
                         ("orders.archive.ITEM", "kx_ITEM_2"), ("orders.Window", "kx_java_Window"),
                         ("java.rmi.RemoteException", "RemoteException"), ("javax.ejb.EJBObject", "EJBObject"),
                         ("java.lang.Object", None), ("java.lang.String", None)]:
    checks.equal(f"bean: the proxy of {java_name}", proxy_of.get(java_name), proxy)

for proxy in sources:
    text = read(os.path.join(folder, proxy)).decode("cp1252")
    name = proxy[:-4]
    if not (text.startswith(f"$KXExportHeader${proxy}\r\n$KXExportComments$Java Proxy for class: ") and
            (text.endswith("\r\nend prototypes") or text.endswith("\r\nend variables\r\n\r\n")) and
            f"\r\nstring {name}_javaname= \"" in text):
        checks.true(f"bean: {proxy} has the proxy's frame", False)

window = read(os.path.join(folder, "kx_java_Window.srx")).decode("cp1252")
for line in ["global type kx_java_Window from nonvisualobject",
             "string kx_java_Window_javaname= \"orders.Window\" ",
             "indirect long Event_j { __set_Event_j(*value), __get_Event_j() }"]:
    checks.true(f"Window: {line}", f"\r\n{line}\r\n" in window)
for member in [" open(", " Update(", " typeOf_j(", " close("]:
    checks.true(f"Window: a member{member}", member in window)
checks.true("Window: typeOf renamed", " typeOf(" not in window)
item = read(os.path.join(folder, "kx_Item.srx")).decode("cp1252")
for line in ["kx_Item i__kx_Item__kx_Item",
             "indirect string Value { __set_Value(*value), __get_Value() }",
             "indirect string value_1 { __set_value_1(*value), __get_value_1() }",
             'subroutine  kx_Item()  alias for "<init>,()V"']:
    checks.true(f"Item: {line}", f"\r\n{line}\r\n" in item)
account = read(os.path.join(folder, "kx_Account.srx")).decode("cp1252")
checks.true("Account: derives from the EJBObject proxy", "\r\nglobal type kx_Account from EJBObject\r\n" in account)
checks.true("Account: getBalance",
            '\r\nfunction long getBalance( string string_1) throws RemoteException alias for '
            '"getBalance,(Ljava/lang/String;)I"\r\n' in account)

# An interface without members ends after its variables; a class of fields only declares its
# accessors privately and no public prototypes.
marker = read(os.path.join(folder, "kx_Marker.srx")).decode("cp1252")
checks.true("Marker: ends after its variables",
            marker.endswith("\r\nend variables\r\n\r\n") and "forward prototypes" not in marker and
            " public:" not in marker)
limits = read(os.path.join(folder, "kx_Limits.srx")).decode("cp1252")
prototypes = limits[limits.find("forward prototypes"):]
checks.true("Limits: private accessors only",
            prototypes.startswith("forward prototypes\r\n private:\r\nfunction ") and
            prototypes.endswith("\r\n\r\nend prototypes") and " public:" not in prototypes)

checks.done()
