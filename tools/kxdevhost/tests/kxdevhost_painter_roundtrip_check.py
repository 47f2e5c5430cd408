# kx_add_test: FOCUS SHARDS 33
"""The painter saves what it loaded. Each report (the examples, the engine's own test reports,
a report of each presentation style the engine generates over the sample database, and small
reports of their own for what a load can lose: band colours, a band's height autosize, a
group's page flags, a picture file holding "~", a report naming no printer, a rich-text
document, a composite of nested reports) is opened in the painter and, with no edit, saved
in its own file (File > Save), written as source (--write-source) and as XML (--write-xml).
The saved file keeps every byte; the source compiles back with gvtool to a report whose
describe answers for every object attribute and band attribute, and whose group lines,
equal the original's (an attribute the original leaves out may come back as the engine's
own default; an object the report leaves unnamed is matched by its place among them), and
whose painted picture over the sample database equals the original's pixel for pixel (or,
for a report reading tables the sample database lacks, is painted by neither); the XML
document is valid against the DTD and carries the same band and group settings."""
import glob
import os
import re
import shutil
import sqlite3
import subprocess

from kxcheck import SOURCE, Checks, fixture, my_share, run, temp_dir, windows_path

checks = Checks()
DTD = os.path.join(SOURCE, "reportpainter", "sourcewriter", "xml", "gvsource.dtd")

# What the engine answers for an attribute a report leaves out once a source gives it its
# default explicitly: a left-out "?" may come back as one of these. The background's mode
# and colour are not among them: a source that leaves them out is saved without them.
DEFAULTS = {
    "color": {"0", "536870912"}, "border": {"0"}, "alignment": {"0"}, "visible": {"1"},
    "font.family": {"0"}, "font.pitch": {"0"}, "font.charset": {"0"}, "font.weight": {"0", "400"},
    "font.italic": {"0"}, "font.underline": {"0"}, "font.strikethrough": {"0"},
    "brushmode": {"0"}, "transparency": {"0"}, "gradient.color": {"8421504"}, "gradient.transparency": {"0"},
    "gradient.angle": {"0"}, "gradient.focus": {"0"}, "gradient.scale": {"100"}, "gradient.spread": {"100"},
    "gradient.repetition.mode": {"0"}, "gradient.repetition.count": {"0"}, "gradient.repetition.length": {"100"},
    "tooltip.backcolor": {"134217752"}, "tooltip.delay.initial": {"0"}, "tooltip.delay.visible": {"32000"},
    "tooltip.enabled": {"0"}, "tooltip.hasclosebutton": {"0"}, "tooltip.icon": {"0"}, "tooltip.isbubble": {"0"},
    "tooltip.maxwidth": {"0"}, "tooltip.textcolor": {"0"}, "tooltip.transparency": {"0"}, "tooltip.tip": {""},
    "tooltip.title": {""}, "pointer": {"", "arrow!"}, "tag": {""}, "format": {"[general]"},
}
for name in [n for n in DEFAULTS if n in ("brushmode", "transparency") or n.startswith("gradient.")]:
    DEFAULTS["background." + name] = DEFAULTS[name]
BAND_ATTRIBUTES = ["height", "height.autosize", "pointer", "color", "brushmode", "transparency", "gradient.color",
                   "gradient.transparency", "gradient.angle", "gradient.focus", "gradient.scale", "gradient.spread",
                   "gradient.repetition.mode", "gradient.repetition.count", "gradient.repetition.length"]

HEAD = 'release 17;\ngridvale(units=1 color=16777215 processing=%d%s)\n'
TABLE = ('table(column=(type=long name=dept_id dbname="department.dept_id")\n'
         ' column=(type=char(40) name=dept_name dbname="department.dept_name")\n'
         ' retrieve="select dept_id, dept_name from department order by dept_id")\n')
TEXTS = ('text(band=header text="Departments" x="8" y="2" height="20" width="300" name=t_title font.face="Tahoma" '
         'font.height="-12" font.weight="700")\n'
         'column(band=detail id=2 x="8" y="2" height="18" width="230" name=dept_name font.face="Tahoma" '
         'font.height="-10")\n')
# Reports of their own: what each holds is what a load has lost.
OWN = {
    # Coloured bands and a coloured, opaque text beside a transparent one.
    "band_colours": HEAD % (0, "") + 'header(height=30 color="12632256" gradient.color="65280")\n'
    'summary(height=20 color="255")\nfooter(height=0)\ndetail(height=24 color="16777088")\n' + TABLE +
    'group(level=1 header.height=22 trailer.height=10 by=("dept_id") header.color="16711680" '
    'trailer.color="65535")\n' + TEXTS +
    'text(band=header.1 text="Opaque" x="320" y="2" height="18" width="80" name=t_opaque font.face="Tahoma" '
    'font.height="-10" background.mode="0" background.color="255")\n',
    # A detail band growing with its rows, a group starting pages and counting them anew.
    "page_flags": HEAD % (0, "") + 'header(height=30)\nsummary(height=0)\nfooter(height=0)\n'
    'detail(height=20 height.autosize=yes)\n' + TABLE +
    'group(level=1 header.height=22 trailer.height=0 by=("dept_id") newpage=yes resetpagecount=yes)\n' + TEXTS,
    # A picture file whose path holds a "~", a report that names no printer.
    "picture_file": HEAD % (0, ' picture.file="C:\\PROGRA~~1\\back.bmp" picture.mode=0') +
    'header(height=30)\nsummary(height=0)\nfooter(height=0)\ndetail(height=20)\n' + TABLE + TEXTS,
    # The grid and the tree kinds.
    "grid": HEAD % (1, "") + 'header(height=30)\nsummary(height=0)\nfooter(height=0)\ndetail(height=20)\n' + TABLE +
    TEXTS,
    # A rich-text document naming its columns and a computed field.
    "rich_text": HEAD % (7, "") + 'detail(text="{\\rtf1\\ansi\\b <<Dept_Name>>\\b0  is number <<Dept_Id>>\\par <<Line>>\\par}")\n' + TABLE +
    'column(band=detail id=1 name=dept_id)\ncolumn(band=detail id=2 name=dept_name)\n'
    'compute(band=detail name=line expression="\'page \' + string(page())")\n',
    # A composite: two nested reports side by side, one starting a page of its own.
    "composite": HEAD % (5, "") + 'header(height=0)\nsummary(height=0)\nfooter(height=0)\ndetail(height=200)\n'
    'table(column=(type=char(10) name=a dbname="a"))\n'
    'report(band=detail x="8" y="4" height="80" width="300" border="2" name=staff dataobject="department_staff")\n'
    'report(band=detail x="320" y="4" height="80" width="300" name=members dataobject="department_members" '
    'newpage=yes nest_arguments=(("1")))\n',
}
# The presentation styles the engine generates a report of, over the sample database's employees.
GENERATED = ["tabular", "grid", "form", "label", "ole", "group", "crosstab", "nested", "tree", "gridtree", "graph"]
GENERATED_FROM = "select emp_id, dept_id, last_name, salary, hire_date from employee"
# The engine's own test reports.
ENGINE_TESTS = [("gridvale", "engine", "model", "tests", "data"), ("gridvale", "engine", "html", "tests", "pages")]


def reports():
    found = sorted(glob.glob(fixture("examples", "reports", "*.srd")) +
                   glob.glob(fixture("examples", "reports", "nested", "*.srd")))
    engine = sorted(path for parts in ENGINE_TESTS for path in glob.glob(fixture(*parts, "*.srd")))
    return ([(os.path.splitext(os.path.basename(path))[0], path) for path in found] +
            [("engine_" + os.path.splitext(os.path.basename(path))[0], path) for path in engine] +
            [("generated_" + style, ("generate", style)) for style in GENERATED] + sorted(OWN.items()))


def gvtool(*args):
    code, out = run("gvtool", *args, check=False)
    return out.replace("\r", "").split("\n")[:-1] if out.endswith("\n") else out.replace("\r", "").split("\n")


def describe(path, requests):
    """The describe answer of each request, asked in runs short enough for one command line."""
    answers = []
    for start in range(0, len(requests), 700):
        run_of = requests[start:start + 700]
        got = gvtool(windows_path(path), *sum((["-d", r] for r in run_of), []))
        answers += (got + [None] * len(run_of))[:len(run_of)]
    return dict(zip(requests, answers))


def tabs(text):
    return [t for t in (text or "").split("\t") if t]


def requests_of(path):
    """Every object attribute and band attribute of the report."""
    top = describe(path, ["gridvale.objects", "gridvale.bands"])
    objects, bands = tabs(top["gridvale.objects"]), tabs(top["gridvale.bands"])
    listed = describe(path, [o + ".attributes" for o in objects])
    requests = []
    for o in objects:
        requests += ["%s.%s" % (o, a) for a in tabs(listed[o + ".attributes"]) if a != "attributes"]
    for band in bands:
        if band.startswith("header[") or band in ("background", "foreground"):
            continue
        requests += ["gridvale.%s.%s" % (band, a) for a in BAND_ATTRIBUTES]
    return objects, bands, requests


GROUP_SETTINGS = r"\b(level|header\.height|trailer\.height|newpage|resetpagecount|header\.suppress)=(\S+)"


def group_lines(path):
    """The settings of each group line of the engine's own source of the report."""
    return [(re.findall(GROUP_SETTINGS, line), re.sub(r"\s+", "", line.split("by=", 1)[-1].split(")", 1)[0]))
            for line in gvtool(windows_path(path), "-s") if line.startswith("group(")]


def paint(path, database, picture):
    """The picture gvtool paints of the report over the sample database; None where it paints
    none (a report of the engine's own tests may read tables the sample database lacks)."""
    run("gvtool", windows_path(path), "--db", "ODBC", "DRIVER=SQLite3;Database=" + database, "-r", "--paint",
        windows_path(picture), "640x480", check=False)
    if not os.path.exists(picture):
        return None
    with open(picture, "rb") as f:
        return f.read()


# The engine names an object the report leaves unnamed anew at each load.
UNNAMED = re.compile(r"obj_\d+")


def renamed(objects, saved_objects):
    """The saved report's name of each object of the original: its own, or for an unnamed
    one the saved report's unnamed object in the same place of the engine's list."""
    given = [o for o in objects if UNNAMED.fullmatch(o)]
    made = [o for o in saved_objects if UNNAMED.fullmatch(o)]
    names = {o: o for o in objects}
    names.update(zip(given, made))
    return names


def same_attributes(label, original, saved, requests, names):
    def saved_request(request):
        owner, _, rest = request.partition(".")
        return names.get(owner, owner) + "." + rest

    was = describe(original, requests)
    asked = describe(saved, [saved_request(r) for r in requests])
    now = {r: asked[saved_request(r)] for r in requests}
    for request in requests:
        old, new = was[request], now[request]
        if old == new:
            continue
        attribute = request.split(".", 1)[1]
        if request.startswith("gridvale."):
            attribute = next(a for a in sorted(BAND_ATTRIBUTES, key=len, reverse=True) if request.endswith("." + a))
        if old == "?" and new in DEFAULTS.get(attribute, ()):
            continue
        checks.equal("%s: %s" % (label, request), new, old)


def xml_settings(label, xml, source_text):
    """The XML document validates; its bands' autosize and the groups' flags are the text form's."""
    proc = subprocess.run(["xmllint", "--noout", "--dtdvalid", DTD, xml], stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE)
    checks.equal(label + ": XML valid", proc.returncode, 0)
    with open(xml, "rb") as f:
        document = f.read().decode("utf-16")
    groups = "".join(re.findall(r"<group>.*?</group>", document, re.S))
    for flag in ("newpage", "resetpagecount", "header.suppress"):
        checks.equal("%s: XML %s" % (label, flag), groups.count("<%s>yes</%s>" % (flag, flag)),
                     len(re.findall(r"^group\(.*\b%s=yes" % re.escape(flag), source_text, re.M)))
    checks.equal(label + ": XML height.autosize of the bands",
                 len(re.findall(r"<height.autosize>yes</height.autosize>", document)) >= len(
                     re.findall(r"^(header|detail|summary|footer)\(.*height.autosize=yes", source_text, re.M)), True)


def round_trip(label, given, folder, database):
    work = os.path.join(folder, label)
    os.makedirs(work)
    original = os.path.join(work, label + ".srd")
    if isinstance(given, tuple):
        base = os.path.join(work, "base.srd")
        with open(base, "w", newline="\r\n") as f:
            f.write(OWN["grid"])
        generated = gvtool(windows_path(base), "--db", "ODBC", "DRIVER=SQLite3;Database=" + database, "--generate",
                           given[1], GENERATED_FROM)
        checks.true(label + ": generated", generated[:1] == ["release 17;"])
        with open(original, "w", newline="\r\n") as f:
            f.write("\n".join(generated) + "\n")
    elif os.path.exists(given):
        shutil.copy(given, original)
    else:
        with open(original, "w", newline="\r\n") as f:
            f.write(given)
    with open(original, "rb") as f:
        bytes_before = f.read()
    opened = os.path.join(work, "opened.srd")
    shutil.copy(original, opened)
    source, xml = os.path.join(work, "saved.srd"), os.path.join(work, "saved.xml")
    _, out = run("kxdevhost", "--painter", "report", opened, "--write-source", source, "--write-xml", xml,
                 "--frame-command", "2308", check=False, timeout=120)
    lines = out.splitlines()
    checks.equal(label + ": opened", lines[:1], ["opened"])
    with open(opened, "rb") as f:
        checks.true(label + ": File > Save with no edit keeps every byte of the file", f.read() == bytes_before)
    if not os.path.exists(source):
        checks.true(label + ": the source written", False)
        return
    with open(source, "rb") as f:
        text = f.read().decode("utf-16").replace("\r\n", "\n")
    checks.true(label + ": no background the report does not hold",
                text.count('background.mode="0" background.color="0"') <=
                bytes_before.count(b'background.mode="0" background.color="0"'))
    if "printername" not in bytes_before.decode("utf-8", "replace"):
        checks.true(label + ": no printer of its own", not re.search(r'print.printername\s*=\s*"[^"]', text))
    objects, bands, requests = requests_of(original)
    saved_objects, saved_bands, _ = requests_of(source)
    checks.equal(label + ": bands", saved_bands, bands)
    def kept(names):
        return sorted("obj_" if UNNAMED.fullmatch(o) else o for o in names)

    checks.equal(label + ": objects", kept(saved_objects), kept(objects))
    same_attributes(label, original, source, requests, renamed(objects, saved_objects))
    checks.equal(label + ": group lines", group_lines(source), group_lines(original))
    checks.true(label + ": painted pixel for pixel as the original",
                paint(source, database, os.path.join(work, "saved.bmp")) ==
                paint(original, database, os.path.join(work, "original.bmp")))
    if os.path.exists(xml):
        xml_settings(label, xml, text)
    else:
        checks.true(label + ": the XML written", False)


with temp_dir() as folder:
    database = os.path.join(folder, "sample.db")
    with sqlite3.connect(database) as db, open(fixture("examples", "sample_db.sql"), encoding="utf-8") as f:
        db.executescript(f.read())
    for label, given in my_share(reports()):
        round_trip(label, given, folder, database)
checks.done()
