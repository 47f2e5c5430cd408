"""The object browser window through kxdevhost's --objbrowser (kxlibrary's PL_Browser) over a
fixture application of two libraries: each tab's left pane (application, window, user object,
function, structure, system objects, data types), a name of both libraries listed once, the
user objects' inheritance tree, the member headings per tab and their members with images,
the legend of a member, Copy read back from the clipboard (--clip-data 13, UTF-16) and Paste
handed to the script editor, the menus of the Datatype tab, Edit asking the frame for the
window's painter, the settings written at close and read at the next open, and the Document
window's RTF whose text unrtf reads back. The requests and the Korlang branch are
kxdevhost_object_browser_requests_check.py's."""
# kx_add_test: CLIPBOARD FOCUS
import os
import subprocess

from kxcheck import Checks, temp_dir
from object_browser_fixture import DATATYPES, items, make_app, ob

checks = Checks()
ROOT = "Software\\KxdevhostObjectBrowser\\%d" % os.getpid()

with temp_dir() as folder:
    host, ini = make_app(folder, ROOT)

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

checks.done()
