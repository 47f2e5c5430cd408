"""The object browser's items below library entries of a workspace target, through
kxdevhost's --sys (kxlibrary's library provider makes the items from their URLs): the
"Browse Categories" heading of each entry type and its categories in order, a window's
instance variables, functions and controls as the run time lists them (the function's
script index in its URL), a control's own categories, the members' text items, their
"Paste" texts and menus. Then the browser window's Properties of a script: its prototype
and the run time's signature on the read-only sheet (read by the dialog watcher), an
inherited script's signature from its declaring class, none for a variable."""
# kx_add_test: FOCUS
import os

from kxcheck import Checks, put_entry, run, temp_dir, windows_path
from sys_listing import labels, tree

checks = Checks()
ROOT = "Software\\KxdevhostObjectBrowserItems\\%d" % os.getpid()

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
public function long of_base (long al_value)
end prototypes

public function long of_base (long al_value);return al_value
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
# The sheet watcher reads the prototype and signature fields and the sheet's button, then
# presses it.
SHEET = "?10184;?10185;?1;1"


def text(source):
    return source.replace("\n", "\r\n").encode("utf-16-le")


def sheets(lines):
    """The sheets the watcher read: one list of "ID: TEXT" lines per "DIALOG:" line."""
    found = []
    for line in lines:
        if line.startswith("DIALOG:"):
            found.append([line])
        elif found and line.split(":")[0].isdigit() and ": " in line:
            found[-1].append(line)
    return found


with temp_dir() as folder:
    ws = os.path.join(folder, "ws")
    os.makedirs(ws)
    wsfile, target, lib = os.path.join(ws, "app.kxw"), os.path.join(ws, "app.kxt"), os.path.join(ws, "one.kxl")
    with open(wsfile, "w") as f:
        f.write('Save Format v3.0\r\n@begin Targets\r\n "app.kxt";\r\n@end;\r\n')
    with open(target, "w") as f:
        f.write('type "KX";\r\nappname "app";\r\napplib "one.kxl";\r\nliblist "one.kxl;";\r\n')
    run("kxdevhost", "--mode", "1", "--reg-root", ROOT, "--generate-app", windows_path(lib), "a_app")
    for name, source in (("w_main.srw", WINDOW), ("u_base.sru", BASE), ("u_child.sru", CHILD)):
        put_entry(windows_path(lib), name, text(source))
    turl = "file://" + windows_path(target)
    base = ["--mode", "1", "--reg-root", ROOT, "--workspace", windows_path(wsfile), "--target", windows_path(target),
            "--tbrowser", "new", turl, "--tbrowser", "broadcast", "0x70000064"]

    def entry(name, kind, **keys):
        url = "kxl://%s?object=%s&type=%s&target=%s" % (windows_path(lib), name, kind, windows_path(target))
        return url + "".join("&%s=%s" % pair for pair in keys.items())

    def host(*args):
        out = run("kxdevhost", *base, *args)[1]
        return [line for line in out.splitlines() if not line.startswith(("wine:", "notify ", "bnotify "))]

    # The categories by entry type, in order; a type outside the table has none.
    cases = [("Window", ["Properties", "Events", "Functions", "Structures", "Controls"]),
             ("User Object", ["Properties", "Events", "Functions", "Structures", "Controls"]),
             ("Menu", ["Properties", "Events", "Functions", "Structures", "Controls"]),
             ("Application", ["Properties", "Events", "Functions", "Structures"]),
             ("Function", ["Functions", "Structures"]), ("Gridvale", ["Properties", "Controls"]),
             ("Structure", ["Properties"]), ("Proxy", ["Properties", "Events", "Functions"]), ("Query", [])]
    args = []
    for kind, _ in cases:
        args += ["--sys", "item", entry("x", kind), "--sys", "children", "-", "2"]
    lines = host(*args)
    # Each item's listing follows its line "N 0x00000000 LABEL TYPE".
    listings = []
    for line in lines:
        if line.split(" ")[0].isdigit() and " 0x" in line:
            listings.append([])
        elif "|" in line and listings:
            listings[-1].append(line)
    checks.equal("one listing per entry", len(listings), len(cases))
    for (kind, expected), listing in zip(cases, listings):
        nodes = tree(listing)
        checks.equal("the headings of a %s entry" % kind, labels(nodes), ["Parents", "Browse Categories"])
        checks.equal("%s: its categories" % kind, labels(nodes, "Browse Categories"), expected)

    # A window's members and controls, as the run time lists them.
    lines = host("--sys", "item", entry("w_main", "Window"), "--sys", "child", "2", "--sys", "children", "-", "4")
    nodes = tree(lines)
    checks.equal("instance variables, type first", labels(nodes, "Properties"),
                 ["uo_panel uo_panel", "integer ii_count", "string is_names[]"])
    checks.equal("a member's text item", labels(nodes, "Properties", "integer ii_count"), ["integer ii_count"])
    prototype = "of_find ( string as_name, integer ai_start )  returns integer"
    checks.equal("the functions", labels(nodes, "Functions"), [prototype])
    urls = {label: url for _, label, url in nodes.get(("Functions",), [])}
    checks.true("the function's script index: %s" % urls, "browse=f&vtableid=0" in urls.get(prototype, ""))
    checks.true("a script of its own with a body is marked", "ScriptType=1" in urls.get(prototype, ""))
    checks.equal("an event category lists no create or destroy", [e for e in labels(nodes, "Events")
                                                                  if e in ("create ( )", "destroy ( )")], [])
    checks.equal("the controls", labels(nodes, "Controls"), ["uo_panel"])
    control = [url for _, label, url in nodes.get(("Controls",), []) if label == "uo_panel"]
    checks.true("the control's class in its URL: %s" % control,
                control and "browse=b&subitem=uo_panel&classid=" in control[0] and "classhnd=" in control[0])
    checks.equal("the control's category item", labels(nodes, "Controls", "uo_panel"), ["uo_panel"])
    checks.equal("the control's own categories", labels(nodes, "Controls", "uo_panel", "uo_panel"),
                 ["Browse Categories"])

    # The text items: their paste texts and menus (a function's Edit and Properties, a
    # variable's none).
    path = ["--sys", "item", entry("w_main", "Window"), "--sys", "child", "2"]
    def image(lines, name="ImageIndex", which=-1):
        """The long value of the `which`-th --itemprop line of that name."""
        found = [line.split(" ")[-1] for line in lines if line.startswith(name + " ")]
        return int(found[which]) if found and found[which] != "-" else None

    lines = host(*path, "--sys", "child", "3", "--sys", "child", "1", "--sys", "child", "1", "--itemprop", "-", "Paste",
                 "ImageIndex", "--sys", "actions", "-")
    function_image = image(lines)
    checks.true("a function's paste text: %s" % lines,
                any("[of_find( /*string as_name*/, /*integer ai_start*/ )]" in line for line in lines))
    checks.true("its menu: Edit and Properties", "1630 &Edit" in lines and "20114 P&roperties..." in lines)
    lines = host(*path, "--sys", "child", "1", "--itemprop", "-", "ImageIndex", "ExpandedImageIndex", "--sys", "child",
                 "2", "--sys", "child", "1", "--itemprop", "-", "Paste", "ImageIndex", "--sys", "actions", "-")
    variable_image = image(lines)
    closed, opened = image(lines, "ImageIndex", 0), image(lines, "ExpandedImageIndex")
    checks.true("a category's closed and open pictures: %s %s" % (closed, opened),
                closed is not None and opened == closed + 1)
    # Strip 8169: a function's picture is 3 after the first, an instance variable's 6; a
    # function with a script of its own three before.
    checks.true("the pictures of an own function and an instance variable: %s %s" % (function_image, variable_image),
                function_image is not None and variable_image == function_image + 6)
    checks.true("a variable's paste text: its name: %s" % lines, any("[ii_count]" in line for line in lines))
    checks.true("a variable has no menu", "0x80004005" in lines and "1630 &Edit" not in lines)
    # A text item made again from its URL has no kind: its paste is its label.
    lines = host("--sys", "item", entry("w_main", "Window", text="integer ii_count"), "--itemprop", "-", "Paste")
    checks.true("a text item from its URL: %s" % lines, any("[integer ii_count]" in line for line in lines))

    # An entry its library does not hold lists nothing; the output window is told once for
    # two lookups in a row.
    gone = entry("w_gone", "Window", browse="p")
    lines = host("--sys", "item", gone, "--sys", "children", "-", "1", "--sys", "item", gone, "--sys", "children", "-",
                 "1")
    checks.equal("nothing listed", [line for line in lines if "|" in line and not line.startswith("output ")], [])
    checks.equal("the error told once", len([line for line in lines if "Error: Failed to get w_gone from the file [%s]."
                                             % windows_path(lib) in line]), 1)

    # The browser window's Properties of a script: the prototype and the run time's
    # signature; a variable has no signature.
    def browser(*ops):
        args = []
        for op in ops:
            name, _, rest = op.partition(" ")
            args += ["--objbrowser", name] + (rest.split(" ", 1) if name == "pane" else [rest] if rest else [])
        out = run("kxdevhost", "--mode", "1", "--reg-root", ROOT, "--open", "a_app", windows_path(lib), "-", "1", "0",
                  "--dialog", SHEET, "--objbrowser", "open", *args)[1]
        return [line for line in out.splitlines() if not line.startswith(("wine:", "notify ", "bnotify "))]

    lines = browser("tab 2", "select w_main", "expand Functions", "pick " + prototype, "pane right 20114")
    checks.equal("a function's sheet", sheets(lines),
                 [["DIALOG: Properties", "10184: " + prototype, "10185: (#6#1)#1", "1: Close"]])
    lines = browser("tab 4", "select u_child", "expand Functions", "pick of_base ( long al_value )  returns long",
                    "pane right 20114")
    checks.equal("an inherited function's sheet: its declaring class's signature", sheets(lines),
                 [["DIALOG: Properties", "10184: of_base ( long al_value )  returns long", "10185: (#2)#2",
                   "1: Close"]])
    lines = browser("tab 2", "select w_main", "expand Instance Variables", "pick integer ii_count", "pane right 20114")
    checks.equal("a variable's sheet: no signature", sheets(lines),
                 [["DIALOG: Properties", "10184: integer ii_count", "10185: ", "1: Close"]])
    lines = browser("tab 2", "select w_main", "pane right 20114")
    checks.equal("no member selected: no sheet", sheets(lines), [])

checks.done()
