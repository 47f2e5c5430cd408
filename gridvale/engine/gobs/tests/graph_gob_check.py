"""Graph objects in reports, through gvtool: the `graph(` section compiles, describes,
modifies and writes back, survives the binary object image, and refuses what it must."""
import os

import kxcheck

HEAD = ('release 17;\ngridvale(units=1)\ndetail(height=200)\n'
        'table(column=(type=char(10) name=dept dbname="dept") column=(type=number name=amount dbname="amount"))\n')
ROWS = 'data("a" 1, "b" 2, "a" 3, "c" 4)\n'

GRAPH = ('graph(band=detail name=g x="10" y="20" height="150" width="300" graphtype="7" title="Sales"'
         ' category="dept" values="sum(amount for graph)" series.sort="1" category.sort="2"'
         ' title.dispattr.font.face="Arial" title.dispattr.textcolor="255" legend.dispattr.alignment="1"'
         ' values.label="Amount" category.maximumvalue="5.5" values.labeldispattr.font.escapement="900"'
         ' new3drendering="1" rotation="30" range=0 tabsequence=5 focusrectangle=yes)\n')


def write(folder, name, text):
    path = os.path.join(folder, name)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)
    return kxcheck.windows_path(path)


def graph_section(syntax):
    lines = [line for line in syntax.split("\n") if line.startswith("graph(")]
    return lines[0] if lines else ""


def main():
    checks = kxcheck.Checks()
    with kxcheck.temp_dir() as folder:
        source = write(folder, "g.srd", HEAD + GRAPH + ROWS)
        describes = [("g.type", "graph"), ("g.name", "g"), ("g.x", "10"), ("g.graphtype", "7"),
                     ("g.title", "Sales"), ("g.category", "dept"), ("g.values", "sum(amount for graph)"),
                     ("g.render3d", "1"), ("g.title.dispattr.font.face", "Arial"),
                     ("g.title.dispattr.textcolor", "255"), ("g.values.label", "Amount"),
                     ("g.category.maximumvalue", "5.5"), ("g.values.labeldispattr.font.escapement", "900"),
                     ("g.range", "0"), ("g.tabsequence", "5"), ("g.focusrectangle", "yes"),
                     ("g.hidesnaked", "0"), ("g.enabled", "1"), ("g.visible", "1"),
                     ("g.series", "?"), ("g.values.sort", "!")]
        args = [source, "--syntax"]
        for request, _ in describes:
            args += ["--describe", request]
        args += ["--describe", "g.attributes"]
        _, out = kxcheck.run("gvtool", *args)
        lines = out.rstrip("\n").split("\n")
        written = graph_section(out)
        for part in ('graph(name=g band=detail', 'x="10"', 'graphtype="7"', 'title="Sales"',
                     'title.dispattr.font.face="Arial"', 'render3d="1"', 'category="dept"',
                     'values="sum(amount for graph)"', 'values.label="Amount"', 'category.maximumvalue="5.5"',
                     'values.labeldispattr.font.escapement="900"', 'legend.dispattr.alignment="1"',
                     ' range=0 ', ' focusrectangle=yes ', ' tabsequence=5 '):
            checks.true(f"written: {part} in {written}", part in written)
        checks.true("new3drendering is written as render3d", "new3drendering" not in written)
        # Describe answers follow the written syntax; the attributes answer is last.
        answers = lines[-(len(describes) + 1):-1]
        for (request, want), got in zip(describes, answers):
            checks.equal(f"describe {request}", got, want)
        names = lines[-1].split("\t")
        for name in ("graphtype", "category.sort", "values.shadebackedge", "new3drendering",
                     "title.dispattr.font.face", "pie.dispattr.textcolor", "tooltip.tip"):
            checks.true(f"attributes lists {name}", name in names)
        checks.true("attributes leaves out hidesnaked", "hidesnaked" not in names)
        checks.true("no values sort", "values.sort" not in names)

        # The written syntax compiles again to the same text.
        again = write(folder, "again.srd", out[:out.rindex(written) + len(written)] + "\n")
        _, out2 = kxcheck.run("gvtool", again, "--syntax")
        checks.equal("round trip", graph_section(out2), written)

        # Modify: values, a display attribute, enabled, a refused name; describe follows.
        _, out = kxcheck.run("gvtool", source, "--modify", "g.title='Q1' g.pie.dispattr.backcolor='65280'",
                             "--modify", "g.enabled=yes", "--modify", "g.accessiblerole=3", "--modify",
                             "g.name='h'", "--modify", "g.values='count(amount for graph)'",
                             "--describe", "g.title", "--describe", "g.pie.dispattr.backcolor",
                             "--describe", "g.enabled", "--describe", "g.values", "--describe", "g.name")
        lines = out.rstrip("\n").split("\n")
        checks.equal("modify title and display", lines[0], "")
        checks.equal("modify enabled", lines[1], "")
        checks.true("accessiblerole refused", lines[2] != "")
        checks.true("name refused", lines[3] != "")
        checks.equal("modify values", lines[4], "")
        checks.equal("after modify", lines[5:10], ["Q1", "65280", "1", "count(amount for graph)", "g"])

        # The binary object image keeps the graph's attributes.
        image = os.path.join(folder, "g.img")
        kxcheck.run("gvtool", source, "--save-image", kxcheck.windows_path(image))
        _, out = kxcheck.run("gvtool", "--image", kxcheck.windows_path(image), "--syntax")
        checks.equal("image round trip", graph_section(out), written)

        # Refused sections: no height, "type" or "attributes" assigned, a values sort, a bad value.
        for name, section in [
            ("no height", 'graph(band=detail x="1" y="1" width="9" category="dept" values="amount")'),
            ("type assigned", 'graph(band=detail x="1" y="1" height="5" width="9" type="graph")'),
            ("attributes assigned", 'graph(band=detail x="1" y="1" height="5" width="9" attributes="x")'),
            ("values sort", 'graph(band=detail x="1" y="1" height="5" width="9" values.sort="1")'),
            ("unknown display name", 'graph(band=detail x="1" y="1" height="5" width="9" title.dispattr.size="1")'),
            ("range not a number", 'graph(band=detail x="1" y="1" height="5" width="9" range=many)'),
        ]:
            code, out = kxcheck.run("gvtool", write(folder, "bad.srd", HEAD + section + "\n"), "--syntax",
                                    check=False)
            checks.equal(f"refused: {name}", code, 1)
    checks.done()


if __name__ == "__main__":
    main()
