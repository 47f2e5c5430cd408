"""The client rows of an N-up page in headless Chromium: gvtool writes the page of a report of
three rows a detail band whose third row's column stands first, over five rows (the last
detail holds two). The page object holds every row once, each with its own values and key,
and an edit of a later row's input reaches that row."""
import os

import kxcheck
from xhtml_client_check import plain_page, probe_page
from xhtml_pages_check import wrapped

REPORT = (
    'release 17;\ngridvale(units=1 processing=0 rows_per_detail=3)\nheader(height=0)\ndetail(height=22)\n'
    'table(column=(type=long name=id dbname="id" key=yes update=yes) '
    'column=(type=char(8) name=nm dbname="nm" update=yes) update="t" retrieve="select id, nm from t")\n'
    'data(1 "one" 2 "two" 3 "three" 4 "four" 5 "five")\n'
    'column(band=detail id=2 x="200" y="1" height="18" width="80" name=nm_3 row_in_detail=3 edit.limit=8 '
    'tabsequence=30)\n'
    'column(band=detail id=2 x="1" y="1" height="18" width="80" name=nm edit.limit=8 tabsequence=10)\n'
    'column(band=detail id=2 x="100" y="1" height="18" width="80" name=nm_2 row_in_detail=2 edit.limit=8 '
    'tabsequence=20)\n'
    'htmlgen(pagesize="0" clientscriptable="yes")\n')

PROBE = """(function () {
  var out = {};
  function step(name, f) { try { out[name] = f(); } catch (e) { out[name + "Error"] = String(e); } }
  step("rows", function () {
    var seen = [];
    for (var r in webGV.rows) seen.push([Number(r), webGV.rows[r][1], webGV.rows[r][2]]);
    return seen;
  });
  step("infos", function () { var n = 0; for (var r in webGV.rowInfos) n++; return n; });
  step("edited", function () {
    var input = document.getElementById(webGV.clientName + "_nm_3_2");
    input.onfocus();
    input.value = "drei";
    input.onchange();
    input.onblur();
    return webGV.rows[2][2];
  });
  return out;
})()"""


def main():
    checks = kxcheck.Checks()
    with kxcheck.temp_dir() as folder:
        _, page_text = plain_page(folder, REPORT)
        for row in range(5):
            checks.equal(f"row {row} is created once", page_text.count(f".rows[{row}] = new HTGV_RowClass("), 1)
        answer = probe_page(wrapped(page_text), os.path.join(folder, "run.xhtml"), PROBE)
        checks.equal("uncaught errors", answer.get("errors"), [])
        checks.equal("every row with its values",
                     sorted(answer.get("rows") or []),
                     [[0, 1, "one"], [1, 2, "two"], [2, 3, "three"], [3, 4, "four"], [4, 5, "five"]])
        checks.equal("every row's information", answer.get("infos"), 5)
        checks.equal("an edit of a detail's third row reaches that row", answer.get("edited"), "drei")
    checks.done()


if __name__ == "__main__":
    main()
