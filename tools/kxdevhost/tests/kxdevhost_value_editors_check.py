# kx_add_test: FOCUS
"""The property list's value editors in the reduced painter (IDE mode bit 0x10000) through
kxdevhost --command and the watcher's report-control steps, with no answer queued: the code
table of a column's Values (its slashes doubled, trailing empty rows dropped, a row with only
a display value kept) and the composite report's retrieval arguments (a row without a type
dropped, the rest the report's arguments); Cancel leaves the value; random code-table texts
shown and taken back unchanged give a text that reads back to the same rows."""
import os
import random

from kxcheck import Checks, run, temp_dir

checks = Checks()
root = "Software\\KxdevhostValueEditors\\%d" % os.getpid()

SOURCE = ("release 17;\r\ngridvale(units=1 processing=%d)\r\nheader(height=60)\r\ndetail(height=40)\r\n"
          "summary(height=0)\r\nfooter(height=0)\r\n"
          "table(column=(type=char(10) name=city dbname=\"city\") retrieve=\"select city from t\")\r\n"
          "column(band=detail id=1 x=\"10\" y=\"2\" height=\"16\" width=\"290\" name=city)\r\n")


def host(report, *args):
    _, out = run("kxdevhost", "--reg-root", root, "--mode", "65536", "--painter", "report", report, *args)
    return [line.rstrip() for line in out.splitlines()
            if line.strip() and not line.startswith(("main ", "notice ", "broadcast ", "gridwin "))]


def item(lines, name):
    return next((line.split("\t")[1] for line in reversed(lines) if line.startswith("item " + name + "\t")), None)


with temp_dir() as tmp:
    plain = os.path.join(tmp, "plain.srd")
    with open(plain, "w", newline="") as f:
        f.write(SOURCE % 0)
    composite = os.path.join(tmp, "composite.srd")
    with open(composite, "w", newline="") as f:
        f.write(SOURCE % 5)

    lines = host(plain, "--set", "city", "Values", "a//b\tc/Yes\tY/", "--dialog",
                 "?3345@*;3345@2,1=N/o;3345@2,2=;3345@+0;3345@3,1=only;3345@+0;3345@+0;1",
                 "--command", "city", "Values")
    checks.equal("the code table shown", [line for line in lines if line.startswith("3345@")],
                 ["3345@1: a/b\tc", "3345@2: Yes\tY"])
    checks.equal("the code table taken back", item(lines, "Values"), "a//b\\tc/N//o\\t/only\\t/")

    lines = host(plain, "--set", "city", "Values", "Yes\tY/", "--dialog", "3345@1,1=changed;2",
                 "--command", "city", "Values", "--prop", "city", "Values")
    checks.true("Cancel leaves the code table", "DIALOG: Code Table" in lines and "changed" not in "".join(lines))

    written = os.path.join(tmp, "arguments.srd")
    lines = host(composite, "--set", "gridvale", "Nest_Arguments", "a|number|c|date", "--dialog",
                 "?3347@*;3347@1,1=q;3347@+0;3347@3,1=named_only;3347@+0;3347@4,2=string;1",
                 "--command", "gridvale", "Nest_Arguments", "--write-source", written)
    checks.equal("the retrieval arguments shown", [line for line in lines if line.startswith("3347@")],
                 ["3347@1: a\tnumber", "3347@2: c\tdate"])
    checks.equal("rows without a name or a type dropped", item(lines, "Nest_Arguments"), "q|number|c|date")
    source = open(written, "rb").read()[2:].decode("utf-16-le")
    checks.true("the report's arguments", 'arguments=(("q", number),("c", date))' in source)

    # Random code tables shown and taken back: the text taken back shows the same rows again
    # and is taken back unchanged.
    rng = random.Random(207)
    texts = ["".join(rng.choice("ab/\t Yx") for _ in range(rng.randint(1, 24))) for _ in range(6)]

    def round_trip(values):
        args = []
        for text in values:
            args += ["--set", "city", "Values", text, "--dialog", "1", "--command", "city", "Values"]
        lines = host(plain, *args)
        return [line.split("\t", 1)[1].rsplit("\t", 2)[0].replace("\\t", "\t")
                for line in lines if line.startswith("item Values\t")]

    first = round_trip(texts)
    checks.equal("every random table taken back", len(first), len(texts))
    second = round_trip(first)
    for text, once, twice in zip(texts, first, second):
        checks.equal("random table %r taken back again" % text, twice, once)

checks.done()
