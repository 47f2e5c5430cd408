"""A nested report on XHTML pages: gvtool retrieves a parent over SQLite whose rows each
hold a child from a library and writes its plain page with the style sheet beside it. Each
parent row's region holds its own child's page at the control's place, with the child's
rows in order and their values as the database holds them; every id is one element's, so
that the page, put into an XHTML 1.0 Transitional document, validates offline; every class
on the page, the children's too, has its rule in the linked style sheet. Headless Chromium
runs the page with no uncaught error, and each row's child has its own client object, which
knows its rows and posts through the parent's forms; no script function is written twice.
The nested report's own HTML page, which a host asks for by the control's name, holds the
child of the parent's current row, read back with html5lib."""
import os
import re
import sqlite3
import xml.etree.ElementTree as ET

import kxcheck
import xhtml_client_check as client
import xhtml_pages_check as pages

try:
    import html5lib
except ImportError:
    raise SystemExit("xhtml_nested_check: html5lib is missing: install python3-html5lib (tools/setup/setup.sh does)")

PARENT = (
    "release 17;\r\ngridvale(units=1 processing=0)\r\n"
    "header(height=20) detail(height=60) summary(height=0) footer(height=0)\r\n"
    'table(column=(type=long name=id dbname="id") column=(type=char(20) name=name dbname="name") '
    'retrieve="select id, name from p order by id")\r\n'
    'column(band=detail id=2 x="10" y="2" height="18" width="120" name=name)\r\n'
    'report(band=detail x="140" y="2" height="56" width="260" name=kid dataobject="child" '
    'nest_arguments=(("id")))\r\n')

CHILD = (
    "release 17;\r\ngridvale(units=1 processing=0)\r\n"
    "header(height=0) detail(height=18) summary(height=0) footer(height=0)\r\n"
    'table(column=(type=long name=k dbname="k") column=(type=char(20) name=v dbname="v") '
    'retrieve="select k, v from c where pk = :pk order by k" arguments=(("pk", number)))\r\n'
    'column(band=detail id=2 x="4" y="1" height="16" width="200" name=v)\r\n')

KIDS = {1: ["a1", "a2"], 2: ["b'1", "b<2", "b&3 ]]> {x}"], 3: []}

# Each parent row's child object: its client name, its page's row count, its rows' values and
# whether it posts through the parent's submit form and data form.
PROBE = """(function () {
  var out = {};
  for (var i = 0; i < 3; i++) {
    var child = window["child_" + i];
    var values = [];
    for (var r = 0; child && r < child.rows.length; r++) values.push(child.rows[r][2]);
    out[i] = child ? [child.clientName, child.lastRow - child.firstRow + 1, values,
                      child.submitForm === webGV.submitForm && !!webGV.submitForm,
                      child.dataForm === webGV.dataForm && !!webGV.dataForm] : null;
  }
  return out;
})()"""


def write(folder, name, text):
    path = os.path.join(folder, name)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)
    return path


def main():
    checks = kxcheck.Checks()
    with kxcheck.temp_dir() as folder:
        database = os.path.join(folder, "nested.db")
        with sqlite3.connect(database) as db:
            db.execute("CREATE TABLE p (id INTEGER, name VARCHAR(20))")
            db.execute("CREATE TABLE c (pk INTEGER, k INTEGER, v VARCHAR(20))")
            db.executemany("INSERT INTO p VALUES (?, ?)", [(i, f"parent {i} & <{i}>") for i in KIDS])
            db.executemany("INSERT INTO c VALUES (?, ?, ?)",
                           [(i, k, v) for i, values in KIDS.items() for k, v in enumerate(values, 1)])
        library = os.path.join(folder, "children.kxl")
        kxcheck.run("kxlibtool", "create", kxcheck.windows_path(library))
        _, out = kxcheck.run("gvtool", kxcheck.windows_path(write(folder, "child.srd", CHILD)), "--save-library",
                             kxcheck.windows_path(library), "child")
        checks.equal("child saved", out, "1\n")
        css_folder = os.path.join(folder, "css")
        os.mkdir(css_folder)
        source = write(folder, "parent.srd", PARENT +
                       f'cssgen(publishPath="{kxcheck.windows_path(css_folder)}" resourceBase="css")\r\n')
        page = os.path.join(folder, "page.xhtml")
        _, out = kxcheck.run("gvtool", kxcheck.windows_path(source), "--lib", kxcheck.windows_path(library), "--db",
                             "ODBC", f"DRIVER=SQLite3;Database={os.path.abspath(database)}", "-r", "--xhtml", "0",
                             kxcheck.windows_path(page))
        checks.true(f"retrieved and written: {out}", str(len(KIDS)) in out.split("\n"))

        # The child's own page for each current row: that row's child rows, in order.
        connect = f"DRIVER=SQLite3;Database={os.path.abspath(database)}"
        steps, pages_of = [], {}
        for row in (2, 3, 1):
            pages_of[row] = os.path.join(folder, f"kid{row}.html")
            steps += ["--set-cell", str(row), "2", "--current", "--nested-html", "kid",
                      kxcheck.windows_path(pages_of[row])]
        _, out = kxcheck.run("gvtool", kxcheck.windows_path(source), "--lib", kxcheck.windows_path(library), "--db",
                             "ODBC", connect, "-r", *steps)
        currents = [line for line in out.split("\n") if line.endswith("\tname")]
        checks.equal("the current rows", currents, ["2\t2\tname", "3\t2\tname", "1\t2\tname"])
        for row, path in pages_of.items():
            with open(path, encoding="utf-8") as f:
                tree = html5lib.HTMLParser(namespaceHTMLElements=False).parse(f.read())
            cells = ["".join(cell.itertext()).strip() for cell in tree.iter("td")]
            checks.equal(f"row {row}'s nested page", [c for c in cells if c], list(KIDS[row]))
        with open(page, "rb") as f:
            page_text = f.read().decode("utf-8")
        try:
            root = ET.fromstring(page_text)
        except ET.ParseError as error:
            checks.true(f"the page is not well-formed: {error}\n{page_text}", False)
            return checks.done()

        # Each parent row's region holds its own child's rows, in order.
        regions = [e for e in root.iter("div") if re.fullmatch(r"webGV_detail_\d+", e.get("id") or "")]
        checks.equal("one region a parent row", len(regions), len(KIDS))
        for region, (key, values) in zip(regions, KIDS.items()):
            names = ["".join(e.itertext()) for e in region.iter("div") if re.search(r"_name_\d+$", e.get("id") or "")]
            checks.equal(f"parent {key}'s name", names, [f"parent {key} & <{key}>"])
            shown = ["".join(e.itertext()) for e in region.iter("div") if re.search(r"_v_\d+$", e.get("id") or "")]
            checks.equal(f"parent {key}'s child rows", shown, values)
            children = [e for e in region if (e.get("id") or "").endswith("_gridvale")]
            checks.equal(f"parent {key}'s one child page", len(children), 1)
            if children:
                checks.true(f"the child stands at its control: {children[0].get('style')}",
                            "left:140px; top:2px;" in (children[0].get("style") or ""))
        ids = [e.get("id") for e in root.iter() if e.get("id")]
        checks.equal("one element an id", sorted({i for i in ids if ids.count(i) > 1}), [])
        # The children's scripts take the page's library: no function is written twice.
        functions = re.findall(r"\bfunction ([A-Za-z_$][\w$]*)\s*\(", page_text)
        checks.equal("functions written twice", sorted({f for f in functions if functions.count(f) > 1}), [])

        document = os.path.join(folder, "wrapped.xhtml")
        with open(document, "w", encoding="utf-8") as f:
            f.write(pages.wrapped(page_text))
        for error in pages.validation_errors(document):
            checks.true(f"xmllint: {error}", False)

        answer = client.probe_page(pages.wrapped(page_text), os.path.join(folder, "run.xhtml"), PROBE)
        checks.equal("uncaught errors", answer.get("errors"), [])
        for i, values in enumerate(KIDS.values()):
            checks.equal(f"row {i}'s child object", answer.get(str(i)), [f"child_{i}", len(values), values, True, True])

        links = [e.get("href") for e in root.iter("link")]
        checks.equal("one style sheet link", len(links), 1)
        css_text = ""
        if links and os.path.exists(os.path.join(css_folder, os.path.basename(links[0]))):
            with open(os.path.join(css_folder, os.path.basename(links[0])), "rb") as f:
                css_text = f.read().decode("utf-8")
        selectors = set()
        for line in css_text.split("\r\n"):
            if line:
                checks.true(f"not one rule: {line!r}", pages.RULE.match(line) is not None)
                selectors.update(s.strip() for s in line.split("{")[0].split(","))
        classes = {c for e in root.iter() for c in (e.get("class") or "").split()}
        for name in sorted(classes):
            checks.true(f"the class {name} has no rule", "." + name in selectors)
    checks.done()


if __name__ == "__main__":
    main()
