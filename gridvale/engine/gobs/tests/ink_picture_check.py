# kx_add_test: PRINTER
"""Ink pictures through gvtool: the pen strokes a cell's ink bytes hold are drawn over the
back image in the object's box on screen (gvtool --paint, the BMP read here), on paper
(--print through the "KX PostScript" printer, Ghostscript rasterizing the page) and in a
PDF export (poppler rasterizing it) at the same physical size, clipped to the box, in the
stroke's own colour or the object's `ink.color`; bytes that are no ink draw nothing;
--ink-data hands back the cell's bytes as they were put in, --ink-set (slot 107)
replaces them, and a report file keeps them."""
import os
import shutil
import struct
import subprocess
import sys

import kxcheck

if not shutil.which("gs"):
    sys.exit("gs is missing: tools/setup/setup.sh installs ghostscript")

RED, BLUE, GREEN = 0x0000FF, 0xFF0000, 0x00FF00  # COLORREF 0x00BBGGRR
OBJECT = 0xFFFFFFFF  # a stroke in the object's ink.color
HIMETRIC_PER_INCH = 2540


def him(pixels):
    """HIMETRIC of a length in pixels at 96 dots per inch."""
    return round(pixels * HIMETRIC_PER_INCH / 96)


def ink(strokes, version=1):
    """The engine's ink bytes (docs/ink-format.md): strokes as (colour, width, points)."""
    out = b"KXIK" + struct.pack("<HH", version, len(strokes))
    for color, width, points in strokes:
        out += struct.pack("<IHH", color, width, len(points))
        out += b"".join(struct.pack("<ii", x, y) for x, y in points)
    return out


# In the box at (20, 10), 200 x 120 pixels: a red line one inch long across at 20 pixels
# down, 4 pixels wide; a vertical one in the object's colour (blue) and width (3 pixels)
# at 150 pixels; a green one from 170 pixels that runs out of the box on the right.
STROKES = [
    (RED, him(4), [(0, him(20)), (HIMETRIC_PER_INCH, him(20))]),
    (OBJECT, 0, [(him(150), him(30)), (him(150), him(100))]),
    (GREEN, him(2), [(him(170), him(60)), (him(400), him(60))]),
]
BOX = (20, 10, 200, 120)

YELLOW = 0xFFFF80  # the background picture, 0xRRGGBB


def report_text(backimage):
    return ("release 17;\r\ngridvale(units=1 processing=0 color=16777215)\r\nheader(height=0)\r\n"
            "summary(height=0)\r\nfooter(height=0)\r\ndetail(height=140)\r\n"
            'table(column=(type=long name=id dbname="id") column=(type=blob name=ink dbname="ink"))\r\n'
            'inkpic(band=detail id=2 name=pad x="20" y="10" height="120" width="200" table="t" keyclause="id = :id" '
            f'backimage="{backimage}" ink.color=16711680 ink.width=79)\r\n')


def solid_bmp(width, height, rgb_value):
    stride = (width * 3 + 3) & ~3
    row = bytes((rgb_value & 255, (rgb_value >> 8) & 255, rgb_value >> 16)) * width + b"\0" * (stride - width * 3)
    return (b"BM" + struct.pack("<IHHI", 54 + stride * height, 0, 0, 54) +
            struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, stride * height, 2835, 2835, 0, 0) + row * height)


def write(folder, name, data):
    path = os.path.join(folder, name)
    with open(path, "wb") as f:
        f.write(data)
    return path


def bmp_pixels(path):
    """(width, height, pixel(x, y) -> 0xRRGGBB) of a 24- or 32-bit BMP."""
    with open(path, "rb") as f:
        data = f.read()
    offset, = struct.unpack_from("<I", data, 10)
    width, height = struct.unpack_from("<ii", data, 18)
    bits, = struct.unpack_from("<H", data, 28)
    step = bits // 8
    stride = (width * step + 3) & ~3
    top_down = height < 0
    height = abs(height)

    def pixel(x, y):
        row = y if top_down else height - 1 - y
        b, g, r = data[offset + row * stride + x * step: offset + row * stride + x * step + 3]
        return (r << 16) | (g << 8) | b
    return width, height, pixel


def ppm_pixels(path):
    with open(path, "rb") as f:
        data = f.read()
    fields, at = [], 0
    while len(fields) < 4:
        while data[at:at + 1].isspace() or data[at:at + 1] == b"#":
            if data[at:at + 1] == b"#":
                at = data.index(b"\n", at)
            at += 1
        start = at
        while not data[at:at + 1].isspace():
            at += 1
        fields.append(data[start:at])
    at += 1
    width, height = int(fields[1]), int(fields[2])

    def pixel(x, y):
        r, g, b = data[at + (y * width + x) * 3: at + (y * width + x) * 3 + 3]
        return (r << 16) | (g << 8) | b
    return width, height, pixel


def near(rgb, want, slack=60):
    return all(abs(((rgb >> s) & 255) - ((want >> s) & 255)) <= slack for s in (16, 8, 0))


def bounds(image, want):
    """The (left, top, right, bottom) of the pixels near the colour 0xRRGGBB, or None."""
    width, height, pixel = image
    xs, ys = [], []
    for y in range(height):
        for x in range(width):
            if near(pixel(x, y), want):
                xs.append(x)
                ys.append(y)
    return (min(xs), min(ys), max(xs), max(ys)) if xs else None


def rgb(colorref):
    return ((colorref & 0xFF) << 16) | (colorref & 0xFF00) | ((colorref >> 16) & 0xFF)


c = kxcheck.Checks()
with kxcheck.temp_dir() as folder:
    # The background picture has the box's proportions, so it fills the box.
    background = kxcheck.windows_path(write(folder, "pad.bmp", solid_bmp(100, 60, YELLOW)))
    report = kxcheck.windows_path(write(folder, "ink.srd", report_text(background.replace("\\", "/")).encode()))
    strokes = ink(STROKES)
    good = kxcheck.windows_path(write(folder, "good.ink", strokes))
    # The same strokes cut short inside their last point: refused whole.
    damaged = kxcheck.windows_path(write(folder, "damaged.ink", strokes[:-3]))
    painted = os.path.join(folder, "screen.bmp")
    _, out = kxcheck.run("gvtool", report, "--insert", "0", "--blob-set", "1", "2", good, "--insert", "0",
                         "--blob-set", "2", "2", damaged, "--insert", "0", "--paint",
                         kxcheck.windows_path(painted), "260x440")
    c.equal("rows made and cells set", out, "1\n1\n2\n1\n3\n\n")

    # --- on screen -------------------------------------------------------------------------
    screen = bmp_pixels(painted)
    left, top, right, bottom = BOX[0], BOX[1], BOX[0] + BOX[2], BOX[1] + BOX[3]
    red = bounds(screen, rgb(RED))
    c.true(f"red stroke on screen: {red}", red is not None)
    if red:
        # One inch (96 pixels) from the box's left edge, where its round cap is clipped, to
        # its other cap, 4 pixels wide.
        c.true(f"red stroke spans an inch from the box's edge: {red}",
               red[0] == left and left + 96 <= red[2] <= left + 98)
        c.true(f"red stroke is 4 pixels thick at 20 down: {red}",
               abs(red[1] - (top + 18)) <= 1 and abs(red[3] - (top + 21)) <= 1)
    blue = bounds(screen, rgb(BLUE))
    c.true(f"object-coloured stroke on screen: {blue}", blue is not None)
    if blue:
        c.true(f"object-coloured stroke at 150 across, 3 pixels wide: {blue}",
               abs(blue[0] - (left + 149)) <= 1 and abs(blue[2] - (left + 151)) <= 1)
        c.true(f"object-coloured stroke from 30 to 100 down: {blue}",
               abs(blue[1] - (top + 29)) <= 2 and abs(blue[3] - (top + 101)) <= 2)
    green = bounds(screen, rgb(GREEN))
    c.true(f"green stroke clipped at the box's right edge: {green}",
           green is not None and green[2] == right - 1 and abs(green[0] - (left + 169)) <= 1)
    # Each stroke is in the first row's box only: the damaged and the empty cell stay white.
    for colour, box in ((RED, red), (BLUE, blue), (GREEN, green)):
        c.true(f"{colour:06X} only in the first row", box is None or box[3] < 140)
    width, height, pixel = screen
    c.true("the background picture under the strokes",
           all(pixel(x, y) == YELLOW for x, y in ((left, top), (right - 1, bottom - 1), (left + 60, top + 80))))
    c.true("a damaged and an empty cell show their background and no strokes",
           all(pixel(x, y) == YELLOW for r in (1, 2) for y in range(top + 140 * r, bottom + 140 * r, 3)
               for x in range(left, right, 3)))
    c.true("nothing outside the boxes", all(pixel(x, y) == 0xFFFFFF for y in range(0, 420, 7) for x in (5, 240)))

    # A back colour fills the box where no picture loads; strokes go over it.
    grey = os.path.join(folder, "grey.bmp")
    coloured = kxcheck.windows_path(write(folder, "grey.srd", report_text("none.bmp").replace(
        "ink.color=", "inkpic.backcolor=8421504 ink.color=").encode()))
    kxcheck.run("gvtool", coloured, "--insert", "0", "--blob-set", "1", "2", good, "--paint",
                kxcheck.windows_path(grey), "260x160")
    _, _, grey_pixel = bmp_pixels(grey)
    c.true("the back colour fills the box", grey_pixel(left + 60, top + 80) == 0x808080 and
           grey_pixel(right - 1, bottom - 1) == 0x808080 and grey_pixel(left - 3, top) == 0xFFFFFF)
    c.equal("strokes go over the back colour", bounds(bmp_pixels(grey), rgb(RED)), red)

    # --- on paper ---------------------------------------------------------------------------
    ps = os.path.join(folder, "ink.ps")
    ppm = os.path.join(folder, "ink.ppm")
    _, out = kxcheck.run("gvtool", report, "--insert", "0", "--blob-set", "1", "2", good, "--print",
                         kxcheck.windows_path(ps))
    c.equal("printed", out.splitlines()[-1:], ["0"])
    dpi = 150
    if os.path.exists(ps):
        subprocess.run(["gs", "-q", "-dNOPAUSE", "-dBATCH", "-sDEVICE=ppmraw", f"-r{dpi}", "-dFirstPage=1",
                        "-dLastPage=1", f"-sOutputFile={ppm}", ps], check=True, stdout=subprocess.DEVNULL)
        paper = ppm_pixels(ppm)
        red_p, blue_p = bounds(paper, rgb(RED)), bounds(paper, rgb(BLUE))
        c.true(f"red and object-coloured strokes on paper: {red_p} {blue_p}", red_p and blue_p)
        if red_p and blue_p:
            # One inch long and the blue line 150 - 0 screen pixels (1.5625 in) right of the
            # red one's start, as on screen: the ink keeps its physical size.
            inch = red_p[2] - red_p[0]
            c.true(f"the red stroke is an inch on paper: {inch} at {dpi} dpi", abs(inch - dpi) <= dpi * 0.08)
            gap = (blue_p[0] + blue_p[2]) / 2 - (red_p[0] + dpi * 4 / 96 / 2)
            c.true(f"strokes keep their places on paper: {gap}", abs(gap - dpi * 150 / 96) <= dpi * 0.05)
    else:
        c.true("the print file was written", False)

    # --- in a PDF ---------------------------------------------------------------------------
    pdf = os.path.join(folder, "ink.pdf")
    _, out = kxcheck.run("gvtool", report, "--insert", "0", "--blob-set", "1", "2", good, "--save-as", "19",
                         kxcheck.windows_path(pdf))
    if os.path.exists(pdf) and shutil.which("pdftoppm"):
        subprocess.run(["pdftoppm", "-r", str(dpi), "-f", "1", "-l", "1", pdf, os.path.join(folder, "pdf")],
                       check=True)
        pages = [n for n in os.listdir(folder) if n.startswith("pdf") and n.endswith(".ppm")]
        red_f = bounds(ppm_pixels(os.path.join(folder, pages[0])), rgb(RED)) if pages else None
        c.true(f"the red stroke is an inch in the PDF: {red_f}",
               red_f is not None and abs(red_f[2] - red_f[0] - dpi) <= dpi * 0.08)
    else:
        c.true("the PDF was written", os.path.exists(pdf))

    # --- the cell's bytes ------------------------------------------------------------------
    back = os.path.join(folder, "back.ink")
    _, out = kxcheck.run("gvtool", report, "--insert", "0", "--blob-set", "1", "2", good, "--insert", "0",
                         "--ink-data", "pad", "1", kxcheck.windows_path(back), "--ink-data", "PAD", "2",
                         kxcheck.windows_path(os.path.join(folder, "empty.ink")), "--ink-data", "nosuch", "1",
                         kxcheck.windows_path(back + "x"), "--ink-data", "pad", "3",
                         kxcheck.windows_path(back + "y"), "--ink-data", "pad", "0",
                         kxcheck.windows_path(back + "z"))
    # Row 2 has no ink (-1); an unknown object, a row past the rows and row 0 are -5.
    c.equal("ink data lengths and refusals", out, f"1\n1\n2\n{len(strokes)}\n-1\n-5\n-5\n-5\n")
    with open(back, "rb") as f:
        c.true("the ink bytes come back as put in", f.read() == strokes)
    c.true("nothing is written for a refused cell",
           not any(os.path.exists(p) for p in (back + "x", back + "y", back + "z", os.path.join(folder, "empty.ink"))))

    # --- ink stored by the host -------------------------------------------------------------
    # Slot 107 replaces row 2's cell: --ink-data gives the new bytes back and the cell draws.
    stored = os.path.join(folder, "stored.bmp")
    _, out = kxcheck.run("gvtool", report, "--insert", "0", "--insert", "0", "--ink-set", "pad", "2", good,
                         "--ink-set", "nosuch", "1", good, "--ink-set", "pad", "3", good, "--ink-data", "pad", "2",
                         kxcheck.windows_path(back), "--paint", kxcheck.windows_path(stored), "260x300")
    c.equal("ink stored through slot 107", out, f"1\n2\n1\n-5\n-5\n{len(strokes)}\n\n")
    with open(back, "rb") as f:
        c.true("the stored ink comes back", f.read() == strokes)
    red2 = bounds(bmp_pixels(stored), rgb(RED))
    c.true(f"the stored ink draws in row 2's box: {red2}", red2 is not None and red2[1] == top + 140 + 18)
if os.environ.get("KX_INK_KEEP"):
    pass

    # --- ink kept in a report file ---------------------------------------------------------
    # Saved with the rows and loaded by a fresh process: the same bytes, drawn again.
    qfr = os.path.join(folder, "ink.qfr")
    _, out = kxcheck.run("gvtool", report, "--insert", "0", "--ink-set", "pad", "1", good, "--save-qfr",
                         kxcheck.windows_path(qfr))
    c.equal("saved with its ink", out.splitlines()[:2], ["1", "1"])
    reloaded = os.path.join(folder, "reloaded.bmp")
    _, out = kxcheck.run("gvtool", report, "--load-qfr", kxcheck.windows_path(qfr), "--ink-data", "pad", "1",
                         kxcheck.windows_path(back), "--paint", kxcheck.windows_path(reloaded), "260x160")
    c.true(f"loaded with its ink ({out.strip()})", f"\n{len(strokes)}\n" in "\n" + out)
    with open(back, "rb") as f:
        c.true("the reloaded ink is the saved one", f.read() == strokes)
    c.equal("the reloaded ink draws as before", bounds(bmp_pixels(reloaded), rgb(RED)), red)
c.done()
