"""A nested report in XSLT mode: gvtool retrieves a parent over SQLite whose rows each hold
a child from a library and writes the page in XSLT mode. The data document carries each
parent row's child page below that row's element; xsltproc turns the style sheet and the
data back into a page whose parent rows hold the same child rows, in order and with the
same texts, as the plain page, each child at its control's place; every id is one
element's, the rebuilt page validates as XHTML 1.0 Transitional, and the children's
classes have their rules in the page's style sheet. A tree whose rows hold the child and
a page of client-side paging rebuild the same texts in the same order as their plain
pages, and the paged data carries every row's child."""
import os
import re
import sqlite3
import subprocess
import xml.etree.ElementTree as ET

import kxcheck
import xhtml_nested_check as nested
import xhtml_pages_check as pages


def parent_rows(checks, root, what):
    """Per parent row region: the parent's name texts, its child rows' texts and the child
    pages' styles."""
    rows = []
    for region in root.iter("div"):
        if not re.fullmatch(r"webGV_detail_\d+", region.get("id") or ""):
            continue
        names = ["".join(e.itertext()) for e in region.iter("div") if re.search(r"_name_\d+$", e.get("id") or "")]
        shown = ["".join(e.itertext()) for e in region.iter("div") if re.search(r"_v_\d+$", e.get("id") or "")]
        children = [e.get("style") or "" for e in region.iter("div") if (e.get("id") or "").endswith("_gridvale")]
        rows.append((names, shown, len(children)))
        checks.true(f"{what}: the child stands at its control: {children}",
                    all("left:140px; top:2px;" in s for s in children))
    return rows


def shown_texts(root):
    """The group, parent and child texts and the children's places, in page order."""
    out = []
    for e in root.iter("div"):
        name = e.get("id") or ""
        if re.search(r"_(grp|name|v)_\d+$", name):
            out.append((re.search(r"_(grp|name|v)_\d+$", name).group(1), name, "".join(e.itertext())))
        elif name.startswith("child_") and name.endswith("_gridvale"):
            out.append(("child", name, re.search(r"left:[^;]*; top:[^;]*;", e.get("style") or "") is not None))
    return out


def check_variant(checks, folder, what, text, tool_args, expected):
    """The plain page and the page xsltproc rebuilds from TEXT's XSLT mode show EXPECTED
    (kinds and texts in order), with the same ids, one element each; the data document
    (returned) holds the rows."""
    places = {}
    for kind, sub in (("cssgen", "css"), ("jsgen", "js"), ("xmlgen", "xml"), ("xsltgen", "xsl")):
        places[sub] = os.path.join(folder, f"{what}_{sub}")
        os.mkdir(places[sub])
        text += f'{kind}(publishPath="{kxcheck.windows_path(places[sub])}" resourceBase="{what}_{sub}")\r\n'
    source = nested.write(folder, what + ".srd", text)
    plain = os.path.join(folder, what + ".xhtml")
    kxcheck.run("gvtool", kxcheck.windows_path(source), *tool_args, "--xhtml", "0", kxcheck.windows_path(plain))
    kxcheck.run("gvtool", kxcheck.windows_path(source), *tool_args, "--xhtml", "1",
                kxcheck.windows_path(os.path.join(folder, what + ".txt")))
    with open(plain, "rb") as f:
        want = shown_texts(ET.fromstring(f.read()))
    checks.equal(f"{what}: the plain page's texts", [(k, t) for k, _, t in want], expected)
    xsl = [os.path.join(places["xsl"], n) for n in os.listdir(places["xsl"])]
    data = [os.path.join(places["xml"], n) for n in os.listdir(places["xml"])]
    checks.true(f"{what}: one style sheet and one data document: {xsl} {data}", len(xsl) == 1 and len(data) == 1)
    if len(xsl) != 1 or len(data) != 1:
        return None
    done = subprocess.run(["xsltproc", "--nonet", xsl[0], data[0]], capture_output=True)
    checks.true(f"{what}: xsltproc:\n{done.stderr.decode('utf-8', 'replace')}", done.returncode == 0 and not done.stderr)
    try:
        result = ET.fromstring(done.stdout)
    except ET.ParseError as error:
        checks.true(f"{what}: the rebuilt page is not well-formed: {error}", False)
        return None
    checks.equal(f"{what}: the rebuilt page shows the plain page's texts", shown_texts(result), want)
    ids = [e.get("id") for e in result.iter() if e.get("id")]
    checks.equal(f"{what}: one element an id", sorted({i for i in ids if ids.count(i) > 1}), [])
    return ET.parse(data[0]).getroot()


def check_tree_and_paging(checks, folder, library, database_args):
    """The child inside a tree's rows, below their groups, and on a page of client-side
    paging of two rows."""
    tree = nested.PARENT.replace("processing=0", "processing=8").replace(
        'column=(type=char(20) name=name dbname="name") retrieve="select id, name from p order by id")',
        'column=(type=char(20) name=name dbname="name") column=(type=char(5) name=grp dbname="grp") '
        'retrieve="select id, name, grp from p order by id")') + (
        'group(level=1 header.height=20 trailer.height=0 by=("grp"))\r\n'
        'column(band=header.1 id=3 x="10" y="1" height="18" width="50" name=grp)\r\n'
        'tree(type=1 defaultexpandtolevel=2 indent=64)\r\n')
    rows, first_page = [], []
    for key, values in nested.KIDS.items():
        if key in (1, 3):
            rows.append(("grp", f"G{(key + 1) // 2}"))
        row = [("name", f"parent {key} & <{key}>"), ("child", True)] + [("v", v) for v in values]
        rows += row
        if key in (1, 2):
            first_page += row
    check_variant(checks, folder, "tree", tree, database_args, rows)
    paged = check_variant(checks, folder, "paged", nested.PARENT,
                          [*database_args, "-m", "gridvale.htmlgen.pagingmethod=xmlclientside", "-m",
                           "gridvale.htmlgen.pagesize=2"],
                          first_page)
    if paged is not None:
        # Every row's child, then the template row's empty one.
        carried = [["".join(e.itertext()) for e in d.iter() if re.search(r"_v_\d+$", e.get("id") or "")]
                   for d in paged.iter("detail")]
        checks.equal("paged: the data holds every row's child", carried, list(nested.KIDS.values()) + [[]])


def main():
    checks = kxcheck.Checks()
    with kxcheck.temp_dir() as folder:
        database = os.path.join(folder, "nested.db")
        with sqlite3.connect(database) as db:
            db.execute("CREATE TABLE p (id INTEGER, name VARCHAR(20), grp VARCHAR(5))")
            db.execute("CREATE TABLE c (pk INTEGER, k INTEGER, v VARCHAR(20))")
            db.executemany("INSERT INTO p VALUES (?, ?, ?)",
                           [(i, f"parent {i} & <{i}>", f"G{(i + 1) // 2}") for i in nested.KIDS])
            db.executemany("INSERT INTO c VALUES (?, ?, ?)",
                           [(i, k, v) for i, values in nested.KIDS.items() for k, v in enumerate(values, 1)])
        library = os.path.join(folder, "children.kxl")
        kxcheck.run("kxlibtool", "create", kxcheck.windows_path(library))
        _, out = kxcheck.run("gvtool", kxcheck.windows_path(nested.write(folder, "child.srd", nested.CHILD)),
                             "--save-library", kxcheck.windows_path(library), "child")
        checks.equal("child saved", out, "1\n")
        places = {}
        text = nested.PARENT
        for kind, sub in (("cssgen", "css"), ("jsgen", "js"), ("xmlgen", "xml"), ("xsltgen", "xsl")):
            places[sub] = os.path.join(folder, sub)
            os.mkdir(places[sub])
            text += f'{kind}(publishPath="{kxcheck.windows_path(places[sub])}" resourceBase="{sub}")\r\n'
        source = nested.write(folder, "parent.srd", text)
        database_args = ["--lib", kxcheck.windows_path(library), "--db", "ODBC",
                         f"DRIVER=SQLite3;Database={os.path.abspath(database)}", "-r"]
        plain, page = os.path.join(folder, "plain.xhtml"), os.path.join(folder, "page.txt")
        kxcheck.run("gvtool", kxcheck.windows_path(source), *database_args, "--xhtml", "0",
                    kxcheck.windows_path(plain))
        kxcheck.run("gvtool", kxcheck.windows_path(source), *database_args, "--xhtml", "1",
                    kxcheck.windows_path(page))
        with open(plain, "rb") as f:
            expected = parent_rows(checks, ET.fromstring(f.read()), "plain page")
        checks.equal("the plain page's rows", expected,
                     [([f"parent {k} & <{k}>"], v, 1) for k, v in nested.KIDS.items()])

        xsl = [os.path.join(places["xsl"], n) for n in os.listdir(places["xsl"])]
        data = [os.path.join(places["xml"], n) for n in os.listdir(places["xml"])]
        checks.true(f"one style sheet and one data document: {xsl} {data}", len(xsl) == 1 and len(data) == 1)
        if len(xsl) != 1 or len(data) != 1:
            return checks.done()
        # The data carries each parent row's child rows below the row's element.
        data_root = ET.parse(data[0]).getroot()
        carried = [["".join(e.itertext()) for e in d.iter() if re.search(r"_v_\d+$", e.get("id") or "")]
                   for d in data_root.iter("detail")]
        checks.equal("each row's data holds its child rows", carried, list(nested.KIDS.values()))

        done = subprocess.run(["xsltproc", "--nonet", xsl[0], data[0]], capture_output=True)
        checks.true(f"xsltproc:\n{done.stderr.decode('utf-8', 'replace')}", done.returncode == 0 and not done.stderr)
        try:
            result = ET.fromstring(done.stdout)
        except ET.ParseError as error:
            checks.true(f"the rebuilt page is not well-formed: {error}\n{done.stdout[:2000]}", False)
            return checks.done()
        checks.equal("the rebuilt page's rows are the plain page's", parent_rows(checks, result, "rebuilt page"),
                     expected)
        ids = [e.get("id") for e in result.iter() if e.get("id")]
        checks.equal("one element an id", sorted({i for i in ids if ids.count(i) > 1}), [])
        document = os.path.join(folder, "wrapped.xhtml")
        with open(document, "w", encoding="utf-8") as f:
            f.write(pages.wrapped(done.stdout.decode("utf-8")))
        for error in pages.validation_errors(document):
            checks.true(f"xmllint: {error}", False)
        # The children's classes have their rules in the page's style sheet.
        selectors = set()
        for name in os.listdir(places["css"]):
            with open(os.path.join(places["css"], name), "rb") as f:
                for line in f.read().decode("utf-8").split("\r\n"):
                    selectors.update(s.strip() for s in line.split("{")[0].split(","))
        classes = {c for e in result.iter() for c in (e.get("class") or "").split() if c.startswith("child_")}
        checks.true("the children's classes are on the page", len(classes) > 0)
        for name in sorted(classes):
            checks.true(f"the class {name} has no rule", "." + name in selectors)
        check_tree_and_paging(checks, folder, library, database_args)
    checks.done()


if __name__ == "__main__":
    main()
