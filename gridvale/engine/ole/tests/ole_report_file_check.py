# kx_add_test: OLESERVER
"""OLE objects in report files, read on the Linux side: a report saved by gvtool with a
KxTest.Drawing and a KxTest.Link object holds one "olestg" stream per object, named by
its OLE number, each a u32 length and a compound file whose root names the object's
class; the drawing's "Contents" keeps the colour it was given, the link's "Link" stream
its source. A fresh gvtool process allowed the classes draws and links them again."""
import io
import os
import struct
import subprocess

import olefile

import kxcheck

DRAWING = "6B1F3A10-2C4D-4E5F-9A01-0000000000D1"
LINK = "6B1F3A10-2C4D-4E5F-9A01-0000000000A1"

REPORT = ("release 17;\r\ngridvale(units=1 processing=0 color=16777215)\r\n"
          "header(height=40)\r\ndetail(height=20)\r\nsummary(height=0)\r\nfooter(height=0)\r\n"
          'table(column=(type=char(10) name=a dbname="a"))\r\n'
          'ole(band=header x="10" y="4" height="30" width="40" name=o)\r\n'
          'ole(band=header x="60" y="4" height="30" width="40" name=p)\r\n')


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
                         "--save-storage", kxcheck.windows_path(qfr))
    c.equal("insert, text, insert, save", out, "0\n0\n0\n0\n")

    with olefile.OleFileIO(qfr) as file:
        streams = sorted("/".join(e) for e in file.listdir() if e[0] == "olestg")
        c.equal("olestg streams", streams, ["olestg/ole_1", "olestg/ole_2"])
        source = file.openstream("source").read().decode("utf-16-le")
        c.true("the definition numbers both objects",
               "name=o" in source and "binaryindex=1" in source and "binaryindex=2" in source)
        inner = {}
        for name in ("ole_1", "ole_2"):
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

    painted = os.path.join(folder, "again.bmp")
    _, out = kxcheck.run("gvtool", kxcheck.windows_path(report), "--ole-allow", "KxTest.Drawing|KxTest.Link",
                         "--load-qfr", kxcheck.windows_path(qfr), "--ole-info", "o", "--ole-info", "p",
                         "--ole-links", "p", "--paint", kxcheck.windows_path(painted), "120x80")
    c.equal("reloaded", out, "2\n1 0\n1\t0\t0\tKX Test Drawing\n1\t0\t1\tKX Test Link\n"
                             "1\t0x00000000\tC:\\kxtest\\link.txt\n\n")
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
c.done()
