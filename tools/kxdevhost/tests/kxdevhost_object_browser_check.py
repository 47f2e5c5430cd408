"""The object browser window through kxdevhost's --objbrowser (kxlibrary's PL_Browser) over a
fixture application of two libraries: each tab's left pane (application, window, user object,
function, structure, system objects, data types), a name of both libraries listed once, the
user objects' inheritance tree, the member headings per tab and their members with images,
the legend of a member, Copy read back from the clipboard (--clip-data 13, UTF-16) and Paste
handed to the script editor, a request for a control nested in a window, one browser per
context, the menus of the Datatype tab, Edit asking the frame for the window's painter, the
settings written at close and read at the next open, and the Document window's RTF whose
text unrtf reads back. The Korlang branch (PL_KorlangBrowser) beside a host tree view's own
items: its headings filled on expansion, the host's walk of the tree meeting only its own
items, the drag texts of a data type, an enumerated value and a function, a right click
dropped."""
# kx_add_test: CLIPBOARD FOCUS
import os
import random
import subprocess

from kxcheck import Checks, put_entry, run, temp_dir, windows_path

checks = Checks()
ROOT = "Software\\KxdevhostObjectBrowser\\%d" % os.getpid()

WINDOW = """forward
global type w_main from window
end type
type uo_panel from userobject within w_main
end type
end forward

global type w_main from window
uo_panel uo_panel
end type
global w_main w_main

type variables
public integer ii_count
private string is_names[]
end variables

forward prototypes
public function integer of_find (string as_name, integer ai_start)
end prototypes

public function integer of_find (string as_name, integer ai_start);return 1
end function

type uo_panel from userobject within w_main
end type
"""
BASE = """forward
global type u_base from nonvisualobject
end type
end forward

global type u_base from nonvisualobject
end type
global u_base u_base

forward prototypes
public function long of_base ()
end prototypes

public function long of_base ();return 0
end function
"""
CHILD = """forward
global type u_child from u_base
end type
end forward

global type u_child from u_base
end type
global u_child u_child
"""
FUNCTION = """global type f_add from function_object
end type

forward prototypes
global function long f_add (long a)
end prototypes

global function long f_add (long a);return a + 1
end function
"""
STRUCTURE = """global type s_point from structure
\tlong x
\tlong y
end type
"""
DATATYPES = ["any", "blob", "boolean", "byte", "char", "character", "date", "datetime", "dec", "decimal", "double",
             "int", "integer", "long", "longlong", "longptr", "real", "string", "time", "uint", "ulong",
             "unsignedint", "unsignedinteger", "unsignedlong"]


def text(source):
    return source.replace("\n", "\r\n").encode("utf-16-le")


def items(lines, start):
    """The item lines of a pane dump that follows line `start`: up to the next line that is no item."""
    out = []
    for line in lines[start + 1:]:
        if " image=" not in line:
            break
        out.append(line)
    return out


with temp_dir() as folder:
    one, two = os.path.join(folder, "one.kxl"), os.path.join(folder, "two.kxl")
    run("kxdevhost", "--mode", "1", "--reg-root", ROOT, "--generate-app", windows_path(one), "a_app")
    for name, source in (("w_main.srw", WINDOW), ("u_base.sru", BASE), ("u_child.sru", CHILD),
                         ("f_add.srf", FUNCTION), ("s_point.srs", STRUCTURE)):
        put_entry(windows_path(one), name, text(source))
    run("kxlibtool", "create", windows_path(two), "--unicode")
    put_entry(windows_path(two), "w_main.srw", text(WINDOW))
    ini = os.path.join(folder, "kx.ini")
    with open(ini, "w") as f:
        f.write("[Other]\r\nkept=1\r\n")

    def host(*args):
        out = run("kxdevhost", "--mode", "1", "--reg-root", ROOT, "--ini", windows_path(ini), "--open", "a_app",
                  windows_path(one), "-", "1", "0", "--set-liblist", windows_path(one), "a_app",
                  windows_path(one) + ";" + windows_path(two), "0", "--objbrowser", "open", *args)[1]
        return [line for line in out.splitlines() if not line.startswith(("wine:", "notify ", "bnotify "))]

    def ob(*ops):
        """Each operation of --objbrowser in turn: its name, then its argument (the rest of the
        text); "pane" takes two."""
        args = []
        for op in ops:
            name, _, rest = op.partition(" ")
            args += ["--objbrowser", name] + (rest.split(" ", 1) if name == "pane" else [rest] if rest else [])
        return args

    # Each tab's left pane.
    lines = host(*ob("left", "tab 2", "left", "tab 4", "left", "tab 5", "left", "tab 9", "left", "tab 10", "left",
                     "tab 7", "left"))
    checks.true("opened", "opened" in lines)
    checks.equal("the application tab", items(lines, lines.index("opened")), ["a_app image=2 +"])
    checks.equal("windows: a name of both libraries once", items(lines, lines.index("tab 2 Window")),
                 ["a_app_main image=3 +", "w_main image=3 +"])
    checks.equal("user objects", items(lines, lines.index("tab 4 User Object")),
                 ["u_base image=31 +", "u_child image=31 +"])
    checks.equal("functions", items(lines, lines.index("tab 5 Function")), ["f_add image=5 +"])
    checks.equal("structures cannot expand", items(lines, lines.index("tab 9 Structure")), ["s_point image=7"])
    checks.equal("the standard data types, ordinal order", items(lines, lines.index("tab 10 Datatype")),
                 [name + " image=1" for name in DATATYPES])
    system = [line.split(" image=")[0] for line in items(lines, lines.index("tab 7 System"))]
    checks.true("system objects: %s" % system, "window" in system and "nonvisualobject" in system)
    checks.true("no CORBA class", not any(name.lower().startswith("corba") for name in system))
    checks.equal("each system object once", len(system), len(set(system)))

    # The inheritance tree, the headings and members of a class.
    lines = host(*ob("tab 4", "pane left 20055", "left", "select u_child", "right", "expand Functions", "right",
                     "pick of_base ( )  returns long", "legend"))
    at = lines.index("tab 4 User Object")
    checks.equal("the hierarchy: u_child under u_base", items(lines, at), ["u_base image=31", "  u_child image=31"])
    headings = [line.split(" image=")[0] for line in items(lines, lines.index("selected"))]
    checks.equal("a user object's headings", headings,
                 ["Properties", "Events", "Functions", "External Functions", "Instance Variables", "Shared Variables",
                  "Structures"])
    checks.true("an inherited public function, image 63", "  of_base ( )  returns long image=63" in
                items(lines, lines.index("expanded")))
    checks.equal("its legend", lines[lines.index("picked") + 1], "Inherited, Public")

    lines = host(*ob("tab 2", "select w_main", "expand Functions", "expand Instance Variables", "right",
                     "pick integer ii_count", "legend", "tab 5", "select f_add", "right", "expand Functions",
                     "right"))
    members = items(lines, lines.index("expanded", lines.index("expanded") + 1))
    checks.true("a function's prototype, public image 15: %s" % members,
                "  of_find ( string as_name, integer ai_start )  returns integer image=15" in members)
    checks.true("an instance variable, type first", "  integer ii_count image=15" in members)
    checks.true("a private array with []", any(line.startswith("  string is_names[] image=") for line in members))
    checks.true("the window's control", "  uo_panel uo_panel image=15" in members)
    checks.equal("a variable's legend", lines[lines.index("picked") + 1], "Public")
    fn = lines.index("tab 5 Function")
    checks.equal("a function's headings", [line.split(" image=")[0] for line in items(lines, fn + 1)],
                 ["Functions", "Structures"])
    checks.equal("the function itself", items(lines, len(lines) - 4)[1:2], ["  f_add ( long a )  returns long image=15"])

    # Copy and Paste: the declaration on the clipboard, the paste handed to the editor.
    def clip(lines):
        hexed = lines[-1].strip()
        return bytes.fromhex(hexed).decode("utf-16-le").rstrip("\0")

    cases = [
        ("a function: its call up to the parenthesis", ["tab 2", "select w_main", "expand Functions",
                                                         "pick of_find ( string as_name, integer ai_start )  returns integer",
                                                         "pane right 20050"], "w_main.of_find ( string as_name, integer ai_start )"),
        ("an instance variable: its name", ["tab 2", "select w_main", "expand Instance Variables",
                                             "pick integer ii_count", "pane right 20050"], "w_main.ii_count"),
        ("a class of the left pane", ["tab 4", "select u_base", "pane left 20050"], "u_base"),
    ]
    for name, ops, expected in cases:
        lines = host(*ob(*ops), "--clip-data", "13")
        checks.equal(name, clip(lines), expected)
    lines = host(*ob("tab 2", "select w_main", "expand Functions",
                     "pick of_find ( string as_name, integer ai_start )  returns integer", "command 10037"))
    checks.true("Paste hands the text to the editor: %s" % lines[-3:],
                "editor 1075 w_main.of_find ( string as_name, integer ai_start )" in lines)

    # A request for a control nested in a window: the Window tab, the window expanded, the
    # control selected; the "(Untitled)" item of the request is gone. A second open shows
    # the same window: after one close none is left.
    lines = host("w_main.uo_panel", *ob("left", "right"), "--objbrowser", "open", "u_base", *ob("left", "close"))
    first = lines.index("opened")
    checks.equal("the window expanded to its control", items(lines, first)[:3],
                 ["a_app_main image=3 +", "w_main image=3", "  uo_panel image=31"])
    checks.equal("the same window shows the next request, selected and expanded",
                 items(lines, lines.index("opened", first + 1)),
                 ["u_base image=31", "  < Empty List > image=65534", "u_child image=31 +"])
    checks.equal("one window per context", lines[-1], "closed")

    # Fuzz: requests of any class handle (no class, another group's, random words), then
    # tabs: the browser shows what it can and the host ends normally.
    rng = random.Random(91)
    handles = [0xC0000000, 0xFFFFFFFF, 0, 0x0001FFFE, 0xC000FFFE] + [rng.getrandbits(32) for _ in range(40)]
    fuzz = []
    for handle in handles:
        fuzz += ["--objbrowser", "open-handle", "0x%08x" % handle]
    for tab in [rng.randrange(13) for _ in range(30)]:
        fuzz += ["--objbrowser", "tab", str(tab)]
    lines = host(*fuzz, *ob("tab 2", "left"))
    checks.equal("every request is taken", lines.count("opened"), len(handles) + 1)
    checks.equal("the browser still lists the windows", items(lines, lines.index("tab 2 Window", len(lines) - 4)),
                 ["a_app_main image=3 +", "w_main image=3 +"])

    # Window to Datatype: the left pane alone, Show Hierarchy, Edit and Regenerate greyed.
    lines = host(*ob("tab 2", "tab 10", "menu left"))
    menu = lines[lines.index("tab 10 Datatype") + 1:]
    for command in ("20055", "20060", "20059"):
        checks.true("Datatype greys %s: %s" % (command, menu), any(line.startswith(command + " grayed") for line in menu))
    checks.true("Copy stays enabled", "20050" in menu)

    # Edit: the frame is asked for the window painter (1002) of the library that holds it.
    lines = host(*ob("tab 2", "select w_main", "pane left 20060"))
    checks.true("Edit asks for the window painter: %s" % lines,
                any(line.startswith("request ") and "1002" in line and "w_main" in line for line in lines))

    # The settings: Show Inherited switched off is written at close and read at the next
    # open, where the inherited function is no longer listed.
    host(*ob("pane right 20053", "close"))
    with open(ini, encoding="latin-1") as f:
        stored = f.read()
    checks.true("the Browser section: %r" % stored, "[Browser]" in stored and "Show Inherited=FALSE" in stored and
                "Show Legend=" in stored and "Window=" in stored and "kept=1" in stored)
    lines = host(*ob("tab 4", "select u_child", "expand Functions", "right"))
    checks.true("an inherited function is not listed without Show Inherited: %s" % lines,
                not any("of_base" in line for line in lines))
    host(*ob("pane right 20053", "close"))

    # The Document window: its RTF read back by unrtf names the tab's list and the members.
    lines = host(*ob("tab 2", "select w_main", "expand Functions", "document", "rtf"))
    rtf = "\n".join(lines[lines.index([l for l in lines if l.startswith("document ")][0]) + 1:])
    path = os.path.join(folder, "browse.rtf")
    with open(path, "w", encoding="ascii", errors="replace") as f:
        f.write(rtf)
    shown = subprocess.run(["unrtf", "--text", path], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                           cwd=folder).stdout.decode("utf-8", "replace")
    for word in ("Window List", "w_main", "a_app_main", "of_find", "Functions"):
        checks.true("the document holds %r" % word, word in shown)

# The Korlang branch in a host's tree view of two items of its own.
KORLANG = ["--kbrowser", "new", "--kbrowser", "host"]
for path in ("Korlang>Data Types", "Korlang>Enumerations", "Korlang>Enumerations>alignment", "Korlang>System Functions",
             "Korlang>System Classes", "Korlang>System Classes>message", "Korlang>Data Types"):
    KORLANG += ["--kbrowser", "expand", path]
KORLANG += ["--kbrowser", "dump", "--kbrowser", "paste", "Korlang>Data Types>any", "--kbrowser", "paste",
            "Korlang>Enumerations>alignment>left!", "--kbrowser", "paste",
            "Korlang>System Functions>abs ( readonly any value )  returns any", "--kbrowser", "rclick",
            "Korlang>Data Types>blob", "--kbrowser", "host"]
out = run("kxdevhost", "--mode", "1", "--reg-root", ROOT, *KORLANG)[1]
lines = [line for line in out.splitlines() if not line.startswith(("wine:", "notify "))]
checks.equal("started", lines[0], "korlang 0x00000000")
checks.equal("the host's walk meets its own items only", lines[1:3], ["first", "second"])
checks.equal("and after the expansions too", lines[-2:], ["first", "second"])
tree = [line.split(" image=")[0] for line in lines if " image=" in line]
checks.equal("the branch after the host's items", tree[:3], ["first", "second", "Korlang"])
checks.equal("its four headings in order", [line.strip() for line in tree if line.startswith("  ") and
                                            not line.startswith("   ")],
             ["System Classes", "System Functions", "Enumerations", "Data Types"])
types = [line.strip() for line in tree if line.startswith("    ")]
checks.true("the data types once, case-insensitive order", types[-24:] == DATATYPES)
checks.true("an enumerated type's values: %s" % tree, "      left!" in tree and "      center!" in tree)
checks.true("a system class's headings", "      Properties" in tree and "      Functions" in tree)
checks.equal("the drag texts", [line for line in lines if line.startswith("drop ")],
             ["drop any", "drop left!", "drop abs( /*readonly any value*/ )"])
checks.equal("a right click changes nothing", [line for line in lines if line.startswith("selected ")],
             ["selected -"])

checks.done()
