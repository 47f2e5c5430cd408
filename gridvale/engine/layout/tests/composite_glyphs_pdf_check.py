"""Characters whose glyphs are composites of other glyphs, among them glyphs from index 32768
on (as in the large CJK faces: Droid Sans Fallback, and WenQuanYi Micro Hei, a face of a
TrueType collection), are whole in the PDF: every glyph a kept composite is made of is
kept in the embedded subset, and each character's ink on the page rendered by poppler is
the ink the face draws on the screen."""
import os
import re
import shutil
import struct
import subprocess
import sys
import zlib

import kxcheck

if not shutil.which("pdftoppm"):
    sys.exit("pdftoppm is missing: tools/setup/setup.sh installs poppler-utils")
from PIL import Image

# (face, character, what it shows)
LINES = [
    ("Droid Sans Fallback", "\u660e", "both components from 32768 on"),
    ("Droid Sans Fallback", "\u90ce", "one component from 32768 on"),
    ("Droid Sans Fallback", "\u591c", "components below 32768"),
    ("Droid Sans Fallback", "\u672c", "a simple glyph"),
    ("WenQuanYi Micro Hei", "\u9a7f", "a collection's face, components from 32768 on"),
]
LINE_HEIGHT = 80


def report():
    texts = "".join(
        f'text(band=header text="{ch}" x="10" y="{20 + LINE_HEIGHT * i}" height="{LINE_HEIGHT - 10}" width="200" '
        f'name=t{i} font.face="{face}" font.height="-36")\r\n' for i, (face, ch, _) in enumerate(LINES))
    # A black square at the band's corner: where it stands the page and the screen meet.
    anchor = ('rectangle(band=header x="0" y="0" height="8" width="8" brush.hatch="6" brush.color="0" '
              'pen.style="0" pen.width="1" pen.color="0" background.mode="1" name=anchor)\r\n')
    return ("release 17;\r\ngridvale(units=1 color=16777215 processing=0)\r\n"
            f"header(height={20 + LINE_HEIGHT * len(LINES)})\r\ndetail(height=0)\r\n"
            'table(column=(type=long name=a dbname="a"))\r\n' + anchor + texts)


def truetype_faces(pdf):
    """The TrueType fonts embedded in the PDF (its compressed streams that hold one)."""
    data = open(pdf, "rb").read()
    for m in re.finditer(rb"stream\r?\n", data):
        # A font file's stream gives its length uncompressed (a glyph map's does not).
        if b"/Length1" not in data[data.rfind(b"<<", 0, m.start()):m.start()]:
            continue
        end = data.find(b"endstream", m.end())
        try:
            body = zlib.decompressobj().decompress(data[m.end():end])
        except zlib.error:
            continue
        if body[:4] in (b"\x00\x01\x00\x00", b"true"):
            yield body


def missing_components(font):
    """(glyph, component) for each component of a composite glyph that the font leaves empty."""
    tables = {}
    for i in range(struct.unpack(">H", font[4:6])[0]):
        tag, _, offset, length = struct.unpack(">4sIII", font[12 + 16 * i:28 + 16 * i])
        tables[tag] = (offset, length)
    head, loca, glyf, maxp = (tables[t][0] for t in (b"head", b"loca", b"glyf", b"maxp"))
    long_loca = struct.unpack(">h", font[head + 50:head + 52])[0]
    count = struct.unpack(">H", font[maxp + 4:maxp + 6])[0]

    def span(g):
        if long_loca:
            return struct.unpack(">II", font[loca + 4 * g:loca + 4 * g + 8])
        a, b = struct.unpack(">HH", font[loca + 2 * g:loca + 2 * g + 4])
        return 2 * a, 2 * b

    out = []
    for g in range(count):
        a, b = span(g)
        if b - a < 10 or struct.unpack(">h", font[glyf + a:glyf + a + 2])[0] != -1:
            continue
        at = glyf + a + 10
        while True:
            flags, component = struct.unpack(">HH", font[at:at + 4])
            if component >= count or span(component)[0] == span(component)[1]:
                out.append((g, component))
            at += 4 + (4 if flags & 1 else 2) + (2 if flags & 8 else 4 if flags & 64 else 8 if flags & 128 else 0)
            if not flags & 32:
                break
    return out


def line_inks(image):
    """The dark pixels of each line's band."""
    image = image.convert("L")
    width, height = image.size
    px = image.load()
    return [sum(px[x, y] < 128 for y in range(i * LINE_HEIGHT + 15, min(height, (i + 1) * LINE_HEIGHT + 15))
                for x in range(min(width, 260))) for i in range(len(LINES))]


c = kxcheck.Checks()
with kxcheck.temp_dir() as folder:
    src = os.path.join(folder, "composite.srd")
    with open(src, "w", encoding="utf-8") as f:
        f.write(report())
    pdf, bmp = os.path.join(folder, "composite.pdf"), os.path.join(folder, "composite.bmp")
    kxcheck.run("gvtool", kxcheck.windows_path(src), "--save-as", "19", kxcheck.windows_path(pdf), "--paint",
                kxcheck.windows_path(bmp), f"300x{40 + LINE_HEIGHT * len(LINES)}")
    faces = list(truetype_faces(pdf))
    c.equal("TrueType faces embedded", len(faces), 2)
    for font in faces:
        c.equal("components of composite glyphs left out of the subset", missing_components(font)[:5], [])
    base = os.path.join(folder, "composite")
    subprocess.run(["pdftoppm", "-r", "96", "-png", "-singlefile", pdf, base], check=True)
    # The page and the screen meet at the top left corner of the ink: the square's.
    page = Image.open(base + ".png")
    ink = page.convert("L").point(lambda v: 255 if v < 128 else 0).getbbox()
    screen = Image.open(bmp)
    shown = screen.convert("L").point(lambda v: 255 if v < 128 else 0).getbbox()
    if ink and shown:
        page = page.crop((ink[0] - shown[0], ink[1] - shown[1], ink[0] - shown[0] + screen.size[0],
                          ink[1] - shown[1] + screen.size[1]))
    for (face, ch, what), drawn, own in zip(LINES, line_inks(page), line_inks(screen)):
        c.true(f"{face} U+{ord(ch):04X} ({what}): the PDF's ink {drawn} is the screen's {own}",
               own > 0 and 0.75 * own <= drawn <= 1.33 * own)
c.done()
