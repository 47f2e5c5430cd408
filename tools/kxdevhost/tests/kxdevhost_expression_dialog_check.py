# kx_add_test: FOCUS SCREEN SHARDS 5
"""The report painter's expression editors through kxdevhost and the watcher: Modify
Expression (--dlg expr) lists the report's names and exactly the functions gvtool
--prototypes gives for its kind; Verify agrees with gvtool --check-expr (the report's computed
fields known, a name the report does not know named in both), and the Filter
dialog's (command 2130) with gvtool --verify-filter; each kind's OK, Cancel and refusals (a
box, the dialog still open, the focus in the edit); the filter stored by OK is saved and
described back by gvtool; the dialog as the screen shows it (!PATH) holds the edit and its
lists; the Function for Toolbar dialog (--dlg toolfunc) gives the chosen function. Random
texts never crash the editor: each is a box or a result."""
import os
import random
import re

from PIL import Image

from kxcheck import Checks, run, run_share, temp_dir, windows_path

checks = Checks()
root = "Software\\KxdevhostExpressionDialog\\%d" % os.getpid()

SOURCE = ("release 17;\r\ngridvale(units=1 processing=0)\r\n"
          "header(height=40)\r\ndetail(height=40)\r\nsummary(height=0)\r\nfooter(height=0)\r\n"
          "table(column=(type=long name=a dbname=\"t.a\") column=(type=char(20) name=b dbname=\"t.b\") "
          "column=(type=number name=c dbname=\"t.c\") retrieve=\"select a, b, c from t\" "
          "arguments=((\"arg_one\", number)))\r\n"
          "column(band=detail id=1 x=\"20\" y=\"4\" height=\"16\" width=\"60\" name=a)\r\n"
          "compute(band=detail expression=\"a * 2\" x=\"100\" y=\"4\" height=\"16\" width=\"40\" name=twice)\r\n")


def host(source, *args):
    _, out = run("kxdevhost", "--reg-root", root, "--painter", "report", source, *args)
    lines = [line.rstrip("\r") for line in out.split("\n") if line.strip()]
    return lines[lines.index("opened") + 1:]


def dialogs(source, runs):
    """Runs each (script, kind, text, caption or None) as --dialog SCRIPT --dlg expr in one
    host: the lines of each run up to its `text` line."""
    args = []
    for script, kind, text, caption in runs:
        args += ["--dialog", script, "--dlg", "expr", str(kind), text] + ([caption] if caption else [])
    lines = host(source, *args)
    parts, part = [], []
    for line in lines:
        part.append(line)
        if line.startswith("text "):
            parts.append(part)
            part = []
    return parts


def filters(source, scripts):
    """Runs each script over the Filter dialog (command 2130) in one host: the lines of each."""
    args = []
    for script in scripts:
        args += ["--dialog", script, "--frame-command", "2130"]
    parts = []
    for line in host(source, *args):
        if line.startswith("DIALOG: "):
            parts.append([])
        if parts:
            parts[-1].append(line)
    return parts


def gvtool(source, *args):
    _, out = run("gvtool", source, *args)
    return out


def boxes(lines):
    return [line[len("box Gridvale|"):] for line in lines if line.startswith("box ")]


TEXTS = ["a + 1", "a >", "nosuch + 1", "b + 'x'", "sum(a for all)", "a +* c"]


def engine_verdicts(source):
    """gvtool's prototypes of kinds 0-2 and its verdicts on TEXTS (expression, filter)."""
    args = []
    for kind in (0, 1, 2):
        args += ["--prototypes", str(kind)]
    for text in TEXTS:
        args += ["--check-expr", "-1", text, "--verify-filter", text]
    answers = gvtool(source, *args).split("\n")
    return [answers[1], answers[3], answers[5]], answers[6:]


def verified(shown, verdict, ok):
    """The dialog's boxes agree with the engine's verdict: its OK text, or one refusal."""
    return shown == [ok] if verdict[0] == "1" else (len(shown) == 1 and shown[0] != ok)


def lists_and_verify(source):
    # The lists: names in report order; the functions are gvtool's prototypes of the kind;
    # Verify agrees with the engine's own check of the text.
    prototypes, verdicts = engine_verdicts(source)
    runs = [("?112*;?113*;2", kind, "a", None) for kind in (0, 1, 2)]
    runs += [("110=%s;111;2" % text, 0, "a", None) for text in TEXTS]
    parts = dialogs(source, runs)
    checks.equal("dialog runs", len(parts), len(runs))
    parts += [[]] * (len(runs) - len(parts))
    for kind in (0, 1, 2):
        names = next((line for line in parts[kind] if line.startswith("112: ")), "")
        functions = next((line for line in parts[kind] if line.startswith("113: ")), "")
        checks.equal("names of kind %d" % kind, names, "112: a\tb\tc\ttwice\targ_one")
        checks.true("functions of kind %d are the engine's: %r / %r" % (kind, functions[:80], prototypes[kind][:80]),
                    functions[len("113: "):] == prototypes[kind] and prototypes[kind].count("\t") > 50)
    for i, text in enumerate(TEXTS):
        verdict = verdicts[2 * i].split("\t")
        shown = boxes(parts[3 + i])
        checks.true("verify %r: %r / %r" % (text, shown, verdict), verified(shown, verdict, "Expression is OK."))
    # A name the report does not know: gvtool's check and the refusal's box name it.
    unknown = TEXTS.index("nosuch + 1")
    checks.equal("gvtool names the unknown name", verdicts[2 * unknown], "0\t'nosuch' is not a known column.")
    checks.equal("the box names the unknown name", boxes(parts[3 + unknown]), ["'nosuch' is not a known column."])
    names_known(source)


# Names the report knows (a computed field alone and in a call, a column) and one it does
# not: Verify's box is gvtool's verdict, its message word for word.
NAMES = ["twice + 1", "abs(twice)", "a", "x"]


def names_known(source):
    args = []
    for text in NAMES:
        args += ["--check-expr", "-1", text]
    verdicts = gvtool(source, *args).split("\n")
    parts = dialogs(source, [("110=%s;111;2" % text, 0, "a", None) for text in NAMES])
    checks.equal("name runs", len(parts), len(NAMES))
    parts += [[]] * (len(NAMES) - len(parts))
    checks.equal("gvtool's verdicts", verdicts[:len(NAMES)], ["1", "1", "1", "0\t'x' is not a known column."])
    for text, verdict, lines in zip(NAMES, verdicts, parts):
        want = ["Expression is OK."] if verdict == "1" else [verdict.split("\t", 1)[-1]]
        checks.equal("verify %r as gvtool" % text, boxes(lines), want)


# The kinds: what OK gives for an empty, a blank and a good text; refusals keep the dialog
# open with the focus in the edit; names and operators inserted; Help.
CASES = [
    (0, "a", "110=b + 'x';1", ["DIALOG: Modify Expression", "1", "text b + 'x'"]),
    (0, "a", "110=;1;?110;?focus;2",
     ["DIALOG: Modify Expression", "box Gridvale|NULL expression is not valid.", "110: ", "focus: 110", "0",
      "text -"]),
    (0, "a", "110=   ;1;?focus;2",
     ["DIALOG: Modify Expression", "box Gridvale|NULL expression is not valid.", "focus: 110", "0", "text -"]),
    (0, "a", "110=a +;1;?110;?focus;2",
     ["DIALOG: Modify Expression", "box Gridvale|Expression is not valid.", "110: a +", "focus: 110", "0", "text -"]),
    (-4, "a > 1", "110=;1", ["DIALOG: c.Color", "32767", "text -"]),
    (-5, "a", "110= ;1", ["DIALOG: Modify Expression", "1", "text -"]),
    (-5, "a", "110=c;1", ["DIALOG: Modify Expression", "1", "text c"]),
    (-3, "a", "2", ["DIALOG: Modify Expression", "0", "text -"]),
    (1, "a", "110=sum(a for all);1", ["DIALOG: Modify Expression", "1", "text sum(a for all)"]),
    (0, "a", "110=;112#3;114;112#1;?110;1", ["DIALOG: Modify Expression", "110:  c  +  a ", "1", "text  c  +  a "]),
    (0, "a", "122;2", ["DIALOG: Modify Expression", "help 0 120", "0", "text -"]),
]


def kinds(source):
    runs = [(script, kind, start, "c.Color" if kind == -4 else None) for kind, start, script, _ in CASES]
    parts = dialogs(source, runs)
    checks.equal("case runs", len(parts), len(runs))
    for (kind, start, script, want), lines in zip(CASES, parts):
        got = [line for line in lines if re.match(r"(DIALOG: |box |focus: |help |\d+: |-?\d+$|text )", line)]
        checks.equal("kind %d %s" % (kind, script), got, want)


def filter_dialog(source):
    # Verify against gvtool --verify-filter (valid or not); OK from the command saves the
    # filter, which gvtool describes back.
    _, verdicts = engine_verdicts(source)
    parts = filters(source, ["110=%s;111;2" % text for text in TEXTS])
    checks.equal("filter runs", len(parts), len(TEXTS))
    for i, (text, lines) in enumerate(zip(TEXTS, parts)):
        verdict = verdicts[2 * i + 1].split("\t")
        shown = boxes(lines)
        checks.true("verify filter %r: %r / %r" % (text, shown, verdict), verified(shown, verdict, "Filter is OK."))
    saved = os.path.join(os.path.dirname(source), "filtered.srd")
    lines = host(source, "--dialog", "110=a >;1;?focus;110=a > 1 and b <> 'x';1", "--frame-command", "2130",
                 "--save-as-file", saved, "--dialog", "?110;2", "--frame-command", "2130")
    checks.equal("filter refusal", [line for line in lines if line.startswith(("box", "focus"))],
                 ["box Gridvale|Expression is not valid.", "focus: 110"])
    checks.equal("filter shown", [line for line in lines if line.startswith("110:")], ["110: a > 1 and b <> 'x'"])
    checks.equal("saved filter", gvtool(saved, "-d", "gridvale.table.filter").strip(), "a > 1 and b <> 'x'")


def picture_and_toolbar(source):
    # The dialog as the screen shows it: white edit and lists with dark text on the face;
    # the toolbar's function: OK at once gives avg, a chosen one itself, Cancel none.
    picture = os.path.join(os.path.dirname(source), "expression.bmp")
    lines = host(source, "--dialog", "?112*;?113*;?110;!%s;2" % windows_path(picture), "--dlg", "expr", "0",
                 "len(b) + a * 2", "--dialog", "1", "--dlg", "toolfunc", "--dialog", "110#11;1", "--dlg", "toolfunc",
                 "--dialog", "110#3;2", "--dlg", "toolfunc")
    checks.equal("toolbar functions", [line for line in lines if re.match(r"text ", line)][1:],
                 ["text avg", "text sum", "text -"])
    checks.true("picture written", os.path.exists(picture))
    if not os.path.exists(picture):
        return
    with Image.open(picture) as image:
        shot = image.convert("RGB")
        width, height = shot.size
        checks.true("picture size %dx%d" % (width, height), width > 400 and height > 250)
        # Where the edit (7,24, 286x70 dialog units), the functions list (50,111) and the
        # columns list (153,111) of the 350x184 dialog lie, as parts of the picture.
        def area(left, top, right, bottom):
            return [shot.getpixel((x, y)) for x in range(int(left * width), int(right * width))
                    for y in range(int(top * height), int(bottom * height))]

        for label, box in (("edit", (0.03, 0.22, 0.80, 0.50)), ("functions", (0.15, 0.62, 0.38, 0.92)),
                           ("columns", (0.44, 0.62, 0.96, 0.92))):
            pixels = area(*box)
            white = sum(1 for p in pixels if min(p) > 240)
            dark = sum(1 for p in pixels if max(p) < 128)
            checks.true("%s: white ground and dark text (%d, %d of %d)" % (label, white, dark, len(pixels)),
                        white > len(pixels) // 2 and dark > 0)


def random_texts(source):
    # Random texts: a box or a result, never a crash.
    rng = random.Random(85)
    alphabet = "ab c()'\"~,+-*/<>=#1.e_"
    randoms = ["".join(rng.choice(alphabet) for _ in range(rng.randint(0, 24))) for _ in range(10)]
    args = []
    for text in randoms:
        args += ["--dialog", "110=%s;111;1;2" % text, "--dlg", "expr", "0", "a"]
    code, out = run("kxdevhost", "--reg-root", root, "--painter", "report", source, *args, check=False)
    ends = [line for line in out.split("\n") if line.startswith("text ")]
    checks.true("random texts end: %r" % out[-200:], code == 0 and len(ends) == len(randoms))


with temp_dir() as tmp:
    report = os.path.join(tmp, "report.srd")
    with open(report, "wb") as f:
        f.write(b"\xff\xfe" + SOURCE.encode("utf-16-le"))
    run_share(*[lambda part=part: part(report)
                for part in (lists_and_verify, kinds, filter_dialog, picture_and_toolbar, random_texts)])

checks.done()
