"""PDFs from KXPDF170.dll (written by kxpdf_sample), read with poppler's tools: the text
comes back character for character (Latin, Greek, Cyrillic, the euro), every font is
embedded and subset, the page count and document information are those set, passwords
and permissions hold, PDF/A-1b is declared, a PDF made in memory is the one a file save
gives, pictures are lossless or JPEG as asked with their alpha as a soft mask, and words
stand where the page put them. A page of other programs' records (PolyDraw, AngleArc, ANSI
text, PolyTextOut, pattern brushes) shows them in its pixels and text; characters beyond
the basic plane and those a face lacks come back from faces that have them, and a face of a
TrueType collection is embedded as itself. Markup characters in the title and author keep
the XMP metadata well-formed XML."""
import os
import re
import shutil
import subprocess
import sys
import xml.dom.minidom

import kxcheck

MARKUP_TITLE = "Tom & Jerry <\"quoted\"> 'single' \U0001F600"
MARKUP_AUTHOR = 'A&B <x> "y"'

for tool in ("pdftotext", "pdffonts", "pdfinfo", "pdfimages", "pdftoppm"):
    if not shutil.which(tool):
        sys.exit(f"kxpdf_check: {tool} is missing: install poppler-utils (tools/setup/setup.sh does)")

LINES = [
    "Latin: Grüße, façade, naïve",
    "Greek: Καλημέρα κόσμε",
    "Cyrillic: Здравствуй, мир",
    "Euro: 1 234,56 €",
]
INFO = {
    "Title": "Quartalsbericht – Ωμέγα",
    "Author": "Ada Lovelace",
    "Subject": "Sales by region",
    "Keywords": "sales, regions",
    "Creator": "Gridvale",
}


def tool(*args, errors=None):
    proc = subprocess.run(list(args), stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    if errors is not None:
        errors.append(proc.stderr.decode("utf-8", "replace"))
    return proc.returncode, proc.stdout.decode("utf-8", "replace")


def info(path, *options):
    code, out = tool("pdfinfo", *options, path)
    fields = {}
    for line in out.splitlines():
        key, _, value = line.partition(":")
        fields[key.strip()] = value.strip()
    return code, fields


def main():
    checks = kxcheck.Checks()
    with kxcheck.temp_dir() as work:
        kxcheck.run("kxpdf_sample", kxcheck.windows_path(work))
        pdf = {name: os.path.join(work, name + ".pdf")
               for name in ("pages", "buffer", "secured", "restricted", "pdfa", "layout", "jpeg", "records",
                            "markup", "mirrored")}
        for name, path in pdf.items():
            checks.true(f"{name}.pdf was written", os.path.exists(path))

        # Text, fonts, pages and information of the plain document.
        code, fields = info(pdf["pages"])
        checks.equal("pages.pdf opens", code, 0)
        checks.equal("pages.pdf page count", fields.get("Pages"), "3")
        checks.equal("pages.pdf is not encrypted", fields.get("Encrypted"), "no")
        for key, want in INFO.items():
            checks.equal(f"pages.pdf {key}", fields.get(key), want)
        complaints = []
        _, text = tool("pdftotext", "-layout", pdf["pages"], "-", errors=complaints)
        checks.equal("pdftotext reads pages.pdf without complaint", complaints[0].strip(), "")
        pages = text.split("\f")
        for number in range(1, 4):
            page = pages[number - 1] if number <= len(pages) else ""
            lines = [l.strip() for l in page.splitlines()]
            checks.true(f"page {number} shows its number", f"Page {number}" in lines)
            for line in LINES:
                # Once in Tahoma, once in Arial.
                checks.equal(f"page {number}: {line!r}", lines.count(line), 2)
        _, fonts = tool("pdffonts", pdf["pages"])
        rows = fonts.splitlines()[2:]
        checks.true("pdffonts lists fonts", len(rows) >= 2)
        for row in rows:
            emb, sub, uni = row.split()[-5:-2]
            checks.equal(f"font embedded, subset, with Unicode: {row}", (emb, sub, uni), ("yes", "yes", "yes"))

        # The memory block holds the same document as the file save, up to its date.
        def plain(path):
            with open(path, "rb") as f:
                return re.sub(rb"D:\d{14}[-+Z][0-9']*", b"D:", f.read())
        checks.true("buffer.pdf is the file save's document", plain(pdf["buffer"]) == plain(pdf["pages"]))
        code, fields = info(pdf["buffer"])
        checks.equal("buffer.pdf page count", fields.get("Pages"), "3")

        # Passwords and permissions.
        code, _ = info(pdf["secured"])
        checks.true("secured.pdf needs a password", code != 0)
        code, fields = info(pdf["secured"], "-upw", "user-pw")
        checks.equal("secured.pdf opens with the user password", code, 0)
        encrypted = fields.get("Encrypted", "")
        checks.true(f"secured.pdf: no printing, no copying: {encrypted}",
                    encrypted.startswith("yes") and "print:no" in encrypted and "copy:no" in encrypted
                    and "change:yes" in encrypted)
        code, _ = info(pdf["secured"], "-opw", "owner-pw")
        checks.equal("secured.pdf opens with the master password", code, 0)
        _, text = tool("pdftotext", "-upw", "user-pw", pdf["secured"], "-")
        checks.true("secured.pdf's text with the user password", LINES[1] in text)
        code, fields = info(pdf["restricted"])
        encrypted = fields.get("Encrypted", "")
        checks.equal("restricted.pdf opens without a password", code, 0)
        checks.true(f"restricted.pdf: no changes: {encrypted}",
                    encrypted.startswith("yes") and "change:no" in encrypted and "print:yes" in encrypted)

        # PDF/A-1b.
        complaints = []
        _, meta = tool("pdfinfo", "-meta", pdf["pdfa"], errors=complaints)
        checks.equal("pdfinfo reads pdfa.pdf's metadata without complaint", complaints[0].strip(), "")
        checks.true("pdfa.pdf declares PDF/A-1b",
                    "pdfaid:part='1'" in meta and "pdfaid:conformance='B'" in meta)
        checks.true("pdfa.pdf's metadata holds the title", INFO["Title"] in meta)
        with open(pdf["pdfa"], "rb") as f:
            raw = f.read()
        checks.true("pdfa.pdf has the sRGB output intent",
                    b"/S /GTS_PDFA1" in raw and re.search(rb"/DestOutputProfile \d+ 0 R", raw) is not None)

        # Pictures: lossless by default, JPEG when asked for, the alpha as a soft mask.
        def images(path):
            _, listing = tool("pdfimages", "-list", path)
            return [row.split() for row in listing.splitlines()[2:] if row.strip()]
        # (pdfimages calls a deflated picture "image".)
        for name, want in (("pages", {("image", "image"), ("smask", "image")}),
                           ("jpeg", {("image", "jpeg"), ("smask", "image")})):
            kinds = {(row[2], row[8]) for row in images(pdf[name]) if row[0] == "1"}
            checks.true(f"{name}.pdf's pictures: {sorted(kinds)}, want {sorted(want)}", want <= kinds)
        checks.true("pages.pdf has no JPEG", all(row[8] != "jpeg" for row in images(pdf["pages"])))
        # Each picture once in the document, however many pages draw it.
        by_page = {}
        for row in images(pdf["pages"]):
            by_page.setdefault(row[0], set()).add(row[10])
        checks.true(f"pages.pdf's pages share their pictures: {by_page}",
                    len(by_page) == 3 and len({frozenset(v) for v in by_page.values()}) == 1)
        # Only the faces the pages use go into the file.
        with open(pdf["pages"], "rb") as f:
            embedded = f.read().count(b"/FontFile2")
        checks.equal("pages.pdf embeds the faces pdffonts lists, no more", embedded, len(rows))

        # Places: alignment, a world transform and a mapping mode, in points from the top left.
        _, boxes = tool("pdftotext", "-bbox", pdf["layout"], "-")
        words = {m.group(5): tuple(float(m.group(i)) for i in range(1, 5)) for m in re.finditer(
            r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>', boxes)}
        def near(got, want):
            return abs(got - want) <= 3
        for word, (x, y, edge) in {"TopLeft": (72, 72, "left"), "RightEdge": (525, 150, "right"),
                                   "Scaled": (150, 225, "left"), "Halved": (300, 375, "left"),
                                   "Slanted": (72, 450, "left"), "Heavy": (225, 450, "left"),
                                   "Refused": (375, 450, "left"),
                                   "Glyphs": (72, 525, "left")}.items():
            box = words.get(word)
            checks.true(f"layout.pdf shows {word}", box is not None)
            if box:
                checks.true(f"{word} at {x}, {y}: {box}",
                            near(box[0] if edge == "left" else box[2], x) and near(box[1], y))
        if "Scaled" in words:
            height = words["Scaled"][3] - words["Scaled"][1]
            checks.true(f"Scaled is drawn twice its size: {height} points high", 13 <= height <= 19)
        check_records(checks, pdf["records"], work)
        check_mirrored(checks, pdf["mirrored"], work)
        check_markup(checks, pdf["markup"])
    checks.done()


def word_boxes(path):
    _, boxes = tool("pdftotext", "-bbox", path, "-")
    found = []
    for m in re.finditer(r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>', boxes):
        found.append((m.group(5), tuple(float(m.group(i)) for i in range(1, 5))))
    return found


def check_records(checks, path, work):
    from PIL import Image

    words = word_boxes(path)
    where = {}
    for word, box in words:
        where.setdefault(word, []).append(box)
    # Text records: the page's pixels are 96 an inch, 0.75 points each.
    for word, (x, y) in {"Łódź": (75, 487.5), "Ansi": (None, 487.5), "PolyFirst": (75, 525),
                         "PolySecond": (300, 525)}.items():
        boxes = where.get(word, [])
        checks.true(f"records.pdf shows {word}: {sorted(where)}", len(boxes) == 1)
        if boxes:
            box = boxes[0]
            checks.true(f"{word} at {x}, {y}: {box}", (x is None or abs(box[0] - x) <= 3) and abs(box[1] - y) <= 4)
    _, text = tool("pdftotext", "-enc", "UTF-8", path, "-")
    for line in ("a\U0001F600b", "x\u6771\u4eac\u3042y\U0001F600z\U0001F3B8w"):
        checks.true(f"records.pdf's text holds {line!r}: {text!r}", line in text)
    # Each face of the collection is embedded as itself: the fixed-pitch one draws "iii"
    # wider.
    iii = where.get("iii", [])
    checks.equal("two texts of the collection's faces", len(iii), 2)
    if len(iii) == 2:
        mono, proportional = iii[0][2] - iii[0][0], iii[1][2] - iii[1][0]
        checks.true(f"the fixed-pitch face is the collection's second: {mono} > {proportional}", mono > proportional * 1.3)
    _, listing = tool("pdffonts", path)
    names = [row.split()[0].split("+")[-1].split(",")[0] for row in listing.splitlines()[2:] if row.strip()]
    for face in ("DejaVuSans", "DroidSansFallback", "Symbola", "WenQuanYiMicroHeiMono", "WenQuanYiMicroHei"):
        checks.true(f"records.pdf embeds {face}: {names}", any(n.replace("Full", "") == face for n in names))
    # Pixels at the page's own resolution.
    base = os.path.join(work, "records")
    code, _ = tool("pdftoppm", "-r", "96", "-png", "-singlefile", path, base)
    checks.equal("pdftoppm renders records.pdf", code, 0)
    if code != 0:
        return
    image = Image.open(base + ".png").convert("RGB")

    def near(p, want, slack=60):
        return all(abs(a - b) <= slack for a, b in zip(p, want))

    red, blue, white = (255, 0, 0), (0, 0, 255), (255, 255, 255)
    for what, point, want in (("PolyDraw's line", (150, 50), red), ("PolyDraw's Bézier", (269, 115), red),
                              ("PolyDraw's closing line", (150, 85), red), ("inside PolyDraw's figure", (200, 70), white),
                              ("AngleArc's line", (400, 150), blue), ("AngleArc's top", (500, 100), blue),
                              ("below AngleArc", (500, 190), white)):
        got = image.getpixel(point)
        checks.true(f"{what} at {point}: {got}", near(got, want))

    def colours(box):
        counts = {}
        for y in range(box[1], box[3]):
            for x in range(box[0], box[2]):
                p = image.getpixel((x, y))
                counts[p] = counts.get(p, 0) + 1
        return counts

    for what, box, wanted in (("pattern brush", (60, 260, 240, 340), ((0, 200, 0), (255, 255, 0))),
                              ("monochrome pattern brush", (360, 260, 540, 340), ((255, 0, 255), (0, 255, 255)))):
        counts = colours(box)
        total = sum(counts.values())
        for colour in wanted:
            share = sum(n for p, n in counts.items() if near(p, colour, 30)) / total
            checks.true(f"{what} shows {colour} over a third of its box: {share:.2f}", share > 0.35)
        grey = sum(n for p, n in counts.items() if near(p, (128, 128, 128), 20)) / total
        checks.true(f"{what} has no grey: {grey:.2f}", grey < 0.05)


def page_words(path, page):
    _, boxes = tool("pdftotext", "-bbox", "-f", str(page), "-l", str(page), path, "-")
    return {m.group(5): tuple(float(m.group(i)) for i in range(1, 5)) for m in re.finditer(
        r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>', boxes)}


def check_mirrored(checks, path, work):
    """The page drawn left to right, right to left, and right to left keeping pictures
    unmirrored: each word, box, picture and clip of the mirrored pages at the mirrored
    place of the first page's, the glyphs and (on the third page) the picture reading
    as on the first."""
    from PIL import Image

    width_points = 794 * 0.75
    plain = page_words(path, 1)
    # A text the clip hides wholly is not in the page's text either.
    checks.equal("mirrored.pdf's first page shows its words", sorted(plain), ["L", "Leftward", "Rightward"])
    for page in (2, 3):
        words = page_words(path, page)
        checks.equal(f"mirrored page {page} shows the same words", sorted(words), sorted(plain))
        for word, box in plain.items():
            got = words.get(word)
            want = (width_points - box[2], box[1], width_points - box[0], box[3])
            checks.true(f"page {page}: {word} at the mirrored place {want}: {got}",
                        got is not None and all(abs(a - b) <= 1.5 for a, b in zip(got, want)))
    base = os.path.join(work, "mirrored")
    code, _ = tool("pdftoppm", "-r", "96", "-aa", "no", "-aaVector", "no", "-png", path, base)
    checks.equal("pdftoppm renders mirrored.pdf", code, 0)
    if code != 0:
        return
    red, blue, green, black = (255, 0, 0), (0, 0, 255), (0, 255, 0), (0, 0, 0)
    for page in (1, 2, 3):
        image = Image.open(f"{base}-{page}.png").convert("RGB")
        width = image.size[0]

        def at(x):
            return x if page == 1 else width - 1 - x

        def runs(y, colour):
            xs = [x for x in range(width) if image.getpixel((x, y)) == colour]
            return (min(xs), max(xs)) if xs else None

        def near(got, want):
            return got is not None and all(abs(a - b) <= 2 for a, b in zip(got, want))

        red_run = runs(520, red)
        checks.true(f"page {page}: the red box spans {sorted((at(100), at(199)))}: {red_run}",
                    near(red_run, sorted((at(100), at(199)))))
        black_run = runs(650, black)
        checks.true(f"page {page}: the clip leaves {sorted((at(100), at(149)))} black: {black_run}",
                    near(black_run, sorted((at(100), at(149)))))
        # The picture turns with the page on page 2 only.
        turned = page == 2
        blue_run, green_run = runs(520, blue), runs(520, green)
        left, right = sorted((at(400), at(559)))
        middle = (left + right) // 2
        want_blue = (middle + 1, right) if turned else (left, middle)
        want_green = (left, middle) if turned else (middle + 1, right)
        checks.true(f"page {page}: the picture's blue half at {want_blue}: {blue_run}", near(blue_run, want_blue))
        checks.true(f"page {page}: the picture's green half at {want_green}: {green_run}", near(green_run, want_green))
        # The L's upright: its ink's left columns reach far higher than its right ones.
        ink = [(x, y) for y in range(300, 420) for x in range(width) if image.getpixel((x, y)) == black]
        if not ink:
            checks.true(f"page {page}: the L is drawn", False)
            continue
        x0, x1 = min(x for x, _ in ink), max(x for x, _ in ink)
        third = (x1 - x0) // 3
        tall = lambda lo, hi: len({y for x, y in ink if lo <= x <= hi})
        checks.true(f"page {page}: the L reads as an L, its upright on the left",
                    tall(x0, x0 + third) > 2 * tall(x1 - third, x1))


def check_markup(checks, path):
    code, fields = info(path)
    checks.equal("markup.pdf opens", code, 0)
    checks.equal("markup.pdf's title", fields.get("Title"), MARKUP_TITLE)
    checks.equal("markup.pdf's author", fields.get("Author"), MARKUP_AUTHOR)
    _, meta = tool("pdfinfo", "-meta", path)
    try:
        document = xml.dom.minidom.parseString(meta.encode("utf-8"))
    except Exception as error:  # the metadata is no XML
        checks.true(f"markup.pdf's XMP metadata parses as XML: {error}: {meta!r}", False)
        return

    def items(tag):
        values = []
        for element in document.getElementsByTagName(tag):
            for li in element.getElementsByTagName("rdf:li"):
                values.append("".join(n.data for n in li.childNodes if n.nodeType == n.TEXT_NODE))
        return values

    checks.equal("markup.pdf's XMP title", items("dc:title"), [MARKUP_TITLE])
    checks.equal("markup.pdf's XMP author", items("dc:creator"), [MARKUP_AUTHOR])


if __name__ == "__main__":
    main()
