"""A report's graph object built from its rows, through gvtool: --graph-of builds the
graph for the current rows (message 1354) and the handle functions read its categories,
series and values back; aggregated categories, rows taken as they are without aggregates,
series from an expression; a NULL category as a category of its own (an empty text's, and
a NULL number's, date's or time's in the sort's place, in the saved data too);
a group's graph over its group's rows; the same handle for the whole report until the rows change;
the axes' attributes, bounds and text elements from the display blocks (the pie's
element 9 rule), notification 2328, sample data in the host's sample display;
and the control paints the graph inside the report (--paint), checked by its pixels."""
import os

import kxcheck
from graph_check import Bmp

HEAD = ('release 17;\ngridvale(units=1 color=16777215)\ndetail(height=0)\nsummary(height=220)\n'
        'table(column=(type=char(10) name=dept dbname="dept") column=(type=char(10) name=region dbname="region")'
        ' column=(type=number name=amount dbname="amount"))\n')
ROWS = 'data("a" "n" 1, "b" "s" 2, "a" "s" 3, "c" "n" 4)\n'
MAGENTA = (255, 0, 255)


def report(folder, name, graph, rows=ROWS, head=HEAD):
    path = os.path.join(folder, name)
    with open(path, "w", encoding="utf-8") as f:
        f.write(head + 'graph(band=summary name=g x="0" y="0" height="200" width="300" ' + graph + ')\n' + rows)
    return kxcheck.windows_path(path)


def calls(path, *bgr, before=(), image=False):
    args = ["--image"] * image + [path, *before, "--graph-of", "g", "300", "200"]
    for call in bgr:
        args += ["--bgr", call]
    _, out = kxcheck.run("gvtool", *args)
    return out.rstrip("\n").split("\n")[-(len(bgr) + 1):]


def main():
    checks = kxcheck.Checks()
    with kxcheck.temp_dir() as folder:
        # Aggregated categories in order of appearance: a (1 + 3), b, c.
        got = calls(report(folder, "sum.srd", 'graphtype="2" category="dept" values="sum(amount for graph)"'),
                    "CategoryCount", "CategoryName 1", "CategoryName 2", "CategoryName 3", "SeriesCount",
                    "DataCount 1", "GetDataValue 1 1 1", "GetDataValue 1 2 1", "GetDataValue 1 3 1")
        checks.equal("aggregated", got, ["0", "3", "a", "b", "c", "1", "3", "4", "2", "4"])

        # Many categories, each summing its own rows (the graph lists texts in their order):
        # texts that differ only in case or length are categories of their own.
        names = [f"d{i}" for i in range(70)] + ["D1", "d1 ", "d"]
        rows = [(names[(r * 37) % len(names)], r % 9) for r in range(400)]
        totals = {}
        for name, amount in rows:
            totals[name] = totals.get(name, 0) + amount
        order = sorted(totals)
        many = "data(" + " ".join(f'"{name}" "n" {amount}' for name, amount in rows) + ")\n"
        got = calls(report(folder, "many.srd", 'graphtype="2" category="dept" values="sum(amount for graph)"', many),
                    "CategoryCount", *[f"CategoryName {k + 1}" for k in range(len(order))],
                    *[f"GetDataValue 1 {k + 1} 1" for k in range(len(order))])
        checks.equal("many categories", got,
                     ["0", str(len(order))] + order + [str(totals[name]) for name in order])

        # A report read from its object image builds the same graph.
        path = report(folder, "image.srd", 'graphtype="2" category="dept" values="sum(amount for graph)"')
        image = os.path.join(folder, "g.img")
        kxcheck.run("gvtool", path, "--save-image", kxcheck.windows_path(image))
        got = calls(kxcheck.windows_path(image), "CategoryCount", "GetDataValue 1 1 1", "GetDataValue 1 2 1",
                    before=(), image=True)
        checks.equal("from the image", got, ["0", "3", "4", "2"])

        # A table replaced by modify: the expressions are read again, the aggregates too.
        got = calls(path, "GetDataValue 1 1 1", "GetDataValue 1 3 1",
                    before=("--modify", 'gridvale.table=(column=(type=char(10) name=dept dbname="dept")'
                            ' column=(type=char(10) name=region dbname="region")'
                            ' column=(type=number name=amount dbname="amount"))', "--set", "1", "3", "5"))
        checks.equal("after a new table", got, ["0", "8", "4"])

        # Averages and sums together in one value, and beside a count (each group walked then).
        for values, expected in (("avg(amount for graph) * 10 + sum(amount for graph)", ["24", "22", "44"]),
                                 ("sum(amount for graph) / count(amount for graph)", ["2", "2", "4"])):
            got = calls(report(folder, "mixed.srd", 'graphtype="2" category="dept" values="%s"' % values),
                        "GetDataValue 1 1 1", "GetDataValue 1 2 1", "GetDataValue 1 3 1")
            checks.equal(values, got, ["0"] + expected)

        # Sorted categories: category.sort descending order codes stay the engine's; sort=1 ascending.
        got = calls(report(folder, "sorted.srd",
                           'graphtype="2" category="dept" category.sort="1" values="count(amount for graph)"'),
                    "DataCount 1", "GetDataValue 1 1 1", "GetDataValue 1 3 1")
        checks.equal("sorted and counted", got, ["0", "3", "2", "1"])

        # Without an aggregate each row's value is taken as it is: a category that repeats
        # keeps the last row's value (the engine holds one value per category and series).
        got = calls(report(folder, "rows.srd", 'graphtype="2" category="dept" values="amount"'),
                    "DataCount 1", "GetDataValue 1 1 1", "GetDataValue 1 2 1", "GetDataValue 1 3 1")
        checks.equal("rows not aggregated", got, ["0", "3", "3", "2", "4"])

        # A series expression: one series for each region, over the graph's categories.
        got = calls(report(folder, "series.srd",
                           'graphtype="2" series="region" category="dept" values="sum(amount for graph)"'),
                    "SeriesCount", "SeriesName 1", "SeriesName 2", "CategoryName 2", "GetDataValue 1 1 1",
                    "GetDataValue 1 3 1", "GetDataValue 2 1 1", "GetDataValue 2 2 1")
        checks.equal("series", got, ["0", "2", "n", "s", "b", "1", "4", "3", "2"])

        # A NULL category is a category: the one without a label, which an empty text
        # shares; its value is summed as any other's, with and without a series.
        nulls = 'data("a" "n" 1, "a" "s" 3, NULL "s" 2, "" "n" 4, "b" "n" 8)\n'
        for series, wanted in (("", ["0", "3", "", "a", "b", "6", "4", "8"]),
                               ('series="region" ', ["0", "3", "", "a", "b", "4", "1", "8", "2", "3"])):
            bgr = ["CategoryCount", "CategoryName 1", "CategoryName 2", "CategoryName 3", "GetDataValue 1 1 1",
                   "GetDataValue 1 2 1", "GetDataValue 1 3 1"]
            if series:
                bgr += ["GetDataValue 2 1 1", "GetDataValue 2 2 1"]
            graph = series + 'graphtype="2" category="dept" values="sum(amount for graph)"'
            got = calls(report(folder, "nulls.srd", graph, nulls), *bgr)
            checks.equal(f"a NULL category {series or 'without a series'}", got, wanted)

        # A NULL number, date or time category is a category of its own too, without a
        # label, where the category sort puts a NULL: first ascending, last descending. Its
        # rows' values are summed there (not merged into another category nor dropped), and
        # the saved graph data holds its row with an empty category.
        bgr = ["CategoryCount", "CategoryName 1", "CategoryName 2", "CategoryName 3", "GetDataValue 1 1 1",
               "GetDataValue 1 2 1", "GetDataValue 1 3 1", "DataCount 1"]
        for kind, low, high in (("number", "1", "2"), ("date", "2020-01-01", "2020-01-02"),
                                ("datetime", "2020-01-01 10:00:00", "2020-01-02 10:00:00"),
                                ("time", "09:00:00", "10:00:00")):
            head = HEAD.replace("type=char(10) name=dept", f"type={kind} name=dept")
            rows = f'data({high} "n" 1, {high} "s" 3, NULL "s" 2, {low} "n" 4, NULL "n" 5)\n'
            for sort, wanted in (("1", ["0", "3", "", "7", "4", "4", "3"]), ("2", ["0", "3", "", "4", "4", "7", "3"])):
                graph = f'graphtype="2" category="dept" category.sort="{sort}" values="sum(amount for graph)"'
                path = report(folder, f"null_{kind}.srd", graph, rows, head)
                got = calls(path, *bgr)
                null = 1 if sort == "1" else 3
                checks.equal(f"a NULL {kind} category, sort {sort}", got[:2] + [got[1 + null]] + got[5:], wanted)
            saved = os.path.join(folder, f"null_{kind}.txt")
            kxcheck.run("gvtool", path, "--rgt", "27", "I", "s:g", "s:" + kxcheck.windows_path(saved), "i:2", "i:0",
                        "i:8", "&i")
            with open(saved, encoding="utf-16") as f:
                lines = [line.split("\t")[1:] for line in f.read().splitlines()]
            checks.equal(f"a NULL {kind} category in the saved data", (len(lines), lines[-1]), (3, ["", "7"]))

        # A group graph ("range" 1) covers the rows of the current row's group only.
        group = os.path.join(folder, "group.srd")
        with open(group, "w", encoding="utf-8") as f:
            f.write(HEAD.replace("summary(height=220)\n", "") +
                    'group(level=1 header.height=220 trailer.height=0 by=("region"))\n'
                    'graph(band=header.1 name=g x="0" y="0" height="200" width="300" graphtype="2" range=1'
                    ' category="dept" values="sum(amount for graph)")\n'
                    'data("a" "n" 1, "c" "n" 4, "b" "s" 2, "a" "s" 3)\n')
        got = calls(kxcheck.windows_path(group), "CategoryCount", "CategoryName 1", "CategoryName 2",
                    "GetDataValue 1 1 1", "GetDataValue 1 2 1")
        checks.true(f"one group's rows: {got}",
                    got in (["0", "2", "a", "c", "1", "4"], ["0", "2", "a", "b", "3", "2"]))

        # The axes' attributes through the report's codes (grid line 2 is the engine's 1,
        # tick 4 its 3, scale type 2 its 1), the bounds with autoscale off, the sort, and the
        # text elements from their display blocks (alignment 1 is the engine's 2).
        axes = ('graphtype="2" category="dept" values="sum(amount for graph)" values.label="Amount"'
                ' values.autoscale="0" values.majorgridline="2" values.maximumvalue="50" values.minimumvalue="5"'
                ' values.majortic="4" values.scaletype="2" category.sort="2" title.dispattr.textcolor="255"'
                ' title.dispattr.alignment="1" legend.dispattr.textcolor="65280" values.labeldispattr.format="0.0"')
        got = calls(report(folder, "axes.srd", axes), "GetAxis 2", "GetCategorySort", "GetDisplayDef 1",
                    "GetDisplayDef 4", "GetDisplayDef 8", "GetDisplayDef 9")
        checks.true(f"the values axis: {got[1]}", got[1].startswith("0\tlabel=Amount autoscale=0 min=5 max=50 ")
                    and " styles=0,1,0,0,5,1,5,5,0,3,0 " in got[1])
        checks.equal("category sort", got[2], "0\t2")
        checks.true(f"the title's colour and alignment: {got[3]}", got[3].startswith("0\ttext=255 ")
                    and " align=2 " in got[3])
        checks.true(f"the values labels' format: {got[4]}", " format=0.0 " in got[4])
        checks.true(f"the legend's colour: {got[5]}", got[5].startswith("0\ttext=65280 "))
        checks.true(f"element 9 of a bar graph is the legend's: {got[6]}", got[6].startswith("0\ttext=65280 "))

        # A maximum alone is passed as it is; a pie's element 9 is the pie block when that
        # has a colour; a 3-D pie without one takes the legend block with the pie's text.
        got = calls(report(folder, "pie.srd", 'graphtype="13" category="dept" values="sum(amount for graph)"'
                           ' values.autoscale="0" values.maximumvalue="40" pie.dispattr.textcolor="16711680"'
                           ' legend.dispattr.textcolor="65280"'), "GetGraphType", "GetAxis 2", "GetDisplayDef 9")
        checks.equal("a pie", got[1], "12")
        checks.true(f"the maximum alone: {got[2]}", " min=0 max=40 " in got[2])
        checks.true(f"the pie block as element 9: {got[3]}", got[3].startswith("0\ttext=16711680 "))
        got = calls(report(folder, "pie3d.srd", 'graphtype="17" category="dept" values="sum(amount for graph)"'
                           ' pie.dispattr.displayexpression="\'p\'" legend.dispattr.textcolor="65280"'),
                    "GetGraphType", "GetDisplayDef 9")
        checks.equal("a 3-D pie", got[1], "14")
        checks.true(f"the legend block with the pie's text: {got[2]}",
                    got[2].startswith("0\ttext=65280 ") and got[2].endswith(" expression='p'"))

        # Each build tells the host (notification 2328) with the object's name as its text.
        _, out = kxcheck.run("gvtool", report(folder, "told.srd", 'category="dept" values="amount"'),
                             "--on", "2328", "0", "--graph-of", "g", "300", "200")
        checks.equal("notification 2328", out.rstrip("\n").split("\n")[-2:], ["EVENT 2328 0 0", "0"])

        # The host's sample display (external slot 92): the graph shows sample data, not the rows.
        path = report(folder, "sample.srd", 'graphtype="2" category="dept" values="sum(amount for graph)"')
        got = calls(path, "CategoryCount", "CategoryName 1", before=("--sample-display", "1"))
        checks.equal("sample display", got, ["0", "5", "A"])

        # No graph object of that name; the text object is none either.
        _, out = kxcheck.run("gvtool", report(folder, "none.srd", 'category="dept" values="amount"'),
                             "--graph-of", "nothing", "300", "200")
        checks.equal("no such graph", out.rstrip("\n").split("\n")[-1], "-1")

        # The whole-report graph is kept: the same handle again, its points unchanged.
        path = report(folder, "kept.srd", 'graphtype="2" category="dept" values="sum(amount for graph)"')
        _, out = kxcheck.run("gvtool", path, "--graph-of", "g", "300", "200", "--bgr", "DataCount 1",
                             "--graph", "2", "100", "100", "--graph-of", "g", "300", "200", "--bgr", "DataCount 1")
        checks.equal("kept after --graph", out.rstrip("\n").split("\n")[-5:], ["0", "3", "0", "0", "3"])

        # Painted inside the report: the summary band's graph is drawn over the report's white.
        bmp = os.path.join(folder, "report.bmp")
        _, out = kxcheck.run("gvtool", report(folder, "paint.srd",
                                              'graphtype="2" category="dept" values="sum(amount for graph)"'
                                              ' backcolor="65535"'),
                             "--paint", kxcheck.windows_path(bmp), "400x300")
        picture = Bmp(bmp)
        inside = [picture.at(x, y) for y in range(20, 180, 10) for x in range(20, 280, 10)]
        checks.true(f"the graph's yellow back colour fills its area: {set(inside)}",
                    inside.count((255, 255, 0)) > len(inside) // 2)
        checks.true("nothing left unpainted in the graph", MAGENTA not in inside)
        checks.true(f"coloured columns are drawn: {set(inside)}",
                    any(c not in ((255, 255, 0), (0, 0, 0), (255, 255, 255)) for c in inside))
        if os.environ.get("KX_GRAPH_PNG"):
            picture.save_png(os.environ["KX_GRAPH_PNG"])
    checks.done()


if __name__ == "__main__":
    main()
