# kx_add_test: PRINTER FOCUS
"""The report painter opened under docking layout strings that name views nobody makes
(unknown ids, ids of the wrong length, numbers where ids go) mixed with the painter's own,
cut short, unbalanced or with sizes out of range: each time either the painter opens with
its layout view, prints the definition (the print walks the canvas the layout view made)
and closes, or, when the layout leaves no place for the layout view, answers "not opened";
the host ends normally either way. The strings come from a fixed seed; a well-formed layout
holding the layout view beside unknown views opens, and a stored layout that is damaged, has
no layout view or is too long gives way to the default arrangement."""
import os
import random

from kxcheck import Checks, run, temp_dir, windows_path

checks = Checks()
root = "Software\\KxdevhostLayoutFuzz\\%d" % os.getpid()
KNOWN = ["GVLO", "GVPR", "GVCS", "GVDA", "GVCL", "GVEX", "KXPL"]
UNKNOWN = ["ZZZZ", "GVQQ", "GV", "GVLOX", "0000", "KXZZ", "", "{}", "GVL0"]
SOURCE = ('release 17;\r\ngridvale(units=1 processing=0)\r\nheader(height=30)\r\ndetail(height=40)\r\n'
          'summary(height=0)\r\nfooter(height=0)\r\n'
          'table(column=(type=char(10) name=a dbname="t.a") retrieve="select a from t")\r\n'
          'column(band=detail id=1 x="2" y="2" height="16" width="60" name=a)\r\n')


def leaf(rng):
    name = rng.choice(UNKNOWN if rng.random() < 0.6 else KNOWN)
    return "%s{%d }%d " % (name, rng.choice([0, 1, 2, -1, 99]), rng.choice([0, 50, 100, -5, 70000]))


def tree(rng, depth=0):
    if depth > 2 or rng.random() < 0.4:
        return leaf(rng)
    kind = rng.choice(["KXTR", "KXTV", "KXTB", "QQQQ"])
    return "%s{%d %s}%d " % (kind, rng.choice([0, 1]), "".join(tree(rng, depth + 1) for _ in range(rng.randint(0, 3))),
                             rng.choice([30, 100, 0]))


rng = random.Random(5511)
layouts = ["KXTR{0 ZZZZ{1 }100 }", "KXTR{0 GVLO{1 }50 QQQQ{1 }50 }", "KXTR{0 GVLO{1 }100", "GVLO", "}{", ""]
for _ in range(8):
    text = tree(rng)
    cut = rng.random()
    layouts.append(text[: int(len(text) * cut)] if cut < 0.3 else text)
layouts.append("KXTR{0 KXTV{0 GVLO{1 }52 ZZZZ{1 }48 }77 GVQQ{1 }23 }")

with temp_dir() as folder:
    report = os.path.join(folder, "fuzz.srd")
    with open(report, "w", encoding="utf-16") as f:
        f.write(SOURCE)
    opened = []
    for number, layout in enumerate(layouts):
        printed = os.path.join(folder, "p%d.ps" % number)
        code, out = run("kxdevhost", "--reg-root", root, "--print-to", windows_path(printed), "--layout", layout,
                        "--painter", "report", windows_path(report), "--open-views", "--frame-command", "1438",
                        "--close", check=False)
        lines = out.splitlines()
        checks.equal("layout %r: the host ends normally" % layout, code, 0)
        if lines[:1] == ["not opened"]:
            checks.true("layout %r: refused cleanly" % layout, lines[1:] == ["no painter"] * 3)
            continue
        opened.append(layout)
        checks.true("layout %r: the layout view is open (%r)" % (layout, lines),
                    any("GVLO" in line.split() for line in lines))
        checks.true("layout %r: the painter closes" % layout, "closed" in lines)
        checks.true("layout %r: the definition printed" % layout, os.path.exists(printed))
    checks.true("the layout view beside unknown views opens", layouts[-1] in opened)

    # A stored arrangement that is damaged, leaves out the layout view, or is longer than an
    # arrangement can be gives way to the default one: the painter opens with its layout view.
    long = "KXTR{0 GVLO{1 }" + "".join("Q%03d{0 }" % n for n in range(300)) + "100 }"
    for layout in ("KXTR{0 GVLO{1 }5", "KXTR{0 GVLO{1 }100 ", "KXTR{0 GVPR{1 }100 }", "{{{", long):
        _, out = run("kxdevhost", "--reg-root", root, "--layout", layout, "--painter", "report", windows_path(report),
                     "--open-views", "--close")
        lines = [line for line in out.splitlines() if not line.startswith("box ")] + ["", ""]
        checks.equal("stored layout %r: opened with the layout view" % layout[:40], lines[:1] + lines[1].split()[:1],
                     ["opened", "GVLO"])

checks.done()
