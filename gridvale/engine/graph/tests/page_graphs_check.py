"""Graph objects on web pages, through gvtool: with graphs rendered (htmlgen rendergraph),
each graph object is painted for the page and handed to the host's picture callback
(--picture-callback writes it beside the page and answers its file name); the page read
with html5lib names that file as the image's source, and the picture is read back: its
size is the object's, its back colour and columns are the graph's. Without a callback
the image has an empty source; an XHTML page takes the callback's answer the same way.
Without rendered graphs a graph is still an image, with an empty source and no picture
asked for; the table layout of an HTML 3.2 page holds the image as the other layouts do."""
import os

import kxcheck
from graph_check import Bmp

try:
    import html5lib
except ImportError:
    raise SystemExit("page_graphs_check: html5lib is missing: install python3-html5lib (tools/setup/setup.sh does)")

REPORT = ('release 17;\ngridvale(units=1 color=16777215)\ndetail(height=20)\nsummary(height=220)\n'
          'htmlgen(htmlversion="4.0")\n'
          'table(column=(type=char(10) name=dept dbname="dept") column=(type=number name=amount dbname="amount"))\n'
          'column(band=detail id=1 name=dept x="0" y="0" height="18" width="80")\n'
          'graph(band=summary name=g x="10" y="5" height="{h}" width="{w}" graphtype="2" category="dept"'
          ' values="sum(amount for graph)" backcolor="65535")\n'
          'data("a" 1, "b" 2, "a" 3, "c" 4)\n')
YELLOW = (255, 255, 0)


def images(path):
    with open(path, encoding="utf-8") as f:
        tree = html5lib.HTMLParser(namespaceHTMLElements=False).parse(f.read())
    return [img.get("src") for img in tree.iter("img")]


def write_report(folder, width, height, version="4.0"):
    path = os.path.join(folder, f"g{width}_{version}.srd")
    with open(path, "w", encoding="utf-8") as f:
        f.write(REPORT.format(w=width, h=height).replace('htmlversion="4.0"', f'htmlversion="{version}"'))
    return kxcheck.windows_path(path)


def check_picture(checks, label, path, width, height):
    picture = Bmp(path)
    checks.equal(f"{label}: the picture's size", (picture.width, picture.height), (width, height))
    inside = [picture.at(x, y) for y in range(10, height - 10, 8) for x in range(10, width - 10, 8)]
    checks.true(f"{label}: the graph's yellow back colour fills it: {set(inside)}",
                inside.count(YELLOW) > len(inside) // 2)
    checks.true(f"{label}: coloured columns are drawn: {set(inside)}",
                any(c not in (YELLOW, (0, 0, 0), (255, 255, 255)) for c in inside))


def main():
    checks = kxcheck.Checks()
    render = ("--modify", "gridvale.htmlgen.rendergraph=yes")
    with kxcheck.temp_dir() as folder:
        win = kxcheck.windows_path(folder)
        for width, height in ((300, 200), (240, 160)):
            page = os.path.join(folder, f"page{width}.html")
            _, out = kxcheck.run("gvtool", write_report(folder, width, height), *render, "--picture-callback", win,
                                 "--html", kxcheck.windows_path(page))
            # gvtool generates a page twice (its length, then its text): a call each time.
            calls = [line.split(" ")[1:] for line in out.split("\n") if line.startswith("picture ")]
            checks.equal(f"{width}: one callback call a page", len(calls), 2)
            for name, row, size, bits, kind in calls:
                checks.equal(f"{width}: the control's name and the summary's row", (name, row), ("g", "3"))
                checks.equal(f"{width}: handed over at the object's size", size, f"{width}x{height}")
                checks.true(f"{width}: a section of 24 or 32 bits: {bits} {kind}",
                            kind == "section" and bits in ("24", "32"))
            sources = [s for s in images(page) if s]
            checks.equal(f"{width}: the page names the callback's answer", sources, ["g_3.bmp"])
            if sources:
                check_picture(checks, str(width), os.path.join(folder, sources[0]), width, height)

        # Without a callback: the image is written with an empty source.
        page = os.path.join(folder, "bare.html")
        kxcheck.run("gvtool", write_report(folder, 300, 200), *render, "--html", kxcheck.windows_path(page))
        checks.equal("no callback: one image with an empty source", images(page), [""])

        # Without rendered graphs the graph is an empty image, and no picture is asked for:
        # on the absolute-position page, the table layout's and the XHTML page.
        for version in ("4.0", "3.2"):
            page = os.path.join(folder, f"off{version}.html")
            _, out = kxcheck.run("gvtool", write_report(folder, 300, 200, version), "--picture-callback", win,
                                 "--html", kxcheck.windows_path(page))
            checks.equal(f"graphs off, HTML {version}: an empty image, no callback", (images(page), "picture " in out),
                         ([""], False))
        page = os.path.join(folder, "off.xhtml")
        _, out = kxcheck.run("gvtool", write_report(folder, 300, 200), "--picture-callback", win,
                             "--xhtml", "0", kxcheck.windows_path(page))
        checks.equal("graphs off, XHTML: an empty image, no callback", (images(page), "picture " in out),
                     ([""], False))

        # The table layout of an HTML 3.2 page names the callback's answer too.
        page = os.path.join(folder, "table.html")
        _, out = kxcheck.run("gvtool", write_report(folder, 300, 200, "3.2"), *render, "--picture-callback", win,
                             "--html", kxcheck.windows_path(page))
        checks.equal("HTML 3.2: the page names the callback's answer", [s for s in images(page) if s], ["g_3.bmp"])

        # An XHTML page takes the callback's answer too.
        sub = os.path.join(folder, "x")
        os.makedirs(sub)
        page = os.path.join(sub, "page.xhtml")
        _, out = kxcheck.run("gvtool", write_report(folder, 300, 200), *render, "--picture-callback",
                             kxcheck.windows_path(sub), "--xhtml", "0", kxcheck.windows_path(page))
        with open(page, encoding="utf-8") as f:
            text = f.read()
        pictures = [n for n in os.listdir(sub) if n.endswith(".bmp")]
        checks.equal("xhtml: one picture written", len(pictures), 1)
        if pictures:
            checks.true(f"xhtml: the page names {pictures[0]}", f'src="{pictures[0]}"' in text)
            check_picture(checks, "xhtml", os.path.join(sub, pictures[0]), 300, 200)
    checks.done()


if __name__ == "__main__":
    main()
