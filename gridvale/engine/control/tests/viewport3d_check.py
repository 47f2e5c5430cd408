"""The 3-D page viewport seen from outside: gvtool paints a report with viewport3d(...)
settings while the engine binds the recording stand-in kxchart3d.dll (KX_CHART3D_DIR), and
the recorded viewport calls are read here: slots before the first page disabled, pages at
the page size holding the rows a page of that size holds (slots past the last page
disabled), a click on a later slot turning the stack forward, the per-page transforms and
the camera. Without a renderer the report is painted flat, exactly as without the
settings."""
import os
import struct

import kxcheck

ROWS = ", ".join(str(n) for n in range(1, 41))


PER_PAGE = 'scaling.width="50" rotation.y="30" translation.x="10" transparency="20"'


def report(folder, quality, name="viewport.srd", per_page=PER_PAGE, mouseover=0):
    path = os.path.join(folder, name)
    viewport = ("viewport3d(camera.distance=700 camera.elevation=10 camera.rotation=20 current.page.on.click=1 "
                f"pages.width=200 pages.height=150 quality={quality} orthogonal=0 refresh.on.mouseover={mouseover} "
                f'pages.total.visible="5" pages.focal.position="3" {per_page})\n')
    with open(path, "w", encoding="utf-8") as f:
        f.write("release 17;\ngridvale(units=1 processing=0)\n"
                "header(height=0) detail(height=20) summary(height=0) footer(height=0)\n"
                'table(column=(type=long name=n dbname="n") retrieve="select n from t")\n'
                + viewport +
                'column(band=detail id=1 x="2" y="2" height="16" width="60" name=n)\n'
                f"data({ROWS})\n")
    return path


# Rows, row height, page height, header, footer; the rows the first load's three pages
# start with, and the rows the two pages turned in start with (0: past the last page).
PAGE_CASES = [
    (3, 50, 50, 0, 0, (1, 2, 3), (0, 0)),
    (6, 50, 50, 0, 0, (1, 2, 3), (4, 5)),
    (40, 20, 150, 30, 20, (1, 6, 11), (16, 21)),
    (17, 20, 150, 30, 20, (1, 6, 11), (16, 0)),
]
WHITE = "0x00FFFFFF"


def colour(row):
    """What the recorder gives for the pixel of a row's rectangle; white for no row."""
    return f"0x{row * 20:08X}" if row else WHITE


def paged_report(folder, rows, detail, height, header, footer):
    path = os.path.join(folder, f"paged{rows}.srd")
    with open(path, "w", encoding="utf-8") as f:
        f.write("release 17;\ngridvale(units=1 processing=0)\n"
                f"header(height={header}) detail(height={detail}) summary(height=0) footer(height={footer})\n"
                'table(column=(type=long name=n dbname="n") retrieve="select n from t")\n'
                "viewport3d(camera.distance=700 camera.elevation=10 camera.rotation=20 current.page.on.click=1 "
                f"pages.width=200 pages.height={height} quality=1 orthogonal=0 "
                'pages.total.visible="5" pages.focal.position="3")\n'
                f'rectangle(band=detail x="0" y="0" height="{detail}" width="200" brush.hatch="6" '
                'brush.color="0~tn * 20" pen.color="0~tn * 20" name=r)\n'
                f"data({', '.join(str(n) for n in range(1, rows + 1))})\n")
    return path


def gvtool(folder, path, operations, env):
    saved = {key: os.environ.get(key) for key in env}
    os.environ.update(env)
    try:
        _, out = kxcheck.run("gvtool", kxcheck.windows_path(path), *operations)
    finally:
        for key, value in saved.items():
            if value is None:
                os.environ.pop(key, None)
            else:
                os.environ[key] = value
    return out


def recorded(path):
    if not os.path.exists(path):
        return []
    with open(path, encoding="utf-8") as f:
        return [line.rstrip("\n").split("\t") for line in f]


def pixels(path):
    with open(path, "rb") as f:
        data = f.read()
    offset = struct.unpack_from("<I", data, 10)[0]
    return data[offset:]


def main():
    checks = kxcheck.Checks()
    recorder = kxcheck.windows_path(os.path.join(kxcheck.BIN, "recorder"))
    with kxcheck.temp_dir() as folder:
        record = os.path.join(folder, "record.txt")
        env = {"KX_CHART3D_DIR": recorder, "KX_CHART3D_RECORD": kxcheck.windows_path(record),
               "KX_CHART3D_PAGE": "5"}
        bmp = os.path.join(folder, "first.bmp")
        again = os.path.join(folder, "again.bmp")
        gvtool(folder, report(folder, 1), ["--paint", kxcheck.windows_path(bmp), "400x300",
                                           "--click", "50", "50",
                                           "--paint", kxcheck.windows_path(again), "400x300"], env)
        calls = recorded(record)
        names = [c[0] for c in calls]
        checks.equal("the viewport is made on the session", [c for c in calls if c[0] == "CreateViewportI"],
                     [["CreateViewportI", "s1"]])
        checks.equal("five slots", [c[1:] for c in calls if c[0] == "SetNumberOfPagesI"][:1], [["v1", "5"]])
        first_render = names.index("RenderI") if "RenderI" in names else len(names)
        loading = calls[:first_render]
        checks.equal("current page 1 at focal slot 3: slots 1 and 2 are disabled",
                     [c[2] for c in loading if c[0] == "DisablePageI"], ["1", "2"])
        pages = [c for c in loading if c[0] == "SetPageI"]
        checks.equal("slots 3 to 5 get pages at the page size", [(c[2], c[4], c[5]) for c in pages],
                     [(s, "200", "150") for s in ("3", "4", "5")])
        checks.equal("every slot is transformed: scaling 50 %, rotation 30 about y",
                     [(c[2], c[3], c[4]) for c in loading if c[0] == "ApplyScalingI"],
                     [(str(s), "0.5", "1") for s in range(1, 6)])
        checks.equal("the rotation of each slot", [c[3:6] for c in loading if c[0] == "ApplyRotationI"][:1],
                     [["0", "30", "0"]])
        checks.equal("transparency 20 on each slot", [c[3] for c in loading if c[0] == "SetPageTransparencyI"],
                     ["20"] * 5)
        checks.equal("the camera: distance, rotation, elevation",
                     [c[2:] for c in loading if c[0] == "SetCameraI"], [["700", "20", "10"]])
        checks.equal("background before the render", names.index("SetBackgroundI") < first_render, True)
        after = calls[first_render + 1:]
        checks.equal("a click on slot 5 turns forward by 2", sum(1 for c in after if c[0] == "PagePushBackI"), 2)
        checks.equal("the 40 rows make six pages of seven rows at the page height: pages 4 and 5 come in",
                     [c[1:] for c in after if c[0] in ("PagePushBackI", "DisablePageI")],
                     [["v1", "dc"], ["v1", "dc"]])
        checks.equal("the turned stack is rendered again", sum(1 for c in after if c[0] == "RenderI"), 1)

        # The pages are cut at the page size, whatever the window's: each slot shows the row
        # its page starts with (a row's rectangle has the colour n * 20), and a push past the
        # last page disables the slot it fills.
        for rows, detail, height, header, footer, loaded, pushed in PAGE_CASES:
            os.remove(record)
            gvtool(folder, paged_report(folder, rows, detail, height, header, footer),
                   ["--paint", kxcheck.windows_path(bmp), "400x300", "--click", "50", "50"],
                   dict(env, KX_CHART3D_PIXEL=f"100,{header + detail // 2}"))
            calls = [c for c in recorded(record) if c[0] in ("SetPageI", "DisablePageI", "PagePushBackI", "RenderI")]
            render = [c[0] for c in calls].index("RenderI") if any(c[0] == "RenderI" for c in calls) else len(calls)
            shown = [[c[0], c[-1]] if c[0] == "PagePushBackI" else [c[0], c[2]] + c[6:] for c in calls]
            what = f"{rows} rows of {detail} on pages of {height} (header {header}, footer {footer})"
            checks.equal(what + ": the first load", shown[:render],
                         [["DisablePageI", "1"], ["DisablePageI", "2"]]
                         + [["SetPageI", str(slot), colour(row)] for slot, row in zip((3, 4, 5), loaded)])
            checks.equal(what + ": turned forward by 2", [c for c in shown[render + 1:] if c[0] != "RenderI"],
                         [step for row in pushed for step in
                          ([["PagePushBackI", colour(row)]] if row
                           else [["PagePushBackI", WHITE], ["DisablePageI", "5"]])])

        # A changed per-page setting is rendered again; a changed slot count loads the pages again.
        os.remove(record)
        gvtool(folder, report(folder, 1, "m.srd"), ["--paint", kxcheck.windows_path(bmp), "400x300",
                                                    "--modify", 'gridvale.viewport3d.rotation.y="45"',
                                                    "--paint", kxcheck.windows_path(again), "400x300",
                                                    "--modify", 'gridvale.viewport3d.pages.total.visible="3"',
                                                    "--paint", kxcheck.windows_path(again), "400x300"], env)
        calls = recorded(record)
        renders = [k for k, c in enumerate(calls) if c[0] == "RenderI"]
        checks.equal("each paint after a change renders", len(renders), 3)
        if len(renders) == 3:
            second = calls[renders[0]:renders[1]]
            checks.equal("the new rotation", {tuple(c[3:6]) for c in second if c[0] == "ApplyRotationI"},
                         {("0", "45", "0")})
            checks.equal("the rotation keeps the pages", [c for c in second if c[0] == "SetPageI"], [])
            third = calls[renders[1]:renders[2]]
            checks.equal("the slot count loads the pages again",
                         [c[2] for c in third if c[0] == "SetNumberOfPagesI"], ["3"])

        # The per-page settings read the page they set up, the current page and the page under
        # the pointer, which the report keeps while the viewport paints.
        os.remove(record)
        per_page = ('reflection="v3dpageatpointer()" rotation.y="v3dgetpage() * 10" '
                    'transparency="v3dcurrentpage()"')
        out = gvtool(folder, report(folder, 1, "p.srd", per_page, mouseover=1),
                     ["--paint", kxcheck.windows_path(bmp), "400x300",
                      "--send", "512", "0", str(50 | 50 << 16),
                      "--paint", kxcheck.windows_path(again), "400x300",
                      "--click", "50", "50",
                      "--paint", kxcheck.windows_path(again), "400x300",
                      "--describe", "evaluate('v3dgetpage()', 1)",
                      "--describe", "evaluate('v3dcurrentpage()', 1)",
                      "--describe", "evaluate('v3dpageatpointer()', 1)"], env)
        calls = recorded(record)
        renders = [k for k, c in enumerate(calls) if c[0] == "RenderI"]
        checks.equal("a move onto a page and a click each render again", len(renders), 3)
        if len(renders) == 3:
            paints = [calls[:renders[0]], calls[renders[0]:renders[1]], calls[renders[1]:renders[2]]]
            checks.equal("each slot is rotated by its own page number",
                         [[[c[2], c[4]] for c in p if c[0] == "ApplyRotationI"] for p in paints],
                         [[[str(s), str(s * 10)] for s in range(1, 6)]] * 3)
            checks.equal("the page under the pointer: none, then the one the mouse moved onto",
                         [{c[3] for c in p if c[0] == "SetPageReflectionI"} for p in paints], [{"0"}, {"5"}, {"5"}])
            checks.equal("the current page: 1, then 3 once the click turned forward by 2",
                         [{c[3] for c in p if c[0] == "SetPageTransparencyI"} for p in paints],
                         [{"1"}, {"1"}, {"3"}])
        checks.equal("outside a paint no page is being set up; the current page and the page under the "
                     "pointer stay", out.splitlines()[-3:], ["0", "3", "5"])

        # Without mouseover tracking a move renders nothing; a resize makes the viewport again
        # at the new client size.
        os.remove(record)
        gvtool(folder, report(folder, 1, "r.srd"), ["--paint", kxcheck.windows_path(bmp), "400x300",
                                                    "--send", "512", "0", str(50 | 50 << 16),
                                                    "--paint", kxcheck.windows_path(again), "400x300",
                                                    "--paint", kxcheck.windows_path(again), "500x350"], env)
        calls = recorded(record)
        renders = [k for k, c in enumerate(calls) if c[0] == "RenderI"]
        checks.equal("the move asks for no page and renders nothing",
                     ([c for c in calls if c[0] == "PageUnderMouseI"], len(renders)), ([], 2))
        if len(renders) == 2:
            resized = calls[renders[0] + 1:renders[1]]
            checks.equal("the resize destroys the viewport and makes another",
                         [c[:2] for c in resized if c[0] in ("DestroyI", "CreateViewportI")],
                         [["DestroyI", "v1"], ["CreateViewportI", "s1"]])
            checks.equal("the new viewport's background is the new client size",
                         [c[1:] for c in resized if c[0] == "SetBackgroundI"], [["v2", "dc", "500", "350"]])

        # Without a renderer the report is painted flat, as it is without the settings.
        empty = os.path.join(folder, "empty")
        os.makedirs(empty)
        flat, plain = os.path.join(folder, "flat.bmp"), os.path.join(folder, "plain.bmp")
        gvtool(folder, report(folder, 1, "a.srd"), ["--paint", kxcheck.windows_path(flat), "400x300"],
               {"KX_CHART3D_DIR": kxcheck.windows_path(empty)})
        gvtool(folder, report(folder, 0, "b.srd"), ["--paint", kxcheck.windows_path(plain), "400x300"],
               {"KX_CHART3D_DIR": kxcheck.windows_path(empty)})
        checks.true("without a renderer the viewport paints the report flat", pixels(flat) == pixels(plain))
        # A failing render drops the viewport: the report is painted flat.
        failed = os.path.join(folder, "failed.bmp")
        gvtool(folder, report(folder, 1, "c.srd"), ["--paint", kxcheck.windows_path(failed), "400x300"],
               dict(env, KX_CHART3D_FAIL="RenderI"))
        checks.true("a failing render paints the report flat", pixels(failed) == pixels(plain))
    checks.done()


if __name__ == "__main__":
    main()
