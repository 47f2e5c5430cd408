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

HERE = os.path.dirname(os.path.abspath(__file__))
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

PROBE = """(function () {
  var out = {};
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
  // Typed into a control of the third row and left: the inline events accept it.
  step("typed", function () {
    var field = document.getElementsByName("s_2")[0];
    field.focus();
    field.value = "typed <i>";
    field.dispatchEvent(new Event("change"));
    field.blur();
    return ord.rows[2][2];
  });
  step("context", function () { return ord.GetFullContext(); });
  return out;
})()"""


def chromium():
    for name in ("chromium", "chromium-browser"):
        found = shutil.which(name)
        if found:
            return found
    sys.exit("browser_check: chromium is missing: install Debian's chromium (tools/setup/setup.sh does)")


def run_page(browser, page, path, scripts, call):
    """Writes PAGE with the error hook first and, at the end of the body, the SCRIPTS
    (file names beside it) and a probe that stores the JSON of CALL; Chromium's answer."""
    head = re.search(r"<head[^>]*>", page, re.I)
    at = head.end() if head else 0
    page = page[:at] + ERROR_HOOK + page[at:]
    body_end = [m.start() for m in re.finditer(r"</body>", page, re.I)]
    at = body_end[-1] if body_end else len(page)
    tail = "".join('<script src="' + name + '"></script>' for name in scripts)
    tail += ('<script>(function () { var out; try { out = ' + call + '; } catch (e) { out = {probeError: String(e) +'
             ' " " + e.stack}; } out.errors = window.__kxErrors; var pre = document.createElement("pre");'
             ' pre.id = "kxprobe"; pre.textContent = JSON.stringify(out); document.body.appendChild(pre); })();</script>')
    page = page[:at] + tail + page[at:]
    with open(path, "w", encoding="utf-8") as f:
        f.write(page)
    proc = subprocess.run([browser, "--headless=new", "--no-sandbox", "--disable-gpu", "--user-agent=" + USER_AGENT,
                           "--dump-dom", "file://" + os.path.abspath(path)],
                          stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, timeout=120)
    dom = proc.stdout.decode("utf-8", "replace")
    found = re.search(r'<pre id="kxprobe">(.*?)</pre>', dom, re.S)
    if not found:
        raise AssertionError("the probe did not run; the page as Chromium left it:\n" + dom[:2000])
    return json.loads(html.unescape(found.group(1)))


# A page for the dynamic event hook (attribute mode is written for Internet Explorer; the
# script runs the same in Chromium): two edits and a drop-down list per row.
NAV_REPORT = """release 17;
gridvale(processing=0)
detail(height=20)
table(column=(type=long name=id dbname="id" key=yes update=yes)
 column=(type=char(40) name=s dbname="s" update=yes)
 column=(type=char(10) name=code dbname="code" update=yes values="Apple~ta/Banana~tb/Cherry~tc/") update="t")
column(band=detail id=1 x="2" y="2" height="16" width="40" name=id tabsequence=10 edit.limit=0)
column(band=detail id=2 x="50" y="2" height="16" width="200" name=s tabsequence=20 edit.limit=0)
column(band=detail id=3 x="260" y="2" height="16" width="100" name=code tabsequence=30 ddlb.limit=0)
htmlgen(objectName="nav" browser="Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1)" generateJavaScript="yes"
 clientScriptable="yes" clientFormatting="yes" clientEvents="yes" clientValidation="yes" pagesize="0")
data({rows})
"""
NAV_SWITCHES = ["--modify", "gridvale.htmlgen.dynamiceventhook=yes", "--modify", "gridvale.htmlgen.clientcallbackable=yes",
                "--locator"]


def navigation(browser, checks, work):
    """Tab, Shift+Tab and an arrow key through dispatched events, the edits they accept
    posted and applied in a fresh run, then a callback that replaces the page."""
    pages = {}
    for name, rows in (("nav", '1, "one", "a", 2, "two", "b"'), ("navb", '7, "seven", "c"')):
        report = os.path.join(work, name + ".srd")
        with open(report, "w", encoding="utf-8") as f:
            f.write(NAV_REPORT.format(rows=rows))
        path = os.path.join(work, name + ".html")
        kxcheck.run("gvtool", kxcheck.windows_path(report), "--web-secret", "k3y", *NAV_SWITCHES,
                    "--html", kxcheck.windows_path(path))
        with open(path, encoding="utf-8-sig") as f:
            pages[name] = f.read()
    shutil.copy(os.path.join(HERE, "browser_probes.js"), work)
    answer = run_page(browser, pages["nav"], os.path.join(work, "nav.probe.html"), ["browser_probes.js"],
                      "gvNavigationProbe(" + json.dumps(pages["navb"]).replace("<", "\\u003c") + ")")
    checks.equal(f"navigation: uncaught errors ({answer})", answer.get("errors"), [])
    checks.equal("Tab is taken", answer.get("tabTaken"), True)
    checks.equal("Tab moves to the next tab index (a drop-down input)", answer.get("afterTab"), "code_0")
    checks.equal("Shift+Tab moves back", answer.get("afterShiftTab"), "s_0")
    checks.equal("arrow down is taken", answer.get("arrowTaken"), True)
    checks.equal("arrow down shows the next option", answer.get("arrowValue"), "Banana")
    checks.equal("arrow down accepts its data value", answer.get("arrowData"), "b")
    checks.equal("Tab from the last cell of a row reaches the next row", answer.get("nextRow"), "id_1")
    checks.equal("the current cell follows", answer.get("current"), [1, 1])
    checks.equal("the text typed before Tab is accepted", answer.get("edited"), "typed ~ 'q'")
    checks.equal("focus events", answer.get("events"),
                 ["row 1", "focus 1 s", "focus 1 code", "focus 1 s", "focus 1 code", "row 2", "focus 2 id"])
    checks.equal("the callback's action", answer.get("callbackAction"), "PageNext")
    checks.equal("the callback handler", answer.get("callbackResult"), 0)
    checks.true("the regenerated page made a new page object", answer.get("replaced"))
    checks.equal("its rows", answer.get("callbackRows"), ["seven"])
    checks.equal("its controls", answer.get("callbackShown"), "seven")
    checks.true("its controls are hooked", answer.get("callbackHooked"))
    context = answer.get("context")
    if not isinstance(context, str):
        return
    posted = os.path.join(work, "nav_context.txt")
    with open(posted, "w", encoding="utf-8") as f:
        f.write(context)
    _, out = kxcheck.run("gvtool", kxcheck.windows_path(os.path.join(work, "nav.srd")), "--web-secret", "k3y",
                         "--web-context", "", "@" + kxcheck.windows_path(posted),
                         "--describe", "evaluate('s', 1)", "--describe", "evaluate('code', 1)",
                         "--describe", "evaluate('s', 2)")
    checks.equal(f"the keyed edits applied ({context})", out.strip().splitlines(), ["0", "typed ~ 'q'", "b", "two"])


def library_probe(browser, checks, work, library_path):
    """The library file alone: XML renderer, drop-down frame and calendar."""
    shutil.copy(os.path.join(HERE, "browser_probes.js"), work)
    # The drop-down frame's section as the page writer expands it for the frame "kid",
    # every flag on: directive lines dropped, $N the frame's name.
    with open(os.path.join(HERE, "..", "script", "dropdown_frame.js")) as f:
        lines = [line for line in f.read().splitlines() if not line.startswith("//#")]
    with open(os.path.join(work, "kid_frame.js"), "w") as f:
        f.write("\n".join(lines).replace("$N", "kid").replace("$$", "$") + "\n")
    page = "<html><head><title>library</title></head><body></body></html>"
    answer = run_page(browser, page, os.path.join(work, "lib.probe.html"),
                      [os.path.basename(library_path), "kid_frame.js", "browser_probes.js"], "gvLibraryProbe()")
    checks.equal(f"library: uncaught errors ({answer})", answer.get("errors"), [])
    expected = {
        "firstPage": ["detail:a", "detail:b"], "nextPage": ["detail:c"], "inserted": ["detail:new", "detail:a"],
        "afterDelete": ["new", "a", "c"], "deletedPage": ["detail:c"],
        "tree": ["band_header1:G1", "detail:a", "detail:b", "band_header1:G2", "detail:c"],
        "collapsed": ["band_header1:G1", "band_header1:G2", "detail:c"],
        "treeEvents": ["collapsing 1", "collapsed 1"],
        "treeContext": "(tp 0)(xsl 1 1 (tree 2) 1 )()",
        "filtered": ["band_header1:G1", "band_header1:G2"],
        "level": ["band_header1:G1", "band_header1:G2"],
        "ddOpen": "block", "ddMarked": True, "ddChosen": ["Banana", "b", "none"], "ddEscape": "none",
        "calOpen": "block", "calMarked": "5", "calMoved": "13", "calChosen": ["2024-03-13", "2024-03-13", "none"],
    }
    for key, want in expected.items():
        checks.equal("library: " + key, answer.get(key), want)
    checks.equal("library: a drop-down row clicked in its frame", (answer.get("ddClicked") or [None] * 3)[:2], ["Cherry", "c"])
    checks.true("library: its context", "(ModifyRow 0 ((1 0 '1')) ((1 0 'c')))" in (answer.get("ddClicked") or [""] * 3)[2])
    context = answer.get("xmlContext") or ""
    checks.true(f"library: the client-side insert is posted ({context})", "(InsertRow 0 ((1 0 'new')))" in context)
    checks.true("library: the client-side delete is posted by key", "(DeleteRow ((1 0 '2')))" in context)


def probe(browser, page_path, library_path):
    """Runs the page with the written library file and the probe last; the probe's answer.
    The page pulls in only the script sections its own columns need, so the formatters
    come from the library file."""
    with open(page_path, encoding="utf-8-sig") as f:
        page = f.read()
    return run_page(browser, page, page_path + ".probe.html", [os.path.basename(library_path)], PROBE)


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
                             "--describe", "evaluate('s', 2)", "--describe", "evaluate('s', 1)",
                             "--describe", "evaluate('s', 3)")
        lines = out.strip().splitlines()
        checks.equal("--web-context result", lines[0] if lines else None, "0")
        checks.equal("the edited row", lines[1] if len(lines) > 1 else None, 'edited ~ "q" <b>')
        checks.equal("an untouched row", lines[2] if len(lines) > 2 else None, VALUES[0])
        checks.equal("a typed value", answer.get("typed"), "typed <i>")
        checks.equal("the typed row", lines[3] if len(lines) > 3 else None, "typed <i>")
        # A forged context cannot do more than the page: a bad column is refused.
        _, out = kxcheck.run("gvtool", kxcheck.windows_path(report), "--web-context", "",
                             "(ord 0)(1 )((ModifyRow 0 ((1 0 '1')) ((9 0 'x'))))")
        checks.equal("a forged column", out.strip(), "-5")
        navigation(browser, checks, work)
        library_probe(browser, checks, work, library)
    checks.done()


if __name__ == "__main__":
    main()
