"""A report given the locale de-DE through gvtool's --locale writes its values in that
locale, read back with html5lib (the web page) and Python's csv module (the plain text),
while the same report without it keeps the user's (English) settings; its XML data stay
typed, with "." decimals and ISO dates, whatever the locale; the report's image keeps it."""
import csv
import os
import sys
import xml.etree.ElementTree as ET

try:
    import html5lib
except ImportError:
    system = "/usr/bin/python3"
    if os.path.exists(system) and os.path.realpath(sys.executable) != os.path.realpath(system):
        os.execv(system, [system, *sys.argv])
    sys.exit("report_locale_check: html5lib is missing: install python3-html5lib (tools/setup/setup.sh does)")

import kxcheck

REPORT = ('release 17;\ngridvale(units=1 processing=0)\nheader(height=20)\ndetail(height=20)\n'
          'table(column=(type=number name=amount dbname="amount") column=(type=date name=day dbname="day") '
          'retrieve="select amount, day from t")\n'
          'data(1234.56 2024-12-24 -98765.4 2024-03-01)\n'
          'column(band=detail id=1 x="1" y="1" height="16" width="100" name=amount format="#,##0.00")\n'
          'column(band=detail id=2 x="110" y="1" height="16" width="200" name=day format="dd mmmm yyyy")\n')

SHOWN = {
    "de-DE": [["1.234,56", "24 Dezember 2024"], ["-98.765,40", "01 März 2024"]],
    "": [["1,234.56", "24 December 2024"], ["-98,765.40", "01 March 2024"]],
}
TYPED = [["1234.56", "2024-12-24"], ["-98765.4", "2024-03-01"]]


def page_cells(path):
    with open(path, "rb") as f:
        tree = html5lib.HTMLParser(namespaceHTMLElements=False).parse(f.read())
    texts = ["".join(e.itertext()).strip() for e in tree.iter() if e.tag in ("td", "div", "span")]
    return [t for t in texts if t]


def main():
    checks = kxcheck.Checks()
    with kxcheck.temp_dir() as folder:
        source = os.path.join(folder, "report.srd")
        with open(source, "w", encoding="utf-8") as f:
            f.write(REPORT)
        for locale, rows in SHOWN.items():
            name = locale or "user"
            page = os.path.join(folder, name + ".html")
            text = os.path.join(folder, name + ".txt")
            data = os.path.join(folder, name + ".xml")
            args = [kxcheck.windows_path(source)]
            if locale:
                args += ["--locale", locale]
            args += ["--describe", "gridvale.locale", "--html", kxcheck.windows_path(page),
                     "--text", kxcheck.windows_path(text), "--xml", kxcheck.windows_path(data)]
            _, out = kxcheck.run("gvtool", *args)
            checks.true(f"{name}: gvtool describes the locale {locale!r}:\n{out}", f"\n{locale}\n" in "\n" + out)
            cells = page_cells(page)
            for row in rows:
                for value in row:
                    checks.true(f"{name}: the page shows {value!r} (it shows {cells})", value in cells)
            with open(text, encoding="utf-8-sig", newline="") as f:
                lines = [line[:2] for line in csv.reader(f, delimiter="\t")]
            checks.equal(f"{name}: the plain text", lines, rows)
            root = ET.parse(data).getroot()
            typed = [[row.findtext("amount"), row.findtext("day")] for row in root]
            checks.equal(f"{name}: the XML data", typed, TYPED)
        # The locale travels with the report's image.
        image = os.path.join(folder, "report.img")
        text = os.path.join(folder, "image.txt")
        kxcheck.run("gvtool", kxcheck.windows_path(source), "--locale", "de-DE", "--save-image",
                    kxcheck.windows_path(image))
        _, out = kxcheck.run("gvtool", "--image", kxcheck.windows_path(image), "--describe", "gridvale.locale",
                             "--text", kxcheck.windows_path(text))
        checks.true(f"image: the locale comes back:\n{out}", "\nde-DE\n" in "\n" + out)
        with open(text, encoding="utf-8-sig", newline="") as f:
            checks.equal("image: the plain text", [line[:2] for line in csv.reader(f, delimiter="\t")],
                         SHOWN["de-DE"])
    checks.done()


if __name__ == "__main__":
    main()
