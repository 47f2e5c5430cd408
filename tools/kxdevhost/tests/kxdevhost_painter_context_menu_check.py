# kx_add_test: CLIPBOARD FOCUS
"""The layout's right-button menus through kxdevhost's right clicks, each chosen item saved
and compiled back by gvtool: the items a button, an OLE control and a picture offer, a
group deleted from its band's menu, a control's menu deleting it, a rectangle duplicated, a copy
pasted from a band's menu (Paste greyed until something is held), the menus of the band
bars and of empty space by style; then the report-level colour notice and the tab-order
start refused in a report without tab-able controls, and the menus it greys when it starts."""
import os

from kxcheck import Checks, run, temp_dir

checks = Checks()
root = "Software\\KxdevhostPainterContextMenu\\%d" % os.getpid()

# Header 0-80, its bar to 95, detail to 135, its bar to 150.
SOURCE = (
    "release 17;\r\n"
    "gridvale(units=1 processing=%d)\r\n"
    "header(height=80)\r\ndetail(height=40)\r\nsummary(height=0)\r\nfooter(height=0)\r\n"
    "table(column=(type=long name=a dbname=\"t.a\") retrieve=\"select a from t\")\r\n"
    "%s"
)
CONTROLS = (
    "text(band=header text=\"first\" x=\"20\" y=\"4\" height=\"16\" width=\"80\" name=t_first)\r\n"
    "text(band=header text=\"second\" x=\"140\" y=\"30\" height=\"16\" width=\"60\" name=t_second)\r\n"
    "rectangle(band=header x=\"300\" y=\"4\" height=\"16\" width=\"40\" name=r_box)\r\n"
    "column(band=detail id=1 x=\"20\" y=\"4\" height=\"16\" width=\"60\" name=a)\r\n"
)
KINDS = (
    "button(band=header text=\"Next\" action=\"4\" x=\"10\" y=\"10\" height=\"18\" width=\"40\" name=b_next)\r\n"
    "ole(band=header x=\"100\" y=\"10\" height=\"30\" width=\"60\" border=\"0\" name=o_1)\r\n"
    "bitmap(band=header filename=\"\" x=\"200\" y=\"10\" height=\"20\" width=\"20\" name=p_a)\r\n"
)
SHAPES_ONLY = "rectangle(band=header x=\"300\" y=\"4\" height=\"16\" width=\"40\" name=r_box)\r\n"

CONTROL_MENU = "menu Cu&t|&Copy|&Paste%s|&Delete|D&uplicate||Bring to &Front|Send to &Back||P&roperties..."
REPORT_ITEMS = "&Data Source...|Fil&ter...|&Sort...||P&roperties..."


def write_source(tmp, name, processing, controls):
    path = os.path.join(tmp, name)
    with open(path, "wb") as f:
        f.write(b"\xff\xfe" + (SOURCE % (processing, controls)).encode("utf-16-le"))
    return path


def painter(tmp, source, *args):
    _, out = run("kxdevhost", "--reg-root", root, "--qa-hook", os.path.join(tmp, "hook.ini"),
                 "--dump-file", os.path.join(tmp, "dump.txt"), "--painter", "report", source, *args)
    return [line for line in out.splitlines() if line.strip()]


def menus(lines):
    return [line for line in lines if line.startswith("menu ")]


def describe(report, *requests):
    args = [report]
    for request in requests:
        args += ["-d", request]
    _, out = run("gvtool", *args)
    return [line.strip() for line in out.splitlines() if line.strip()]


def count(report, word):
    with open(report, "rb") as f:
        data = f.read()
    text = data[2:].decode("utf-16-le") if data[:2] == b"\xff\xfe" else data.decode("utf-8", "replace")
    return sum(1 for line in text.splitlines() if line.startswith(word + "("))


with temp_dir() as tmp:
    free = write_source(tmp, "free.srd", 0, CONTROLS)
    grid = write_source(tmp, "grid.srd", 1, CONTROLS)
    shapes = write_source(tmp, "shapes.srd", 0, SHAPES_ONLY)

    # The menus of a button without a picture (Original Size greyed), an OLE control holding
    # no object (Clear and Open greyed, Pin Data gone: no link) and a picture.
    kinds = write_source(tmp, "kinds.srd", 0, KINDS)
    lines = painter(tmp, kinds, "--menu-answer", "-", "--rclick", "20", "15", "--menu-answer", "-",
                    "--rclick", "120", "20", "--menu-answer", "-", "--rclick", "205", "15")
    edit = (CONTROL_MENU % " (grayed)").replace("||P&roperties...", "")
    checks.equal("button, OLE and picture menus", menus(lines), [
        edit + "||Original Si&ze (grayed)||P&roperties...",
        edit + "||C&lear (grayed)|&Insert...|&Open... (grayed)|Paste &Special... (grayed)||P&roperties...",
        edit + "||Original Si&ze|&Make Color Transparent||P&roperties...",
    ])

    # A group band's bar opens the group band menu; Delete Group there deletes that group,
    # its two bands with it.
    grouped = write_source(tmp, "grouped.srd", 0, "group(level=1 header.height=20 trailer.height=20 by=(\"a\"))\r\n"
                           "column(band=detail id=1 x=\"20\" y=\"4\" height=\"16\" width=\"60\" name=a)\r\n")
    ungrouped = os.path.join(tmp, "ungrouped.srd")
    lines = painter(tmp, grouped, "--menu-answer", "3023", "--rclick", "300", "122", "--dump", "5",
                    "--save-as-file", ungrouped)
    checks.equal("group band menu", menus(lines),
                 ["menu &Paste (grayed)||Create &Group...|&Delete Group||P&roperties..."])
    checks.equal("bands after Delete Group", [line.split("&")[1] for line in lines if line.startswith("B&")],
                 [" Header", " Detail", " Summary", " Footer"])
    checks.equal("groups saved", (count(grouped, "group"), count(ungrouped, "group")), (1, 0))
    checks.equal("column kept", describe(ungrouped, "a.x", "a.band"), ["20", "detail"])

    # A right click on a text opens the control menu; Delete there takes the text away.
    deleted = os.path.join(tmp, "deleted.srd")
    lines = painter(tmp, free, "--menu-answer", "1266", "--rclick", "50", "10", "--save-as-file", deleted)
    checks.equal("control menu", menus(lines), [CONTROL_MENU % " (grayed)"])
    checks.equal("deleted from its menu", describe(deleted, "t_first.x", "t_second.x", "r_box.x"), ["!", "140", "300"])

    # Duplicate from the rectangle's menu makes a second rectangle.
    duplicated = os.path.join(tmp, "duplicated.srd")
    painter(tmp, free, "--menu-answer", "20027", "--rclick", "320", "10", "--save-as-file", duplicated)
    checks.equal("rectangles after Duplicate", count(duplicated, "rectangle"), 2)

    # Copy from a text's menu, then Paste from the detail band's menu: Paste is greyed in the
    # band's menu before the copy and offered after it; the pasted text is a third text.
    pasted = os.path.join(tmp, "pasted.srd")
    lines = painter(tmp, free, "--menu-answer", "-", "--rclick", "300", "142", "--menu-answer", "1262",
                    "--rclick", "160", "36", "--menu-answer", "1264", "--rclick", "300", "142",
                    "--save-as-file", pasted)
    checks.equal("detail band menu before and after the copy", menus(lines), [
        "menu &Paste (grayed)||Create &Group...||P&roperties...",
        CONTROL_MENU % " (grayed)",
        "menu &Paste||Create &Group...||P&roperties...",
    ])
    checks.equal("texts after the paste", count(pasted, "text"), 3)

    # The menus of a band bar and of empty space: the header's bar gives the band menu, empty
    # space the report menu of the style. A dismissed menu changes nothing.
    cases = [(free, "free form", "menu &Paste (grayed)|Select &All||" + REPORT_ITEMS),
             (grid, "grid", "menu &Paste (grayed)|Select &All||" + REPORT_ITEMS)]
    asked = ("t_first.x", "t_first.y", "t_second.x", "r_box.x", "a.x", "a.y")
    for source, label, report_menu in cases:
        plain, untouched = os.path.join(tmp, "plain.srd"), os.path.join(tmp, "untouched.srd")
        painter(tmp, source, "--save-as-file", plain)
        lines = painter(tmp, source, "--menu-answer", "-", "--rclick", "300", "87", "--menu-answer", "-",
                        "--rclick", "500", "60", "--save-as-file", untouched)
        checks.equal(label + " band and report menus", menus(lines),
                     ["menu &Paste (grayed)||P&roperties...", report_menu])
        checks.equal(label + " unchanged", describe(untouched, *asked), describe(plain, *asked))

    # A text colour chosen with nothing selected is the report's own "Color"; with a control
    # selected the control takes it and the report hears nothing.
    lines = painter(tmp, free, "--style-color", "700", "255", "--trace-props", "--click", "50", "10",
                    "--style-color", "700", "65280", "--trace-props")
    checks.equal("report colour notice", [line for line in lines if line.startswith("prop report")],
                 ["prop report 3030 Color"])

    # Tab order in a report with nothing tab-able: the warning, and the mode stays off.
    lines = painter(tmp, shapes, "--status-lines", "--send", "frame", "273", "1468", "--menu", "1468",
                    "--key", "tab")
    checks.equal("tab order refused", [line for line in lines if line.startswith(("box", "enabled"))], [
        "box Gridvale|Columns must exist in detail band for tab sequences to be set.",
        "enabled &Tab Order",
    ])

    # With tab-able controls the mode starts: the Format items that edit the layout are
    # greyed (Bold), those that do not stay (Underline); leaving the mode gives them back.
    lines = painter(tmp, free, "--send", "frame", "273", "1468", "--menu", "1084", "--menu", "1088", "--menu", "1468",
                    "--send", "frame", "273", "1468", "--menu", "1084", "--menu", "1468")
    checks.equal("menus in tab-order mode", [line for line in lines if line.startswith(("enabled", "grayed"))], [
        "grayed &Bold\\tCtrl+B", "enabled &Underline\\tCtrl+U", "enabled checked &Tab Order",
        "enabled &Bold\\tCtrl+B", "enabled &Tab Order",
    ])

checks.done()
