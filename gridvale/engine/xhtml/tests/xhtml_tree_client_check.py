"""Expanding and collapsing a two-level tree in headless Chromium. gvtool writes one tree
report as an HTML page, a plain XHTML page and an XSLT page. On the XSLT page, whose data
nests each group's bands and details, a click on a group's minus icon hides the group's rows
and shows its plus icon, a click on the plus icon shows them again; the group of the same
row one level down keeps its own state; the page object's Collapse and ExpandAllChildren do
the same for a row's group; the band filter keeps the first level; the expanded nodes go
into the posted context, and the page gvtool writes again from that context starts with
them. The HTML page shows every row and holds no tree: the page object's Collapse answers
-1 and posts nothing. The plain XHTML page leaves the rows of collapsed nodes out of sight,
its group rows show the icon of their node's state, placed by their level's rule, a click
on an icon or the page object's tree calls show or hide the node's rows, its trailer
included, on the client, and the context the page posts carries the user's tree: the page
written again from it shows it, an outer node open while the inner one starting on its row
is closed, and the other way round, included.

A posted tree list names a row alone when every node starting on it is expanded, else each
expanded node of the row as "(row level)", the outermost group level 1."""
import html
import json
import os
import re
import shutil
import subprocess
import sys
import xml.etree.ElementTree as ET

import kxcheck
import xslt_pages_check as xslt

USER_AGENT = "Mozilla/5.0 (X11; Linux x86_64; rv:128.0) Gecko/20100101 Firefox/128.0"

# Level 1 groups "A&" (rows 0-2) and "B<" (rows 3-4); level 2 groups "x" (rows 0-1), "y" (row
# 2) and "z" (rows 3-4). The first level starts expanded, the second collapsed. The XSLT
# pages start from a posted context that lists rows 0 and 3, so the groups starting there
# are expanded at both levels.
REPORT = xslt.TREE_REPORT.replace("defaultexpandtolevel=3", "defaultexpandtolevel=2") + (
    'htmlgen(objectName="webGV" generateJavaScript="yes" clientScriptable="yes" clientEvents="yes" pagesize="0")\n')

HEAD = ('<script type="text/javascript">window.__kxErrors=[];window.onerror=function(m,s,l)'
        '{window.__kxErrors.push(m+" "+s+":"+l);};</script>')

# The texts and tree icons a user sees under ROOT, in order; tree events; the submit form
# caught so that a posted action stays on the page.
PROBE = """
function kxShown(root) {
  var list = [], all = root ? root.getElementsByTagName("*") : [];
  for (var i = 0; i < all.length; i++) {
    var e = all[i], tag = e.tagName.toUpperCase();
    if (tag == "SCRIPT" || tag == "STYLE" || !e.getClientRects().length || getComputedStyle(e).visibility == "hidden") continue;
    if (tag == "IMG") { if (/icon/.test(e.id)) list.push(e.id.replace(/^webGV_/, "")); continue; }
    if (!e.children.length && e.textContent.replace(/\\s/g, "")) list.push(e.textContent);
  }
  return list;
}
window.setTimeout(function () {
  var out = {}, root = document.getElementById(window.kxRoot) || document.getElementsByName(window.kxRoot)[0], events = [], posted = [];
  function step(name, f) { try { out[name] = f(); } catch (e) { out[name + "Error"] = String(e); } }
  function click(id) { var e = document.getElementById(id); if (!e) throw new Error("no " + id); e.click(); return kxShown(root); }
  step("hook", function () {
    ["Collapsing", "Collapsed", "Expanding", "Expanded", "TreeNodeSelecting", "TreeNodeSelected"].forEach(function (name) {
      webGV[name] = function () { events.push(name + " " + arguments[arguments.length - 1]); return 0; };
    });
    if (webGV.submitForm) webGV.submitForm.submit = function () {
      posted.push([webGV.actionField.value, webGV.contextField.value]);
    };
    return true;
  });
  step("before", function () { return kxShown(root); });
  (window.kxSteps || function () {})(step, click, root);
  out.events = events;
  out.posted = posted;
  out.errors = window.__kxErrors;
  var p = document.createElement("pre"); p.id = "kxprobe"; p.textContent = JSON.stringify(out); document.body.appendChild(p);
}, 500);
"""

XSLT_STEPS = """
window.kxSteps = function (step, click, root) {
  step("collapsed", function () { return click("webGV_minusicon1_0"); });
  step("context", function () { return webGV.GetFullContext(); });
  step("expanded", function () { return click("webGV_plusicon1_0"); });
  step("innerOpened", function () { return click("webGV_plusicon2_2"); });
  step("innerClosed", function () { return click("webGV_minusicon2_0"); });
  step("collapseCall", function () { return [webGV.Collapse(4), kxShown(root)]; });
  step("expandCall", function () { return [webGV.ExpandAllChildren(1), kxShown(root)]; });
  step("filtered", function () { webGV.xmlRenderer.TVFilterByBand("band_header1"); return kxShown(root); });
  step("unfiltered", function () { webGV.xmlRenderer.TVFilterByBand(null); return kxShown(root); });
  step("last", function () { click("webGV_minusicon1_0"); return webGV.GetFullContext(); });
  step("collapseLevel", function () { return [webGV.CollapseLevel(1), kxShown(root)]; });
  step("expandLevels", function () { return [webGV.ExpandLevel(1), webGV.ExpandLevel(2), kxShown(root)]; });
  step("badLevels", function () { return [webGV.ExpandLevel(3), webGV.CollapseLevel(0), webGV.ExpandLevel()]; });
  step("select", function () { return [webGV.SelectTreeNode(5), webGV.SelectTreeNode(9), webGV.GetFullContext()]; });
};
"""

POSTBACK_STEPS = """
window.kxSteps = function (step, click, root) {
  step("collapseCall", function () { return [webGV.Collapse(1), kxShown(root)]; });
  if (!document.getElementById("webGV_plusicon2_0")) {
    // A page without its tree on the client posts the calls.
    step("levelCall", function () { return [webGV.ExpandLevel(2), webGV.ExpandLevel(0)]; });
    step("selectCall", function () { return webGV.SelectTreeNode(3); });
    return;
  }
  step("innerOpened", function () { return click("webGV_plusicon2_0"); });
  step("outerClosed", function () { return click("webGV_minusicon1_0"); });
  step("outerOpened", function () { return click("webGV_plusicon1_0"); });
  // Row 0: the outer node open, the inner closed; row 2 open; row 3: the inner node open
  // under its closed outer node.
  step("mixed", function () {
    ["webGV_minusicon2_0", "webGV_plusicon2_2", "webGV_plusicon2_3", "webGV_minusicon1_3"].forEach(click);
    return kxShown(root);
  });
  step("context", function () { return webGV.GetFullContext(); });
};
"""

# The plain page written again from the posted context: the user's tree, its hidden inner
# node included; then the page object's calls on the client.
AGAIN_STEPS = """
window.kxSteps = function (step, click, root) {
  step("outerOpened", function () { return click("webGV_plusicon1_3"); });
  step("collapseAll", function () { return [webGV.CollapseAll(), kxShown(root)]; });
  step("expandAll", function () { return [webGV.ExpandAll(), kxShown(root)]; });
  step("collapseChildren", function () { return [webGV.CollapseAllChildren(4), kxShown(root)]; });
  step("expandCall", function () { return [webGV.Expand(5), kxShown(root)]; });
  step("collapseCall", function () { return [webGV.Collapse(3), kxShown(root)]; });
  step("context", function () { return webGV.GetFullContext(); });
  step("collapseLevel", function () { return [webGV.CollapseLevel(2), kxShown(root)]; });
  step("expandLevel", function () { return [webGV.ExpandLevel(2), kxShown(root)]; });
  step("collapseOuter", function () { return [webGV.CollapseLevel(1), kxShown(root)]; });
  step("badLevels", function () { return [webGV.ExpandLevel(3), webGV.ExpandLevel(0), webGV.ExpandLevel(), webGV.CollapseLevel("1")]; });
  step("select", function () { return [webGV.SelectTreeNode(2), webGV.SelectTreeNode(7), webGV.GetFullContext()]; });
};
"""

# The first XSLT page's context: rows 0 and 3 expanded at every level.
XSLT_START = "(webGV 0)(xsl 0 0 (tree 0 3) 0 )()"


def write_xhtml(source, mode, page, context=None):
    """gvtool writes SOURCE's XHTML page in MODE to PAGE, after the posted CONTEXT if given."""
    posted = ["--web-context", "", context] if context else []
    kxcheck.run("gvtool", kxcheck.windows_path(source), *posted, "--xhtml", mode, kxcheck.windows_path(page))


def run_page(page, path, root, steps):
    """The text of PAGE (a document or the fragment gvtool returns) as an HTML document with
    the error hook first and, at the end, STEPS and the probe over the element ROOT (an id
    or a name); what the probe reports after Chromium ran the page."""
    with open(page, encoding="utf-8-sig") as f:
        text = f.read()
    probe = f'<script type="text/javascript">//<![CDATA[\nwindow.kxRoot = "{root}";{steps}{PROBE}\n//]]></script>'
    head = re.search(r"<head[^>]*>", text, re.I)
    end = re.search(r"</body>", text, re.I)
    if head and end:
        text = text[:head.end()] + HEAD + text[head.end():end.start()] + probe + text[end.start():]
    else:
        # An XHTML page's fragment is parsed as XHTML (its scripts stand in CDATA sections).
        space = ' xmlns="http://www.w3.org/1999/xhtml"' if path.endswith(".xhtml") else ""
        text = f"<html{space}><head>{HEAD}</head><body>{text}{probe}</body></html>"
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)
    browser = shutil.which("chromium") or shutil.which("chromium-browser")
    if not browser:
        sys.exit("xhtml_tree_client_check: chromium is missing: install Debian's chromium (tools/setup/setup.sh does)")
    done = subprocess.run([browser, "--headless=new", "--no-sandbox", "--disable-gpu", "--allow-file-access-from-files",
                           "--user-agent=" + USER_AGENT, "--virtual-time-budget=5000", "--dump-dom",
                           "file://" + os.path.abspath(path)], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                          timeout=120)
    found = re.search(r'<pre id="kxprobe">(.*?)</pre>', done.stdout.decode("utf-8", "replace"), re.S)
    if not found:
        raise AssertionError("the probe did not run:\n" + done.stdout.decode("utf-8", "replace")[:3000])
    return json.loads(html.unescape(found.group(1)))


# The plain page's icons by the server's tree: the first level expanded, the second collapsed.
PLAIN_ICONS = ["minusicon1_0", "plusicon2_0", "plusicon2_2", "minusicon1_3", "plusicon2_3"]
# What the plain page shows of them: the collapsed second level's rows left out of sight.
PLAIN_ROWS = ["A&", "x", "y", "B<", "z"]
EVERY_ROW = ["A&", "x", "1", "2", "y", "3", "B<", "z", "4", "5"]


def check_xslt(checks, folder):
    source, places = xslt.tree_run(folder, "tree", REPORT)
    page = os.path.join(folder, "tree.txt")
    write_xhtml(source, "1", page, XSLT_START)
    got = run_page(page, os.path.join(folder, "tree.probe.html"), "webGV", XSLT_STEPS)
    checks.equal(f"XSLT: uncaught errors ({got})", got.get("errors"), [])
    start = ["minusicon1_0", "A&", "minusicon2_0", "x", "1", "2", "plusicon2_2", "y",
             "minusicon1_3", "B<", "minusicon2_3", "z", "4", "5"]
    checks.equal("XSLT: the first level expanded, the group starting at row 2 collapsed", got.get("before"), start)
    closed = ["plusicon1_0", "A&", "minusicon1_3", "B<", "minusicon2_3", "z", "4", "5"]
    checks.equal("XSLT: the first group collapsed by its minus icon", got.get("collapsed"), closed)
    checks.true(f"XSLT: its context lists the other group's row and row 0's open inner node: {got.get('context')}",
                "(tree (0 2) 3) " in (got.get("context") or ""))
    checks.equal("XSLT: expanded again by its plus icon", got.get("expanded"), start)
    opened = start[:6] + ["minusicon2_2", "y", "3"] + start[8:]
    checks.equal("XSLT: the inner group of row 2 expanded", got.get("innerOpened"), opened)
    inner = ["minusicon1_0", "A&", "plusicon2_0", "x", "minusicon2_2", "y", "3"] + start[8:]
    checks.equal("XSLT: the inner group of row 0 collapsed, its outer group left open", got.get("innerClosed"), inner)
    checks.equal("XSLT: Collapse(4) collapses the inner group of row 3",
                 got.get("collapseCall"), [1, inner[:7] + ["minusicon1_3", "B<", "plusicon2_3", "z"]])
    checks.equal("XSLT: ExpandAllChildren(1) opens the first group and all inside it",
                 got.get("expandCall"), [1, opened[:9] + ["minusicon1_3", "B<", "plusicon2_3", "z"]])
    checks.equal("XSLT: the band filter keeps the first level", got.get("filtered"), ["minusicon1_0", "A&", "minusicon1_3", "B<"])
    checks.equal("XSLT: every band again", got.get("unfiltered"), got.get("expandCall", [0, None])[1])
    every = ["minusicon1_0", "A&", "minusicon2_0", "x", "1", "2", "minusicon2_2", "y", "3",
             "minusicon1_3", "B<", "minusicon2_3", "z", "4", "5"]
    checks.equal("XSLT: CollapseLevel(1) closes every outer node", got.get("collapseLevel"),
                 [1, ["plusicon1_0", "A&", "plusicon1_3", "B<"]])
    checks.equal("XSLT: ExpandLevel(1) and ExpandLevel(2) open every node", got.get("expandLevels"), [1, 1, every])
    checks.equal("XSLT: a level the tree lacks, level 0 and no level", got.get("badLevels"), [-1, -1, -1])
    select = got.get("select") or [None, None, ""]
    checks.equal("XSLT: SelectTreeNode(5) and a row the page lacks", select[:2], [1, -1])
    checks.true(f"XSLT: the posted context names the selected node after the tree: {select[2]}",
                "(tree 0 2 3)(SelectNode n4) " in (select[2] or ""))
    checks.equal("XSLT: the events of clicks and calls", got.get("events"),
                 ["Collapsing 1", "Collapsed 1", "Expanding 1", "Expanded 1", "Expanding 3", "Expanded 3",
                  "Collapsing 1", "Collapsed 1", "Collapsing 4", "Collapsed 4", "Expanding 1", "Expanded 1",
                  "Collapsing 1", "Collapsed 1",
                  "Collapsing undefined", "Collapsed undefined", "Expanding undefined", "Expanded undefined",
                  "Expanding undefined", "Expanded undefined", "Expanding undefined",
                  "TreeNodeSelecting 5", "TreeNodeSelected 5", "TreeNodeSelecting 9"])
    checks.equal("XSLT: nothing posted", got.get("posted"), [])
    # The last context posted with a page action: the page gvtool writes from it starts with
    # the first group collapsed.
    context = got.get("last")
    # Row 0's outer group collapsed over its open inner one, row 2's group expanded, row 3's
    # outer group expanded over its collapsed inner one.
    checks.true(f"XSLT: the posted context: {context}", "(tree (0 2) 2 (3 1)) " in (context or ""))
    if not isinstance(context, str):
        return
    again = os.path.join(folder, "again.txt")
    kxcheck.run("gvtool", kxcheck.windows_path(source), "--web-context", "", context,
                "--xhtml", "1", kxcheck.windows_path(again))
    got = run_page(again, os.path.join(folder, "again.probe.html"), "webGV", "")
    checks.equal(f"XSLT again: uncaught errors ({got})", got.get("errors"), [])
    checks.equal("XSLT again: the page from the posted context starts as the client left it", got.get("before"),
                 ["plusicon1_0", "A&", "minusicon1_3", "B<", "plusicon2_3", "z"])


# The same tree with a trailer of the first level summing its rows.
TRAILER_REPORT = REPORT.replace("group(level=1 header.height=10 trailer.height=0",
                                "group(level=1 header.height=10 trailer.height=10") + (
    'compute(band=trailer.1 x="60" y="1" height="8" width="50" expression="sum(n for group 1)" name=t1)\n')

TRAILER_STEPS = """
window.kxSteps = function (step, click, root) {
  step("collapsed", function () { return click("webGV_minusicon1_0"); });
  step("expanded", function () { return click("webGV_plusicon1_0"); });
};
"""


def check_xslt_trailer(checks, folder):
    """A collapsed group hides its trailer, the other group's stays."""
    source, places = xslt.tree_run(folder, "trailer", TRAILER_REPORT)
    page = os.path.join(folder, "trailer.txt")
    write_xhtml(source, "1", page, XSLT_START)
    # Each group's data, the one after a trailer too, names its values as the first group's.
    data = ET.parse(os.path.join(places["xml"], os.listdir(places["xml"])[0])).getroot()

    groups = [sorted({e.tag for e in g.iter() if e is not g and not e.tag.startswith("band") and e.tag != "detail"})
              for g in data if g.find(".//detail") is not None]
    checks.equal("XSLT trailer: the groups' data names", groups, [["c1", "c2", "c3"]] * 2)
    checks.equal("XSLT trailer: the trailers' data names",
                 [[c.tag for c in g] for g in data if g.find(".//detail") is None], [["webGV_t1_2"], ["webGV_t1_4"]])
    got = run_page(page, os.path.join(folder, "trailer.probe.html"), "webGV", TRAILER_STEPS)
    checks.equal(f"XSLT trailer: uncaught errors ({got})", got.get("errors"), [])
    start = ["minusicon1_0", "A&", "minusicon2_0", "x", "1", "2", "plusicon2_2", "y", "6",
             "minusicon1_3", "B<", "minusicon2_3", "z", "4", "5", "9"]
    checks.equal("XSLT trailer: every group's trailer", got.get("before"), start)
    checks.equal("XSLT trailer: the collapsed group without its trailer", got.get("collapsed"),
                 ["plusicon1_0", "A&"] + start[9:])
    checks.equal("XSLT trailer: expanded again", got.get("expanded"), start)


def check_xslt_pictures(checks, folder):
    """A group's node picture follows its state: the collapsed one after a collapse."""
    source, _ = xslt.tree_run(folder, "pictures", REPORT.replace("showconnectlines=yes",
                                                                  "showconnectlines=yes" + xslt.PICTURES))
    page = os.path.join(folder, "pictures.txt")
    write_xhtml(source, "1", page, XSLT_START)
    got = run_page(page, os.path.join(folder, "pictures.probe.html"), "webGV", TRAILER_STEPS)
    checks.equal(f"XSLT pictures: uncaught errors ({got})", got.get("errors"), [])

    def pictures(shown):
        return [i for i in shown or [] if "dicon1_" in i or "dicon2_" in i]
    start = ["expdicon1_0", "expdicon2_0", "clpsdicon2_2", "expdicon1_3", "expdicon2_3"]
    checks.equal("XSLT pictures: the groups' pictures", pictures(got.get("before")), start)
    checks.equal("XSLT pictures: the collapsed group's picture", pictures(got.get("collapsed")),
                 ["clpsdicon1_0", "expdicon1_3", "expdicon2_3"])
    checks.equal("XSLT pictures: expanded again", pictures(got.get("expanded")), start)


def check_posted_calls(checks, source, what, got, collapse, rows, shown):
    """A page without its tree on the client posts the page object's tree calls, a level
    call with its level after a blank and a row call with its row; the server applies them
    to the report's tree."""
    checks.equal(f"{what}: Collapse(1) posts", [collapse[0], rows(collapse[1])], [1, shown])
    checks.equal(f"{what}: ExpandLevel(2) posts, ExpandLevel(0) is refused", got.get("levelCall"), [1, -1])
    checks.equal(f"{what}: SelectTreeNode(3) posts", got.get("selectCall"), 1)
    posted = got.get("posted") or []
    checks.equal(f"{what}: the posted actions", [p[0] for p in posted], ["Collapse", "ExpandLevel 2", "SelectTreeNode"])
    if len(posted) == 3:
        checks.true(f"{what}: the row calls name their rows: {posted}",
                    "(row 0)" in posted[0][1] and "(row 2)" in posted[2][1])
    checks.equal(f"{what}: the events", got.get("events"), ["Collapsing 1", "Expanding undefined", "TreeNodeSelecting 3"])
    # The server applies the three posted pages in turn: the inner node of row 0 collapsed
    # (it was), every second-level node expanded, row 2's node selected.
    operations = []
    for action, context in posted:
        operations += ["--web-context", action, context]
    _, out = kxcheck.run("gvtool", kxcheck.windows_path(source), *operations, "--tree-state")
    lines = out.strip().splitlines()
    checks.equal(f"{what}: the server's answers", lines[:3], ["1", "1", "1"])
    groups = [line for line in lines if " expanded" in line or " collapsed" in line]
    checks.equal(f"{what}: the server's tree", [" ".join(line.split()[:3]) for line in groups],
                 ["1 1 expanded", "1 2 expanded", "3 2 expanded", "4 1 expanded", "4 2 expanded"])
    checks.true(f"{what}: the server's selected node: {lines}", "selected 3 3" in lines)


def check_postback(checks, folder, what, option, name, root, icons=None):
    """A tree page on the client: every row of the HTML page shown, the plain XHTML page's
    tree expanded and collapsed in the browser and posted back."""
    source = os.path.join(folder, name + ".srd")
    with open(source, "w", encoding="utf-8") as f:
        f.write(REPORT)
    page = os.path.join(folder, name + ".page")
    kxcheck.run("gvtool", kxcheck.windows_path(source), *option, kxcheck.windows_path(page))
    probe = os.path.join(folder, name + (".probe.xhtml" if "--xhtml" in option else ".probe.html"))
    got = run_page(page, probe, root, POSTBACK_STEPS)
    checks.equal(f"{what}: uncaught errors ({got})", got.get("errors"), [])

    def rows(shown):
        return [i for i in shown or [] if "icon" not in i]
    shown = EVERY_ROW if icons is None else PLAIN_ROWS
    checks.equal(f"{what}: the rows shown", rows(got.get("before")), shown)
    collapse = got.get("collapseCall") or [None, None]
    if icons is None:
        check_posted_calls(checks, source, what, got, collapse, rows, shown)
        return
    checks.equal(f"{what}: nothing posted", got.get("posted"), [])
    # Collapse(1) acts on the innermost node holding row 1, already collapsed.
    checks.equal(f"{what}: Collapse(1) on the client", [collapse[0], rows(collapse[1])], [1, shown])
    # Each group row shows the icon of its node's state, placed by its level's rule; a click
    # on an icon shows or hides the node's rows on the client, an inner collapsed node
    # keeping its own hidden.
    checks.equal(f"{what}: the shown icons", [i for i in got.get("before") or [] if "icon" in i], icons)
    opened = ["minusicon1_0", "A&", "minusicon2_0", "x", "1", "2", "plusicon2_2", "y",
              "minusicon1_3", "B<", "plusicon2_3", "z"]
    checks.equal(f"{what}: the inner node of row 0 expanded by its plus icon", got.get("innerOpened"), opened)
    checks.equal(f"{what}: the outer node collapsed by its minus icon", got.get("outerClosed"),
                 ["plusicon1_0", "A&", "minusicon1_3", "B<", "plusicon2_3", "z"])
    checks.equal(f"{what}: expanded again with its inner nodes as they were", got.get("outerOpened"), opened)
    mixed = ["minusicon1_0", "A&", "plusicon2_0", "x", "minusicon2_2", "y", "3", "plusicon1_3", "B<"]
    checks.equal(f"{what}: row 0's inner node closed, row 2's opened, row 3's outer closed", got.get("mixed"), mixed)
    checks.equal(f"{what}: the events", got.get("events"),
                 ["Collapsing 1", "Collapsed 1", "Expanding 1", "Expanded 1", "Collapsing 1", "Collapsed 1",
                  "Expanding 1", "Expanded 1", "Collapsing 1", "Collapsed 1", "Expanding 3", "Expanded 3",
                  "Expanding 4", "Expanded 4", "Collapsing 4", "Collapsed 4"])
    with open(page, encoding="utf-8") as f:
        checks.equal(f"{what}: every icon placed by its class", xslt.unplaced_icons(ET.fromstring(f.read())), [])
    context = got.get("context")
    checks.true(f"{what}: the posted tree: {context}", "(tree (0 1) 2 (3 2)) " in (context or ""))
    if not isinstance(context, str):
        return
    again = os.path.join(folder, name + ".again.page")
    write_xhtml(source, "0", again, context)
    got = run_page(again, os.path.join(folder, name + ".again.probe.xhtml"), root, AGAIN_STEPS)
    checks.equal(f"{what} again: uncaught errors ({got})", got.get("errors"), [])
    checks.equal(f"{what} again: the page starts as the user left it", got.get("before"), mixed)
    every = ["minusicon1_0", "A&", "minusicon2_0", "x", "1", "2", "minusicon2_2", "y", "3",
             "minusicon1_3", "B<", "minusicon2_3", "z", "4", "5"]
    checks.equal(f"{what} again: row 3's outer node opened over its open inner node", got.get("outerOpened"),
                 mixed[:7] + ["minusicon1_3", "B<", "minusicon2_3", "z", "4", "5"])
    checks.equal(f"{what} again: CollapseAll", got.get("collapseAll"), [1, ["plusicon1_0", "A&", "plusicon1_3", "B<"]])
    checks.equal(f"{what} again: ExpandAll", got.get("expandAll"), [1, every])
    checks.equal(f"{what} again: CollapseAllChildren(4) closes the node holding row 4",
                 got.get("collapseChildren"), [1, every[:9] + ["minusicon1_3", "B<", "plusicon2_3", "z"]])
    checks.equal(f"{what} again: Expand(5) opens it again", got.get("expandCall"), [1, every])
    checks.equal(f"{what} again: Collapse(3) closes row 3's group", got.get("collapseCall"),
                 [1, every[:6] + ["plusicon2_2", "y"] + every[9:]])
    checks.true(f"{what} again: the posted tree: {got.get('context')}", "(tree 0 3) " in (got.get("context") or ""))
    checks.equal(f"{what} again: CollapseLevel(2) closes every inner node", got.get("collapseLevel"),
                 [1, ["minusicon1_0", "A&", "plusicon2_0", "x", "plusicon2_2", "y", "minusicon1_3", "B<", "plusicon2_3", "z"]])
    checks.equal(f"{what} again: ExpandLevel(2) opens them", got.get("expandLevel"), [1, every])
    checks.equal(f"{what} again: CollapseLevel(1) closes every outer node", got.get("collapseOuter"),
                 [1, ["plusicon1_0", "A&", "plusicon1_3", "B<"]])
    checks.equal(f"{what} again: a level the tree lacks, level 0, no level, a text", got.get("badLevels"), [-1, -1, -1, -1])
    select = got.get("select") or [None, None, ""]
    checks.equal(f"{what} again: SelectTreeNode(2) and a row the page lacks", select[:2], [1, -1])
    context = select[2] or ""
    checks.true(f"{what} again: the posted context names the selected node after the tree: {context}",
                "(tree (0 2) 2 (3 2))(SelectNode n1) " in context)
    checks.equal(f"{what} again: nothing posted", got.get("posted"), [])
    checks.equal(f"{what} again: the events", got.get("events"),
                 ["Expanding 4", "Expanded 4", "Collapsing undefined", "Collapsed undefined", "Expanding undefined",
                  "Expanded undefined",
                  "Collapsing 4", "Collapsed 4", "Expanding 5", "Expanded 5", "Collapsing 3", "Collapsed 3",
                  "Collapsing undefined", "Collapsed undefined", "Expanding undefined", "Expanded undefined",
                  "Collapsing undefined", "Collapsed undefined", "Expanding undefined",
                  "TreeNodeSelecting 2", "TreeNodeSelected 2", "TreeNodeSelecting 7"])
    if "(SelectNode" not in context:
        return
    # The server reads the selection back: its tree selects row 1's node, and the page it
    # writes next names the node and keeps the posted tree.
    third = os.path.join(folder, name + ".third.page")
    _, out = kxcheck.run("gvtool", kxcheck.windows_path(source), "--web-context", "", context, "--tree-state",
                         "--xhtml", "0", kxcheck.windows_path(third))
    checks.true(f"{what}: the server selects the posted node: {out}", "selected 2 3" in out.splitlines())
    with open(third, encoding="utf-8") as f:
        found = re.search(r'\.context = "(\(webGV [^"]*)"', f.read())
    checks.true(f"{what}: the next page names the selected node: {found and found.group(1)}",
                found is not None and "(tree (0 2) 2 (3 2))(SelectNode n1) " in found.group(1))


# What a posted tree list, selected node and action leave for the plain page gvtool writes
# next: its context's tree groups, or gvtool's result line for a context refused. Rows 0 and
# 3 each start a node of both group levels. A sort rebuilds the tree, so the next page
# takes the tree's own state: the first level expanded, the second collapsed.
POSTED_TREES = [
    ("", "(tree (0 1) 2 (3 2))(SelectNode n3)", "(tree (0 1) 2 (3 2))(SelectNode n3) "),
    ("", "(tree 0 3)", "(tree 0 3) "),
    ("", "(tree (0 2) (3 9) 7 -1)", "(tree (0 2)) "),
    ("", "(tree)(SelectNode g2)", "(tree)(SelectNode g2) "),
    ("Sort", "(tree 0 3)(SelectNode n3)", "(tree (0 1) (3 1))(SelectNode n3) "),
    ("", "(tree (0 0))", "-5"),
    ("", "(tree (0))", "-5"),
    ("", "(tree)(SelectNode)", "-5"),
]


def check_posted_trees(checks, folder):
    source = os.path.join(folder, "posted.srd")
    with open(source, "w", encoding="utf-8") as f:
        f.write(REPORT)
    for i, (action, tree, want) in enumerate(POSTED_TREES):
        client = "((sortString 'g1 A'))" if action == "Sort" else "()"
        context = f"(webGV 0)(xsl 0 0 {tree} 0 ){client}"
        page = os.path.join(folder, f"posted{i}.page")
        _, out = kxcheck.run("gvtool", kxcheck.windows_path(source), "--web-context", action, context,
                             "--xhtml", "0", kxcheck.windows_path(page))
        result = out.strip().splitlines()[0] if out.strip() else ""
        if want.startswith("-"):
            checks.equal(f"posted {tree}: refused", result, want)
            continue
        checks.true(f"posted {action} {tree}: applied ({result})", result != "" and not result.startswith("-"))
        with open(page, encoding="utf-8") as f:
            found = re.search(r'\.context = "(\(webGV [^"]*)"', f.read())
        written = found.group(1) if found else ""
        checks.true(f"posted {action} {tree}: the page's context {written!r} holds {want!r}",
                    re.search(r"\(xsl \d+ \d+ " + re.escape(want), written) is not None)


def check_plain_trailer(checks, folder):
    """On a plain page a collapsed group hides its trailer, the other group's stays."""
    source = os.path.join(folder, "plain_trailer.srd")
    with open(source, "w", encoding="utf-8") as f:
        f.write(TRAILER_REPORT)
    page = os.path.join(folder, "plain_trailer.page")
    kxcheck.run("gvtool", kxcheck.windows_path(source), "--xhtml", "0", kxcheck.windows_path(page))
    got = run_page(page, os.path.join(folder, "plain_trailer.probe.xhtml"), "webGV_gridvale", TRAILER_STEPS)
    checks.equal(f"XHTML trailer: uncaught errors ({got})", got.get("errors"), [])
    start = ["minusicon1_0", "A&", "plusicon2_0", "x", "plusicon2_2", "y", "6", "minusicon1_3", "B<", "plusicon2_3", "z", "9"]
    checks.equal("XHTML trailer: every group's trailer", got.get("before"), start)
    checks.equal("XHTML trailer: the collapsed group without its trailer", got.get("collapsed"),
                 ["plusicon1_0", "A&"] + start[7:])
    checks.equal("XHTML trailer: expanded again", got.get("expanded"), start)


GRID_STEPS = """
window.kxSteps = function (step, click, root) {
  step("innerOpened", function () { return click("webGV_plusicon2_0"); });
  step("outerClosed", function () { return click("webGV_minusicon1_0"); });
};
"""


def check_plain_tree_grid(checks, folder):
    """A plain tree grid page expands and collapses its nodes on the client as a tree does."""
    source = os.path.join(folder, "plain_grid.srd")
    with open(source, "w", encoding="utf-8") as f:
        f.write(REPORT.replace("processing=8", "processing=9"))
    page = os.path.join(folder, "plain_grid.page")
    kxcheck.run("gvtool", kxcheck.windows_path(source), "--xhtml", "0", kxcheck.windows_path(page))
    got = run_page(page, os.path.join(folder, "plain_grid.probe.xhtml"), "webGV_gridvale", GRID_STEPS)
    checks.equal(f"XHTML grid: uncaught errors ({got})", got.get("errors"), [])
    checks.equal("XHTML grid: the collapsed second level's rows out of sight", got.get("before"),
                 ["minusicon1_0", "A&", "plusicon2_0", "x", "plusicon2_2", "y", "minusicon1_3", "B<", "plusicon2_3", "z"])
    checks.equal("XHTML grid: the inner node of row 0 expanded", got.get("innerOpened"),
                 ["minusicon1_0", "A&", "minusicon2_0", "x", "1", "2", "plusicon2_2", "y",
                  "minusicon1_3", "B<", "plusicon2_3", "z"])
    checks.equal("XHTML grid: the outer node collapsed", got.get("outerClosed"),
                 ["plusicon1_0", "A&", "minusicon1_3", "B<", "plusicon2_3", "z"])


def main():
    checks = kxcheck.Checks()
    with kxcheck.temp_dir() as folder:
        check_xslt(checks, folder)
        check_xslt_trailer(checks, folder)
        check_xslt_pictures(checks, folder)
        check_postback(checks, folder, "HTML", ["--html"], "html_tree", "webGV_dataForm")
        check_postback(checks, folder, "XHTML", ["--xhtml", "0"], "plain_tree", "webGV_gridvale", PLAIN_ICONS)
        check_plain_trailer(checks, folder)
        check_plain_tree_grid(checks, folder)
        check_posted_trees(checks, folder)
    return checks.done()


if __name__ == "__main__":
    sys.exit(main())
