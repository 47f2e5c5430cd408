# kx_add_test: FOCUS
"""Find and Zoom in the columns view (GVCS) and the data view (GVDA) through kxdevhost,
their dialogs driven by the --dialog watcher: Find moves the grid to the row it finds (any
case unless asked), Find Next and Find Previous go on from there and stay when nothing is
left; Zoom's choice becomes the grid's zoom; a cancelled dialog changes nothing."""
import os

from kxcheck import Checks, run, temp_dir

checks = Checks()
root = "Software\\KxdevhostPainterViewsFind\\%d" % os.getpid()

SOURCE = (
    "release 17;\r\n"
    "gridvale(units=1 processing=0)\r\n"
    "header(height=80)\r\ndetail(height=40)\r\nsummary(height=0)\r\nfooter(height=0)\r\n"
    "table(column=(type=long name=b dbname=\"b\") column=(type=char(20) name=s dbname=\"s\") "
    "column=(type=char(20) name=sum_s dbname=\"sum_s\"))\r\n"
    "column(band=detail id=1 x=\"20\" y=\"4\" height=\"16\" width=\"60\" name=b)\r\n"
)
FIND, NEXT, PREVIOUS, ZOOM = "20001", "20002", "20003", "20012"
CURRENT_ROW = "1313"


def painter(source, view, script, *commands):
    """The view opened, its rows typed (the data view), then each command followed by the
    grid's current row; the zoom last."""
    args = ["kxdevhost", "--reg-root", root, "--painter", "report", source]
    if view == "GVDA":
        args += ["--frame-command", "3160"] + ["--frame-command", "20030"] * 3
        for row, text in ((1, "first"), (2, "second"), (3, "Second")):
            args += ["--grid-type", "GVDA", str(row), "2", text]
    else:
        args += ["--frame-command", "3159"]
    args += ["--dialog", script]
    for command in commands:
        args += ["--frame-command", command]
        if command != ZOOM:
            args += ["--send", "grid:" + view, CURRENT_ROW]
    args += ["--describe", "grid:" + view, "gridvale.zoom"]
    _, out = run(*args)
    lines = [line.strip() for line in out.splitlines() if line.strip()]
    dialogs = [line for line in lines if line.startswith("DIALOG")]
    answers = [line for line in lines[lines.index(dialogs[0]) + 1:] if not line.startswith("DIALOG")] \
        if dialogs else lines[-1:]
    return dialogs, answers


with temp_dir() as tmp:
    source = os.path.join(tmp, "report.srd")
    with open(source, "wb") as f:
        f.write(b"\xff\xfe" + SOURCE.encode("utf-16-le"))

    for label, view, script, commands, want_dialogs, want in (
            ("data: find, next, next past the last", "GVDA", "211=s;212=second;1|116=150;1",
             (FIND, NEXT, NEXT, ZOOM), ["DIALOG: Find", "DIALOG: Zoom"], ["0", "2", "0", "3", "0", "3", "0", "150"]),
            ("data: match case", "GVDA", "211=s;212=Second;214;1", (FIND,), ["DIALOG: Find"], ["0", "3", "100"]),
            ("data: cancelled", "GVDA", "211=s;212=first;2|116=150;2", (FIND, ZOOM),
             ["DIALOG: Find", "DIALOG: Zoom"], ["0", "3", "0", "100"]),
            ("columns: find, previous past the first", "GVCS", "211=name;212=S;1|116=65;1",
             (FIND, PREVIOUS, NEXT, ZOOM), ["DIALOG: Find", "DIALOG: Zoom"],
             ["0", "2", "0", "2", "0", "2", "0", "65"])):
        dialogs, answers = painter(source, view, script, *commands)
        checks.equal(label + ": dialogs", dialogs, want_dialogs)
        checks.equal(label + ": rows and zoom", answers, want)

checks.done()
