# kx_add_test: FOCUS SHARDS 4
"""The report painter through kxdevhost, read back on the Linux side: the test dump of
free-form reports in units 0 and 1, a grid, a label, a tree with groups and two headers;
the dump file's bytes (UTF-16LE without a mark, CR LF); no dump while KX_GVQAHOOK names no
settings file, whatever gvqahook.ini says; the 3776 and 3238 boxes; the titles; the save
question before a changed report goes, answered No and Yes, and the Save command; a report
saved as a file, which gvtool compiles to the same describe answers and which reopens to
the same dump; every attribute kind changed through the canvas and saved, which gvtool
compiles to the answers of the same changes made by modify texts, unnamed controls kept
unnamed; the arrangement kept under "Layout\\Default", read with `wine reg query`."""
import os
import re
import shutil
import subprocess
from xml.etree import ElementTree

from kxcheck import Checks, WINE_RUN, fixture, run, run_share, temp_dir, windows_path

checks = Checks()
root = "Software\\KxdevhostPainter\\%d" % os.getpid()
DATA = fixture("tools", "kxdevhost", "tests", "data", "painter")
EXAMPLES = fixture("examples", "reports")


def painter(*args):
    _, out = run("kxdevhost", "--reg-root", root, *args)
    return out.splitlines()


def saved_notice(name, state=4):
    """The lines of message 1033 a save under the report's own name sends for it."""
    return ["main 0x409 2 0", "notice 1006 %d |%s" % (state, windows_path(name)), "broadcast 0x409 2"]


def dump_of(tmp, report, kind="5"):
    """The dump lines of a report, its report line's name replaced by REPORT."""
    lines = painter("--qa-hook", os.path.join(tmp, "hook.ini"), "--dump-file", os.path.join(tmp, "dump.txt"),
                    "--painter", "report", report, "--dump", kind)
    return [re.sub(r"^O&[^&]*&99&", "O&REPORT&99&", line) for line in lines]


GOLDEN = {
    "free0.srd": ["opened", "O&REPORT&99&0", "O&t_title&2&9,8,302,64", "O&t_1&2&402,8,197,64",
                  "O&emp_id&3&9,148,119,64&2,27,25,12", "O&last_name&3&142,148,457,64&31,27,25,12",
                  "O&c_count&8&9,288,119,52", "O&l_rule&5&9,288,590,0", "O&r_box&4&9,408,101,16",
                  "O&o_dot&9&119,408,59,16", "O&rr_one&10&201,408,59,16", "B& Header&0&0,20,781,15",
                  "B& Detail&0&0,56,781,15", "B& Summary&0&0,86,781,15", "B& Footer&0&0,106,781,15", "end"],
    "free1.srd": ["opened", "O&REPORT&99&0", "O&t_title&2&9,8,300,64", "O&t_1&2&400,8,200,64",
                  "O&emp_id&3&9,103,120,64&9,93,25,12", "O&last_name&3&140,103,460,64&140,93,25,12",
                  "O&c_count&8&9,198,120,52", "O&l_rule&5&9,196,591,0", "O&r_box&4&9,271,100,16",
                  "O&o_dot&9&120,271,60,16", "O&rr_one&10&200,271,60,16", "B& Header&0&0,80,781,15",
                  "B& Detail&0&0,179,781,15", "B& Summary&0&0,254,781,15", "B& Footer&0&0,289,781,15", "end"],
    "grid.srd": ["opened", "O&REPORT&99&1", "O&emp_id_t&2&2,4,60,16", "O&last_name_t&2&64,4,200,16",
                 "O&salary_t&2&266,4,90,16", "O&emp_id&3&2,41,60,16&2,31,25,12",
                 "O&last_name&3&64,41,200,16&64,31,25,12", "O&salary&3&266,41,90,16&266,31,25,12",
                 "O&c_double&8&358,41,80,16", "B& Header&0&0,24,781,15", "B& Detail&0&0,59,781,15",
                 "B& Summary&0&0,74,781,15", "B& Footer&0&0,89,781,15", "end"],
    "headers.srd": ["opened", "O&REPORT&99&0", "O&t_top&2&2,4,60,16", "O&t_second&2&2,47,60,16",
                    "O&emp_id&3&2,82,60,16&2,72,25,12", "B& Header[1]&0&0,30,781,15", "B& Header[2] &0&0,65,781,15",
                    "B& Detail&0&0,100,781,15", "B& Summary&0&0,115,781,15", "B& Footer&0&0,130,781,15", "end"],
}
EXAMPLE_GOLDEN = {
    "employee_labels.srd": ["opened", "O&REPORT&99&2", "O&full_name&8&6,4,188,20",
                            "O&dept_name&3&6,26,188,18&54,64,25,12", "O&location&3&6,46,188,18&54,84,25,12",
                            "B& Header&0&0,24,781,0", "B& Detail&0&0,95,781,0", "B& Summary&0&0,95,781,0",
                            "B& Footer&0&0,95,781,0", "end"],
    "department_tree.srd": ["opened", "O&REPORT&99&8", "O&t_title&2&8,2,300,20",
                            "O&dept_name&3&8,41,240,18&8,31,25,12", "O&emp_id&3&30,77,40,18&30,67,25,12",
                            "O&full_name&8&80,77,200,18", "O&email&3&290,77,260,18&290,67,25,12",
                            "B& Header&0&0,24,781,15", "B& 1: TreeView level dept_name&0&0,61,781,15",
                            "B& Detail (leaf node)&0&0,96,781,15", "B& 1: Trailer TreeView level dept_name&0&0,111,781,15",
                            "B& Summary&0&0,126,781,15", "B& Footer&0&0,141,781,15", "end"],
    "department_salaries.srd": ["opened", "O&REPORT&99&0", "O&t_title&2&8,4,300,20", "O&t_salary&2&400,8,110,18",
                                "O&dept_name&3&8,49,230,18&8,39,25,12", "O&location&3&250,49,140,18&250,39,25,12",
                                "O&emp_id&3&8,87,40,18&8,77,25,12", "O&full_name&8&60,87,330,18",
                                "O&salary&3&400,87,110,18&400,77,25,12", "O&l_sub&5&400,123,110,0",
                                "O&headcount&8&60,127,330,18", "O&subtotal&8&400,127,110,18",
                                "O&l_total&5&400,167,110,0", "O&total&8&380,172,130,18", "B& Header&0&0,30,781,15",
                                "B& 1: Header group dept_id&0&0,71,781,15", "B& Detail&0&0,106,781,15",
                                "B& 1: Trailer group dept_id&0&0,149,781,15", "B& Summary&0&0,194,781,15",
                                "B& Footer&0&0,209,781,15", "end"],
}


def describe(report, requests):
    """gvtool's describe answers, the engine's made-up names of unnamed controls as obj_N."""
    args = [report]
    for request in requests:
        args += ["-d", request]
    _, out = run("gvtool", *args)
    return re.sub(r"obj_\d+", "obj_N", out)


def copy_of(tmp, name):
    """A copy of the fixture report `name` in the part's folder."""
    path = os.path.join(tmp, name)
    shutil.copy(os.path.join(DATA, name), path)
    return path


def golden_dumps(tmp):
    for name, want in GOLDEN.items():
        checks.equal("dump of " + name, dump_of(tmp, os.path.join(DATA, name)), want)


def example_dumps(tmp):
    for name, want in EXAMPLE_GOLDEN.items():
        checks.equal("dump of " + name, dump_of(tmp, os.path.join(EXAMPLES, name)), want)


def dump_kinds(tmp):
    # Types 2, 3 and 4: one named control, the computed fields, the bands.
    checks.equal("named control", dump_of(tmp, os.path.join(DATA, "free0.srd"), "2")[1:], ["end"])
    checks.equal("bands only", dump_of(tmp, os.path.join(DATA, "headers.srd"), "4"),
                 ["opened"] + GOLDEN["headers.srd"][5:])

    # The dump file itself: UTF-16LE, no mark, CR LF.
    with open(os.path.join(tmp, "dump.txt"), "rb") as f:
        raw = f.read()
    checks.true("no byte-order mark", not raw.startswith(b"\xff\xfe"))
    text = raw.decode("utf-16-le")
    checks.true("every line ends with CR LF", text.endswith("\r\n") and "\n" not in text.replace("\r\n", ""))
    checks.equal("first band line", text.split("\r\n")[0], "B& Header[1]&0&0,30,781,15")


def hook_off(tmp):
    # The hook is off unless KX_GVQAHOOK names the settings file: the Windows folder's
    # gvqahook.ini is never read.
    prefix = os.environ.get("KX_WINEPREFIX", os.path.join(os.environ.get("KX_BUILD_DIR", ""), "wine"))
    stray = os.path.join(tmp, "stray.txt")
    windows_ini = os.path.join(prefix, "drive_c", "windows", "gvqahook.ini")
    if os.path.isdir(os.path.dirname(windows_ini)):
        with open(windows_ini, "w") as f:
            f.write("[Output]\r\nFilename=%s\r\n" % windows_path(stray))
    off = painter("--dump-file", os.path.join(tmp, "off.txt"), "--painter", "report",
                  os.path.join(DATA, "free0.srd"), "--dump", "1")
    checks.equal("dump without the hook", off, ["opened", "no file"])
    checks.true("gvqahook.ini not followed", not os.path.exists(stray))
    if os.path.exists(windows_ini):
        os.remove(windows_ini)


def boxes(tmp):
    # Boxes: a library that does not exist, a source that does not compile.
    missing = painter("--painter", "entry", os.path.join(tmp, "none.kxl"), "x.srd")
    checks.equal("3776", missing, ["box Gridvale|Unable to open library '%s'." % windows_path(
        os.path.join(tmp, "none.kxl")), "not opened"])
    bad = os.path.join(tmp, "bad.srd")
    with open(bad, "w") as f:
        f.write("gridvale(")
    checks.equal("3238", [line for line in painter("--painter", "report", bad) if not line.startswith("Gridvale Error")],
                 ["box Gridvale|Attempt to open Gridvale failed", "not opened"])


def titles(tmp):
    # Titles: a report file, a library entry.
    copy = copy_of(tmp, "free0.srd")
    checks.equal("file title", painter("--painter", "report", copy, "--title"),
                 ["opened", "Gridvale - %s " % windows_path(copy)])
    library = os.path.join(tmp, "t.kxl")
    run("kxlibtool", "create", library, "--unicode")
    run("gvtool", copy, "--save-library", windows_path(library), "free0")
    checks.equal("entry title", painter("--painter", "entry", library, "free0.srd", "--title", "--open-views"),
                 ["opened", "free0  - Gridvale", "GVLO"])


def menus(tmp):
    copy = copy_of(tmp, "free0.srd")
    # The frame menu as WM_INITMENU leaves it: nothing to undo or redo, the report's and the
    # file commands enabled.
    checks.equal("menu", painter("--painter", "report", copy, "--menu", "1258", "--menu", "1348", "--menu", "2308",
                                 "--menu", "3139"),
                 ["opened", "grayed Cannot &Undo\\tCtrl+Z", "grayed Cannot &Redo\\tCtrl+Y", "enabled &Save",
                  "enabled Open &File..."])
    # Each item of the File, View, Insert and Design menus carries the id of the command its
    # text names.
    items = [("2308", "&Save"), ("3009", "Save &As..."), ("1438", "&Print..."), ("20005", "&Rulers"),
             ("1468", "&Tab Order"), ("1274", "&Data Source..."), ("1322", "&Options..."),
             ("3097", "C&olumn Specifications..."), ("3082", "Suppress Repeating &Values..."),
             ("1750", "Toda&y()"), ("1748", "&Page n of n"),
             ("1436", "P&icture"), ("1738", "Computed &Field"), ("1404", "O&val"), ("1412", "Ro&und Rectangle"),
             ("1432", "&Graph"), ("1756", "R&eport"), ("1442", "&OLE Object"), ("1392", "&Button"),
             ("1394", "Group Bo&x"), ("1492", "I&nkPicture"), ("1818", "Table &Blob"),
             ("1800", "OLE &Database Blob"), ("2290", None), ("1440", None), ("1452", None)]
    lines = painter("--painter", "report", copy, *sum((["--menu", item] for item, _ in items), []))
    checks.equal("menu items", lines[1:], ["enabled " + text if text else "none" for _, text in items])
    # Tab Order runs tab-order editing: its item is checked while it is on.
    checks.equal("Tab Order command", painter("--painter", "report", copy, "--send", "frame", "273", "1468",
                                              "--menu", "1468", "--send", "frame", "273", "1468", "--menu", "1468"),
                 ["opened", "0", "enabled checked &Tab Order", "0", "enabled &Tab Order"])


def save_as_command(tmp):
    copy = copy_of(tmp, "free0.srd")
    # Save As asks for a file name and saves the report there, which becomes its file.
    save_as = os.path.join(tmp, "save_as.srd")
    lines = painter("--painter", "report", copy, "--file-answer", save_as, "--send", "frame", "273", "3009", "--title")
    checks.equal("Save As command", lines[-2:], ["0", "Gridvale - %s " % windows_path(save_as)])
    checks.equal("Save As writes the report", describe(save_as, ["gridvale.objects"]),
                 describe(copy, ["gridvale.objects"]))


def save_question(tmp):
    # The save question before the report goes (1082, 1083): nothing is asked while the report
    # is unchanged; after a change (3202) No keeps the file as it was, Yes writes it, and gvtool
    # compiles the written file to the answers of the one that was opened.
    asked = os.path.join(tmp, "asked.srd")
    shutil.copy(os.path.join(DATA, "free0.srd"), asked)
    with open(asked, "rb") as f:
        before = f.read()
    box = "box Gridvale|Save changes to\\r\\n%s?" % windows_path(asked)
    lines = painter("--painter", "report", asked, "--send", "frame", "1082", "--send", "frame", "3202",
                    "--send", "frame", "1104", "--answer", "7", "--send", "frame", "1083", "--send", "frame", "1104")
    checks.equal("save question, No", lines, ["opened", "0", "0", "1", box, "0", "1"])
    with open(asked, "rb") as f:
        checks.true("No keeps the file", f.read() == before)
    lines = painter("--painter", "report", asked, "--send", "frame", "3202", "--answer", "6", "--send", "frame", "1082",
                    "--send", "frame", "1104")
    checks.equal("save question, Yes", lines, ["opened", "0", box] + saved_notice(asked) + ["0", "0"])
    with open(asked, "rb") as f:
        checks.true("Yes writes UTF-16LE with a mark", f.read().startswith(b"\xff\xfe"))
    # The Save command (WM_COMMAND 1452) writes a changed report without asking; the frame
    # hears of both saves under the report's own name.
    shutil.copy(os.path.join(DATA, "free0.srd"), asked)
    lines = painter("--painter", "report", asked, "--send", "frame", "3202", "--send", "frame", "273", "1452",
                    "--send", "frame", "1104")
    checks.equal("Save command", lines, ["opened", "0"] + saved_notice(asked) + ["0", "0"])
    with open(asked, "rb") as f:
        checks.true("Save writes UTF-16LE with a mark", f.read().startswith(b"\xff\xfe"))
    requests = ["gridvale.objects", "gridvale.bands", "t_title.x", "t_title.text", "emp_id.width", "l_rule.x2"]
    checks.equal("describe answers after Yes", describe(asked, requests), describe(os.path.join(DATA, "free0.srd"),
                                                                                   requests))


def saved_as_file(tmp):
    copy = copy_of(tmp, "free0.srd")
    # Saved as a file: the same describe answers, the same dump when reopened.
    saved = os.path.join(tmp, "saved.srd")
    lines = painter("--qa-hook", os.path.join(tmp, "hook.ini"), "--dump-file", os.path.join(tmp, "d1.txt"),
                    "--painter", "report", copy, "--dump", "5", "--save-as-file", saved, "--title")
    checks.equal("save-as result and title", lines[-2:], ["1", "Gridvale - %s " % windows_path(saved)])
    # Nothing was edited: the file is written as it was opened (its encoding, its comment
    # line and its line ends).
    with open(saved, "rb") as f, open(copy, "rb") as original:
        checks.true("saved file: the opened file's bytes", f.read() == original.read())
    requests = ["gridvale.objects", "gridvale.bands", "gridvale.units", "gridvale.processing", "t_title.x",
                "t_title.text", "emp_id.width", "l_rule.x2", "r_box.brush.color", "gridvale.detail.height",
                "gridvale.table.select"]
    checks.equal("describe answers of the saved file", describe(saved, requests), describe(copy, requests))
    reopened = dump_of(tmp, saved)
    checks.equal("reopened dump", reopened, GOLDEN["free0.srd"])


def canvas_edits(tmp):
    # Every attribute kind changed on the painter's canvas, saved: gvtool compiles the saved
    # file to what the same changes made by modify texts give; the unnamed text, moved and
    # restyled, is still unnamed, and the deleted ellipse is gone.
    source = os.path.join(tmp, "free1.srd")
    shutil.copy(os.path.join(DATA, "free1.srd"), source)
    edited = os.path.join(tmp, "edited.srd")
    lines = painter("--painter", "report", source,
                    "--draw", "kxDrawFont", "-12", "0", "400", "1", "1", "1", "0", "2", "0", "s:Arial", "1", "=F",
                    "--draw", "kxDrawSetTextFont", "@1", "$F",
                    "--draw", "kxDrawSetTextCoord", "@2", "420", "8", "620", "72",
                    "--draw", "kxDrawSetTextColor", "@2", "255", "--draw", "kxDrawSetTextAccent", "@2", "2", "0",
                    "--draw", "kxDrawSetTextAlign", "@2", "1", "--draw", "kxDrawSetTabOrder", "@3", "5",
                    "--draw", "kxDrawBkgrnd", "1", "65280", "=K", "--draw", "kxDrawSetGobBk", "@5", "$K",
                    "--draw", "kxDrawPen", "2", "3", "16711680", "=P", "--draw", "kxDrawSetGobPen", "@6", "$P",
                    "--draw", "kxDrawBrush", "2", "65535", "=B", "--draw", "kxDrawSetGobBrush", "@7", "$B",
                    "--draw", "kxDrawGobDelete", "@8", "0",
                    "--draw", "kxDrawSetSectionPos", "#2", "200", "--save-as-file", edited)
    checks.equal("edited report saved", lines[-1:], ["1"])
    changes = ('t_title.font.face="Arial" t_title.font.height=-12 t_title.font.weight=400 t_title.font.italic=1 '
               't_title.font.underline=1 t_title.font.strikethrough=1 t_title.font.pitch=2 emp_id.tabsequence=5 '
               'c_count.background.mode=1 c_count.background.color=65280 l_rule.pen.style=2 l_rule.pen.width=3 '
               'l_rule.pen.color=16711680 r_box.brush.hatch=2 r_box.brush.color=65535 '
               'gridvale.detail.height=105 destroy o_dot')
    asked = ["gridvale.objects", "gridvale.bands", "t_title.font.face", "t_title.font.height", "t_title.font.weight",
             "t_title.font.italic", "t_title.font.underline", "t_title.font.strikethrough", "t_title.font.pitch",
             "t_title.alignment", "emp_id.tabsequence", "last_name.tabsequence", "c_count.background.mode",
             "c_count.background.color", "l_rule.pen.style", "l_rule.pen.width", "l_rule.pen.color",
             "r_box.brush.hatch", "r_box.brush.color", "gridvale.detail.height", "gridvale.header.height",
             "rr_one.x", "l_rule.x2"]
    _, expected = run("gvtool", source, "-m", changes, *sum((["-d", r] for r in asked), []))
    modified, _, expected = expected.partition("\n")
    checks.equal("the modify texts apply", modified, "")
    checks.equal("describe answers of the edited file", describe(edited, asked), re.sub(r"obj_\d+", "obj_N", expected))
    _, written = run("gvtool", edited, "-s")
    texts = [line for line in written.splitlines() if line.startswith("text(")]
    unnamed = [line for line in texts if 'text="no name"' in line]
    checks.equal("one unnamed text", len(unnamed), 1)
    if unnamed:
        checks.true("the unnamed text has no name: %r" % unnamed[0], "name=" not in unnamed[0])
        for attribute in ('color="255"', 'alignment="1"', 'border="2"', 'x="420"', 'width="200"'):
            checks.true("the unnamed text keeps %s: %r" % (attribute, unnamed[0]), attribute in unnamed[0])
    with open(edited, "rb") as f:
        checks.true("no made-up name in the saved file", "obj_" not in f.read().decode("utf-16"))


def records_move(tmp):
    # A report with the report-level records, a data definition, a graph and a button with
    # its options: one text moved on the canvas and saved, gvtool compiles the saved file to
    # what the same move made by a modify text gives, every record's attribute included.
    records = os.path.join(tmp, "records.srd")
    shutil.copy(os.path.join(DATA, "records.srd"), records)
    moved = os.path.join(tmp, "records_saved.srd")
    lines = painter("--painter", "report", records, "--draw", "kxDrawSetTextCoord", "@1", "10", "4", "130", "20",
                    "--save-as-file", moved)
    checks.equal("records report saved", lines[-1:], ["1"])
    asked = ["gridvale.objects", "t_title.x", "gridvale.htmlgv", "gridvale.htmltable.border",
             "gridvale.htmlgen.clientevents", "gridvale.htmlgen.objectname", "gridvale.htmlgen.pagingmethod",
             "gridvale.cssgen.sessionspecific", "gridvale.xmlgen.inline", "gridvale.import.xml.tracefile",
             "gridvale.export.xml.templatecount", "gridvale.export.xml.usetemplate", "gridvale.table.columns",
             "gridvale.table.arguments", "gridvale.table.sort", "gridvale.table.filter", "gridvale.table.update",
             "gridvale.table.updatewhere", "salary.coltype", "salary.updatewhereclause", "emp_id.key",
             "t_title.html.link", "t_title.slideup", "t_title.transparency", "t_title.blur", "gr_pay.graphtype",
             "gr_pay.rotation", "gr_pay.legend", "gr_pay.values.maximumvalue", "gr_pay.category.majortic",
             "b_go.defaultpicture", "b_go.suppresseventprocessing", "b_go.originalsize", "salary.format"]
    _, expected = run("gvtool", records, "-m", "t_title.x=10 t_title.width=120",
                      *sum((["-d", r] for r in asked), []))
    modified, _, expected = expected.partition("\n")
    checks.equal("the records move applies", modified, "")
    # The written source gives the generation flags as numbers ("1"), the fixture as words
    # ("yes"): both read as the same flag.
    def flags(text):
        return re.sub(r"(?m)^yes$", "1", re.sub(r"(?m)^no$", "0", text))
    checks.equal("describe answers of the saved records report", flags(describe(moved, asked)),
                 flags(re.sub(r"obj_\d+", "obj_N", expected)))


def outer_group_deleted(tmp):
    # Deleting a group level (3351 + 2 (n - 1) for group n, 3023 for the current group): its
    # bands and their controls leave the canvas, the later level takes its number, the menu
    # loses the last group's items, and the saved file compiles without the group.
    groups = os.path.join(tmp, "groups.srd")
    shutil.copy(os.path.join(DATA, "groups.srd"), groups)
    one_group = ["O&REPORT&99&0", "O&t_title&2&8,2,200,18", "O&dept_id&3&30,43,60,18&30,33,25,12",
                 "O&t_1&2&100,43,120,18", "O&emp_id&3&30,81,60,18&30,71,25,12",
                 "O&salary&3&100,81,100,18&100,71,25,12", "O&dept_total&8&30,117,120,18", "O&total&8&100,155,100,18",
                 "B& Header&0&0,24,781,15", "B& 1: Header group dept_id&0&0,65,781,15", "B& Detail&0&0,100,781,15",
                 "B& 1: Trailer group dept_id&0&0,139,781,15", "B& Summary&0&0,174,781,15",
                 "B& Footer&0&0,189,781,15", "end"]
    deleted = os.path.join(tmp, "groups_deleted.srd")
    deleted_xml = os.path.join(tmp, "groups_deleted.xml")
    lines = [re.sub(r"^O&[^&]*&99&", "O&REPORT&99&", line) for line in painter(
        "--qa-hook", os.path.join(tmp, "hook.ini"), "--dump-file", os.path.join(tmp, "dump.txt"),
        "--painter", "report", groups, "--menu", "3353", "--send", "frame", "273", "3351", "--dump", "5",
        "--menu", "3351", "--menu", "3353", "--send", "frame", "1104", "--save-as-file", deleted,
        "--save-as-file", deleted_xml)]
    checks.equal("group 1 deleted", lines, ["opened", "enabled 2", "0"] + one_group +
                 ["enabled 1", "none", "1"] + saved_notice(groups) + ["1"] + saved_notice(deleted) + ["1"])
    # The XML document names the later group by its new number too.
    with open(deleted_xml, "rb") as f:
        document = ElementTree.fromstring(f.read().decode("utf-16").split("\n", 2)[2])
    checks.equal("the XML document's expressions without group 1",
                 [e.text for e in document.iter("expression")], ["sum(salary for group 1)", "sum(salary for all)"])
    checks.equal("saved without group 1",
                 describe(deleted, ["gridvale.bands", "gridvale.objects", "gridvale.header.1.height",
                                    "gridvale.trailer.1.height", "dept_id.band", "dept_total.band",
                                    "dept_total.expression"]).splitlines(),
                 ["header\tdetail\tsummary\tfooter\theader.1\ttrailer.1",
                  "location\tt_title\temp_id\tsalary\ttotal\tdept_id\tobj_N\tdept_total", "26", "24", "header.1",
                  "trailer.1", "sum(salary for group 1)"])
    checks.equal("reopened without group 1", dump_of(tmp, deleted), ["opened"] + one_group)


def other_group_deletions(tmp):
    groups = copy_of(tmp, "groups.srd")
    # The inner group, current after its edit command (whose dialog is cancelled), goes with 3023.
    inner = os.path.join(tmp, "groups_inner.srd")
    lines = painter("--painter", "report", groups, "--send", "frame", "273", "3354", "--send", "frame", "273", "3023",
                    "--save-as-file", inner)
    checks.equal("group 2 deleted", lines,
                 ["opened", "DIALOG: Specify Group Columns", "0", "0"] + saved_notice(groups) + ["1"])
    checks.equal("saved without group 2",
                 describe(inner, ["gridvale.bands", "gridvale.objects", "location.band", "l_loc.band"]).splitlines(),
                 ["header\tdetail\tsummary\tfooter\theader.1\ttrailer.1",
                  "dept_id\tt_title\temp_id\tsalary\ttotal\tlocation\tl_loc", "header.1", "trailer.1"])
    # An expression outside the deleted level still naming it: the box, and no file.
    with open(os.path.join(DATA, "groups.srd"), "rb") as f:
        source = f.read().decode("utf-8")
    named = os.path.join(tmp, "groups_named.srd")
    with open(named, "w", encoding="utf-8", newline="") as f:
        f.write(source.replace("sum(salary for all)", "sum(salary for group 1)"))
    refused = os.path.join(tmp, "groups_refused.srd")
    lines = painter("--painter", "report", named, "--send", "frame", "273", "3351", "--save-as-file", refused)
    checks.equal("a deleted group still named", lines,
                 ["opened", "0", "box Gridvale|An expression still names a group level that was deleted.\\r\\n"
                  "Change or remove that expression first.", "0"])
    checks.true("no file written for it", not os.path.exists(refused))
    # A group number past the report's groups changes nothing.
    lines = painter("--painter", "report", groups, "--send", "frame", "273", "3355", "--send", "frame", "1104")
    checks.equal("no group 3", lines, ["opened", "0", "0"])


def saved_object_message(tmp):
    groups = copy_of(tmp, "groups.srd")
    # Message 1224 after the IDE saved a report, over a canvas without nested reports: the
    # record of another kind, none, or the saved entry's (of either record kind) change
    # nothing on the canvas and nothing in the report (1104 answers it unmodified).
    hook = ["--qa-hook", os.path.join(tmp, "hook.ini"), "--dump-file", os.path.join(tmp, "dump.txt")]
    lines = [re.sub(r"^O&[^&]*&99&", "O&REPORT&99&", line) for line in painter(
        *hook, "--painter", "report", groups, "--saved-object", os.path.join(tmp, "lib.kxl"), "groups", "7",
        "--send", "frame", "1224", "--saved-object", "-", "--send", "frame", "1224",
        "--saved-object", os.path.join(tmp, "lib.kxl"), "groups", "1006", "--send", "frame", "1224",
        "--saved-object", os.path.join(tmp, "lib.kxl"), "groups.srd", "1034", "--send", "frame", "1224",
        "--dump", "5", "--send", "frame", "1104")]
    checks.equal("1224 without nested reports", lines,
                 ["opened", "0", "0", "0", "0"] + dump_of(tmp, groups)[1:] + ["0"])


def layout(tmp):
    copy = copy_of(tmp, "free0.srd")
    # The arrangement kept on closing, read back with reg query.
    painter("--layout", "KXTR{0 GVLO{1 }100 }", "--painter", "report", copy, "--close")
    proc = subprocess.run([WINE_RUN, "reg", "query", "HKCU\\" + root + "\\Layout\\Default", "/v", "Gridvale"],
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    out = proc.stdout.decode("utf-8", "replace")
    checks.true("Layout\\Default holds the arrangement: %r" % out, "REG_SZ" in out and "GVLO" in out)


def alone(test):
    """The test as a part standing alone, in a folder of its own."""
    def part():
        with temp_dir() as tmp:
            test(tmp)
    return part


# In an order that gives the shares equal work.
run_share(*map(alone, [save_question, other_group_deletions, golden_dumps, saved_as_file,
                       saved_object_message, example_dumps, canvas_edits, titles,
                       dump_kinds, outer_group_deleted, menus, save_as_command,
                       boxes, layout, hook_off, records_move]))
# The keys the painters kept go at the end of every share.
subprocess.run([WINE_RUN, "reg", "delete", "HKCU\\" + root, "/f"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
checks.done()
