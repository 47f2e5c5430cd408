"""A canvas of gvdesign.dll pictured through kxdevhost --picture (WM_PRINTCLIENT) at zoom 100
and 200, as Pillow reads the BMP files: the band colours, the bar's face, a rectangle's fill
and pen, a transparent band showing the canvas colour, and grid points every 8 pixels that
are drawn only when not zoomed."""
# kx_add_test: SCREEN
import os
import sys

from PIL import Image

from kxcheck import Checks, run, temp_dir

if not os.environ.get("KX_DISPLAY"):
    print("skipped: no X display")
    sys.exit(0)

BLUE, GREEN, RED, BLACK = (0, 0, 255), (0, 255, 0), (255, 0, 0), (0, 0, 0)


def draw(*args):
    return ["--draw", *args]


checks = Checks()
with temp_dir() as folder:
    plain, zoomed = os.path.join(folder, "plain.bmp"), os.path.join(folder, "zoomed.bmp")
    _, out = run("kxdevhost", "--syscolor", "15", "--canvas", "400x300",
                 *draw("kxDrawSetUnits", "1"), *draw("kxDrawSetBkColor", "0xFF0000"),
                 *draw("kxDrawSection", "0", "1", "100", "s:Header", "0", "0", "0"),
                 *draw("kxDrawSetSectionColor", "#1", "0x00FF00"),
                 *draw("kxDrawSection", "0", "1", "200", "s:Detail", "0", "0", "0"),
                 *draw("kxDrawSetSectionColor", "#2", "0x20000000"),
                 *draw("kxDrawBrush", "6", "0x0000FF", "=red"), *draw("kxDrawPen", "0", "1", "0", "=pen"),
                 *draw("kxDrawRect", "#1", "0", "0", "0", "$pen", "0", "$red", "20", "20", "60", "60"),
                 *draw("kxDrawSetGridXY", "8", "8"), *draw("kxDrawShowGrid", "1"),
                 "--picture", plain, *draw("kxDrawZoom", "200"), "--picture", zoomed)
    lines = out.splitlines()
    face = tuple(int(v) for v in lines[0].split(","))
    checks.equal("both pictures written", [lines[i] for i in (-3, -1)], ["", ""])
    with Image.open(plain) as image:
        rgb = image.convert("RGB")
        checks.equal("size", rgb.size, (400, 300))
        checks.equal("the header's colour", rgb.getpixel((201, 50)), GREEN)
        checks.equal("the rectangle's fill", rgb.getpixel((41, 41)), RED)
        checks.equal("the rectangle's pen", rgb.getpixel((20, 41)), BLACK)
        checks.equal("the bar's face", rgb.getpixel((301, 103)), face)
        checks.equal("the bar's outline", rgb.getpixel((301, 101)), BLACK)
        checks.equal("a transparent band shows the canvas", rgb.getpixel((201, 150)), BLUE)
        header_grid = [(x, y) for x in range(8, 400, 8) for y in range(8, 100, 8)
                       if not (20 <= x < 60 and 20 <= y < 60)]
        checks.true("grid points every 8 pixels in the header",
                    all(rgb.getpixel(p) == BLACK for p in header_grid))
        checks.equal("between the grid points", rgb.getpixel((12, 8)), GREEN)
        checks.equal("the detail band's grid starts under its bar", rgb.getpixel((200, 123)), BLACK)
        checks.equal("beside it", rgb.getpixel((204, 123)), BLUE)
    with Image.open(zoomed) as image:
        rgb = image.convert("RGB")
        checks.equal("zoomed: the header's colour", rgb.getpixel((16, 16)), GREEN)
        checks.equal("zoomed: the rectangle's fill doubled", rgb.getpixel((110, 110)), RED)
        checks.equal("zoomed: the bar's face lower down", rgb.getpixel((301, 206)), face)
        checks.equal("zoomed: the transparent band", rgb.getpixel((201, 290)), BLUE)
        checks.equal("zoomed: no grid", rgb.getpixel((8, 8)), GREEN)
checks.done()
