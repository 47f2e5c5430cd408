# kx_add_test: FOCUS
"""The display-format and validation pages of a rich-text report's fields, as the rich-text
control's own sheet shows them (kxdevhost --rte format|validation in a sheet of its own): the
format page of an input field starts with its format ("[general]" without one), of a computed
field with the field's format too, and of a computed field of no such name with "[general]";
OK stores the typed format in the field, Cancel keeps it. The validation page of an input
field's column starts with the column's rule and message; OK stores both, an empty rule clears
the column's, Cancel keeps them. Each saved report compiles in gvtool and describes the values
back."""
import os
import re

from kxcheck import Checks, run, temp_dir

checks = Checks()

SOURCE = ("release 17;\r\ngridvale(processing=7)\r\n"
          "header(text=\"Top words\")\r\ndetail(text=\"Row <<who>> <<twice>>\")\r\nfooter(text=\"Bottom words\")\r\n"
          "table(column=(type=char(20) name=who dbname=\"who\" validation=\"len(who) > 1\" "
          "validationmsg=\"'too short'\") column=(type=number name=amount dbname=\"amount\") "
          "retrieve=\"select who, amount from t\")\r\n"
          "column(band=detail id=1 name=who format=\"!@@@@\")\r\n"
          "compute(band=detail name=twice expression=\"amount * 2\" format=\"#,##0.00\")\r\n")


def page(source, script, *words, saved=None):
    args = ["--painter", "report", source, "--dialog", script, "--rte", *words]
    if saved:
        if os.path.exists(saved):
            os.remove(saved)
        args += ["--save-as-file", saved]
    code, out = run("kxdevhost", *args, check=False)
    lines = [line.rstrip() for line in out.splitlines()]
    start = next((i + 1 for i, line in enumerate(lines) if line == "opened"), 0)
    lines = [l for l in lines[start:] if l and not l.startswith(("main ", "notice ", "broadcast "))]
    recorded = [l for l in lines if l.startswith(("DIALOG", "box ")) or re.match(r"\d+: ", l)]
    return recorded, [l for l in lines if l not in recorded]


def described(report, *requests):
    code, out = run("gvtool", report, *sum([["-d", r] for r in requests], []), check=False)
    return code, [line.strip() for line in out.splitlines()]


with temp_dir() as tmp:
    source = os.path.join(tmp, "rich.srd")
    with open(source, "wb") as f:
        f.write(b"\xff\xfe" + SOURCE.encode("utf-16-le"))
    saved = os.path.join(tmp, "saved.srd")
    formats = ("who.format", "twice.format")

    cases = [
        # (what, words, script, shown format, result, formats described back)
        ("an input field", ["format", "who", "input"], "?111;111=!@@@@@@;1", "111: !@@@@", "1",
         ['"!@@@@@@"', '#,##0.00']),
        ("a computed field", ["format", "twice", "compute"], "?111;111=0.0;1", "111: #,##0.00", "1",
         ['"!@@@@"', '0.0']),
        ("Cancel keeps the format", ["format", "who", "input"], "111=@;2", None, "0", ['"!@@@@"', '#,##0.00']),
        ("no such computed field", ["format", "nosuch", "compute"], "?111;2", "111: [general]", "0",
         ['"!@@@@"', '#,##0.00']),
    ]
    for what, words, script, shown, result, back in cases:
        recorded, results = page(source, script, *words, saved=saved)
        if shown:
            checks.true(what + ": shown %r" % recorded, shown in recorded)
        checks.equal(what + ": result and title", results[:2], [result, "title Format"])
        checks.equal(what + ": described back", described(saved, *formats), (0, back))

    rules = ("who.validation", "who.validationmsg")
    validations = [
        ("the column's rule shown, a new one stored", "?110;?120;110=len(who) > 3;120='longer';1",
         ["110: len(who) > 1", "120: 'too short'"], "1", ['len(who) > 3', "'longer'"]),
        ("an empty rule clears it", "110=;120=;1", [], "1", ["?", "?"]),
        ("Cancel keeps it", "110=len(who) > 9;2", [], "0", ['len(who) > 1', "'too short'"]),
    ]
    for what, script, shown, result, back in validations:
        recorded, results = page(source, script, "validation", "who", saved=saved)
        for line in shown:
            checks.true(what + ": shown %s" % line, line in recorded)
        checks.equal(what + ": result and title", results[:2], [result, "title Validation"])
        checks.equal(what + ": described back", described(saved, *rules), (0, back))

checks.done()
