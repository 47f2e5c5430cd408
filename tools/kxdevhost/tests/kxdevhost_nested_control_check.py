# kx_add_test: FOCUS
"""A nested report control placed with the insert tool (command 1756, then a click) through
"Select Report" and the watcher: OK gives the control the chosen report, the report's declared
arguments and the nested flags (height autosize but for a graph report, slide directly above,
trail footer), its width the report's controls' plus 8 pixels (a graph report 180 by 180); a
report that cannot be loaded or a rich-text report is refused with its box, the dialog staying
open for another choice; Cancel makes no control. Each saved report compiles in gvtool and
describes the control back. "Modify Report" opens the control's report in a painter of its
own. A composite report's members are laid out across and in rows."""
import os

from kxcheck import Checks, run, temp_dir, windows_path

checks = Checks()
root = "Software\\KxdevhostNestedControl\\%d" % os.getpid()

REPORT = ("release 17;\r\ngridvale(units=1 processing=0)\r\nheader(height=20)\r\ndetail(height=20)\r\n"
          "summary(height=0)\r\nfooter(height=0)\r\n"
          "table(column=(type=char(10) name=city dbname=\"city\") retrieve=\"select city from t\")\r\n"
          "column(band=detail id=1 x=\"2\" y=\"2\" height=\"16\" width=\"60\" name=city)\r\n")
WITH_ARGUMENTS = REPORT.replace('retrieve="select city from t")',
                                'retrieve="select city from t where city = :town" arguments=(("town", string)))')
GRAPH = ("release 17;\r\ngridvale(units=1 processing=3)\r\nheader(height=0)\r\ndetail(height=20)\r\n"
         "summary(height=0)\r\nfooter(height=0)\r\n"
         "table(column=(type=char(10) name=city dbname=\"city\") column=(type=number name=n dbname=\"n\"))\r\n"
         "graph(band=background x=\"0\" y=\"0\" height=\"200\" width=\"300\" name=gr graphtype=\"7\" "
         "category=\"city\" values=\"sum(n for graph)\")\r\n")
RICH = ("release 17;\r\ngridvale(processing=7)\r\nheader(text=\"Top\")\r\ndetail(text=\"Row <<who>>\")\r\n"
        "footer(text=\"End\")\r\ntable(column=(type=char(20) name=who dbname=\"who\") retrieve=\"select who from t\")"
        "\r\ncolumn(band=detail id=1 name=who)\r\n")


def write(path, text):
    with open(path, "wb") as f:
        f.write(b"\xff\xfe" + text.encode("utf-16-le"))
    return path


with temp_dir() as tmp:
    library = windows_path(os.path.join(tmp, "members.kxl"))
    run("kxlibtool", "create", library, "--unicode")
    for entry, text in (("d_host", REPORT), ("d_kid", REPORT), ("m_args", WITH_ARGUMENTS), ("m_graph", GRAPH),
                        ("m_rich", RICH)):
        _, out = run("gvtool", windows_path(write(os.path.join(tmp, entry + ".srd"), text)), "--save-library",
                     library, entry)
        checks.equal("%s stored" % entry, out.strip(), "1")
    broken = windows_path(os.path.join(tmp, "broken.kxl"))
    run("kxlibtool", "create", broken, "--unicode")
    blob = os.path.join(tmp, "blob.bin")
    with open(blob, "wb") as f:
        f.write(b"not a report")
    run("kxlibtool", "put-all", broken, windows_path(blob), "m_broken.gvo")
    saved = os.path.join(tmp, "saved.srd")

    def insert(script):
        """The watcher's lines and gvtool's answers for the control of the saved report."""
        if os.path.exists(saved):
            os.remove(saved)
        _, out = run("kxdevhost", "--reg-root", root, "--set-liblist", library, "App", library + ";" + broken, "0",
                     "--painter", "entry", library, "d_host", "--dialog", script,
                     "--send", "frame", "273", "1756", "--click", "200", "45", "--save-as-file", saved, check=False)
        lines = [line.rstrip() for line in out.splitlines() if line.startswith(("DIALOG: Select", "box "))]
        code, text = run("gvtool", saved, *sum([["-d", "gv_1." + a] for a in (
            "dataobject", "width", "height", "height.autosize", "slideup", "trail_footer", "x")], []), check=False)
        return lines, code, [line.strip() for line in text.splitlines()]

    cases = [
        # (what, script, refusals, dataobject, width, height, autosize, slideup, trail footer, x)
        ("a grid report", "110=d_kid;1", [], ["d_kid", "70", "60", "yes", "directlyabove", "yes", "200"]),
        ("a report with arguments", "110=m_args;1", [], ["m_args", "70", "60", "yes", "directlyabove", "yes", "200"]),
        ("a graph report", "110=m_graph;1", [], ["m_graph", "180", "180", "no", "directlyabove", "yes", "200"]),
        ("a rich-text report refused", "110=m_rich;1;110=d_kid;1", ["RTF report m_rich cannot be used"],
         ["d_kid", "70", "60", "yes", "directlyabove", "yes", "200"]),
        ("a report that does not load refused", "110=m_broken;1;2", ["Load of the nested report m_broken failed."],
         None),
        ("Cancel", "110=d_kid;2", [], None),
    ]
    for what, script, refusals, described in cases:
        lines, code, answers = insert(script)
        boxes = [line for line in lines if line.startswith("box ") and "Replace existing" not in line]
        checks.equal(what + ": refusals %r" % boxes, len(boxes), len(refusals))
        for refusal, line in zip(refusals, boxes):
            checks.true(what + ": " + refusal, refusal in line)
        if described is None:
            checks.equal(what + ": no control", (code, answers[:1]), (0, ["!"]))
        else:
            checks.equal(what + ": the control", (code, answers), (0, described))

    # A composite report's members laid out in the detail band: across from x 10 while they fit
    # the page (one a row without a printer, after message 3948), the first row 20 pixels from
    # the band's top, 10 pixels between members; a member that does not load is left out.
    # Members wider than any page go on rows of their own, each 10 pixels below the tallest
    # member above; the detail band grows by the rows' height.
    write(os.path.join(tmp, "wide.srd"), REPORT.replace('width=\"60\" name=city', 'width=\"6000\" name=city'))
    _, out = run("gvtool", windows_path(os.path.join(tmp, "wide.srd")), "--save-library", library, "m_wide")
    checks.equal("m_wide stored", out.strip(), "1")

    def composite(names, count):
        if os.path.exists(saved):
            os.remove(saved)
        _, out = run("kxdevhost", "--reg-root", root, "--set-liblist", library, "App", library, "0",
                     "--painter", "entry", library, "d_host", "--dialog", "1", "--composite", names, str(count),
                     "--save-as-file", saved, check=False)
        lines = [line.strip() for line in out.splitlines() if line.strip()]
        printer = not any("needs a printer" in line for line in lines if line.startswith("box "))
        asked = ["gridvale.detail.height"] + ["gv_%d.%s" % (n, a) for n in range(1, 4)
                                              for a in ("dataobject", "x", "y", "width", "height")]
        code, text = run("gvtool", saved, *sum([["-d", a] for a in asked], []), check=False)
        answers = [line.strip() for line in text.splitlines()]
        made = [line for line in lines if line.isdigit()][:1]
        return printer, made, code, answers

    printer, made, code, answers = composite("m_wide,m_wide,nosuch,m_wide", 4)
    checks.equal("wide members: three rows", (made, code, answers),
                 (["3"], 0, ["150", "m_wide", "10", "20", "6010", "30", "m_wide", "10", "60", "6010", "30",
                             "m_wide", "10", "100", "6010", "30"]))
    printer, made, code, answers = composite("d_kid,m_graph,d_kid", 3)
    across = ["220", "d_kid", "10", "20", "70", "30", "m_graph", "90", "20", "180", "180", "d_kid", "280", "20",
              "70", "30"]
    own_rows = ["320", "d_kid", "10", "20", "70", "30", "m_graph", "10", "60", "180", "180", "d_kid", "10", "250",
                "70", "30"]
    checks.equal("narrow members: across the page (one a row without a printer)", (made, code, answers),
                 (["3"], 0, across if printer else own_rows))

    # "Modify Report" (3141) over the new control opens its report in a painter of its own,
    # from the library that holds it.
    _, out = run("kxdevhost", "--reg-root", root, "--set-liblist", library, "App", library + ";" + broken, "0",
                 "--painter", "entry", library, "d_host", "--dialog", "110=d_kid;1",
                 "--send", "frame", "273", "1756", "--click", "200", "45", "--send", "view", "273", "3141",
                 "--title", "--use", "2", "--title", "--use", "3", check=False)
    lines = [line.strip() for line in out.splitlines() if line.strip()]
    checks.equal("Modify Report opens the nested report", lines[-4:],
                 ["d_host  - Gridvale", "used", "d_kid  - Gridvale", "no painter"])

checks.done()
