# kx_add_test: FOCUS
"""The painter's commands on a rich-text report act on its active rich-text control, through
kxdevhost: the alignment commands align its paragraph; Select All, Select Columns (the next
input field), Select Left and Right (to the line's ends) select in it; the frame's text colour
and font tools colour and embolden the selection; the background colour goes to the input
fields' background while an input field is selected and to the text's background otherwise;
Cut, Copy, Paste, Delete and Undo edit it, Copy marking the report changed too. A click with
the today() tool inserts the fields gvdate, gvdate1, gvdate2 at the caret, with the page n of
n tool gvpage, with the column tool the column chosen in "Select Column" as <<name>>; the
tool goes back to select, so a click with it inserts nothing. A click into
the header makes it the active control: the colour tools act there and the detail drops its
selection. The saved report compiles in gvtool and describes the inserted fields' expressions
back."""
import os

from kxcheck import Checks, run, temp_dir

checks = Checks()

SOURCE = ("release 17;\r\ngridvale(processing=7 richtext.toolbar=yes richtext.backcolor=255 "
          "richtext.inputfieldbackcolor=65280)\r\n"
          "header(text=\"Top words\")\r\ndetail(text=\"Row <<who>> and more\")\r\nfooter(text=\"Bottom words\")\r\n"
          "table(column=(type=char(20) name=who dbname=\"who\") retrieve=\"select who from t\")\r\n"
          "column(band=detail id=1 name=who)\r\n")

# Commands of the frame (the module's alignment codes: 0 left, 1 right, 2 centre, 3 justified).
LEFT, RIGHT, CENTRE, JUSTIFY = "1092", "1094", "1096", "1098"
UNDO, CUT, COPY, PASTE, DELETE = "1258", "1260", "1262", "1264", "1266"
SELECT_ALL, SELECT_COLUMNS, SELECT_LEFT, SELECT_RIGHT = "1268", "3036", "3089", "3090"
TODAY, PAGE_OF_PAGES, COLUMN = "1750", "1748", "1742"


def steps(source, *items, saved=None):
    """kxdevhost's lines after "opened": each item a tuple of words (a leading "--" word is
    an option of its own, else an --rte step)."""
    args = ["--painter", "report", source]
    for item in items:
        args += list(item) if item[0].startswith("--") else ["--rte", *item]
    if saved:
        args += ["--save-as-file", saved]
    code, out = run("kxdevhost", *args, check=False)
    lines = [line.rstrip() for line in out.splitlines()]
    start = next((i + 1 for i, line in enumerate(lines) if line == "opened"), 0)
    return code, [line for line in lines[start:] if not line.startswith(("main ", "notice ", "broadcast "))]


def command(number):
    return ("--frame-command", number)


with temp_dir() as tmp:
    source = os.path.join(tmp, "rich.srd")
    with open(source, "wb") as f:
        f.write(b"\xff\xfe" + SOURCE.encode("utf-16-le"))

    # Alignment, selection, colour and font on the detail control (the caret starts at the end).
    code, lines = steps(source, ("click", "2", "3"), ("selection",),
                        command(SELECT_COLUMNS), ("selection",),
                        command(SELECT_RIGHT), ("selection",),
                        command(CENTRE), ("selection",), command(RIGHT), ("selection",),
                        command(JUSTIFY), ("selection",), command(LEFT), ("selection",),
                        command(SELECT_ALL), ("selection",),
                        ("color", "text", "255"), ("font", "4", "0", "x"), ("selection",),
                        ("font", "4", "0", "x"), ("selection",))
    results = [line for line in lines if line not in ("0", "1")]
    checks.equal("the commands select, align, colour and embolden in the detail", results, [
        "0 0 align=0 bold=0 color=0",
        "4 11 align=0 bold=0 color=0",      # Select Columns: <<who>>
        "11 20 align=0 bold=0 color=0",     # Select Right: from the caret to the line's end
        "11 20 align=2 bold=0 color=0", "11 20 align=1 bold=0 color=0",
        "11 20 align=3 bold=0 color=0", "11 20 align=0 bold=0 color=0",
        "0 21 align=0 bold=0 color=0",      # Select All, the closing paragraph mark too
        "0 21 align=0 bold=1 color=255",
        "0 21 align=0 bold=0 color=255"])

    # Select Left: from the caret to the line's start.
    code, lines = steps(source, ("click", "2", "3"), command(SELECT_COLUMNS), command(SELECT_LEFT),
                        ("selection",))
    checks.equal("Select Left from the field's end", lines[-1], "0 11 align=0 bold=0 color=0")

    # The background colour: of the input fields while one is selected, else of the text.
    code, lines = steps(source, ("click", "2", "3"), command(SELECT_COLUMNS), ("color", "back", "0xFF0000"),
                        ("option", "3083"), ("option", "3082"),
                        command(SELECT_RIGHT), command(SELECT_LEFT), ("color", "back", "0x00FFFF"),
                        ("option", "3083"), ("option", "3082"))
    checks.equal("background colours by the selection", [l for l in lines if l not in ("0", "1")],
                 [str(0xFF0000), "255", str(0xFF0000), str(0x00FFFF)])

    # Editing: Cut and Paste, Delete, Undo; Copy changes the report.
    code, lines = steps(source, ("--modified",), command(SELECT_ALL), command(COPY), ("--modified",),
                        ("click", "2", "3"), command(SELECT_COLUMNS), command(CUT), ("part", "detail"),
                        command(SELECT_RIGHT), command(PASTE), ("part", "detail"),
                        command(SELECT_ALL), command(DELETE), ("part", "detail"),
                        command(UNDO), ("part", "detail"))
    texts = [line for line in lines if not line.startswith("second=") and line not in ("0", "1")]
    modified = [line for line in lines if line.startswith("second=")]
    checks.equal("Copy marks the report changed", [m.split()[0] for m in modified[:2]],
                 ["second=0", "second=1"])
    checks.equal("cut, pasted, deleted and undone", texts,
                 ["Row  and more", "Row <<who>>", "", "Row <<who>>"])

    # The insert tools: today() three times, page n of n once, then the select tool.
    saved = os.path.join(tmp, "saved.srd")
    code, lines = steps(source, command(TODAY), ("click", "2", "3"), ("part", "detail"),
                        command(TODAY), ("click", "2000", "3"), command(TODAY), ("click", "1900", "3"),
                        command(PAGE_OF_PAGES), ("click", "1800", "3"), ("click", "1700", "3"),
                        ("part", "detail"), ("state",), saved=saved)
    texts = [line for line in lines if line not in ("0", "1")]
    checks.equal("the first today() field at the caret", texts[0], "<<gvdate>>Row <<who>> and more")
    checks.equal("each field named anew, nothing with the select tool", texts[1],
                 "<<gvdate>>Row <<who>> and more<<gvdate1>><<gvdate2>><<gvpage>>")
    checks.equal("the fields known", (texts[2], sorted(texts[3:])), (
        "header=1 fields=1 computes=4",
        ["field gvdate compute", "field gvdate1 compute", "field gvdate2 compute", "field gvpage compute",
         "field who input"]))
    code, out = run("gvtool", saved, "-d", "gvdate.expression", "-d", "gvdate2.expression",
                    "-d", "gvpage.expression", check=False)
    checks.equal("the saved report compiles and describes the fields", (code, out.splitlines()),
                 (0, ["today()", "today()", "'Page ' + page() + ' of ' + pageCount()"]))

    # The column tool: the column chosen in "Select Column" becomes an input field at the caret;
    # a cancelled choice inserts nothing.
    saved = os.path.join(tmp, "column.srd")
    code, lines = steps(source, ("--dialog", "?110*;110#1;1|2"), command(COLUMN), ("click", "2", "3"),
                        ("part", "detail"), command(COLUMN), ("click", "2000", "3"), ("part", "detail"),
                        ("state",), saved=saved)
    checks.equal("the column tool's dialog and its field", [l for l in lines if l not in ("0", "1")], [
        "DIALOG: Select Column", "110: who", "<<who>>Row <<who>> and more", "DIALOG: Select Column",
        "<<who>>Row <<who>> and more", "header=1 fields=1 computes=0", "field who input"])
    code, out = run("gvtool", saved, "-d", "gridvale.processing", check=False)
    checks.equal("the report with the column field compiles", (code, out.splitlines()), (0, ["7"]))

    # A click into the header makes it the active control; the detail drops its selection.
    code, lines = steps(source, command(SELECT_ALL), ("click", "2", "3", "header"), command(SELECT_ALL),
                        ("color", "text", "65280"), ("selection",), ("part", "header"))
    checks.equal("the header is the active control", [l for l in lines if l not in ("0", "1")],
                 ["0 10 align=0 bold=0 color=65280", "Top words"])

checks.done()
