"""The class-file tool's stand-in and its recorder. The recorder stores what the real javap
prints (CR LF, code page 1252), also for a class the tool cannot find, and walks every class
the declarations reach (bounds of type parameters, exceptions, varargs and arrays; not type
arguments; nested classes named as the engine asks for them). The stand-in (bin/jdkfake/bin/
javap.exe under Wine) replays a recording byte for byte on both streams with its exit code,
answers a class without files "Error: class not found", takes no file outside its folder, reads
a recording whose name begins like a device (aux.Foo), and logs every command line as it got
it."""
import os
import re
import subprocess

from javap_record import copy_records, fixture_records, read_recorded, record, record_closure, referenced_classes
from kxcheck import BIN, WINE_RUN, Checks, windows_path

checks = Checks()
work = os.environ.get("KX_TEST_DIR") or os.getcwd()
FAKE = os.path.join(BIN, "jdkfake", "bin", "javap.exe")
WINE_NOISE = re.compile(rb"^[0-9a-f]{4}:(?:warn|err|fixme|trace):.*\n?", re.M)

# --- the recorder's walk: a declaration line -> the classes the engine would ask for
for line, want in [
    ("public interface orders.Account extends javax.ejb.EJBObject {", ["orders.Account", "javax.ejb.EJBObject"]),
    ("public class orders.Ledger<T extends java.lang.Number> {", ["orders.Ledger", "java.lang.Number"]),
    ("  public abstract <T extends java.lang.Number> T largest(java.util.List<T>) throws java.rmi.RemoteException;",
     ["java.lang.Number", "java.util.List", "java.rmi.RemoteException"]),
    ("  public <C extends java.lang.Comparable<C>> C pick(C, C);", ["java.lang.Comparable"]),
    ("  public abstract orders.Ledger<java.lang.Integer> getLedger();", ["orders.Ledger"]),
    ("  public abstract void addItems(orders.Item...) throws java.rmi.RemoteException;",
     ["orders.Item", "java.rmi.RemoteException"]),
    ("  public abstract orders.Item[] getItems();", ["orders.Item"]),
    ("  public static <K, V> java.util.Map$Entry<K, V> entry(K, V);", ["java.util.Map.Entry"]),
    ("  public java.lang.String f(java.lang.Object, java.util.Date, java.lang.Class<?>, java.lang.Exception);", []),
    ("  public abstract int getBalance(java.lang.String) throws java.rmi.RemoteException;",
     ["java.rmi.RemoteException"]),
    ('Compiled from "Account.java"', []),
    ("    descriptor: (Ljava/lang/String;)Lorders/Item;", []),
]:
    checks.equal(f"classes named by {line.strip()!r}", referenced_classes(line), want)

# --- the fixture recorded once for the build tree
fixture = fixture_records()
names = set(fixture.names)
for name in ["orders.AccountHome", "orders.Account", "orders.Item", "orders.Window", "orders.Ledger",
             "orders.Marker", "orders.Limits", "orders.OverdrawnException", "orders.legacy.item",
             "orders.archive.ITEM", "javax.ejb.EJBObject", "javax.ejb.EJBHome", "javax.ejb.Handle",
             "javax.ejb.HomeHandle", "javax.ejb.EJBMetaData", "javax.ejb.CreateException",
             "javax.ejb.FinderException", "javax.ejb.RemoveException", "javax.ejb.DuplicateKeyException",
             "javax.ejb.ObjectNotFoundException", "java.rmi.RemoteException", "java.lang.Number",
             "java.lang.Comparable", "java.lang.CloneNotSupportedException", "java.util.Collections",
             "java.util.Vector", "javax.naming.NoInitialContextException", "java.util.Map.Entry"]:
    checks.true(f"{name} recorded", name in names)
for name in ["java.lang.String", "java.lang.Object", "java.util.Map$Entry", "int"]:
    checks.true(f"{name} not recorded", name not in names)
for name in fixture.names:
    with open(os.path.join(fixture.records, name + ".rc")) as f:
        checks.equal(f"exit code recorded for {name}", f.read(), "0")

# What the recorder stored is the real tool's output, as a Windows tool writes it.
for name in ["orders.Account", "java.util.Map.Entry"]:
    real = subprocess.run(["javap", "-s", "-public", "-classpath", fixture.classes, name],
                          stdout=subprocess.PIPE, check=True).stdout
    with open(os.path.join(fixture.records, name + ".out"), "rb") as f:
        checks.equal(f"{name}.out", f.read(), real.replace(b"\n", b"\r\n"))
checks.true("the descriptor form recorded",
            "descriptor: ()[Lorders/Item;" in read_recorded(fixture.records, "orders.Account"))

# A class the tool cannot find: the program's own streams and exit code.
own = os.path.join(work, "own")
checks.equal("recorded now", record(["no.such.Thing", "orders.Item"], fixture.classes, own),
             ["no.such.Thing", "orders.Item"])
checks.equal("recorded again", record(["orders.Item"], fixture.classes, own), [])
for suffix, want in [(".out", b""), (".err", b"Error: class not found: no.such.Thing\r\n"), (".rc", b"1")]:
    with open(os.path.join(own, "no.such.Thing" + suffix), "rb") as f:
        checks.equal(f"no.such.Thing{suffix}", f.read(), want)

# --- the stand-in under Wine
replay = copy_records(fixture.records, os.path.join(work, "replay"))


def put(name, **files):
    for suffix, data in files.items():
        with open(os.path.join(replay, f"{name}.{suffix}"), "wb") as f:
            f.write(data)


put("t.Both", out=b"partial\r\n", err=b"Warning: odd\r\n", rc=b"3\r\n")
put("t.Silent", rc=b"0")
put("t.ErrorOnly", err=b"only the error\r\n")
put("t.Slow", out=b"late\r\n", wait=b"200")
put("aux.Foo", out=b"not the device\r\n")
with open(os.path.join(work, "outside.out"), "wb") as f:
    f.write(b"must not be read\r\n")

log = os.path.join(work, "javap.log")
env = dict(os.environ, KX_JAVAP_DIR=windows_path(replay), KX_JAVAP_LOG=windows_path(log))
account = open(os.path.join(replay, "orders.Account.out"), "rb").read()
cases = [
    # (arguments, standard output, standard error, exit code)
    (["-s", "-public", "orders.Account"], account, b"", 0),
    (["-s", "-public", "-classpath", "C:\\lib\\a b.jar;C:\\x;", "orders.Account"], account, b"", 0),
    (["-s", "-public", "t.Both"], b"partial\r\n", b"Warning: odd\r\n", 3),
    (["-s", "-public", "t.Silent"], b"", b"", 0),
    (["-s", "-public", "t.ErrorOnly"], b"", b"only the error\r\n", 0),
    (["-s", "-public", "t.Slow"], b"late\r\n", b"", 0),
    (["-s", "-public", "aux.Foo"], b"not the device\r\n", b"", 0),
    (["-s", "-public", "no.Such"], b"", b"Error: class not found: no.Such\n", 1),
    (["-s", "-public", "..\\outside"], b"", b"Error: class not found: ..\\outside\n", 1),
    (["-s", "-public", "Z:outside"], b"", b"Error: class not found: Z:outside\n", 1),
]
for args, out, err, rc in cases:
    proc = subprocess.run([WINE_RUN, FAKE, *args], env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                          timeout=120)
    what = " ".join(args)
    checks.equal(f"standard output of {what}", proc.stdout, out)
    checks.equal(f"standard error of {what}", WINE_NOISE.sub(b"", proc.stderr), err)
    checks.equal(f"exit code of {what}", proc.returncode, rc)

# A folder named through ".." and with forward slashes is the same folder.
roundabout = (windows_path(work) + "/outside-of/../" + os.path.basename(replay)).replace("\\", "/")
proc = subprocess.run([WINE_RUN, FAKE, "-s", "-public", "aux.Foo"], env=dict(env, KX_JAVAP_DIR=roundabout,
                      KX_JAVAP_LOG=windows_path(os.path.join(work, "roundabout.log"))), stdout=subprocess.PIPE,
                      stderr=subprocess.PIPE, timeout=120)
checks.equal("a folder through ..", (proc.stdout, proc.returncode), (b"not the device\r\n", 0))

# One line per run, the command line as the program got it.
program = windows_path(FAKE)
with open(log, "rb") as f:
    lines = f.read().decode("cp1252").split("\n")
checks.equal("log lines", len(lines), len(cases) + 1)
checks.equal("log ends with a line feed", lines[-1], "")
checks.equal("first log line", lines[0], f"\"{program}\" -s -public orders.Account")
checks.equal("quoted class path kept", lines[1],
             f'"{program}" -s -public -classpath "C:\\lib\\a b.jar;C:\\x;" orders.Account')
checks.equal("classes in the log", [line.split()[-1] for line in lines[:-1]], [c[0][-1] for c in cases])

# Following the log: what the runs asked for is recorded until a run asks for nothing new.
grown = os.path.join(work, "grown")
closure_log = os.path.join(work, "closure.log")
closure_env = dict(os.environ, KX_JAVAP_DIR=windows_path(grown), KX_JAVAP_LOG=windows_path(closure_log))


def ask():
    for name in ["orders.Ledger", "no.such.Thing"]:
        subprocess.run([WINE_RUN, FAKE, "-s", "-public", "-classpath", "C:\\a b", name], env=closure_env,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=120)


checks.equal("runs until nothing new", record_closure(ask, closure_log, fixture.classes, grown), 2)
for name, rc in [("orders.Ledger", "0"), ("no.such.Thing", "1")]:
    with open(os.path.join(grown, name + ".rc")) as f:
        checks.equal(f"{name} recorded from the log", f.read(), rc)

# Without a log or a recordings folder the stand-in still answers.
bare = {k: v for k, v in os.environ.items() if k not in ("KX_JAVAP_DIR", "KX_JAVAP_LOG")}
proc = subprocess.run([WINE_RUN, FAKE, "-s", "-public", "orders.Account"], env=bare, stdout=subprocess.PIPE,
                      stderr=subprocess.PIPE, timeout=120)
checks.equal("no folder: exit code", proc.returncode, 1)
checks.equal("no folder: error", WINE_NOISE.sub(b"", proc.stderr), b"Error: class not found: orders.Account\n")
checks.done()
