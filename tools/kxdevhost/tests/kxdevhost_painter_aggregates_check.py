# kx_add_test: FOCUS SHARDS 2
"""The report painter's aggregate commands through kxdevhost, on controls the user clicked:
Sum (1744), Count (1796) and Average (1798) add a computed field with the aggregate in the
band below the control (the summary band "for all", or the next group trailer "for group
N"), at the control's left edge and width, with its format and alignment; a name that does
not begin with a letter is referred to as #N; the same command twice adds one field; a
selection group gets one field per column it can sum; the summary band grows to hold the
field; Undo takes it away. Nothing selected, a text, a sum the engine refuses, or a field
with neither a trailer nor the summary band below shows message 3647 and adds nothing.
Each saved report compiles in gvtool and describes the fields back."""
import os

from kxcheck import Checks, run, run_share, temp_dir, windows_path

checks = Checks()
root = "Software\\KxdevhostPainterAggregates\\%d" % os.getpid()

# Header 0-20, its bar to 35, detail 35-55: the detail controls lie at y 36-52.
FREE = ("release 17;\r\ngridvale(units=1 processing=0)\r\nheader(height=20)\r\ndetail(height=20)\r\n"
        "summary(height=0)\r\nfooter(height=0)\r\n"
        "table(column=(type=long name=a dbname=\"t.a\") column=(type=char(20) name=b dbname=\"t.b\") "
        "column=(type=number name=_c dbname=\"t.c\") retrieve=\"select a, b, c from t\")\r\n"
        "text(band=header text=\"A\" x=\"1\" y=\"1\" height=\"16\" width=\"40\" name=t_a)\r\n"
        "compute(band=header expression=\"a + 5\" x=\"100\" y=\"1\" height=\"16\" width=\"40\" name=above)\r\n"
        "column(band=detail id=1 x=\"1\" y=\"1\" height=\"16\" width=\"40\" name=a format=\"#,##0\" "
        "alignment=\"1\")\r\n"
        "column(band=detail id=2 x=\"50\" y=\"1\" height=\"16\" width=\"40\" name=b)\r\n"
        "column(band=detail id=3 x=\"100\" y=\"1\" height=\"16\" width=\"40\" name=_c)\r\n"
        "compute(band=detail expression=\"a * 2\" x=\"150\" y=\"1\" height=\"16\" width=\"40\" name=twice)\r\n")
# Two groups: detail 105-125, trailer 2 140-160, trailer 1 175-195.
GROUPS = ("release 17;\r\ngridvale(units=1 processing=0)\r\nheader(height=20)\r\ndetail(height=20)\r\n"
          "summary(height=0)\r\nfooter(height=0)\r\n"
          "table(column=(type=long name=a dbname=\"t.a\") column=(type=char(20) name=b dbname=\"t.b\") "
          "retrieve=\"select a, b from t\")\r\n"
          "group(level=1 header.height=20 trailer.height=20 by=(\"a\"))\r\n"
          "group(level=2 header.height=20 trailer.height=20 by=(\"b\"))\r\n"
          "column(band=detail id=1 x=\"1\" y=\"1\" height=\"16\" width=\"40\" name=a)\r\n"
          "compute(band=trailer.2 expression=\"a + 1\" x=\"1\" y=\"1\" height=\"16\" width=\"40\" name=plus)\r\n"
          "compute(band=trailer.1 expression=\"a - 1\" x=\"1\" y=\"1\" height=\"16\" width=\"40\" name=minus)\r\n")
REFUSED = "box Gridvale|Select one or more columns or computes prior to selecting this option."
ASKED = ["compute_1.expression", "compute_1.band", "compute_1.x", "compute_1.width", "compute_1.format",
         "compute_1.alignment", "compute_2.expression", "gridvale.summary.height"]


def write(path, source):
    with open(path, "wb") as f:
        f.write(b"\xff\xfe" + source.encode("utf-16-le"))


def painter(report, *args):
    _, out = run("kxdevhost", "--reg-root", root, "--painter", "report", windows_path(report), *args, "--close")
    return [line for line in out.splitlines() if line.strip()]


def describe(path, requests):
    args = [path]
    for request in requests:
        args += ["-d", request]
    _, out = run("gvtool", *args)
    return [line.strip() for line in out.splitlines()]


def source(tmp, text):
    """The report written into the part's own folder."""
    path = os.path.join(tmp, "report.srd")
    write(path, text)
    return path


# (name, report, steps, describe answers of ASKED); each ends saved as a file of its own.
CASES = [
    ("sum_column", FREE, ["--click", "10", "40", "--frame-command", "1744"],
     ["sum(a for all)", "summary", "1", "40", "#,##0", "1", "!", "21"]),
    ("count_text_column", FREE, ["--click", "60", "40", "--frame-command", "1796"],
     ["count(b for all)", "summary", "50", "40", "[general]", "0", "!", "21"]),
    ("average_by_number", FREE, ["--click", "110", "40", "--frame-command", "1798"],
     ["avg(#3 for all)", "summary", "100", "40", "[general]", "0", "!", "21"]),
    ("sum_of_compute", FREE, ["--click", "160", "40", "--frame-command", "1744"],
     ["sum(a * 2 for all)", "summary", "150", "40", "[general]", "0", "!", "21"]),
    ("twice", FREE, ["--click", "10", "40", "--frame-command", "1744", "--frame-command", "1744"],
     ["sum(a for all)", "summary", "1", "40", "#,##0", "1", "!", "21"]),
    ("undone", FREE, ["--click", "10", "40", "--frame-command", "1744", "--frame-command", "1258"],
     ["!", "!", "!", "!", "!", "!", "!", "21"]),
    # Select Columns: a and _c are summed, the text column b is not.
    ("selection_group", FREE, ["--frame-command", "3036", "--frame-command", "1744"],
     ["sum(a for all)", "summary", "1", "40", "#,##0", "1", "sum(#3 for all)", "21"]),
    ("detail_of_two_groups", GROUPS, ["--click", "10", "110", "--frame-command", "1744"],
     ["sum(a for group 2)", "trailer.2", "1", "40", "[general]", "0", "!", "0"]),
    ("inner_trailer", GROUPS, ["--click", "10", "145", "--frame-command", "1744"],
     ["sum(a + 1 for group 1)", "trailer.1", "1", "40", "[general]", "0", "!", "0"]),
    ("outer_trailer", GROUPS, ["--click", "10", "180", "--frame-command", "1744"],
     ["sum(a - 1 for all)", "summary", "1", "40", "[general]", "0", "!", "21"]),
]


def aggregate_case(name, text, steps, expected):
    def part():
        with temp_dir() as tmp:
            saved = os.path.join(tmp, name + ".srd")
            lines = painter(source(tmp, text), *steps, "--save-as-file", windows_path(saved))
            checks.equal("%s: saved" % name, lines[-2:], ["1", "closed"])
            checks.true("%s: no refusal: %r" % (name, lines), REFUSED not in lines)
            checks.equal("%s: the fields described back" % name, describe(saved, ASKED), expected)
    return part


def published():
    # The command tells the publisher: the design changed (35017), then the selection (35020).
    with temp_dir() as tmp:
        lines = painter(source(tmp, FREE), "--publisher", "--click", "10", "40", "--frame-command", "1744",
                        "--save-as-file", windows_path(os.path.join(tmp, "published.srd")))
        at = lines.index("publish 0x000088c9") if "publish 0x000088c9" in lines else -1
        checks.true("35017 published: %r" % lines, at >= 0)
        checks.true("35020 after it: %r" % lines, "publish 0x000088cc" in lines[at + 1:])


def refusals():
    # Nothing selected, a text, a sum of a text column, a field of the header (no trailer nor
    # summary band below it): the box each time, nothing added.
    with temp_dir() as tmp:
        refused = os.path.join(tmp, "refused.srd")
        lines = painter(source(tmp, FREE), "--frame-command", "1744", "--click", "10", "5", "--frame-command", "1798",
                        "--click", "60", "40", "--frame-command", "1744", "--click", "110", "5", "--frame-command",
                        "1796", "--save-as-file", windows_path(refused))
        checks.equal("four refusals", [line for line in lines if line.startswith("box ")], [REFUSED] * 4)
        checks.equal("nothing added", describe(refused, ["compute_1.expression", "gridvale.summary.height"]),
                     ["!", "0"])


run_share(*[aggregate_case(*case) for case in CASES], published, refusals)
checks.done()
