"""The docking view service on a real screen (Wine's X11 driver on Xvfb), as Pillow reads
the pixels kxdevhost copies from it: the report painter's default layout with its grips,
lamps, bars, tabs and pinned title bars; a floated view in its own window; a maximized
view over the whole frame; a docking drag's outline; and the layout page. With KX_SHOTS
set to a folder the pictures are kept there as PNG files."""
# kx_add_test: SCREEN FOCUS
import os
import sys

from PIL import Image, ImageChops

from kxcheck import Checks, run, temp_dir

if not os.environ.get("KX_DISPLAY"):
    print("skipped: no X display")
    sys.exit(0)

DEFAULT = ("KXTR{0 KXTV{0 KXTR{0 GVLO{1 }52 GVPR{1 }48 }77 KXPL{1 0}23 }70 KXTV{0 GVEX{1 }50 "
           "KXTB{1 GVCS{0 }GVDA{0 }GVCL{0 }0 }50 }30 }")
TITLES = {"GVLO": "Layout", "GVPR": "Preview", "GVEX": "Explorer", "GVCS": "Columns", "GVDA": "Data",
          "GVCL": "Controls"}


def views(folder, name, *ops):
    """Runs the frame with the default layout, then the operations and a shot; the lines
    of the operations and the picture (RGB)."""
    path = os.path.join(folder, name + ".bmp")
    args = ["--views", "new", "1000", "800", "--views", "caps", "GVLO", "15", "--views", "load", DEFAULT]
    for view, title in TITLES.items():
        args += ["--views", "title", view, title]
    for op in ops:
        args += ["--views" if op[0] != "layouts" else "--layouts", *(op[1:] if op[0] == "layouts" else op)]
    if not any(op[0] == "layouts" and op[1] == "shot" for op in ops):
        args += ["--views", "shot", path]
    lines = run("kxdevhost", *args)[1].splitlines()[3 + len(TITLES):]
    with Image.open(path) as image:
        picture = image.convert("RGB")
    if os.environ.get("KX_SHOTS"):
        picture.save(os.path.join(os.environ["KX_SHOTS"], name + ".png"))
    return lines, picture


def rect(line):
    return tuple(int(v) for v in line.split())


def dark(image, box, below=96):
    return sum(1 for value in image.convert("L").crop(box).getdata() if value < below)


def near(a, b, slack=24):
    return all(abs(x - y) <= slack for x, y in zip(a, b))


checks = Checks()
with temp_dir() as folder:
    # The default layout: every view's title bar (pinned) in the caption colour with its
    # title, the grip in the strip above it, the first view's lamps lit and the second's
    # not, the tab strip's labels, and the raised bar between two rows.
    ids = list(TITLES)
    lines, image = views(folder, "default", *[("rect", view) for view in ids])
    rects = dict(zip(ids, (rect(line) if line != "none" else None for line in lines)))
    x, y, w, h = rects["GVLO"]
    caption = image.getpixel((x + w // 2, y - 8))
    checks.true(f"the caption colour is a colour ({caption})", max(caption) - min(caption) > 60)
    for view in ("GVLO", "GVPR", "GVEX"):
        x, y, w, h = rects[view]
        bar = (x + 20, y - 16, x + w - 40, y)
        checks.true(f"{view}: its title bar", near(image.getpixel((x + w // 2, y - 3)), caption))
        checks.true(f"{view}: its title's letters", dark(image, bar) > 20)
        checks.true(f"{view}: its grip", near(image.getpixel((x + 8, y - 19)), caption))
        checks.true(f"{view}: no grip past 16 pixels", not near(image.getpixel((x + 40, y - 19)), caption))
    x, y, w, h = rects["GVLO"]
    checks.true("the first view's lamps are lit", near(image.getpixel((x + w - 9, y - 19)), caption)
                and near(image.getpixel((x + w - 3, y - 19)), caption))
    x, y, w, h = rects["GVPR"]
    checks.true("the second view's lamps are not", not near(image.getpixel((x + w - 9, y - 19)), caption))
    bar = image.convert("L").crop((x + 100, y - 22, x + 101, y - 16)).getdata()
    checks.true(f"the bar between the rows is a raised edge ({list(bar)})", max(bar) > 200 and min(bar) < 170)
    x, y, w, h = rects["GVCS"]
    checks.equal("the other tabs are hidden", (rects["GVDA"], rects["GVCL"]), (None, None))
    checks.true("the tab strip's labels", dark(image, (x, y + h, x + 200, y + h + 16)) > 40)

    # A floated view: its own window with the view's title as its caption, above the frame.
    lines, image = views(folder, "floating", ("float", "GVEX"), ("floats",))
    found = [line for line in lines if line.startswith("float GVEX shown")]
    checks.equal("one floating window", len(found), 1)
    if found:
        left, top, right, bottom = (int(v) for v in found[0].split()[3:])
        checks.true(f"the window is on the frame ({left} {top} {right} {bottom})",
                    0 <= left < right <= 1000 and 0 <= top < bottom <= 800)
        inside = image.crop((left + 4, top + 24, right - 4, bottom - 4)).convert("L")
        checks.true("the view fills its client", dark(inside, (0, 0) + inside.size) > 10)
        checks.true("the caption shows the title", dark(image, (left + 2, top + 2, right - 40, top + 20), 128) > 20)

    # A maximized view over the whole frame: its title bar along the top, no other view.
    lines, image = views(folder, "maximized", ("maximize", "GVPR", "1"), ("rect", "GVPR"), ("rect", "GVLO"))
    checks.equal("the maximized view and the hidden one", lines[1:3], ["0 16 1000 784", "none"])
    checks.true("its title bar spans the frame", near(image.getpixel((500, 8)), caption)
                and near(image.getpixel((900, 8)), caption))
    checks.true("nothing of the first view's bar", not near(image.getpixel((300, 30)), caption))

    # A docking drag's outline: a checker frame six pixels thick drawn over the views.
    _, before = views(folder, "before-drag")
    _, during = views(folder, "drag", ("press", "GVEX", "500", "300"))
    changed = ImageChops.difference(before, during).convert("L").point(lambda v: 255 if v > 40 else 0)
    box = changed.getbbox()
    checks.true(f"the outline is drawn ({box})", box is not None)
    if box:
        count = sum(1 for v in changed.getdata() if v)
        area = (box[2] - box[0]) * (box[3] - box[1])
        checks.true(f"the outline is a frame, not a fill ({count} of {area})", 500 < count < area / 2)

    # The layout page: its list and buttons.
    path = os.path.join(folder, "layouts.bmp")
    _, image = views(folder, "layouts", ("storage", "Layout\\kxdevhost", DEFAULT), ("layouts", "open"),
                     ("layouts", "shot", path))
    width, height = image.size
    checks.true(f"the page's size ({width} x {height})", width > 150 and height > 100)
    checks.true("the page's texts", dark(image, (0, 0, width, height)) > 200)
checks.done()
