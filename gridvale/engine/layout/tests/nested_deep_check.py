# kx_add_test: PRINTER
"""Nested reports four and five levels deep over SQLite, each level's rows taken by its
parent row's key: the outermost report holds two rows, each holding several middle rows,
each holding rows of the next level, down to leaves of which some parents have none and
some have enough to reach over pages, so that middle rows go on from page to page.
Printed through the "KX PostScript" printer (read back by Ghostscript and pdftotext), also
with KX_ForcePrintLineBreakSame set, saved as PDF, and on screen (the metafile picture of
the paint pass, save-as 21): every row of every level once, in its parent's order, each
level's texts at its own indent right of its parent's, no page empty, and middle rows
going on over pages."""
import os
import re
import shutil
import sqlite3
import struct
import subprocess
import sys

sys.dont_write_bytecode = True  # the shared readers leave no compiled copy in the tree
import kxcheck  # noqa: E402
from printed_rows import printed_pdf  # noqa: E402

# Rows per parent row at each level below the outermost; the leaves' counts go round.
MIDDLE = 3
LEAVES = [2, 0, 31, 1, 4, 44, 0, 3, 17, 2, 26, 5]
WORD = re.compile(r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="[\d.]+" yMax="([\d.]+)">([^<]*)</word>')


def level_source(level, levels):
    """Level 1 is the printed report; each level below takes its rows by its parent's key.
    A level above the leaves shows its row's name and holds the next level's report."""
    where = "" if level == 1 else " where parent = :parent"
    arguments = "" if level == 1 else ' arguments=(("parent", number))'
    holds = level < levels
    text = ("release 17;\r\ngridvale(units=1 processing=0 color=16777215)\r\n"
            "header(height=0)\r\n"
            f"detail(height={24 if holds else 20}{' height.autosize=yes' if holds else ''})\r\n"
            "summary(height=0)\r\nfooter(height=0)\r\n"
            'table(column=(type=long name=id dbname="id") column=(type=char(20) name=name dbname="name") '
            f'retrieve="select id, name from t{level}{where} order by id"{arguments})\r\n'
            'column(band=detail id=2 x="4" y="2" height="18" width="100" name=name font.face="Arial" '
            'font.height="-10")\r\n')
    if holds:
        text += (f'report(band=detail x="110" y="2" height="20" width="{700 - 110 * level}" name=kid '
                 f'dataobject="lvl{level + 1}" height.autosize=yes nest_arguments=(("id")))\r\n')
    return text


def make_rows(levels):
    """Each level's rows (id, parent, name) and the names in print order."""
    tables = {k: [] for k in range(1, levels + 1)}
    order, count = [], [0]

    def add(level, parent, path):
        n = 2 if level == 1 else LEAVES[count[0] % len(LEAVES)] if level == levels else MIDDLE
        if level == levels:
            count[0] += 1
        for k in range(1, n + 1):
            row_id = len(tables[level]) + 1
            name = f"L{level}r{path}{k}"
            tables[level].append((row_id, parent, name))
            order.append((level, name))
            if level < levels:
                add(level + 1, row_id, f"{path}{k}x")

    add(1, 0, "")
    return tables, order


def picture_texts(path):
    """The texts of an enhanced metafile with their reference points, in record order."""
    with open(path, "rb") as f:
        data = f.read()
    found, at = [], 0
    while at + 8 <= len(data):
        kind, size = struct.unpack_from("<II", data, at)
        if size < 8:
            break
        if kind == 84:  # EMR_EXTTEXTOUTW
            x, y, chars, offset = struct.unpack_from("<iiII", data, at + 36)
            text = data[at + offset:at + offset + 2 * chars].decode("utf-16-le").strip()
            if text:
                found.append((x, y, text))
        at += size
    return found


def first_difference(got, want):
    """Where two lists part, with a few items of each from there."""
    at = next((k for k, (a, b) in enumerate(zip(got, want)) if a != b), min(len(got), len(want)))
    return f"{len(got)} items for {len(want)}, from item {at}: {got[at:at + 4]} for {want[at:at + 4]}"


def check_nesting(c, what, placed, order):
    """`placed`: (x, y, name) of each printed row top down, page by page. Every name once,
    in order, each level at one indent deeper than its parent's."""
    names, want = [name for _, _, name in placed], [name for _, name in order]
    c.true(f"{what}: every row of every level once, in order: {first_difference(names, want)}", names == want)
    level_of = dict((name, level) for level, name in order)
    indents = {}
    for x, _, name in placed:
        indents.setdefault(level_of.get(name), set()).add(round(x))
    spans = {level: (min(xs), max(xs)) for level, xs in indents.items() if level}
    c.true(f"{what}: each level at its own indent, one pixel or point of play: {spans}",
           all(hi - lo <= 1 for lo, hi in spans.values()))
    levels = sorted(spans)
    c.true(f"{what}: each level right of its parent's: {spans}",
           all(spans[a][1] < spans[b][0] for a, b in zip(levels, levels[1:])))


c = kxcheck.Checks()
with kxcheck.temp_dir() as folder:
    for levels in (4, 5):
        tables, order = make_rows(levels)
        database = os.path.join(folder, f"deep{levels}.db")
        with sqlite3.connect(database) as db:
            for level, rows in tables.items():
                db.execute(f"CREATE TABLE t{level} (id INTEGER, parent INTEGER, name VARCHAR(20))")
                db.executemany(f"INSERT INTO t{level} VALUES (?, ?, ?)", rows)
        library = os.path.join(folder, f"deep{levels}.kxl")
        kxcheck.run("kxlibtool", "create", kxcheck.windows_path(library))
        for level in range(2, levels + 1):
            path = os.path.join(folder, f"lvl{level}.srd")
            with open(path, "w", encoding="utf-8") as f:
                f.write(level_source(level, levels))
            _, out = kxcheck.run("gvtool", kxcheck.windows_path(path), "--save-library", kxcheck.windows_path(library),
                                 f"lvl{level}")
            c.equal(f"{levels} levels: level {level} saved", out, "1\n")
        report = os.path.join(folder, f"deep{levels}.srd")
        with open(report, "w", encoding="utf-8") as f:
            f.write(level_source(1, levels))
        run = (kxcheck.windows_path(report), "--lib", kxcheck.windows_path(library), "--db", "ODBC",
               f"DRIVER=SQLite3;Database={os.path.abspath(database)}", "-r")
        what = f"{levels} levels"

        # On paper, through the printer and saved as PDF.
        ps, pdf, saved = (os.path.join(folder, f"deep{levels}{end}") for end in (".ps", ".pdf", "_saved.pdf"))
        _, out = kxcheck.run("gvtool", *run, "--print", kxcheck.windows_path(ps))
        c.equal(f"{what}: printed", out.splitlines()[-1:], ["0"])
        subprocess.run(["gs", "-q", "-dNOPAUSE", "-dBATCH", "-sDEVICE=pdfwrite", f"-sOutputFile={pdf}", ps],
                       check=True, stdout=subprocess.DEVNULL)
        kxcheck.run("gvtool", *run, "--save-as", "19", kxcheck.windows_path(saved))
        # With KX_ForcePrintLineBreakSame the rows are measured on the screen's context.
        switched = printed_pdf(c, folder, f"deep{levels}_switch", report, "1", *run[1:])
        for how, path in (("paper", pdf), ("PDF", saved), ("paper, line-break switch on", switched)):
            if not os.path.exists(path):
                c.true(f"{what} on {how}: written", False)
                continue
            if os.environ.get("KX_KEEP_PRINT"):
                shutil.copy(path, os.environ["KX_KEEP_PRINT"] + f".deep{levels}_{how}.pdf")
            bbox = subprocess.run(["pdftotext", "-bbox", path, "-"], check=True, stdout=subprocess.PIPE,
                                  text=True).stdout
            pages = [sorted(((float(m.group(1)), float(m.group(2)), m.group(4)) for m in WORD.finditer(page)),
                            key=lambda word: (round(word[1]), word[0])) for page in bbox.split("<page ")[1:]]
            c.true(f"{what} on {how}: the rows reach over pages ({len(pages)})", len(pages) >= 3)
            c.equal(f"{what} on {how}: no empty page", [k + 1 for k, page in enumerate(pages) if not page], [])
            placed = [word for page in pages for word in page]
            check_nesting(c, f"{what} on {how}", placed, order)
            # A middle row that goes on over a page: its rows on both pages.
            first_on = {}
            for number, page in enumerate(pages):
                for _, _, name in page:
                    first_on.setdefault(name, number)
            crossing = [name for level, name in order if 1 < level < levels and any(
                first_on.get(n, -1) > first_on.get(name, -1) for n in (
                    m for lv, m in order if lv == levels and m.startswith(name.replace(f"L{level}r", f"L{levels}r"))))]
            c.true(f"{what} on {how}: middle rows go on over pages ({len(crossing)})", len(crossing) >= 2)

        # On screen: the metafile picture draws every row at its level's indent, in order
        # from the top.
        emf = os.path.join(folder, f"deep{levels}.emf")
        kxcheck.run("gvtool", *run, "--send", "0", "--save-as", "21", kxcheck.windows_path(emf))
        texts = picture_texts(emf) if os.path.exists(emf) else []
        check_nesting(c, f"{what} on screen", texts, order)
        c.equal(f"{what} on screen: rows top down", [y for _, y, _ in texts], sorted(y for _, y, _ in texts))
c.done()
