"""kxlibrary's system tree past the file side, through kxdevhost's --sys with a tree browser
rooted at a workspace target (the owner that answers the items' questions): the target's
namespaces ("a", "a::b", "<No Namespace Items>") with each kind's entries from every library
of the target, report projects in the report designer (mode 8: menus, the library list once,
a read-only project file refused), and fuzzed namespace names: a listing, never a crash."""
import os
import random

from kxcheck import Checks, put_entry, run, temp_dir, windows_path
from sys_listing import labels, tree

checks = Checks()


def host(*args, check=True):
    code, out = run("kxdevhost", *args, check=check)
    lines = [line for line in out.splitlines() if not line.startswith(("notify ", "bnotify ", "publish "))]
    return (code, lines) if not check else lines


def put_all(lib, *names):
    body = lib + ".body"
    with open(body, "wb") as f:
        f.write(b"xx")
    run("kxlibtool", "create", windows_path(lib), "--unicode")
    run("kxlibtool", "put-all", windows_path(lib), windows_path(body), *names)
    os.remove(body)


def prop(lines, name):
    """The value of an --itemprop line "NAME 0x00000000 [VALUE] ..."."""
    for line in lines:
        if line.startswith(name + " 0x"):
            return line[line.index("[") + 1:line.index("]")]
    return None


with temp_dir() as folder:
    ws = os.path.join(folder, "ws")
    os.makedirs(ws)
    wsfile, target = os.path.join(ws, "app.kxw"), os.path.join(ws, "app.kxt")
    with open(wsfile, "w") as f:
        f.write('Save Format v3.0\r\n@begin Targets\r\n "app.kxt";\r\n@end;\r\n')
    with open(target, "w") as f:
        f.write('type "KX";\r\nappname "app";\r\napplib "one.kxl";\r\nliblist "one.kxl;two.kxl;";\r\n')
    put_all(os.path.join(ws, "one.kxl"), "a::w_one.win", "a::w_one.srw", "a::b::w_two.win", "a::b::w_two.srw",
            "w_three.win", "w_three.srw", "x::s1.str", "x::s1.srs", "ax::s1.str", "ax::s1.srs", "d_rep.gvo",
            "q_all.qry", "p_mv.pip", "w_src.srw")
    put_all(os.path.join(ws, "two.kxl"), "x::s1.str", "x::u_obj.udo", "x::u_obj.sru", "w_four.win")
    # A "::" in a comment puts no entry in a namespace.
    put_entry(windows_path(os.path.join(ws, "two.kxl")), "w_cmt.win", b"xx", "see a::b")
    turl = "file://" + windows_path(target)
    base = ["--mode", "1", "--workspace", windows_path(wsfile), "--target", windows_path(target)]

    # The namespaces of the target's source entries, each with its headings and entries.
    lines = host(*base, "--tbrowser", "new", turl + "?tag=1", "--sys", "item", turl + "?tag=1", "--sys", "child", "3",
                 "--sys", "children", "-", "5")
    checks.equal("namespace listing", lines[-1], "0x00000000")
    nodes = tree(lines)
    none = "<No Namespace Items>"
    checks.equal("top-level namespaces", labels(nodes), ["a", "ax", "x", none])
    checks.equal("namespace headings", labels(nodes, "a"),
                 ["Parents", "Functions", "Menus", "Structures", "User Objects", "Windows", "Namespace"])
    checks.equal("a's windows", labels(nodes, "a", "Windows"), ["a::w_one"])
    checks.equal("a's sub-namespaces", labels(nodes, "a", "Namespace"), ["a::b"])
    checks.equal("a::b's windows", labels(nodes, "a", "Namespace", "a::b", "Windows"), ["a::b::w_two"])
    checks.equal("x's structures (one per library, ax::s1 too)", labels(nodes, "x", "Structures"),
                 ["ax::s1", "x::s1", "x::s1"])
    checks.equal("x's structures' libraries",
                 [url.split("?")[0].rsplit("\\", 1)[1] for _, _, url in nodes[("x", "Structures")]],
                 ["one.kxl", "one.kxl", "two.kxl"])
    checks.equal("x's user objects", labels(nodes, "x", "User Objects"), ["x::u_obj"])
    checks.equal("ax's structures", labels(nodes, "ax", "Structures"), ["ax::s1"])
    checks.equal("no-namespace headings", labels(nodes, none),
                 ["Parents", "Functions", "Menus", "Structures", "User Objects", "Windows", "Applications",
                  "Gridvales", "Pipelines", "Projects", "Proxies", "Queries", "Namespace"])
    checks.equal("no-namespace windows (compiled only, libraries in list order)", labels(nodes, none, "Windows"),
                 ["w_three", "w_cmt", "w_four"])
    checks.equal("no-namespace reports and queries", (labels(nodes, none, "Gridvales"), labels(nodes, none, "Queries"),
                 labels(nodes, none, "Pipelines")), (["d_rep"], ["q_all"], ["p_mv"]))
    # The namespace item's menu and comment; its headings' probes (over the target's libraries,
    # the heading's own "path" being the target file); outside the development environment the
    # target listings fail; a workspace root follows the IDE's workspace (0x70000050).
    other = os.path.join(ws, "other.kxw")
    with open(other, "w") as f:
        f.write('Save Format v3.0\r\n@begin Targets\r\n "app.kxt";\r\n@end;\r\n')
    lines = host(*base, "--size", "300x200", "--tbrowser", "new", turl + "?tag=1", "--sys", "item", turl + "?tag=1",
                 "--sys", "child", "3", "--sys", "child", "1", "--sys", "actions", "--itemprop", "-", "Comment",
                 "--sys", "child", "6", "2", "--sys", "has", "--sys", "child", "3", "2", "--sys", "has",
                 "--mode", "2", "--sys", "child", "3", "0", "--sys", "children", "--mode", "1",
                 "--tbrowser", "new", "file://" + windows_path(wsfile), "--tbrowser", "dump", "--workspace",
                 windows_path(other), "--tbrowser", "broadcast", "0x70000050", "--tbrowser", "dump")
    checks.equal("namespace item's menu", lines[4:6], ["20108 S&how sep", "0x00000000"])
    checks.equal("namespace item's comment", prop(lines, "Comment"), " ")
    checks.equal("a's windows and menus headings probe the target's libraries",
                 [lines[7].split(" ", 2)[2], lines[8], lines[9].split(" ", 2)[2], lines[10]],
                 ["Windows Windows", "0x00000000 1", "Menus Menus", "0x00000000 0"])
    checks.true("no target listing outside the development environment", lines[12] != "0x00000000")
    checks.equal("workspace root re-rooted", [lines[-3].split(" ")[0], lines[-1].split(" ")[0]],
                 ["app.kxw", "other.kxw"])

    # Report projects (mode 8): a project file's menu and its library list's libraries once
    # each; "(No Project)"; a read-only project file refused with the box.
    project = os.path.join(ws, "sales.gvp")
    with open(project, "w") as f:
        f.write("x")
    purl = "file://" + windows_path(project) + "?type=Gridvale Project"
    pbase = ["--mode", "8", "--project", windows_path(project), "--target", windows_path(target)]
    lines = host(*pbase, "--sys", "item", purl, "--sys", "has", "--sys", "actions", "--sys", "children", "-", "2",
                 "--sys", "item", "file://(No Project)?type=Gridvale Project", "--sys", "actions", "--sys", "children")
    checks.equal("project item", lines[0], "0 0x00000000 sales.gvp Gridvale Project")
    checks.equal("project has no children to probe", lines[1], "0x00000000 0")
    checks.equal("project menu", [line.split(" ", 1)[1] for line in lines[2:11]],
                 ["&New...", "&Open Project... sep", "New &Library... sep", "&Search...", "&Migrate...",
                  "&Build Deployment... sep", "&Close Project sep", "S&how sep", "P&roperties..."])
    nodes = tree(lines[12:16])
    checks.equal("project heading's libraries", labels(nodes, "Gridvale Project"),
                 [windows_path(os.path.join(ws, "one.kxl")), windows_path(os.path.join(ws, "two.kxl"))])
    checks.equal("no project", lines[-5:], ["1 0x00000000 (No Project) Gridvale Project", "20117 &New... sep",
                                            "20118 &Open Project...", "0x00000000", "0x00000000"])
    # A project root follows the IDE's current project (0x70000050).
    other_project = os.path.join(ws, "north.gvp")
    with open(other_project, "w") as f:
        f.write("x")
    lines = host(*pbase, "--size", "300x200", "--tbrowser", "new", purl, "--tbrowser", "dump", "--project",
                 windows_path(other_project), "--tbrowser", "broadcast", "0x70000050", "--tbrowser", "dump")
    roots = [line.split(" ")[0] for line in lines if line and not line.startswith((" ", "bnotify", "0x"))]
    checks.equal("project root re-rooted", [roots[0], roots[-1]], ["sales.gvp", "north.gvp"])
    os.chmod(project, 0o444)
    lines = host(*pbase, "--tbrowser", "new", purl, "--tbrowser", "broadcast", "0x70000052")
    os.chmod(project, 0o644)
    checks.true("read-only project refused",
                "box Library|Project file '" + windows_path(project) + "' is read-only - cannot complete operation."
                in lines)

    # Fuzz: namespace names of colons, blanks and long components list or fail, and
    # damaged metadata scripts leave an assembly with its parents heading alone.
    rng = random.Random(90)
    pieces = ["::", ":", "a", "B", " ", "::::", "x" * 120, "ü", "."]
    names = []
    for i in range(24):
        stem = "".join(rng.choice(pieces) for _ in range(rng.randint(1, 6)))
        names += [stem + "w%d.srw" % i, stem + "w%d.win" % i]
    fuzzlib = os.path.join(ws, "fuzz.kxl")
    put_all(fuzzlib, *names)
    with open(target, "w") as f:
        f.write('type "KX";\r\nappname "app";\r\nliblist "fuzz.kxl;one.kxl";\r\n')
    code, lines = host(*base, "--tbrowser", "new", turl + "?tag=1", "--sys", "item", turl + "?tag=1", "--sys", "child",
                       "3", "--sys", "children", "-", "5", check=False)
    checks.equal("fuzzed namespaces listed", (code, lines[-1] if lines else None), (0, "0x00000000"))

checks.done()
