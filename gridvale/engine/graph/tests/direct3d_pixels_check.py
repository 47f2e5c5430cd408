# kx_add_test: SCREEN SHARDS 3
"""Three-dimensional graphs drawn by the real kxchart3d under the X display, read back from
gvtool's BMPs: columns in their series colours with caps darker than their lit fronts and a
hit on the tallest naming its series and item, 3D Pie slices in proportion to their values,
bars as long as their values, lines and areas in their colours, an overlay series as a
ribbon over the columns, a translucent area point letting the background through, pie labels
on leader lines, and a chart larger than one 641 x 480 tile without a seam where the tiles
meet. PNG copies go to KX_GRAPH_PNG when it names a folder."""
import os
import random

import kxcheck

from direct3d_check import areas_of, gvtool
from graph_check import series_calls


def reddish(c):
    return c[0] > c[1] + 60 and c[0] > c[2] + 60


def greenish(c):
    return c[1] > c[0] + 60 and c[1] > c[2] + 60


def bluish(c):
    return c[2] > c[0] + 60 and c[2] > c[1] + 60


def brightness(c):
    return sum(c)


def runs(picture, x, wanted, top, bottom):
    """The runs (first, last) of rows in column x whose colour is wanted."""
    found, start = [], None
    for y in range(top, bottom):
        if wanted(picture.at(x, y)):
            if start is None:
                start = y
        elif start is not None:
            found.append((start, y - 1))
            start = None
    if start is not None:
        found.append((start, bottom - 1))
    return found


def count(picture, wanted, top, bottom):
    return sum(1 for y in range(top, bottom) for x in range(picture.width) if wanted(picture.at(x, y)))


def above_legend(lines, picture):
    """The rows above the legend (whose boxes have the series colours too), all without one."""
    legend = areas_of(lines[-2])[1]
    return legend[1] if legend[3] > 0 else picture.height


def keep_png(picture):
    folder = os.environ.get("KX_GRAPH_PNG")
    if folder:
        os.makedirs(folder, exist_ok=True)
        picture.save_png(folder)


def paint(folder, graph_type, calls, size=(400, 300)):
    lines, pictures = gvtool(folder, graph_type, calls + ["SetTitle \"\"", "SetRender3D 1"], env={"KX_CHART3D_DIR": ""},
                             size=size)
    keep_png(pictures[0])
    return lines, pictures[0]


def graph_hits(folder, graph_type, calls, points):
    """Paints the graph through the renderer and asks what lies at each point: (part,
    series, item) per point."""
    args = [kxcheck.windows_path(os.path.join(folder, "graph.srd")), "--graph", str(graph_type), "400", "300"]
    for call in calls + ["SetTitle \"\"", "SetRender3D 1"]:
        args += ["--bgr", call]
    args += ["--graph-paint", kxcheck.windows_path(os.path.join(folder, "hits.bmp"))]
    for x, y in points:
        args += ["--bgr", f"ObjectAtPoint {x} {y}"]
    _, out = kxcheck.run("gvtool", *args)
    return [line.split("\t")[1:] for line in out.strip("\n").split("\n")[-len(points):]]


def columns(checks, folder):
    # Columns: two series; S1 red, its third column the tallest.
    lines, picture = paint(folder, 7, series_calls({"S1": [10, 20, 40], "S2": [30, 10, 20]}))
    checks.equal("the renderer drew the graph", lines[-1], "4\t1\t1\t1")
    areas = areas_of(lines[-2])
    legend_top = above_legend(lines, picture)
    checks.true("red columns", count(picture, reddish, 0, legend_top) > 500)
    checks.true("green columns", count(picture, greenish, 0, legend_top) > 500)
    tallest = max(((x, r) for x in range(picture.width) for r in runs(picture, x, reddish, 0, legend_top)),
                  key=lambda xr: xr[1][1] - xr[1][0])
    x, (top, bottom) = tallest
    cap = [picture.at(x, y) for y in range(top, top + 3)]
    front = picture.at(x, (top + bottom) // 2 + 10)
    checks.true(f"the cap {cap} is darker than the lit front {front}",
                max(brightness(c) for c in cap) < brightness(front))
    hit_y = (top + bottom) // 2 + 10
    _, out = kxcheck.run("gvtool", kxcheck.windows_path(os.path.join(folder, "graph.srd")), "--graph", "7", "400",
                         "300", *sum((["--bgr", c] for c in series_calls({"S1": [10, 20, 40], "S2": [30, 10, 20]})
                                      + ["SetTitle \"\"", "SetRender3D 1"]), []),
                         "--graph-paint", kxcheck.windows_path(os.path.join(folder, "hit.bmp")),
                         "--bgr", f"ObjectAtPoint {x} {hit_y}", "--bgr", "ObjectAtPoint 2 2")
    hits = out.strip("\n").split("\n")[-2:]
    checks.equal(f"a hit at ({x}, {hit_y}) on the tallest red column (part, series, item)",
                 hits[0].split("\t")[1:], ["2", "1", "3"])
    checks.equal("a hit on the margin", hits[1].split("\t")[1], "0")


def pie_slices(checks, folder):
    # 3D Pie: 10 : 20 : 30 in red, green and blue. The slice at the back shows its top
    # only, those in front their sides too: the counts keep the order, roughly in proportion.
    lines, picture = paint(folder, 14, series_calls({"S": [10, 20, 30]}))
    legend_top = above_legend(lines, picture)
    red, green, blue = (count(picture, f, 0, legend_top) for f in (reddish, greenish, bluish))
    checks.true(f"pie slices in proportion (red {red}, green {green}, blue {blue})",
                red > 300 and 1.4 < green / red < 4 and 2.2 < blue / red < 6 and green < blue)


def bars(checks, folder):
    # Bars: one series, lengths as 10 : 20 : 40.
    lines, picture = paint(folder, 2, series_calls({"S1": [10, 20, 40]}))
    legend_top = above_legend(lines, picture)
    # Rows through the bars: positive bars grow to the right from the zero line at the
    # left of the plot, so the shortest bar's rows start at the left too.
    rows = []
    for y in range(legend_top):
        xs = [x for x in range(picture.width) if reddish(picture.at(x, y))]
        if xs:
            rows.append((xs[0], xs[-1]))
    if rows:
        left = min(a for a, _ in rows)
        right = max(b for _, b in rows)
        longest = max(b - a for a, b in rows)
        middle = sorted(rows, key=lambda r: r[1] - r[0])[len(rows) // 6]
        checks.true(f"the bars span {left} to {right}, longest {longest}", longest > (right - left) * 0.8)
        checks.true(f"a short bar's row {middle} starts at the left ({left})",
                    middle[0] - left < (right - left) / 3 and middle[1] < left + (right - left) * 0.7)
    else:
        checks.true("bars are drawn", False)


def lines_and_areas(checks, folder):
    # Lines and areas in their series colours.
    for name, graph_type in (("line", 16), ("area", 15)):
        lines, picture = paint(folder, graph_type, series_calls({"S1": [10, 30, 20], "S2": [25, 5, 35]}))
        legend_top = above_legend(lines, picture)
        checks.true(f"{name}s: both series shown",
                    count(picture, lambda c: c[0] > c[1] + 40 and c[0] > c[2] + 40, 0, legend_top) > 100 and
                    count(picture, lambda c: c[1] > c[0] + 40 and c[1] > c[2] + 40, 0, legend_top) > 100)


def overlay(checks, folder):
    # An overlay series goes to the companion line chart: the green series is a ribbon
    # over the red columns, far smaller than its columns were, and hits name it.
    data = series_calls({"S1": [10, 20, 40], "S2": [30, 10, 20]})
    lines, columns = paint(folder, 7, data)
    legend_top = above_legend(lines, columns)
    green_columns = count(columns, greenish, 0, legend_top)
    lines, overlay = paint(folder, 7, data + ["SetSeriesOverlay 2 1"])
    legend_top = above_legend(lines, overlay)
    green_line = count(overlay, greenish, 0, legend_top)
    checks.true(f"the overlay is a ribbon ({green_line} green pixels against {green_columns} as columns)",
                100 < green_line < green_columns / 2)
    checks.true("the red columns stay", count(overlay, reddish, 0, legend_top) > 500)
    on_line = [(x, y) for y in range(legend_top) for x in range(overlay.width)
               if greenish(overlay.at(x, y)) and all(greenish(overlay.at(x + dx, y + dy))
                                                     for dx in (-2, 0, 2) for dy in (-2, 0, 2))]
    if on_line:
        x, y = on_line[len(on_line) // 2]
        hit = graph_hits(folder, 7, data + ["SetSeriesOverlay 2 1"], [(x, y)])[0]
        checks.equal(f"a hit at ({x}, {y}) on the ribbon names the overlay series", hit[:2], ["2", "2"])
    else:
        checks.true("the ribbon has a solid middle", False)


def translucency(checks, folder):
    # Area translucency: a transparency of 25 (alpha 191) on one point makes the series
    # translucent; the white background shows through that point's piece.
    data = series_calls({"S1": [30, 30, 30]})
    lines, opaque = paint(folder, 15, data)
    plot = areas_of(lines[-2])[9]
    lines, translucent = paint(folder, 15, data + ["SetDataTransparency 1 2 25"])

    def paleness(picture):
        middle = range(plot[0] + plot[2] * 2 // 5, plot[0] + plot[2] * 3 // 5)
        found = [min(c[1], c[2]) for c in (picture.at(x, y) for x in middle
                                           for y in range(plot[1], plot[1] + plot[3])) if c[0] > c[2] + 60]
        return sum(found) / len(found) if found else 0

    checks.true(f"the translucent point lets the white through ({paleness(translucent):.1f} against "
                f"{paleness(opaque):.1f})", paleness(translucent) > paleness(opaque) + 10)


def pie_labels(checks, folder):
    # 3D Pie labels: each slice's value on a leader line beside the pie, outside its slices.
    lines, picture = paint(folder, 14, series_calls({"S": [10, 20, 30]}))
    legend_top = above_legend(lines, picture)
    slice_xs = [x for y in range(legend_top) for x in range(picture.width)
                if reddish(picture.at(x, y)) or greenish(picture.at(x, y)) or bluish(picture.at(x, y))]
    left, right = min(slice_xs), max(slice_xs)
    text = [(x, y) for y in range(legend_top) for x in range(picture.width)
            if max(picture.at(x, y)) < 80 and not left <= x <= right]
    leader = [(x, y) for y in range(legend_top) for x in range(picture.width)
              if 90 < picture.at(x, y)[0] < 215 and max(picture.at(x, y)) - min(picture.at(x, y)) < 12]
    checks.true(f"label text beside the pie ({len(text)} pixels) and leader lines ({len(leader)})",
                len(text) > 30 and len(leader) > 30)


def tiles(checks, folder):
    # A chart over four tiles: no seam along the tiles' meeting lines.
    lines, picture = paint(folder, 7, series_calls({"S1": [30, 40, 35, 45, 50, 40]}), size=(1000, 900))
    plot = areas_of(lines[-2])[9]
    checks.true(f"the plot {plot} spans more than one tile", plot[2] > 641 and plot[3] > 480)
    seams = 0
    for x in (plot[0] + 640, plot[0] + 641):
        for y in range(plot[1], plot[1] + plot[3]):
            if reddish(picture.at(x - 2, y)) and reddish(picture.at(x + 2, y)) and not reddish(picture.at(x, y)):
                seams += 1
    for y in (plot[1] + 480, plot[1] + 481):
        for x in range(plot[0], plot[0] + plot[2]):
            if reddish(picture.at(x, y - 2)) and reddish(picture.at(x, y + 2)) and not reddish(picture.at(x, y)):
                seams += 1
    checks.equal("pixels of a seam inside the columns", seams, 0)


def random_graphs():
    """Random graphs of every 3-D family: nulls, negatives, zeros, one point, extremes; (type,
    series, calls) of each, drawn in a fixed order."""
    rng = random.Random(45)
    pool = [0, -1, 1, 1e-9, -1e9, 1e9, 1e300, -1e300, 0.5, 42]
    graphs = []
    for k in range(12):
        graph_type = rng.choice([2, 7, 14, 15, 16])
        series = {f"S{j + 1}": [rng.choice(pool) for _ in range(rng.randint(1, 6))]
                  for j in range(rng.randint(1, 4))}
        calls = series_calls(series)
        for j, values in enumerate(series.values(), start=1):
            for i in range(1, len(values) + 1):
                if rng.random() < 0.2:
                    calls.append(f"ClearData {j} {i}")
        graphs.append((graph_type, series, calls))
    return graphs


def random_graph(k):
    """The k-th random graph through the real renderer: the paint answers 0 and the tool ends
    normally."""
    def test(checks, folder):
        graph_type, series, calls = random_graphs()[k]
        lines, _ = paint(folder, graph_type, calls)
        checks.equal(f"random graph {k} of type {graph_type} {series}: the paint's result", lines[-3], "0")
    return test


def main():
    checks = kxcheck.Checks()

    def alone(test):
        """The test as a part standing alone, in a folder of its own."""
        def part():
            with kxcheck.temp_dir() as folder:
                test(checks, folder)
        return part

    # In an order that gives the shares equal work.
    kxcheck.run_share(*map(alone, [columns, translucency, overlay, lines_and_areas, tiles, pie_slices, random_graph(0),
                                   bars, pie_labels, *map(random_graph, (1, 5, 9, 2, 6, 10, 3, 7, 11, 4, 8))]))
    checks.done()


if __name__ == "__main__":
    main()
