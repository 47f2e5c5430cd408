"""The Properties view's display mode as the settings file keeps it, read back on the
Linux side: after its context menu puts the labels on the left, configparser reads
"PropertiesMode" in kx.ini's KX section, and a view made in a second run takes the
stored mode as its state; putting the labels on top again stores the mode without bit 0."""
# kx_add_test: FOCUS
import configparser
import os

from kxcheck import Checks, run, temp_dir

checks = Checks()


def stored_mode(ini):
    parser = configparser.ConfigParser(delimiters=("=",), interpolation=None)
    parser.optionxform = str
    with open(ini, "rb") as f:
        encoding = "utf-16" if f.read(2) == b"\xff\xfe" else "utf-8"
    parser.read(ini, encoding=encoding)
    return parser.get("KX", "PropertiesMode", fallback=None)


def views(ini, answer, *ops):
    args = ["--ini", ini, "--menu-answer", answer]
    for op in ops:
        args.extend(["--views", *op])
    _, out = run("kxdevhost", *args)
    return out.splitlines()[1:]  # the frame's blank line first


with temp_dir() as folder:
    ini = os.path.join(folder, "kx.ini")
    first = views(ini, "40003", ["new", "400", "300"], ["open", "KXPL", "0"], ["load", "KXTV{0 KXPL{0 6}100 }"],
                  ["context", "KXPL"], ["save"])
    checks.equal("labels on the left in the layout", first[-1:], ["KXTV{0 KXPL{0 7}100 }"])
    checks.equal("PropertiesMode after labels on the left", stored_mode(ini), "7")

    second = views(ini, "40002", ["new", "400", "300"], ["open", "KXPL", "0"], ["save"], ["context", "KXPL"],
                   ["save"])
    checks.equal("the next view reads the stored mode: %r" % second, second[1:2], ["KXTV{0 KXPL{0 7}100 }"])
    checks.equal("labels on top again", second[-1:], ["KXTV{0 KXPL{0 6}100 }"])
    checks.equal("PropertiesMode after labels on top", stored_mode(ini), "6")

checks.done()
