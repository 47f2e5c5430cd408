"""An item's rich text as the engine's HTML fragment (gvtool --rtf-html), read with
html5lib's strict parser: it parses without an error, is one div whose paragraphs all
have zero margins, and document text never becomes markup."""
import os
import sys

try:
    import html5lib
except ImportError:
    # A Python of its own on the PATH may lack the system's packages.
    system = "/usr/bin/python3"
    if os.path.exists(system) and os.path.realpath(sys.executable) != os.path.realpath(system):
        os.execv(system, [system, *sys.argv])
    sys.exit("richtext_check: html5lib is missing: install python3-html5lib (tools/setup/setup.sh does)")

import kxcheck

DOCUMENTS = [
    (r"{\rtf1\ansi First <b>not bold</b> & 'quoted'\par {\b Bold} line\par}",
     ["First <b>not bold</b> & 'quoted'", "Bold line"]),
    (r"{\rtf1\ansi one\par two\par three\par}", ["one", "two", "three"]),
]

REPORT = """release 17;
gridvale(processing=0)
detail(height=20)
table(column=(type=char(4000) name=doc dbname="doc") retrieve="select doc from t")
column(band=detail id=1 x="1" y="1" height="18" width="50" name=doc)
data({data})
"""


def margins_zero(element):
    pairs = (item.split(":", 1) for item in element.get("style", "").split(";") if ":" in item)
    style = {k.strip().lower(): v.strip() for k, v in pairs}
    return style.get("margin") == "0pt" or all(style.get("margin-" + side) in ("0", "0pt") for side in
                                                ("top", "bottom", "left", "right"))


def main():
    checks = kxcheck.Checks()
    namespace = "{http://www.w3.org/1999/xhtml}"
    data = ", ".join('"' + source + '"' for source, _ in DOCUMENTS)
    with kxcheck.temp_dir() as work:
        report = os.path.join(work, "documents.src")
        with open(report, "w", encoding="utf-8") as f:
            f.write(REPORT.replace("{data}", data))
        for row, (_, paragraphs) in enumerate(DOCUMENTS, start=1):
            _, out = kxcheck.run("gvtool", kxcheck.windows_path(report), "--rtf-html", str(row), "1")
            fragment = out.strip()
            if fragment == "! -4":
                print("skipped: the rich-text module is not there")
                return
            parser = html5lib.HTMLParser(strict=True, namespaceHTMLElements=True)
            try:
                tree = parser.parseFragment(fragment)
            except Exception as error:  # html5lib's ParseError
                checks.true(f"row {row}: the fragment does not parse: {error}: {fragment!r}", False)
                continue
            divs = [child for child in tree if child.tag == namespace + "div"]
            checks.equal(f"row {row}: one div", len(divs), 1)
            found = list(tree.iter(namespace + "p"))
            checks.equal(f"row {row}: paragraphs", ["".join(p.itertext()) for p in found], paragraphs)
            for p in found:
                checks.true(f"row {row}: a paragraph with margins: {p.attrib}", margins_zero(p))
            checks.true(f"row {row}: document text became markup",
                        not list(tree.iter(namespace + "b")) and not list(tree.iter(namespace + "script")))
    checks.done()


if __name__ == "__main__":
    main()
