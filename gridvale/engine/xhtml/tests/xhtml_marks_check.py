"""What a plain XHTML page shows in headless Chromium: gvtool writes the page of a report whose
current row is marked by a focus rectangle, with a red line in its header. The four sides of the
marker stand round the row whose input takes the focus (round the controls the row holds) and
follow the focus to the next row; a
screenshot shows the line in its pen's red, not the browser's grey."""
import os
import subprocess

from PIL import Image

import kxcheck
from xhtml_client_check import chromium, plain_page, probe_page
from xhtml_pages_check import wrapped

REPORT = (
    'release 17;\ngridvale(units=1 processing=0 color=16777215)\nheader(height=30)\ndetail(height=24)\n'
    'table(column=(type=long name=id dbname="id" key=yes update=yes) '
    'column=(type=char(20) name=nm dbname="nm" update=yes) update="t" retrieve="select id, nm from t")\n'
    'data(1 "one" 2 "two" 3 "three")\n'
    'line(band=header x1="10" y1="12" x2="210" y2="12" pen.style="0" pen.width="4" pen.color="255" name=rule)\n'
    'column(band=detail id=1 x="1" y="2" height="18" width="40" name=id edit.limit=0 tabsequence=10)\n'
    'column(band=detail id=2 x="50" y="2" height="18" width="100" name=nm edit.limit=20 tabsequence=20)\n'
    'htmlgen(pagesize="0" clientscriptable="yes")\n')

# Where the marker's sides stand against the row whose input took the focus, for rows 0 and 1.
PROBE = """(function () {
  var out = {};
  function sides() {
    var names = ["left", "top", "right", "bottom"], seen = [];
    for (var i = 0; i < 4; i++) {
      var side = document.getElementById("webGV_rowfocusindicator_" + names[i]);
      var r = side.getBoundingClientRect();
      seen.push([Math.round(r.left), Math.round(r.top), Math.round(r.width), Math.round(r.height),
                 getComputedStyle(side).visibility]);
    }
    return seen;
  }
  function focus(row) {
    var input = document.getElementById(webGV.clientName + "_nm_" + row);
    input.focus();
    if (input.onfocus) input.onfocus();
    // The row's region, as wide as the controls it holds.
    var region = document.getElementById("webGV_detail_" + row), r = region.getBoundingClientRect(), right = r.right;
    var inside = region.getElementsByTagName("*");
    for (var i = 0; i < inside.length; i++) right = Math.max(right, inside[i].getBoundingClientRect().right);
    return {row: [Math.round(r.left), Math.round(r.top), Math.round(right - r.left), Math.round(r.height)],
            sides: sides()};
  }
  out.first = focus(0);
  out.second = focus(1);
  return out;
})()"""


def expected(row):
    """The sides of a marker round ROW's box (left, top, width, height): left, top, right, bottom."""
    x, y, w, h = row
    # Each side is a zero-sized box whose one-pixel border draws it.
    return [[x, y, 1, h, "visible"], [x, y, w, 1, "visible"], [x + w - 1, y, 1, h, "visible"],
            [x, y + h - 1, w, 1, "visible"]]


def main():
    checks = kxcheck.Checks()
    with kxcheck.temp_dir() as folder:
        out, page_text = plain_page(folder, REPORT, "--focus-rect")
        checks.true(f"gvtool answers a length: {out}", out.strip().splitlines()[-1].isdigit())
        document = wrapped(page_text)

        answer = probe_page(document, os.path.join(folder, "run.xhtml"), PROBE, on_load=True)
        checks.equal("uncaught errors", answer.get("errors"), [])
        checks.equal("the probe ran", answer.get("probeError"), None)
        first, second = answer.get("first") or {}, answer.get("second") or {}
        checks.equal("the marker round the first row", first.get("sides"), expected(first.get("row", [0] * 4)))
        checks.equal("the marker round the second row", second.get("sides"), expected(second.get("row", [0] * 4)))
        checks.true(f"the second row stands below the first: {first.get('row')} {second.get('row')}",
                    (second.get("row") or [0, 0])[1] > (first.get("row") or [0, 0])[1])

        shown = os.path.join(folder, "shown.xhtml")
        with open(shown, "w", encoding="utf-8") as f:
            f.write(document)
        picture = os.path.join(folder, "shot.png")
        subprocess.run([chromium(), "--headless=new", "--no-sandbox", "--disable-gpu", "--hide-scrollbars",
                        "--window-size=400,200", "--screenshot=" + picture, "file://" + os.path.abspath(shown)],
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=120, check=True)
        image = Image.open(picture).convert("RGB")
        # The header above the rows, across the rule inside its ends.
        red = [image.getpixel((x, y)) for y in range(0, 36) for x in range(40, 180, 20)]
        reds = [p for p in red if p[0] > 200 and p[1] < 60 and p[2] < 60]
        greys = [p for p in red if abs(p[0] - p[1]) < 16 and abs(p[1] - p[2]) < 16 and p[0] < 200]
        checks.true(f"the line is drawn red ({len(reds)} red pixels)", len(reds) >= 14)
        checks.true(f"no grey rule is drawn ({len(greys)} grey pixels)", not greys)
    checks.done()


if __name__ == "__main__":
    main()
