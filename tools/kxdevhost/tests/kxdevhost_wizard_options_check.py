# kx_add_test: FOCUS SHARDS 2
"""The new-report wizard's colours, report list, labels, default attributes and settings
through gvdesign's kxpgv_ exports called by kxdevhost's --call (and --wizard colors for the
colour swatches): every named system colour's number (the names compared with case); the
settings of sections "colors" and "Gridvale" read with their defaults and cut to their
buffers, written options and "stored_procedure_build" read back from the UTF-16 settings
file; label values and predefined labels of a KXLABELS.INI configparser writes; the default
text and column attributes with and without the IDE's report-generation defaults (a face's
quotes escaped, so the clause stays one value); the host by its mode bits; the report
entries of the session's libraries (kxlibtool and gvtool wrote them; a style library's and
names holding "@" left out) and the nesting check (a rich-text report does not nest); the 66
swatches drawn into the image list of a combo, list and tree control. Null and random
arguments give a result or none, never a crash."""
import configparser
import os
import random
import re

from kxcheck import Checks, put_entry, run, run_share, temp_dir, windows_path

SYSTEM = [("Window Background", 0x40000000), ("Window Text", 0x02000000), ("Application Workspace", 0x10000000),
          ("Button Face", 0x04000000), ("Scroll Bar", 0x08000000), ("Desktop", 0x08000001),
          ("Active Title Bar", 0x08000002), ("Inactive Title Bar", 0x08000003), ("Menu Bar", 0x08000004),
          ("Window Frame", 0x08000006), ("Menu Text", 0x08000007), ("Active Title Bar Text", 0x08000009),
          ("Active Border", 0x0800000A), ("Inactive Border", 0x0800000B), ("Highlight", 0x0800000D),
          ("Highlight Text", 0x0800000E), ("Button Shadow", 0x08000010), ("Disabled Text", 0x08000011),
          ("Button Text", 0x08000012), ("Inactive Title Bar Text", 0x08000013), ("Button Highlight", 0x08000014),
          ("Button Dark Shadow", 0x08000015), ("Button Light Shadow", 0x08000016), ("Tooltip Text", 0x08000017),
          ("Tooltip", 0x08000018), ("Link", 0x08000080), ("Link Hover", 0x08000081), ("Link Active", 0x08000082),
          ("Link Visited", 0x08000083)]
STANDARD = [0x000000, 0xFFFFFF, 0x0000FF, 0xFF00FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFFFF00, 0x000080, 0x800080,
            0x008000, 0x008080, 0x800000, 0x808000, 0x808080, 0xC0C0C0, 0xC0DCC0, 0xF0CAA6, 0xF0FBFF, 0xA4A0A0]
FONTS = {1: (-9, 400, 0, 0, 0, 0x22, "Arial"), 2: (-10, 700, 1, 0, 0, 0x11, "System"),
         3: (-12, 400, 0, 1, 2, 0x31, "Ta\"h~oma")}
DEFAULTS = "color=255;" + ";".join("font%d=%s" % (k, ",".join(str(v) for v in f)) for k, f in FONTS.items())
LOOK = "color=%d background.mode=1 background.color=536870912 border=%d"


def rgb_hex(colour):
    """A colour word's RRGGBB (red in the low byte)."""
    return "%02X%02X%02X" % (colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF)


def font_words(font):
    height, weight, italic, underline, charset, pf, face = font
    pitch = 2 if face.lower() == "system" else (pf & 15 if pf & 15 in (1, 2) else 0)
    family = (pf & 0xF0) >> 4 if 0x10 <= (pf & 0xF0) <= 0x50 else 0
    face = face.replace("~", "~~").replace("\"", "~\"")
    return ("font.height= %d font.weight=%d font.italic=%d font.underline=%d font.strikethrough=0 "
            "font.charset=%d font.pitch=%d font.family=%d font.face=\"%s\"" %
            (height, weight, italic, underline, charset, pitch, family, face))


def write_ini(path, sections):
    with open(path, "w", encoding="utf-16") as out:
        for name, items in sections.items():
            out.write("[%s]\r\n" % name + "".join("%s=%s\r\n" % item for item in items.items()))
    return path


def read_ini(path):
    parser = configparser.ConfigParser(interpolation=None)
    parser.optionxform = str
    with open(path, encoding="utf-16") as f:
        parser.read_string(f.read())
    return parser


def calls(setup, steps, check=True):
    """One kxdevhost run: the settings, then a --call per (function, arguments...) step; the
    result line of each call."""
    args = list(setup)
    for function, *arguments in steps:
        args += ["--call", function, str(len(arguments)), *arguments]
    rc, out = run("kxdevhost", *args, check=check)
    return rc, [line for line in out.splitlines() if re.match(r"1 (none|\d+)", line)]


def string(text):
    return "1 6 " + text


checks = Checks()


def colours_settings_labels():
    """Named colours, settings and label definitions."""
    with temp_dir() as folder:
        ini = write_ini(os.path.join(folder, "kx.ini"), {
            "colors": {"accent": "12345", "long": "x" * 40, "color1": "255", "color2": "65280", "color16": "-1"},
            "Gridvale": {"kept": "yes", "wide": "y" * 40}})
        base = ["--ini", windows_path(ini)]

        # Named system colours: exact names only.
        steps = [("kxpgv_gv_getsyscolornumber", "s:" + name) for name, _ in SYSTEM]
        steps += [("kxpgv_gv_getsyscolornumber", "s:window background"), ("kxpgv_gv_getsyscolornumber", "n:s")]
        _, got = calls(base, steps)
        for (name, number), line in zip(SYSTEM, got):
            checks.equal("system colour " + name, line, string(str(number)))
        checks.equal("a name in another case is not in the table", got[len(SYSTEM)], string("0"))
        checks.equal("a null name", got[len(SYSTEM) + 1], string("0"))

        # Settings of "colors" and "Gridvale": defaults, the 32-character buffers, null keys;
        # written options and the manual flag read back from the file.
        cases = [("colour option", ("kxpgv_gv_getcoloroption", "s:accent"), string("12345")),
                 ("colour option missing: 0", ("kxpgv_gv_getcoloroption", "s:nothing"), string("0")),
                 ("colour option cut to 31 characters", ("kxpgv_gv_getcoloroption", "s:long"), string("x" * 31)),
                 ("colour option of a null key", ("kxpgv_gv_getcoloroption", "n:s"), string("0")),
                 ("option", ("kxpgv_gv_getoptions", "s:kept"), string("yes")),
                 ("option missing: -1", ("kxpgv_gv_getoptions", "s:nothing"), string("-1")),
                 ("option cut to 31 characters", ("kxpgv_gv_getoptions", "s:wide"), string("y" * 31)),
                 ("option of a null key", ("kxpgv_gv_getoptions", "n:s"), string("-1")),
                 ("saving an option", ("kxpgv_gv_saveoptions", "s:wiz_page", "s:3"), "1 none"),
                 ("the saved option read", ("kxpgv_gv_getoptions", "s:wiz_page"), string("3")),
                 ("saving with a null key", ("kxpgv_gv_saveoptions", "n:s", "s:9"), "1 none"),
                 ("manual result sets", ("kxpgv_gv_setmanual", "l:1"), "1 none")]
        _, got = calls(base, [step for _, step, _ in cases])
        checks.equal("a line per call", len(got), len(cases))
        for (name, _, want), line in zip(cases, got):
            checks.equal(name, line, want)
        written = read_ini(ini)
        checks.equal("the option in the file", written.get("Gridvale", "wiz_page", fallback=None), "3")
        checks.equal("setmanual(1) writes 0", written.get("Gridvale", "stored_procedure_build", fallback=None), "0")
        calls(base, [("kxpgv_gv_setmanual", "l:0")])
        checks.equal("setmanual(0) writes 1", read_ini(ini).get("Gridvale", "stored_procedure_build"), "1")

        # Label definitions.
        labels = os.path.join(folder, "KXLABELS.INI")
        parser = configparser.ConfigParser(interpolation=None)
        parser.optionxform = str
        parser["labels"] = {"Avery 5160": "", "Badge": "", "Round Tag": ""}
        parser["Avery 5160"] = {"columns": "3", "shape": "Rectangle"}
        with open(labels, "w") as f:
            parser.write(f, space_around_delimiters=False)
        lab = windows_path(labels)
        cases = [("an int value",
                  ("kxpgv_gv_getlabelinfo", "s:int", "s:Avery 5160", "s:columns", "l:9", "s:", "s:" + lab),
                  string("3")),
                 ("an int's default",
                  ("kxpgv_gv_getlabelinfo", "s:int", "s:Avery 5160", "s:rows", "l:-7", "s:", "s:" + lab), string("-7")),
                 ("a string value",
                  ("kxpgv_gv_getlabelinfo", "s:string", "s:Avery 5160", "s:shape", "l:0", "s:dflt", "s:" + lab),
                  string("Rectangle")),
                 ("another kind keeps the shared text",
                  ("kxpgv_gv_getlabelinfo", "s:Int", "s:Avery 5160", "s:columns", "l:0", "s:", "s:" + lab),
                  string("Rectangle")),
                 ("a string's default",
                  ("kxpgv_gv_getlabelinfo", "s:string", "s:Badge", "s:shape", "l:0", "s:dflt", "s:" + lab),
                  string("dflt")),
                 ("a null file gives the default",
                  ("kxpgv_gv_getlabelinfo", "s:string", "s:Badge", "s:shape", "l:0", "s:dflt", "n:s"), string("dflt")),
                 ("a null key gives the default",
                  ("kxpgv_gv_getlabelinfo", "s:int", "s:labels", "n:s", "l:4", "s:", "s:" + lab), string("4")),
                 ("the predefined labels", ("kxpgv_gv_getpredefinedlabels", "s:" + lab),
                  string("Avery 5160;Badge;Round Tag;")),
                 ("no labels file", ("kxpgv_gv_getpredefinedlabels", "s:" + lab + ".none"), string("")),
                 ("the label file's path", ("kxpgv_gv_getlabelinifile", "l:0"), None)]
        _, got = calls(base, [step for _, step, _ in cases])
        checks.equal("a line per call", len(got), len(cases))
        for (name, _, want), line in zip(cases, got):
            if want is None:
                checks.true(name + " (beside the program): " + line, line.upper().endswith("\\KXLABELS.INI"))
            else:
                checks.equal(name, line, want)


def styles_and_hosts():
    """Default attributes and the host."""
    with temp_dir() as folder:
        ini = write_ini(os.path.join(folder, "kx.ini"), {
            "colors": {"accent": "12345", "long": "x" * 40, "color1": "255", "color2": "65280", "color16": "-1"},
            "Gridvale": {"kept": "yes", "wide": "y" * 40}})
        base = ["--ini", windows_path(ini)]

        # Default attributes, without and with the IDE's generation defaults.
        short = "text(%s) column(%s)"
        cases = [("no defaults, all 0", "none", ("l:0", "l:0", "l:0", "l:0", "b:0"),
                  short % (LOOK % (0, 0), LOOK % (0, 0))),
                 ("no defaults, colours and borders", "none", ("l:255", "l:2", "l:-16777216", "l:6", "b:1"),
                  short % (LOOK % (255, 2), LOOK % (-16777216, 6))),
                 ("defaults, tabular fonts", DEFAULTS, ("l:1", "l:0", "l:2", "l:5", "b:0"),
                  "text(%s %s) column(%s %s)" % (font_words(FONTS[2]), LOOK % (1, 0), font_words(FONTS[1]),
                                                 LOOK % (2, 5))),
                 ("defaults, form fonts", DEFAULTS, ("l:1", "l:4", "l:2", "l:1", "b:1"),
                  "text(%s %s) column(%s %s)" % (font_words(FONTS[3]), LOOK % (1, 4), font_words(FONTS[1]),
                                                 LOOK % (2, 1)))]
        # One run: the defaults set (or none) before each call.
        args = list(base)
        for _, defaults, arguments, _ in cases:
            args += ["--wizard", "defaults", defaults, "--call", "kxpgv_gv_getstyle", str(len(arguments)), *arguments]
        _, out = run("kxdevhost", *args)
        got = [line for line in out.splitlines() if line.startswith("1 ")]
        checks.equal("a line per style", len(got), len(cases))
        for (name, _, _, want), line in zip(cases, got):
            checks.equal("style: " + name, line, string(want))

        # The host by its mode bits.
        for mode, want in ((1, 0), (3, 0), (0x20, 0), (2, 1), (4, 1), (8, 2), (0x10000, 2), (0x8000, 3), (0, 3)):
            _, got = calls(base + ["--mode", str(mode)], [("kxpgv_gv_iswho",)])
            checks.equal("iswho of mode 0x%x" % mode, got, ["1 1 %d" % want])


def reports():
    """Report entries and the nesting check."""
    with temp_dir() as folder:
        ini = write_ini(os.path.join(folder, "kx.ini"), {
            "colors": {"accent": "12345", "long": "x" * 40, "color1": "255", "color2": "65280", "color16": "-1"},
            "Gridvale": {"kept": "yes", "wide": "y" * 40}})
        base = ["--ini", windows_path(ini)]

        # Report entries of the session's libraries and the nesting check.
        library = windows_path(os.path.join(folder, "reports.kxl"))
        style = windows_path(os.path.join(folder, "vlstyleclassic.kxl"))
        empty = windows_path(os.path.join(folder, "empty.kxl"))
        for lib in (library, style, empty):
            run("kxlibtool", "create", lib, "--unicode")
        source = os.path.join(folder, "d_orders.srd")
        with open(source, "wb") as f:
            f.write(b"\xff\xfe" + ("release 17;\r\ngridvale(units=1 processing=0)\r\nheader(height=20)\r\n"
                                    "detail(height=20)\r\nsummary(height=0)\r\nfooter(height=0)\r\n"
                                    "table(column=(type=char(10) name=city dbname=\"city\") "
                                    "retrieve=\"select city from t\")\r\n").encode("utf-16-le"))
        _, out = run("gvtool", windows_path(source), "--save-library", library, "d_orders")
        checks.equal("d_orders stored", out.strip(), "1")
        rich = os.path.join(folder, "d_rich.srd")
        with open(rich, "wb") as f:
            f.write(b"\xff\xfe" + ("release 17;\r\ngridvale(processing=7)\r\nheader(text=\"Top\")\r\n"
                                    "detail(text=\"Row <<who>>\")\r\nfooter(text=\"End\")\r\n"
                                    "table(column=(type=char(20) name=who dbname=\"who\") "
                                    "retrieve=\"select who from t\")"
                                    "\r\ncolumn(band=detail id=1 name=who)\r\n").encode("utf-16-le"))
        _, out = run("gvtool", windows_path(rich), "--save-library", library, "d_rich")
        checks.equal("the rich-text report stored", out.strip(), "1")
        put_entry(library, "d_orders.srd", b"\xff\xfes\x00")
        put_entry(library, "d_old@2.gvo", b"x")
        put_entry(style, "d_style.gvo", b"x")
        liblist = ";".join((library, style, empty))
        setup = base + ["--set-liblist", library, "App", liblist, "0"]
        cases = [("the report list", ("kxpgv_getgvlist",), None),
                 ("a report that loads nests", ("kxpgv_validatenestgv", "s:d_orders", "l:0"), "1 2 1"),
                 ("a rich-text report does not nest", ("kxpgv_validatenestgv", "s:d_rich", "l:0"), "1 2 0"),
                 ("a report that does not load", ("kxpgv_validatenestgv", "s:d_none", "l:0"), "1 2 0"),
                 ("a null name", ("kxpgv_validatenestgv", "n:s", "l:0"), "1 2 0")]
        _, got = calls(setup, [step for _, step, _ in cases])
        checks.equal("a line per report call", len(got), len(cases))
        for (name, _, want), line in zip(cases, got):
            if want is None:
                # Each name followed by ",", in the library's directory order.
                names = line[len("1 6 "):]
                checks.equal(name, (names.endswith(","), sorted(names.split(",")[:-1])), (True, ["d_orders", "d_rich"]))
            else:
                checks.equal(name, line, want)
        _, got = calls(base + ["--set-liblist", empty, "App", empty, "0"], [("kxpgv_getgvlist",)])
        checks.equal("no reports: an empty list", got, [string("")])


def swatches_and_random():
    """The swatches and random arguments."""
    with temp_dir() as folder:
        ini = write_ini(os.path.join(folder, "kx.ini"), {
            "colors": {"accent": "12345", "long": "x" * 40, "color1": "255", "color2": "65280", "color16": "-1"},
            "Gridvale": {"kept": "yes", "wide": "y" * 40}})
        base = ["--ini", windows_path(ini)]

        # The swatches: the standard colours, the custom ones of section "colors" (missing keys
        # white), the window colour around each and the black frame.
        custom = [0x0000FF, 0x00FF00] + [0xFFFFFF] * 13 + [0xFFFFFF]
        for kind in ("combo", "list", "tree"):
            _, out = run("kxdevhost", *base, "--wizard", "colors", kind)
            lines = out.splitlines()
            checks.equal(kind + ": 66 images", lines[0] if lines else "", "images 66")
            swatches = [line.split() for line in lines[1:67]]
            if len(swatches) != 66:
                checks.true(kind + ": a line per image", False)
                continue
            back = swatches[0][3]
            checks.equal(kind + ": standard colours", [s[1] for s in swatches[:20]], [rgb_hex(c) for c in STANDARD])
            checks.equal(kind + ": custom colours", [s[1] for s in swatches[20:36]], [rgb_hex(c) for c in custom])
            checks.equal(kind + ": the frames are black", {s[2] for s in swatches}, {"000000"})
            checks.equal(kind + ": around each the window colour", {s[3] for s in swatches}, {back})
            checks.equal(kind + ": window background and transparent show the window colour",
                         (swatches[36][1], swatches[65][1]), (back, back))
        _, out = run("kxdevhost", *base, "--wizard", "colors", "static")
        checks.equal("a window that is no colour list: nothing drawn", out.strip(), "images -")

        # Random arguments: a result or none, no crash.
        rng = random.Random(133)
        functions = {"kxpgv_gv_getsyscolornumber": "s", "kxpgv_gv_getcoloroption": "s", "kxpgv_gv_getoptions": "s",
                     "kxpgv_gv_getlabelinfo": "sssls" + "s", "kxpgv_gv_getpredefinedlabels": "s",
                     "kxpgv_gv_getstyle": "llllb", "kxpgv_validatenestgv": "sl", "kxpgv_gv_getcolors": "l",
                     "kxpgv_gv_getlabelinifile": "l"}
        alphabet = "abc;=[]\\%~\"\u00e9 "
        steps = []
        for _ in range(60):
            function = rng.choice(sorted(functions))
            arguments = []
            for kind in functions[function][:rng.randint(0, len(functions[function]))]:
                if rng.random() < 0.2:
                    arguments.append("n:" + kind)
                elif kind == "s":
                    arguments.append("s:" + "".join(rng.choice(alphabet) for _ in range(rng.choice([0, 3, 300]))))
                else:
                    arguments.append("%s:%d" % (kind, rng.randint(-(1 << 31), (1 << 31) - 1)))
            steps.append((function, *arguments))
        rc, got = calls(base, steps, check=False)
        checks.equal("random arguments: no crash", rc, 0)
        checks.equal("random arguments: a line each", len(got), len(steps))


run_share(colours_settings_labels, styles_and_hosts, reports, swatches_and_random)
checks.done()
