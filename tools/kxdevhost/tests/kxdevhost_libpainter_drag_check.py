"""The library painter's drag sources through kxdevhost's --libpainter drag: files and folders
travel as a file drop (CF_HDROP, every path, items without a path left out), a Gridvale entry
as the object format "Korvexstudio Gridvale Object", a window entry through the painter's
own drag loop, offered to no other program; put on the clipboard instead ("clip"), a second
kxdevhost reads the DROPFILES block of CF_HDROP and the object block {process id, address},
whose process id is the first one's --pid; drags begun in the painter's list and tree views
(--libpainter drag-view) carry the list's selection and the tree's dragged node."""
# kx_add_test: CLIPBOARD
import os
import struct
import subprocess
import time

from kxcheck import BIN, WINE_RUN, Checks, put_entry, run, temp_dir, windows_path

checks = Checks()
FORMAT = "Korvexstudio Gridvale Object"


def host(*args):
    code, out = run("kxdevhost", "--mode", "1", *args, check=False)
    checks.true("kxdevhost ends normally (%d): %s" % (code, " ".join(args[:4])), code == 0)
    return out.splitlines()


def clipboard_of(first, folder):
    """Runs `first` (a kxdevhost drag with clip) kept alive while a second kxdevhost reads the
    clipboard: (the first one's lines, the second one's lines)."""
    held = os.path.join(folder, "held")
    done = os.path.join(folder, "done")
    for path in (held, done):
        if os.path.exists(path):
            os.remove(path)
    a = subprocess.Popen([WINE_RUN, os.path.join(BIN, "kxdevhost.exe"), "--mode", "1", "--pid", *first, "--touch",
                          windows_path(held), "--wait-file", windows_path(done), "60"],
                         stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    try:
        for _ in range(300):
            if os.path.exists(held) or a.poll() is not None:
                break
            time.sleep(0.2)
        second = host("--clip-formats", "--clip-data", "15", "--clip-data", FORMAT)
    finally:
        open(done, "w").close()
        out = a.communicate(timeout=120)[0].decode("utf-8", "replace").replace("\r\n", "\n")
    return out.splitlines(), second


def dropfiles(hexdata):
    """The header and the paths of a DROPFILES block given as hex bytes."""
    data = bytes.fromhex(hexdata)
    offset, x, y, nonclient, wide = struct.unpack_from("<IiiII", data)
    names = data[offset:].decode("utf-16-le").split("\0")
    return (offset, nonclient, wide), [n for n in names if n], data[-4:] == b"\0\0\0\0", len(data)


with temp_dir() as folder:
    first = os.path.join(folder, "first.txt")
    second = os.path.join(folder, "second file.txt")
    for path in (first, second):
        with open(path, "w") as f:
            f.write("text")
    lib = os.path.join(folder, "dlib.kxl")
    run("kxlibtool", "create", windows_path(lib), "--unicode")
    for name in ("d_rep.gvo", "d_rep.srd", "w_main.win", "w_main.srw"):
        put_entry(windows_path(lib), name, b"body")
    files = ["file://" + windows_path(p) for p in (first, second)]
    report = "kxl://" + windows_path(lib) + "?object=d_rep&type=Gridvale"
    window = "kxl://" + windows_path(lib) + "?object=w_main&type=Window"

    # The enumerator of the one format, the set direction refused, the checks of a request.
    ANSWERS = ("answers set=0x80004001 next2=0x00000001/1 again=0x00000001/0 reset=0x00000000/1 "
               "other=0x80040064 aspect=0x8004006b")
    # Escape and both buttons cancel, a held button goes on, none drops; default cursors.
    SOURCE = "source escape=0x00040101 both=0x00040101 left=0x00000000 none=0x00040100 feedback=0x00040102"
    lines = host("--libpainter", "drag", *files)
    checks.equal("two files as a file drop", lines[-6:],
                 ["format CF_HDROP", ANSWERS, SOURCE, "drop " + windows_path(first), "drop " + windows_path(second),
                  "0x00040100"])
    # A folder first makes the whole selection travel as files; the computer has no path.
    lines = host("--libpainter", "drag", "file://" + windows_path(folder), "file://?type=Computer", files[0])
    checks.equal("a folder first: files, the computer left out", lines[-6:],
                 ["format CF_HDROP", ANSWERS, SOURCE, "drop " + windows_path(folder), "drop " + windows_path(first),
                  "0x00040100"])
    # A Gridvale entry offers the object format only: CF_HDROP is refused (other=...).
    lines = host("--libpainter", "drag", report, window)
    checks.equal("a Gridvale entry offers the object format only", lines[-5:-2], ["format " + FORMAT, ANSWERS, SOURCE])
    checks.true("the object drag hands over its record: %r" % lines, lines[-2].startswith("object 0x")
                and lines[-2] != "object 0x00000000")
    checks.equal("the object drag drops", lines[-1:], ["0x00040100"])
    lines = host("--libpainter", "drag", window, report)
    checks.equal("a window entry runs the painter's drag loop", lines[-2:], ["loop", "0x00000000"])

    # Drags a painter view begins: the list's selection travels whole, the tree's dragged
    # node alone; an entry of the painter's own loop names the painter in its record.
    os.makedirs(os.path.join(folder, "sub"))
    in_folder = "file://" + windows_path(folder)
    in_lib = "file://" + windows_path(lib)
    lines = host("--libpainter", "open", "--libpainter", "view", "list", "--lbrowser", "root", in_folder,
                 "--lbrowser", "select", "first.txt", "second file.txt", "--libpainter", "drag-view", "list",
                 "--libpainter", "view", "tree", "--tbrowser", "root", in_folder, "--tbrowser", "select",
                 os.path.basename(folder) + ">sub", "--libpainter", "drag-view", "tree",
                 "--libpainter", "view", "list", "--lbrowser", "root", in_lib, "--lbrowser", "select", "d_rep",
                 "--libpainter", "drag-view", "list", "--lbrowser", "select", "w_main",
                 "--libpainter", "drag-view", "list", "--lbrowser", "select", "-", "--libpainter", "drag-view", "list")
    drags = []
    for line in lines:
        if line.startswith(("format ", "drop ", "object ", "loop", "record ", "dragged", "no item")):
            drags.append(line)
    checks.equal("the list's two files as a file drop", drags[:4],
                 ["format CF_HDROP", "drop " + windows_path(first), "drop " + windows_path(second), "dragged"])
    checks.equal("the tree's dragged folder alone", drags[4:7],
                 ["format CF_HDROP", "drop " + windows_path(os.path.join(folder, "sub")), "dragged"])
    checks.equal("a Gridvale entry of the list in the object format", drags[7:8], ["format " + FORMAT])
    checks.true("the list's object drag hands over its record: %r" % drags[8:10],
                len(drags) > 9 and drags[8].startswith("object 0x") and drags[9] == "dragged")
    checks.true("a window entry of the list runs the painter's loop with the painter: %r" % drags[10:13],
                len(drags) > 12 and drags[10] == "loop" and drags[11].startswith("record kxl://")
                and "w_main" in drags[11] and drags[11].endswith(" 1 painter") and drags[12] == "dragged")
    checks.equal("nothing selected, no drag", drags[13:], ["no item"])

    # On the clipboard, read by a second process.
    mine, other = clipboard_of(["--libpainter", "drag", *files, "clip"], folder)
    checks.equal("the clip drag's result", mine[1:2], ["0x00000000"])
    checks.true("CF_HDROP on the clipboard: %r" % other[:1], other and "15" in other[0].split(" "))
    if len(other) >= 2 and other[1] != "none":
        header, names, ended, size = dropfiles(other[1])
        checks.equal("the DROPFILES header: list at 20, non-client, wide", header, (20, 1, 1))
        checks.equal("the paths of the drop", names, [windows_path(first), windows_path(second)])
        checks.true("the list ends with two zero characters", ended)
        checks.equal("the block's size", size, 22 + 2 * (len(windows_path(first)) + 1 + len(windows_path(second)) + 1))
    else:
        checks.true("CF_HDROP's data read", False)

    mine, other = clipboard_of(["--libpainter", "drag", report, "clip"], folder)
    checks.true("the object format on the clipboard: %r" % other[:1], other and FORMAT in other[0])
    if len(other) >= 3 and other[2] != "none":
        data = bytes.fromhex(other[2])
        process, address = struct.unpack_from("<II", data)
        checks.equal("the block's process id is the first kxdevhost's", str(process), mine[0])
        checks.true("the block carries the record's address", address != 0)
    else:
        checks.true("the object block read", False)

checks.done()
