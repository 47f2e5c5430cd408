# kx_add_test: FOCUS
"""The print specifications page through kxdevhost's --dlg print-spec and the watcher: the
page shows the report's print settings (the orientation by name, lengths in thousandths
with three decimals for reports in thousandths of an inch, plain numbers in pixels, the one
unit box of the report's units), the paper lists begin with "Default"; OK
writes the settings back and the saved report compiles in gvtool with them: landscape read
back as 1, 0.3 typed stored as 300, columns across left empty become 1, a width of 0 with
one column stays 0 and with 3 columns takes the controls' right-most extent; the document
name is cut to 31 characters; Cancel keeps everything. Random lengths never crash the
page: the report still saves and loads."""
import os
import random
import re

from kxcheck import Checks, run, temp_dir

checks = Checks()
root = "Software\\KxdevhostPrintSpec\\%d" % os.getpid()

REPORT = ("release 17;\r\ngridvale(units=%d processing=0 print.documentname=\"Orders\" print.orientation=1 "
          "print.margin.left=250 print.margin.right=1000 print.margin.top=24 print.margin.bottom=0 "
          "print.prompt=no print.buttons=yes)\r\n"
          "header(height=20)\r\ndetail(height=20)\r\nsummary(height=0)\r\nfooter(height=0)\r\n"
          "table(column=(type=long name=a dbname=\"t.a\") retrieve=\"select a from t\")\r\n"
          "column(band=detail id=1 x=\"10\" y=\"1\" height=\"16\" width=\"40\" name=a)\r\n")

PATHS = ["gridvale.print.orientation", "gridvale.print.margin.left", "gridvale.print.margin.right",
         "gridvale.print.margin.top", "gridvale.print.documentname", "gridvale.print.columns",
         "gridvale.print.columns.width", "gridvale.print.prompt", "gridvale.print.buttons",
         "gridvale.print.preview.buttons", "gridvale.print.paper.size"]


def write(path, units):
    with open(path, "wb") as f:
        f.write(b"\xff\xfe" + (REPORT % units).encode("utf-16-le"))


def edit(source, saved, script):
    if os.path.exists(saved):
        os.remove(saved)
    _, out = run("kxdevhost", "--reg-root", root, "--painter", "report", source, "--dialog", script,
                 "--dlg", "print-spec", "--save-as-file", saved, "--close")
    lines = [line for line in out.splitlines() if line.strip()]
    shown = [line for line in lines if re.match(r"(DIALOG: |box |\d+: )", line)]
    result = next((line for line in lines if re.fullmatch(r"-?\d+", line)), None)
    args = [saved]
    for path in PATHS:
        args += ["-d", path]
    code, described = run("gvtool", *args, check=False)
    return shown, result, dict(zip(PATHS, described.splitlines())) if code == 0 else None


with temp_dir() as tmp:
    source, saved = os.path.join(tmp, "report.srd"), os.path.join(tmp, "saved.srd")

    # Thousandths of an inch: the lengths with three decimals, landscape, the inch box.
    write(source, 2)
    shown, result, described = edit(source, saved, "?119;?115;?117;?116;?110;?124;?125;?120*;?121*;2")
    checks.equal("the page as it comes", shown[:8], [
        "DIALOG: Print Specifications", "119: Landscape", "115: 0.250", "117: 1.000", "116: 0.024",
        "110: Orders", "124: 1", "125: 0.000"])
    # "Default" first, then the default printer's papers and bins when there is one.
    checks.equal("the paper lists begin with Default", [line.split("\t")[0] for line in shown[8:10]],
                 ["120: Default", "121: Default"])
    checks.equal("Cancel keeps the settings", (described or {}).get("gridvale.print.margin.left"), "250")

    shown, result, described = edit(source, saved, "115=0.3;119=Portrait;122;124=;110=%s;1" % ("n" * 40))
    checks.equal("applied", result, "1")
    want = {"gridvale.print.margin.left": "300", "gridvale.print.orientation": "2",
            "gridvale.print.columns": "1", "gridvale.print.columns.width": "0",
            "gridvale.print.documentname": "n" * 31, "gridvale.print.prompt": "yes"}
    checks.equal("written and compiled back", {k: (described or {}).get(k) for k in want}, want)

    shown, result, described = edit(source, saved, "119=Landscape;124=3;125=0;1")
    checks.equal("landscape read back as 1", (described or {}).get("gridvale.print.orientation"), "1")
    checks.equal("three across", (described or {}).get("gridvale.print.columns"), "3")
    width = int((described or {}).get("gridvale.print.columns.width", "0") or 0)
    checks.true("width 0 with 3 across: the controls' extent (%d)" % width, width > 0)

    # A document name with a double quote and a tilde is written escaped: the report loads.
    shown, result, described = edit(source, saved, '110=a"b~c;1')
    checks.equal("a quote in the name: loads", (described or {}).get("gridvale.print.documentname"), 'a~"b~~c')

    # Pixels: plain numbers.
    write(source, 1)
    shown, result, described = edit(source, saved, "?115;?117;115=17;1")
    checks.equal("pixels shown plain", shown[1:3], ["115: 250", "117: 1000"])
    checks.equal("pixels stored plain", (described or {}).get("gridvale.print.margin.left"), "17")

    # Random lengths: refused or stored, the report saves and loads.
    rng = random.Random(172)
    write(source, 2)
    for round_ in range(6):
        typed = "".join(rng.choice("0123456789.,-e ") for _ in range(rng.randint(0, 14)))
        shown, result, described = edit(source, saved, "115=%s;116=%s;1" % (typed, typed[::-1]))
        checks.true("random length %r: saved and loading" % typed, described is not None)

checks.done()
