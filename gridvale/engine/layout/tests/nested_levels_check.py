# kx_add_test: PRINTER
"""A nested child inside another nested child on paper: the innermost child's rows grow
with their text and reach over about three pages, its parent (the middle child) holds it
in one tall row, and the printed report holds the middle child in one row. The screen's
picture (save-as 21) shows every innermost row. Printed through the "KX PostScript"
printer and read back with Ghostscript and pdftotext, and saved as PDF: every innermost
row is printed whole on one page, in order and once, no page left empty, each page
filled before the next begins."""
import os
import sys

sys.dont_write_bytecode = True  # the shared readers leave no compiled copy in the tree
import kxcheck  # noqa: E402
from printed_rows import check_rows_on_pages, grown_source, metafile_lines, printed_pages, printed_pdf

ROWS = 46


def holder(table, child, value):
    """A report of one row whose growing detail holds `child`."""
    return ("release 17;\r\ngridvale(units=1 color=16777215)\r\nheader(height=0)\r\n"
            "detail(height=24 height.autosize=yes)\r\nsummary(height=0)\r\nfooter(height=0)\r\n"
            f'table(column=(type=long name=id dbname="id"){table})\r\n'
            f'report(band=detail x="10" y="2" height="20" width="300" name=kid dataobject="{child}" '
            f"height.autosize=yes)\r\ndata({value})\r\n")


c = kxcheck.Checks()
with kxcheck.temp_dir() as folder:
    texts, inner = grown_source(ROWS, tagged=True)
    library = os.path.join(folder, "levels.kxl")
    kxcheck.run("kxlibtool", "create", kxcheck.windows_path(library))
    # Without a SELECT the children show their own rows.
    for name, text in (("inner", inner.replace(' retrieve="select a from t"', "")),
                       ("middle", holder("", "inner", 1))):
        path = os.path.join(folder, name + ".srd")
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
        _, out = kxcheck.run("gvtool", kxcheck.windows_path(path), "--save-library", kxcheck.windows_path(library),
                             name)
        c.equal(f"{name} saved", out, "1\n")
    report = os.path.join(folder, "outer.srd")
    with open(report, "w", encoding="utf-8") as f:
        f.write(holder(' retrieve="select id from p"', "middle", 1))
    lib = ("--lib", kxcheck.windows_path(library))
    emf = os.path.join(folder, "outer.emf")
    kxcheck.run("gvtool", kxcheck.windows_path(report), *lib, "--send", "0", "--save-as", "21",
                kxcheck.windows_path(emf))
    c.equal("every innermost row's words on screen", " ".join(metafile_lines(emf)), " ".join(texts))
    for switch in (None, "1"):
        what = f"three levels, switch {switch or 'off'}"
        pages = printed_pages(printed_pdf(c, folder, f"levels{switch or 0}", report, switch, *lib))
        c.true(f"{what}: three pages or so ({len(pages)})", 2 <= len(pages) <= 4)
        c.equal(f"{what}: no empty page", [k + 1 for k, page in enumerate(pages) if not page], [])
        check_rows_on_pages(c, what, pages, texts)
    saved = os.path.join(folder, "levels.pdf")
    kxcheck.run("gvtool", kxcheck.windows_path(report), *lib, "--send", "0", "--save-as", "19",
                kxcheck.windows_path(saved))
    pages = printed_pages(saved) if os.path.exists(saved) else []
    c.true(f"three levels saved as PDF: three pages or so ({len(pages)})", 2 <= len(pages) <= 4)
    c.equal("three levels saved as PDF: no empty page", [k + 1 for k, page in enumerate(pages) if not page], [])
    check_rows_on_pages(c, "three levels saved as PDF", pages, texts)
c.done()
