"""The stand-alone graph table (ordinal 104) through gvtool --gt: slots called on the
tool's table object with sentinel outs (77), so a slot that must write nothing shows
77; which setters invalidate the host window (--host-dirty); the clamps and refusals
the slots pass on; value forms and their order on scatter graphs; and a paint through
slot 54 read back by its pixels."""
import os
import struct

import kxcheck


def report_file(folder):
    path = os.path.join(folder, "graph.srd")
    with open(path, "w", encoding="utf-8") as f:
        f.write('release 17;\ngridvale(units=0)\ndetail(height=80)\ntable(column=(type=long name=a dbname="a"))\n')
    return path


def run(checks, folder, name, cases, extra=()):
    """Each case is (operation words, expected line or None); the lines are compared in order."""
    args = [kxcheck.windows_path(report_file(folder))]
    for words, _ in cases:
        args += list(words)
    args += list(extra)
    _, out = kxcheck.run("gvtool", *args)
    lines = out.rstrip("\n").split("\n")[-len(cases):]
    for (words, want), got in zip(cases, lines):
        if want is not None:
            checks.equal(f"{name}: {' '.join(words)}", got, want)
    return lines


def gt(*words):
    return ("--gt",) + words


DIRTY = ("--host-dirty",)


def main():
    checks = kxcheck.Checks()
    with kxcheck.temp_dir() as folder:
        # Before slot 165 the object holds no graph: every slot answers "no graph" and writes nothing.
        run(checks, folder, "no graph", [
            (gt("164"), "0"),
            (gt("4"), "-1"),
            (gt("10"), "<null>"),
            (gt("3", "i:6"), "-"),
            (gt("134", "&i"), "-1\t77"),
            (gt("98", "i:1", "i:1", "&i", "&i"), "-1\t77\t77"),
            (gt("136", "s:S1", "i:0", "&i", "&i"), "-1\t77\t77"),
            (gt("39"), "1"),
            (gt("52", "s:"), ""),
            (gt("52", "s:copy"), "copy"),
        ])

        # Settings, clamps and which slots repaint the host window.
        run(checks, folder, "settings", [
            (gt("165", "g:type=6"), "1"),
            (gt("164"), "1"),
            (gt("4"), "6"),
            (gt("1", "w:host"), "0"),
            (DIRTY, "0"),
            (gt("23", "i:120"), "-"),
            (DIRTY, "1"),
            (gt("24"), "90"),
            (DIRTY, "0"),
            (gt("29", "i:5"), "-"),
            (gt("30"), "10"),
            (gt("22", "i:1500"), "-"),
            (gt("21"), "999"),
            (gt("3", "i:11"), "-"),
            (gt("20", "i:40"), "-"),
            (gt("19"), "0"),
            (gt("3", "i:1"), "-"),
            (gt("20", "i:40"), "-"),
            (gt("19"), "40"),
            (DIRTY, "1"),
            (gt("35", "i:1"), "1"),
            (gt("36"), "1"),
            (DIRTY, "0"),
            (gt("5", "i:0"), "1"),
            (DIRTY, "0"),
            (gt("9", "s:Hello"), "-"),
            (gt("10"), "Hello"),
            (DIRTY, "1"),
            # With the defaults flag the record's type is not read; without it, it is.
            (gt("165", "g:type=11"), "1"),
            (gt("4"), "6"),
            (gt("10"), "(None)"),
            (gt("165", "g:defaults=0,type=11"), "1"),
            (gt("4"), "11"),
        ])

        # Categories, series, data and styles on a bar graph.
        run(checks, folder, "data", [
            (gt("165", "g:-"), "1"),
            (gt("3", "i:1"), "-"),
            (gt("1", "w:host"), "0"),
            (gt("57", "s:A", "&i"), "1\t1"),
            (gt("57", "s:B", "&i"), "1\t2"),
            (gt("70", "s:S1", "&i"), "1\t1"),
            (gt("70", "s:S1", "&i"), "1\t1"),
            (gt("72"), "2"),
            (gt("63", "i:1", "n:5", "s:A", "&i"), "1\t1"),
            (gt("63", "i:1", "n:20", "s:B", "&i"), "1\t2"),
            (gt("91", "i:1", "i:1", "&n"), "1\t5"),
            (gt("73", "i:1", "&s"), "1\tA"),
            (gt("96", "i:1", "i:1", "&s"), "1\t5"),
            (gt("75", "s:S1", "&i"), "1\t2"),
            (gt("75", "s:None", "&i"), "1\t-1"),
            (gt("88", "s:B", "&i"), "1\t2"),
            (gt("89", "s:None", "&i"), "1\t-1"),
            (DIRTY, "1"),
            (gt("121", "i:1", "i:1", "n:42", "s:A"), "0"),
            (DIRTY, "0"),
            (gt("91", "i:1", "i:1", "&n"), "1\t42"),
            (gt("142", "i:1", "i:1", "i:501", "&i"), "1\t-1"),
            (gt("142", "i:1", "i:1", "i:200", "&i"), "1\t0"),
            (gt("98", "i:1", "i:1", "&i", "&i"), "1\t200\t0"),
            (gt("98", "i:9", "i:1", "&i", "&i"), "1\t77\t-2"),
            (gt("147", "i:1", "i:1", "i:77", "&i"), "1\t-1"),
            (gt("152", "s:S1", "i:3", "&i"), "1\t0"),
            (gt("140", "s:S1", "&h", "&i"), "1\t3\t1"),
            (gt("136", "s:None", "i:0", "&i", "&i"), "1\t77\t77"),
            (gt("136", "s:S1", "i:0", "&i", "&i"), "1\t255\t1"),
            (DIRTY, None),
            (gt("156", "i:1", "i:1", "i:101", "&i"), "1\t-1"),
            (DIRTY, "0"),
            (gt("156", "i:1", "i:1", "i:50", "&i"), "1\t1"),
            (DIRTY, "1"),
            (gt("154", "i:1", "i:1", "&i", "&i"), "1\t50\t1"),
            (gt("158", "s:None", "i:20", "&i"), "1\t-1"),
            (gt("131", "i:4", "&i"), "1\t-1"),
            (gt("131", "i:3", "&i"), "1\t0"),
            (gt("134", "&i"), "1\t1"),
            (gt("2"), "0"),
            (gt("134", "&i"), "1\t3"),
            # A file that is not there: the text reader's -2.
            (gt("100", "i:0", "s:data.txt", "i:0", "i:0", "i:0"), "-2"),
        ])

        # Import from a string and from files whose extension chooses the reader (bit 4);
        # a value that is no number stops with -2 and keeps the rows before it.
        data_txt = os.path.join(folder, "DATA.TXT")
        data_csv = os.path.join(folder, "data.Csv")
        with open(data_txt, "w", encoding="utf-8", newline="") as f:
            f.write("F1\tx\t1\r\nF1\ty\t2\r\n")
        with open(data_csv, "w", encoding="utf-8", newline="") as f:
            f.write('F2,"x, y",3.5\r\n')
        run(checks, folder, "import", [
            (gt("165", "g:type=1"), "1"),
            (gt("1", "w:host"), "0"),
            (gt("101", "i:0", "s:S1\ta\t1\nS1\tb\t2\nS2\ta\t3", "i:0", "i:0", "i:0"), "3"),
            (DIRTY, "1"),
            (gt("134", "&i"), "1\t2"),
            (gt("101", "i:0", "s:S1\tc\t4\nS1\td\tmany\nS1\te\t5", "i:0", "i:0", "i:0"), "-2"),
            (gt("75", "s:S1", "&i"), "1\t3"),
            (gt("100", "i:4", "s:" + kxcheck.windows_path(data_txt), "i:0", "i:0", "i:0"), "2"),
            (gt("100", "i:4", "s:" + kxcheck.windows_path(data_csv), "i:0", "i:0", "i:0"), "1"),
            (gt("100", "i:4", "s:data.bin", "i:0", "i:0", "i:0"), "-8"),
            (gt("134", "&i"), "1\t4"),
            # The value as a value record (slots 92 and 95): a number, and the category text.
            # The series list is sorted: F1, F2, S1, S2; the categories a, b, c, x, "x, y", y.
            (gt("89", "s:S1", "&i"), "1\t3"),
            (gt("95", "i:3", "i:2", "i:0", "&v"), "0\tn:2"),
            (gt("92", "i:3", "i:2", "i:0", "i:0", "&v"), "0\ts:b"),
            (gt("92", "i:3", "i:99", "i:1", "i:0", "&v"), "-1\ti:0"),
            (gt("88", "s:x, y", "&i"), "1\t5"),
        ])

        # On a scatter graph the first value argument is the x value.
        run(checks, folder, "scatter", [
            (gt("165", "g:-"), "1"),
            (gt("3", "i:13"), "-"),
            (gt("70", "s:XY", "&i"), "1\t1"),
            (gt("62", "i:1", "n:5", "n:7", "&i"), "1\t1"),
            (gt("90", "i:1", "i:1", "i:0", "&n"), "1\t5"),
            (gt("91", "i:1", "i:1", "&n"), "1\t7"),
        ])

        # Slot 54 paints the graph: a white background over the picture.
        bmp = os.path.join(folder, "table.bmp")
        lines = run(checks, folder, "paint", [
            (gt("165", "g:type=6"), "1"),
            (gt("2"), "0"),
            (("--gt-paint", kxcheck.windows_path(bmp), "200", "150"), "0"),
        ])
        with open(bmp, "rb") as f:
            data = f.read()
        offset = struct.unpack_from("<I", data, 10)[0]
        width, height = struct.unpack_from("<ii", data, 18)
        checks.equal("painted picture size", (width, abs(height)), (200, 150))
        stride = (width * 3 + 3) & ~3
        corner = data[offset + (abs(height) - 1) * stride:offset + (abs(height) - 1) * stride + 3]
        checks.equal("the top left pixel is the white background", tuple(corner), (255, 255, 255))
        colours = {data[offset + r * stride + 3 * x:offset + r * stride + 3 * x + 3]
                   for r in range(0, abs(height), 3) for x in range(0, width, 3)}
        checks.true(f"the sample columns show their colours ({len(colours)} colours)", len(colours) >= 4)
    checks.done()


if __name__ == "__main__":
    main()
