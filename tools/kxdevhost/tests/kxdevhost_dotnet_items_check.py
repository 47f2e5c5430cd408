"""kxlibrary's .NET assembly items through kxdevhost's --sys, with a tree browser rooted at a
workspace target: the target's libraries and assemblies, each assembly's types, structures
and enumerations, a type's methods, properties and nested types, an enumeration's fields,
all from the script of the kxnetmeta stand-in (loaded from kxlibrary's own folder); their
texts, "Paste" (a method's arguments in comments) and ".NetDetail", their menus; the types
registered with the target once; kxnetmeta taken from kxlibrary's folder only (not from the
current folder or the PATH); the entries'
"Browse Categories" while the open application is a library-list target (0x70000064); and
damaged scripts, which leave an assembly with its parents heading: never a crash."""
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
    with open(target, "w") as f:
        f.write('type "KX";\r\nappname "app";\r\napplib "one.kxl";\r\nliblist "one.kxl;";\r\n'
                '@begin Assemblies\r\n "6&System|C:\\\\x\\\\System.dll";\r\n "7&Missing|C:\\\\x\\\\Missing.dll";\r\n'
                '@end;\r\n')
    body = os.path.join(folder, "body")
    with open(body, "wb") as f:
        f.write(b"xx")
    run("kxlibtool", "create", windows_path(lib), "--unicode")
    run("kxlibtool", "put-all", windows_path(lib), windows_path(body), "d_rep.gvo")
    script = os.path.join(folder, "meta.txt")
    with open(script, "w", encoding="utf-8") as f:
        f.write("# the stand-in's metadata\nassembly System\ntype System.Math\n"
                "method Add(int a, int b) returns int\nmethod Now( ) returns long\nproperty Pi\n"
                "nested System.Math+Inner struct\nnested System.Math+Kind enum\nfield Small\nfield Big 7\n"
                "type System.Point struct\nproperty X\ntype System.Color enum\nfield Red\nfield Green 2\n"
                "assembly Other\ntype Other.Thing\n")
    os.environ["KX_NETMETA_SCRIPT"] = windows_path(script)
    checks.true("kxnetmeta stand-in beside kxlibrary", os.path.exists(os.path.join(BIN, "kxnetmeta.dll")))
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
                 [("Library", one), (".NET Assembly", "System"), (".NET Assembly", "Missing")])
    checks.equal("an entry's headings", labels(nodes, one, "Gridvales", "d_rep"), ["Parents", "Browse Categories"])
    checks.equal("assembly headings", labels(nodes, "System"), ["Parents", ".NET Types", "Structures", "Enumerations"])
    checks.equal("assembly the script does not name", labels(nodes, "Missing"), ["Parents"])
    checks.equal("types (neither structures nor enumerations)", labels(nodes, "System", ".NET Types"),
                 ["System.Math"])
    checks.equal("structures", labels(nodes, "System", "Structures"), ["System.Point"])
    checks.equal("enumerations", labels(nodes, "System", "Enumerations"), ["System.Color"])
    math = ("System", ".NET Types", "System.Math")
    checks.equal("a type's headings", labels(nodes, *math),
                 ["Parents", "Functions", "Windows", ".NET Types", "Structures", "Enumerations"])
    checks.equal("methods", labels(nodes, *math, "Functions"), ["Add(int a, int b) returns int", "Now( ) returns long"])
    checks.equal("properties", labels(nodes, *math, "Windows"), ["Pi"])
    checks.equal("nested structure and enumeration",
                 (labels(nodes, *math, "Structures"), labels(nodes, *math, "Enumerations")),
                 (["System.Math+Inner"], ["System.Math+Kind"]))
    checks.equal("enumeration fields", labels(nodes, "System", "Enumerations", "System.Color", "Windows"),
                 ["Red", "Green"])
    checks.equal("type texts", [k for k, _, _ in nodes[(*math, "Functions")] + nodes[("System", "Structures")] +
                                nodes[("System", "Enumerations")] + nodes[(*math, "Windows")]],
                 ["Function", "Function", "Structure", "Enumerated Datatype", "Proxy"])

    # The assembly (item 2), System.Math (4), Add (6) and Now (7): texts, "Paste", menus.
    walk = ["--sys", "item", turl, "--sys", "child", "3", "--sys", "child", "2", "--sys", "child", "2", "--sys",
            "child", "1", "--sys", "child", "2", "--sys", "child", "1", "--sys", "child", "2", "5"]
    lines = host(*base, *walk, "--sys", "actions", "2", "--itemprop", "2", ".NetDetail", "NoEditAction", "Type",
                 "--itemprop", "4", "Label", "Paste", ".NetDetail", "--itemprop", "6", "Paste", ".NetDetail",
                 "--itemprop", "7", "Paste", "--sys", "actions", "7")
    show = lines.index("20108 S&how") if "20108 S&how" in lines else 0
    checks.equal("assembly's menu", lines[show:show + 3], ["20108 S&how", "20307 P&roperties...", "0x00000000"])
    checks.equal(".NetDetail of assembly, type, method", props(lines, ".NetDetail"), ["0", "4", "2"])
    checks.equal("assembly's texts", props(lines, "NoEditAction") + props(lines, "Type"), ["1", ".NET Assembly"])
    checks.equal("type's label", props(lines, "Label"), ["System.Math"])
    checks.equal("Paste of type, Add, Now", props(lines, "Paste"),
                 ["System.Math", "Add(/*int a*/, /*int b*/)", "Now( )"])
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
                 ["Math", "System.Math"])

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

    # Damaged scripts: the assembly lists its parents heading alone, nothing crashes.
    rng = random.Random(90)
    pieces = [b"assembly System\n", b"type T.A\n", b"nested T.A+B enum\n", b"field F\n", b"method M( )\n",
              b"property P\n", b"type\n", b"bogus line\n", b"x" * 5000 + b"\n", b"\xff\xfe", b"field\n", b"\n",
              b"field F 99999999999999999999\n"]
    crashes = []
    for _ in range(5):
        data = b"".join(rng.choice(pieces) for _ in range(rng.randint(0, 10)))
        with open(script, "wb") as f:
            f.write(data)
        code, lines = host(*base, "--sys", "item", turl, "--sys", "child", "3", "--sys", "child", "2", "--sys",
                           "children", "-", "4", check=False)
        if code != 0 or not lines or lines[-1] != "0x00000000":
            crashes.append(data[:60])
    checks.equal("damaged metadata scripts never crash", crashes, [])
    os.remove(script)
    lines = host(*base, "--sys", "item", turl, "--sys", "child", "3", "--sys", "child", "2", "--sys", "children")
    checks.equal("no script: parents alone", [line.split("|")[0] for line in lines[-2:]], ["^Parents", "0x00000000"])

checks.done()
