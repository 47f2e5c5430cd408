"""OLE object controls in the painter through kxdevhost: the current OLE control gets a new
KxTest.Drawing (the test server kxtestole.dll, registered with regsvr32 for the check) by
Insert Object (3143) once the Insert Object answer is set through PGV_OleChoice, which the
canvas then shows in the control's box, read back from the --picture BMP with Pillow; the
report counts as modified (1104); without an answer Insert Object changes nothing, and
Clear (3142) empties the box again."""
# kx_add_test: OLESERVER FOCUS
import os
import subprocess

from PIL import Image

from kxcheck import Checks, WINE_RUN, run, temp_dir, windows_path

checks = Checks()
root = "Software\\KxdevhostPainterOle\\%d" % os.getpid()
server = os.path.join(os.environ.get("KX_BUILD_DIR", ""), "oleservers", "kxtestole.dll")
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
        rgb = image.convert("RGB")
        return rgb.getpixel(((box[0] + box[2]) // 2, (box[1] + box[3]) // 2))


regsvr32()
try:
    with temp_dir() as folder:
        report = os.path.join(folder, "ole.srd")
        with open(report, "wb") as f:
            f.write(b"\xff\xfe" + REPORT.encode("utf-16-le"))
        pictures = [os.path.join(folder, "p%d.bmp" % i) for i in range(3)]
        _, out = run("kxdevhost", "--reg-root", root, "--painter", "report", report,
                     "--send", "frame", "273", "1268",
                     "--draw", "kxDrawGetGobScreenRect", "@1", "out:4",
                     "--send", "frame", "273", "3143", "--send", "frame", "1104", "--picture", pictures[0],
                     "--draw", "PGV_OleChoice", "1", "s:KxTest.Drawing",
                     "--send", "frame", "273", "3143", "--send", "frame", "1104", "--picture", pictures[1],
                     "--send", "frame", "273", "3142", "--picture", pictures[2])
        lines = out.splitlines()
        checks.equal("opened", lines[0], "opened")
        box = [int(v) for v in lines[2].split(" ")[-1].split(",")]
        checks.true("the control's box", box[2] - box[0] > 10 and box[3] - box[1] > 10)
        checks.equal("without an answer: unchanged", lines[4], "0")
        checks.equal("without an answer: an empty box", middle(pictures[0], box), WHITE)
        checks.equal("the answer taken", lines[6], "1")
        checks.equal("inserted: modified", lines[8], "1")
        checks.equal("inserted: the object in its box", middle(pictures[1], box), DRAWN)
        checks.equal("the pictures written", [lines[i] for i in (5, 9, 11)], ["", "", ""])
        checks.equal("cleared: an empty box", middle(pictures[2], box), WHITE)
finally:
    regsvr32("/u")
checks.done()
