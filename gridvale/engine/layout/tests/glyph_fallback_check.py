# kx_add_test: PRINTER
"""Characters a report's face lacks, and characters beyond the basic plane, are drawn by
an installed face that has them on every device: the painted window (a bitmap), paper
(the "KX PostScript" printer, read by Ghostscript) and PDF (both roads, read by poppler).
Each report shows a kanji, a kana and an emoji between two letters, and two references: one and
two characters no face has, which every device draws as the face's missing-glyph box. A
line whose pixels are a reference's shows boxes; the PDF's text gives every character
back and lists the faces that drew them. Emoji that only a symbol face has, whose glyphs it
gives no names, show on paper (both print roads) with at least half the ink they have on the
screen."""
import os
import shutil
import subprocess
import sys

import kxcheck

for tool in ("gs", "pdftotext", "pdffonts", "pdftoppm"):
    if not shutil.which(tool):
        sys.exit(f"{tool} is missing: tools/setup/setup.sh installs ghostscript and poppler-utils")
from PIL import Image

LINES = ["x\u6771y", "x\u3042y", "x\U0001F600y", "x\u0378y", "x\u0378\u0378y"]
FACES = {"Arial": "DroidSansFallback", "DejaVu Sans": "DroidSansFallback"}


def report(face):
    data = " ".join(f'"{line}"' for line in LINES)
    return ("release 17;\r\ngridvale(units=1 processing=0)\r\ndetail(height=40)\r\n"
            'table(column=(type=char(40) name=s dbname="s"))\r\n'
            f'column(band=detail id=1 x="10" y="2" height="36" width="300" name=s font.face="{face}" '
            'font.height="-24")\r\n'
            f"data({data})\r\n")


def checkbox_report(label):
    return ("release 17;\r\ngridvale(units=1 processing=0)\r\ndetail(height=40)\r\n"
            'table(column=(type=char(1) name=f dbname="f"))\r\n'
            'column(band=detail id=1 x="10" y="2" height="36" width="300" name=f font.face="Arial" '
            f'font.height="-24" checkbox.text="{label}" checkbox.on="Y" checkbox.off="N")\r\n'
            'data("Y")\r\n')


def text_lines(image):
    """The ink of each text line (rows of ink between blank rows), cropped to its box."""
    image = image.convert("L")
    width, height = image.size
    pixels = image.load()
    inked = [any(pixels[x, y] < 160 for x in range(width)) for y in range(height)]
    lines, y = [], 0
    while y < height:
        if not inked[y]:
            y += 1
            continue
        top = y
        while y < height and inked[y]:
            y += 1
        band = image.crop((0, top, width, y))
        box = band.point(lambda v: 255 if v < 160 else 0).getbbox()
        lines.append(band.crop(box).tobytes() + bytes(str(box), "ascii") if box else b"")
    return lines


def symbols_report():
    """Emoji that only a symbol face has, in a text of a face without them, over the same
    text without them."""
    texts = "".join(
        f'text(band=header text="{t}" x="10" y="{10 + 50 * i}" height="40" width="300" name=t{i} '
        'font.face="Tahoma" font.height="-24")\r\n' for i, t in enumerate(SYMBOL_LINES))
    return ("release 17;\r\ngridvale(units=1 color=16777215 processing=0)\r\nheader(height=120)\r\n"
            'detail(height=0)\r\ntable(column=(type=long name=a dbname="a"))\r\n' + texts)


SYMBOL_LINES = ["x\U0001F3B8\U0001F918y", "xy"]


def line_inks(image):
    """The dark pixels of each text line (rows of ink between blank rows)."""
    image = image.convert("L")
    width, height = image.size
    pixels = image.load()
    counts = [sum(pixels[x, y] < 160 for x in range(width)) for y in range(height)]
    inks, y = [], 0
    while y < height:
        if not counts[y]:
            y += 1
            continue
        ink = 0
        while y < height and counts[y]:
            ink += counts[y]
            y += 1
        inks.append(ink)
    return inks


def look(c, device, image):
    lines = text_lines(image)
    c.equal(f"{device}: text lines", len(lines), 5)
    if len(lines) != 5:
        return
    for i, what in ((0, "a kanji"), (1, "a kana"), (2, "an emoji")):
        c.true(f"{device}: {what} is not drawn as one box", lines[i] != lines[3])
        c.true(f"{device}: {what} is not drawn as two boxes", lines[i] != lines[4])


c = kxcheck.Checks()
with kxcheck.temp_dir() as folder:
    for face, linked in FACES.items():
        name = face.replace(" ", "")
        path = os.path.join(folder, name + ".srd")
        with open(path, "w", encoding="utf-8") as f:
            f.write(report(face))
        src = kxcheck.windows_path(path)
        out = {k: os.path.join(folder, f"{name}.{k}") for k in ("bmp", "ps", "pdf", "window.pdf")}
        kxcheck.run("gvtool", src, "--save-as", "19", kxcheck.windows_path(out["pdf"]))
        kxcheck.run("gvtool", src, "--paint", kxcheck.windows_path(out["bmp"]), "400x240",
                    "--save-as", "19", kxcheck.windows_path(out["window.pdf"]),
                    "--print", kxcheck.windows_path(out["ps"]))
        look(c, f"{face} on the screen", Image.open(out["bmp"]))
        png = os.path.join(folder, name + "-paper.png")
        subprocess.run(["gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=png16m", "-r96",
                        f"-sOutputFile={png}", out["ps"]], check=True)
        look(c, f"{face} on paper", Image.open(png))
        for road in ("pdf", "window.pdf"):
            pdf = out[road]
            got = subprocess.run(["pdftotext", "-enc", "UTF-8", pdf, "-"], stdout=subprocess.PIPE).stdout.decode()
            for line in LINES[:3]:
                c.true(f"{face} {road}: the text holds {line!r}: {got!r}", line in got.split("\n"))
            listing = subprocess.run(["pdffonts", pdf], stdout=subprocess.PIPE, text=True).stdout
            names = [row.split()[0].split("+")[-1].split(",")[0] for row in listing.splitlines()[2:] if row.strip()]
            c.true(f"{face} {road}: {linked} draws the Japanese: {names}", linked in names)
            c.true(f"{face} {road}: DejaVu Sans draws the emoji: {names}", "DejaVuSans" in names)
            base = os.path.join(folder, name + "-" + road.replace(".", "-"))
            subprocess.run(["pdftoppm", "-r", "96", "-png", "-singlefile", pdf, base], check=True)
            look(c, f"{face} {road}", Image.open(base + ".png"))
    # A check box's label on the screen.
    shown = {}
    for name, label in (("kanji", "x\u6771y"), ("box", "x\u0378y")):
        path = os.path.join(folder, f"checkbox-{name}.srd")
        with open(path, "w", encoding="utf-8") as f:
            f.write(checkbox_report(label))
        bmp = os.path.join(folder, f"checkbox-{name}.bmp")
        kxcheck.run("gvtool", kxcheck.windows_path(path), "--paint", kxcheck.windows_path(bmp), "400x60")
        shown[name] = Image.open(bmp).convert("RGB").tobytes()
    c.true("a check box's kanji is not drawn as a box", shown["kanji"] != shown["box"])
    # Emoji of a symbol face whose glyphs have no names: every device draws them.
    path = os.path.join(folder, "symbols.srd")
    with open(path, "w", encoding="utf-8") as f:
        f.write(symbols_report())
    out = {k: os.path.join(folder, f"symbols.{k}") for k in ("bmp", "ps", "window.ps", "pdf")}
    kxcheck.run("gvtool", kxcheck.windows_path(path), "--print", kxcheck.windows_path(out["ps"]), "--save-as", "19",
                kxcheck.windows_path(out["pdf"]))
    kxcheck.run("gvtool", kxcheck.windows_path(path), "--paint", kxcheck.windows_path(out["bmp"]), "400x140", "--print",
                kxcheck.windows_path(out["window.ps"]))
    images = {"the screen": Image.open(out["bmp"])}
    for road in ("ps", "window.ps"):
        png = os.path.join(folder, f"symbols-{road.replace('.', '-')}.png")
        subprocess.run(["gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=png16m", "-r96",
                        f"-sOutputFile={png}", out[road]], check=True)
        images[f"paper ({road})"] = Image.open(png)
    subprocess.run(["pdftoppm", "-r", "96", "-png", "-singlefile", out["pdf"], os.path.join(folder, "symbols")],
                   check=True)
    images["pdf"] = Image.open(os.path.join(folder, "symbols.png"))
    emoji = {}
    for device, image in images.items():
        inks = line_inks(image)
        c.equal(f"{device}: symbol lines", len(inks), len(SYMBOL_LINES))
        emoji[device] = inks[0] - inks[1] if len(inks) == len(SYMBOL_LINES) else 0
    own = emoji["the screen"]
    c.true(f"the screen draws the emoji: {own}", own > 100)
    for device, ink in emoji.items():
        c.true(f"{device} draws the emoji: ink {ink}, the screen's {own}", ink >= 0.5 * own)
c.done()
