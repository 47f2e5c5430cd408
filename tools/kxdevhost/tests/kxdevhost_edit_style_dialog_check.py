# kx_add_test: FOCUS SCREEN
"""The column edit style dialog (3443) through kxdevhost --dlg editstyle and the watcher, over
a column of each kind: the Style list's six kinds with the column's kind selected, the page's
row 1 holding the column's settings, OK applying the page (the modify text of what it
applied, which gvtool takes and describes back), Cancel applying nothing, a kind switch
showing the new kind's page with its defaults, and each page's refusals (a box, the dialog
still open): radio buttons with one display value, a check box without its ON value, a
drop-down report without its display column (also after another report was named, which
empties its display and data columns). The dialog of each kind as the screen shows it
(!PATH) holds its page."""
import os
import re

from PIL import Image

from kxcheck import Checks, run, temp_dir

checks = Checks()

SOURCE = ("release 17;\r\ngridvale(units=1 processing=0)\r\nheader(height=20)\r\ndetail(height=20)\r\n"
          "summary(height=0)\r\nfooter(height=0)\r\n"
          "table(column=(type=char(10) name=e dbname=\"e\")"
          " column=(type=char(10) name=l dbname=\"l\" values=\"One\tA/Two\tB/\")"
          " column=(type=char(1) name=c dbname=\"c\")"
          " column=(type=long name=r dbname=\"r\" values=\"One\t1/Two\t2/\")"
          " column=(type=long name=g dbname=\"g\")"
          " retrieve=\"select e, l, c, r, g from x\")\r\n"
          "column(band=detail id=1 x=\"10\" y=\"2\" height=\"16\" width=\"40\" name=e edit.limit=5 edit.format=\"###\")\r\n"
          "column(band=detail id=2 x=\"60\" y=\"2\" height=\"16\" width=\"40\" name=l ddlb.limit=4 ddlb.sorted=yes)\r\n"
          "column(band=detail id=3 x=\"110\" y=\"2\" height=\"16\" width=\"40\" name=c checkbox.text=\"Hired\" "
          "checkbox.on=\"Y\" checkbox.off=\"N\")\r\n"
          "column(band=detail id=4 x=\"160\" y=\"2\" height=\"16\" width=\"40\" name=r radiobuttons.columns=3)\r\n"
          "column(band=detail id=5 x=\"210\" y=\"2\" height=\"16\" width=\"40\" name=g dddw.name=people "
          "dddw.displaycolumn=name dddw.datacolumn=id dddw.lines=12)\r\n")
KINDS = "CheckBox\tDropDownGV\tDropDownListBox\tEdit\tEditMask\tRadioButtons"
PAGES = {"e": 115, "l": 117, "c": 114, "r": 116, "g": 118}
SELECTED = {"e": "Edit", "l": "DropDownListBox", "c": "CheckBox", "r": "RadioButtons", "g": "DropDownGV"}


def dialogs(path, runs):
    """Runs each (column, script) as --dialog SCRIPT --dlg editstyle COLUMN in one host: for
    each, the watcher's lines, the result and the applied modify text ("-" for none)."""
    args = ["--painter", "report", path]
    for column, script in runs:
        args += ["--dialog", script, "--dlg", "editstyle", column]
    _, out = run("kxdevhost", *args)
    lines = [line.rstrip("\r") for line in out.split("\n") if line.strip()]
    lines = lines[lines.index("opened") + 1:]
    parts, part = [], []
    for line in lines:
        if line.startswith("modify "):
            parts.append((part[:-1], part[-1] if part else None, line[len("modify "):].replace("\\t", "\t")))
            part = []
        else:
            part.append(line)
    return parts + [([], None, None)] * (len(runs) - len(parts))


with temp_dir() as tmp:
    path = os.path.join(tmp, "styles.srd")
    with open(path, "w", newline="") as f:
        f.write(SOURCE)
    shots = {column: os.path.join(tmp, "%s.bmp" % column) for column in PAGES}
    runs = [(column, "?113*;?113;?%d@1,1;!%s;1" % (page, shots[column])) for column, page in PAGES.items()]
    runs += [
        ("e", "?115@1,1;?115@1,4;2"),
        ("g", "?118@1,1;?118@1,2;?118@1,3;?118@1,17;2"),
        ("e", "115@1,1=9;1"),
        ("e", "115@1,1=9;2"),
        ("e", "113=RadioButtons;?116@1,1;120@1,1=Yes;120@1,2=Y;121;120@2,1=No;120@2,2=N;1"),
        ("r", "120@2,1=;120@2,2=;1;2"),
        ("c", "114@1,6=;1;2"),
        ("g", "118@1,2=;1;2"),
        # Another report named: its display and data columns start empty.
        ("g", "118@1,1=cities;?118@1,1;?118@1,2;?118@1,3;1;2"),
    ]
    answers = dialogs(path, runs)
    for (column, page), (lines, result, modify) in zip(PAGES.items(), answers):
        shot = shots[column]
        checks.true("%s: the dialog opens: %r" % (column, lines), "DIALOG: Edit Style" in lines)
        checks.true("%s: the Style list's kinds" % column, "113: " + KINDS in lines)
        checks.true("%s: the column's kind is selected: %r" % (column, lines), "113: " + SELECTED[column] in lines)
        checks.equal("%s: OK's result" % column, result, "1")
        checks.true("%s: OK applied a modify text" % column, modify is not None and modify != "-")
        if modify and modify != "-":
            code, out = run("gvtool", path, "-m", modify, "-d", column + ".edit.style", check=False)
            checks.equal("%s: gvtool takes the applied text" % column, (code, out.split("\n")[0]), (0, ""))
        if os.path.exists(shot):
            image = Image.open(shot).convert("RGB")
            checks.true("%s: the screen shows the dialog" % column, image.size[0] > 300 and image.size[1] > 200)
            checks.true("%s: the page is drawn" % column, len(set(image.getdata())) > 8)
        else:
            checks.true("%s: the dialog was drawn" % column, False)

    # Row 1 of each page holds the column's settings.
    lines, _, _ = answers[5]
    checks.true("the edit page's limit and format: %r" % lines, "115@1,1: 5" in lines and "115@1,4: ###" in lines)
    lines, _, _ = answers[6]
    for cell in ("118@1,1: people", "118@1,2: name", "118@1,3: id", "118@1,17: 12"):
        checks.true("the drop-down report page's %s: %r" % (cell, lines), cell in lines)

    # OK applies what the page holds: the edit's limit changed on the page.
    lines, result, modify = answers[7]
    checks.equal("the changed limit's result", result, "1")
    checks.true("the changed limit is applied: %r" % modify, modify and "e.edit.limit=9\t" in modify)
    # Cancel applies nothing.
    lines, result, modify = answers[8]
    checks.equal("Cancel's result and text", (result, modify), ("0", "-"))
    # A kind switch shows the new kind's page with its defaults; OK applies the new kind.
    lines, result, modify = answers[9]
    checks.true("radio buttons start with one column across: %r" % lines, "116@1,1: 1" in lines)
    checks.true("the switch applies radio buttons: %r" % modify,
                modify and "e.radiobuttons.columns=1\t" in modify and "e.values='Yes~tY/No~tN/'" in modify)

    # Refusals: a box, the dialog still open (Cancel then ends it with 0).
    refusals = [
        ("r", "At least 2 display values must be entered."),
        ("c", "Need ON data value."),
        ("g", "Need Gridvale display column name."),
    ]
    for (column, message), (lines, result, modify) in zip(refusals, answers[10:]):
        checks.true("%s: refused with %r: %r" % (column, message, lines), any(message in line for line in lines))
        checks.equal("%s: the refused dialog ends by Cancel" % column, (result, modify), ("0", "-"))
    lines, result, modify = answers[13]
    checks.true("another report: its column cells emptied: %r" % lines,
                all(cell in lines for cell in ("118@1,1: cities", "118@1,2: ", "118@1,3: ")))
    checks.true("another report: OK needs a display column: %r" % lines,
                any("Need Gridvale display column name." in line for line in lines))
    checks.equal("another report: ended by Cancel", (result, modify), ("0", "-"))

checks.done()
