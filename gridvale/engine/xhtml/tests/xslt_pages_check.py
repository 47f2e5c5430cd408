"""XSLT mode on the Linux side: gvtool writes a report's page in XSLT mode twice in one run;
xsltproc turns the written style sheet and data document back into the page, whose
controls hold the plain page's values (quotes, markup characters, braces, line breaks and
text beyond the BMP included); the result validates as XHTML 1.0 Transitional with no error
but the page's own attributes and has one id per element. The second run deletes the first
run's data document and writes the next number; both documents are well-formed UTF-8. The
rebuilt page runs in Chromium, and a client-transforming browser's page loads its data and
style sheet there with the same values. A tree report's data nests its rows below their
groups, and its style sheet rebuilds the first level. With client-side paging the data holds
every row and the style sheet shows exactly the page's. The rows after the first come back
with the plain page's text and password inputs (values and tab indexes), and each row's
linked picture in its own anchor with the row's link."""
import html
import json
import os
import re
import shutil
import subprocess
import xml.etree.ElementTree as ET

import kxcheck
import xhtml_pages_check as pages

# Uncaught errors of the page's scripts, kept for the probe at the end of the body.
ERROR_HOOK = ('<script type="text/javascript">window.__kxErrors = []; window.onerror = function (m, s, l) '
              '{ window.__kxErrors.push(m + " " + s + ":" + l); };</script>')
PROBE = ('<script type="text/javascript">window.setTimeout(function () { var p = document.createElement("pre"); '
         'p.id = "kxprobe"; p.textContent = JSON.stringify(window.__kxErrors); document.body.appendChild(p); }, 300);'
         '</script>')

# A fourth row with a line break and text beyond the BMP; a code table entry with braces,
# which the style sheet must keep as text.
REPORT = pages.REPORT.replace(
    '3 "Y" "B<&" "X")', '3 "Y" "B<&" "X" "two~r~nlines \U0001F600 x" 4 "N" "a{b}" "H")').replace(
    'values="Red~tR/Gr&een~tG/"', 'values="Red~tR/Gr&een~tG/Bl{ue}~ta{b}/"')


# A browser whose pages transform on the client with XSLTProcessor.
GECKO = "Mozilla/5.0 (Windows; U; Windows NT 5.1; en-US; rv:1.8) Gecko/20051111 Netscape/8.0"
# After the client transform: the uncaught errors and the edits' names and values.
TRANSFORM_PROBE = ('<script>window.setTimeout(function () { var p = document.createElement("pre"); p.id = "kxprobe";'
                   ' p.textContent = JSON.stringify({errors: window.__kxErrors, edits: [].map.call('
                   'document.querySelectorAll("input[type=text]"), function (e) { return [e.name, e.value]; })});'
                   ' document.body.appendChild(p); }, 1000);</script>')


def browser_probe(path):
    """What the probe at the end of the page at PATH reports in Chromium (None without it)."""
    browser = shutil.which("chromium") or shutil.which("chromium-browser")
    if not browser:
        return None
    done = subprocess.run([browser, "--headless=new", "--no-sandbox", "--disable-gpu", "--allow-file-access-from-files",
                           "--virtual-time-budget=5000", "--dump-dom", "file://" + os.path.abspath(path)],
                          capture_output=True, timeout=120)
    found = re.search(r'<pre id="kxprobe">(.*?)</pre>', done.stdout.decode("utf-8", "replace"), re.S)
    return json.loads(html.unescape(found.group(1))) if found else "the probe did not run"


def browser_errors(path):
    """The uncaught errors Chromium meets running the page at PATH (None without Chromium)."""
    return browser_probe(path)


# Two group levels over five rows, shown as a tree.
TREE_REPORT = (
    'release 17;\ngridvale(units=1 processing=8)\nheader(height=0) detail(height=20) summary(height=0) footer(height=0)\n'
    'table(column=(type=char(5) name=g1 dbname="g1") column=(type=char(5) name=g2 dbname="g2") '
    'column=(type=long name=n dbname="n") retrieve="select g1, g2, n from t")\n'
    'group(level=1 header.height=10 trailer.height=0 by=("g1"))\ngroup(level=2 header.height=10 trailer.height=0 by=("g2"))\n'
    'column(band=header.1 id=1 x="20" y="1" height="8" width="50" name=g1)\n'
    'column(band=header.2 id=2 x="40" y="1" height="8" width="50" name=g2)\n'
    'column(band=detail id=3 x="60" y="1" height="18" width="50" name=n)\n'
    'data("A&" "x" 1, "A&" "x" 2, "A&" "y" 3, "B<" "z" 4, "B<" "z" 5)\n'
    'tree(type=1 defaultexpandtolevel=3 indent=64 showconnectlines=yes)\n')


def check_tree(checks, folder):
    """A tree report's data document nests its rows under their groups; xsltproc turns the
    style sheet and the data into a well-formed page with the first level's groups."""
    places = {}
    source = os.path.join(folder, "tree.srd")
    with open(source, "w", encoding="utf-8") as f:
        f.write(TREE_REPORT)
        for kind, sub in (("cssgen", "css"), ("jsgen", "js"), ("xmlgen", "xml"), ("xsltgen", "xsl")):
            places[sub] = os.path.join(folder, "tree_" + sub)
            os.mkdir(places[sub])
            f.write(f'{kind}(publishPath="{kxcheck.windows_path(places[sub])}" resourceBase="tree_{sub}")\n')
    page = os.path.join(folder, "tree.txt")
    kxcheck.run("gvtool", kxcheck.windows_path(source), "--xhtml", "1", kxcheck.windows_path(page))
    xsl = [os.path.join(places["xsl"], n) for n in os.listdir(places["xsl"])]
    data = [os.path.join(places["xml"], n) for n in os.listdir(places["xml"])]
    checks.true(f"the tree's documents: {xsl} {data}", len(xsl) == 1 and len(data) == 1)
    if len(xsl) != 1 or len(data) != 1:
        return
    root = ET.parse(data[0]).getroot()
    checks.equal("the tree's data: each row below its groups",
                 [(g.find("c1").text, [[n.text for n in d] for d in g.iter("detail")]) for g in root],
                 [("A&", [["1"], ["2"], ["3"]]), ("B<", [["4"], ["5"]])])
    checks.equal("the second level's groups", [[c.find("c2").text for c in g if c.tag.startswith("band")] for g in root],
                 [["x", "y"], ["z"]])
    done = subprocess.run(["xsltproc", "--nonet", xsl[0], data[0]], capture_output=True)
    checks.true(f"xsltproc over the tree:\n{done.stderr.decode('utf-8', 'replace')}",
                done.returncode == 0 and not done.stderr)
    try:
        result = ET.fromstring(done.stdout)
    except ET.ParseError as error:
        checks.true(f"the tree's page is not well-formed: {error}", False)
        return
    checks.equal("the tree's first level", ["".join(e.itertext()) for e in result.iter("div")
                                             if re.search(r"_g1_\d+$", e.get("id") or "")], ["A&", "B<"])
    # Every level in the page's order: each group below its outer group, each row below
    # its innermost group.
    def shown(root):
        out = []
        for e in root.iter("div"):
            found = re.search(r"^webGV\d+_(g1|g2|n)(?:_\d+)?$", e.get("id") or "")
            if found:
                out.append((found.group(1), "".join(e.itertext()).strip()))
        return out
    rebuilt = shown(result)
    checks.equal("the tree's levels and rows", rebuilt,
                 [("g1", "A&"), ("g2", "x"), ("n", "1"), ("n", "2"), ("g2", "y"), ("n", "3"), ("g1", "B<"),
                  ("g2", "z"), ("n", "4"), ("n", "5")])
    # Each group row has its plus and minus icons, numbered by its level and its first row,
    # with the pictures the style sheet names.
    icons = [(e.get("id"), e.get("src")) for e in result.iter("img")]
    want = []
    for level, row in ((1, 0), (2, 0), (2, 2), (1, 3), (2, 3)):
        want += [(f"webGV_plusicon{level}_{row}", "./fn1499plusxp.bmp"),
                 (f"webGV_minusicon{level}_{row}", "./fn1498minusxp.bmp")]
    checks.equal("the tree's expand and collapse icons", icons, want)
    checks.true("the icons expand and collapse their node",
                all("TVExpandByClick(this)" in (e.get("onclick") or "") or
                    "TVCollapseByClick(this)" in (e.get("onclick") or "") for e in result.iter("img")))
    checks.equal("every tree icon's class has a rule that places it", unplaced_icons(result), [])
    plain = os.path.join(folder, "tree_plain.xhtml")
    kxcheck.run("gvtool", kxcheck.windows_path(source), "--xhtml", "0", kxcheck.windows_path(plain))
    with open(plain, encoding="utf-8") as f:
        plain_root = ET.fromstring(f.read())
    checks.equal("the rebuilt tree shows what the plain page shows", rebuilt, shown(plain_root))
    # Each level's and row's control keeps the plain page's id, numbered by its row.
    def control_ids(root):
        return [e.get("id") for e in root.iter("div") if re.search(r"^webGV\d+_(g1|g2|n)", e.get("id") or "")]
    checks.equal("the rebuilt tree's control ids", control_ids(result), control_ids(plain_root))
    ids = [e.get("id") for e in result.iter() if e.get("id")]
    checks.equal("the rebuilt tree has one element an id", sorted({i for i in ids if ids.count(i) > 1}), [])


def check_tree_edits(checks, folder):
    """A tree whose rows are edits: each rebuilt row's input keeps the plain page's id, name
    and value, so that no id repeats and every row posts under its own name."""
    places = {}
    source = os.path.join(folder, "tree_edit.srd")
    with open(source, "w", encoding="utf-8") as f:
        f.write(TREE_REPORT.replace("name=n)", "name=n tabsequence=10)"))
        for kind, sub in (("cssgen", "css"), ("jsgen", "js"), ("xmlgen", "xml"), ("xsltgen", "xsl")):
            places[sub] = os.path.join(folder, "tree_edit_" + sub)
            os.mkdir(places[sub])
            f.write(f'{kind}(publishPath="{kxcheck.windows_path(places[sub])}" resourceBase="tree_edit_{sub}")\n')
    plain = os.path.join(folder, "tree_edit.xhtml")
    kxcheck.run("gvtool", kxcheck.windows_path(source), "--xhtml", "1",
                kxcheck.windows_path(os.path.join(folder, "tree_edit.txt")))
    kxcheck.run("gvtool", kxcheck.windows_path(source), "--xhtml", "0", kxcheck.windows_path(plain))
    xsl = [os.path.join(places["xsl"], n) for n in os.listdir(places["xsl"])]
    data = [os.path.join(places["xml"], n) for n in os.listdir(places["xml"])]
    checks.true(f"the edit tree's documents: {xsl} {data}", len(xsl) == 1 and len(data) == 1)
    if len(xsl) != 1 or len(data) != 1:
        return
    done = subprocess.run(["xsltproc", "--nonet", xsl[0], data[0]], capture_output=True)
    checks.true(f"xsltproc over the edit tree:\n{done.stderr.decode('utf-8', 'replace')}",
                done.returncode == 0 and not done.stderr)
    result = ET.fromstring(done.stdout)

    def edits(root):
        return [(e.get("id"), e.get("name"), e.get("value")) for e in root.iter("input")
                if (e.get("name") or "").startswith("webGV2_n")]
    with open(plain, encoding="utf-8") as f:
        want = edits(ET.fromstring(f.read()))
    checks.equal("the plain page's row edits", [v for _, _, v in want], ["1", "2", "3", "4", "5"])
    checks.equal("the rebuilt tree's row edits", edits(result), want)
    ids = [e.get("id") for e in result.iter() if e.get("id")]
    checks.equal("the edit tree has one element an id", sorted({i for i in ids if ids.count(i) > 1}), [])


# Four rows of a text edit and a password edit, each with its tab order.
EDIT_REPORT = (
    'release 17;\ngridvale(units=1 processing=0)\nheader(height=0)\ndetail(height=22)\nsummary(height=0)\n'
    'table(column=(type=char(20) name=a dbname="a") column=(type=char(20) name=p dbname="p") '
    'retrieve="select a, p from t")\n'
    'data("x<1" "s&1" "x2" "s\'2" "" "" "x {4}" "s~\"4")\n'
    'column(band=detail id=1 x="1" y="1" height="18" width="100" name=a tabsequence=10)\n'
    'column(band=detail id=2 x="110" y="1" height="18" width="100" name=p tabsequence=20 edit.password=yes)\n')


def check_later_rows(checks, folder):
    """The rows after the first come back from the style sheet and the data with the plain
    page's inputs: each text and password input's type, name, value and tab index."""
    plain, result = plain_and_rebuilt(checks, folder, "edits", EDIT_REPORT, "the edits")
    if result is None:
        return

    def inputs(root):
        return [(e.get("type"), re.sub(r"^webGV\d+_", "", e.get("name") or ""), e.get("value"), e.get("tabindex"))
                for e in root.iter("input") if e.get("type") in ("text", "password")]
    with open(plain, encoding="utf-8") as f:
        want = inputs(ET.fromstring(f.read()))
    # A password input shows no value. Each row's tab indexes follow the previous row's: the
    # row times the table's two columns, then the tab order in tens.
    checks.equal("the plain page's inputs", [(t, v, i) for t, _, v, i in want],
                 [("text", "x<1", "1"), ("password", "", "2"), ("text", "x2", "3"), ("password", "", "4"),
                  ("text", "", "5"), ("password", "", "6"), ("text", "x {4}", "7"), ("password", "", "8")])
    checks.equal("the rebuilt inputs", inputs(result), want)


# A linked picture on every row, its link's argument from the row, beside a plain picture.
LINKED_PICTURE_REPORT = (
    'release 17;\ngridvale(units=1 processing=0)\nheader(height=0) summary(height=0) footer(height=0) detail(height=40)\n'
    'table(column=(type=char(10) name=f dbname="f") column=(type=number name=n dbname="n"))\n'
    'bitmap(band=detail filename="logo.gif" x="10" y="2" height="30" width="32" name=lpic html.link="show.asp" '
    'html.linkargs="k=~\"f~\"" html.linktarget="_top")\n'
    'bitmap(band=detail filename="logo.gif" x="50" y="2" height="30" width="32" name=upic)\n'
    'column(band=detail id=2 x="90" y="2" height="18" width="50" name=n)\n'
    'data("a&b.gif" 1 "b.gif" 2 "c.gif" 3)\n')


def check_linked_pictures(checks, folder):
    """Each row's linked picture comes back from the style sheet and the data in its own
    anchor, with the row's link, as on the plain page; the other controls once a row."""
    plain, result = plain_and_rebuilt(checks, folder, "linked", LINKED_PICTURE_REPORT, "the linked pictures")
    if result is None:
        return

    def anchors(root):
        return [(a.get("href"), a.get("target"), [re.sub(r"^webGV\d+_", "", i.get("class") or "") for i in a.iter("img")])
                for a in root.iter("a")]

    def pictures(root):
        return sorted(re.sub(r"^webGV\d+_", "", i.get("class") or "") for i in root.iter("img"))
    with open(plain, encoding="utf-8") as f:
        page = ET.fromstring(f.read())
    checks.equal("the plain page's anchors", anchors(page),
                 [("show.asp?k=a%26b.gif", "_top", ["lpic_0"]), ("show.asp?k=b.gif", "_top", ["lpic_1"]),
                  ("show.asp?k=c.gif", "_top", ["lpic_2"])])
    checks.equal("the rebuilt anchors", anchors(result), anchors(page))
    checks.equal("the rebuilt pictures", pictures(result), pictures(page))


def check_grid_rebuilt(checks, folder):
    """A grid's and a tree grid's style sheets and data rebuild the plain page's grid lines,
    in the same places, and their style rules list every line with the page's height."""
    for style in ("1", "9"):
        name = f"grid{style}"
        places = {}
        plain, result = plain_and_rebuilt(checks, folder, name, pages.GRID_REPORT.format(style=style),
                                          f"the style {style} grid", places)
        if result is None:
            continue
        with open(plain, encoding="utf-8") as f:
            want = pages.grid_lines(ET.fromstring(f.read()))
        checks.true(f"style {style}: the plain page has grid lines: {want}", len(want) == 3)
        checks.equal(f"style {style}: the rebuilt grid lines", pages.grid_lines(result), want)
        css = "".join("".join(e.itertext()) for e in result.iter("style"))
        for sheet in os.listdir(places["css"]):
            with open(os.path.join(places["css"], sheet), encoding="utf-8") as f:
                css += f.read()
        classes = [e.get("class") for e in result.iter("div") if pages.GRID_LINE.match(e.get("class") or "")]
        checks.true(f"style {style}: the rebuilt page's grid-line rule:\n{css}",
                    ",".join("." + c for c in classes) + "{background-color:transparent;border-style:groove;"
                    "border-width:1px;width:1px;height:83px;}" in css)


def tree_run(folder, name, report):
    """Writes REPORT with its companion folders below FOLDER; the source and the folders."""
    places = {}
    source = os.path.join(folder, name + ".srd")
    with open(source, "w", encoding="utf-8") as f:
        f.write(report)
        for kind, sub in (("cssgen", "css"), ("jsgen", "js"), ("xmlgen", "xml"), ("xsltgen", "xsl")):
            places[sub] = os.path.join(folder, f"{name}_{sub}")
            os.mkdir(places[sub])
            f.write(f'{kind}(publishPath="{kxcheck.windows_path(places[sub])}" resourceBase="{name}_{sub}")\n')
    return source, places


def plain_and_rebuilt(checks, folder, name, report, what, places=None):
    """REPORT written below FOLDER as a plain page and in XSLT mode: the plain page's path and
    the page xsltproc rebuilds from the style sheet and data (None when it cannot); PLACES,
    when given, takes the companion folders."""
    source, made = tree_run(folder, name, report)
    if places is not None:
        places.update(made)
    plain = os.path.join(folder, name + ".xhtml")
    kxcheck.run("gvtool", kxcheck.windows_path(source), "--xhtml", "1",
                kxcheck.windows_path(os.path.join(folder, name + ".txt")))
    kxcheck.run("gvtool", kxcheck.windows_path(source), "--xhtml", "0", kxcheck.windows_path(plain))
    return plain, rebuilt(checks, made, what)


def rebuilt(checks, places, what):
    """xsltproc over the one style sheet and data document of PLACES: the page's root, or None."""
    xsl = [os.path.join(places["xsl"], n) for n in os.listdir(places["xsl"])]
    data = [os.path.join(places["xml"], n) for n in os.listdir(places["xml"])]
    checks.true(f"{what}: one style sheet and one data document: {xsl} {data}", len(xsl) == 1 and len(data) == 1)
    if len(xsl) != 1 or len(data) != 1:
        return None
    done = subprocess.run(["xsltproc", "--nonet", xsl[0], data[0]], capture_output=True)
    checks.true(f"xsltproc over {what}:\n{done.stderr.decode('utf-8', 'replace')}",
                done.returncode == 0 and not done.stderr)
    try:
        return ET.fromstring(done.stdout)
    except ET.ParseError as error:
        checks.true(f"{what}: the rebuilt page is not well-formed: {error}", False)
        return None


def page_context(places):
    """The page context the last XSLT run's row script gives the page object."""
    for name in os.listdir(places["js"]):
        with open(os.path.join(places["js"], name), encoding="ascii") as f:
            found = re.search(r'\.context = "(\(webGV [^"]*)"', f.read())
        if found:
            return found.group(1)
    return None


def class_rules(root):
    """The declarations of each class selector in the page's style elements, joined."""
    text = "".join("".join(e.itertext()) for e in root.iter() if e.tag.rsplit("}", 1)[-1] == "style")
    rules = {}
    for selectors, body in re.findall(r"([^{}]+)\{([^}]*)\}", text):
        for selector in selectors.split(","):
            selector = selector.strip()
            if selector.startswith("."):
                rules[selector[1:]] = rules.get(selector[1:], "") + body.replace(" ", "") + ";"
    return rules


def unplaced_icons(root):
    """The tree icons (images whose id names an icon) without a class whose rule gives them
    an absolute position: their ids with their classes."""
    rules = class_rules(root)
    return [(e.get("id"), e.get("class")) for e in root.iter() if e.tag.rsplit("}", 1)[-1] == "img"
            and "icon" in (e.get("id") or "") and "position:absolute" not in rules.get(e.get("class") or "", "")]


def hidden_classes(root):
    """The classes whose rules in the page's style element hide their elements."""
    text = "".join("".join(e.itertext()) for e in root.iter("style"))
    hidden = set()
    for selectors, body in re.findall(r"([^{}]+)\{([^}]*)\}", text):
        if "visibility:hidden" in body.replace(" ", ""):
            hidden.update(s.strip().lstrip(".") for s in selectors.split(","))
    return hidden


# Node pictures per level: the groups' collapsed and expanded ones (the first level's
# expanded one by the group's value), the rows' by their value.
PICTURES = (' showtreenodeicon=yes level=(collapsedtreenodeiconname="c1.gif" '
            'expandedtreenodeiconname="e1.gif~tif(g1 = \'A&\', \'ea.gif\', \'eb.gif\')") '
            'level=(collapsedtreenodeiconname="c2.gif" expandedtreenodeiconname="e2.gif") '
            'level=(collapsedtreenodeiconname="leaf.gif" '
            'expandedtreenodeiconname="small.gif~tif(n > 2, \'big.gif\', \'small.gif\')")')


def check_tree_pictures(checks, folder):
    """A tree with node pictures: every group and row shows its level's pictures (some
    computed from the group's or row's values), the one of the node's state visible (the first level expanded, the second collapsed), and the
    rebuilt tree shows the same pictures under the same ids. The page context lists the
    expanded nodes; a posted context's list comes back on the page rebuilt from it, whose
    pictures follow it."""
    report = TREE_REPORT.replace("defaultexpandtolevel=3", "defaultexpandtolevel=2").replace(
        "showconnectlines=yes", "showconnectlines=yes" + PICTURES)
    source, places = tree_run(folder, "pictures", report)
    plain = os.path.join(folder, "pictures.xhtml")
    kxcheck.run("gvtool", kxcheck.windows_path(source), "--xhtml", "0", kxcheck.windows_path(plain), "--xhtml", "1",
                kxcheck.windows_path(os.path.join(folder, "pictures.txt")))
    with open(plain, encoding="utf-8") as f:
        plain_root = ET.fromstring(f.read())

    def pictures(root):
        return [(e.get("id"), e.get("src")) for e in root.iter("img") if "dicon" in (e.get("id") or "")]

    def shown(root):
        hidden = hidden_classes(root)
        return [e.get("id") for e in root.iter("img") if "dicon" in (e.get("id") or "") and e.get("class") not in hidden]
    want = []
    for level, row in ((1, 0), (2, 0), (3, 0), (3, 1), (2, 2), (3, 2), (1, 3), (2, 3), (3, 3), (3, 4)):
        expanded = {1: "eb.gif" if row else "ea.gif", 2: "e2.gif", 3: "big.gif" if row >= 2 else "small.gif"}
        want += [(f"webGV_clpsdicon{level}_{row}", "leaf.gif" if level == 3 else f"c{level}.gif"),
                 (f"webGV_expdicon{level}_{row}", expanded[level])]
    checks.equal("the plain tree's node pictures", pictures(plain_root), want)
    # The first level's nodes are expanded, the second's collapsed; a row is a leaf.
    checks.equal("the pictures of the nodes' states", shown(plain_root),
                 [f"webGV_{'clps' if level == 2 else 'exp'}dicon{level}_{row}" for level, row in
                  ((1, 0), (2, 0), (3, 0), (3, 1), (2, 2), (3, 2), (1, 3), (2, 3), (3, 3), (3, 4))])
    # Rows 0 and 3 start a node of each group level: only the first level's is expanded.
    checks.true(f"the context lists the expanded nodes: {page_context(places)}",
                "(tree (0 1) (3 1)) " in (page_context(places) or ""))
    result = rebuilt(checks, places, "the tree with pictures")
    if result is not None:
        checks.equal("the rebuilt tree's node pictures", pictures(result), want)
        checks.equal("the rebuilt tree shows the pictures of the nodes' states", shown(result), shown(plain_root))
        ids = [e.get("id") for e in result.iter() if e.get("id")]
        checks.equal("the rebuilt tree with pictures has one element an id",
                     sorted({i for i in ids if ids.count(i) > 1}), [])
    # The client collapsed the first group: its context comes back, and the page of the
    # same rows shows the second group's first level expanded and the first's collapsed.
    posted = os.path.join(folder, "posted.xhtml")
    kxcheck.run("gvtool", kxcheck.windows_path(source), "--web-context", "", "(webGV 0)(xsl 2 1 (tree 3) 7 )",
                "--xhtml", "0", kxcheck.windows_path(posted), "--xhtml", "1",
                kxcheck.windows_path(os.path.join(folder, "posted.txt")))
    checks.true(f"the rebuilt page's context keeps the posted nodes: {page_context(places)}",
                "(tree 3) " in (page_context(places) or ""))
    with open(posted, encoding="utf-8") as f:
        posted_root = ET.fromstring(f.read())
    checks.equal("the pictures of the posted states", [i for i in shown(posted_root) if "dicon3" not in i],
                 ["webGV_clpsdicon1_0", "webGV_clpsdicon2_0", "webGV_clpsdicon2_2", "webGV_expdicon1_3",
                  "webGV_expdicon2_3"])
    result = rebuilt(checks, places, "the posted tree")
    if result is not None:
        checks.equal("the rebuilt posted tree shows the pictures of the nodes' states", shown(result),
                     shown(posted_root))


# A tree whose rows hold an edit shown by an expression, a check box, a drop-down list, a
# radio group and two buttons (one shown by an expression), below a group header with its
# own column.
TREE_CONTROLS = (
    'release 17;\ngridvale(units=1 processing=8)\nheader(height=0) detail(height=24) summary(height=0) footer(height=0)\n'
    'table(column=(type=char(5) name=g1 dbname="g1") column=(type=long name=n dbname="n") '
    'column=(type=char(1) name=flag dbname="flag") '
    'column=(type=char(4) name=colour dbname="colour" values="Red~tR/Green~tG/") '
    'column=(type=char(4) name=size dbname="size" values="Small~tS/Large~tL/") '
    'retrieve="select g1, n, flag, colour, size from t")\n'
    'group(level=1 header.height=20 trailer.height=0 by=("g1"))\n'
    'column(band=header.1 id=1 x="20" y="1" height="18" width="50" name=g1 tabsequence=5)\n'
    'column(band=detail id=2 x="60" y="1" height="18" width="40" name=n tabsequence=10 visible="1~tif(n > 0, 1, 0)")\n'
    'column(band=detail id=3 x="110" y="1" height="18" width="40" name=flag tabsequence=20 checkbox.text="F" '
    'checkbox.on="Y" checkbox.off="N")\n'
    'column(band=detail id=4 x="160" y="1" height="18" width="70" name=colour tabsequence=30 ddlb.limit=0)\n'
    'column(band=detail id=5 x="240" y="1" height="20" width="160" name=size tabsequence=40 radiobuttons.columns=2)\n'
    'button(band=detail x="410" y="1" height="18" width="40" text="Go" action="0" name=go '
    'visible="1~tif(n > 0, 1, 0)")\n'
    'button(band=detail x="460" y="1" height="18" width="40" text="Do" action="0" name=do)\n'
    'data("A" 1 "Y" "R" "S", "A" 2 "N" "G" "L", "B" 3 "Y" "G" "S")\n'
    'tree(type=1 defaultexpandtolevel=2 indent=64 showconnectlines=yes)\n')


def check_tree_controls(checks, folder):
    """A rebuilt tree's check boxes, drop-down lists, radio groups, edits and buttons keep the
    plain page's ids, names, values and states row by row, every id one element's; the lists' and
    edits' events name their own rows; the group headers keep their groups' ids. The edit
    shown by an expression is marked as a row control: its template numbers it by the row."""
    source, places = tree_run(folder, "controls", TREE_CONTROLS)
    plain = os.path.join(folder, "controls.xhtml")
    kxcheck.run("gvtool", kxcheck.windows_path(source), "--xhtml", "0", kxcheck.windows_path(plain), "--xhtml", "1",
                kxcheck.windows_path(os.path.join(folder, "controls.txt")))
    with open(plain, encoding="utf-8") as f:
        plain_root = ET.fromstring(f.read())

    def inputs(root):
        out = []
        for e in root.iter():
            if e.tag not in ("input", "select") or not (e.get("name") or "").startswith("webGV2_"):
                continue
            if e.get("type") == "button":
                continue
            focus = re.search(r"\((\d+),", e.get("onfocus") or "")
            out.append((e.tag, e.get("id"), e.get("name"), e.get("type"), e.get("value"), e.get("checked"),
                        [o.get("value") for o in e.iter("option") if o.get("selected")], focus and focus.group(1)))
        return out

    def buttons(root):
        return sorted((e.get("id"), e.get("name"), e.get("value")) for e in root.iter("input")
                      if e.get("type") == "button")

    # A check box's label is a div of the plain page and a text of the style sheet's row.
    # The labels of check boxes and radio buttons are divs on the plain page and texts in the
    # style sheet's rows.
    def regions(root):
        return [e.get("id") for e in root.iter("div") if re.search(r"^webGV2_(g1|flag|size)", e.get("id") or "")
                and not re.search(r"^webGV2_(flag_\d+_content|size_\d+_content_\d+)$", e.get("id"))]
    want = inputs(plain_root)
    checks.equal("the plain tree's row controls", [(t, n, v, c, o, f) for t, _, n, _, v, c, o, f in want], [
        ("input", "webGV2_n_0", "1", None, [], "0"), ("input", "webGV2_flag_0", "Y", "checked", [], "0"),
        ("select", "webGV2_colour_0", None, None, ["R"], "0"), ("input", "webGV2_size_0", "S", "checked", [], "0"),
        ("input", "webGV2_size_0", "L", None, [], "0"),
        ("input", "webGV2_n_1", "2", None, [], "1"), ("input", "webGV2_flag_1", "N", None, [], "1"),
        ("select", "webGV2_colour_1", None, None, ["G"], "1"), ("input", "webGV2_size_1", "S", None, [], "1"),
        ("input", "webGV2_size_1", "L", "checked", [], "1"),
        ("input", "webGV2_n_2", "3", None, [], "2"), ("input", "webGV2_flag_2", "Y", "checked", [], "2"),
        ("select", "webGV2_colour_2", None, None, ["G"], "2"), ("input", "webGV2_size_2", "S", "checked", [], "2"),
        ("input", "webGV2_size_2", "L", None, [], "2")])
    with open(next(os.path.join(places["xsl"], n) for n in os.listdir(places["xsl"])), encoding="utf-8") as f:
        checks.true("the edit shown by an expression has a row template", 'name="webGV2_n_{$pagerow}"' in f.read())
    result = rebuilt(checks, places, "the tree of controls")
    if result is None:
        return
    checks.equal("the rebuilt tree's row controls", inputs(result), want)
    checks.equal("the plain tree's buttons", [i for i, _, _ in buttons(plain_root)],
                 [f"webGV2_{b}_{r}" for b in ("do", "go") for r in range(3)])
    checks.equal("the rebuilt tree's buttons", buttons(result), buttons(plain_root))
    checks.equal("the rebuilt tree's group headers and row regions", regions(result), regions(plain_root))
    ids = [e.get("id") for e in result.iter() if e.get("id")]
    checks.equal("the tree of controls has one element an id", sorted({i for i in ids if ids.count(i) > 1}), [])
    document = os.path.join(folder, "controls_wrapped.xhtml")
    with open(document, "w", encoding="utf-8") as f:
        f.write(pages.wrapped(ET.tostring(result, encoding="unicode")))
    for error in pages.validation_errors(document):
        checks.true(f"xmllint over the tree of controls: {error}", False)


def check_client_paging(checks, folder, expected):
    """Client-side paging of two rows a page: the data document holds every row, and the
    style sheet shows exactly the page's rows with the plain page's values."""
    places = {}
    source = os.path.join(folder, "paged.srd")
    with open(source, "w", encoding="utf-8") as f:
        f.write(REPORT)
        for kind, sub in (("cssgen", "css"), ("jsgen", "js"), ("xmlgen", "xml"), ("xsltgen", "xsl")):
            places[sub] = os.path.join(folder, "paged_" + sub)
            os.mkdir(places[sub])
            f.write(f'{kind}(publishPath="{kxcheck.windows_path(places[sub])}" resourceBase="paged_{sub}")\n')
    kxcheck.run("gvtool", kxcheck.windows_path(source), "-m", "gridvale.htmlgen.pagingmethod=xmlclientside", "-m",
                "gridvale.htmlgen.pagesize=2", "--xhtml", "1", kxcheck.windows_path(os.path.join(folder, "paged.txt")))
    xsl = [os.path.join(places["xsl"], n) for n in os.listdir(places["xsl"])]
    data = [os.path.join(places["xml"], n) for n in os.listdir(places["xml"])]
    checks.true(f"client paging's documents: {xsl} {data}", len(xsl) == 1 and len(data) == 1)
    if len(xsl) != 1 or len(data) != 1:
        return
    # Every row and, last, the template row the client copies for a new row.
    checks.equal("client paging's data holds every row and the template row",
                 [d.get("row") for d in ET.parse(data[0]).getroot().iter("detail")], ["0", "1", "2", "3", "4"])
    scripts = "".join(open(os.path.join(places["js"], n), encoding="ascii").read() for n in os.listdir(places["js"]))
    creation = re.findall(r"^webGV\.rowCreation = .*$", scripts, re.M)
    checks.equal("one template row creation", len(creation), 1)
    checks.true("the template row has no row object", "webGV.rows[4]" not in scripts)
    if creation:
        probe = ("var webGV = {}; function HTGV_RowClass() { return Array.prototype.slice.call(arguments); }\n" +
                 creation[0] + "\nconsole.log(JSON.stringify(new Function('return ' + webGV.rowCreation)()));")
        done = subprocess.run(["node", "-e", probe], capture_output=True, text=True)
        # A new row of the five columns, every value null.
        checks.equal(f"the client's new row from the template:\n{done.stderr}",
                     json.loads(done.stdout or "null"), ["()", 2, None, None, None, None, None])
    done = subprocess.run(["xsltproc", "--nonet", xsl[0], data[0]], capture_output=True)
    checks.true(f"xsltproc over client paging:\n{done.stderr.decode('utf-8', 'replace')}",
                done.returncode == 0 and not done.stderr)
    try:
        got = controls(ET.fromstring(done.stdout))
    except ET.ParseError as error:
        checks.true(f"client paging's page is not well-formed: {error}", False)
        return
    checks.equal("client paging shows the page's rows", got, {r: expected[r] for r in (0, 1)})


def controls(root):
    """What each row's controls hold: edit values, check marks, selections, radio marks."""
    def row_of(name):
        match = re.search(r"_(\d+)$", name or "")
        return int(match.group(1)) if match else None
    rows = {}
    for e in root.iter("input"):
        name = e.get("name") or ""
        row = row_of(name)
        if row is None:
            continue
        kind = e.get("type")
        if kind == "text" and "_name_" in name:
            rows.setdefault(row, {})["name"] = e.get("value")
        elif kind == "checkbox":
            rows.setdefault(row, {})["flag"] = (e.get("value"), e.get("checked"))
        elif kind == "radio":
            rows.setdefault(row, {}).setdefault("size", []).append((e.get("value"), e.get("checked")))
    for e in root.iter("select"):
        row = row_of(e.get("name"))
        if row is None:
            continue
        rows.setdefault(row, {})["colour"] = [(o.get("value"), "".join(o.itertext())) for o in e.iter("option")
                                              if o.get("selected")]
    for e in root.iter():
        match = re.search(r"_twice_(\d+)$", e.get("id") or "")
        if match:
            # The field the client computes is a read-only input.
            rows.setdefault(int(match.group(1)), {})["twice"] = (e.tag, e.get("value"), e.get("readonly"))
    return rows


def main():
    checks = kxcheck.Checks()
    with kxcheck.temp_dir() as folder:
        source = os.path.join(folder, "report.srd")
        places = {}
        with open(source, "w", encoding="utf-8") as f:
            f.write(REPORT)
            for kind, sub in (("cssgen", "css"), ("jsgen", "js"), ("xmlgen", "xml"), ("xsltgen", "xsl")):
                places[sub] = os.path.join(folder, sub)
                os.mkdir(places[sub])
                f.write(f'{kind}(publishPath="{kxcheck.windows_path(places[sub])}" resourceBase="{sub}")\n')
        plain, first, second = (os.path.join(folder, n) for n in ("plain.xhtml", "first.txt", "second.txt"))
        kxcheck.run("gvtool", kxcheck.windows_path(source), "--xhtml", "0", kxcheck.windows_path(plain))
        _, out = kxcheck.run("gvtool", kxcheck.windows_path(source), "--xhtml", "1", kxcheck.windows_path(first),
                             "--xhtml", "1", kxcheck.windows_path(second))
        lengths = out.split("\n")
        checks.true(f"gvtool answers two lengths:\n{out}", len(lengths) >= 2 and all(
            n.isdigit() and int(n) > 0 for n in lengths[:2]))
        with open(first, encoding="utf-8") as f:
            first_text = f.read()
        with open(second, encoding="utf-8") as f:
            second_text = f.read()
        data_urls = [re.findall(r'"(xml/[^"]+\.xml)"', t) for t in (first_text, second_text)]
        xsl_urls = re.findall(r'"(xsl/[^"]+\.xsl)"', second_text)
        checks.true(f"the transform names its data and style sheet: {data_urls} {xsl_urls}",
                    all(len(u) == 1 for u in data_urls) and len(xsl_urls) == 1)
        if not (all(len(u) == 1 for u in data_urls) and len(xsl_urls) == 1):
            checks.done()
            return
        numbers = [int(re.search(r"(\d+)\.xml$", u[0]).group(1)) for u in data_urls]
        checks.equal("the second run's number follows the first's", numbers[1], numbers[0] + 1)
        checks.equal("only the second run's data document is left", sorted(os.listdir(places["xml"])),
                     [os.path.basename(data_urls[1][0])])
        xsl = os.path.join(folder, xsl_urls[0])
        data = os.path.join(folder, data_urls[1][0])
        for path in (xsl, data):
            with open(path, "rb") as f:
                raw = f.read()
            try:
                raw.decode("utf-8")
                ET.fromstring(raw)
            except (UnicodeDecodeError, ET.ParseError) as error:
                checks.true(f"{os.path.basename(path)} is not well-formed UTF-8: {error}", False)
        done = subprocess.run(["xsltproc", "--nonet", xsl, data], capture_output=True)
        checks.true(f"xsltproc:\n{done.stderr.decode('utf-8', 'replace')}", done.returncode == 0 and not done.stderr)
        try:
            result = ET.fromstring(done.stdout)
        except ET.ParseError as error:
            checks.true(f"the transformed page is not well-formed: {error}", False)
            checks.done()
            return
        with open(plain, "rb") as f:
            plain_root = ET.fromstring(f.read().decode("utf-8"))
        expected, got = controls(plain_root), controls(result)
        checks.equal("the rows", sorted(got), [0, 1, 2, 3])
        checks.equal("the rebuilt page's values are the plain page's", got, expected)
        checks.equal("the edits' values", [got.get(r, {}).get("name") for r in range(4)],
                     ["it's", 'say "hi"', "a<b &amp; ]]> {x}", "two\r\nlines \U0001F600 x"])
        checks.equal("the value outside the code table is selected", got.get(2, {}).get("colour"), [("B<&", "B<&")])
        checks.equal("a value with braces is selected as it is", got.get(3, {}).get("colour"), [("a{b}", "Bl{ue}")])
        checks.equal("the computed field the client computes", [got.get(r, {}).get("twice") for r in range(4)],
                     [("input", str(2 * (r + 1)), "readonly") for r in range(4)])
        # Each rebuilt edit tells the page object its own row when it takes the focus.
        focus = [re.search(r"itemGainFocus\((\d+),", e.get("onfocus") or "") for e in result.iter("input")
                 if re.search(r"_name_\d+$", e.get("name") or "")]
        checks.equal("the rebuilt edits' events name their rows", [m.group(1) if m else None for m in focus],
                     ["0", "1", "2", "3"])
        ids = [e.get("id") for e in result.iter() if e.get("id")]
        checks.equal("one element an id", sorted({i for i in ids if ids.count(i) > 1}), [])
        document = os.path.join(folder, "wrapped.xhtml")
        page = pages.wrapped(done.stdout.decode("utf-8"))
        with open(document, "w", encoding="utf-8") as f:
            f.write(page)
        for error in pages.validation_errors(document):
            checks.true(f"xmllint: {error}", False)
        # The rebuilt page with its scripts runs in Chromium as XHTML.
        probed = os.path.join(folder, "probed.xhtml")
        with open(probed, "w", encoding="utf-8") as f:
            f.write(page.replace("<title>page</title>", "<title>page</title>" + ERROR_HOOK, 1)
                    .replace("</body>", PROBE + "</body>", 1))
        errors = browser_errors(probed)
        if errors is not None:
            checks.equal("uncaught errors in Chromium", errors, [])

        # The page of a browser that transforms on the client: Chromium loads the data and
        # the style sheet the page names and shows the plain page's values.
        client = os.path.join(folder, "client.txt")
        kxcheck.run("gvtool", kxcheck.windows_path(source), "-m", f'gridvale.htmlgen.browser="{GECKO}"', "--xhtml",
                    "1", kxcheck.windows_path(client))
        with open(client, encoding="utf-8") as f:
            client_text = f.read()
        checks.true(f"the page transforms with XSLTProcessor:\n{client_text}",
                    re.search(r'XMLGV_Transform\(webGV, "webGV", "webGV\d+", 0, false, true, "xml/', client_text))
        shell = os.path.join(folder, "client.html")
        with open(shell, "w", encoding="utf-8") as f:
            f.write('<!DOCTYPE html><html><head><meta charset="utf-8"/><title>page</title>' + ERROR_HOOK +
                    "</head><body>" + client_text + TRANSFORM_PROBE + "</body></html>")
        shown = browser_probe(shell)
        if shown is not None:
            # Names without the client name (each gvtool run numbers its own).
            def bare(name):
                return re.sub(r"^webGV\d+_", "", name or "")
            edits = [(bare(name), value) for name, value in shown.get("edits", []) if "_name_" in name] \
                if isinstance(shown, dict) else shown
            # A one-line input drops the line break of its value.
            want = [(bare(name), value.replace("\r\n", "")) for name, value in
                    ((e.get("name"), e.get("value")) for e in plain_root.iter("input")
                     if e.get("type") == "text" and "_name_" in (e.get("name") or ""))]
            checks.equal("the client-transformed edits", edits, want)
            checks.equal("uncaught errors of the client transform",
                         shown.get("errors") if isinstance(shown, dict) else shown, [])
        check_later_rows(checks, folder)
        check_linked_pictures(checks, folder)
        check_grid_rebuilt(checks, folder)
        check_tree(checks, folder)
        check_tree_edits(checks, folder)
        check_tree_pictures(checks, folder)
        check_tree_controls(checks, folder)
        check_client_paging(checks, folder, expected)
    checks.done()


if __name__ == "__main__":
    main()
