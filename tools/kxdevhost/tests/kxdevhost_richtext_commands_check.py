# kx_add_test: FOCUS
"""The painter's commands on a rich-text report act on its active rich-text control, through
kxdevhost: the alignment commands align its paragraph; Select All, Select Columns (the next
input field), Select Left and Right (to the line's ends) select in it; the frame's text colour
and font tools colour and embolden the selection; the background colour goes to the input
fields' background while an input field is selected and to the text's background otherwise;
Cut, Copy, Paste, Delete and Undo edit it, Copy marking the report changed too. A click with
the today() tool inserts the fields gvdate, gvdate1, gvdate2 at the caret, with the page n of
n tool gvpage, with the column tool the column chosen in "Select Column" as <<name>>; the
tool goes back to select, so a click with it inserts nothing. The picture tool puts the chosen
picture file at the caret (its bytes kept through saves and loads, read back with gvtool); the
computed-field tool runs the control's own field dialog. A click into
the header makes it the active control: the colour tools act there and the detail drops its
selection. The saved report compiles in gvtool and describes the inserted fields' expressions
back."""
import os
import re
import struct
import zlib

from kxcheck import Checks, run, temp_dir, windows_path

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
TODAY, PAGE_OF_PAGES, COLUMN, PICTURE, COMPUTED = "1750", "1748", "1742", "1436", "1738"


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

    # The picture tool: the picture file chosen goes in at the caret, its bytes kept through a
    # save, a load of the saved report and a second save; a file of no picture kind is refused
    # with a message and changes nothing.
    png = os.path.join(tmp, "dot.png")
    ihdr = struct.pack(">IIBBBBB", 3, 2, 8, 2, 0, 0, 0)
    idat = zlib.compress(b"".join(b"\x00" + b"\xff\x00\x00" * 3 for _ in range(2)))
    picture = b"\x89PNG\r\n\x1a\n" + b"".join(
        struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
        for kind, data in ((b"IHDR", ihdr), (b"IDAT", idat), (b"IEND", b"")))
    with open(png, "wb") as f:
        f.write(picture)
    words = os.path.join(tmp, "words.png")
    with open(words, "w") as f:
        f.write("no picture")
    first, second = os.path.join(tmp, "picture.srd"), os.path.join(tmp, "again.srd")
    code, lines = steps(source, ("--resource-answer", png), command(PICTURE), ("click", "2", "3"),
                        ("--modified",), ("part", "detail"), saved=first)
    checks.equal("the picture tool asks for a picture and marks the report changed",
                 [l.split()[0] for l in lines if l.startswith(("resource-browser", "second="))],
                 ["resource-browser", "second=1"])
    checks.equal("the picture stands at the caret (a blank in the plain text)",
                 [l for l in lines if l not in ("0", "1")][-1], " Row <<who>> and more")
    run("kxdevhost", "--painter", "report", first, "--save-as-file", second, check=False)

    def picture_bytes(path):
        code, out = run("gvtool", path, "-d", "gridvale.detail.text", check=False)
        text = out.replace("~\\", "\\")
        found = re.search(r"\{\\pict\\pngblip\\picw3\\pich2\s([0-9a-f\s]*)\}", text)
        return code, bytes.fromhex("".join(found.group(1).split())) if found else None
    checks.equal("the saved report keeps the picture's bytes", picture_bytes(first), (0, picture))
    checks.equal("and so does the report saved again", picture_bytes(second), (0, picture))
    code, lines = steps(source, ("--resource-answer", words), command(PICTURE), ("click", "2", "3"),
                        ("part", "detail"))
    checks.equal("a file of no picture kind is refused", [l for l in lines if l.startswith("box ")] + lines[-1:], [
        "box Gridvale|The file " + windows_path(words) + " holds no picture this editor can show.",
        "Row <<who>> and more"])

    # The computed-field tool: the control's own dialog names the field and checks its
    # expression; the field stands at the caret and the saved report describes it; a name that
    # is no name is refused (the dialog then stays open until cancelled) and adds nothing.
    saved = os.path.join(tmp, "computed.srd")
    code, lines = steps(source, ("--dialog", "2021=Total;2022=1 + 1;1|2021=1bad;2022=2;1|1"),
                        command(COMPUTED), ("click", "2", "3"), ("part", "detail"),
                        command(COMPUTED), ("click", "2", "3"), ("part", "detail"), ("state",), saved=saved)
    checks.equal("the computed-field tool's dialog and its field", [l for l in lines if l not in ("0", "1")], [
        "DIALOG: Computed Field", "<<total>>Row <<who>> and more",
        "DIALOG: Computed Field", "DIALOG: Computed Field", "<<total>>Row <<who>> and more",
        "header=1 fields=1 computes=1", "field who input", "field total compute"])
    code, out = run("gvtool", saved, "-d", "total.expression", check=False)
    checks.equal("the saved report describes the computed field", (code, out.splitlines()), (0, ["1 + 1"]))

    # A click into the header makes it the active control; the detail drops its selection.
    code, lines = steps(source, command(SELECT_ALL), ("click", "2", "3", "header"), command(SELECT_ALL),
                        ("color", "text", "65280"), ("selection",), ("part", "header"))
    checks.equal("the header is the active control", [l for l in lines if l not in ("0", "1")],
                 ["0 10 align=0 bold=0 color=65280", "Top words"])

checks.done()
