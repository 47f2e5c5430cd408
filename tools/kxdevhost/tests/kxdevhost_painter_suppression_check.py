# kx_add_test: FOCUS
"""The painter's Suppress Repeating Values command (3082) through kxdevhost and the watcher:
the source list holds the detail's columns (by their result-set names) and computed fields,
not the header's or the summary's controls; a suppression text "3" shows the third column's
name; a name dragged in twice stands once, where it was dropped last; a row dragged out goes;
OK writes the list as the report's sparse names (tab-separated) that gvtool compiles back,
an empty list writes none; Cancel keeps the text; names the report does not have are
dropped. Deleting the only suppressed control leaves no suppression text. Random
suppression texts never crash the painter: the report still saves and loads."""
import os
import random
import re

from kxcheck import Checks, run, temp_dir

checks = Checks()
root = "Software\\KxdevhostPainterSuppression\\%d" % os.getpid()

REPORT = ("release 17;\r\ngridvale(units=1 processing=0)\r\nheader(height=20)\r\ndetail(height=20)\r\n"
          "summary(height=20)\r\nfooter(height=0)\r\n"
          "table(column=(type=long name=a dbname=\"t.a\") column=(type=char(20) name=b dbname=\"t.b\") "
          "column=(type=long name=dept_id dbname=\"t.dept_id\") retrieve=\"select a, b, dept_id from t\")\r\n"
          "text(band=header text=\"Heading\" x=\"3\" y=\"2\" height=\"12\" width=\"60\" name=t_x)\r\n"
          "column(band=detail id=1 x=\"1\" y=\"1\" height=\"16\" width=\"40\" name=a)\r\n"
          "column(band=detail id=2 x=\"50\" y=\"1\" height=\"16\" width=\"40\" name=b)\r\n"
          "column(band=detail id=3 x=\"100\" y=\"1\" height=\"16\" width=\"40\" name=dept_id)\r\n"
          "compute(band=detail expression=\"a * 2\" x=\"150\" y=\"1\" height=\"16\" width=\"40\" name=twice)\r\n"
          "compute(band=summary expression=\"sum(a for all)\" x=\"1\" y=\"1\" height=\"16\" width=\"40\" "
          "name=total)\r\n%s")


def write(path, sparse=None):
    tail = "sparse(names=\"%s\")\r\n" % sparse if sparse is not None else ""
    with open(path, "wb") as f:
        f.write(b"\xff\xfe" + (REPORT % tail).encode("utf-16-le"))


def painter(*args):
    _, out = run("kxdevhost", "--reg-root", root, *args)
    return [line.rstrip() for line in out.splitlines() if line.strip()]


def sparse_of(path):
    """The sparse names of the report as the engine compiles its saved source."""
    code, out = run("gvtool", path, "--syntax", check=False)
    if code != 0:
        return "NOT LOADED"
    found = re.search(r'sparse\(names="([^"]*)"\)', out)
    return found.group(1) if found else None


def suppress(source, saved, script):
    if os.path.exists(saved):
        os.remove(saved)
    lines = painter("--painter", "report", source, "--dialog", script, "--frame-command", "3082",
                    "--save-as-file", saved, "--close")
    return [line for line in lines if re.match(r"(DIALOG: |box |focus: |\d+@)", line)], sparse_of(saved)


with temp_dir() as tmp:
    source, saved = os.path.join(tmp, "report.srd"), os.path.join(tmp, "saved.srd")

    # The digit 3 stands for the third column; the source list leaves out header and summary.
    write(source, "3")
    lines, sparse = suppress(source, saved, "?112@*;?111@*;2")
    checks.equal("the lists as they come", lines, [
        "DIALOG: Specify Repeating Value Suppression List", "112@1: a", "112@2: b", "112@3: dept_id",
        "112@4: twice", "111@1: dept_id"])
    checks.equal("Cancel keeps the text", sparse, "3")

    # Dropped twice: one row, where the last drop put it; a computed field too.
    write(source)
    lines, sparse = suppress(source, saved, "112@3>111@1;112@1>111@2;112@4>111@3;112@3>111@4;?111@*;1")
    checks.equal("a double drop stands once, last", lines[1:],
                 ["111@1: a", "111@2: twice", "111@3: dept_id"])
    checks.equal("OK writes the sparse names", sparse, "a\ttwice\tdept_id")

    # Dragged out of the list; the table of texts as the dialog reads them.
    cases = [
        ("a\tb", "111@1>111@0;?111@*;1", ["111@1: b"], "b"),
        ("b\tnothere\ttotal\tt_x\t2", "?111@*;1", ["111@1: b", "111@2: b"], "b\tb"),
        ("a", "111@1>111@0;?111@*;1", ["111@*: no rows"], None),
        ("twice\t1", "?111@*;1", ["111@1: twice", "111@2: a"], "twice\ta"),
    ]
    for text, script, shown, written in cases:
        write(source, text)
        lines, sparse = suppress(source, saved, script)
        checks.equal("%r shown" % text, lines[1:], shown)
        checks.equal("%r written" % text, sparse, written)

    # Deleting the only control the text names: the text goes with it.
    write(source, "dept_id")
    os.remove(saved)
    painter("--painter", "report", source, "--click", "110", "40", "--frame-command", "1266",
            "--save-as-file", saved, "--close")
    checks.equal("the suppressed control deleted: no text", sparse_of(saved), None)
    write(source, "a\tdept_id")
    os.remove(saved)
    painter("--painter", "report", source, "--click", "110", "40", "--frame-command", "1266",
            "--save-as-file", saved, "--close")
    checks.equal("one of two deleted: the other stays", sparse_of(saved), "a")

    # Random suppression texts: the painter opens them, the dialog shows what matches and the
    # report saves and loads.
    rng = random.Random(174)
    alphabet = "abdeptwic_0123456789\t ~'.()"
    for round_ in range(6):
        text = "".join(rng.choice(alphabet) for _ in range(rng.randint(0, 60)))
        write(source, text.replace('"', ""))
        lines, sparse = suppress(source, saved, "?111@*;1")
        checks.true("random text %r: saved and loading" % text, sparse != "NOT LOADED" and
                    bool(lines) and lines[0].startswith("DIALOG: "))

checks.done()
