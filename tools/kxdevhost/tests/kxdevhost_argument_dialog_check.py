# kx_add_test: FOCUS
"""The painter's Retrieval Arguments command (2292) through kxdevhost and the watcher: the
rows show the report's arguments and the twelve types; Add, Insert on the marked row and
Delete; an argument left without a name is dropped on OK; a name past 32 characters is cut;
a name that is no name is refused (message 3762 with its position, the dialog still open, the
focus on the name); Cancel changes nothing; nine arguments scroll to show the last four;
removing an argument the report's statement names keeps the arguments (a box says so); the
saved report holds the arguments as edited and loads in gvtool; a composite report offers
no array types. Random names never crash the
editor: each is refused or saved in a report that loads."""
import os
import random
import re

from kxcheck import Checks, run, temp_dir

checks = Checks()
root = "Software\\KxdevhostArgumentDialog\\%d" % os.getpid()

HEAD = ("release 17;\r\ngridvale(units=1 processing=0)\r\n"
        "header(height=40)\r\ndetail(height=40)\r\nsummary(height=0)\r\nfooter(height=0)\r\n")
COLUMN = "column(band=detail id=1 x=\"20\" y=\"4\" height=\"16\" width=\"60\" name=a)\r\n"
NAMED = (HEAD + "table(column=(type=char(20) name=a dbname=\"t.a\") column=(type=long name=n dbname=\"t.n\") "
         "retrieve=\"select a, n from t where n < :lim\" arguments=((\"lim\", number),(\"c\", date)))\r\n" + COLUMN)
FREE = (HEAD + "table(column=(type=char(20) name=a dbname=\"t.a\") "
        "retrieve=\"select a from t\" arguments=((\"p\", string),(\"q\", time)))\r\n" + COLUMN)


def write(folder, name, text):
    path = os.path.join(folder, name)
    with open(path, "wb") as f:
        f.write(b"\xff\xfe" + text.encode("utf-16-le"))
    return path


def edit(source, saved, script):
    """The dialog's lines (from its caption on) and the saved report's arguments."""
    _, out = run("kxdevhost", "--reg-root", root, "--painter", "report", source, "--dialog", script,
                 "--frame-command", "2292", "--save-as-file", saved)
    lines = [line.rstrip() for line in out.splitlines() if line.strip()]
    start = next((i for i, line in enumerate(lines) if line.startswith("DIALOG:")), len(lines))
    shown = [line for line in lines[start:] if re.match(r"(DIALOG: |box |focus: |\d+:)", line)]
    with open(saved, "rb") as f:
        text = f.read().decode("utf-16")
    at = text.find(" arguments=(")
    arguments = text[at + 1:text.index("))", at) + 2] if at >= 0 else None
    return shown, arguments


def loads(saved):
    code, out = run("gvtool", saved, "-d", "gridvale.units", check=False)
    return code == 0 and out.strip() == "1"


with temp_dir() as tmp:
    named = write(tmp, "named.srd", NAMED)
    free = write(tmp, "free.srd", FREE)
    saved = os.path.join(tmp, "saved.srd")

    lines, arguments = edit(named, saved, "?111;?112;?113;?116;?117;?119;?113*;129;?focus;120=bee;121#2;?121;"
                                          "127;?112;?116;?120;?124;1")
    checks.equal("rows, types, Add and Insert", lines[:15], [
        "DIALOG: Specify Retrieve Arguments", "111: 1", "112: lim", "113: Number", "116: c", "117: Date", "119: 3",
        "113: Number\tString\tDate\tTime\tDatetime\tDecimal\tNumber array\tString array\tDate array\tTime array\t"
        "Datetime array\tDecimal array",
        "focus: 120", "121: String", "112: lim", "116: c", "120:", "124: bee"])
    checks.equal("the unnamed inserted argument dropped", arguments,
                 'arguments=(("lim", number),("c", date),("bee", string))')
    checks.true("the edited report loads", loads(saved))

    lines, arguments = edit(named, saved, "116=9c;1;?focus;?116;116=c2;117#12;1")
    checks.equal("an invalid name refused, still open", lines[2:4], ["focus: 116", "116: 9c"])
    checks.true("the refusal names position 2", lines[1].startswith("box ") and
                lines[1].endswith("|Argument 2 has an invalid name."))
    checks.equal("the name fixed, an array type", arguments, 'arguments=(("lim", number),("c2", decimallist))')

    long_name = "x" * 33
    lines, arguments = edit(named, saved, "116=%s;?116;1" % long_name)
    checks.equal("33 characters cut to 32", arguments, 'arguments=(("lim", number),("%s", date))' % ("x" * 32))

    lines, arguments = edit(named, saved, "112=zzz;2")
    checks.equal("Cancel changes nothing", arguments, 'arguments=(("lim", number),("c", date))')

    lines, arguments = edit(named, saved, "128;128;?112;1")
    checks.true("the statement's argument removed: a box", any(line.startswith("box ") and
                "no longer in the list" in line for line in lines))
    checks.equal("the statement's argument removed: kept", arguments, 'arguments=(("lim", number),("c", date))')

    lines, arguments = edit(free, saved, "128;?112;128;?112;1")
    checks.equal("every argument deleted", lines[1:3], ["112: q", "112:"])
    checks.equal("no arguments left", arguments, None)
    checks.true("the report without arguments loads", loads(saved))

    adds = ";".join("129;%d=n%d" % (112 + 4 * min(i + 2, 3), i + 3) for i in range(7))
    lines, arguments = edit(free, saved, adds + ";126^7;?111;?112;?123;?124;126^6;?111;?112;1")
    checks.equal("nine arguments: the bottom, then the top", lines[1:7],
                 ["111: 6", "112: n6", "123: 9", "124: n9", "111: 1", "112: p"])
    checks.equal("nine arguments saved", arguments,
                 'arguments=(("p", string),("q", time),' + ",".join('("n%d", number)' % i for i in range(3, 10)) + ")")

    # A composite report (style 5) offers the six scalar types; a report without arguments
    # shows one unnamed Number argument, which OK drops.
    composite = write(tmp, "composite.srd", (HEAD + "table(column=(type=char(20) name=a dbname=\"t.a\") "
                                             "retrieve=\"select a from t\")\r\n" + COLUMN)
                      .replace("processing=0", "processing=5"))
    lines, arguments = edit(composite, saved, "?113*;?111;?112;?113;1")
    checks.equal("style 5: scalar types, one new argument", lines[1:5],
                 ["113: Number\tString\tDate\tTime\tDatetime\tDecimal", "111: 1", "112:", "113: Number"])
    checks.equal("the unnamed new argument dropped", arguments, None)

    # Random names: refused with a box, or saved in a report that loads.
    rng = random.Random(85)
    alphabet = "abcXYZ_019$#%-'\"~ .()"
    for round_ in range(6):
        name = "".join(rng.choice(alphabet) for _ in range(rng.randint(1, 40)))
        lines, arguments = edit(free, saved, "116=%s;1;2" % name.replace(";", "").replace("|", ""))
        refused = any(line.startswith("box ") for line in lines)
        checks.true("random name %r: refused or saved and loading" % name,
                    refused or (arguments is not None and loads(saved)))

checks.done()
