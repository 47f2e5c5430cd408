"""Pages of the three HTML layouts (table, grid, absolute position), written by
gvengine_page_tests into a folder, read with html5lib: no duplicate attribute, no end
tag without its element, no markup left open at the end of the file, and no id given
to two elements."""
import os
import sys

try:
    import html5lib
except ImportError:
    # A Python of its own on the PATH may lack the system's packages.
    system = "/usr/bin/python3"
    if os.path.exists(system) and os.path.realpath(sys.executable) != os.path.realpath(system):
        os.execv(system, [system, *sys.argv])
    sys.exit("html_pages_check: html5lib is missing: install python3-html5lib (tools/setup/setup.sh does)")

import kxcheck

PAGES = ["table.html", "grid.html", "absolute.html"]

# html5lib's error codes for the faults a page must not have.
FAULTS = (
    "duplicate-attribute",
    "unexpected-end-tag",
    "end-tag-too-early",
    "unexpected-end-tag-treated-as",
    "eof-in-",
    "expected-closing-tag-but-got-eof",
    "expected-named-closing-tag-but-got-eof",
)


def faults_of(parser):
    found = []
    for _, code, data in parser.errors:
        if any(code == fault or code.startswith(fault) for fault in FAULTS):
            found.append(f"{code} {data}")
    return found


def duplicate_ids(tree):
    seen, twice = set(), set()
    for element in tree.iter():
        element_id = element.get("id")
        if element_id is None:
            continue
        (twice if element_id in seen else seen).add(element_id)
    return sorted(twice)


def main():
    checks = kxcheck.Checks()
    with kxcheck.temp_dir() as work:
        os.environ["KX_PAGE_DIR"] = kxcheck.windows_path(work)
        kxcheck.run("gvengine_page_tests", "--gtest_filter=PagesForCheck.*")
        for name in PAGES:
            path = os.path.join(work, name)
            if not os.path.exists(path):
                checks.true(f"{name}: not written", False)
                continue
            with open(path, encoding="utf-8") as f:
                text = f.read()
            checks.true(f"{name}: the page is empty", text.strip() != "")
            parser = html5lib.HTMLParser(namespaceHTMLElements=False)
            tree = parser.parse(text)
            for fault in faults_of(parser):
                checks.true(f"{name}: {fault}", False)
            for element_id in duplicate_ids(tree):
                checks.true(f"{name}: the id {element_id!r} is given twice", False)
    checks.done()


if __name__ == "__main__":
    main()
