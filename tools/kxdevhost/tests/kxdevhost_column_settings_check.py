# kx_add_test: FOCUS
"""The painter's Column Specifications (3097) and Data Retained On Save (3094) commands
through kxdevhost and the watcher, each saved report read back by gvtool: the grid shows the
columns with their type texts; initial values, validation rules and messages edited and
saved (quotes and tildes whole); a message that is no string refused with its box, the
dialog still open; Cancel changing nothing; rows added in the retained-rows grid stored with
the report, and every row deleted removing them."""
import os

from kxcheck import Checks, run, temp_dir

checks = Checks()
root = "Software\\KxdevhostColumnSpecs\\%d" % os.getpid()

SOURCE = (
    "release 17;\r\n"
    "gridvale(units=1 processing=0)\r\n"
    "header(height=40)\r\ndetail(height=40)\r\nsummary(height=0)\r\nfooter(height=0)\r\n"
    "table(column=(type=long name=a dbname=\"t.a\") column=(type=char(20) name=b dbname=\"t.b\" initial=\"x\") "
    "column=(type=decimal(2) name=c dbname=\"t.c\") retrieve=\"select a, b, c from t\")\r\n"
    "column(band=detail id=1 x=\"20\" y=\"4\" height=\"16\" width=\"60\" name=a)\r\n"
)


def write(folder, name, text):
    path = os.path.join(folder, name)
    with open(path, "wb") as f:
        f.write(b"\xff\xfe" + text.encode("utf-16-le"))
    return path


def edit(source, saved, command, script):
    """The dialog's recorded lines (from its caption on)."""
    _, out = run("kxdevhost", "--reg-root", root, "--painter", "report", source, "--dialog", script,
                 "--frame-command", command, "--save-as-file", saved)
    lines = [line.rstrip() for line in out.splitlines() if line.strip()]
    start = next((i for i, line in enumerate(lines) if line.startswith("DIALOG:")), len(lines))
    return lines[start:]


def describe(report, *requests):
    args = [report]
    for request in requests:
        args += ["-d", request]
    _, out = run("gvtool", *args)
    return [line.strip() for line in out.splitlines()]


with temp_dir() as tmp:
    source = write(tmp, "report.srd", SOURCE)
    saved = os.path.join(tmp, "saved.srd")

    lines = edit(source, saved, "3097", "?111@1,1;?111@1,2;?111@2,2;?111@2,6;?111@3,2;?111@3,9;"
                                        "111@1,7=a > 0;111@1,8='a must be positive';111@3,6=5;1")
    checks.equal("the columns and their types", lines[:7], [
        "DIALOG: Column Specifications", "111@1,1: a", "111@1,2: long", "111@2,2: char(20)", "111@2,6: x",
        "111@3,2: decimal(2)", "111@3,9: t.c"])
    checks.equal("the edited texts saved", describe(saved, "a.validation", "a.validationmsg", "c.initial", "b.initial"),
                 ["a > 0", "'a must be positive'", "5", "x"])

    message = "'it~'s \"~~ done'"
    edit(source, saved, "3097", "111@2,8=%s;1" % message)
    checks.equal("quotes and tildes reach the source whole", describe(saved, "b.validationmsg"), [message])

    lines = edit(source, saved, "3097", "111@1,8=1 + 2;1;?111@1,8;111@1,8='fixed';1")
    checks.true("a number message refused with its box",
                any(line.startswith("box ") and "Validation message must result in a string." in line
                    for line in lines))
    checks.true("the dialog stayed open", "111@1,8: 1 + 2" in lines)
    checks.equal("the fixed message saved", describe(saved, "a.validationmsg"), ["'fixed'"])

    edit(source, saved, "3097", "111@1,7=a > 9;2")
    checks.equal("Cancel changes nothing", describe(saved, "a.validation", "b.initial"), ["?", "x"])

    rows = os.path.join(tmp, "rows.srd")
    lines = edit(source, rows, "3094", "?115@1,1;110;110;115@1,1=7;115@1,2=seven;115@2,1=8;1")
    checks.equal("the retained-rows dialog", lines[0], "DIALOG: Data Retained On Save")
    with open(rows, "rb") as f:
        text = f.read().decode("utf-16")
    checks.true("the rows are stored with the report", "seven" in text)
    checks.equal("the stored rows load", describe(rows, "evaluate('rowcount()', 1)"), ["2"])

    cleared = os.path.join(tmp, "cleared.srd")
    edit(rows, cleared, "3094", "117;1")
    with open(cleared, "rb") as f:
        text = f.read().decode("utf-16")
    checks.true("every row cleared: none stored", "seven" not in text)

checks.done()
