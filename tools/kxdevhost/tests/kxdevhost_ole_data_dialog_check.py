# kx_add_test: FOCUS
"""The OLE data dialog through the dialog watcher (kxdevhost --dlg ole-data): an OLE object's
group-by or target-data list shows one row an expression in the target list and the report's
columns in the source list; dragging a column in inserts it, dragging a row out removes it,
and OK writes the rows back joined with ", " (every row removed: no list); Cancel changes
nothing; a blank list is refused with "NULL expression is not valid." and an unparsable one
with the engine's text and the correction request, the dialog staying open and nothing
stored; a control that is no OLE object shows empty lists and keeps its settings. Each saved
report compiles in gvtool and describes the lists back. Random texts typed into the list
never crash the painter."""
import os
import random

from kxcheck import Checks, run, temp_dir

checks = Checks()

OLE = ("release 17;\r\ngridvale(units=1 processing=6)\r\nheader(height=0)\r\ndetail(height=200)\r\n"
       "summary(height=0)\r\nfooter(height=0)\r\n"
       "table(column=(type=char(10) name=city dbname=\"city\") column=(type=char(10) name=dept dbname=\"dept\") "
       "retrieve=\"select city, dept from t\")\r\n"
       "column(band=detail id=1 x=\"10\" y=\"2\" height=\"160\" width=\"600\" name=city)\r\n"
       "ole(band=detail x=\"0\" y=\"0\" height=\"200\" width=\"300\" name=ole_1 contentsallowed=2 displaytype=1 "
       "activation=1 groupby=\"city, dept\" target=\"city\")\r\n")


def dialog(source, script, kind="1", obj="ole_1", saved=None):
    """The recorded lines and kxdevhost's result of the dialog; gvtool's answers for the lists
    of the saved report (None without a save)."""
    args = ["--painter", "report", source, "--dialog", script, "--dlg", "ole-data", obj, kind]
    if saved:
        if os.path.exists(saved):
            os.remove(saved)
        args += ["--save-as-file", saved]
    code, out = run("kxdevhost", *args, check=False)
    lines = [line.rstrip() for line in out.splitlines()]
    start = next((i + 1 for i, line in enumerate(lines) if line == "opened"), 0)
    lines = [l for l in lines[start:] if l and not l.startswith(("main ", "notice ", "broadcast "))]
    recorded = [l for l in lines if l.startswith(("DIALOG", "box ", "111@", "112@"))]
    results = [l for l in lines if l not in recorded]
    described = None
    if saved:
        gv, text = run("gvtool", saved, "-d", "ole_1.groupby", "-d", "ole_1.target", check=False)
        described = (gv, text.splitlines())
    return code, recorded, results, described


with temp_dir() as tmp:
    source = os.path.join(tmp, "ole.srd")
    with open(source, "wb") as f:
        f.write(b"\xff\xfe" + OLE.encode("utf-16-le"))
    saved = os.path.join(tmp, "saved.srd")

    cases = [
        # (what, script, kind, recorded, result, group-by and target described back)
        ("the group-by list and the columns; a column dragged in",
         "?111@*;?112@*;112@2>111@1;?111@*;1", "1",
         ["DIALOG: Modify Group By", "111@1: city", "111@2: dept", "112@1: city", "112@2: dept",
          "111@1: dept", "111@2: city", "111@3: dept"], "1", ["dept, city, dept", "city"]),
        ("the target list, a row dragged out", "?111@*;112@2>111@2;111@1>111@0;?111@*;1", "2",
         ["DIALOG: Modify Target Data", "111@1: city", "111@1: dept"], "1", ["city, dept", "dept"]),
        ("every row removed clears the list", "111@1>111@0;111@1>111@0;1", "1",
         ["DIALOG: Modify Group By"], "1", ["?", "city"]),
        ("Cancel changes nothing", "112@1>111@1;2", "1", ["DIALOG: Modify Group By"], "0",
         ["city, dept", "city"]),
    ]
    for what, script, kind, recorded, result, described in cases:
        code, got, results, back = dialog(source, script, kind, saved=saved)
        checks.equal(what + ": shown", got, recorded)
        checks.equal(what + ": result", results[:1], [result])
        checks.equal(what + ": described back", back, (0, described))

    # Refusals: the box, the dialog still open (then cancelled), nothing stored.
    for what, text, box in [("a blank list", "   ", "NULL expression is not valid."),
                            ("an unparsable list", "city(((", "Please correct column references")]:
        code, got, results, back = dialog(source, "111@1,1=%s;111@2>111@0;1;2|1" % text, "1", saved=saved)
        boxes = [line for line in got if line.startswith("box ")]
        checks.true(what + " is refused with its box", any(box in b for b in boxes))
        checks.equal(what + ": nothing stored", (results[:1], back), (["0"], (0, ["city, dept", "city"])))

    # A control that is no OLE object: empty lists, nothing changed.
    code, got, results, back = dialog(source, "?111@*;?112@*;1", "1", obj="city", saved=saved)
    checks.equal("no OLE object: empty lists", got, ["DIALOG: Modify Group By", "111@*: no rows", "112@*: no rows"])
    checks.equal("no OLE object: kept", back, (0, ["city, dept", "city"]))
    code, got, results, back = dialog(source, "1", "1", obj="nosuch")
    checks.equal("no such control", results[:1], ["-1"])

    # Random texts typed into the list: a refusal at worst, never a crash.
    rng = random.Random(87)
    for n in range(4):
        text = "".join(rng.choice("ab(),'\"~ +*#=") for _ in range(rng.randint(1, 30)))
        code, got, results, back = dialog(source, "111@1,1=%s;1;2|1" % text.replace(";", ",").replace("|", "+"),
                                          "1", saved=saved)
        checks.true("random list %d: the painter ends" % n, code == 0 and results[:1] in (["0"], ["1"]))
        checks.equal("random list %d: the report compiles" % n, back[0] if back else None, 0)

checks.done()
