# kx_add_test: FOCUS SHARDS 3
"""The property types of shapes, lines and pictures through kxdevhost: a case table of
--set and --expr edits, each report then written with --write-source and described by
gvtool, which must answer the new value; the pen width row hidden in the list for a
non-solid pen; and control-window types of a report control made with --mt, their
describe answers and the command their control sends its parent."""
import os
import subprocess

from kxcheck import SOURCE as TREE, Checks, run, run_share, temp_dir

checks = Checks()
DTD = os.path.join(TREE, "reportpainter", "sourcewriter", "xml", "gvsource.dtd")

SOURCE = ("release 17;\r\ngridvale(units=1 processing=0)\r\nheader(height=40)\r\ndetail(height=200)\r\n"
          "summary(height=0)\r\nfooter(height=0)\r\n"
          "table(column=(type=char(10) name=city dbname=\"city\") retrieve=\"select city from t\")\r\n"
          "rectangle(band=detail x=\"10\" y=\"2\" height=\"20\" width=\"40\" name=r_1 brush.hatch=\"6\" "
          "brush.color=\"255\" pen.style=\"0\" pen.width=\"3\" pen.color=\"0\")\r\n"
          "ellipse(band=detail x=\"60\" y=\"2\" height=\"20\" width=\"40\" name=o_1 brush.hatch=\"3\" "
          "brush.color=\"65280\" pen.style=\"1\" pen.width=\"1\" pen.color=\"0\")\r\n"
          "roundrectangle(band=detail ellipseheight=\"6\" ellipsewidth=\"8\" x=\"110\" y=\"2\" height=\"30\" "
          "width=\"50\" name=rr_1 brush.hatch=\"6\" brush.color=\"0\" pen.style=\"0\" pen.width=\"1\" "
          "pen.color=\"0\")\r\n"
          "line(band=detail x1=\"15\" y1=\"40\" x2=\"115\" y2=\"60\" pen.style=\"0\" pen.width=\"2\" "
          "pen.color=\"255\" background.mode=\"1\" background.color=\"0\" name=l_1)\r\n"
          "bitmap(band=detail filename=\"kx_a.bmp\" x=\"200\" y=\"2\" height=\"30\" width=\"30\" name=p_1 "
          "border=\"0\")\r\n")

# (operation, object, property, value, describe request, answer)
EDITS = [
    ("--set", "r_1", "Pen.Style", "2", "r_1.pen.style", "2"),
    ("--set", "r_1", "Pen.Width", "4", "r_1.pen.width", "4"),
    ("--set", "r_1", "Brush.hatch", "3", "r_1.brush.hatch", "3"),
    ("--set", "r_1", "Brush.color", "65280", "r_1.brush.color", "65280"),
    ("--expr", "r_1", "Pen.Color", "if(city='x',255,0)", "r_1.pen.color", '"0\tif(city=\'x\',255,0)"'),
    ("--set", "o_1", "Pen.Width", "3", "o_1.pen.style", "0"),
    ("--set", "rr_1", "EllipseWidth", "12", "rr_1.ellipsewidth", "12"),
    ("--set", "rr_1", "EllipseHeight", "abc", "rr_1.ellipseheight", "0"),
    ("--set", "l_1", "Y1", "30", "l_1.y1", "30"),
    ("--set", "l_1", "X2", "140", "l_1.x2", "140"),
    ("--set", "l_1", "Pen.Color", "536870912", "l_1.pen.style", "5"),
    ("--expr", "l_1", "X1", "10 + 1", "l_1.x1", '"15\t10 + 1"'),
    ("--set", "p_1", "Filename", "kx_b.bmp", "p_1.filename", "kx_b.bmp"),
    ("--set", "p_1", "transparentcolor", "255", "p_1.transparentcolor", "255"),
    ("--set", "p_1", "transparency", "40", "p_1.transparency", "40"),
    ("--set", "p_1", "Invert", "1", "p_1.invert", "1"),
]


def host(*args):
    code, out = run("kxdevhost", *args, check=False, timeout=240)
    checks.equal("exit code of %r" % (args[:5],), code, 0)
    return out.splitlines()


def describe(report, *requests):
    args = [report]
    for request in requests:
        args += ["-d", request]
    _, out = run("gvtool", *args)
    return [line.strip() for line in out.splitlines() if line.strip()]


def alone(test, *args):
    """The test as a part standing alone: a folder and a copy of the report of its own."""
    def part():
        with temp_dir() as tmp:
            source = os.path.join(tmp, "shapes.srd")
            with open(source, "w", newline="") as f:
                f.write(SOURCE)
            test(tmp, source, *args)
    return part


def one_edit(tmp, source, n):
    """One edit alone, the written source compiled and described."""
    op, obj, prop, value, request, answer = EDITS[n]
    written = os.path.join(tmp, "edit%d.srd" % n)
    lines = host("--painter", "report", source, op, obj, prop, value, "--write-source", written)
    checks.equal("%s %s %s %s: result" % (op, obj, prop, value), lines[1] if len(lines) > 1 else None,
                 "0x00000000")
    checks.equal("%s %s %s %s: described" % (op, obj, prop, value), describe(written, request), [answer])


def all_edits_as_xml(tmp, source):
    """Every edit at once: the XML form of the report is well-formed and valid against the DTD."""
    args = ["--painter", "report", source]
    for op, obj, prop, value, _, _ in EDITS:
        args += [op, obj, prop, value]
    xml_path = os.path.join(tmp, "all.xml")
    host(*(args + ["--write-xml", xml_path]))
    checks.true("XML written", os.path.exists(xml_path))
    if os.path.exists(xml_path):
        valid = subprocess.run(["xmllint", "--noout", "--dtdvalid", DTD, xml_path], capture_output=True, text=True)
        checks.true("XML valid against the DTD " + valid.stderr[:300], valid.returncode == 0)


def type_lines(tmp, source):
    """The type lines, refusals and the pen width row of the list."""
    lines = host("--painter", "report", source, "--ptype", "rr_1", "--prop", "l_1", "X", "--prop", "r_1",
                 "background.mode", "--publisher", "--set", "r_1", "Pen.Style", "1", "--list")
    checks.true("round rectangle type line", "type rr_1 353 Gridvale_shapes" in lines)
    checks.true("corner rows", "6\tEllipseHeight\t6" in lines and "7\tEllipseWidth\t8" in lines)
    checks.true("line X refused", "269\tX\t!0x80070005" in lines)
    checks.true("background mode refused", "0\tbackground.mode\t!0x80070005" in lines)
    checks.true("pen width hidden", "item Pen.Width\t1\thidden enabled" in lines)


def two_selected(tmp, source):
    """Two shapes selected at once: the list shows the first one's rows and every type is
    attached (the dashed oval hides the pen width); an item's command goes to both (the
    shapes have none: E_NOTIMPL each)."""
    lines = host("--painter", "report", source, "--select", "r_1", "o_1", "--list", "--command", "-", "Pen.Style",
                 "--command", "r_1", "Nope")
    checks.true("two selected", "2" in lines)
    checks.true("first one's rows, the width hidden", "item Pen.Width\t3\thidden enabled" in lines)
    checks.equal("a command per selected type", lines.count("0x80004001"), 2)
    checks.true("unknown item", "! no item Nope" in lines)


def control_window_types(tmp, source):
    """Control-window types over a report control of the same source."""
    lines = host("--mt", "Rect", source, "r_1", "--mt", "Line", source, "l_1", "--mt", "Bitmap", source, "p_1",
                 "--mt", "RoundRect", source, "rr_1", "--mt", "Oval", source, "o_1", "--mt", "Nothing", source, "x",
                 "--control-events", "--ptype", "r_1", "--set", "r_1", "Pen.Width", "4", "--prop", "r_1",
                 "Pen.Width", "--prop", "l_1", "Y1", "--prop", "p_1", "Filename", "--prop", "rr_1", "EllipseWidth",
                 "--prop", "o_1", "Brush.hatch")
    checks.equal("factories", lines[:5], ["0x00000000"] * 5)
    checks.true("unknown factory", "! gvdesign.dll has no PGV_MTCreateNothing" in lines)
    checks.true("control-window type line", "type r_1 352 Gridvale_shapes" in lines)
    checks.true("control told its parent", "child 1 2357" in lines)
    checks.true("value set in the control", "5\tPen.Width\t4" in lines)
    checks.true("line end from the control", "303\tY1\t40" in lines)
    checks.true("picture file from the control", "303\tFilename\tkx_a.bmp" in lines)
    checks.true("corner from the control", "7\tEllipseWidth\t8" in lines)
    checks.true("oval hatch from the control", "2\tBrush.hatch\t3" in lines)


run_share(alone(all_edits_as_xml), alone(type_lines), alone(two_selected), alone(control_window_types),
          *[alone(one_edit, n) for n in range(len(EDITS))])
checks.done()
