"""The object browser window on a real screen (Wine's X11 driver on Xvfb), as Pillow reads the
pixels kxdevhost copies from under it: the two panes side by side, white, with the
control's gap between them at about 40 percent of the width; the left pane's classes as rows
of text with their class pictures, the right pane's member headings with a function listed
under its heading in its public picture's green; the legend line below. With KX_SHOTS set
to a folder the picture is kept there as a PNG file."""
# kx_add_test: SCREEN FOCUS
import os
import sys

from PIL import Image

from kxcheck import Checks, put_entry, run, temp_dir, windows_path

if not os.environ.get("KX_DISPLAY"):
    print("skipped: no X display")
    sys.exit(0)

checks = Checks()
ROOT = "Software\\KxdevhostObjectBrowserScreen\\%d" % os.getpid()
WINDOW = ("forward\r\nglobal type w_main from window\r\nend type\r\nend forward\r\n\r\n"
          "global type w_main from window\r\nend type\r\nglobal w_main w_main\r\n\r\n"
          "forward prototypes\r\npublic function integer of_find (string as_name)\r\nend prototypes\r\n\r\n"
          "public function integer of_find (string as_name);return 1\r\nend function\r\n")


def white(pixel):
    return min(pixel[:3]) > 235


def ink(pixel):
    return sum(pixel[:3]) < 300


def green(pixel):
    return pixel[1] > 120 and pixel[0] < 60 and pixel[2] < 60


def groups(rows):
    return [y for index, y in enumerate(rows) if index == 0 or y - rows[index - 1] > 2]


with temp_dir() as folder:
    lib = os.path.join(folder, "one.kxl")
    run("kxdevhost", "--mode", "1", "--reg-root", ROOT, "--generate-app", windows_path(lib), "a_app")
    put_entry(windows_path(lib), "w_main.srw", WINDOW.encode("utf-16-le"))
    ini = os.path.join(folder, "kx.ini")
    with open(ini, "w") as f:
        f.write("[Browser]\r\nWindow=20 20 640 480\r\nShow Legend=TRUE\r\n")
    shot = os.path.join(folder, "browser.bmp")
    lines = run("kxdevhost", "--mode", "1", "--reg-root", ROOT, "--ini", windows_path(ini), "--open", "a_app",
                windows_path(lib), "-", "1", "0", "--objbrowser", "open", "--objbrowser", "tab", "2",
                "--objbrowser", "select", "w_main", "--objbrowser", "expand", "Functions", "--objbrowser", "picture",
                shot)[1].splitlines()
    checks.true("the browser opens: %r" % lines, "opened" in lines and "picture" in lines)
    image = Image.open(shot).convert("RGB")
    if os.environ.get("KX_SHOTS"):
        image.save(os.path.join(os.environ["KX_SHOTS"], "object_browser.png"))
    width, height = image.size
    checks.equal("the stored window rectangle", (width, height), (640, 480))

    # The panes: along the middle row, two white runs with a gap that is not white between.
    middle = height // 2
    row = [white(image.getpixel((x, middle))) for x in range(width)]
    runs, start = [], None
    for x, is_white in enumerate(row + [False]):
        if is_white and start is None:
            start = x
        elif not is_white and start is not None:
            if x - start > 60:
                runs.append((start, x))
            start = None
    checks.equal("two white panes side by side: %r" % runs, len(runs), 2)
    if len(runs) == 2:
        (l0, l1), (r0, r1) = runs
        ratio = (l1 - l0) / float((l1 - l0) + (r1 - r0))
        checks.true("the left pane takes about 40%% (%.2f)" % ratio, 0.3 < ratio < 0.5)
        checks.true("a gap between them: %d..%d" % (l1, r0), 4 <= r0 - l1 <= 16)
        top = min(y for y in range(height) if white(image.getpixel(((l0 + l1) // 2, y))))
        left_rows = groups([y for y in range(top, top + 120)
                            if any(ink(image.getpixel((x, y))) for x in range(l0 + 20, l1 - 4))])
        checks.true("the left pane's classes as rows of text: %r" % left_rows, len(left_rows) >= 2)
        right_rows = groups([y for y in range(top, top + 200)
                             if any(ink(image.getpixel((x, y))) for x in range(r0 + 34, r1 - 4))])
        checks.true("the right pane's headings and the function: %d rows" % len(right_rows), len(right_rows) >= 7)
        greens = [y for y in range(top, top + 200) if any(green(image.getpixel((x, y))) for x in range(r0, r0 + 60))]
        checks.true("the public function's green picture", bool(greens))
    # The legend line: text below the panes.
    legend = [y for y in range(height - 30, height) if any(ink(image.getpixel((x, y))) for x in range(40, 300))]
    checks.true("the legend line's text", bool(legend))

checks.done()
