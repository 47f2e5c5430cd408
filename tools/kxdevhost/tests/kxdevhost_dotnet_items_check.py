"""kxlibrary's .NET assembly items through kxdevhost's --sys, with a tree browser rooted at a
workspace target: the target's libraries and assemblies, each assembly's types, structures
and enumerations, a type's methods, properties and nested types, an enumeration's fields,
all read by kxnetmeta (loaded from kxlibrary's own folder) from an assembly mcs compiled
(BUILD/bin/netmeta/items/Samples.dll); their texts, "Paste" (a method's arguments in
comments) and ".NetDetail", their menus; the types registered with the target once;
kxnetmeta taken from kxlibrary's folder only (not from the current folder or the PATH); the
entries' "Browse Categories" while the open application is a library-list target
(0x70000064); an assembly whose file is missing, and damaged copies of the assembly, which
list no members: never a crash."""
import os
import random
import shutil
import subprocess

from kxcheck import BIN, WINE_RUN, Checks, run, temp_dir, windows_path
from sys_listing import labels, tree

checks = Checks()


def host(*args, check=True):
    code, out = run("kxdevhost", *args, check=check)
    lines = [line for line in out.splitlines() if not line.startswith(("notify ", "bnotify "))]
    return (code, lines) if not check else lines


def props(lines, name):
    """The values of the --itemprop lines "NAME 0x00000000 [VALUE] ...", in order."""
    return [line[line.index("[") + 1:line.rindex("]")] for line in lines if line.startswith(name + " 0x0")]


with temp_dir() as folder:
    ws = os.path.join(folder, "ws")
    os.makedirs(ws)
    wsfile, target, lib = os.path.join(ws, "app.kxw"), os.path.join(ws, "app.kxt"), os.path.join(ws, "one.kxl")
    with open(wsfile, "w") as f:
        f.write('Save Format v3.0\r\n@begin Targets\r\n "app.kxt";\r\n@end;\r\n')
    samples = os.path.join(BIN, "netmeta", "items", "Samples.dll")
    checks.true("sample assembly built", os.path.exists(samples))

    def write_target(assembly):
        """The target file, its assemblies "Samples" (at `assembly`) and "Missing"."""
        entry = ("Samples|" + windows_path(assembly)).replace("\\", "\\\\")
        with open(target, "w") as f:
            f.write('type "KX";\r\nappname "app";\r\napplib "one.kxl";\r\nliblist "one.kxl;";\r\n'
                    '@begin Assemblies\r\n "%d&%s";\r\n "7&Missing|C:\\\\x\\\\Missing.dll";\r\n'
                    '@end;\r\n' % (len("Samples"), entry))

    write_target(samples)
    body = os.path.join(folder, "body")
    with open(body, "wb") as f:
        f.write(b"xx")
    run("kxlibtool", "create", windows_path(lib), "--unicode")
    run("kxlibtool", "put-all", windows_path(lib), windows_path(body), "d_rep.gvo")
    checks.true("kxnetmeta beside kxlibrary", os.path.exists(os.path.join(BIN, "kxnetmeta.dll")))
    turl = "file://" + windows_path(target)
    base = ["--mode", "1", "--workspace", windows_path(wsfile), "--target", windows_path(target), "--tbrowser", "new",
            turl]

    lines = host(*base, "--tbrowser", "broadcast", "0x70000064", "--sys", "item", turl, "--sys", "child", "3",
                 "--sys", "children", "-", "5")
    checks.true("library-list target answered", "answer 1" in lines)
    checks.equal("listing result", lines[-1], "0x00000000")
    nodes = tree(lines)
    one = "one.kxl (" + windows_path(ws) + ")"
    checks.equal("target's libraries and assemblies", [(k, l) for k, l, _ in nodes[()]],
                 [("Library", one), (".NET Assembly", "Samples"), (".NET Assembly", "Missing")])
    checks.equal("an entry's headings", labels(nodes, one, "Gridvales", "d_rep"), ["Parents", "Browse Categories"])
    headings = ["Parents", ".NET Types", "Structures", "Enumerations"]
    checks.equal("assembly headings", labels(nodes, "Samples"), headings)
    checks.equal("assembly whose file is missing: no members", [(h, labels(nodes, "Missing", h)) for h in headings[1:]],
                 [(h, []) for h in headings[1:]])
    checks.equal("types (neither structures nor enumerations; no interface)", labels(nodes, "Samples", ".NET Types"),
                 ["Samples.Math"])
    checks.equal("structures", labels(nodes, "Samples", "Structures"), ["Samples.Point"])
    checks.equal("enumerations", labels(nodes, "Samples", "Enumerations"), ["Samples.Color"])
    math = ("Samples", ".NET Types", "Samples.Math")
    checks.equal("a type's headings", labels(nodes, *math),
                 ["Parents", "Functions", "Windows", ".NET Types", "Structures", "Enumerations"])
    # The type's own routines come first (the core library's inherited ones follow when it is
    # found); property accessors are no routines.
    checks.equal("methods", labels(nodes, *math, "Functions")[:2],
                 ["Add( long a, long b ) returns long", "Now( ) returns longlong"])
    checks.true("no accessor routines", not any("_Pi" in label for label in labels(nodes, *math, "Functions")))
    checks.equal("properties", labels(nodes, *math, "Windows"), ["double  Pi"])
    checks.equal("nested structure and enumeration",
                 (labels(nodes, *math, "Structures"), labels(nodes, *math, "Enumerations")),
                 (["Samples.Math.Inner"], ["Samples.Math.Kind"]))
    checks.equal("enumeration fields", labels(nodes, "Samples", "Enumerations", "Samples.Color", "Windows"),
                 ["Red", "Green"])
    checks.equal("type texts", [k for k, _, _ in nodes[(*math, "Functions")][:2] + nodes[("Samples", "Structures")] +
                                nodes[("Samples", "Enumerations")] + nodes[(*math, "Windows")]],
                 ["Function", "Function", "Structure", "Enumerated Datatype", "Proxy"])

    # The assembly (item 2), Samples.Math (4), Add (6) and Now (7): texts, "Paste", menus.
    walk = ["--sys", "item", turl, "--sys", "child", "3", "--sys", "child", "2", "--sys", "child", "2", "--sys",
            "child", "1", "--sys", "child", "2", "--sys", "child", "1", "--sys", "child", "2", "5"]
    lines = host(*base, *walk, "--sys", "actions", "2", "--itemprop", "2", ".NetDetail", "NoEditAction", "Type",
                 "--itemprop", "4", "Label", "Paste", ".NetDetail", "--itemprop", "6", "Paste", ".NetDetail",
                 "--itemprop", "7", "Paste", "--sys", "actions", "7")
    show = lines.index("20108 S&how") if "20108 S&how" in lines else 0
    checks.equal("assembly's menu", lines[show:show + 3], ["20108 S&how", "20307 P&roperties...", "0x00000000"])
    checks.equal(".NetDetail of assembly, type, method", props(lines, ".NetDetail"), ["0", "4", "2"])
    checks.equal("assembly's texts", props(lines, "NoEditAction") + props(lines, "Type"), ["1", ".NET Assembly"])
    checks.equal("type's label", props(lines, "Label"), ["Samples.Math"])
    # The painter comments out each argument of the signature without the blanks at its
    # edges (kxnetmeta's signatures have a blank inside each parenthesis).
    checks.equal("Paste of type, Add, Now", props(lines, "Paste"),
                 ["Samples.Math", "Add( /*long a*/, /*long b*/ )", "Now( )"])
    checks.equal("a method's menu", lines[-2:], ["20307 P&roperties...", "0x00000000"])

    # The first expansion registers the assembly's types (nested ones too) with the target's
    # type table; expanding it again, or another item of it, adds none.
    lines = host(*base, "--sys", "types", "--sys", "item", turl, "--sys", "child", "3", "--sys", "child", "2",
                 "--sys", "children", "--sys", "types", "--sys", "children", "--sys", "child", "2", "1", "--sys",
                 "children", "--sys", "types")
    checks.equal("types registered once", [line for line in lines if line.startswith("types ")],
                 ["types 0", "types 5", "types 5"])

    # With simple names shown a type's label is its name; "Paste" stays qualified.
    ini = os.path.join(folder, "short.ini")
    with open(ini, "w") as f:
        f.write("[kx]\r\nSystemTree_DotNetFullName=0\r\n")
    lines = host("--ini", windows_path(ini), *base, *walk[:15], "--itemprop", "4", "Label", "Paste")
    checks.equal("simple name shown, qualified pasted", props(lines, "Label") + props(lines, "Paste"),
                 ["Math", "Samples.Math"])

    # kxnetmeta is loaded by its full path from kxlibrary's folder only: kxdevhost run from a
    # folder of links to the build's libraries (kxnetmeta left out) does not take the one in
    # its current folder and on its PATH; once one lies beside kxlibrary, it is taken.
    app, decoy = os.path.join(folder, "app"), os.path.join(folder, "decoy")
    os.makedirs(app)
    os.makedirs(decoy)
    for name in os.listdir(BIN):
        if name.lower().endswith(".dll") and name.lower() != "kxnetmeta.dll" or name == "kxdevhost.exe":
            os.symlink(os.path.join(BIN, name), os.path.join(app, name))
    shutil.copy(os.path.join(BIN, "kxnetmeta.dll"), os.path.join(decoy, "kxnetmeta.dll"))
    env = dict(os.environ, KX_BUILD_DIR=os.path.dirname(os.path.abspath(BIN)),
               PATH=decoy + os.pathsep + os.environ.get("PATH", ""))
    walk_assembly = [*base, "--sys", "item", turl, "--sys", "child", "3", "--sys", "child", "2", "--sys", "children"]
    for name, beside in (("kxnetmeta in the current folder only", False), ("kxnetmeta beside kxlibrary", True)):
        if beside:
            shutil.copy(os.path.join(BIN, "kxnetmeta.dll"), os.path.join(app, "kxnetmeta.dll"))
        proc = subprocess.run([WINE_RUN, os.path.join(app, "kxdevhost.exe"), *walk_assembly], cwd=decoy, env=env,
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=60)
        out = proc.stdout.decode("utf-8", "replace").replace("\r\n", "\n").splitlines()
        checks.equal(name, (proc.returncode, [line.split("|")[0] for line in out if "|" in line]),
                     (0, ["^Parents", ".NET Types", ".NET Structures", ".NET Enumerations"] if beside else
                      ["^Parents"]))

    # Damaged copies of the assembly (cut short, bytes changed): the listing ends well and the
    # kxdevhost run never crashes.
    with open(samples, "rb") as f:
        original = f.read()
    rng = random.Random(90)
    damaged = os.path.join(folder, "damaged.dll")
    crashes = []
    for case in range(6):
        data = bytearray(original[:rng.randint(0, len(original))] if case % 2 == 0 else original)
        for _ in range(0 if case % 2 == 0 else 40):
            data[rng.randrange(len(data))] = rng.randrange(256)
        with open(damaged, "wb") as f:
            f.write(bytes(data))
        write_target(damaged)
        code, lines = host(*base, "--sys", "item", turl, "--sys", "child", "3", "--sys", "child", "2", "--sys",
                           "children", "-", "4", check=False)
        if code != 0 or not lines or lines[-1] != "0x00000000":
            crashes.append(case)
    checks.equal("damaged assemblies never crash", crashes, [])

checks.done()
