"""The object browser window through kxdevhost's --objbrowser over the fixture application
(object_browser_fixture.py): a request for a control nested in a window, one browser per
context; fuzz: requests of 45 odd class handles and 30 random tabs, the browser showing what
it can. The Korlang branch (PL_KorlangBrowser) beside a host tree view's own items: its
headings filled on expansion, the host's walk of the tree meeting only its own items, the
drag texts of a data type, an enumerated value and a function, a right click dropped."""
# kx_add_test: FOCUS
import os
import random

from kxcheck import Checks, run, temp_dir
from object_browser_fixture import DATATYPES, items, make_app, ob

checks = Checks()
ROOT = "Software\\KxdevhostObjectBrowserRequests\\%d" % os.getpid()

with temp_dir() as folder:
    host, _ = make_app(folder, ROOT)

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
