"""A composite report's members laid out as nested report controls, on a real screen (Wine's
X11 driver on Xvfb) as Pillow reads kxdevhost's screen grab: each member's frame is drawn
where the canvas places it, the members side by side 10 pixels apart on one row (one a row
without a printer) 20 pixels below the detail band's top, a graph report 180 by 180 pixels,
the others as wide as their report's controls plus 8 pixels and 30 pixels high, and the gaps
between them left blank."""
# kx_add_test: SCREEN FOCUS
import os
import sys

from PIL import Image

from kxcheck import Checks, run, temp_dir, windows_path

if not os.environ.get("KX_DISPLAY"):
    print("skipped: no X display")
    sys.exit(0)

checks = Checks()
root = "Software\\KxdevhostCompositeScreen\\%d" % os.getpid()

REPORT = ("release 17;\r\ngridvale(units=1 processing=0)\r\nheader(height=20)\r\ndetail(height=20)\r\n"
          "summary(height=0)\r\nfooter(height=0)\r\n"
          "table(column=(type=char(10) name=city dbname=\"city\") retrieve=\"select city from t\")\r\n"
          "column(band=detail id=1 x=\"2\" y=\"2\" height=\"16\" width=\"60\" name=city)\r\n")
GRAPH = ("release 17;\r\ngridvale(units=1 processing=3)\r\nheader(height=0)\r\ndetail(height=20)\r\n"
         "summary(height=0)\r\nfooter(height=0)\r\n"
         "table(column=(type=char(10) name=city dbname=\"city\") column=(type=number name=n dbname=\"n\"))\r\n"
         "graph(band=background x=\"0\" y=\"0\" height=\"200\" width=\"300\" name=gr graphtype=\"7\" "
         "category=\"city\" values=\"sum(n for graph)\")\r\n")
BLACK, WHITE = (0, 0, 0), (255, 255, 255)

with temp_dir() as tmp:
    library = windows_path(os.path.join(tmp, "members.kxl"))
    run("kxlibtool", "create", library, "--unicode")
    for entry, text in (("d_host", REPORT), ("d_kid", REPORT), ("m_graph", GRAPH)):
        path = os.path.join(tmp, entry + ".srd")
        with open(path, "wb") as f:
            f.write(b"\xff\xfe" + text.encode("utf-16-le"))
        run("gvtool", windows_path(path), "--save-library", library, entry)
    shot = os.path.join(tmp, "composite.bmp")
    _, out = run("kxdevhost", "--reg-root", root, "--set-liblist", library, "App", library, "0", "--painter", "entry",
                 library, "d_host", "--dialog", "1", "--composite", "d_kid,m_graph,d_kid", "3",
                 "--screen-grab", shot, "--draw", "kxDrawGetGobScreenRect", "@1", "out:4",
                 *sum([["--draw", "kxDrawGetGobScreenRect", "@%d" % n, "out:4"] for n in (2, 3, 4)], []))
    lines = [line.strip() for line in out.splitlines() if line.strip()]
    printer = not any("needs a printer" in line for line in lines if line.startswith("box "))
    rects = [tuple(int(v) for v in line.split(" ")[-1].split(",")) for line in lines[-4:]]
    column, members = rects[0], rects[1:]
    checks.equal("member sizes", [(r - l, b - t) for l, t, r, b in members], [(70, 30), (180, 180), (70, 30)])
    tops = [t for l, t, r, b in members]
    lefts = [l for l, t, r, b in members]
    # The host's column lies 2 pixels below the detail band's top; the members 20 below it.
    detail_top = column[1] - 2
    if printer:
        checks.equal("one row 20 pixels below the band's top", tops, [detail_top + 20] * 3)
        checks.equal("10 pixels between members", [lefts[1] - members[0][2], lefts[2] - members[1][2]], [10, 10])
    else:
        checks.equal("one a row without a printer", (lefts, tops[0]), ([lefts[0]] * 3, detail_top + 20))
    with Image.open(shot) as image:
        picture = image.convert("RGB")
    for n, (l, t, r, b) in enumerate(members, 1):
        mid_x, mid_y = (l + r) // 2, (t + b) // 2
        edges = [picture.getpixel(p) for p in ((l, mid_y), (r - 1, mid_y), (mid_x, t), (mid_x, b - 1))]
        checks.equal("member %d: its frame drawn" % n, edges, [BLACK] * 4)
        checks.equal("member %d: blank just outside" % n,
                     [picture.getpixel(p) for p in ((l - 2, mid_y), (r + 1, mid_y))], [WHITE] * 2)

checks.done()
