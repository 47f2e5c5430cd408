"""The client definitions of an XHTML page on the Linux side: gvtool writes, with a resource
locator, the page of a report whose columns are edited by a date mask with its drop-down
calendar, a spinning currency mask, an edit of its own format and a check box, shown in the
detail and header bands, with a computed field over two of them. The control script passes
node --check and defines every control once with the regional masks; headless Chromium
runs the page parsed as XHTML with no uncaught error, and the client computes the field
from the rows and computes it again when a column it reads changes; a click on the check box
reaches its row."""
import html
import json
import os
import re
import shutil
import subprocess
import sys
import xml.etree.ElementTree as ET

import kxcheck
from xhtml_pages_check import wrapped

USER_AGENT = "Mozilla/5.0 (X11; Linux x86_64; rv:128.0) Gecko/20100101 Firefox/128.0"

REPORT = (
    'release 17;\ngridvale(units=1 processing=0)\nheader(height=20)\ndetail(height=22)\n'
    'table(column=(type=long name=id dbname="id" key=yes update=yes) '
    'column=(type=date name=day dbname="day" update=yes) column=(type=number name=amt dbname="amt" update=yes) '
    'column=(type=long name=qty dbname="qty" update=yes) column=(type=char(1) name=paid dbname="paid" update=yes) '
    'update="t" retrieve="select id, day, amt, qty, paid from t")\n'
    'data(1 2009-03-05 1.5 2 "Y" 2 2024-12-24 2.25 4 "N")\n'
    'column(band=header id=3 x="1" y="1" height="16" width="60" name=amt_top edit.limit=0)\n'
    'column(band=detail id=1 x="1" y="1" height="18" width="40" name=id edit.limit=0 tabsequence=10)\n'
    'column(band=detail id=2 x="50" y="1" height="18" width="80" name=day editmask.mask="[date]" '
    'editmask.ddcalendar=yes tabsequence=20)\n'
    'column(band=detail id=3 x="140" y="1" height="18" width="80" name=amt editmask.mask="[currency(9)]" '
    'editmask.spin=yes tabsequence=30)\n'
    'column(band=detail id=4 x="230" y="1" height="18" width="40" name=qty edit.format="#,##0" edit.limit=0 '
    'tabsequence=40)\n'
    'compute(band=detail x="280" y="1" height="16" width="60" expression="amt * qty" name=total format="0.00")\n'
    'column(band=detail id=5 x="350" y="1" height="18" width="60" name=paid checkbox.text="&Paid" checkbox.on="Y" '
    'checkbox.off="N" tabsequence=50)\n'
    'htmlgen(pagesize="0" clientscriptable="yes" clientformatting="yes" clientcomputedfields="yes")\n')

ERROR_HOOK = ('<script type="text/javascript">//<![CDATA[\nwindow.__kxErrors=[];'
              'window.addEventListener("error",function(e){window.__kxErrors.push(String(e.message));});\n//]]></script>')

# What the client holds once the page ran: the definitions, the computed field of each row,
# and the field again after a column it reads changed.
PROBE = """(function () {
  var out = {};
  function step(name, f) { try { out[name] = f(); } catch (e) { out[name + "Error"] = String(e); } }
  step("editFormats", function () { return [webGV.gobs.day.editFormat, webGV.gobs.amt.editFormat,
                                            webGV.gobs.qty.editFormat]; });
  step("flags", function () { return [webGV.gobs.day.ddCalendar, webGV.gobs.amt.focusRect, webGV.gobs.amt.bEditMask]; });
  step("regions", function () { return [webGV.gobs.amt.region, webGV.gobs.amt_top.region]; });
  step("dependents", function () { return [webGV.cols[3].dependents.length, webGV.cols[4].dependents.length]; });
  step("computed", function () { return [webGV.compute(webGV.gobs.total, 0), webGV.compute(webGV.gobs.total, 1)]; });
  step("shown", function () { return webGV.gobs.total.format(webGV.compute(webGV.gobs.total, 1), false); });
  step("recomputed", function () {
    webGV.rows[0][4] = 10;
    return webGV.compute(webGV.gobs.total, 0);
  });
  step("editMask", function () { return [GV_editMasks.webGV_day.type, GV_editMasks.webGV_day.mask]; });
  step("redrawn", function () {
    var field = document.getElementById(webGV.clientName + "_total_1");
    var before = field ? field.value : null;
    webGV.SetItem(2, "qty", 6);
    return [webGV.clientName, before, field ? field.value : null];
  });
  // The events of the inputs: an edit's change reaches the row and redraws the field; the
  // date input drops its calendar down into the page's frame and hides it again.
  step("edited", function () {
    var qty = document.getElementById(webGV.clientName + "_qty_0");
    qty.onfocus();
    qty.value = "7";
    qty.onchange();
    qty.onblur();
    return [webGV.rows[0][4], document.getElementById(webGV.clientName + "_total_0").value];
  });
  step("calendar", function () {
    var frame = document.getElementById("webGV_calFrame"), day = document.getElementById(webGV.clientName + "_day_1");
    day.onfocus();
    var shown = frame.style.display, drawn = frame.contentDocument && frame.contentDocument.body ?
        frame.contentDocument.body.textContent.indexOf("2024") >= 0 : false;
    day.onblur();
    return [frame.tagName, shown, drawn, frame.style.display];
  });
  // A click on a check box gives the box the off value and the row takes it.
  step("checkbox", function () {
    var box = document.getElementsByName(webGV.clientName + "_paid_0")[0];
    box.onfocus();
    box.click();
    box.onblur();
    return [box.checked, box.value, webGV.rows[0][5]];
  });
  return out;
})()"""


def chromium():
    for name in ("chromium", "chromium-browser"):
        found = shutil.which(name)
        if found:
            return found
    sys.exit("xhtml_client_check: chromium is missing: install Debian's chromium (tools/setup/setup.sh does)")


def plain_page(folder, report, *options):
    """REPORT written into FOLDER as report.srd and its plain page written by gvtool (after
    OPTIONS) as page.xhtml: gvtool's answer and the page's text."""
    source = os.path.join(folder, "report.srd")
    with open(source, "w", encoding="utf-8") as f:
        f.write(report)
    page = os.path.join(folder, "page.xhtml")
    _, out = kxcheck.run("gvtool", kxcheck.windows_path(source), *options, "--xhtml", "0", kxcheck.windows_path(page))
    with open(page, "rb") as f:
        return out, f.read().decode("utf-8")


def probe_page(document, path, probe, on_load=False):
    """What the script expression PROBE gives in the XHTML DOCUMENT, as Chromium ran it with the
    error hook first and the probe last (after the page's load event when ON_LOAD), with the
    uncaught errors."""
    head = document.index("<head>") + len("<head>")
    document = document[:head] + ERROR_HOOK + document[head:]
    start, end_of = ('window.addEventListener("load", function () {', '});') if on_load else ('(function () {', '})();')
    script = ('<script type="text/javascript">//<![CDATA[\n' + start + ' var out; try { out = ' + probe +
              '; } catch (e) { out = {probeError: String(e)}; } out.errors = window.__kxErrors;'
              ' var pre = document.createElement("pre"); pre.id = "kxprobe"; pre.textContent = JSON.stringify(out);'
              ' document.body.appendChild(pre); ' + end_of + '\n//]]></script>')
    end = document.rindex("</body>")
    with open(path, "w", encoding="utf-8") as f:
        f.write(document[:end] + script + document[end:])
    proc = subprocess.run([chromium(), "--headless=new", "--no-sandbox", "--disable-gpu", "--user-agent=" + USER_AGENT,
                           "--dump-dom", "file://" + os.path.abspath(path)],
                          stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, timeout=120)
    dom = proc.stdout.decode("utf-8", "replace")
    found = re.search(r'<pre id="kxprobe"[^>]*>(.*?)</pre>', dom, re.S)
    if not found:
        raise AssertionError("the probe did not run; the page as Chromium left it:\n" + dom[:3000])
    return json.loads(html.unescape(found.group(1)))


def main():
    checks = kxcheck.Checks()
    with kxcheck.temp_dir() as folder:
        out, page_text = plain_page(folder, REPORT, "--locator")
        checks.true(f"gvtool answers a length: {out}", out.strip().isdigit() and int(out.strip()) > 0)
        try:
            root = ET.fromstring(page_text)
        except ET.ParseError as error:
            checks.true(f"the page is not well-formed: {error}\n{page_text}", False)
            return checks.done()

        control = "".join(e.text or "" for e in root.iter("script") if "new HTGV_ColumnClass(" in (e.text or ""))
        script = os.path.join(folder, "control.js")
        with open(script, "w", encoding="ascii", errors="replace") as f:
            f.write(control)
        checks.true("the control script is ASCII", all(ord(c) < 128 for c in control))
        done = subprocess.run(["node", "--check", script], capture_output=True, text=True)
        checks.true(f"node --check of the control script:\n{done.stderr}", done.returncode == 0)
        for name in ("id", "day", "amt", "amt_top", "qty"):
            checks.equal(f"the definitions of {name}", control.count(f"webGV.gobs.{name} = new HTGV_ColumnGob("), 1)
        checks.equal("one definition of the computed field",
                     control.count("webGV.gobs.total = new HTGV_ComputeGob('total', 0, webGV_total_compute, "
                                   'GV_FormatNumber, "0.00");'), 1)
        checks.true("the date mask is registered in its regional form",
                    'GV_RegisterEditMask("webGV_day", "3", "mm/dd/yyyy");' in control)

        # The masked inputs show the rows' values, not their regional masks.
        inputs = {e.get("id"): e.get("value") for e in root.iter("input") if e.get("id")}
        shown = [inputs.get(name) for name in sorted(inputs) if re.search(r"_(day|amt)_\d$", name)]
        checks.equal("the amounts in their inputs", shown[:2], ["1.5", "2.25"])
        checks.true(f"the dates in their inputs: {shown[2:]}",
                    len(shown) == 4 and "2009" in shown[2] and "2024" in shown[3] and "[" not in "".join(shown))
        answer = probe_page(wrapped(page_text), os.path.join(folder, "run.xhtml"), PROBE)
        checks.equal("uncaught errors", answer.get("errors"), [])
        checks.equal("the edit formats", answer.get("editFormats"), ["mm/dd/yyyy", "$#,###,###.00", "#,##0"])
        checks.equal("calendar, spin and edit mask", answer.get("flags"), [True, True, True])
        checks.equal("the regions of the detail and header controls", answer.get("regions"), [0, 1])
        checks.equal("the computed field depends on both columns", answer.get("dependents"), [1, 1])
        checks.equal("the computed field of each row", answer.get("computed"), [3, 9])
        checks.equal("the computed field in its format", answer.get("shown"), "9.00")
        checks.equal("the computed field after a change", answer.get("recomputed"), 15)
        checks.equal("the edit mask registered by type and mask", answer.get("editMask"), ["3", "mm/dd/yyyy"])
        redrawn = answer.get("redrawn") or [None, None, None]
        checks.true(f"the page object knows the numbered client name: {redrawn}",
                    bool(re.fullmatch(r"webGV\d+", redrawn[0] or "")))
        checks.equal("the computed field redrawn on the page after SetItem", redrawn[1:], ["9.00", "13.50"])
        checks.equal("an edit's events set the row and redraw the field", answer.get("edited"), [7, "10.50"])
        checks.equal("the date input's calendar drops down into the frame and hides on blur",
                     answer.get("calendar"), ["iframe", "block", True, "none"])
        checks.equal("one calendar frame on the page", page_text.count('id="webGV_calFrame"'), 1)
        checks.equal("a check box's click sets its value and the row's", answer.get("checkbox"), [False, "N", "N"])
    checks.done()


if __name__ == "__main__":
    main()
