# kx_add_test: FOCUS
"""The "Ink Picture Database Setup" dialog of an ink picture control through kxdevhost --dlg
ink and the watcher: it shows the control's table, columns and key clause; OK refuses, in
order, a missing table (3632), ink column (8464) and key clause (3634) and the same column for
ink and background (8466, any case), each with the focus on its field and the dialog open; in
a report of three rows in its detail a row of 0, 4 or "x" is refused (8468) and 2 is stored;
the columns are stored up to their first blank. Reopening the dialog on the same table keeps
the control's ink options; another table gives the ink defaults of a new control. Cancel
changes nothing. The saved report compiles in gvtool and describes the settings back. Random
texts are refused or stored in a report that compiles."""
import os
import random

from kxcheck import Checks, run, temp_dir

checks = Checks()


def source(rows=1):
    head = "gridvale(units=1 processing=0%s)" % (" rows_per_detail=%d" % rows if rows > 1 else "")
    return ("release 17;\r\n" + head + "\r\nheader(height=20)\r\ndetail(height=80)\r\nsummary(height=0)\r\n"
            "footer(height=0)\r\n"
            "table(column=(type=char(10) name=city dbname=\"t.city\") column=(type=blob name=pic dbname=\"t.pic\") "
            "column=(type=blob name=back dbname=\"t.back\") retrieve=\"select city, pic, back from t\")\r\n"
            "inkpic(band=detail name=ip id=2 x=\"10\" y=\"4\" height=\"60\" width=\"100\" table=\"t\" "
            "keyclause=\"city = :city\" backimage=\"\" inkpic.eraserwidth=99 ink.pentip=1)\r\n")


def write(path, text):
    with open(path, "wb") as f:
        f.write(b"\xff\xfe" + text.encode("utf-16-le"))
    return path


def ink(report, saved, script):
    if os.path.exists(saved):
        os.remove(saved)
    _, out = run("kxdevhost", "--painter", "report", report, "--dialog", script, "--dlg", "ink", "ip",
                 "--save-as-file", saved, check=False)
    lines = [line.rstrip() for line in out.splitlines() if line.strip()]
    start = next((i for i, line in enumerate(lines) if line.startswith("DIALOG:")), len(lines))
    shown = [line for line in lines[start:] if not line.startswith(("main ", "notice ", "broadcast "))]
    return shown[:-1]  # the last line is the save's


def settings(saved, *names):
    code, out = run("gvtool", saved, *sum((["-d", "ip." + n] for n in names), []), check=False)
    return code, out.splitlines()


with temp_dir() as tmp:
    one = write(os.path.join(tmp, "one.srd"), source())
    three = write(os.path.join(tmp, "three.srd"), source(3))
    saved = os.path.join(tmp, "saved.srd")

    lines = ink(one, saved, "?110;?111;?112;?113;110=;1;?focus;110=t;111=;1;?focus;111=pic;112=;1;?focus;"
                            "112=id = :id;113=PIC  blob;1;?focus;113=back  blob;1")
    checks.equal("shown, then each refusal in order", lines, [
        "DIALOG: Ink Picture Database Setup", "110: t", "111:", "112: city = :city", "113:",
        "box Gridvale|Table name must be provided.", "focus: 110",
        "box Gridvale|Blob column name must be provided for ink data.", "focus: 111",
        "box Gridvale|Key clause must be provided.", "focus: 112",
        "box Gridvale|Blob column name for ink data must be different than the name of the image.", "focus: 113",
        "1"])
    code, out = settings(saved, "table", "keyclause", "backimage", "inkpic.eraserwidth", "ink.pentip",
                         "row_in_detail")
    checks.equal("the same table keeps the ink options, columns to their blank", (code, out[:5]),
                 (0, ["t", "id = :id", "back", "99", "1"]))

    lines = ink(one, saved, "110=t2;111=pic  blob;1")
    with open(saved, "rb") as f:
        checks.true("the ink column up to its blank", 'dbname="pic"' in f.read().decode("utf-16"))
    code, out = settings(saved, "table", "inkpic.eraserwidth", "ink.pentip", "ink.width", "inkpic.picturesizemode",
                         "inkpic.backcolor", "ink.antialiased")
    checks.equal("another table: the ink defaults", (lines[-1:], code, out),
                 (["1"], 0, ["t2", "212", "0", "53", "2", "16777215", "yes"]))

    lines = ink(one, saved, "110=t9;111=x;2")
    code, out = settings(saved, "table", "inkpic.eraserwidth")
    checks.equal("Cancel changes nothing", (lines[-1:], out), (["0"], ["t", "99"]))

    for row, refused in (("0", True), ("4", True), ("x", True), ("", True), ("2", False)):
        lines = ink(three, saved, "111=pic;115=%s;1;?focus;2" % row)
        if refused:
            checks.equal("three rows: %r refused" % row, lines[1:3],
                         ["box Gridvale|Invalid 'row in detail' value.", "focus: 115"])
        else:
            with open(saved, "rb") as f:
                text = f.read().decode("utf-16")
            checks.equal("three rows: 2 stored", (lines[-1:], "row_in_detail=2 " in text), (["1"], True))
    lines = ink(one, saved, "111=pic;1")
    with open(saved, "rb") as f:
        checks.equal("one row: row 1 stored", (lines[1:], "row_in_detail=1 " in f.read().decode("utf-16")),
                     (["1"], True))

    rng = random.Random(88)
    alphabet = "abcXYZ_019 .:=;'\"~()"
    for round_ in range(5):
        texts = ["".join(rng.choice(alphabet) for _ in range(rng.randint(0, 30))).replace(";", "").replace("|", "")
                 for _ in range(4)]
        lines = ink(one, saved, "110=%s;111=%s;112=%s;113=%s;1;2" % tuple(texts))
        refused = any(line.startswith("box ") for line in lines)
        code, _ = settings(saved, "table") if os.path.exists(saved) else (1, [])
        checks.true("random texts %r: refused or stored and compiling" % texts, refused or code == 0)

checks.done()
