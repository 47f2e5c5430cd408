# kx_add_test: FOCUS SHARDS 2
"""Editing a report's layout by the user's own clicks, drags and keys through kxdevhost, each
result saved as a file and compiled back by gvtool: a lasso around two texts then Align
Left; the text tool refusing a click below the last band and making "t_1" at the next
click; Delete, Undo and Redo with the Edit menu's texts at each step; a diagonal drag
refused in a grid report while a vertical one is kept; the style bar's font and colours, a
fill and an alignment command on clicked controls; a tab order typed on the badges, undone
and redone; the position panes after a click, a drag and a key."""
import os

from kxcheck import Checks, run, run_share, temp_dir

checks = Checks()
root = "Software\\KxdevhostPainterLayoutEditing\\%d" % os.getpid()

# Header 0-80, its bar to 95, detail to 135: nothing lies below y 150.
SOURCE = (
    "release 17;\r\n"
    "gridvale(units=1 processing=%d)\r\n"
    "header(height=80)\r\ndetail(height=40)\r\nsummary(height=0)\r\nfooter(height=0)\r\n"
    "table(column=(type=long name=a dbname=\"t.a\") retrieve=\"select a from t\")\r\n"
    "text(band=header text=\"first\" x=\"20\" y=\"4\" height=\"16\" width=\"80\" name=t_first)\r\n"
    "text(band=header text=\"second\" x=\"140\" y=\"30\" height=\"16\" width=\"60\" name=t_second)\r\n"
    "rectangle(band=header x=\"300\" y=\"4\" height=\"16\" width=\"40\" name=r_box)\r\n"
    "column(band=detail id=1 x=\"20\" y=\"4\" height=\"16\" width=\"60\" name=a)\r\n"
)
UNDO, REDO = "1258", "1348"


def write_source(tmp, name, processing):
    path = os.path.join(tmp, name)
    with open(path, "wb") as f:
        f.write(b"\xff\xfe" + (SOURCE % processing).encode("utf-16-le"))
    return path


def painter(tmp, source, *args):
    _, out = run("kxdevhost", "--reg-root", root, "--qa-hook", os.path.join(tmp, "hook.ini"),
                 "--dump-file", os.path.join(tmp, "dump.txt"), "--painter", "report", source, *args)
    return [line for line in out.splitlines() if line.strip()]


def describe(report, *requests):
    args = [report]
    for request in requests:
        args += ["-d", request]
    _, out = run("gvtool", *args)
    return [line.strip() for line in out.splitlines() if line.strip()]


def dumped(lines, name):
    """x, y, width, height of the named control in the painter's dump."""
    for line in lines:
        parts = line.split("&")
        if len(parts) >= 4 and parts[0] == "O" and parts[1] == name:
            return [int(v) for v in parts[3].split(",")]
    return None


def alone(test, *args):
    """The test as a part standing alone: a folder and reports of its own."""
    def part():
        with temp_dir() as tmp:
            test(tmp, write_source(tmp, "free.srd", 0), write_source(tmp, "grid.srd", 1), *args)
    return part


def lasso(tmp, free, grid):
    # A lasso dragged from empty space around both texts, then Align Left: the second text
    # takes the first one's left edge; the rectangle outside the lasso stays.
    aligned = os.path.join(tmp, "aligned.srd")
    lines = painter(tmp, free, "--drag", "10", "2", "210", "50", "4", "--menu", "1774", "--send", "frame", "273",
                    "1774", "--save-as-file", aligned)
    checks.equal("Align Left offered for the lasso", lines[1], "enabled Align Left")
    checks.equal("lasso aligned", describe(aligned, "t_first.x", "t_second.x", "t_second.y", "r_box.x"),
                 ["20", "20", "30", "300"])


def text_tool(tmp, free, grid):
    # The text tool (1420): the click below the last band makes nothing, so there is nothing
    # to undo and the tool stays chosen; the next click makes "t_1" there, one undo step.
    # The Delete key takes it off, Undo brings it back and Redo takes it off again, the Edit
    # menu naming each step.
    made, deleted, undone, redone = (os.path.join(tmp, n + ".srd") for n in ("made", "deleted", "undone", "redone"))
    lines = painter(tmp, free, "--send", "frame", "273", "1420", "--click", "200", "400", "--menu", UNDO,
                    "--click", "200", "60", "--menu", UNDO, "--save-as-file", made,
                    "--key", "delete", "--menu", UNDO, "--save-as-file", deleted,
                    "--send", "frame", "273", UNDO, "--menu", REDO, "--save-as-file", undone,
                    "--send", "frame", "273", REDO, "--menu", UNDO, "--save-as-file", redone)
    menus = [line for line in lines if line.startswith(("enabled", "grayed"))]
    checks.equal("Edit menu at each step", menus, [
        "grayed Cannot &Undo\\tCtrl+Z",
        "enabled &Undo Control Add\\tCtrl+Z",
        "enabled &Undo Control Delete\\tCtrl+Z",
        "enabled &Redo Control Delete\\tCtrl+Y",
        "enabled &Undo Control Delete\\tCtrl+Z",
    ])
    asked = ("t_1.x", "t_1.y", "t_1.text", "t_1.band", "t_first.x")
    present = ["200", "60", "text", "header", "20"]
    absent = ["!", "!", "!", "!", "20"]
    for name, path, want in (("made", made, present), ("deleted", deleted, absent), ("undone", undone, present),
                             ("redone", redone, absent)):
        checks.equal("t_1 %s" % name, describe(path, *asked), want)


# In a grid report a drag with a horizontal part is refused at every step, so the text
# stays; a vertical drag moves it within its band. A free-form report takes both.
DRAGS = [("grid", ["50", "10", "80", "40"], 4, "grid diagonal"),
         ("grid", ["50", "10", "50", "40"], 34, "grid vertical"),
         ("free", ["50", "10", "80", "40"], 34, "free-form diagonal")]


def dragged(tmp, free, grid, kind, drag, top, label):
    source = grid if kind == "grid" else free
    before = dumped(painter(tmp, source, "--dump", "5"), "t_first")
    after = dumped(painter(tmp, source, "--drag", *drag, "4", "--dump", "5"), "t_first")
    checks.equal(label + " top", after[1], top)
    moved_x = after[0] - before[0]
    checks.equal(label + " x moved", moved_x, 30 if source == free else 0)


def move_undo(tmp, free, grid):
    # A drag of a text and an arrow key on the rectangle are one "Size/Move" step each, which
    # Undo takes back and Redo gives again.
    moved, undone, redone = (os.path.join(tmp, n + ".srd") for n in ("moved", "undone", "redone"))
    lines = painter(tmp, free, "--drag", "50", "10", "80", "40", "4", "--click", "320", "10", "--key", "right",
                    "none", "2", "--menu", UNDO, "--save-as-file", moved,
                    "--send", "frame", "273", UNDO, "--send", "frame", "273", UNDO, "--menu", REDO,
                    "--save-as-file", undone, "--send", "frame", "273", REDO, "--send", "frame", "273", REDO,
                    "--save-as-file", redone)
    checks.equal("Edit menu after moves", [line for line in lines if line.startswith(("enabled", "grayed"))],
                 ["enabled &Undo Size/Move\\tCtrl+Z", "enabled &Redo Size/Move\\tCtrl+Y"])
    asked = ("t_first.x", "t_first.y", "t_first.width", "r_box.x", "t_second.x")
    checks.equal("moved", describe(moved, *asked), ["50", "34", "80", "302", "140"])
    checks.equal("moves undone", describe(undone, *asked), ["20", "4", "80", "300", "140"])
    checks.equal("moves redone", describe(redone, *asked), ["50", "34", "80", "302", "140"])


# Properties set with no read before: Undo gives back the value the control had, and a new
# wording keeps the text's height.
def property_undo(tmp, free, grid):
    undone = os.path.join(tmp, "undone.srd")
    lines = painter(tmp, free, "--set", "t_first", "Text", "a much longer wording", "--set", "t_second", "Height", "30",
                    "--set", "t_second", "Text", "other", "--prop", "t_second", "Height",
                    *(["--send", "frame", "273", UNDO] * 3), "--prop", "t_first", "Text", "--prop", "t_second", "Text",
                    "--prop", "t_second", "Height", "--save-as-file", undone)
    values = [line.split("\t")[2] for line in lines if line.count("\t") >= 2 and line.split("\t")[0].isdigit()]
    checks.equal("height kept, values back", values, ["30", "first", "second", "16"])
    checks.equal("undone saved", describe(undone, "t_first.text", "t_second.text", "t_second.height"),
                 ["first", "second", "16"])


def position_panes(tmp, free, grid):
    # The position panes follow the selection: a click, a drag, an arrow key, then a click
    # on empty space.
    lines = painter(tmp, free, "--click", "50", "10", "--show-status", "--drag", "50", "10", "60", "30",
                    "--show-status", "--key", "right", "none", "2", "--show-status", "--click", "500", "60",
                    "--show-status")
    checks.equal("position panes", [line for line in lines if line.startswith("status")], [
        "status kind Text: t_first", "status position 20,4 80x16",
        "status kind Text: t_first", "status position 30,24 80x16",
        "status kind Text: t_first", "status position 32,24 80x16",
        "status kind Nothing Selected", "status position ",
    ])


def tab_order(tmp, free, grid):
    # Tab order (1468): Tab moves to the second badge, "5" typed there puts the second text
    # first; leaving the mode renumbers by tens and records one "TabOrder" step, which Undo
    # and Redo take back and give again.
    tabs = os.path.join(tmp, "tabs.srd")
    with open(tabs, "wb") as f:
        f.write(b"\xff\xfe" + (SOURCE % 0).replace("name=t_first)", "name=t_first tabsequence=10)")
                .replace("name=t_second)", "name=t_second tabsequence=20)")
                .replace("name=a)", "name=a tabsequence=30)").encode("utf-16-le"))
    ordered, unordered, reordered = (os.path.join(tmp, n + ".srd") for n in ("ordered", "unordered", "reordered"))
    lines = painter(tmp, tabs, "--send", "frame", "273", "1468", "--key", "tab", "--chars", "5",
                    "--send", "frame", "273", "1468", "--menu", UNDO, "--save-as-file", ordered,
                    "--send", "frame", "273", UNDO, "--menu", REDO, "--save-as-file", unordered,
                    "--send", "frame", "273", REDO, "--save-as-file", reordered)
    checks.equal("Edit menu after tab order", [line for line in lines if line.startswith(("enabled", "grayed"))],
                 ["enabled &Undo TabOrder\\tCtrl+Z", "enabled &Redo TabOrder\\tCtrl+Y"])
    numbers = ("t_first.tabsequence", "t_second.tabsequence", "a.tabsequence")
    checks.equal("tab order typed", describe(ordered, *numbers), ["20", "10", "30"])
    checks.equal("tab order undone", describe(unordered, *numbers), ["10", "20", "30"])
    checks.equal("tab order redone", describe(reordered, *numbers), ["20", "10", "30"])


def style_bar(tmp, free, grid):
    # The style bar and the format commands on the clicked control: the font (face and bold
    # toggled), the text colour of control 700 and the background of control 702 on the text;
    # a hatch fill (3057) on the rectangle and right alignment (3066) on the second text.
    styled = os.path.join(tmp, "styled.srd")
    lines = painter(tmp, free, "--click", "50", "10", "--style-font", "5", "5", "0", "Courier",
                    "--style-color", "700", "255", "--style-color", "702", "65280",
                    "--click", "320", "10", "--send", "frame", "273", "3057",
                    "--click", "160", "38", "--send", "frame", "273", "3066", "--save-as-file", styled)
    checks.equal("styled saved", lines[-1:], ["1"])
    checks.equal("style bar on the text", describe(styled, "t_first.font.face", "t_first.font.weight", "t_first.color",
                                                   "t_first.background.color"), ["Courier", "700", "255", "65280"])
    # The saved source gives every alignment; the second text, whose font the report leaves
    # to the engine, is saved without one (the engine answers "?" for it), the first keeps
    # its left alignment.
    checks.equal("fill and alignment", describe(styled, "r_box.brush.hatch", "t_second.alignment",
                                                "t_second.font.face", "t_first.alignment"), ["1", "1", "?", "0"])


run_share(alone(lasso), alone(text_tool), *[alone(dragged, *case) for case in DRAGS], alone(position_panes),
          alone(tab_order), alone(style_bar), alone(move_undo), alone(property_undo))
checks.done()
