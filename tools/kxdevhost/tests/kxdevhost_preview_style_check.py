# kx_add_test: FOCUS
"""pgvPreviewStyle through kxdevhost's --wizard preview STYLE: the default clauses of every
style code, plain and negated (report-writer form), with the "Gridvale" colour and border
keys of kx.ini set and unset, with and without the IDE's report-generation defaults, and the
form style's "new_form_wrap_height". The expected texts come from a model of the clauses;
the edge cases are written out in full. The rich-text dialog's OK gives the light input-field
colour (1090519039) for a report colour its input-field list does not hold. Clauses past the
1024 characters of the caller's buffer give 0 and an empty text. Random settings give a text
or a refusal, never a crash."""
import os
import random

from kxcheck import Checks, run, temp_dir

NAMES = {1: "nested", 2: "crosstab", 5: "grid", 6: "group", 7: "label", 8: "nup", 10: "richtext", 11: "tabular"}
FIXED = {1: " style(type=nested)", 2: " style(type=crosstab)", 4: " style(type=graph)", 6: " style(type=group)",
         7: " style(type=label)", 9: " style(type=ole)", 10: " style(type=richtext)"}
BORDERS = {"none": (0, None), "underline": (4, None), "box": (2, None), "shadow box": (1, None),
           "3d raised": (6, 0), "3d lowered": (5, 0)}
HTML = "htmltable(border=1 cellpadding=0 cellspacing=0 generatecss=no nowrap=yes)"
LABEL = ("label.name=\"\" label.columns=3 label.columns.spacing=125 label.height=1000 print.margin.left=188 "
         "label.topdown=no print.margin.right=188 label.rows=10 label.rows.spacing=0 label.sheet=yes "
         "print.margin.top=500 label.width=2625 label.shape=rectangle label.ellipse_width=0 label.ellipse_height=0 )")
RICH = ("richtext.displayonly=no richtext.headerfooter=yes richtext.wordwrap=no richtext.popmenu=yes "
        "richtext.rulerbar=no richtext.toolbar=no richtext.tabbar=no richtext.pictureframe=no "
        "richtext.inputfieldnamesvisible=no richtext.inputfieldsvisible=yes richtext.tabsvisible=no "
        "richtext.returnsvisible=no richtext.spacesvisible=no richtext.inputfieldbackcolor=1090519039 "
        "richtext.backcolor=%d richtext.initialfile=\"\" )")
# Fonts of the generation defaults: (height, weight, italic, underline, charset, pitch and family, face).
FONTS = {1: (-9, 400, 0, 0, 0, 0x22, "Arial"), 2: (-10, 700, 1, 0, 0, 0x11, "System"),
         3: (-12, 400, 0, 1, 2, 0x31, "Ta\"h~oma")}
DEFAULTS_ITEMS = "color=255;" + ";".join(
    "font%d=%s" % (k, ",".join(str(v) for v in f)) for k, f in FONTS.items())


def signed(value):
    value &= 0xFFFFFFFF
    return value - (1 << 32) if value >= 1 << 31 else value


def font_words(font):
    height, weight, italic, underline, charset, pf, face = font
    pitch = 2 if face.lower() == "system" else (pf & 15 if pf & 15 in (1, 2) else 0)
    family = (pf & 0xF0) >> 4 if 0x10 <= (pf & 0xF0) <= 0x50 else 0
    face = face.replace("~", "~~").replace("\"", "~\"")
    return ("font.height= %d font.weight=%d font.italic=%d font.underline=%d font.strikethrough=0 "
            "font.charset=%d font.pitch=%d font.family=%d font.face=\"%s\"" %
            (height, weight, italic, underline, charset, pitch, family, face))


def expected(code, settings, defaults, nup_rows=3):
    """The clauses the style code gives under the settings (kx.ini's "Gridvale" keys)."""
    style, writer = (-code, True) if code < 0 else (code, False)
    writer = writer or style in (6, 10)
    units, buttons = (2, "yes") if writer else (0, "no")
    name = NAMES.get(style, "form")
    colour = signed(int(settings.get("new_%s_color" % name, "1073741824")))
    rich = ""
    if style == 8:
        grid = "gridvale(units=%d color=%d rows_per_detail=%d print.preview.buttons=%s)" % (units, colour, nup_rows,
                                                                                            buttons)
    elif style == 7:
        grid = " gridvale(units=2 color=%d print.margin.bottom=500 %s" % (colour, LABEL)
    elif style == 10:
        grid, rich = " gridvale(units=2 ", RICH % colour
    else:
        grid = "gridvale(units=%d color=%d print.preview.buttons=%s)" % (units, colour, buttons)
    fallback = 255 if defaults else 0
    looks = {}
    for kind in ("text", "column"):
        value = settings.get("new_%s_%s_color" % (name, kind), "")
        look = [signed(int(value)) if value else fallback, 1, 536870912, 2 if (style == 3 and kind == "column") else 0]
        word = settings.get("new_%s_%s_border" % (name, kind), "").lower()
        if word in BORDERS:
            look[3], mode = BORDERS[word]
            if mode is not None:
                look[1], look[2] = 0, 67108864
        looks[kind] = "color=%d background.mode=%d background.color=%d border=%d" % tuple(look)
    report = " report=yes" if writer else ""
    if style in FIXED:
        clause = FIXED[style]
    elif style == 5:
        clause = "style(type=grid%s)" % report
    elif style == 3:
        f = int(settings.get("new_form_wrap_height", "0"))
        v = 0
        if units == 2:
            v = (49 + f * 100 // 254) // 100 * 100
        elif units == 0:
            q = (49 + f * 100 // 254) // 100
            pixels = q * 96 * 100 // 1000
            v = (pixels * 768 + 96) // 192
        clause = "style(type=form%s%s)" % (report, " vertical_size=%d" % v if v >= 1 and f >= 1 else "")
    else:
        clause = "style(type=tabular%s)" % report
    if defaults:
        text_font = FONTS[3 if style == 3 else 2]
        return "%s text(%s %s) column(%s %s) %s %s %s" % (clause, font_words(text_font), looks["text"],
                                                          font_words(FONTS[1]), looks["column"], grid, rich, HTML)
    return "%s text(%s) column(%s) %s %s" % (clause, looks["text"], looks["column"], grid + rich, HTML)


def write_ini(path, settings):
    with open(path, "w", encoding="utf-16") as out:
        out.write("[Gridvale]\r\n" + "".join("%s=%s\r\n" % item for item in settings.items()))
    return path


def previews(steps, check=True):
    """One kxdevhost run over steps (ini, defaults items or "none", code, dialog script or
    None): the lines of --wizard preview in order (the dialog lines left out)."""
    args = []
    for ini, defaults, code, script in steps:
        args += ["--ini", ini, "--wizard", "defaults", defaults, "--dialog", script or "2"]
        args += ["--wizard", "preview", str(code)]
    rc, out = run("kxdevhost", *args, check=check)
    return rc, [line for line in out.splitlines() if not line.startswith("DIALOG: ")]


CODES = list(range(0, 12)) + [-c for c in range(1, 12)] + [12, -12, 32767, -32768]
SET = {"new_tabular_color": "255", "new_tabular_text_color": "16711680", "new_tabular_column_color": "4294967295",
       "new_tabular_text_border": "3D Lowered", "new_tabular_column_border": "shadow BOX",
       "new_form_color": "65280", "new_form_text_border": "3D Raised", "new_form_column_border": "None",
       "new_form_wrap_height": "3810", "new_grid_text_color": "128", "new_grid_column_border": "Underline",
       "new_nup_color": "33554432", "new_label_text_border": "Box", "new_richtext_color": "255",
       "new_group_column_color": "-1", "new_crosstab_text_border": "bogus"}
# The N-up dialog takes 3 rows, the rich-text dialog OK.
SCRIPTS = {8: "110=3;1", 10: "1"}

checks = Checks()
with temp_dir() as folder:
    configs = [("keys unset", write_ini(os.path.join(folder, "unset.ini"), {}), {}),
               ("keys set", write_ini(os.path.join(folder, "set.ini"), SET), SET)]
    steps, wants = [], []
    for title, ini, settings in configs:
        for with_defaults in (False, True):
            for code in CODES:
                steps.append((ini, DEFAULTS_ITEMS if with_defaults else "none", code, SCRIPTS.get(abs(code))))
                wants.append(("%s, %s defaults: style %d" % (title, "with" if with_defaults else "without", code),
                              expected(code, settings, with_defaults)))
    # The edge cases in full.
    lowered = write_ini(os.path.join(folder, "lowered.ini"), {"new_tabular_text_border": "3D Lowered"})
    steps += [(lowered, "none", 11, None), (lowered, "none", -11, None)]
    wants.append(("style 11", "style(type=tabular) text(color=0 background.mode=0 background.color=67108864 "
                  "border=5) column(color=0 background.mode=1 background.color=536870912 border=0) gridvale(units=0 "
                  "color=1073741824 print.preview.buttons=no) " + HTML))
    wants.append(("style -11", "style(type=tabular report=yes) text(color=0 background.mode=0 "
                  "background.color=67108864 border=5) column(color=0 background.mode=1 background.color=536870912 "
                  "border=0) gridvale(units=2 color=1073741824 print.preview.buttons=yes) " + HTML))
    for number, (height, code, part) in enumerate((("0", -3, ""), ("3810", -3, " vertical_size=1500"),
                                                   ("3810", 3, " vertical_size=576"), ("10", -3, ""), ("-5", 3, ""))):
        ini = write_ini(os.path.join(folder, "wrap%d.ini" % number), {"new_form_wrap_height": height})
        steps.append((ini, "none", code, None))
        wants.append(("wrap height %s, style %d" % (height, code),
                      expected(code, {"new_form_wrap_height": height}, False)))
        checks.true("wrap height %s, style %d: the model's clause" % (height, code),
                    wants[-1][1].startswith("style(type=form%s%s)" % (" report=yes" if code < 0 else "", part)))
    unset = configs[0][1]
    for name, code, script in (("N-up cancelled", 8, "2"), ("N-up of 0 rows refused, then cancelled", 8, "110=0;1;2"),
                               ("rich text cancelled", 10, "2")):
        steps.append((unset, "none", code, script))
        wants.append((name, "cancelled"))
    steps.append((unset, "none", 8, "110=7;1"))
    wants.append(("N-up of 7 rows", expected(8, {}, False, nup_rows=7)))
    # Past the buffer: faces of escaped characters make the clauses too long.
    long_face = "\"~" * 15 + "\""
    defaults = "color=1;" + ";".join("font%d=-8,400,0,0,0,0,%s" % (k, long_face) for k in (1, 2, 3))
    steps += [(unset, defaults, 10, "1"), (unset, defaults, 11, None)]
    wants.append(("rich-text clauses past 1024 characters: 0 and an empty text", "cancelled"))
    _, got = previews(steps)
    checks.equal("one line per preview", len(got), len(wants) + 1)
    for (name, want), line in zip(wants, got):
        checks.equal(name, line, want)
    checks.true("the tabular clauses with those faces still fit",
                got[len(wants)].startswith("style(type=tabular) text(font.height= -8") and len(got[len(wants)]) < 1024)

    # Random settings, at and past their buffers: a text or a refusal, no crash.
    rng = random.Random(88)
    alphabet = "0123456789-+ xX\"~()=\\%;,3DRaisedBoxNone\u00e9"
    steps = []
    for round_ in range(4):
        settings = {}
        for key in ("new_tabular_color", "new_tabular_text_color", "new_form_column_border", "new_form_wrap_height",
                    "new_label_text_border", "new_grid_column_color", "PreviewOnNew"):
            settings[key] = "".join(rng.choice(alphabet) for _ in range(rng.choice([0, 5, 31, 32, 33, 200])))
        ini = write_ini(os.path.join(folder, "random%d.ini" % round_), settings)
        face = "".join(rng.choice(alphabet.replace(";", "").replace(",", "")) for _ in range(rng.randint(0, 40)))
        defaults = "color=%d;font1=%d,%d,1,1,%d,%d,%s" % (rng.randint(-9, 1 << 31), rng.randint(-99, 99),
                                                          rng.randint(0, 900), rng.randint(0, 255), rng.randint(0, 255),
                                                          face)
        for code in [rng.randint(-40000, 40000) for _ in range(3)] + [3, -3, 7, 8, 10]:
            steps.append((ini, defaults, code, rng.choice(["1", "2", "110=%d;1" % rng.randint(-5, 99999)])))
    rc, got = previews(steps, check=False)
    checks.equal("random settings: no crash", rc, 0)
    checks.equal("random settings: a line each", len(got), len(steps))
checks.done()
