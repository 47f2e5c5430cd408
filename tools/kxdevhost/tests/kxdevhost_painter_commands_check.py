# kx_add_test: FOCUS
"""The report painter's editing commands through kxdevhost: the alignment, spacing and
edit items follow the selection and the style once the layout view publishes its command
states (Select All in a free-form report enables Align Left; in a grid report Align Left
stays grayed while Top is enabled); the edit pane shows the selected text cut at 256
characters; Original Size tells the property list of the text's width and height; the
delete-object dialog (3123) answers Cancel with nothing queued and
deletes the queued library entry, which then no longer opens."""
import os

from kxcheck import Checks, fixture, run, temp_dir, windows_path

checks = Checks()
root = "Software\\KxdevhostPainterCommands\\%d" % os.getpid()
DATA = fixture("tools", "kxdevhost", "tests", "data", "painter")


def painter(*args):
    _, out = run("kxdevhost", "--reg-root", root, *args)
    return out.splitlines()


def menu_states(report, command, ids):
    args = ["--painter", "report", report]
    if command:
        args += ["--frame-command", str(command)]
    for i in ids:
        args += ["--menu", str(i)]
    lines = painter(*args, "--close")
    return [line for line in lines if line not in ("opened", "closed", "0")]


# Without a selection the alignment and delete items are grayed; Select All enables them
# in a free-form report.
free = os.path.join(DATA, "free1.srd")
checks.equal("free form, nothing selected", menu_states(free, None, [1774, 1780, 1786, 1266]),
             ["grayed Align Left", "grayed Top", "grayed Space Horizontally", "grayed &Delete\\tDel"])
checks.equal("free form, all selected", menu_states(free, 1268, [1774, 1780, 1786, 1266]),
             ["enabled Align Left", "enabled Top", "enabled Space Horizontally", "enabled &Delete\\tDel"])
# A grid report keeps its controls' columns: the horizontal alignments and spacing stay
# grayed for a group, the vertical ones follow it.
grid = os.path.join(DATA, "grid.srd")
checks.equal("grid, all selected", menu_states(grid, 1268, [1774, 1778, 1780, 1784, 1786, 1790, 1792]),
             ["grayed Align Left", "grayed Right", "enabled Top", "enabled Bottom", "grayed Space Horizontally",
              "grayed Size Width", "enabled Size Height"])

with temp_dir() as tmp:
    # The only text of the report selected: the edit pane shows it escaped, cut at 256.
    long_text = "w" * 300
    source = os.path.join(tmp, "one.srd")
    with open(source, "w", encoding="utf-16") as f:
        f.write("release 17;\r\ngridvale(units=1 processing=0)\r\nheader(height=40)\r\ndetail(height=20)\r\n"
                "summary(height=0)\r\nfooter(height=0)\r\ntable(column=(type=long name=a dbname=\"t.a\") "
                "retrieve=\"select a from t\")\r\n"
                "text(band=header text=\"%s\" x=\"1\" y=\"1\" height=\"10\" width=\"40\" name=t_x)\r\n" % long_text)
    lines = painter("--painter", "report", source, "--show-panes", "--frame-command", "3037", "--show-panes",
                    "--close")
    edits = [line for line in lines if line.startswith("pane edit")]
    checks.equal("edit pane before and after", len(edits), 2)
    checks.equal("nothing selected: empty pane", edits[0], "pane edit ")
    shown = edits[-1][len("pane edit "):]
    checks.equal("text cut at 256", shown, "w" * 256)

    # Original Size on the selected text tells the property list of its new width and
    # height; each --trace-props shows only what came since the last one.
    lines = painter("--painter", "report", source, "--frame-command", "3037", "--trace-props", "--frame-command",
                    "3207", "--trace-props", "--trace-props", "--close")
    checks.equal("original size traced", [line for line in lines if line.startswith("prop ")],
                 ["prop t_x Width", "prop t_x Height"])

    # The delete-object dialog: Cancel with nothing queued, the queued entry deleted.
    library = os.path.join(tmp, "t.kxl")
    run("kxlibtool", "create", library, "--unicode")
    run("gvtool", os.path.join(DATA, "free0.srd"), "--save-library", windows_path(library), "free0")
    opened = painter("--painter", "entry", library, "free0.srd", "--close")
    checks.equal("entry opens", opened[0], "opened")
    painter("--painter", "report", free, "--frame-command", "3123", "--close")
    checks.equal("cancelled: entry kept", painter("--painter", "entry", library, "free0.srd", "--close")[0], "opened")
    painter("--painter", "report", free, "--entry-answer", library, "free0.gvo", "0", "--frame-command", "3123", "--close")
    gone = painter("--painter", "entry", library, "free0.srd")
    checks.true("deleted: entry gone", "opened" not in gone)

checks.done()
