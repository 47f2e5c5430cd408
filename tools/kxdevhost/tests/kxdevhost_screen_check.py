"""Property lists and popups on a real screen (Wine's X11 driver on Xvfb), as Pillow reads
the pixels kxdevhost copies from it: every tab of the test tool shows its strip and a page
of its own, labels stand left of their fields or above them as the list's style says, the
font sample's letters grow with its set's size, and a popup shows its text in its frame."""
# kx_add_test: SCREEN FOCUS
import os
import sys

from PIL import Image

from kxcheck import Checks, run, temp_dir

if not os.environ.get("KX_DISPLAY"):
    print("skipped: no X display")
    sys.exit(0)


def dark(image, box, below=96):
    """The number of pixels darker than `below` in the box (left, top, right, bottom)."""
    pixels = image.convert("L").crop(box)
    return sum(1 for value in pixels.getdata() if value < below)


def ink_rows(image, box, below=96):
    """The first and last row (in the box) holding a dark pixel, or None."""
    pixels = image.convert("L").crop(box)
    width, height = pixels.size
    data = list(pixels.getdata())
    rows = [y for y in range(height) if any(data[y * width + x] < below for x in range(width))]
    return (rows[0], rows[-1]) if rows else None


def windows(lines):
    """(class, x, y, w, h, text) of every shown window in "windows" output."""
    found = []
    for line in lines:
        parts = line.split(" ", 8)
        if len(parts) >= 8 and parts[0] == "win" and parts[6] == "shown":
            found.append((parts[1], *(int(v) for v in parts[2:6]), parts[8] if len(parts) == 9 else ""))
    return found


def props(*ops):
    args = []
    for op in ops:
        args += ["--props", *op]
    return run("kxdevhost", *args)[1].splitlines()


checks = Checks()
with temp_dir() as folder:
    # Each tab of the test tool: the strip names it as current, and its page differs
    # from every other page.
    ops = [("test",), ("tabs",)]
    _, out = run("kxdevhost", "--props", "test", "--props", "tabs")
    tabs = out.splitlines()[1].split(" ", 3)
    count = int(tabs[1])
    checks.true(f"the test tool has its groups ({tabs})", count >= 10)
    for index in range(count):
        ops += [("tab", str(index)), ("tabs",), ("screen", os.path.join(folder, f"tab{index}.bmp"))]
    lines = props(*ops)
    current = [line.split(" ")[2] for line in lines if line.startswith("tabs ")][1:]
    checks.equal("the tab each choice makes current", current, [str(i) for i in range(count)])
    names = tabs[3].split("|")
    pages, strips = {}, {}
    for index in range(count):
        with Image.open(os.path.join(folder, f"tab{index}.bmp")) as image:
            image = image.convert("RGB")
            width, height = image.size
            strip = image.crop((0, 0, width, 22))
            checks.true(f"tab {index}: the strip's names", dark(strip, (0, 0, width, 22)) > 100)
            strips[index] = strip.tobytes()
            page = image.crop((0, 30, width, height))
            rows = dark(page, (0, 0, width, height - 30))
            # The tool's own groups "group1" and "group2" hold no rows.
            if names[index].startswith("group"):
                checks.equal(f"tab {index}: the empty group's page", rows, 0)
            else:
                checks.true(f"tab {index}: its page shows rows", rows > 100)
                pages[index] = page.tobytes()
    checks.equal("a page of its own per tab", len(set(pages.values())), len(pages))
    checks.equal("the strip marks each tab", len(set(strips.values())), count)

    # Both label placements: left of the field in its band, or above it.
    rows = [("add", "a", "Label=Alpha Name"), ("add", "b", "Label=Beta Name")]
    for style, place in (("1", "left"), ("0", "above")):
        path = os.path.join(folder, f"labels{style}.bmp")
        lines = props(("new", "300", "200", style), *rows, ("windows",), ("screen", path))
        edits = [w for w in windows(lines) if w[0].lower() == "edit"]
        checks.equal(f"labels {place}: two fields", len(edits), 2)
        if len(edits) != 2:
            continue
        with Image.open(path) as image:
            for kind, x, y, w, h, _ in edits:
                left = dark(image, (2, y, max(3, x - 2), y + h))
                above = dark(image, (x, max(0, y - 14), x + w, y - 1))
                if place == "left":
                    checks.true(f"labels left: text left of the field at {x},{y}", x > 40 and left > 20)
                else:
                    checks.true(f"labels above: text above the field at {x},{y}", x < 20 and above > 20)

    # The font sample row: its letters in the set's size.
    heights = {}
    for size in ("8", "24"):
        path = os.path.join(folder, f"sample{size}.bmp")
        face = "Style=Font\\tFontSet=f\\tLabel=Face\\tFontProperty=FaceName"
        lines = props(("new", "300", "300", "1"), ("add", "face", face),
                      ("add", "size", "Style=Font\\tFontSet=f\\tLabel=Size\\tFontProperty=TextSize"),
                      ("set", "face", "Arial"), ("set", "size", size), ("windows",), ("screen", path))
        sample = [w for w in windows(lines) if w[5] == "AaBbYyZz123"]
        checks.equal(f"size {size}: one sample", len(sample), 1)
        if not sample:
            continue
        _, x, y, w, h, _ = sample[0]
        with Image.open(path) as image:
            ink = ink_rows(image, (x + 1, y + 1, x + w - 1, y + h - 1))
            checks.true(f"size {size}: the sample shows letters", ink is not None)
            if ink:
                heights[size] = ink[1] - ink[0] + 1
    if len(heights) == 2:
        checks.true(f"the sample grows with the size {heights}", heights["24"] >= 2 * heights["8"])

    # A grid's picture cell editor paints inside its cell: moving the live editor from
    # the text cell of the second row to its picture cell changes no pixel of another
    # row, and none past the picture column's right line.
    grid = "Style=Grid\\tStyles=edittext|picture|edittext|edittext|edittext\\tValues=pipe"
    shots = [os.path.join(folder, f"cell{i}.bmp") for i in range(2)]
    lines = props(("new", "400", "240", "1"), ("add", "g", grid),
                  ("set", "g", "a|Hand!|c|d|e|b|Arrow!|x|y|z|c|Cross!|q|r|s"), ("key", "g", "down"),
                  ("windows",), ("screen", shots[0]), ("key", "g", "tab"), ("screen", shots[1]))
    found = [w for w in windows(lines) if w[0] == "CKX_GridProperty"]
    checks.equal("one grid", len(found), 1)
    if found:
        _, gx, gy, gw, gh, _ = found[0]
        with Image.open(shots[0]) as first, Image.open(shots[1]) as second:
            a, b = first.convert("L"), second.convert("L")
            changed = [(x, y) for y in range(gy, gy + gh) for x in range(gx, gx + gw)
                       if abs(a.getpixel((x, y)) - b.getpixel((x, y))) > 10]

            def gray(x, y):
                return 96 <= a.getpixel((x, y)) < 200

            # The row lines run across the cells, the column lines down the rows.
            rows = [
                y for y in range(gy, gy + gh) if sum(gray(x, y) for x in range(gx + 40, gx + gw - 30)) > 0.9 * (gw - 70)
            ]
            band = range(gy + 4, rows[0] if rows else gy + 20)
            columns = [x for x in range(gx + 30, gx + gw - 20) if sum(gray(x, y) for y in band) >= 0.9 * len(band)]
            checks.true("the editors changed the second row", bool(changed))
            if changed:
                top, bottom = min(y for _, y in changed), max(y for _, y in changed)
                right = max(x for x, _ in changed)
                checks.true(f"the changes stay in one row ({top}-{bottom}, lines {rows})",
                            any(u < top and bottom < v for u, v in zip(rows, rows[1:])))
                crossed = [x for x in columns if min(x for x, _ in changed) < x < right]
                checks.true(f"the changes stay in the text and picture cells (lines {columns}, right {right})",
                            len(crossed) <= 1 and len(columns) >= 3 and right <= columns[1])

    # A popup: its own window's pixels, a frame round its text.
    path = os.path.join(folder, "popup.bmp")
    _, out = run("kxdevhost", "--popup", "message", "200", "300", "0", "Popup text here",
                 "--popup", "rect", "--popup", "screen", path)
    rect = [int(v) for v in next(line for line in out.splitlines() if line.count(" ") == 3).split()]
    with Image.open(path) as image:
        width, height = image.size
        checks.equal("the popup's pixels are its window's", (width, height), (rect[2] - rect[0], rect[3] - rect[1]))
        inside = (3, 3, width - 3, height - 3)
        checks.true("the popup's text", dark(image, inside) > 30)
        edge = image.convert("L")
        checks.true("the popup's frame", all(edge.getpixel((x, 0)) < 160 for x in range(2, width - 2)))
checks.done()
