# kx_add_test: FOCUS SHARDS 3
"""Damaged and outsized reports through kxdevhost --painter report: cut and byte-flipped
sources, 300 bands, 5,000 controls, 1,000-character names, odd attribute texts and
value lists, damaged dump settings and start arguments (the open request's option text).
Every one opens (and dumps) or shows the 3238 box;
none crashes or hangs the host."""
import os
import random

from kxcheck import Checks, fixture, run, run_share, temp_dir

checks = Checks()
DATA = fixture("tools", "kxdevhost", "tests", "data", "painter")
BOX = "box Gridvale|Attempt to open Gridvale failed"
rng = random.Random(53)

with open(os.path.join(DATA, "free0.srd"), "rb") as f:
    BASE = f.read()


def attempt(tmp, name, data, hook_text=None, options=None):
    path = os.path.join(tmp, name)
    with open(path, "wb") as f:
        f.write(data)
    hook = os.path.join(tmp, "hook.ini")
    args = ["--qa-hook", hook, "--dump-file", os.path.join(tmp, "dump.txt")]
    args += ["--options", options] if options is not None else []
    args += ["--painter", "report", path]
    if hook_text is None:
        args += ["--dump", "5"]
    else:
        # The damaged settings file as it is: the dump is asked for without rewriting it.
        with open(hook, "w", encoding="latin-1") as f:
            f.write(hook_text)
        args += ["--send", "frame", "9999", "5", "--send", "view", "9999", "1"]
    code, out = run("kxdevhost", *args, check=False, timeout=240)
    lines = out.splitlines()
    checks.equal(name + ": exit code", code, 0)
    opened = "opened" in lines
    refused = BOX in lines and "not opened" in lines
    checks.true("%s: opened or the 3238 box: %r" % (name, lines[-3:]), opened or refused)
    return lines


def body(controls):
    return ("release 17;\r\ngridvale(units=1 processing=0)\r\nheader(height=40)\r\ndetail(height=40)\r\n"
            "summary(height=0)\r\nfooter(height=0)\r\n"
            "table(column=(type=long name=a dbname=\"t.a\") retrieve=\"select a from t\")\r\n" + controls)


# The random cases, drawn in a fixed order whatever share runs: cut and byte-flipped sources,
# a noisy settings file and a noisy start argument.
CUTS = [BASE[:rng.randrange(1, len(BASE))] for _ in range(6)]
FLIPS = []
for _ in range(6):
    data = bytearray(BASE)
    for _ in range(8):
        data[rng.randrange(len(data))] = rng.randrange(256)
    FLIPS.append(bytes(data))
NOISE = "".join(chr(rng.randrange(1, 256)) for _ in range(3000))
OPTIONS = ["-NSA", "-NSA ", "-N", "-", "-NSA -NSA x", "DSN=nosuch;UID=a;PWD=b", "-NSA DSN=" + "d" * 3000, " " * 500,
           "".join(chr(rng.randrange(33, 127)) for _ in range(2000))]


def bands(tmp):
    # 300 bands: 148 group levels with header and trailer, and the four plain bands.
    groups = "".join("group(level=%d header.height=8 trailer.height=8 by=(\"a\"))\r\n" % n for n in range(1, 149))
    lines = attempt(tmp, "bands.srd", body(groups).encode())
    checks.equal("300 band lines", sum(1 for line in lines if line.startswith("B&")), 300)


def controls(tmp):
    # 5,000 controls.
    texts = "".join("text(band=detail text=\"t\" x=\"%d\" y=\"2\" height=\"10\" width=\"10\" name=t%d)\r\n" % (n % 700, n)
                    for n in range(5000))
    lines = attempt(tmp, "controls.srd", body(texts).encode())
    checks.equal("5000 control lines", sum(1 for line in lines if line.startswith("O&t")), 5000)


def names(tmp):
    # A 1,000-character name, a 1,000-character text and an unnamed control beside it.
    long_name = "n" + "x" * 999
    attempt(tmp, "names.srd", body("text(band=detail text=\"%s\" x=\"2\" y=\"2\" height=\"10\" width=\"10\" name=%s)\r\n"
                                   "text(band=detail text=\"b\" x=\"2\" y=\"2\" height=\"10\" width=\"10\")\r\n"
                                   % ("y" * 1000, long_name)).encode())


def attributes(tmp):
    # Attribute texts: conditional expressions, huge and negative numbers, quotes.
    odd = ("text(band=detail text=\"a~\"b~tc\" x=\"-99999999999\" y=\"2~tif(a>1,1,2)\" height=\"10\" "
           "width=\"-5\" color=\"4294967295\" name=t_odd font.face=\"%s\")\r\n"
           "column(band=detail id=1 x=\"2\" y=\"2\" height=\"99999999\" width=\"10\" name=a "
           "values=\"x\t1/y\t2/%s/\")\r\n" % ("F" * 300, "z" * 2000))
    attempt(tmp, "attributes.srd", body(odd).encode())


def start_arguments(numbers):
    """Start arguments: the no-save-as mark, a bare and a cut mark, connection texts, long and
    noisy texts; the report opens to the same dump whatever they say."""
    def test(tmp):
        plain = attempt(tmp, "start.srd", BASE)
        for n in numbers:
            lines = attempt(tmp, "start%d.srd" % n, BASE, options=OPTIONS[n])
            # The report's own line names its file.
            checks.equal("start argument %d: the same dump" % n, lines[:1] + lines[2:], plain[:1] + plain[2:])
    return test


def one(name, data, hook_text=None):
    """One damaged report (or settings file) as a case."""
    return lambda tmp: attempt(tmp, name, data, hook_text)


def alone(test):
    """The case as a part standing alone, in a folder of its own."""
    def part():
        with temp_dir() as tmp:
            test(tmp)
    return part


# Cut at random places, and with random bytes flipped; damaged dump settings: an over-long
# file name, a name with no folder, binary noise.
CASES = ([one("cut%d.srd" % i, data) for i, data in enumerate(CUTS)] +
         [one("flip%d.srd" % i, data) for i, data in enumerate(FLIPS)] +
         [bands, controls, names, attributes,
          one("hook1.srd", BASE, "[Output]\nFilename=%s\n" % ("C:\\" + "d" * 2000)),
          one("hook2.srd", BASE, "[Output]\nFilename=Q:\\no\\such\\folder\\x.txt\n[Object]\nObjectType=zz\n"),
          one("hook3.srd", BASE, NOISE)] +
         [start_arguments(numbers) for numbers in ((0, 3, 6), (1, 4, 7), (2, 5, 8))])
run_share(*map(alone, CASES))
checks.done()
