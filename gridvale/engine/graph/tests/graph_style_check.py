"""The style, axis, text-element and sample-data functions of the graph handle, called
through gvtool --bgr on a stand-alone graph: each call's printed result (and out values)
against what a host gets, clamps and refusals included, and sample data read back
through the data functions."""
import os

import kxcheck

# The date-time bounds of a record read from an axis without them: zero records.
ZERO_DATES = "dmin=dt:1900-01-00T00:00:00 dmax=dt:1900-01-00T00:00:00"


def report_file(folder):
    path = os.path.join(folder, "graph.srd")
    with open(path, "w", encoding="utf-8") as f:
        f.write('release 17;\ngridvale(units=0)\ndetail(height=80)\ntable(column=(type=long name=a dbname="a"))\n')
    return path


def run_calls(checks, folder, name, graph_type, cases):
    """Makes a graph of the type, makes each call and compares its printed line."""
    args = [kxcheck.windows_path(report_file(folder)), "--graph", str(graph_type), "400", "300"]
    for call, _ in cases:
        args += ["--bgr", call]
    _, out = kxcheck.run("gvtool", *args)
    lines = out.rstrip("\n").split("\n")[-len(cases):]
    for (call, want), got in zip(cases, lines):
        if want is not None:
            checks.equal(f"{name}: {call}", got, want)
    return lines


def columns(series=2, points=3):
    calls = [(f"InsertCategory s:C{p} 0", None) for p in range(1, points + 1)]
    for s in range(1, series + 1):
        calls.append((f"AddSeries S{s} 0", None))
        calls += [(f"InsertData {s} {p} n:{10 * s + p} 1", None) for p in range(1, points + 1)]
    return calls


def main():
    checks = kxcheck.Checks()
    with kxcheck.temp_dir() as folder:
        # Series and point colours: copy on write, a point follows its series until it has its own.
        run_calls(checks, folder, "colours", 6, columns() + [
            ("GetSeriesForeColor 1", "0\t255"),
            ("SetSeriesForeColor 1 255", "1"),
            ("SetSeriesForeColor 1 128", "0"),
            ("GetSeriesForeColor 1", "0\t128"),
            ("GetDataForeColor 1 2", "0\t128"),
            ("SetDataForeColor 1 2 65280", "0"),
            ("GetDataForeColor 1 2", "0\t65280"),
            ("GetDataForeColor 1 1", "0\t128"),
            ("SetSeriesForeColor 1 16711680", "0"),
            ("GetDataForeColor 1 1", "0\t16711680"),
            ("GetDataForeColor 1 2", "0\t65280"),
            ("SetDataPattern 1 2 3", "0"),
            ("GetDataPattern 1 2", "0\t3"),
            ("ResetDataColors 1 2", "0"),
            ("GetDataForeColor 1 2", "0\t16711680"),
            ("GetDataPattern 1 2", "0\t0"),
            ("GetSeriesForeColor 9", "-1\t0"),
            ("GetDataForeColor 1 9", "-1\t0"),
            ("SetSeriesLineColor 2 128", "0"),
            ("GetSeriesLineColor 2", "0\t128"),
            ("GetDataLineColor 2 1", "0\t128"),
            ("GetSeriesLineColor 9", "-2\t0"),
            ("SetBackColor 12345", "0"),
            ("SetBackColor 12345", "1"),
            ("SetBackColorAlways 12345", "1"),
            ("GetBackColor", "12345"),
        ])

        # Line styles, symbols, overlay, explode, transparency and labels with their refusals.
        run_calls(checks, folder, "styles", 6, columns() + [
            ("SetSeriesLineStyleWidth 1 2 3", "0"),
            ("GetSeriesLineStyleWidth 1", "0\t2\t3"),
            ("GetSeriesLineStyle 1", "0\t770"),
            ("GetDataLineStyle 1 1", "0\t770"),
            ("GetDataLineStyleWidth 1 1", "0\t2\t3"),
            ("SetDataLineStyle 1 1 1", "0"),
            ("GetDataLineStyle 1 1", "0\t1"),
            ("GetDataLineStyle 1 9", "0\t99"),
            ("GetDataLineStyle 9 1", "-2\t99"),
            ("SetSeriesLineStyleWidth 1 5 3", "0"),
            ("GetSeriesLineStyle 1", "0\t5"),
            ("SetSeriesSymbol 1 4", "0"),
            ("SetSeriesSymbol 1 77", "-1"),
            ("GetSeriesSymbol 1", "0\t4"),
            ("GetDataSymbol 1 2", "0\t4"),
            ("SetDataSymbol 1 2 7", "0"),
            ("SetDataSymbol 1 2 77", "-1"),
            ("GetDataSymbol 1 2", "0\t7"),
            ("GetDataSymbol 1 9", "0\t99"),
            ("GetDataSymbol 9 1", "-2\t99"),
            ("SetSeriesOverlay 2 1", "0"),
            ("GetSeriesOverlay 2", "0\t1"),
            ("GetSeriesLineStyle 2", "0\t0"),
            ("GetSeriesSymbol 2", "0\t2"),
            ("SetDataPieExplode 1 1 501", "-1"),
            ("SetDataPieExplode 1 1 -5", "-1"),
            ("SetDataPieExplode 1 1 500", "0"),
            ("GetDataPieExplode 1 1", "0\t500"),
            ("GetDataPieExplode 9 1", "-2\t0"),
            ("SetDataTransparency 1 1 101", "-1"),
            ("SetDataTransparency 1 1 -2", "-1"),
            ("SetDataTransparency 1 1 40", "0"),
            ("SetDataTransparency 1 2 0", "0"),
            ("GetDataTransparency 1 1", "0\t40"),
            ("SetSeriesTransparency 1 30", "30"),
            ("GetDataTransparency 1 1", "0\t30"),
            ("GetDataTransparency 1 2", "0\t0"),
            ("SetDataTransparency 1 3 60", "0"),
            ("ResetDataTransparency 1 3", "0"),
            ("GetDataTransparency 1 3", "0\t30"),
            ("SetDataLabels 1 1 5", "0"),
            ("GetDataLabels 1 1", "0\t1"),
            ("SetSeriesLabels 1 0", "0"),
            ("GetDataLabels 1 1", "0\t0"),
            ("GetSeriesLabels 1", "0\t0"),
        ])

        # Overlays are refused on line graphs; series 14 and 27 take symbol 1 (the wrapping).
        line = [(f"AddSeries L{n:02d} 0", None) for n in range(1, 28)]
        run_calls(checks, folder, "line", 11, line + [
            ("SetSeriesOverlay 1 1", "1"),
            ("GetSeriesOverlay 1", "0\t0"),
            ("GetSeriesSymbol 13", "0\t13"),
            ("GetSeriesSymbol 14", "0\t1"),
            ("GetSeriesSymbol 27", "0\t1"),
        ])

        # A pie point that kept its series' fill reports the palette colour of its index.
        run_calls(checks, folder, "pie", 12, columns(1, 3) + [
            ("GetDataForeColor 1 2", "0\t65280"),
            ("GetDataShadeColor 1 2", "0\t32512"),
            ("SetDataForeColor 1 2 255", "1"),
            ("SetDataForeColor 1 2 128", "0"),
            ("GetDataForeColor 1 2", "0\t128"),
        ])

        # Axes: number bounds, ranges refused on a text axis, round-to units, the whole record.
        run_calls(checks, folder, "axes", 6, columns() + [
            # Autoscaled: no bounds, the date-time records zero.
            ("GetAxis 2", "0\tlabel=(None) autoscale=1 min=0 max=0 roundto=0 major=0 minor=0 "
                          "styles=0,0,0,0,5,5,5,5,0,2,0 shade=0 type=2 unit=0 every=0 " + ZERO_DATES),
            ("SetAxisAutoscale 2 0", "0"),
            ("SetAxisRange 2 n:10 n:20", "0"),
            ("SetAxisMaximum 2 n:5", "-1"),
            ("SetAxisMinimum 2 n:25", "-1"),
            ("SetAxisMaximum 2 null", "-1"),
            ("SetAxisRoundTo 2 2.5", "0"),
            ("SetAxisMajorDivisions 2 4", "0"),
            ("SetAxisMajorGrid 2 1", "0"),
            ("SetAxisLabel 2 Amount", "0"),
            ("GetAxis 2", "0\tlabel=Amount autoscale=0 min=10 max=20 roundto=2.5 major=4 minor=0 "
                          "styles=0,0,0,0,5,1,5,5,0,2,0 shade=0 type=2 unit=0 every=0 " + ZERO_DATES),
            ("SetAxisRange 1 n:1 n:2", "1"),
            ("SetAxisLabel 3 X", "-1"),
            ("SetAxisRoundToUnit 2 8", "0"),
            ("SetAxisRoundToUnit 2 2", "-1"),
            ("SetAxisRoundToUnit 1 9", "0"),
            ("SetAxis 2 autoscale=0,min=1,max=3,label=Again,majorgrid=2", "0"),
            ("GetAxis 2", None),
            ("SetCategoryAxisType 5", None),
            ("SetAxisRoundToUnit 1 2", "-1"),
            ("SetAxisRoundToUnit 1 5", "0"),
        ])
        lines = run_calls(checks, folder, "axis record", 6, columns() + [
            ("GetAxis 2", None),
            ("SetAxis 2 autoscale=0,min=1,max=3,label=Again,majorgrid=2", None),
            ("GetAxis 2", None),
        ])
        checks.true(f"the axis record set whole comes back: {lines[-1]}",
                    "label=Again autoscale=0 min=1 max=3" in lines[-1] and "styles=0,0,0,0,5,2,5,5,0,2,0" in lines[-1])

        # Date-time bounds with the codes of the header.
        run_calls(checks, folder, "dates", 6, [
            ("SetCategoryAxisType 3", "0"),
            ("SetAxisMaximumDateTime 1 dt:2024-02-29T13:45:10", "-1"),
            ("SetAxisMinimumDateTime 1 dt:2024-01-01T00:00:00", "0"),
            ("SetAxisMaximumDateTime 1 dt:2023-12-31T00:00:00", "-4"),
            ("SetAxisMaximumDateTime 1 dt:2024-02-29T13:45:10", "0"),
            ("SetAxisMinimumDateTime 1 dt:2024-03-01T00:00:00", "-3"),
            ("SetAxisRangeDateTime 1 dt:2024-05-01T00:00:00 dt:2024-04-01T00:00:00", "-3"),
            ("SetAxisRangeDateTime 1 null dt:2024-04-01T00:00:00", "-1"),
            ("SetAxisRangeDateTime 1 d:2024-03-01 d:2024-04-01", "0"),
            ("SetAxisAutoscale 1 0", "0"),
            ("GetAxis 1", None),
        ])

        # Text elements: the record round trip, the legend under 0 and 8, unknown elements.
        run_calls(checks, folder, "elements", 6, [
            ("GetDisplayDef 10", "-1\t" + "text=0 back=0 pattern=0 autosize=0 align=0 height=0 weight=0 face= "
                                          "format= expression="),
            ("SetDisplayDef 10 -", "-1"),
            ("GetDisplayDef 1", None),
            ("SetDisplayDef 1 autosize=0,height=-24,text=255,align=2", "0"),
            ("GetDisplayDef 1", None),
            ("SetDisplayFontHeight 8 -18", "0"),
            ("SetDisplayFontHeight 11 -18", "-1"),
        ])
        lines = run_calls(checks, folder, "element record", 6, [
            ("GetDisplayDef 1", None),
            ("SetDisplayDef 1 autosize=0,height=-24,text=255,align=2", None),
            ("GetDisplayDef 1", None),
            ("GetDisplayDef 0", None),
            ("SetDisplayDef 8 autosize=0,height=-30", None),
            ("GetDisplayDef 0", None),
        ])
        checks.true(f"the title record comes back: {lines[2]}",
                    "text=255" in lines[2] and "autosize=0 align=2 height=-24" in lines[2])
        checks.true(f"element 0 is the legend: {lines[5]}", "height=-30" in lines[5])

        # Sample data: one series or three, on the data functions.
        run_calls(checks, folder, "sample", 6, [
            ("SetSampleData 0", "0"),
            ("SeriesCount", "1"),
            ("SeriesName 1", "Series 1"),
            ("CategoryCount", "5"),
            ("CategoryName 5", "E"),
            ("GetDataValue 1 1 1", "250"),
            ("GetDataValue 1 5 1", "100"),
            ("SetSampleData 1", "0"),
            ("SeriesCount", "3"),
            ("GetDataValue 3 4 1", "893"),
            # The series sort rebuilds the sample in the new order rather than sorting it.
            ("SetSeriesSort 2", "0"),
            ("SeriesName 1", "Series 3"),
            ("GetDataValue 1 1 1", "689"),
            ("Reset 3", "0"),
            ("SeriesCount", "3"),
            ("CategoryCount", "5"),
            ("DataCount 1", "0"),
            ("Reset 4", "-1"),
        ])
        # A date category axis holds the first of January to May 1995, without time.
        run_calls(checks, folder, "sample dates", 6, [
            ("SetCategoryAxisType 4", "0"),
            ("SetSampleData 0", "0"),
            ("CategoryCount", "5"),
            ("FindCategory d:1995-01-01", "1"),
            ("FindCategory d:1995-05-01", "5"),
        ])
        # Scatter layout 3: series 2 has the x values 10, 45, 30, 62, 17.
        run_calls(checks, folder, "sample scatter", 13, [
            ("SetSampleData 1", "0"),
            ("GetDataValue 2 2 0", "45"),
            ("GetDataValue 2 5 0", "17"),
            ("GetDataValue 3 1 1", "689"),
        ])
    checks.done()


if __name__ == "__main__":
    main()
