"""A page written by gvtool --html, loaded by headless Chromium with a Firefox user agent
(so the standard-DOM path of the client script runs): no uncaught error, the client rows
hold the report's values (quotes, backslashes, </SCRIPT>, U+2028 and "~" included), the
formatters answer the display-format language, and the context an edit posts
(GetFullContext) applies to the report in a fresh gvtool run through --web-context."""
import html
import json
import os
import re
import shutil
import subprocess
import sys

import kxcheck

USER_AGENT = "Mozilla/5.0 (X11; Linux x86_64; rv:128.0) Gecko/20100101 Firefox/128.0"

# Values that must survive the page as they stand: every one ends a naive script string
# or block somewhere.
VALUES = ['say "hi"', "back\\slash", "</SCRIPT><b>x</b>", "line\u2028sep", "tilde ~ and ~~", "plain"]


def source_value(text):
    """A report-source string literal: "~" escapes "~" and the double quote."""
    return '"' + text.replace("~", "~~").replace('"', '~"') + '"'


REPORT = """release 17;
gridvale(processing=0)
detail(height=20)
table(column=(type=long name=id dbname="id" key=yes update=yes)
 column=(type=char(40) name=s dbname="s" update=yes) update="t")
column(band=detail id=1 x="2" y="2" height="16" width="40" name=id tabsequence=10 edit.limit=0)
column(band=detail id=2 x="50" y="2" height="16" width="200" name=s tabsequence=20 edit.limit=0)
htmlgen(objectName="ord" generateJavaScript="yes" clientScriptable="yes" clientFormatting="yes"
 clientEvents="yes" clientValidation="yes" pagesize="0")
data({rows})
"""

ERROR_HOOK = ('<script>window.__kxErrors=[];window.addEventListener("error",function(e){'
              'window.__kxErrors.push(String(e.message));});</script>')

PROBE = """<script>
(function () {
  var out = {errors: window.__kxErrors};
  function step(name, f) { try { out[name] = f(); } catch (e) { out[name + "Error"] = String(e); } }
  step("rowCount", function () { return ord.rows.length; });
  step("values", function () {
    var v = [];
    for (var i = 0; i < ord.rows.length; i++) v.push(ord.rows[i][2]);
    return v;
  });
  step("number", function () { return GV_FormatNumber("#,##0.00", 1234.5); });
  step("date", function () { return GV_FormatDate("dd/mm/yyyy", new GV_DateClass(124, 2, 5)); });
  step("setItem", function () { return ord.SetItem(2, "s", "edited ~ \\"q\\" <b>"); });
  step("context", function () { return ord.GetFullContext(); });
  var pre = document.createElement("pre");
  pre.id = "kxprobe";
  pre.textContent = JSON.stringify(out);
  document.body.appendChild(pre);
})();
</script>"""


def chromium():
    for name in ("chromium", "chromium-browser"):
        found = shutil.which(name)
        if found:
            return found
    sys.exit("browser_check: chromium is missing: install Debian's chromium (tools/setup/setup.sh does)")


def probe(browser, page_path, library_path):
    """Runs the page with the error hook first, then the written library file and the
    probe last; the probe's answer. The page pulls in only the script sections its own
    columns need, so the formatters come from the library file."""
    with open(page_path, encoding="utf-8-sig") as f:
        page = f.read()
    head = re.search(r"<head[^>]*>", page, re.I)
    at = head.end() if head else 0
    page = page[:at] + ERROR_HOOK + page[at:]
    body_end = [m.start() for m in re.finditer(r"</body>", page, re.I)]
    at = body_end[-1] if body_end else len(page)
    library = '<script src="' + os.path.basename(library_path) + '"></script>'
    page = page[:at] + library + PROBE + page[at:]
    probed = page_path + ".probe.html"
    with open(probed, "w", encoding="utf-8") as f:
        f.write(page)
    proc = subprocess.run([browser, "--headless=new", "--no-sandbox", "--disable-gpu", "--user-agent=" + USER_AGENT,
                           "--dump-dom", "file://" + os.path.abspath(probed)],
                          stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, timeout=120)
    dom = proc.stdout.decode("utf-8", "replace")
    found = re.search(r'<pre id="kxprobe">(.*?)</pre>', dom, re.S)
    if not found:
        raise AssertionError("the probe did not run; the page as Chromium left it:\n" + dom[:2000])
    return json.loads(html.unescape(found.group(1)))


def main():
    browser = chromium()
    checks = kxcheck.Checks()
    with kxcheck.temp_dir() as work:
        rows = ", ".join(f"{i + 1}, {source_value(v)}" for i, v in enumerate(VALUES))
        report = os.path.join(work, "ord.srd")
        with open(report, "w", encoding="utf-8") as f:
            f.write(REPORT.format(rows=rows))
        page = os.path.join(work, "ord.html")
        _, out = kxcheck.run("gvtool", kxcheck.windows_path(report), "--web-secret", "k3y",
                             "--html", kxcheck.windows_path(page))
        length = out.strip().splitlines()[-1] if out.strip() else "0"
        if not (length.isdigit() and int(length) > 0 and os.path.exists(page)):
            # The page comes from the output facade, the page renderer and the client script.
            checks.true(f"gvtool --html wrote a page (it printed {out!r})", False)
            return checks.done()

        library = os.path.join(work, "gvlib.js")
        _, out = kxcheck.run("gvtool", kxcheck.windows_path(report), "--script-library",
                             kxcheck.windows_path(library), "15", "3")
        checks.equal("--script-library", out.strip(), "1 0")
        answer = probe(browser, page, library)
        checks.equal("uncaught errors", answer.get("errors"), [])
        checks.equal("ord.rows", answer.get("rowCount"), len(VALUES))
        checks.equal("row values", answer.get("values"), VALUES)
        checks.equal("GV_FormatNumber", answer.get("number"), "1,234.50")
        checks.equal("GV_FormatDate", answer.get("date"), "05/03/2024")
        context = answer.get("context")
        checks.true(f"GetFullContext answered ({answer})", isinstance(context, str) and context.startswith("("))
        if not isinstance(context, str):
            return checks.done()

        # A fresh run applies the posted context: the edit lands, nothing else moves.
        posted = os.path.join(work, "context.txt")
        with open(posted, "w", encoding="utf-8") as f:
            f.write(context)
        _, out = kxcheck.run("gvtool", kxcheck.windows_path(report), "--web-secret", "k3y",
                             "--web-context", "", "@" + kxcheck.windows_path(posted),
                             "--describe", "evaluate('s', 2)", "--describe", "evaluate('s', 1)")
        lines = out.strip().splitlines()
        checks.equal("--web-context result", lines[0] if lines else None, "0")
        checks.equal("the edited row", lines[1] if len(lines) > 1 else None, 'edited ~ "q" <b>')
        checks.equal("an untouched row", lines[2] if len(lines) > 2 else None, VALUES[0])
        # A forged context cannot do more than the page: a bad column is refused.
        _, out = kxcheck.run("gvtool", kxcheck.windows_path(report), "--web-context", "",
                             "(ord 0)(1 )((ModifyRow 0 ((1 0 '1')) ((9 0 'x'))))")
        checks.equal("a forged column", out.strip(), "-5")
    checks.done()


if __name__ == "__main__":
    main()
