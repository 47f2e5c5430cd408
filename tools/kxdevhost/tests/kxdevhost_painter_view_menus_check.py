# kx_add_test: FOCUS SHARDS 2
"""The right button and the row drags of the painter's views through window messages sent to
their windows: the columns view's (GVCS) menu by the data source (an external source, a
database selection, a stored procedure), with Expression... enabled only over a validation
cell and the cell under the mouse made current; a command chosen from it runs (Append Row,
saved and read back by gvtool); the data view's (GVDA) menu with Delete Row and Delete All
Rows grayed until it has rows, and without Retrieve for an "ADO Dataset" procedure; a row
of GVCS dragged by its number onto the layout becomes a column control there, while a press
on a name cell of an external source drags nothing and a drop outside the layout adds none;
the control list's (GVCL) right click opens the control's menu and its text items drag
while a line does not."""
import os

from kxcheck import Checks, run, run_share, temp_dir

checks = Checks()
root = "Software\\KxdevhostPainterViewMenus\\%d" % os.getpid()

SOURCE = (
    "release 17;\r\n"
    "gridvale(units=1 processing=0)\r\n"
    "header(height=80)\r\ndetail(height=40)\r\nsummary(height=0)\r\nfooter(height=0)\r\n"
    "table(column=(type=long name=b dbname=\"b\") column=(type=char(20) name=s dbname=\"s\")%s)\r\n"
    "text(band=header text=\"first\" x=\"20\" y=\"4\" height=\"16\" width=\"80\" name=t_first)\r\n"
    "line(band=header x1=\"1\" y1=\"30\" x2=\"100\" y2=\"30\" name=l_rule)\r\n"
)
EXTERNAL, SELECT, PROCEDURE = "", " retrieve=\"select b, s from t\"", " procedure=\"1 execute dbo.p\""
ADO = " procedure=\"ADO Dataset\""

# The columns grid: a 20-pixel header, then 20 pixels a row; the row number at x 1-30, the
# name at 31-191, the validation expression (column 7) at 517-677 for an external source.
ROW_NUMBER, NAME, VALIDATION = "get_row", "name", "validation"
WM_MOUSEACTIVATE, WM_RBUTTONDOWN, WM_RBUTTONUP = 33, 516, 517
CURRENT_ROW, CURRENT_COLUMN, ROW_COUNT = 1313, 1314, 1320


def at(x, y):
    return str((y << 16) | x)


def row_y(row):
    return 20 + 20 * (row - 1) + 10


def right_click(view, x, y, answer="-"):
    """A right click on the view's grid as the window system sends it; the menu is answered."""
    return ["--menu-answer", answer, "--send", "grid:" + view, str(WM_MOUSEACTIVATE), "0",
            str((WM_RBUTTONDOWN << 16) | 1), "--send", "grid:" + view, str(WM_RBUTTONDOWN), "2", at(x, y),
            "--send", "grid:" + view, str(WM_RBUTTONUP), "0", at(x, y)]


def painter(tmp, table, *args):
    source = os.path.join(tmp, "report.srd")
    with open(source, "wb") as f:
        f.write(b"\xff\xfe" + (SOURCE % table).encode("utf-16-le"))
    _, out = run("kxdevhost", "--reg-root", root, "--painter", "report", source, *args)
    lines = [line.strip() for line in out.splitlines() if line.strip()]
    return lines[lines.index("opened") + 1:]


def column_x(tmp, table, name):
    """The middle of the columns view's column NAME as the view lays it out (its columns
    are sized to their texts)."""
    lines = painter(tmp, table, "--frame-command", "3159", "--describe", "grid:GVCS", name + ".x",
                    "--describe", "grid:GVCS", name + ".width")
    return int(lines[-2]) + int(lines[-1]) // 2


def menus(lines):
    return [line for line in lines if line.startswith("menu ")]


def describe(report, *requests):
    args = [report]
    for request in requests:
        args += ["-d", request]
    _, out = run("gvtool", *args)
    return [line.strip() for line in out.splitlines() if line.strip()]


def controls(report, word):
    with open(report, "rb") as f:
        text = f.read()[2:].decode("utf-16-le")
    return [line for line in text.splitlines() if line.startswith(word + "(")]


def alone(test, *args):
    """The test as a part standing alone, in a folder of its own."""
    def part():
        with temp_dir() as tmp:
            test(tmp, *args)
    return part


# The columns view's menu by source and by the cell under the mouse.
EXTERNAL_MENU = "menu &Insert Row|&Append Row|&Delete Row||E&xpression..."
COLUMNS_MENUS = [
    ("external, name cell", EXTERNAL, NAME, 1, EXTERNAL_MENU + " (grayed)", (1, 1)),
    ("external, validation cell", EXTERNAL, VALIDATION, 2, EXTERNAL_MENU, (2, 7)),
    ("selection", SELECT, NAME, 2, "menu E&xpression... (grayed)||&Find...|Find &Next", (2, 1)),
    ("procedure", PROCEDURE, NAME, 1,
     "menu &Insert Row|&Delete Row||E&xpression... (grayed)|&Stored Procedure...", (1, 1)),
]


def columns_menu(tmp, label, table, column, row, menu, cell):
    x = column_x(tmp, table, column)
    lines = painter(tmp, table, "--frame-command", "3159", *right_click("GVCS", x, row_y(row)), "--send",
                    "grid:GVCS", str(CURRENT_ROW), "--send", "grid:GVCS", str(CURRENT_COLUMN))
    checks.equal("columns menu: " + label, menus(lines), [menu])
    checks.equal("current cell: " + label, [int(lines[-2]), int(lines[-1])], list(cell))


def append_row(tmp):
    # A command chosen from the menu runs: Append Row adds name_1 after the two columns.
    appended = os.path.join(tmp, "appended.srd")
    lines = painter(tmp, EXTERNAL, "--frame-command", "3159",
                    *right_click("GVCS", column_x(tmp, EXTERNAL, NAME), row_y(1), "20030"),
                    "--send", "grid:GVCS", str(ROW_COUNT), "--save-as-file", appended)
    # After the menu: the release's answer, then the row count.
    checks.equal("rows after Append Row", lines[lines.index(menus(lines)[0]) + 2], "3")
    checks.equal("appended column saved", describe(appended, "gridvale.column.count", "#3.name", "#3.coltype"),
                 ["3", "name_1", "char(10)"])


def data_menus(tmp):
    # The data view's menu: the row commands grayed without rows; Append Row from the menu
    # gives the grid its first row.
    data = "menu &Retrieve||&Insert Row|&Append Row|&Delete Row%s|Delete A&ll Rows%s||&ShareData"
    lines = painter(tmp, EXTERNAL, "--frame-command", "3160", *right_click("GVDA", 30, 20, "20030"), "--send",
                    "grid:GVDA", str(ROW_COUNT), *right_click("GVDA", 30, 20))
    checks.equal("data menus", menus(lines), [data % (" (grayed)", " (grayed)"), data % ("", "")])
    checks.equal("data rows after Append Row", lines[lines.index(menus(lines)[0]) + 2], "1")


def ado_menu(tmp):
    # An "ADO Dataset" procedure's data view retrieves nothing.
    lines = painter(tmp, ADO, "--frame-command", "3160", *right_click("GVDA", 30, 20))
    checks.equal("data menu of an ADO Dataset", menus(lines),
                 ["menu &Insert Row|&Append Row|&Delete Row (grayed)|Delete A&ll Rows (grayed)||&ShareData"])


# Row drags from the columns view: row 2 (s) by its number onto the layout's detail band
# becomes a column control of column 2; a name cell of an external source arms no drag;
# a drop on the columns view itself adds nothing.
ROW_DRAGS = (("row number onto the layout", ROW_NUMBER, "layout", "dragged", ["id=2"]),
             ("name cell", NAME, "layout", "no drag", []),
             ("onto the columns view", ROW_NUMBER, "GVCS", "dragged", []))


def row_drag(tmp, label, column, to, result, made):
    saved = os.path.join(tmp, "dragged.srd")
    x = column_x(tmp, EXTERNAL, column)
    lines = painter(tmp, EXTERNAL, "--frame-command", "3159", "--grid-drag", "GVCS", str(x), str(row_y(2)), to,
                    "200", "110", "--save-as-file", saved)
    checks.equal("drag: " + label, lines[1], result)
    columns = controls(saved, "column")
    checks.equal("column controls: " + label, [c.split()[1] for c in columns], made)
    if made:
        checks.equal("dropped column's band and name", ("band=detail" in columns[0], "name=s " in columns[0]),
                     (True, True))


def selection_drag(tmp):
    # A selection's rows are grabbed by their names as well.
    saved = os.path.join(tmp, "selection.srd")
    lines = painter(tmp, SELECT, "--frame-command", "3159", "--grid-drag", "GVCS", str(column_x(tmp, SELECT, NAME)),
                    str(row_y(1)),
                    "layout", "200", "110", "--save-as-file", saved)
    checks.equal("selection name cell drags", lines[1], "dragged")
    checks.equal("selection's dropped column", [c.split()[1] for c in controls(saved, "column")], ["id=1"])


def control_list(tmp):
    # The control list: item 0 is the text t_first, item 1 the line l_rule.
    lines = painter(tmp, EXTERNAL, "--frame-command", "3161", "--control-list", "--menu-answer", "-",
                    "--control-list-rclick", "0", "--control-list-drag", "0", "layout", "200", "110",
                    "--control-list-drag", "1", "layout", "200", "110")
    checks.equal("control list", lines[1:3], ["t_first|Text|", "l_rule|Line|"])
    checks.equal("control list menu", menus(lines),
                 ["menu Cu&t|&Copy|&Paste (grayed)|&Delete|D&uplicate||Bring to &Front|Send to &Back||P&roperties..."])
    checks.equal("control list drags", lines[-2:], ["dragged", "no drag"])


run_share(*[alone(columns_menu, *case) for case in COLUMNS_MENUS], alone(append_row), alone(data_menus),
          alone(ado_menu), *[alone(row_drag, *case) for case in ROW_DRAGS], alone(selection_drag), alone(control_list))
checks.done()
