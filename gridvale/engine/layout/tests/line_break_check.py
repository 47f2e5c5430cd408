# kx_add_test: PRINTER
"""Printed text that breaks into lines as on the screen: the same wrapped text in boxes of
several widths, painted into the report's metafile picture (save-as 21, the screen's
paint pass) and printed through the "KX PostScript" printer, read back with Ghostscript
and pdftotext. At the printer's resolution the text breaks elsewhere in some boxes; with
KX_ForcePrintLineBreakSame=1 every box prints the lines the screen shows. Rows of other
texts in a box whose height grows with its lines break into more lines on screen than on
paper: with the switch on the grown boxes hold every line the screen shows, and a nested
child's rows break as the screen breaks them too. A nested child whose rows grow with their
text and reach over pages prints every row, each whole on one page, in order and once, each
page filled before the next begins, with the switch off and on, and saved as PDF. A
justified box prints all its words, several to a line."""
import os
import subprocess
import sys

sys.dont_write_bytecode = True  # the shared readers leave no compiled copy in the tree
import kxcheck  # noqa: E402
from printed_rows import (ROWS, TEXT, check_rows_on_pages, grown_source, metafile_lines, printed_pages,
                          printed_pdf, words)

WIDTHS = range(100, 260, 12)
STEP = 110
CHILD_ROWS = 10
GROWN_CHILD_ROWS = 46  # about three printed pages


def source():
    columns = "".join(
        f'column(band=detail id=1 x="10" y="{4 + k * STEP}" height="{STEP - 10}" width="{w}" name=c{k} '
        'font.face="Arial" font.height="-9")\r\n' for k, w in enumerate(WIDTHS))
    return ("release 17;\r\ngridvale(units=1 color=16777215)\r\nheader(height=0)\r\n"
            f"detail(height={STEP * len(WIDTHS) + 10})\r\nsummary(height=0)\r\nfooter(height=0)\r\n"
            'table(column=(type=char(200) name=a dbname="a") retrieve="select a from t")\r\n'
            f'{columns}data("{TEXT}")\r\n')


def printed_lines(folder, name, report, switch, *options):
    pdf = printed_pdf(c, folder, name, report, switch, *options)
    text = subprocess.run(["pdftotext", "-layout", pdf, "-"], check=True, stdout=subprocess.PIPE,
                          text=True).stdout
    return [words(line) for line in text.splitlines() if words(line)]


c = kxcheck.Checks()
with kxcheck.temp_dir() as folder:
    report = os.path.join(folder, "wrap.srd")
    with open(report, "w", encoding="utf-8") as f:
        f.write(source())
    emf = os.path.join(folder, "screen.emf")
    _, out = kxcheck.run("gvtool", kxcheck.windows_path(report), "--send", "0", "--save-as", "21",
                         kxcheck.windows_path(emf))
    screen = metafile_lines(emf)
    c.equal("every box's words on screen", " ".join(screen), " ".join([TEXT] * len(WIDTHS)))
    plain = printed_lines(folder, "plain", report, None)
    same = printed_lines(folder, "same", report, "1")
    c.equal("every box's words on paper", " ".join(plain), " ".join([TEXT] * len(WIDTHS)))
    c.true("the printer's resolution breaks some box elsewhere", plain != screen)
    c.equal("with the switch on the paper breaks as the screen", same, screen)
    # A box that grows with its lines holds every line the screen breaks its text into.
    texts, grown = grown_source()
    report = os.path.join(folder, "grown.srd")
    with open(report, "w", encoding="utf-8") as f:
        f.write(grown)
    emf = os.path.join(folder, "grown.emf")
    kxcheck.run("gvtool", kxcheck.windows_path(report), "--send", "0", "--save-as", "21", kxcheck.windows_path(emf))
    screen = metafile_lines(emf)
    c.equal("every row's words on screen", " ".join(screen), " ".join(texts))
    plain = printed_lines(folder, "grownplain", report, None)
    same = printed_lines(folder, "grownsame", report, "1")
    c.equal("every row's words on paper", " ".join(plain), " ".join(texts))
    c.true("the printer's resolution breaks some row elsewhere", plain != screen)
    c.equal("with the switch on every grown box prints the screen's lines", same, screen)

    # A nested child's text breaks as the report that prints it breaks its own (a child
    # that fits one page, its rows of a fixed height).
    texts, child = grown_source(CHILD_ROWS)
    library = os.path.join(folder, "children.kxl")
    kxcheck.run("kxlibtool", "create", kxcheck.windows_path(library))
    childPath = os.path.join(folder, "child.srd")
    with open(childPath, "w", encoding="utf-8") as f:
        # Without a SELECT the child shows its own rows, in boxes tall enough for them.
        f.write(child.replace(' retrieve="select a from t"', "")
                .replace("detail(height=20 height.autosize=yes)", "detail(height=84)")
                .replace('height="16" width="130" height.autosize=yes', 'height="80" width="130"'))
    _, out = kxcheck.run("gvtool", kxcheck.windows_path(childPath), "--save-library", kxcheck.windows_path(library),
                         "child")
    c.equal("child saved", out, "1\n")
    report = os.path.join(folder, "parent.srd")
    with open(report, "w", encoding="utf-8") as f:
        f.write("release 17;\r\ngridvale(units=1 color=16777215)\r\nheader(height=0)\r\n"
                "detail(height=24 height.autosize=yes)\r\nsummary(height=0)\r\nfooter(height=0)\r\n"
                'table(column=(type=long name=id dbname="id") retrieve="select id from p")\r\n'
                'report(band=detail x="10" y="2" height="20" width="300" name=kid dataobject="child" '
                "height.autosize=yes)\r\ndata(1)\r\n")
    lib = ("--lib", kxcheck.windows_path(library))
    emf = os.path.join(folder, "parent.emf")
    kxcheck.run("gvtool", kxcheck.windows_path(report), *lib, "--send", "0", "--save-as", "21",
                kxcheck.windows_path(emf))
    screen = metafile_lines(emf)
    c.equal("every child row's words on screen", " ".join(screen), " ".join(texts))
    plain = printed_lines(folder, "kidplain", report, None, *lib)
    same = printed_lines(folder, "kidsame", report, "1", *lib)
    c.equal("every child row's words on paper", " ".join(plain), " ".join(texts))
    c.true("the printer's resolution breaks some child row elsewhere", plain != screen)
    c.equal("with the switch on the child prints the screen's lines", same, screen)

    # A child whose rows grow with their text and reach over pages: every row printed,
    # each whole on one page, the pages filled in order; with the switch on, the lines the
    # screen shows.
    texts, child = grown_source(GROWN_CHILD_ROWS, tagged=True)
    grownLibrary = os.path.join(folder, "grown.kxl")
    kxcheck.run("kxlibtool", "create", kxcheck.windows_path(grownLibrary))
    with open(childPath, "w", encoding="utf-8") as f:
        f.write(child.replace(' retrieve="select a from t"', ""))
    _, out = kxcheck.run("gvtool", kxcheck.windows_path(childPath), "--save-library",
                         kxcheck.windows_path(grownLibrary), "child")
    c.equal("grown child saved", out, "1\n")
    lib = ("--lib", kxcheck.windows_path(grownLibrary))
    emf = os.path.join(folder, "grownkid.emf")
    kxcheck.run("gvtool", kxcheck.windows_path(report), *lib, "--send", "0", "--save-as", "21",
                kxcheck.windows_path(emf))
    screen = metafile_lines(emf)
    c.equal("every grown child row's words on screen", " ".join(screen), " ".join(texts))
    for switch in (None, "1"):
        what = f"grown child, switch {switch or 'off'}"
        pages = printed_pages(printed_pdf(c, folder, f"grownkid{switch or 0}", report, switch, *lib))
        c.true(f"{what}: three pages or so ({len(pages)})", 2 <= len(pages) <= 4)
        check_rows_on_pages(c, what, pages, texts)
        if switch:
            c.equal(f"{what}: the screen's lines", [text for page in pages for _, _, text in page], screen)
    # Saved as PDF (pages drawn into metafiles on the printer's measure): the same.
    saved = os.path.join(folder, "grownkid.pdf")
    kxcheck.run("gvtool", kxcheck.windows_path(report), *lib, "--send", "0", "--save-as", "19",
                kxcheck.windows_path(saved))
    pages = printed_pages(saved) if os.path.exists(saved) else []
    c.true(f"grown child saved as PDF: three pages or so ({len(pages)})", 2 <= len(pages) <= 4)
    check_rows_on_pages(c, "grown child saved as PDF", pages, texts)

    # Justified text breaks at its box's width like any other: every word printed once,
    # several to a line.
    report = os.path.join(folder, "justified.srd")
    with open(report, "w", encoding="utf-8") as f:
        f.write(source().replace('width="100"', 'width="100" alignment="3"'))
    lines = printed_lines(folder, "justified", report, None)
    c.equal("a justified box's words on paper, in order", " ".join(lines), " ".join([TEXT] * len(WIDTHS)))
    c.true(f"a justified box puts several words on a line: {lines[:2]}", len(lines[0].split()) > 1)
c.done()
