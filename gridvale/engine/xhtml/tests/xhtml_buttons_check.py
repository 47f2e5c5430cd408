"""The buttons of an XHTML page in the browser: gvtool writes the plain page of a report of
four rows shown two to a page, with a DeleteRow button on each row and PageNext and
user's own buttons above them. Headless Chromium runs the page parsed as XHTML; a click on
the second row's DeleteRow button posts that action with the row in the context, a click
on PageNext posts its action, and the user's own button posts nothing. gvtool applies
each posted page to the report: the page it writes after DeleteRow shows the first and
third rows, after PageNext the third and fourth. With client-side paging for Internet
Explorer the style sheet's paging and row buttons press on mouse down, the user's own
button on click."""
import os
import re
import xml.etree.ElementTree as ET

import kxcheck
from xhtml_client_check import plain_page, probe_page
from xhtml_pages_check import wrapped

REPORT = (
    'release 17;\ngridvale(units=1 processing=0)\nheader(height=30)\ndetail(height=24)\n'
    'table(column=(type=long name=id dbname="id" key=yes update=yes) '
    'column=(type=char(10) name=who dbname="who" update=yes) update="t" retrieve="select id, who from t")\n'
    'data(1 "Ann" 2 "Bob" 3 "Cy" 4 "Di")\n'
    'column(band=detail id=2 x="1" y="1" height="18" width="80" name=who edit.limit=10 tabsequence=10)\n'
    'button(band=detail x="90" y="1" height="20" width="60" text="&Delete" action="10" name=del)\n'
    'button(band=header x="1" y="1" height="20" width="60" text="Next" action="4" name=next)\n'
    'button(band=header x="70" y="1" height="20" width="60" text="Mine" action="0" name=mine)\n'
    'htmlgen(pagesize="2" selfLink="rows.aspx")\n')

# The submit form caught so that a posted action stays on the page; each button clicked
# as a user does, with what was posted after each.
PROBE = """(function () {
  var out = {}, posted = [];
  function step(name, f) { try { out[name] = f(); } catch (e) { out[name + "Error"] = String(e); } }
  step("form", function () {
    webGV.submitForm.submit = function () { posted.push([webGV.actionField.value, webGV.contextField.value]); };
    return webGV.submitForm.tagName;
  });
  function click(id) {
    var button = document.getElementById(webGV.clientName + "_" + id);
    if (!button) return "no " + id;
    button.click();
    return posted.length;
  }
  step("clicks", function () { return [click("del_1"), click("next"), click("mine")]; });
  out.posted = posted;
  return out;
})()"""


def shown_rows(page_text):
    """The names the page's rows show, in order."""
    root = ET.fromstring(page_text)
    return [e.get("value") for e in root.iter("input") if re.search(r"_who_\d+$", e.get("id") or "")]


def main():
    checks = kxcheck.Checks()
    with kxcheck.temp_dir() as folder:
        _, page_text = plain_page(folder, REPORT)
        source = os.path.join(folder, "report.srd")
        checks.equal("the first page's rows", shown_rows(page_text), ["Ann", "Bob"])
        answer = probe_page(wrapped(page_text), os.path.join(folder, "run.xhtml"), PROBE)
        checks.equal("uncaught errors", answer.get("errors"), [])
        checks.equal("the submit form", answer.get("form"), "form")
        # Each action button posts once; the user's own button posts nothing.
        checks.equal("the posts after each click", answer.get("clicks"), [1, 2, 2])
        posted = answer.get("posted") or []
        checks.equal("the posted actions", [p[0] for p in posted], ["DeleteRow", "PageNext"])
        if len(posted) != 2:
            return checks.done()
        checks.true(f"the DeleteRow context names the second row: {posted[0][1]}", "(row 1 " in posted[0][1])
        # The server applies each posted page and writes the page again.
        for (action, context), rows in zip(posted, (["Ann", "Cy"], ["Cy", "Di"])):
            again = os.path.join(folder, action + ".xhtml")
            _, out = kxcheck.run("gvtool", kxcheck.windows_path(source), "--web-context", action, context, "--xhtml",
                                 "0", kxcheck.windows_path(again))
            with open(again, "rb") as f:
                checks.equal(f"the rows after {action} ({out.strip()})", shown_rows(f.read().decode("utf-8")), rows)
        check_client_paging(checks, folder)
    checks.done()


def check_client_paging(checks, folder):
    """The buttons of the published style sheet of a client-side paging page."""
    source = os.path.join(folder, "paging.srd")
    xsl = os.path.join(folder, "xsl")
    os.makedirs(xsl)
    with open(source, "w", encoding="utf-8") as f:
        f.write(REPORT.replace('htmlgen(pagesize="2"', 'htmlgen(pagesize="2" pagingMethod=2 '
                               'browser="Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1)"'))
        f.write(f'xsltgen(publishPath="{kxcheck.windows_path(xsl)}" resourceBase="xsl")\n')
    kxcheck.run("gvtool", kxcheck.windows_path(source), "--xhtml", "1",
                kxcheck.windows_path(os.path.join(folder, "paging.xhtml")))
    sheets = [name for name in os.listdir(xsl) if name.endswith(".xsl")]
    checks.equal("one style sheet", len(sheets), 1)
    if not sheets:
        return
    with open(os.path.join(xsl, sheets[0]), "rb") as f:
        root = ET.fromstring(f.read())
    events = {}
    for e in root.iter("input"):
        found = re.search(r"_(del|next|mine)(_|$)", e.get("id") or "")
        if found:
            events[found.group(1)] = (e.get("onmousedown"), e.get("onclick"))
    checks.equal("the buttons' events", events, {
        "del": ("{{webGV.buttonPress('DeleteRow',{@row+0},'del',0,0);return false;}}", None),
        "next": ("{{webGV.buttonPress('PageNext',{@row+0},'next',1,0);return false;}}", None),
        "mine": (None, "{{webGV.buttonPress('',{../@row+0},'mine',1,0); webGV.restoreFocus();}}"),
    })


if __name__ == "__main__":
    main()
