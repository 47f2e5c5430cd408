"""The Direct3D chart bridge and builders seen from outside: gvtool paints three-dimensional
graphs with their render-3D request set while the engine binds the recording stand-in
kxchart3d.dll (KX_CHART3D_DIR names its folder), and the recorded calls are read here value
by value. The fallbacks (no renderer, the real renderer without a display, a failing
export, a type that only looks three-dimensional) must give exactly the picture of the
software 3-D drawing."""
import math
import os

import kxcheck

from graph_check import Bmp, report_file, series_calls


def gvtool(folder, graph_type, calls, paints=1, env=None, extra=(), size=(400, 300)):
    """Makes the graph, makes the calls, paints it `paints` times (the calls in `extra` between
    the paints) and gives the output lines and the pictures."""
    args = [kxcheck.windows_path(report_file(folder)), "--graph", str(graph_type), str(size[0]), str(size[1])]
    for call in calls:
        args += ["--bgr", call]
    bmps = []
    for k in range(paints):
        if k > 0:
            for call in extra[k - 1] if k - 1 < len(extra) else ():
                args += ["--bgr", call]
        bmp = os.path.join(folder, f"paint{len(os.listdir(folder))}_{k}.bmp")
        args += ["--graph-paint", kxcheck.windows_path(bmp), "--graph-areas"]
        bmps.append(bmp)
    args += ["--d3d-state"]
    saved = {key: os.environ.get(key) for key in (env or {})}
    os.environ.update(env or {})
    try:
        _, out = kxcheck.run("gvtool", *args)
    finally:
        for key, value in saved.items():
            if value is None:
                os.environ.pop(key, None)
            else:
                os.environ[key] = value
    lines = out.strip("\n").split("\n")
    return lines, [Bmp(b) for b in bmps]


def areas_of(line):
    fields = line.split("\t")
    return [tuple(int(v) for v in f.split()) for f in fields[:10]]


def recorded(path):
    with open(path, encoding="utf-8") as f:
        return [line.rstrip("\n").split("\t") for line in f]


def same_picture(a, b):
    return a.width == b.width and a.height == b.height and a.data[a.offset:] == b.data[b.offset:]


def main():
    checks = kxcheck.Checks()
    recorder = kxcheck.windows_path(os.path.join(kxcheck.BIN, "recorder"))
    with kxcheck.temp_dir() as folder:
        record = os.path.join(folder, "record.txt")
        env = {"KX_CHART3D_DIR": recorder, "KX_CHART3D_RECORD": kxcheck.windows_path(record)}

        # 3D Column, two series over three categories: a negative value, a null point, a
        # point at transparency 25.
        data = series_calls({"S1": [10, -20, 30], "S2": [40, 50, 60]})
        data += ["ClearData 2 2", "SetDataTransparency 1 3 25", "SetTitle \"\"", "SetRender3D 1"]
        lines, _ = gvtool(folder, 7, data, paints=3, env=env, extra=[["SetRotation 30"], ["SetDepth 50"]])
        checks.equal("bridge state, loads, charts built, chart held", lines[-1], "4\t1\t2\t1")
        plot = areas_of(lines[-2])[9]
        calls = recorded(record)
        names = [c[0] for c in calls]
        checks.equal("the first call", names[:2], ["CreateSession", "CreateColumnChart"])
        create = calls[1]
        left, top, width, height = plot
        jx, jy = left + width / 2, top + height / 2
        checks.equal("chart session and series count", create[1:3], ["s1", "2"])
        checks.equal("values start = -end about the plot's centre",
                     (float(create[3]), float(create[4])), (top - jy, top + height - jy))
        checks.equal("category range and count", (float(create[11]), float(create[12]), create[13]),
                     (left - jx, left + width - jx, "3"))
        # Builders call in order: chart, tics and titles, series and items, view, background, show.
        first_series = names.index("CreateColumnChartSeries")
        checks.true("tics before the series",
                    all(n.startswith("CreateCartesianChart") for n in names[2:first_series]))
        checks.equal("three titles", sum(1 for n in names[2:first_series] if n.endswith("AxisTitle")), 3)
        # The value labels from the axis minimum up, one interval apart, indexes from 0.
        values = [c for c in calls if c[0] == "CreateCartesianChartValuesTic" and c[1] == "c1"]
        checks.equal("value tics from the minimum up", [(int(v[2]), float(v[3].strip('"'))) for v in values],
                     [(k, -20.0 + 20 * k) for k in range(5)])
        checks.equal("one interval between neighbouring value tics", create[14], str(len(values) - 1))
        series = [c for c in calls if c[0] == "CreateColumnChartSeries" and c[1] == "c1"]
        checks.equal("series from the last to the first", [s[2] for s in series], ["2", "1"])
        columns = [c for c in calls if c[0] == "CreateColumn" and c[1] == "c1"]
        checks.equal("the null point is left out", [(c[2], c[3]) for c in columns],
                     [("2", "1"), ("2", "3"), ("1", "1"), ("1", "2"), ("1", "3")])
        positions = {(c[2], c[3]): float(c[4]) for c in columns}
        pitch = positions[("1", "2")] - positions[("1", "1")]
        checks.true("the null point keeps its place",
                    abs(positions[("2", "3")] - positions[("2", "1")] - 2 * pitch) <= 1)
        alpha = {(c[2], c[3]): c[8] for c in columns}
        checks.equal("alpha of transparency 25 and of none", (alpha[("1", "3")], alpha[("1", "1")]), ("191", "255"))
        origin = float(create[5])
        negative = next(c for c in columns if (c[2], c[3]) == ("1", "2"))
        positive = next(c for c in columns if (c[2], c[3]) == ("1", "1"))
        checks.true(f"a positive column starts at the zero line ({positive[5]} vs {origin})",
                    float(positive[5]) == origin and float(positive[6]) > 0)
        checks.true(f"a negative column reaches below the zero line ({negative[5]} vs {origin})",
                    float(negative[5]) > origin and float(negative[6]) > 0)
        shows = [c for c in calls if c[0] == "ShowChart"]
        checks.equal("shown three times", len(shows), 3)
        checks.equal("the show rectangle is the plot", shows[-1][2:], ["dc", str(left), str(top), str(width), str(height)])
        views = [c for c in calls if c[0] == "SetView"]
        checks.true("the rotation keeps the chart and sets its view",
                    views[1][1] == "c1" and math.isclose(float(views[1][3]), -30 * 6.283184 / 360, rel_tol=1e-5))
        checks.equal("the depth rebuilds the chart", [c[:2] for c in calls if c[0] in ("DestroyChart",
                                                                                      "CreateColumnChart")],
                     [["CreateColumnChart", "s1"], ["DestroyChart", "c1"], ["CreateColumnChart", "s1"]])

        # 3D Pie of three series: rings of equal area from the outer one in, slices from the
        # top, explode 50 at 90 degrees.
        os.remove(record)
        data = series_calls({"A": [1, 1], "B": [1, 3], "C": [2, 2]}) + ["SetTitle \"\"", "SetRender3D 1",
                                                                          "SetDataPieExplode 3 1 50"]
        gvtool(folder, 14, data, env=env)
        calls = recorded(record)
        rings = [c for c in calls if c[0] == "CreatePieChartSeries"]
        checks.equal("rings from the outer series in", [r[2] for r in rings], ["3", "2", "1"])
        radius = float(rings[0][4])
        checks.true("ring radii R sqrt(2/3) and R sqrt(1/3)",
                    abs(float(rings[1][4]) - round(radius * math.sqrt(2 / 3))) <= 1 and
                    abs(float(rings[2][4]) - round(radius * math.sqrt(1 / 3))) <= 1)
        checks.equal("each ring a slab lower", int(rings[0][5]) - int(rings[1][5]), int(rings[1][6]))
        slices = [c for c in calls if c[0] == "CreatePieSlice"]
        b = [s for s in slices if s[2] == "2"]
        checks.true("series B from 90 degrees, a quarter then three quarters",
                    math.isclose(float(b[0][4]), 1.570796, rel_tol=1e-5) and
                    math.isclose(float(b[0][5]), 0.25 * 6.283184 + 1.570796, rel_tol=1e-5) and
                    math.isclose(float(b[1][5]), 6.283184 + 1.570796, rel_tol=1e-5))
        c1 = next(s for s in slices if s[2] == "3" and s[3] == "1")
        middle = (float(c1[4]) + float(c1[5])) / 2
        # The distance is half the ring's radius before it is rounded for the ring.
        checks.true(f"explode 50 at the middle angle: {c1[6:8]}",
                    abs(int(c1[6]) - math.cos(middle) * radius / 2) <= 1 and int(c1[7]) == 0)
        checks.equal("only the first slice of each series is labelled",
                     [s[11] != "<null>" for s in slices], [True, False, True, False, True, False])

        # Fallbacks draw the software 3-D picture exactly.
        flat_data = series_calls({"S1": [10, 20, 30], "S2": [5, 15, 25]}) + ["SetTitle \"\""]
        _, (software,) = gvtool(folder, 7, flat_data, env={"KX_CHART3D_DIR": kxcheck.windows_path(folder)})
        empty = os.path.join(folder, "empty")
        os.makedirs(empty)
        lines, (missing,) = gvtool(folder, 7, flat_data + ["SetRender3D 1"],
                                   env={"KX_CHART3D_DIR": kxcheck.windows_path(empty)})
        checks.true("without the renderer: the software picture", same_picture(missing, software))
        # The request read before the paint is 1; the bridge clears it.
        lines2, _ = gvtool(folder, 7, flat_data + ["SetRender3D 1"], paints=2,
                           env={"KX_CHART3D_DIR": kxcheck.windows_path(empty)},
                           extra=[["GetRender3D", "SetGraphType 16", "SetRender3D 1"]])
        areas_lines = [i for i, line in enumerate(lines2) if line.count("\t") >= 10]
        checks.equal("without the renderer the request is off after the paint", lines2[areas_lines[0] + 1], "0")
        checks.equal("a 3D Line drawn next loads nothing again", lines2[-1], "1\t1\t0\t0")
        os.remove(record) if os.path.exists(record) else None
        for name, export in (("chart", "CreateColumnChart"), ("column", "CreateColumn"), ("show", "ShowChart")):
            failing = dict(env, KX_CHART3D_FAIL=export)
            lines, (failed,) = gvtool(folder, 7, flat_data + ["SetRender3D 1"], env=failing)
            checks.true(f"a failing {name} gives the software picture", same_picture(failed, software))
            checks.equal(f"a failing {name}: the state stays, no chart is held", lines[-1].split("\t")[::3],
                         ["4", "0"])
        # Column with 3D objects (8) is no 3-D type: nothing reaches the renderer.
        os.remove(record) if os.path.exists(record) else None
        _, (objects_soft,) = gvtool(folder, 8, flat_data, env={"KX_CHART3D_DIR": kxcheck.windows_path(empty)})
        lines, (objects,) = gvtool(folder, 8, flat_data + ["SetRender3D 1"], env=env)
        checks.true("type 8 draws its own picture", same_picture(objects, objects_soft))
        checks.equal("type 8 makes no chart", [c[0] for c in recorded(record) if c[0].startswith("Create")] if
                     os.path.exists(record) else [], [])
        # The real renderer without a display has no session: state 2 and the software picture.
        lines, (nodisplay,) = gvtool(folder, 7, flat_data + ["SetRender3D 1"], env={"KX_CHART3D_DIR": ""})
        if os.environ.get("KX_SCREEN") != "1":
            checks.equal("the real renderer under the null driver", lines[-1], "2\t1\t0\t0")
            checks.true("under the null driver: the software picture", same_picture(nodisplay, software))
    checks.done()


if __name__ == "__main__":
    main()
