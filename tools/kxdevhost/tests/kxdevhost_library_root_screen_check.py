"""The library painter's Set Root dialog (command 20083) on a real screen (Wine's X11 driver
on Xvfb), as Pillow reads the pixels the dialog script copies from it: the first line (the
computer) is selected and the path and "&Browse..." are disabled; choosing "Directory"
moves the selection two lines down and enables them, so that their texts are drawn dark."""
# kx_add_test: SCREEN FOCUS
import os
import sys

from PIL import Image

from kxcheck import Checks, run, temp_dir, windows_path

if not os.environ.get("KX_DISPLAY"):
    print("skipped: no X display")
    sys.exit(0)

checks = Checks()
ROOT = "Software\\KxdevhostLibraryRoot\\%d" % os.getpid()


def blue(pixel):
    r, g, b = pixel
    return b > 120 and b > r + 60 and b > g + 30


def dark(pixel):
    return sum(pixel) < 3 * 90


def highlight_middle(image):
    """The middle row of the selection's highlight in the list (the dialog's left third)."""
    width, height = image.size
    rows = [y for y in range(height) for x in range(width // 3) if blue(image.getpixel((x, y)))]
    return sum(rows) / len(rows) if rows else None


def ink_right_of_list(image):
    """Dark pixels of the path and "&Browse..." column (between the list and the buttons)."""
    width, height = image.size
    box = (width * 35 // 100, height // 4, width * 75 // 100, height * 3 // 4)
    return sum(1 for pixel in image.crop(box).getdata() if dark(pixel))


# KX_SHOTS names a folder to keep the captures in (as PNG files) for a person to look at.
with temp_dir() as scratch:
    folder = os.environ.get("KX_SHOTS") or scratch
    shots = [os.path.join(folder, name + ".bmp") for name in ("root_first", "root_directory")]
    script = "!%s;10150#3;!%s;2" % (windows_path(shots[0]), windows_path(shots[1]))
    lines = run("kxdevhost", "--reg-root", ROOT, "--mode", "1", "--dialog", script, "--libpainter", "open",
                "--libpainter", "view", "list", "--frame-command", "20083")[1].splitlines()
    checks.true("the dialog was shown: %r" % lines, "DIALOG: Set Root" in lines)
    images = []
    for shot in shots:
        with Image.open(shot) as image:
            image = image.convert("RGB")
            image.save(shot[:-4] + ".png")
            images.append(image)
    width, height = images[0].size
    checks.true("the dialog is wider than high, as its template (%dx%d)" % (width, height),
                2.2 < width / height < 3.6 and width > 300)
    first, directory = (highlight_middle(image) for image in images)
    checks.true("a line is selected at first (%r)" % first, first is not None and first < height / 2)
    checks.true("Directory is two lines below it (%r, %r)" % (first, directory),
                first is not None and directory is not None and 18 < directory - first < 40)
    disabled, enabled = (ink_right_of_list(image) for image in images)
    checks.true("the path and Browse are drawn dark once enabled (%d against %d)" % (enabled, disabled),
                enabled > disabled + 40)
checks.done()
