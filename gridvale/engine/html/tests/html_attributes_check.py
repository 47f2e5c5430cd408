"""Web pages of gvtool's --html read with html5lib: the attributes of every element stand
apart (an event handler after a quoted value or after TABINDEX=1 is its own attribute,
for the MSIE 3.0 page too), and no value or text holds a control character, raw or as a
reference; a control character of the data shows as U+FFFD."""
import os
import sys

try:
    import html5lib
except ImportError:
    system = "/usr/bin/python3"
    if os.path.exists(system) and os.path.realpath(sys.executable) != os.path.realpath(system):
        os.execv(system, [system, *sys.argv])
    sys.exit("html_attributes_check: html5lib is missing: install python3-html5lib (tools/setup/setup.sh does)")

import kxcheck

BROWSERS = {
    "msie3": "Mozilla/4.0 (compatible; MSIE 3.0; Windows 95)",
    "firefox": "Mozilla/5.0 (X11; Linux x86_64; rv:120.0) Gecko/20100101 Firefox/120.0",
}

# Data with C0 controls, DEL and a C1 control around plain letters.
VALUE = "A\x01B\x1fC\x7fD\x85E"
SHOWN = "A\ufffdB\ufffdC\ufffdD\ufffdE"
# Text beyond ASCII and beyond the basic plane: the page's bytes must be read as UTF-8.
FIRST = "\u00c5sa \u00d8lstad \U0001F600"


def report(browser):
    return ('release 17;\ngridvale(units=1 processing=0)\ndetail(height=24)\n'
            'table(column=(type=char(20) name=name dbname="name") retrieve="select name from t")\n'
            f'data("{FIRST}" "{VALUE}")\n'
            'column(band=detail id=1 x="10" y="2" height="16" width="200" name=name tabsequence=10)\n'
            f'htmlgen(browser="{browser}" objectname="ord")\n')


def controls(text):
    return [f"U+{ord(c):04X}" for c in text if (ord(c) < 0x20 and c not in "\t\n\f\r") or 0x7F <= ord(c) <= 0x9F]


def main():
    checks = kxcheck.Checks()
    with kxcheck.temp_dir() as folder:
        for name, browser in BROWSERS.items():
            source = os.path.join(folder, name + ".srd")
            page = os.path.join(folder, name + ".html")
            with open(source, "w", encoding="utf-8") as f:
                f.write(report(browser))
            kxcheck.run("gvtool", kxcheck.windows_path(source), "--html", kxcheck.windows_path(page))
            with open(page, encoding="utf-8") as f:
                text = f.read()
            parser = html5lib.HTMLParser(namespaceHTMLElements=False)
            tree = parser.parse(text)
            errors = sorted({f"{code} {data}" for _, code, data in parser.errors
                             if code != "expected-doctype-but-got-start-tag"})
            checks.equal(f"{name}: html5lib's errors", errors, [])
            fields = [e for e in tree.iter("input") if e.get("type") == "text"]
            checks.equal(f"{name}: the text fields", len(fields), 2)
            for row, field in enumerate(fields, start=1):
                checks.true(f"{name}: row {row} tab index {field.get('tabindex')!r}", (field.get("tabindex") or "").isdigit())
                for handler in ("onfocus", "onclick", "onblur", "ondblclick", "onmousedown"):
                    checks.true(f"{name}: row {row} has its own {handler} attribute", field.get(handler) is not None)
                    checks.true(f"{name}: row {row} {handler} is a handler, not a run of attributes",
                                field.get(handler, "").startswith("{"))
            if len(fields) == 2:
                checks.equal(f"{name}: the value with control characters", fields[1].get("value"), SHOWN)
            for element in tree.iter():
                for attribute, value in element.attrib.items():
                    found = controls(value)
                    checks.true(f"{name}: <{element.tag} {attribute}> holds {found}", not found)
                for part in (element.text, element.tail):
                    found = controls(part or "")
                    checks.true(f"{name}: the text in <{element.tag}> holds {found}", not found)
            checks.true(f"{name}: no control character reference", "&#1;" not in text and "&#x1" not in text)
            # The file's bytes as a browser gets them: the page declares the encoding it is written in.
            with open(page, "rb") as f:
                raw = f.read()
            parser = html5lib.HTMLParser(namespaceHTMLElements=False)
            tree = parser.parse(raw)
            checks.equal(f"{name}: the encoding html5lib reads the bytes in", parser.documentEncoding, "utf-8")
            fields = [e for e in tree.iter("input") if e.get("type") == "text"]
            checks.equal(f"{name}: row 1's value read from the bytes", fields[0].get("value") if fields else None, FIRST)
    checks.done()


if __name__ == "__main__":
    main()
