# kx_add_test: FOCUS LOCALE
"""The options sheet's "Generation" page through kxdevhost's --dlg options and the watcher,
its keys read back with python's configparser: the current style's row shown, the wrap
height of the form style in inches ("iMeasure" 1: 2540 shown as 1.0, 2.0 stored as 5080)
or in centimetres with the locale's decimal separator (iMeasure 0 and sDecimal "," set
with `wine reg add`), "None" and a typed 0 stored as "None", a style not in the list
selecting nothing, stored heights that are no height shown as "None", and applying after
looking only at "grid" writing only the five grid keys."""
import os
import subprocess

from kxcheck import WINE_RUN, Checks, run, temp_dir, windows_path
from options_sheet_files import REPORT, keys, sheet_under, start

checks = Checks()
root = "Software\\KxdevhostOptionsGeneration\\%d" % os.getpid()
INTL = "HKCU\\Control Panel\\International"

GRID_KEYS = {"new_grid_text_color", "new_grid_column_color", "new_grid_color", "new_grid_text_border",
             "new_grid_column_border"}

sheet = sheet_under(root)


def reg(*args):
    subprocess.run([WINE_RUN, "reg", *args], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


with temp_dir() as tmp:
    source, ini = os.path.join(tmp, "report.srd"), os.path.join(tmp, "kx.ini")
    with open(source, "wb") as f:
        f.write(b"\xff\xfe" + REPORT.encode("utf-16-le"))

    # Generation, inches (Wine's default "iMeasure" 1; set so, whatever the prefix holds).
    reg("add", INTL, "/v", "iMeasure", "/d", "1", "/f")
    reg("add", INTL, "/v", "sDecimal", "/d", ".", "/f")
    try:
        start(ini, "new_form_wrap_height=2540\n")
        shown, result, canvas = sheet(ini, source, "page=2;?120;?117;117=2.0;1", "0", "3")
        checks.equal("the form style and 2540 as 1.0 inches", shown, ["120: form", "117: 1.0"])
        checks.equal("2.0 inches stored as 5080", keys(ini).get("new_form_wrap_height"), "5080")
        checks.equal("the form style's six keys", sorted(keys(ini)), sorted(
            ["new_form_wrap_height", "new_form_text_color", "new_form_column_color", "new_form_color",
             "new_form_text_border", "new_form_column_border"]))
        checks.equal("the default colours", (keys(ini).get("new_form_text_color"), keys(ini).get("new_form_color")),
                     ("33554432", "1073741824"))
        for typed, stored in [("None", "None"), ("0", "None"), ("none", "None"), ("-1", "None"), ("x", "None"),
                              ("0.5", "1270")]:
            start(ini, "new_form_wrap_height=2540\n")
            sheet(ini, source, "page=2;117=%s;1" % typed, "0", "3")
            checks.equal("wrap height %r stored" % typed, keys(ini).get("new_form_wrap_height"), stored)
        start(ini, "new_form_wrap_height=None\n")
        shown, result, canvas = sheet(ini, source, "page=2;?117;2", "0", "3")
        checks.equal("a stored None shown as None", shown, ["117: None"])

        # Stored values that are no height read as "None", never a crash.
        for stored in ["99999999999999999999", "-5", "12x", "1"]:
            start(ini, "new_form_wrap_height=%s\n" % stored)
            shown, result, canvas = sheet(ini, source, "page=2;?117;2", "0", "3")
            checks.equal("stored wrap height %r shown" % stored, shown, ["117: None"])

        # Looking only at grid: its five keys.
        start(ini, "")
        shown, result, canvas = sheet(ini, source, "page=2;?120;110=Box;1", "0", "5")
        checks.equal("grid is the current style", shown, ["120: grid"])
        checks.equal("only the five grid keys", set(keys(ini)), GRID_KEYS)
        checks.equal("the text border chosen", keys(ini).get("new_grid_text_border"), "Box")

        # A style not in the list: nothing selected, nothing written without a choice.
        start(ini, "")
        args = []
        for style in ["1", "4", "9", "10"]:
            args += ["--dialog", "page=2;?120;1", "--dlg", "options", "0", style]
        _, out = run("kxdevhost", "--ini", windows_path(ini), "--reg-root", root, "--painter", "report", source,
                     *args)
        checks.equal("styles 1, 4, 9, 10: no style selected", [line for line in out.splitlines() if line.startswith("120:")],
                     ["120: "] * 4)
        checks.equal("styles 1, 4, 9, 10: nothing written", keys(ini), {})

        # Centimetres and a comma: 2540 shown as 2,5; 3,5 stored as 3500.
        reg("add", INTL, "/v", "iMeasure", "/d", "0", "/f")
        reg("add", INTL, "/v", "sDecimal", "/d", ",", "/f")
        start(ini, "new_form_wrap_height=2540\n")
        shown, result, canvas = sheet(ini, source, "page=2;?117;?117*;117=3,5;1", "0", "3")
        checks.equal("2540 in centimetres with a comma", shown[0], "117: 2,5")
        checks.true("the list in the locale's form", shown[1].startswith("117: None\t0,5\t1,0\t1,5"))
        checks.equal("3,5 centimetres stored as 3500", keys(ini).get("new_form_wrap_height"), "3500")
    finally:
        reg("add", INTL, "/v", "iMeasure", "/d", "1", "/f")
        reg("add", INTL, "/v", "sDecimal", "/d", ".", "/f")

checks.done()
