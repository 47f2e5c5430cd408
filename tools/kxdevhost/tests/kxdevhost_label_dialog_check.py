# kx_add_test: FOCUS
"""The label style's label dialog and label page through kxdevhost's --dlg label and --dlg
label-page and the watcher, over a KXLABELS.INI that python's configparser writes: the
"Predefined Label" list in the file's order, each stock's values shown in thousandths
with three decimals and handed back in the label record's order (sheet feed, left to right,
units, columns, column spacing, rows, row spacing, the four margins, height, width, shape,
corner width and height); roundrectangle(50,25) gives shape 3 with corners 50 and 25,
Ellipse in any case an oval, units 1 counts as 2; 2.6255 typed is stored as 2625; a length
above 32.000 is refused with a message and the focus on it; a count that is no number or 0
and a height of 0 are refused silently; the given values shown when asked for; Cancel hands
nothing back; a name longer than the record's is cut; a file without section "labels" gives
an empty list and the defaults. The page applies the label to a label report: the saved
report compiles in gvtool with the label's name, shape, corners, sizes, margins and units,
and the detail band takes the label's height. Random and huge labels files never crash it."""
import configparser
import os
import random
import re

from kxcheck import Checks, run, temp_dir, windows_path

checks = Checks()
root = "Software\\KxdevhostLabelDialog\\%d" % os.getpid()
LONG = "L" + "o" * 69  # 70 characters: the record keeps 50

LABEL = ("release 17;\r\ngridvale(units=1 processing=2 label.name=\"Avery 5160\" label.width=200 label.height=70 "
         "label.rows=5 label.rows.spacing=6 label.columns=3 label.columns.spacing=8 label.shape=rectangle)\r\n"
         "header(height=0)\r\ndetail(height=70)\r\nsummary(height=0)\r\nfooter(height=0)\r\n"
         "table(column=(type=char(20) name=a dbname=\"t.a\") retrieve=\"select a from t\")\r\n"
         "column(band=detail id=1 x=\"6\" y=\"4\" height=\"18\" width=\"120\" name=a)\r\n")

DESCRIBED = ["gridvale.units", "gridvale.label.name", "gridvale.label.width", "gridvale.label.height",
             "gridvale.label.columns", "gridvale.label.columns.spacing", "gridvale.label.rows",
             "gridvale.label.rows.spacing", "gridvale.label.sheet", "gridvale.label.topdown", "gridvale.label.shape",
             "gridvale.label.ellipse_height", "gridvale.label.ellipse_width", "gridvale.print.margin.top",
             "gridvale.print.margin.left", "gridvale.print.margin.right", "gridvale.print.margin.bottom",
             "gridvale.detail.height"]


def write_labels(path, labels_section=True, extra=None):
    labels = configparser.ConfigParser(interpolation=None)
    labels.optionxform = str
    if labels_section:
        labels["labels"] = {"Avery 5160": "", "Badge": "", "Round Tag": "", LONG: ""}
    labels["Avery 5160"] = {"sheet": "1", "columns": "3", "columns.spacing": "125", "rows": "10",
                            "rows.spacing": "0", "top_margin": "500", "left_margin": "188", "right_margin": "187",
                            "bottom_margin": "450", "height": "1000", "width": "2625", "shape": "rectangle",
                            "units": "2"}
    labels["Badge"] = {"sheet": "0", "rows": "4", "height": "5080", "width": "8890", "shape": "Ellipse",
                       "units": "3"}
    labels["Round Tag"] = {"columns": "2", "height": "1500", "width": "1500", "shape": "roundrectangle(50,25)",
                           "units": "1"}
    labels[LONG] = {"width": "700"}
    for name, keys in (extra or {}).items():
        labels[name] = keys
    with open(path, "w") as f:
        labels.write(f)


def label(ini, script, *given):
    _, out = run("kxdevhost", "--reg-root", root, "--labels-file", windows_path(ini), "--dialog", script,
                 "--dlg", "label", *given)
    lines = [line for line in out.splitlines() if line.strip()]
    shown = [line for line in lines if re.match(r"(DIALOG: |box |\d+: |focus: )", line)]
    result = next((line for line in lines if re.fullmatch(r"-?\d+", line)), None)
    record = next((line for line in lines if line.startswith("name=")), None)
    return shown, result, record


def record_of(name, values):
    return "name=%s values=%s" % (name, ",".join(str(v) for v in values))


AVERY = [1, 1, 2, 3, 125, 10, 0, 500, 188, 187, 450, 1000, 2625, 2, 0, 0]
BADGE = [0, 1, 3, 1, 1, 4, 1, 0, 0, 0, 0, 5080, 8890, 1, 0, 0]
ROUND = [1, 1, 2, 2, 1, 1, 1, 0, 0, 0, 0, 1500, 1500, 3, 50, 25]
DEFAULTS = [1, 1, 2, 1, 1, 1, 1, 0, 0, 0, 0, 1000, 1000, 3, 0, 0]
FIELDS = "?171*;?171;?163;?162;?160;?161;?168;?169;?166;?167;?174;?175"

with temp_dir() as tmp:
    ini = os.path.join(tmp, "KXLABELS.INI")
    write_labels(ini)

    shown, result, record = label(ini, FIELDS + ";1")
    checks.equal("the dialog on the first stock", shown, [
        "DIALOG: Specify Label Specifications", "171: Avery 5160\tBadge\tRound Tag\t" + LONG, "171: Avery 5160",
        "163: 2.625", "162: 1.000", "160: 3", "161: 10", "168: 0.500", "169: 0.450", "166: 0.188", "167: 0.187",
        "174: 0.125", "175: 0.000"])
    checks.equal("OK hands the first stock back", (result, record), ("1", record_of("Avery 5160", AVERY)))

    cases = [
        # name, script, given, the record handed back (None: the given one)
        ("Ellipse is an oval, units 3", "171=Badge;1", (), record_of("Badge", BADGE)),
        ("roundrectangle(50,25), units 1 as 2", "171=Round Tag;1", (), record_of("Round Tag", ROUND)),
        ("top to bottom", "171=Round Tag;165;1", (), record_of("Round Tag", ROUND[:1] + [0] + ROUND[2:])),
        ("2.6255 stored as 2625", "163=2.6255;168=0.0004;169=-3;1", (),
         record_of("Avery 5160", AVERY[:7] + [0, 188, 187, 0, 1000, 2625] + AVERY[13:])),
        ("lengths typed", "174=0.3;175=1.25;162=32;1", (),
         record_of("Avery 5160", AVERY[:4] + [300, 10, 1250] + AVERY[7:11] + [32000] + AVERY[12:])),
        ("continuous feed", "172;160=4;161=7;1", (),
         record_of("Avery 5160", [0, 1, 2, 4, 125, 7] + AVERY[6:])),
        ("a long name cut to the record", "171=%s;1" % LONG, (), record_of(LONG[:50], DEFAULTS[:12] + [700] + DEFAULTS[13:])),
        ("Cancel hands nothing back", "163=3;2", (), record_of("", [0] * 16)),
    ]
    for name, script, given, want in cases:
        shown, result, record = label(ini, script, *given)
        checks.equal(name, record, want)

    # The given values shown: the name selected, the numbers in thousandths, the radio
    # buttons as given (read back by OK).
    given = ("Badge", ",".join(str(v) for v in [0, 0, 3, 2, 40, 3, 60, 70, 80, 90, 100, 1234, 5678, 1, 0, 0]))
    shown, result, record = label(ini, "?171;?163;?162;?160;?161;?174;?175;?168;1", *given)
    checks.equal("the given values shown", shown[1:], ["171: Badge", "163: 5.678", "162: 1.234", "160: 2", "161: 3",
                                                        "174: 0.040", "175: 0.060", "168: 0.070"])
    checks.equal("the given values back", record, "name=Badge values=0,0,3,2,40,3,60,70,80,90,100,1234,5678,1,0,0")
    shown, result, record = label(ini, "2", *given)
    checks.equal("Cancel keeps the given values", (result, record), ("0", "name=" + given[0] + " values=" + given[1]))

    # Refusals: a length above 32.000 with a message and the focus on it; counts that are
    # no number or 0 and a height or width of 0 silently; each then cancelled.
    refusals = [
        ("40 for the height", "162=40;1;?focus;?162;2", ["box Specify Label Specifications|A label length may not be "
                                                         "greater than 32.000.", "focus: 162", "162: 40"]),
        ("32.001 for the width", "163=32.001;1;?focus;2", ["box Specify Label Specifications|A label length may "
                                                             "not be greater than 32.000.", "focus: 163"]),
        ("0 across", "160=0;1;?focus;2", ["focus: 160"]),
        ("no number down", "161=x;1;?focus;2", ["focus: 161"]),
        ("a height of 0", "162=0;1;?focus;2", ["focus: 162"]),
        ("a width that is no number", "163=abc;1;?focus;2", ["focus: 163"]),
    ]
    for name, script, want in refusals:
        shown, result, record = label(ini, script)
        checks.equal(name + ": refused", shown[1:], want)
        checks.equal(name + ": the dialog stayed and was cancelled", result, "0")

    # No section "labels": an empty list and the defaults.
    bare = os.path.join(tmp, "bare.ini")
    write_labels(bare, labels_section=False)
    shown, result, record = label(bare, "?171*;?163;?162;1")
    checks.equal("no labels section: an empty list", shown[1:], ["171: ", "163: 1.000", "162: 1.000"])
    checks.equal("no labels section: the defaults", record, record_of("", DEFAULTS))
    shown, result, record = label(os.path.join(tmp, "missing.ini"), "1")
    checks.equal("no file: the defaults", record, record_of("", DEFAULTS))

    # The page over a label report: the label applied, saved and compiled by gvtool.
    source, saved = os.path.join(tmp, "label.srd"), os.path.join(tmp, "saved.srd")
    with open(source, "wb") as f:
        f.write(b"\xff\xfe" + LABEL.encode("utf-16-le"))

    def page(script):
        if os.path.exists(saved):
            os.remove(saved)
        _, out = run("kxdevhost", "--reg-root", root, "--labels-file", windows_path(ini), "--painter", "report",
                     source, "--dialog", script, "--dlg", "label-page", "--save-as-file", saved, "--close")
        lines = [line for line in out.splitlines() if line.strip()]
        shown = [line for line in lines if re.match(r"(DIALOG: |box |\d+: |focus: )", line)]
        result = next((line for line in lines if re.fullmatch(r"-?\d+", line)), None)
        args = [saved]
        for path in DESCRIBED:
            args += ["-d", path]
        code, described = run("gvtool", *args, check=False)
        return shown, result, dict(zip(DESCRIBED, described.splitlines())) if code == 0 else None

    shown, result, described = page("?171;?163;?162;?160;2")
    checks.equal("the page shows the report's label", shown[1:],
                 ["171: Avery 5160", "163: 2.083", "162: 0.729", "160: 3"])
    checks.equal("Cancel: the report as it was", (described or {}).get("gridvale.label.width"), "200")

    shown, result, described = page("171=Round Tag;1")
    checks.equal("the page applied", result, "1")
    want = {"gridvale.units": "2", "gridvale.label.name": "Round Tag", "gridvale.label.width": "1500",
            "gridvale.label.height": "1500", "gridvale.label.columns": "2", "gridvale.label.shape": "roundrectangle",
            "gridvale.label.ellipse_height": "50", "gridvale.label.ellipse_width": "25",
            "gridvale.label.sheet": "yes", "gridvale.label.topdown": "no"}
    checks.equal("Round Tag compiled back", {k: (described or {}).get(k) for k in want}, want)
    # The detail band takes the label's height (through whole pixels).
    detail = int((described or {}).get("gridvale.detail.height", "0") or 0)
    checks.true("the detail band as high as the label (%d)" % detail, abs(detail - 1500) <= 11)

    shown, result, described = page("171=Badge;165;168=0.5;166=0.25;1")
    want = {"gridvale.units": "3", "gridvale.label.shape": "oval", "gridvale.label.sheet": "no",
            "gridvale.label.topdown": "yes", "gridvale.label.rows": "4", "gridvale.print.margin.top": "500",
            "gridvale.print.margin.left": "250", "gridvale.label.height": "5080"}
    checks.equal("Badge compiled back", {k: (described or {}).get(k) for k in want}, want)

    shown, result, described = page("162=40;1;?focus;2")
    checks.equal("the page refuses 40 with its message", shown[1:], [
        "box Label|A label length may not be greater than 32.000.", "focus: 162"])
    checks.equal("the refused page applied nothing", (described or {}).get("gridvale.label.height"), "70")

    # Random, cut and huge labels files: the dialog opens and ends, never a crash.
    rng = random.Random(170)
    for round_ in range(5):
        fuzz = os.path.join(tmp, "fuzz%d.ini" % round_)
        with open(ini, "rb") as f:
            body = bytearray(f.read())
        body = body[:rng.randint(0, len(body))]
        for _ in range(rng.randint(0, 30)):
            if body:
                body[rng.randrange(len(body))] = rng.choice(b"[]=(),\n\r0123456789-x ")
        with open(fuzz, "wb") as f:
            f.write(bytes(body))
        shown, result, record = label(fuzz, "1;2")
        checks.true("random file %d: ended (%r)" % (round_, result), result in ("0", "1") and record is not None)
    huge = os.path.join(tmp, "huge.ini")
    with open(huge, "w") as f:
        f.write("[labels]\n" + "".join("Stock %04d=\n" % i for i in range(2000)))
        for i in range(2000):
            f.write("[Stock %04d]\nwidth=%d\nshape=roundrectangle(%d,%d)\n" % (i, 100 + i, i, 2 * i))
    shown, result, record = label(huge, "171=Stock 1999;?171;1")
    checks.equal("2,000 stocks: the last one chosen", (shown[1:], record),
                 (["171: Stock 1999"], record_of("Stock 1999", DEFAULTS[:12] + [2099, 3, 1999, 3998])))

checks.done()
