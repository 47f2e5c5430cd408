"""The rich-text module's HTML form (RTC_SaveToMemory format 7), read with html5lib:
it parses cleanly, every paragraph has zero margins, and document text is escaped so
that it never becomes markup."""
import os
import sys

try:
    import html5lib
except ImportError:
    sys.exit("html_check: html5lib is missing: install python3-html5lib (tools/setup/setup.sh does)")

import kxcheck

ALLOWED = {"html", "head", "title", "body", "p", "span", "br"}

CASES = {
    "escapes": (r'''{\rtf1\ansi First <b>not bold</b> & "quoted" 'single'\par '''
                r"{\b Bold} and {\i italic}\par\par Last <script>alert(1)</script>}",
                ["First <b>not bold</b> & \"quoted\" 'single'", "Bold and italic", "",
                 "Last <script>alert(1)</script>"]),
    "characters": (r"{\rtf1\ansi\ansicpg1252 caf\'e9 \u8364? \u26085?\u26412?}",
                   ["caf\u00e9 \u20ac \u65e5\u672c"]),
    "aligned": (r"{\rtf1\ansi {\pard\qc centred\par}{\pard\qr right\par}}", ["centred", "right"]),
    "plain": ("one line of plain text & <more>", ["one line of plain text & <more>"]),
    "toggled": (r"{\rtf1\ansi Hello \b bold\b0  world\par}", ["Hello bold world"]),
}


def style_of(element):
    pairs = (item.split(":", 1) for item in element.get("style", "").split(";") if ":" in item)
    return {k.strip(): v.strip() for k, v in pairs}


def main():
    checks = kxcheck.Checks()
    with kxcheck.temp_dir() as work:
        args = []
        for name, (source, _) in CASES.items():
            src = os.path.join(work, name + ".rtf")
            with open(src, "w", encoding="utf-8") as f:
                f.write(source)
            args += [kxcheck.windows_path(src), kxcheck.windows_path(os.path.join(work, name + ".html"))]
        bad = os.path.join(work, "bad.rtf")
        with open(bad, "w", encoding="utf-8") as f:
            f.write(r"{\rtf1 never closed")
        args += [kxcheck.windows_path(bad), kxcheck.windows_path(os.path.join(work, "bad.html"))]
        code, out = kxcheck.run("kxrtc_html", *args, check=False)
        checks.equal("exit code (one refused file)", code, 1)
        checks.true(f"bad RTF is refused: {out!r}", "refused" in out and "bad.rtf" in out)
        checks.true("no HTML for bad RTF", not os.path.exists(os.path.join(work, "bad.html")))

        for name, (_, paragraphs) in CASES.items():
            path = os.path.join(work, name + ".html")
            if not os.path.exists(path):
                checks.true(f"{name}: no HTML written", False)
                continue
            with open(path, "rb") as f:
                data = f.read()
            parser = html5lib.HTMLParser(strict=False, namespaceHTMLElements=False)
            tree = parser.parse(data, transport_encoding="utf-8")
            checks.equal(f"{name}: parse errors", [e[1] for e in parser.errors], [])
            tags = {element.tag for element in tree.iter()}
            checks.true(f"{name}: only our elements, got {sorted(tags)}", tags <= ALLOWED)
            body = tree.find("body")
            ps = body.findall("p") if body is not None else []
            checks.equal(f"{name}: paragraph texts", ["".join(p.itertext()) for p in ps], paragraphs)
            for i, p in enumerate(ps):
                checks.equal(f"{name}: margin of paragraph {i + 1}", style_of(p).get("margin"), "0pt")
            if name == "escapes" and len(ps) > 1:
                bold = [style_of(s).get("font-weight") for s in ps[1].findall("span")]
                checks.true(f"escapes: a bold run in paragraph 2, got {bold}", "bold" in bold)
            if name == "toggled" and ps:
                # Only the toggled word: the text around it keeps the default, regular face.
                runs = [("".join(s.itertext()), style_of(s).get("font-weight")) for s in ps[0].findall("span")]
                checks.equal("toggled: bold runs", [t for t, w in runs if w == "bold"], ["bold"])
            if name == "aligned" and len(ps) == 2:
                checks.equal("aligned: centred", style_of(ps[0]).get("text-align"), "center")
                checks.equal("aligned: right", style_of(ps[1]).get("text-align"), "right")
    checks.done()


if __name__ == "__main__":
    main()
