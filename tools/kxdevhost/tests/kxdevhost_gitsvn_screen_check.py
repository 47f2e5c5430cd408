"""The Git and SVN front end's dialogs on a real screen (Wine's X11 driver on Xvfb), as
Pillow reads the pixels kxdevhost copies from under them: the commit dialog plays its busy
picture over the empty tree and the picture moves, then shows the checked tree with its
check boxes and without the picture; the logon dialog of Git shows its author rows and
the one of Subversion is shorter by them."""
# kx_add_test: SCREEN FOCUS
import os
import sys

from PIL import Image

from kxcheck import BIN, Checks, run, temp_dir, windows_path

if not os.environ.get("KX_DISPLAY"):
    print("skipped: no X display")
    sys.exit(0)

checks = Checks()
SRCCTL = windows_path(os.path.join(os.path.dirname(BIN.rstrip("/")), "srcctl", "kxsrcctl.dll"))
# The busy picture's dots: the bright one, the one behind it and the others.
SPINNER = {(40, 110, 200), (120, 160, 220), (200, 200, 200)}


def host(*args):
    return run("kxdevhost", "--srcctl", SRCCTL, *args)[1].splitlines()


def steps(*items):
    words = []
    for ms, action, argument in items:
        words += ["after", str(ms), action, argument]
    return words


def count(image, box, test):
    return sum(1 for pixel in image.crop(box).getdata() if test(pixel))


def dark(pixel):
    return sum(pixel) < 3 * 110


def spinner_box(image, box):
    """The bounding box of the spinner's colours in the box, or None."""
    left, top, right, bottom = box
    found = [(x, y) for y in range(top, bottom) for x in range(left, right) if image.getpixel((x, y)) in SPINNER]
    if not found:
        return None
    xs, ys = [x for x, _ in found], [y for _, y in found]
    return min(xs), min(ys), max(xs), max(ys)


# KX_SHOTS names a folder to keep the captures in (as PNG files) for a person to look at.
with temp_dir() as scratch:
    folder = os.environ.get("KX_SHOTS") or scratch
    tree = os.path.join(folder, "tree.txt")
    with open(tree, "w") as f:
        f.write("0 1 0 1 C:\\ws\n"
                "  3 0 1 1 C:\\ws\\a.sru\n"
                "  1 0 0 0 C:\\ws\\b.srw\n"
                "  0 1 0 1 C:\\ws\\sub\n"
                "    2 0 0 1 C:\\ws\\sub\\c.srd\n")
    shots = [os.path.join(folder, name + ".bmp") for name in ("busy1", "busy2", "tree")]
    lines = host("--gitsvn", "dialog", "commit", windows_path(tree), "2500", "223", "64", *steps(
        (900, "window", "1013"), (900, "window", "0"), (1000, "capture", shots[0]), (1250, "capture", shots[1]),
        (3300, "capture", shots[2]), (3400, "button", "2")))
    tree_window = next(line.split()[4:] for line in lines if line.startswith("window 1013"))
    dialog_window = next(line.split()[4:] for line in lines if line.startswith("window 0"))
    # The tree's box inside the captured dialog.
    tx, ty = int(tree_window[0]) - int(dialog_window[0]), int(tree_window[1]) - int(dialog_window[1])
    box = (tx + 2, ty + 2, tx + int(tree_window[2]) - 2, ty + int(tree_window[3]) - 2)
    images = []
    for shot in shots:
        with Image.open(shot) as image:
            image = image.convert("RGB")
            image.save(shot[:-4] + ".png")
            images.append(image)
    # The middle of the tree, where the picture plays (its top rows show the items later).
    middle = ((box[0] + box[2]) // 2, (box[1] + box[3]) // 2)
    centre_box = (middle[0] - 40, middle[1] - 40, middle[0] + 40, middle[1] + 40)
    busy = [spinner_box(image, centre_box) for image in images[:2]]
    checks.true(f"the busy picture shows over the tree ({busy[0]})", busy[0] is not None)
    if busy[0]:
        centre = ((busy[0][0] + busy[0][2]) / 2, (busy[0][1] + busy[0][3]) / 2)
        checks.true(f"the busy picture is centred in the tree ({centre} against {middle})",
                    abs(centre[0] - middle[0]) < 4 and abs(centre[1] - middle[1]) < 4)
    bright = [[(x, y) for y in range(centre_box[1], centre_box[3]) for x in range(centre_box[0], centre_box[2])
               if image.getpixel((x, y)) == (40, 110, 200)] for image in images[:2]]
    checks.true("the busy picture moves between two captures", bright[0] and bright[1] and bright[0] != bright[1])
    checks.equal("the busy picture is gone from the loaded tree", spinner_box(images[2], centre_box), None)
    checks.true("the loaded tree shows its items", count(images[2], box, dark) > 300)
    checks.equal("while loading the tree is empty",
                 count(images[0], box, lambda p: dark(p) and p not in SPINNER), 0)
    # Check boxes: the tree's top rows hold a box with a tick each (dark pixels left of
    # the text, in every one of the five rows).
    rows = []
    for row in range(5):
        top = box[1] + 2 + row * 16
        rows.append(count(images[2], (box[0], top, box[0] + 80, top + 14), dark))
    checks.true(f"each of the five items shows ink at its box ({rows})", all(n > 10 for n in rows))

    # The logon dialogs of both types.
    shots = [os.path.join(folder, name + ".bmp") for name in ("git", "svn")]
    git = "git:https://git.example.org/r.git|ws|erin|pw|Erin|erin@example.org|C:\\co"
    svn = "svn:https://svn.example.org/repo|-|ws|erin|pw|-"
    host("--gitsvn", "dialog", "add", "2", "Add Git", git, *steps((900, "capture", shots[0]), (1000, "button", "2")),
         "--gitsvn", "dialog", "add", "1", "Add SVN", svn, *steps((900, "capture", shots[1]), (1000, "button", "2")))
    with Image.open(shots[0]) as first, Image.open(shots[1]) as second:
        git_image, svn_image = first.convert("RGB"), second.convert("RGB")
        git_image.save(shots[0][:-4] + ".png")
        svn_image.save(shots[1][:-4] + ".png")
    difference = git_image.size[1] - svn_image.size[1]
    checks.true(f"Subversion's logon is shorter by the author rows ({difference} pixels)", 40 < difference < 120)
    checks.equal("both are as wide", git_image.size[0], svn_image.size[0])
    # The Git dialog's author rows hold ink where Subversion's dialog has its buttons.
    width, height = svn_image.size
    checks.true("Subversion's buttons at its bottom", count(svn_image, (width // 2, height - 40, width - 8, height - 8),
                                                            dark) > 40)
    checks.true("Git's author rows above its note",
                count(git_image, (8, height - 120, width // 3, height - 40), dark) > 40)

checks.done()
