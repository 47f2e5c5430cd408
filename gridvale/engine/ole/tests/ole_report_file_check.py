# kx_add_test: OLESERVER
"""OLE objects in report files, read on the Linux side: a report saved by gvtool with a
KxTest.Drawing, a KxTest.Link object and a KxTest.Control holds one "olestg" stream per
object, named by its OLE number, each a u32 length and a compound file; the drawing's
and the link's roots name their classes, the drawing's "Contents" keeps the colour it
was given, the link's "Link" stream its source; the control's storage holds its
property stream (its caption) and its persistence sub-storage, whose
"KXSUPPORTISTREAMINIT" stream begins with the control's class. A fresh gvtool process
allowed the classes draws and links them again and makes the control again with its
caption; one not allowed the control's class keeps it unloaded, and its next save
writes the same data back."""
import io
import os
import struct
import subprocess
import uuid

import olefile

import kxcheck

DRAWING = "6B1F3A10-2C4D-4E5F-9A01-0000000000D1"
LINK = "6B1F3A10-2C4D-4E5F-9A01-0000000000A1"
CONTROL = "6B1F3A10-2C4D-4E5F-9A01-0000000000C1"

REPORT = ("release 17;\r\ngridvale(units=1 processing=0 color=16777215)\r\n"
          "header(height=40)\r\ndetail(height=20)\r\nsummary(height=0)\r\nfooter(height=0)\r\n"
          'table(column=(type=char(10) name=a dbname="a"))\r\n'
          'ole(band=header x="10" y="4" height="30" width="40" name=o)\r\n'
          'ole(band=header x="60" y="4" height="30" width="40" name=p)\r\n'
          'ole(band=header x="105" y="4" height="30" width="12" name=q)\r\n')


def register_server():
    dll = os.path.join(os.environ["KX_BUILD_DIR"], "oleservers", "kxtestole.dll")
    subprocess.run([kxcheck.WINE_RUN, "regsvr32", "/s", kxcheck.windows_path(dll)], check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=120)


c = kxcheck.Checks()
register_server()
with kxcheck.temp_dir() as folder:
    report = os.path.join(folder, "ole.srd")
    with open(report, "wb") as f:
        f.write(REPORT.encode())
    qfr = os.path.join(folder, "ole.qfr")
    _, out = kxcheck.run("gvtool", kxcheck.windows_path(report), "--ole-insert", "o", "KxTest.Drawing",
                         "--ole-text", "o", "1", "#102030", "--ole-insert", "p", "KxTest.Link",
                         "--ole-insert", "q", "{" + CONTROL + "}", "--ole-prop", "q", "Caption", "saved one",
                         "--save-storage", kxcheck.windows_path(qfr))
    c.equal("insert, text, insert, insert, caption, save", out, "0\n0\n0\n0\nsaved one\n0\n")

    with olefile.OleFileIO(qfr) as file:
        streams = sorted("/".join(e) for e in file.listdir() if e[0] == "olestg")
        c.equal("olestg streams", streams, ["olestg/ole_1", "olestg/ole_2", "olestg/ole_3"])
        source = file.openstream("source").read().decode("utf-16-le")
        c.true("the definition numbers the objects",
               "name=o" in source and all(f"binaryindex={n}" in source for n in (1, 2, 3)))
        control_stream = file.openstream(["olestg", "ole_3"]).read()
        inner = {}
        for name in ("ole_1", "ole_2", "ole_3"):
            data = file.openstream(["olestg", name]).read()
            (length,) = struct.unpack_from("<I", data)
            c.equal(f"{name} length word", length, len(data) - 4)
            c.true(f"{name} is a compound file", olefile.isOleFile(io.BytesIO(data[4:])))
            inner[name] = olefile.OleFileIO(io.BytesIO(data[4:]))
        drawing, link = inner["ole_1"], inner["ole_2"]
        c.equal("drawing class", drawing.root.clsid, DRAWING)
        c.equal("drawing colour", drawing.openstream("Contents").read(), bytes([0x10, 0x20, 0x30, 0]))
        c.equal("link class", link.root.clsid, LINK)
        c.equal("link source", link.openstream("Link").read().decode("utf-16-le").rstrip("\0"),
                "C:\\kxtest\\link.txt")
        control = inner["ole_3"]
        c.equal("control elements", sorted("/".join(e) for e in control.listdir(streams=True, storages=True)),
                ["\x03KXControlProperties", "KXControlStorage", "KXControlStorage/KXSUPPORTISTREAMINIT"])
        c.equal("control property stream", control.openstream("\x03KXControlProperties").read(),
                b"Caption=saved one;")
        c.equal("control root class", control.root.clsid, "")
        c.equal("persistence sub-storage class", control.getclsid("KXControlStorage"), "")
        marker = control.openstream(["KXControlStorage", "KXSUPPORTISTREAMINIT"]).read()
        c.equal("KXSUPPORTISTREAMINIT class", str(uuid.UUID(bytes_le=marker[:16])).upper(), CONTROL)

    painted = os.path.join(folder, "again.bmp")
    _, out = kxcheck.run("gvtool", kxcheck.windows_path(report), "--ole-allow",
                         "KxTest.Drawing|KxTest.Link|KxTest.Control", "--load-qfr", kxcheck.windows_path(qfr),
                         "--ole-info", "o", "--ole-info", "p", "--ole-links", "p", "--ole-info", "q",
                         "--ole-prop", "q", "Caption", "--paint", kxcheck.windows_path(painted), "120x80")
    c.equal("reloaded", out, "3\n1 0\n1\t0\t0\tKX Test Drawing\n1\t0\t1\tKX Test Link\n"
                             "1\t0x00000000\tC:\\kxtest\\link.txt\n1\t1\t0\tKX Test Control\nsaved one\n\n")
    with open(painted, "rb") as f:
        bmp = f.read()
    offset, = struct.unpack_from("<I", bmp, 10)
    width, height = struct.unpack_from("<ii", bmp, 18)
    stride = (width * 3 + 3) & ~3

    def pixel(x, y):
        row = height - 1 - y if height > 0 else y
        b, g, r = bmp[offset + row * stride + x * 3:offset + row * stride + x * 3 + 3]
        return r, g, b

    c.equal("drawing pixel", pixel(30, 20), (0x10, 0x20, 0x30))
    c.equal("link pixel", pixel(80, 20), (0, 0xA0, 0))
    c.equal("outside", pixel(55, 20), (255, 255, 255))
    c.equal("nothing from the control in run mode", pixel(110, 20), (255, 255, 255))

    # Not allowed, the control is kept unloaded and written back as it came.
    kept = os.path.join(folder, "kept.qfr")
    _, out = kxcheck.run("gvtool", kxcheck.windows_path(report), "--ole-allow", "KxTest.Link",
                         "--load-qfr", kxcheck.windows_path(qfr), "--ole-info", "q", "--ole-links", "p",
                         "--save-storage", kxcheck.windows_path(kept))
    c.equal("control refused", out, "1\n1 0\n-\n1\t0x00000000\tC:\\kxtest\\link.txt\n0\n")
    with olefile.OleFileIO(kept) as file:
        c.equal("the refused control's data kept", file.openstream(["olestg", "ole_3"]).read(), control_stream)
c.done()
