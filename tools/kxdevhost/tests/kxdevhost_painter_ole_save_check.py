"""OLE objects saved with the report from the painter through kxdevhost: a KxTest.Drawing
(the test server kxtestole.dll, registered with regsvr32 for the check) inserted into the
report's ole( control goes with Save As into a report file and into a library entry.
Read back on the Linux side, the report file's "olestg" holds the object's compound file;
a fresh painter allowed the class shows the object again in its box, from the report file
and from the entry, and a fresh gvtool process gives the control the object with its
colour. A painter that is not allowed the class shows an empty box but keeps the data: its
next save still holds the object. Save As to an entry leaves the file the report came from
alone, and an entry whose companion is damaged opens without the object. Saving to a source
file, which keeps no objects, asks first when the control holds one."""
# kx_add_test: OLESERVER FOCUS
import io
import os
import struct
import subprocess

import olefile
from PIL import Image

from kxcheck import Checks, WINE_RUN, library_entry, put_entry, run, temp_dir, windows_path

checks = Checks()
root = "Software\\KxdevhostPainterOleSave\\%d" % os.getpid()
server = os.path.join(os.environ.get("KX_BUILD_DIR", ""), "oleservers", "kxtestole.dll")
DRAWING = "6B1F3A10-2C4D-4E5F-9A01-0000000000D1"
DRAWN = (0xFF, 0x80, 0x00)  # COLORREF 0x000080FF
WHITE = (0xFF, 0xFF, 0xFF)

REPORT = ("release 17;\r\ngridvale(units=1 processing=0)\r\nheader(height=60)\r\ndetail(height=20)\r\n"
          "summary(height=0)\r\nfooter(height=0)\r\ntable(column=(type=long name=a dbname=\"t.a\") "
          "retrieve=\"select a from t\")\r\n"
          "ole(band=header x=\"20\" y=\"10\" height=\"30\" width=\"60\" border=\"0\" name=o_1)\r\n")


def regsvr32(*args):
    subprocess.run([WINE_RUN, "regsvr32", "/s", *args, windows_path(server)], check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=120)


def middle(path, box):
    with Image.open(path) as image:
        return image.convert("RGB").getpixel(((box[0] + box[2]) // 2, (box[1] + box[3]) // 2))


def drawing_of(qfr):
    """The class and Contents of the compound file in the report file's one olestg stream."""
    with olefile.OleFileIO(qfr) as file:
        streams = sorted("/".join(e) for e in file.listdir() if e[0] == "olestg")
        if streams != ["olestg/ole_1"]:
            return streams, None
        data = file.openstream(["olestg", "ole_1"]).read()
        (length,) = struct.unpack_from("<I", data)
        if length != len(data) - 4:
            return "length %d of %d" % (length, len(data) - 4), None
        inner = olefile.OleFileIO(io.BytesIO(data[4:]))
        return inner.root.clsid, inner.openstream("Contents").read()


def box_of(lines):
    """The control's box from the kxDrawGetGobScreenRect line (its out values)."""
    drawn = [line for line in lines if line.count(",") == 3]
    return [int(v) for v in drawn[0].split(" ")[-1].split(",")] if drawn else [0, 0, 0, 0]


def reopened(*opening):
    """A fresh painter allowed the class: its lines and the middle of the control's box."""
    picture = os.path.join(folder, "again%d.bmp" % len(os.listdir(folder)))
    _, out = run("kxdevhost", "--reg-root", root, "--ole-allow", "KxTest.Drawing", "--painter", *opening,
                 "--draw", "kxDrawGetGobScreenRect", "@1", "out:4", "--picture", picture, "--send", "frame", "1104")
    lines = out.splitlines()
    return lines, middle(picture, box_of(lines)) if os.path.exists(picture) else None


regsvr32()
try:
    with temp_dir() as folder:
        report = os.path.join(folder, "ole.srd")
        with open(report, "wb") as f:
            f.write(b"\xff\xfe" + REPORT.encode("utf-16-le"))
        qfr = os.path.join(folder, "ole.qfr")
        library = os.path.join(folder, "ole.kxl")
        run("kxlibtool", "create", library, "--unicode")
        _, out = run("kxdevhost", "--reg-root", root, "--painter", "report", report,
                     "--send", "frame", "273", "1268",
                     "--draw", "PGV_OleChoice", "1", "s:KxTest.Drawing", "--send", "frame", "273", "3143",
                     "--save-as-entry", library, "drawn", "--save-as-file", qfr)
        # The save under the report's own name tells the frame (message 1033, a compiled target).
        checks.equal("inserted, saved to the entry and the file", out.splitlines()[-5:],
                     ["1", "main 0x409 2 0", "notice 1006 5 |" + windows_path(library) + "(drawn)", "broadcast 0x409 2", "1"])
        checks.equal("the report file holds the drawing", drawing_of(qfr), (DRAWING, bytes([0xFF, 0x80, 0, 0])))
        with open(report, "rb") as f:
            checks.equal("save-as to an entry leaves the file the report came from", f.read(),
                         b"\xff\xfe" + REPORT.encode("utf-16-le"))
        companion = library_entry(library, "drawn.bin")
        checks.true("the entry's companion holds the object", companion is not None and companion[:8] == b"GVOLEDA1")

        lines, colour = reopened("report", qfr)
        checks.equal("report file reopened", lines[:2], ["1", "opened"])
        checks.equal("report file: the object in its box", colour, DRAWN)
        checks.equal("report file: not modified by the load", lines[-1], "0")
        lines, colour = reopened("entry", library, "drawn.srd")
        checks.equal("entry reopened", lines[:2], ["1", "opened"])
        checks.equal("entry: the object in its box", colour, DRAWN)

        # A damaged companion (a length past its end): the entry opens without the object.
        put_entry(library, "broken.gvo", library_entry(library, "drawn.gvo"))
        put_entry(library, "broken.bin", companion[:12] + struct.pack("<II", 1, 1 << 20) + companion[20:40])
        lines, colour = reopened("entry", library, "broken.srd")
        checks.equal("damaged companion: opened", lines[:2], ["1", "opened"])
        checks.equal("damaged companion: an empty box", colour, WHITE)

        # Not allowed: nothing is started, the box stays empty, a save keeps the data.
        kept = os.path.join(folder, "kept.qfr")
        picture = os.path.join(folder, "refused.bmp")
        _, out = run("kxdevhost", "--reg-root", root, "--painter", "report", qfr,
                     "--draw", "kxDrawGetGobScreenRect", "@1", "out:4", "--picture", picture,
                     "--save-as-file", kept)
        lines = out.splitlines()
        checks.equal("refused class: an empty box", middle(picture, box_of(lines)), WHITE)
        checks.equal("refused class: saved", lines[-1], "1")
        checks.equal("refused class: the data kept", drawing_of(kept), (DRAWING, bytes([0xFF, 0x80, 0, 0])))

        # A source file keeps no objects: saving one for a report whose control holds an
        # object asks first (OK saves, Cancel writes nothing and the report stays modified);
        # a report without objects is saved without a question.
        WARNING = ("box |The OLE objects in this report are not kept in a source file.\\r\\n"
                   "Save it as a report file or in a library to keep them.")
        plain = os.path.join(folder, "plain.srd")
        _, out = run("kxdevhost", "--reg-root", root, "--painter", "report", report, "--save-as-file", plain)
        lines = out.splitlines()
        checks.equal("no objects: saved without a box", [l for l in lines if l.startswith("box")], [])
        checks.equal("no objects: saved", lines[-1], "1")
        checks.true("no objects: the source written", os.path.exists(plain))
        warned = os.path.join(folder, "warned.srd")
        refused = os.path.join(folder, "refused.srd")
        _, out = run("kxdevhost", "--reg-root", root, "--painter", "report", report, "--send", "frame", "273", "1268",
                     "--draw", "PGV_OleChoice", "1", "s:KxTest.Drawing", "--send", "frame", "273", "3143",
                     "--answer", "2", "--save-as-file", refused, "--send", "frame", "1104",
                     "--answer", "1", "--save-as-file", warned, "--send", "frame", "1104")
        lines = out.splitlines()
        boxes = [l for l in lines if l.startswith("box")]
        checks.equal("objects: a box before each save", [b[b.index("|"):] for b in boxes],
                     [WARNING[WARNING.index("|"):]] * 2)
        checks.equal("objects: Cancel, not saved and still modified; OK saved",
                     [l for l in lines if not l.startswith("box")][-7:],
                     ["0", "1", "main 0x409 2 0", "notice 1006 4 |" + windows_path(report), "broadcast 0x409 2", "1",
                      "0"])
        checks.true("objects: Cancel wrote nothing", not os.path.exists(refused))
        with open(warned, "rb") as f:
            text = f.read().decode("utf-16")
        checks.true("objects: OK wrote the source with its control", "ole(" in text and "name=o_1" in text)

        painted = os.path.join(folder, "gvtool.bmp")
        _, out = run("gvtool", windows_path(report), "--ole-allow", "KxTest.Drawing", "--load-qfr", windows_path(qfr),
                     "--ole-info", "o_1", "--paint", windows_path(painted), "120x80")
        checks.equal("gvtool: the object", out.splitlines()[1:3], ["1 0", "1\t0\t0\tKX Test Drawing"])
        with Image.open(painted) as image:
            checks.equal("gvtool: the object's colour", image.convert("RGB").getpixel((50, 25)), DRAWN)
finally:
    regsvr32("/u")
checks.done()
