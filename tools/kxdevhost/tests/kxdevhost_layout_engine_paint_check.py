# kx_add_test: SCREEN
"""The layout view draws each example report as the engine draws it: for every control of a
report's header band, the painter's layout view (kxdevhost --screen-grab, the boxes from its
test dump) and gvtool's --paint of the same report without data agree on the control's box
(where its ink lies), its background colour and its text colour, and the text is visible on
its background in both (never black on black)."""
import glob
import os
from collections import Counter

from PIL import Image

from kxcheck import Checks, fixture, run, temp_dir, windows_path

checks = Checks()
root = "Software\\KxdevhostLayoutEnginePaint\\%d" % os.getpid()
SIZE = "1000x700"


def distance(a, b):
    return sum(abs(x - y) for x, y in zip(a, b))


def region(picture, box):
    x, y, w, h = box
    right, bottom = min(x + w, picture.width), min(y + h, picture.height)
    return [((i, j), picture.getpixel((i, j))[:3]) for j in range(max(y, 0), bottom) for i in range(max(x, 0), right)]


def reading(picture, box):
    """The box's background (its commonest colour), its text colour (the commonest colour far
    from the background, or None) and the bounding box of that ink."""
    pixels = region(picture, box)
    if not pixels:
        return None, None, None
    background = Counter(colour for _, colour in pixels).most_common(1)[0][0]
    ink = [(at, colour) for at, colour in pixels if distance(colour, background) > 120]
    if not ink:
        return background, None, None
    text = Counter(colour for _, colour in ink).most_common(1)[0][0]
    xs, ys = [at[0] for at, _ in ink], [at[1] for at, _ in ink]
    return background, text, (min(xs), min(ys), max(xs), max(ys))


def header_controls(lines):
    """(name, box) of each control wholly above the first band bar, from a dump of type 5."""
    bars = [int(line.split("&")[3].split(",")[1]) for line in lines if line.startswith("B&")]
    top = min(bars) if bars else 0
    out = []
    for line in lines:
        fields = line.split("&")
        if not line.startswith("O&") or len(fields) < 4 or fields[2] in ("99", "5"):
            continue
        x, y, w, h = (int(n) for n in fields[3].split(","))
        if w > 2 and h > 2 and y + h <= top:
            out.append((fields[1], (x, y, w, h)))
    return out


with temp_dir() as tmp:
    reports = sorted(glob.glob(fixture("examples", "reports", "*.srd")))
    checks.true("example reports found", bool(reports))
    compared = 0
    for report in reports:
        name = os.path.splitext(os.path.basename(report))[0]
        hook = os.path.join(tmp, "hook.ini")
        open(hook, "w").close()
        layout_bmp, engine_bmp = os.path.join(tmp, name + "-layout.bmp"), os.path.join(tmp, name + "-engine.bmp")
        _, out = run("kxdevhost", "--reg-root", root, "--size", SIZE, "--qa-hook", windows_path(hook), "--dump-file",
                     windows_path(os.path.join(tmp, "dump.txt")), "--painter", "report", windows_path(report),
                     "--dump", "5", "--screen-grab", windows_path(layout_bmp))
        lines = [line.strip() for line in out.splitlines()]
        checks.true("%s: the painter opens" % name, "opened" in lines)
        run("gvtool", windows_path(report), "--paint", windows_path(engine_bmp), SIZE)
        if not os.path.exists(layout_bmp) or not os.path.exists(engine_bmp):
            checks.true("%s: both pictures written" % name, False)
            continue
        layout, engine = Image.open(layout_bmp).convert("RGB"), Image.open(engine_bmp).convert("RGB")
        for control, box in header_controls(lines):
            drawn, painted = reading(layout, box), reading(engine, box)
            what = "%s %s %s" % (name, control, box)
            compared += 1
            checks.equal("%s: background" % what, drawn[0], painted[0])
            checks.equal("%s: text shown" % what, drawn[1] is not None, painted[1] is not None)
            if drawn[1] is None or painted[1] is None:
                continue
            checks.true("%s: text colour %s against %s" % (what, drawn[1], painted[1]),
                        distance(drawn[1], painted[1]) <= 60)
            checks.true("%s: ink where the engine puts it (%s, %s)" % (what, drawn[2], painted[2]),
                        all(abs(a - b) <= 3 for a, b in zip(drawn[2], painted[2])))
    checks.true("controls compared", compared > 0)

checks.done()
