# kx_add_test: FOCUS
"""A rich-text report in the painter through kxdevhost --rte: the detail, header and footer
controls show the report's band texts; header and footer go off and on again; computed
fields are added once a name (a second field of a name, or one named as an input field, is
refused), deleted except the default date field, and their names checked; an empty
expression is refused with its box; Insert File inserts an RTF file (extension in any case)
as rich text and any other file as plain text, a dotted folder changing nothing, and a file
that is no RTF is refused; the band menus' Insert File commands insert into the header and
footer. The saved report keeps the report's rich-text settings, compiles
in gvtool, describes its fields back, and its detail text is RTF that unrtf reads with the
inserted words. The definition dialog takes its check boxes and colour lists on OK and keeps
the options it does not show; Cancel changes nothing. Random files inserted never crash the
painter."""
import os
import random
import subprocess

from kxcheck import Checks, run, temp_dir

checks = Checks()

SOURCE = ("release 17;\r\ngridvale(processing=7 richtext.toolbar=yes richtext.backcolor=255 "
          "richtext.inputfieldbackcolor=65280)\r\n"
          "header(text=\"Top words\")\r\ndetail(text=\"Row <<who>>\")\r\nfooter(text=\"Bottom words\")\r\n"
          "table(column=(type=char(20) name=who dbname=\"who\") retrieve=\"select who from t\")\r\n"
          "column(band=detail id=1 name=who)\r\n"
          "compute(band=detail name=twice expression=\"who + who\")\r\n")


def write(path, text):
    with open(path, "wb") as f:
        f.write(b"\xff\xfe" + text.encode("utf-16-le"))
    return path


def rte(source, *steps, script=None, saved=None):
    """kxdevhost's lines after "opened" for the --rte steps (each a tuple of words)."""
    args = ["--painter", "report", source]
    if script is not None:
        args += ["--dialog", script]
    for step in steps:
        args += ["--rte", *step]
    if saved:
        args += ["--save-as-file", saved]
    code, out = run("kxdevhost", *args, check=False)
    lines = [line.rstrip() for line in out.splitlines()]
    start = next((i + 1 for i, line in enumerate(lines) if line == "opened"), 0)
    return code, [line for line in lines[start:]
                  if line and not line.startswith(("main ", "notice ", "broadcast "))]


def describe(path, *paths):
    args = [path]
    for p in paths:
        args += ["-d", p]
    code, out = run("gvtool", *args, check=False)
    return code, out.splitlines()


def unrtf(text, folder):
    path = os.path.join(folder, "detail.rtf")
    with open(path, "w", encoding="latin-1", errors="replace") as f:
        f.write(text)
    proc = subprocess.run(["unrtf", "--text", path], stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    return proc.returncode, proc.stdout.decode("latin-1")


with temp_dir() as tmp:
    source = write(os.path.join(tmp, "rich.srd"), SOURCE)
    saved = os.path.join(tmp, "saved.srd")

    code, lines = rte(source, ("state",), ("part", "header"), ("part", "detail"), ("part", "footer"),
                      ("hf", "1"), ("hf", "0"), ("state",), ("part", "header"), ("hf", "0"), ("hf", "1"),
                      ("part", "header"), ("part", "footer"))
    checks.equal("controls over the bands, header and footer off and on", lines, [
        "header=1 fields=1 computes=1", "field who input", "field twice compute",
        "Top words", "Row <<who>>", "Bottom words",
        "1", "1", "header=0 fields=1 computes=1", "field who input", "field twice compute", "!",
        "0", "1", "Top words", "Bottom words"])

    # Computed fields: one field a name, the default date field kept, names checked.
    code, lines = rte(source, ("add-compute", "Total", "1 + 2"), ("add-compute", "TOTAL", "3"),
                      ("add-compute", "Who", "4"), ("add-compute", "Twice", "5"),
                      ("add-compute", "GVDATE", "today()"), ("delete-compute", "gvdate"),
                      ("delete-compute", "twice"), ("delete-compute", "twice"),
                      ("verify-name", "who"), ("verify-name", "total"), ("verify-name", "9x"),
                      ("verify-name", "fresh"), ("state",), saved=saved)
    checks.equal("computed fields added, refused, deleted and names checked", lines[:13], [
        "1", "0", "0", "0", "1", "0", "1", "0", "1", "0", "0", "1",
        "header=1 fields=1 computes=2"])
    checks.equal("the fields left", sorted(lines[13:16]),
                 ["field gvdate compute", "field total compute", "field who input"])
    with open(saved, "rb") as f:
        text = f.read().decode("utf-16")
    for setting in ("richtext.headerfooter=yes", "richtext.toolbar=yes", "richtext.backcolor=255",
                    "richtext.inputfieldbackcolor=65280", "richtext.wordwrap=yes"):
        checks.true("the saved report keeps %s" % setting, setting in text)
    code, out = describe(saved, "gridvale.processing", "total.expression", "gvdate.expression",
                         "twice.expression", "gridvale.header.text")
    checks.equal("the saved report compiles and describes its fields", (code, out[:4]),
                 (0, ["7", "1 + 2", "today()", "!"]))
    checks.true("the header's text kept", "Top words" in "\n".join(out[4:]))

    # An empty expression is refused with its box; a valid one gives its type.
    code, lines = rte(source, ("verify-expr", "\t \t"), ("verify-expr", "who + 'x'"),
                      ("verify-expr", "nosuch("), script="1|1|1")
    boxes = [line for line in lines if line.startswith("box ")]
    results = [line for line in lines if not line.startswith(("box ", "DIALOG"))]
    checks.equal("expressions checked", results, ["0", "1", "0"])
    checks.true("the empty expression's box", any("NULL expression is not valid." in b for b in boxes))

    # Insert File: by the extension, in any case, past a dotted folder; no RTF refused.
    folder = os.path.join(tmp, "a.rtf.d")
    os.mkdir(folder)
    rich_file = os.path.join(tmp, "Inserted.RTF")
    with open(rich_file, "w") as f:
        f.write("{\\rtf1\\ansi Bold \\b fresh\\b0  words\\par}")
    plain_file = os.path.join(folder, "notes")
    with open(plain_file, "w") as f:
        f.write("{\\rtf1 plain notes")
    text_file = os.path.join(tmp, "words.txt")
    with open(text_file, "w") as f:
        f.write("typed lines")
    bad_file = os.path.join(tmp, "broken.rtf")
    with open(bad_file, "w") as f:
        f.write("{\\rtf1 never closed {{{")
    code, lines = rte(source, ("insert-file", rich_file), ("insert-file", plain_file),
                      ("insert-file", text_file), ("insert-file", bad_file),
                      ("insert-file", os.path.join(tmp, "missing.rtf")), ("part", "detail"), saved=saved)
    checks.equal("files inserted by extension", lines[:5], ["1", "1", "1", "-1", "-1"])
    checks.true("the texts inserted", all(w in lines[5] for w in ("fresh", "{\\rtf1 plain notes", "typed lines")))
    code, out = describe(saved, "gridvale.detail.text")
    checks.equal("the saved report compiles", code, 0)
    # The describe answer writes each backslash as ~\\.
    rtf = "\n".join(out).replace("~\\", "\\")
    checks.true("the detail is RTF", rtf.startswith("{\\rtf"))
    code, words = unrtf(rtf, tmp)
    checks.equal("unrtf reads the detail", code, 0)
    for word in ("Row", "fresh", "words", "typed lines"):
        checks.true("unrtf shows %r" % word, word in words)

    # The band menus' Insert File: the header's and the footer's controls take the file
    # chosen, by its extension; a cancelled choice changes nothing.
    _, out = run("kxdevhost", "--painter", "report", source, "--file-answer", text_file, "--frame-command", "3125",
                 "--rte", "part", "header", "--file-answer", rich_file, "--frame-command", "3126", "--rte", "part",
                 "footer", "--file-answer", "-", "--frame-command", "3124", "--rte", "part", "detail", check=False)
    parts = [line for line in out.splitlines() if line.startswith(("Top", "Bottom", "Row"))]
    checks.equal("band Insert File commands", len(parts), 3)
    checks.true("the header took the text file", len(parts) > 0 and "typed lines" in parts[0])
    checks.true("the footer took the RTF file as rich text",
                len(parts) > 1 and "fresh" in parts[1] and "\\rtf" not in parts[1])
    checks.equal("a cancelled choice leaves the detail", parts[2:], ["Row <<who>>"])

    # The definition dialog: the check boxes and colour lists to OK; the options it does not
    # show keep the record's values; the input-field list starts at the light input colour.
    def definition(script, preset=None):
        args = ["--painter", "report", source, "--dialog", script, "--dlg", "richtext-def"]
        if preset:
            args.append(preset)
        _, out = run("kxdevhost", *args, check=False)
        lines = [line.rstrip() for line in out.splitlines()]
        start = next((i for i, line in enumerate(lines) if line.startswith("DIALOG:")), len(lines))
        return lines[start:start + 20]

    fields = definition("?2815;?2814;2806;2819;2808;2815=Red;1",
                        "pictureframe=1,inputfieldnamesvisible=1,inputfieldsvisible=0,backcolor=65280")
    checks.equal("definition: the dialog and its lists", fields[:3],
                 ["DIALOG: RichText Definition", "2815: Green", "2814: %d" % 0x40FFFFFF])
    checks.equal("definition: OK takes the boxes, keeps what it does not show", fields[3:], [
        "1", "wordwrap=1", "popmenu=1", "pictureframe=1", "headerfooter=1", "inputfieldnamesvisible=1",
        "inputfieldsvisible=0", "tabsvisible=0", "spacesvisible=1", "returnsvisible=0", "rulerbar=0", "tabbar=0",
        "toolbar=1", "displayonly=0", "measure=1000", "backcolor=255", "inputfieldbackcolor=%d" % 0x40FFFFFF])
    fields = definition("2806;2810;2815=Red;2", "wordwrap=1")
    checks.equal("definition: Cancel leaves the record", fields[1:6],
                 ["0", "wordwrap=1", "popmenu=1", "pictureframe=0", "headerfooter=1"])
    checks.equal("definition: Cancel leaves the colours", fields[16:18],
                 ["backcolor=16777215", "inputfieldbackcolor=16777215"])

    # Random files: inserted or refused, never a crash.
    rng = random.Random(87)
    for round_ in range(5):
        path = os.path.join(tmp, "fuzz%d.%s" % (round_, rng.choice(["rtf", "txt", "RTF"])))
        body = rng.choice([b"{\\rtf1", b"", b"{", b"\\"]) + bytes(rng.randrange(256) for _ in range(rng.randint(0, 600)))
        with open(path, "wb") as f:
            f.write(body)
        code, lines = rte(source, ("insert-file", path), ("state",))
        checks.true("random file %d: inserted or refused" % round_,
                    code == 0 and lines[:1] in (["1"], ["-1"]) and lines[1:2] == ["header=1 fields=1 computes=1"])

checks.done()
