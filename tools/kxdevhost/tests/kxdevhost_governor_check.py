# kx_add_test: FOCUS SCREEN
"""The query governor through kxdevhost: --governor reads pgvReportGovernorValues at the
record's byte offsets from a 30-byte buffer between guard bytes (nothing written outside
it); without the IDE's governor bits the record is all zero; with no settings only the cross
flag's default of 2 is on. The painter's command 3106 opens the Query Governor dialog with
the settings in its one row; switching the rows flag on gives its limit a starting 1000; OK
writes the nine keys into the settings file (read back with configparser) and the record
follows; Cancel writes nothing; the dialog as the screen shows it holds the grid's row.
Random settings never break the record: the guard stays whole."""
import configparser
import os
import random

from PIL import Image

from kxcheck import Checks, run, temp_dir, windows_path

checks = Checks()
root = "Software\\KxdevhostGovernor\\%d" % os.getpid()

SOURCE = ("release 17;\r\ngridvale(units=1 processing=0)\r\n"
          "header(height=40)\r\ndetail(height=40)\r\nsummary(height=0)\r\nfooter(height=0)\r\n"
          "table(column=(type=char(20) name=a dbname=\"t.a\") retrieve=\"select a from t\")\r\n"
          "column(band=detail id=1 x=\"20\" y=\"4\" height=\"16\" width=\"60\" name=a)\r\n")

KEYS = ["report_governor_tables", "report_governor_tablescount", "report_governor_rows",
        "report_governor_rows_limit", "report_governor_time", "report_governor_time_limit",
        "report_governor_cross", "report_governor_outerjoin", "report_governor_distinct"]


def write_ini(path, values):
    with open(path, "w") as f:
        f.write("[Gridvale]\n")
        for key, value in values.items():
            f.write("%s=%s\n" % (key, value))


def read_ini(path):
    with open(path, "rb") as f:
        raw = f.read()
    text = raw.decode("utf-16") if raw[:2] in (b"\xff\xfe", b"\xfe\xff") else raw.decode("latin-1")
    parser = configparser.ConfigParser(interpolation=None)
    parser.read_string(text)
    return dict(parser["Gridvale"]) if parser.has_section("Gridvale") else {}


def governor(ini, mode="2", *more):
    _, out = run("kxdevhost", "--reg-root", root, "--mode", mode, "--ini", ini, *more, "--governor")
    lines = [line.rstrip() for line in out.splitlines() if line.strip()]
    return lines[-2:]


with temp_dir() as tmp:
    ini = os.path.join(tmp, "kx.ini")
    checks.equal("no settings: the cross default", governor(ini),
                 ["tables=0,0 cross=2 outer=0 distinct=0 rows=0,0 time=0,00:00:00", "guard ok"])
    write_ini(ini, {"report_governor_tables": "1", "report_governor_tablescount": "3",
                    "report_governor_rows": "1", "report_governor_rows_limit": "500",
                    "report_governor_time": "1", "report_governor_time_limit": "00:05:00",
                    "report_governor_cross": "1", "report_governor_outerjoin": "2",
                    "report_governor_distinct": "1"})
    checks.equal("the settings at their offsets", governor(ini),
                 ["tables=1,3 cross=1 outer=2 distinct=1 rows=1,500 time=1,00:05:00", "guard ok"])
    checks.equal("the governor off for the IDE", governor(ini, "0"),
                 ["tables=0,0 cross=0 outer=0 distinct=0 rows=0,0 time=0,00:00:00", "guard ok"])
    checks.equal("the governor by bit 0x4", governor(ini, "4")[0],
                 "tables=1,3 cross=1 outer=2 distinct=1 rows=1,500 time=1,00:05:00")

    # The dialog from the painter's command: the row as the settings hold it, the rows flag
    # switched off and on again (its limit kept), the distinct setting changed, OK.
    source = os.path.join(tmp, "governed.srd")
    with open(source, "wb") as f:
        f.write(b"\xff\xfe" + SOURCE.encode("utf-16-le"))
    picture = os.path.join(tmp, "governor.bmp")
    write_ini(ini, {"report_governor_rows": "0", "report_governor_rows_limit": "0"})
    _, out = run("kxdevhost", "--reg-root", root, "--mode", "2", "--ini", ini, "--painter", "report", source,
                 "--dialog", "?111@*;111@1,3=1;111@1,9=2;?111@*;!%s;1" % windows_path(picture),
                 "--frame-command", "3106", "--governor")
    lines = [line.rstrip() for line in out.splitlines() if line.strip()]
    shown = [line for line in lines if line.startswith(("DIALOG:", "111@", "box "))]
    checks.true("dialog opened: %r" % shown[:1], shown[:1] == ["DIALOG: Query Governor"])
    rows = [line for line in shown if line.startswith("111@1:")]
    checks.equal("the row before and after", [row.split("\t")[2:4] + [row.split("\t")[8]] for row in rows],
                 [["0", "0", "0"], ["1", "1000", "2"]])
    written = read_ini(ini)
    checks.equal("the nine keys written",
                 [written.get(key) for key in KEYS], ["0", "0", "1", "1000", "0", "00:00:00", "2", "0", "2"])
    checks.equal("the record after OK", lines[-2:],
                 ["tables=0,0 cross=2 outer=0 distinct=2 rows=1,1000 time=0,00:00:00", "guard ok"])

    # Cancel writes nothing.
    before = read_ini(ini)
    run("kxdevhost", "--reg-root", root, "--mode", "2", "--ini", ini, "--painter", "report", source,
        "--dialog", "111@1,1=1;111@1,7=0;2", "--frame-command", "3106")
    checks.equal("Cancel writes nothing", read_ini(ini), before)

    # The dialog as the screen shows it: a white grid row with dark text under the headers.
    checks.true("picture written", os.path.exists(picture))
    if os.path.exists(picture):
        with Image.open(picture) as image:
            shot = image.convert("RGB")
            width, height = shot.size
            checks.true("picture size %dx%d" % (width, height), width > 500 and height > 90)
            pixels = [shot.getpixel((x, y)) for x in range(int(0.03 * width), int(0.95 * width))
                      for y in range(int(0.12 * height), int(0.58 * height))]
            white = sum(1 for p in pixels if min(p) > 240)
            dark = sum(1 for p in pixels if max(p) < 128)
            checks.true("grid: white ground and dark text (%d, %d of %d)" % (white, dark, len(pixels)),
                        white > len(pixels) // 3 and dark > 0)

    # Random settings: the record is read, the guard whole.
    rng = random.Random(86)
    alphabet = "0123456789:-+ .aZ~"
    for round_ in range(6):
        write_ini(ini, {key: "".join(rng.choice(alphabet) for _ in range(rng.randint(0, 50))) for key in KEYS})
        result = governor(ini)
        checks.true("random settings %d: %r" % (round_, result),
                    len(result) == 2 and result[0].startswith("tables=") and result[1] == "guard ok")
checks.done()
