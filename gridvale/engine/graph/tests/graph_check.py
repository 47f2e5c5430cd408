"""Graph pictures read on the Linux side: gvtool makes a stand-alone graph, fills it
through the handle functions, paints it into an all-black picture written as a BMP and
prints the draw areas of the layout. The pixels are read here: the background over the
whole picture, pie slice colours at the angles their values give, column and bar lengths
in proportion to their values, stacked columns, columns below a zero baseline, the fill
and shade of software three-dimensional columns; hit tests on the same pictures find the
slice, the bar, the axis label band and the background. With PIL at hand PNG copies are
left beside the BMPs for a look (KX_GRAPH_PNG names the folder)."""
import math
import os
import struct

import kxcheck

WHITE = (255, 255, 255)
# The default series and slice colours 1-3 (red, green, blue), and their half-intensity shades.
PALETTE = {1: (255, 0, 0), 2: (0, 255, 0), 3: (0, 0, 255)}
SHADE = {1: (127, 0, 0)}


class Bmp:
    """A 24-bit bottom-up BMP as gvtool writes it."""

    def __init__(self, path):
        with open(path, "rb") as f:
            data = f.read()
        if data[:2] != b"BM" or len(data) < 54:
            raise AssertionError(f"{path}: not a BMP")
        offset = struct.unpack_from("<I", data, 10)[0]
        self.width, height, _, bits = struct.unpack_from("<iiHH", data, 18)
        if bits != 24 or height <= 0:
            raise AssertionError(f"{path}: {bits} bits, height {height}: not a 24-bit bottom-up BMP")
        self.height = height
        self.stride = (self.width * 3 + 3) & ~3
        if len(data) < offset + self.stride * height:
            raise AssertionError(f"{path}: pixel data cut short")
        self.data = data
        self.offset = offset
        self.path = path

    def at(self, x, y):
        """(r, g, b) at x, y from the top left."""
        row = self.height - 1 - y
        i = self.offset + row * self.stride + x * 3
        b, g, r = self.data[i:i + 3]
        return (r, g, b)

    def column_run(self, x, colour):
        """The rows where column x has the colour: (first, last, count), or None."""
        ys = [y for y in range(self.height) if self.at(x, y) == colour]
        return (ys[0], ys[-1], len(ys)) if ys else None

    def row_run(self, y, colour):
        xs = [x for x in range(self.width) if self.at(x, y) == colour]
        return (xs[0], xs[-1], len(xs)) if xs else None

    def count(self, colour):
        return sum(1 for y in range(self.height) for x in range(self.width) if self.at(x, y) == colour)

    def save_png(self, folder):
        try:
            from PIL import Image
        except ImportError:
            return
        image = Image.new("RGB", (self.width, self.height))
        image.putdata([self.at(x, y) for y in range(self.height) for x in range(self.width)])
        image.save(os.path.join(folder, os.path.basename(self.path)[:-4] + ".png"))


def report_file(folder):
    path = os.path.join(folder, "graph.srd")
    with open(path, "w", encoding="utf-8") as f:
        f.write('release 17;\ngridvale(units=0)\ndetail(height=80)\ntable(column=(type=long name=a dbname="a"))\n')
    return path


def graph_run(folder, name, graph_type, width, height, calls, hits=()):
    """Makes the graph, makes the calls, paints NAME.bmp; the picture, the areas and the
    hit test results (part, series, data index per point)."""
    bmp = os.path.join(folder, name + ".bmp")
    args = [kxcheck.windows_path(report_file(folder)), "--graph", str(graph_type), str(width), str(height)]
    for call in calls:
        args += ["--bgr", call]
    args += ["--graph-paint", kxcheck.windows_path(bmp), "--graph-areas"]
    for x, y in hits:
        args += ["--bgr", f"ObjectAtPoint {x} {y}"]
    _, out = kxcheck.run("gvtool", *args)
    lines = out.strip("\n").split("\n")
    tail = lines[-(2 + len(hits)):]
    if not tail or tail[0] != "0":
        raise AssertionError(f"{name}: the paint answered {tail[:1]}:\n{out}")
    fields = tail[1].split("\t")
    areas = [tuple(int(v) for v in f.split()) for f in fields[:10]]
    centre = tuple(int(v) for v in fields[10].split())
    found = [tuple(int(v) for v in line.split("\t")[1:]) for line in tail[2:]]
    picture = Bmp(bmp)
    png = os.environ.get("KX_GRAPH_PNG")
    if png:
        os.makedirs(png, exist_ok=True)
        picture.save_png(png)
    return picture, areas, centre, found


def series_calls(series):
    """AddSeries and InsertData calls for {name: [values]} over categories C1, C2, ..."""
    calls = []
    count = max(len(v) for v in series.values())
    for i in range(count):
        calls.append(f"InsertCategory s:C{i + 1} 0")
    for index, (name, values) in enumerate(series.items(), start=1):
        calls.append(f"AddSeries {name} 0")
        for position, value in enumerate(values, start=1):
            calls.append(f"InsertData {index} {position} n:{value} 1")
    return calls


def slots(plot_x, plot_width, count):
    """Centres of the column slots of one series: bar width d / (n + (n + 1)), floored."""
    bar = math.floor(plot_width / (count + (count + 1) * 1.0))
    gap = (plot_width - count * bar) / (count + 1)
    return [int(plot_x + gap * (i + 1) + bar * i + bar / 2) for i in range(count)], bar


def close(a, b, tolerance):
    return abs(a - b) <= tolerance


def proportional(inside, longest_inside, value, largest_value):
    """Whether a run of fill pixels (its one-pixel outline on both ends left out) is as
    long as the longest run scaled by the values, within the pixel each end rounds to."""
    return close(inside + 2, (longest_inside + 2) * value / largest_value, 2)


def main():
    checks = kxcheck.Checks()
    with kxcheck.temp_dir() as folder:
        # The background covers the whole picture (a pie without data: no title, legend or axes).
        picture, _, _, found = graph_run(folder, "empty", 12, 160, 120, ["SetTitle \"\""], hits=[(3, 3)])
        others = [(x, y) for y in range(picture.height) for x in range(picture.width) if picture.at(x, y) != WHITE]
        checks.equal("pixels of an empty graph that are not the background", others[:5], [])
        checks.equal("hit on the background", found[0][0], 0)

        # Pie: one series, slices clockwise from the top in palette colours 1-3.
        values = [10, 20, 30]
        picture, areas, (cx, cy, diameter), found = graph_run(
            folder, "pie", 12, 400, 300, series_calls({"S": values}) + ["SetTitle \"\""],
            hits=[])
        checks.true(f"pie diameter {diameter} positive", diameter > 20)
        total, start = sum(values), math.pi / 2
        points = []
        for index, value in enumerate(values, start=1):
            end = start + value / total * 2 * math.pi
            middle = (start + end) / 2
            x = int(cx - math.cos(middle) * diameter / 4)
            y = int(cy - math.sin(middle) * diameter / 4)
            checks.equal(f"pie slice {index} colour at ({x}, {y})", picture.at(x, y), PALETTE[index])
            points.append((x, y))
            start = end
        _, _, _, found = graph_run(folder, "pie_hits", 12, 400, 300, series_calls({"S": values}) + ["SetTitle \"\""],
                                   hits=points + [(2, 2)])
        for index, hit in enumerate(found[:3], start=1):
            checks.equal(f"hit on pie slice {index} (part, series, data)", hit, (2, 1, index))
        checks.equal("hit outside the pie", found[3][0], 0)

        # A three-dimensional pie: every slice shows its colour on the top face.
        picture, areas, _, _ = graph_run(folder, "pie3d", 14, 400, 300, series_calls({"S": values}) + ["SetTitle \"\""])
        above_legend = range(min(areas[1][1], picture.height))  # the legend's boxes have the colours too
        for index in range(1, 4):
            pixels = sum(1 for y in above_legend for x in range(picture.width) if picture.at(x, y) == PALETTE[index])
            checks.true(f"three-dimensional pie slice {index} is drawn ({pixels} pixels)", pixels > 200)

        # Columns: heights in proportion to the values on an axis from 0.
        values = [10, 20, 40]
        calls = series_calls({"S": values}) + ["SetTitle \"\""]
        picture, areas, _, _ = graph_run(folder, "columns", 6, 400, 300, calls)
        plot = areas[9]
        centres, bar = slots(plot[0], plot[2], len(values))
        heights = []
        for index, x in enumerate(centres, start=1):
            run = picture.column_run(x, PALETTE[1])
            checks.true(f"column {index} at x {x} is drawn", run is not None)
            heights.append(run[2] if run else 0)
        if heights[0]:
            for index, (height, value) in enumerate(zip(heights, values), start=1):
                checks.true(f"column {index} height {height} in proportion to {value} (tallest: {max(heights)})",
                            proportional(height, max(heights), value, max(values)))
        # In the label band a label's text is a category label (part 3, its category as data
        # index); the band beside the labels belongs to the category axis.
        band_y = areas[6][1] + areas[6][3] // 2
        hits = [(centres[1], plot[1] + plot[3] - 3), (centres[1], band_y), (plot[0] + 3, band_y)]
        _, _, _, found = graph_run(folder, "column_hits", 6, 400, 300, calls, hits=hits)
        checks.equal("hit on column 2 (part, series, data)", found[0], (2, 1, 2))
        checks.equal("hit on the label of category 2 (part, series, data)", found[1], (3, 0, 2))
        checks.equal("hit on the category label band beside the labels", found[2][0], 10)

        # One series has no legend: its legend area is empty and the graph area takes the
        # room a legend of two series has, down to the bottom margin; no legend box is drawn.
        one, one_areas, _, _ = graph_run(folder, "one_series", 6, 400, 300, calls)
        two, two_areas, _, _ = graph_run(folder, "two_series", 6, 400, 300,
                                         series_calls({"S1": values, "S2": values}) + ["SetTitle \"\""])
        checks.equal("the legend area of one series", one_areas[1][2:], (0, 0))
        checks.true(f"the legend area of two series {two_areas[1]} is not empty", two_areas[1][2] > 0 and two_areas[1][3] > 0)
        checks.equal("the graph area of one series is as wide as with two", one_areas[2][2], two_areas[2][2])
        checks.true(f"the graph area of one series {one_areas[2]} reaches below the two-series legend's top "
                    f"{two_areas[1][1]}", one_areas[2][1] + one_areas[2][3] > two_areas[1][1])
        lx, ly, lw, lh = two_areas[1]
        legend_ink = [(x, y) for y in range(ly, ly + lh) for x in range(lx, lx + lw) if two.at(x, y) == PALETTE[2]]
        checks.true("the two-series legend shows the second series' box", len(legend_ink) > 4)
        below_plot = one_areas[9][1] + one_areas[9][3] + 2
        stray = [(x, y) for y in range(below_plot, one.height) for x in range(one.width)
                 if one.at(x, y) in (PALETTE[1], PALETTE[2])]
        checks.equal("series-coloured pixels below the plot of one series (a legend box)", stray[:5], [])

        # A category found by its text on a numeric category axis: the text is read as a number.
        _, out = kxcheck.run("gvtool", kxcheck.windows_path(report_file(folder)), "--graph", "6", "400", "300",
                             "--bgr", "SetCategoryAxisType 2", "--bgr", "InsertCategory n:5 0", "--bgr",
                             "InsertCategory n:12.5 0", "--bgr", "FindCategory s:5", "--bgr", "FindCategory s:12.5",
                             "--bgr", "FindCategory n:12.5", "--bgr", "FindCategory s:five", "--bgr", "FindCategory s:7")
        checks.equal("FindCategory of texts and a number on a numeric axis", out.strip().split("\n")[-5:],
                     ["1", "2", "2", "-2", "-1"])

        # The title stands in its area, centred, and a hit on its text finds the title.
        picture, areas, _, _ = graph_run(folder, "title", 6, 400, 300, series_calls({"S": values}) + ["SetTitle Sales"])
        tx, ty, tw, th = areas[0]
        ink = [x for y in range(ty, ty + th) for x in range(tx, tx + tw) if picture.at(x, y) != WHITE]
        checks.true(f"the title area {areas[0]} shows the title's text", len(ink) > 20)
        if ink:
            checks.true(f"the title is centred: {min(ink)}..{max(ink)} in {tx}..{tx + tw}",
                        close(min(ink) - tx, tx + tw - 1 - max(ink), 4))
            _, _, _, found = graph_run(folder, "title_hits", 6, 400, 300, series_calls({"S": values}) +
                                       ["SetTitle Sales"], hits=[((min(ink) + max(ink)) // 2, ty + th // 2)])
            checks.equal("hit on the title (part)", found[0][0], 4)

        # Bars: lengths along the horizontal value axis.
        picture, areas, _, _ = graph_run(folder, "bars", 1, 400, 300, calls)
        plot = areas[9]
        rows, _ = slots(plot[1], plot[3], len(values))
        lengths = []
        for y in rows:
            run = picture.row_run(y, PALETTE[1])
            lengths.append(run[2] if run else 0)
        checks.true(f"bars are drawn: {lengths}", all(lengths))
        if all(lengths):
            # Slots run upwards: the first category is the lowest bar.
            ordered = sorted(lengths)
            for length, value in zip(ordered, values):
                checks.true(f"bar length {length} in proportion to {value} (longest {ordered[-1]})",
                            proportional(length, ordered[-1], value, max(values)))

        # Stacked columns: the second series on top of the first, each in proportion.
        stacked = {"S1": [10, 20], "S2": [30, 10]}
        picture, areas, _, _ = graph_run(folder, "stacked", 9, 400, 300,
                                         series_calls(stacked) + ["SetTitle \"\"", "SetLegendLocation 0"])
        plot = areas[9]
        centres, _ = slots(plot[0], plot[2], 2)
        unit = None
        for index, x in enumerate(centres):
            low, high = picture.column_run(x, PALETTE[1]), picture.column_run(x, PALETTE[2])
            checks.true(f"stacked column {index + 1} has both series", low is not None and high is not None)
            if not low or not high:
                continue
            checks.true(f"stacked column {index + 1}: the second series stands on the first", high[1] < low[0] + 2)
            # The parts share the outline between them: each spans its fill and one outline row.
            # Pixels per unit come from the whole first column, the longest span at hand.
            unit = unit or (low[1] - high[0] + 1) / (stacked["S1"][0] + stacked["S2"][0])
            checks.true(f"stacked column {index + 1} lower part {low[2]}",
                        close(low[2] + 1, unit * stacked["S1"][index], 2))
            checks.true(f"stacked column {index + 1} upper part {high[2]}",
                        close(high[2] + 1, unit * stacked["S2"][index], 2))

        # A negative value hangs below the zero baseline.
        picture, areas, _, _ = graph_run(folder, "negative", 6, 400, 300, series_calls({"S": [-10, 20]}) +
                                         ["SetTitle \"\""])
        plot = areas[9]
        centres, _ = slots(plot[0], plot[2], 2)
        down, up = picture.column_run(centres[0], PALETTE[1]), picture.column_run(centres[1], PALETTE[1])
        checks.true("both columns of the negative graph are drawn", down is not None and up is not None)
        if down and up:
            checks.true(f"the negative column {down} starts where the positive one {up} ends",
                        close(down[0], up[1], 2))
            checks.true("the negative column is half the positive one", close((down[2] + 2) * 2, up[2] + 2, 3))

        # Software three-dimensional columns: the front in the fill colour, a side in its shade.
        picture, areas, _, _ = graph_run(folder, "column3d", 7, 400, 300, series_calls({"S": [10, 20, 40]}) +
                                         ["SetTitle \"\"", "SetRender3D 1"])
        checks.true("three-dimensional columns show their fill", picture.count(PALETTE[1]) > 100)
        checks.true("three-dimensional columns show their shade", picture.count(SHADE[1]) > 20)
        _, out = kxcheck.run("gvtool", kxcheck.windows_path(report_file(folder)), "--graph", "7", "200", "150",
                             "--bgr", "SetRender3D 1", "--graph-paint", kxcheck.windows_path(
                                 os.path.join(folder, "render3d.bmp")), "--bgr", "GetRender3D")
        checks.equal("the render-3-D request after a paint", out.strip().split("\n")[-1], "0")
    checks.done()


if __name__ == "__main__":
    main()
