# kx_add_test: SCREEN
"""The 3-D page viewport through the real kxchart3d under the X display: one page seen
straight on in orthographic projection stands in the middle of the window at the page size
the settings give, showing its rows, and nothing is drawn outside it."""
import os
import struct

import kxcheck

ROWS = ", ".join(str(n) for n in range(1, 41))


def main():
    checks = kxcheck.Checks()
    with kxcheck.temp_dir() as folder:
        path = os.path.join(folder, "page.srd")
        with open(path, "w", encoding="utf-8") as f:
            f.write("release 17;\ngridvale(units=1 processing=0)\n"
                    "header(height=0) detail(height=20) summary(height=0) footer(height=0)\n"
                    'table(column=(type=long name=n dbname="n") retrieve="select n from t")\n'
                    "viewport3d(camera.distance=500 camera.elevation=0 camera.rotation=0 pages.width=200 "
                    'pages.height=150 quality=1 orthogonal=1 pages.total.visible="1" pages.focal.position="1")\n'
                    'column(band=detail id=1 x="2" y="2" height="16" width="60" name=n)\n'
                    f"data({ROWS})\n")
        bmp = os.path.join(folder, "page.bmp")
        saved = os.environ.get("KX_CHART3D_DIR")
        os.environ["KX_CHART3D_DIR"] = ""
        try:
            kxcheck.run("gvtool", kxcheck.windows_path(path), "--paint", kxcheck.windows_path(bmp), "400x300")
        finally:
            if saved is None:
                os.environ.pop("KX_CHART3D_DIR", None)
            else:
                os.environ["KX_CHART3D_DIR"] = saved
        with open(bmp, "rb") as f:
            data = f.read()
        offset = struct.unpack_from("<I", data, 10)[0]
        width, height = struct.unpack_from("<ii", data, 18)
        stride = (width * 3 + 3) & ~3

        def dark(x, y):
            i = offset + (height - 1 - y) * stride + x * 3
            return sum(data[i:i + 3]) < 600

        points = [(x, y) for y in range(height) for x in range(width) if dark(x, y)]
        checks.true(f"the page's rows are drawn ({len(points)} dark pixels)", len(points) > 100)
        if points:
            left, right = min(p[0] for p in points), max(p[0] for p in points)
            top, bottom = min(p[1] for p in points), max(p[1] for p in points)
            # The page covers x 100-300, y 75-225; its numbers stand in its left column.
            checks.true(f"the rows lie inside the page ({left}, {top}) - ({right}, {bottom})",
                        left >= 95 and right <= 305 and top >= 70 and bottom <= 230)
            checks.true(f"the page is 150 pixels high: its rows run from {top} to {bottom}", bottom - top >= 120)
    checks.done()


if __name__ == "__main__":
    main()
