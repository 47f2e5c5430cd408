"""kxnetmeta's assembly reader against the runtime's reflection: assemblies mcs compiles (a
class, structure, enumerations, an interface, nested types, properties, events, operators,
IntPtr, Object, arrays, by-reference parameters, generic types and methods, bases in the
assembly, in another one beside it and in the core library) read through kxdevhost
`--netmeta entry` print what dna_reflect.exe, a mono program describing the same assembly by
the entry's rules, prints; with the base assembly missing, the types above it show only their
own members; mono's own mscorlib.dll, System.dll, System.Xml.dll and System.Core.dll read
the same too, and a base its assembly forwards to another is found there. A second request
for the file gives the registered entry."""
import os
import shutil
import subprocess

from kxcheck import Checks, run, temp_dir, windows_path

checks = Checks()
HERE = os.path.dirname(os.path.abspath(__file__))
CORE = "/usr/lib/mono/4.5/mscorlib.dll"


def mcs(*args):
    subprocess.run(["mcs", "-nologo", "-nowarn:67,169,414,649", *args], check=True, capture_output=True)


def reflect(exe, assembly, library, *missing):
    return subprocess.run(["mono", exe, assembly, library, *missing], capture_output=True, text=True, check=True,
                          timeout=120).stdout.splitlines()


def netmeta(*args):
    return run("kxdevhost", "--netmeta", *args)[1].splitlines()


def compare(label, ours, expected):
    """The two listings line by line: the first difference with the lines before it."""
    for number, (mine, theirs) in enumerate(zip(ours, expected)):
        if mine != theirs:
            checks.equal("%s: line %d (after %r)" % (label, number + 1, ours[max(0, number - 3):number]), mine, theirs)
            return
    checks.equal("%s: lines" % label, len(ours), len(expected))


with temp_dir() as tmp:
    exe = os.path.join(tmp, "dna_reflect.exe")
    mcs("-out:" + exe, os.path.join(HERE, "dna_reflect.cs"))
    # The assemblies with the core library beside them (the file's folder comes first).
    full = os.path.join(tmp, "full")
    os.makedirs(full)
    shutil.copy(CORE, full)
    base = os.path.join(full, "dna_base.dll")
    sample = os.path.join(full, "dna_sample.dll")
    mcs("-target:library", "-out:" + base, os.path.join(HERE, "dna_base.cs"))
    mcs("-unsafe", "-target:library", "-r:" + base, "-out:" + sample, os.path.join(HERE, "dna_sample.cs"))

    for assembly in (sample, base):
        label = os.path.basename(assembly)
        expected = reflect(exe, assembly, windows_path(assembly))
        checks.true("%s: mono lists types: %r" % (label, expected[:2]), len(expected) > 10)
        compare(label, netmeta("entry", windows_path(assembly)), expected)

    # The base assembly is not beside the sample: Derived and Held show their own members only.
    alone = os.path.join(tmp, "alone")
    os.makedirs(alone)
    shutil.copy(CORE, alone)
    shutil.copy(sample, alone)
    lonely = os.path.join(alone, "dna_sample.dll")
    expected = reflect(exe, sample, windows_path(lonely), "dna_base")
    compare("without dna_base.dll", netmeta("entry", windows_path(lonely)), expected)
    checks.true("without dna_base.dll: Derived has only its own routines",
                "  method Hello( string who ) returns void" not in expected and
                "  method Own( ) returns void" in expected)

    # Libraries the framework's own compiler made: mono's core library, System.dll,
    # System.Xml.dll and System.Core.dll, with the assemblies they reference beside them.
    framework = os.path.join(tmp, "framework")
    os.makedirs(framework)
    for name in ("mscorlib", "System", "System.Xml", "System.Configuration", "Mono.Security", "System.Core"):
        if os.path.exists("/usr/lib/mono/4.5/%s.dll" % name):
            shutil.copy("/usr/lib/mono/4.5/%s.dll" % name, framework)
    for name in ("mscorlib", "System", "System.Xml", "System.Core"):
        library = os.path.join(framework, name + ".dll")
        if not os.path.exists(library):
            continue
        expected = reflect(exe, library, windows_path(library))
        checks.true("%s.dll: mono lists types: %r" % (name, expected[:1]), len(expected) > 1000)
        compare(name + ".dll", netmeta("entry", windows_path(library)), expected)

    # A base forwarded: User derives from dna_old's Thing, which then moves to dna_moved and
    # dna_old forwards it there.
    moved = os.path.join(tmp, "moved")
    os.makedirs(moved)
    shutil.copy(CORE, moved)
    sources = {
        "old1.cs": "public class Thing { public int Weight; public void Lift(string how) {} }",
        "user.cs": "public class User : Thing { public void Use() {} }",
        "moved.cs": "public class Thing { public int Weight; public void Lift(string how) {} }",
        "old2.cs": "[assembly: System.Runtime.CompilerServices.TypeForwardedTo(typeof(Thing))]",
    }
    for name, text in sources.items():
        with open(os.path.join(tmp, name), "w") as f:
            f.write(text + "\n")
    old = os.path.join(moved, "dna_old.dll")
    user = os.path.join(moved, "dna_user.dll")
    mcs("-target:library", "-out:" + old, os.path.join(tmp, "old1.cs"))
    mcs("-target:library", "-r:" + old, "-out:" + user, os.path.join(tmp, "user.cs"))
    mcs("-target:library", "-out:" + os.path.join(moved, "dna_moved.dll"), os.path.join(tmp, "moved.cs"))
    mcs("-target:library", "-r:" + os.path.join(moved, "dna_moved.dll"), "-out:" + old, os.path.join(tmp, "old2.cs"))
    expected = reflect(exe, user, windows_path(user))
    checks.true("forwarded base: mono lists Thing's members: %r" % expected,
                "  method Lift( string how ) returns void" in expected and "  var long  Weight" in expected)
    compare("forwarded base", netmeta("entry", windows_path(user)), expected)

    # The register: the same entry again; the other kinds of Enumerate.
    out = run("kxdevhost", "--netmeta", "entry", windows_path(sample), "--netmeta", "again", windows_path(sample),
              "--netmeta", "enumerate", "5", "--netmeta", "enumerate", "2")[1].splitlines()
    checks.equal("again, Enumerate 5 and 2", out[-3:], ["0x00000000 same", "0x80004002 -1", "0x00000000 0"])

checks.done()
