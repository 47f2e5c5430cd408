# kx_add_test: FOCUS
"""The painter's Prompt For Criteria command (3137) through kxdevhost and the watcher: the
list offers the report's columns without the generated compute_NNNN expression (a column
named compute_total is offered), those the report asks criteria for selected; OK stores the
choice in the column records, which the saved report holds and gvtool describes back;
Cancel changes nothing; a report without a select opens no dialog."""
import os
import re

from kxcheck import Checks, run, temp_dir, windows_path

checks = Checks()
root = "Software\\KxdevhostCriteriaDialog\\%d" % os.getpid()

HEAD = ("release 17;\r\ngridvale(units=1 processing=0)\r\n"
        "header(height=40)\r\ndetail(height=40)\r\nsummary(height=0)\r\nfooter(height=0)\r\n")
SELECT = (HEAD + 'table(column=(type=char(20) name=a dbname="t.a" criteria.dialog=yes) '
          'column=(type=long name=compute_total dbname="t.n") '
          'column=(type=long name=c3 dbname="compute_0003") '
          'retrieve="select t.a, t.n, 1 from t")\r\n'
          'column(band=detail id=1 x="4" y="4" height="16" width="100" name=a)\r\n')
UNBOUND = (HEAD + 'table(column=(type=char(20) name=a dbname="a"))\r\n'
           'column(band=detail id=1 x="4" y="4" height="16" width="100" name=a)\r\n')


def write(folder, name, text):
    path = os.path.join(folder, name)
    with open(path, "wb") as f:
        f.write(b"\xff\xfe" + text.encode("utf-16-le"))
    return path


def command(source, saved, script):
    if os.path.exists(saved):
        os.remove(saved)
    _, out = run("kxdevhost", "--reg-root", root, "--painter", "report", source, "--dialog", script,
                 "--frame-command", "3137", "--save-as-file", saved)
    return [line.rstrip() for line in out.splitlines() if re.match(r"(DIALOG: |110: )", line)]


def flags(saved):
    _, out = run("gvtool", saved, "-d", "#1.criteria.dialog", "-d", "#2.criteria.dialog", "-d",
                 "#3.criteria.dialog")
    return out.rstrip("\n").split("\n")


with temp_dir() as tmp:
    select = write(tmp, "select.srd", SELECT)
    unbound = write(tmp, "unbound.srd", UNBOUND)
    saved = os.path.join(tmp, "saved.srd")
    lines = command(select, saved, "?110*;110#2;1")
    checks.equal("offered columns", lines, ["DIALOG: Prompt For Criteria", "110: a\tcompute_total"])
    checks.equal("OK stores the choice", flags(saved), ["no", "yes", "no"])
    lines = command(select, saved, "110#2;2")
    checks.equal("Cancel: the dialog", lines, ["DIALOG: Prompt For Criteria"])
    checks.equal("Cancel changes nothing", flags(saved), ["yes", "no", "no"])
    lines = command(unbound, saved, "1")
    checks.equal("no select: no dialog", lines, [])
checks.done()
