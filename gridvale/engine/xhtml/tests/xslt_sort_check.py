"""Sorting an XSLT grid page on the client, in headless Chromium: gvtool writes a grid report
with a header text over each column as an XSLT page; a click on a header sorts the page's rows
by that column, as numbers for a numeric column and as text otherwise, and a second click on
the same header turns the order round. The rows keep their own numbers: a sorted row's cell names
its own row to the click."""
import os

import kxcheck
import xhtml_tree_client_check as client
import xslt_pages_check as xslt

GRID_REPORT = (
    'release 17;\ngridvale(units=1 processing=1)\nheader(height=20) detail(height=20) summary(height=0) footer(height=0)\n'
    'table(column=(type=char(8) name=who dbname="who") column=(type=long name=n dbname="n") '
    'retrieve="select who, n from t")\n'
    'text(band=header text="Who" x="1" y="1" height="16" width="60" name=who_t)\n'
    'text(band=header text="N" x="70" y="1" height="16" width="40" name=n_t)\n'
    'column(band=detail id=1 x="1" y="1" height="16" width="60" name=who)\n'
    'column(band=detail id=2 x="70" y="1" height="16" width="40" name=n)\n'
    'data("b" 10, "c" 9, "a" 100)\n'
    'htmlgen(objectName="webGV" generateJavaScript="yes" clientScriptable="yes" clientEvents="yes" pagesize="0")\n')

# The header whose click sorts by the column NAME; a cell of a column's row.
STEPS = """
window.kxSteps = function (step, click, root) {
  function header(name) {
    var all = document.getElementsByTagName("*");
    for (var i = 0; i < all.length; i++) {
      var handler = all[i].getAttribute("onclick");
      if (handler && handler.indexOf("orderBy(") >= 0 && handler.indexOf("_" + name + "'") >= 0) return all[i];
    }
    throw new Error("no header of " + name);
  }
  function sortBy(name) { header(name).click(); return kxShown(root); }
  step("sortTypes", function () {
    return ["who", "n"].map(function (name) { return /orderBy\\('[^']*','([a-z]*)'\\)/.exec(header(name).getAttribute("onclick"))[1]; });
  });
  step("byNumber", function () { return sortBy("n"); });
  step("byNumberDown", function () { return sortBy("n"); });
  step("byText", function () { return sortBy("who"); });
  step("rowOfFirst", function () {
    var all = root.getElementsByTagName("*");
    for (var i = 0; i < all.length; i++) {
      var handler = all[i].getAttribute("onclick");
      if (!all[i].children.length && all[i].textContent == "a" && handler)
        return parseInt(/itemClicked\((\d+)/.exec(handler)[1], 10);
    }
    return null;
  });
};
"""


def main():
    checks = kxcheck.Checks()
    with kxcheck.temp_dir() as folder:
        source, _ = xslt.tree_run(folder, "grid", GRID_REPORT)
        page = os.path.join(folder, "grid.txt")
        client.write_xhtml(source, "1", page)
        got = client.run_page(page, os.path.join(folder, "grid.probe.html"), "webGV", STEPS)
        checks.equal(f"uncaught errors ({got})", got.get("errors"), [])
        checks.equal("the headers sort as text and as numbers", got.get("sortTypes"), ["text", "number"])
        checks.equal("the rows as retrieved", got.get("before"), ["Who", "N", "b", "10", "c", "9", "a", "100"])
        checks.equal("sorted by number", got.get("byNumber"), ["Who", "N", "c", "9", "b", "10", "a", "100"])
        checks.equal("the same header again: the other way round", got.get("byNumberDown"),
                     ["Who", "N", "a", "100", "b", "10", "c", "9"])
        checks.equal("sorted by text", got.get("byText"), ["Who", "N", "a", "100", "b", "10", "c", "9"])
        checks.equal("a click on the first sorted row names its own row", got.get("rowOfFirst"), 2)
    checks.done()


if __name__ == "__main__":
    main()
