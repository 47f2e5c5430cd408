# kx_add_test: FOCUS
"""Editing the selection in the report painter through kxdevhost, read back on the Linux
side: the texts selected (Select Text), aligned left on the first one and given each
alignment command, then saved as a file; gvtool compiles the saved file to the describe
answers of the same changes made by modify texts, and a single selected column takes the
alignment alone."""
import os
import re

from kxcheck import Checks, run, temp_dir

checks = Checks()
root = "Software\\KxdevhostPainterEdit\\%d" % os.getpid()

SOURCE = (
    "release 17;\r\n"
    "gridvale(units=1 processing=0)\r\n"
    "header(height=80)\r\ndetail(height=40)\r\nsummary(height=0)\r\nfooter(height=0)\r\n"
    "table(column=(type=long name=a dbname=\"t.a\") retrieve=\"select a from t\")\r\n"
    "text(band=header text=\"first\" x=\"20\" y=\"4\" height=\"16\" width=\"80\" name=t_first)\r\n"
    "text(band=header text=\"second\" x=\"140\" y=\"30\" height=\"16\" width=\"60\" name=t_second)\r\n"
    "rectangle(band=header x=\"300\" y=\"4\" height=\"16\" width=\"40\" name=r_box)\r\n"
    "column(band=detail id=1 x=\"20\" y=\"4\" height=\"16\" width=\"60\" name=a)\r\n"
)
ASKED = ["t_first.x", "t_first.y", "t_first.alignment", "t_second.x", "t_second.y", "t_second.width",
         "t_second.alignment", "r_box.x", "a.x", "a.alignment"]


def painter(*args):
    _, out = run("kxdevhost", "--reg-root", root, *args)
    return out.splitlines()


def describe(report, modify=None):
    args = [report]
    if modify:
        args += ["-m", modify]
    for request in ASKED:
        args += ["-d", request]
    _, out = run("gvtool", *args)
    lines = out.splitlines()
    return lines[1:] if modify else lines


with temp_dir() as tmp:
    source = os.path.join(tmp, "edit.srd")
    with open(source, "wb") as f:
        f.write(b"\xff\xfe" + SOURCE.encode("utf-16-le"))

    # Select Text (3037), Align Left (1774), then an alignment command (WM_COMMAND to the frame).
    cases = [("1092", "0"), ("1096", "1"), ("1094", "2"), ("1098", "3")]
    for command, value in cases:
        saved = os.path.join(tmp, "aligned_%s.srd" % command)
        lines = painter("--painter", "report", source, "--send", "frame", "273", "3037", "--send", "frame", "273",
                        "1774", "--send", "frame", "273", command, "--save-as-file", saved)
        checks.equal("saved after %s" % command, lines[-1:], ["1"])
        # The saved source gives every alignment, the default left (0) too.
        modify = "t_second.x=20 t_first.alignment=%s t_second.alignment=%s a.alignment=0" % (value, value)
        checks.equal("describe answers after %s" % command, describe(saved), describe(source, modify))

    # Select Columns (3036) makes the one column current itself; it keeps the alignment in
    # its record.
    single = os.path.join(tmp, "single.srd")
    lines = painter("--painter", "report", source, "--send", "frame", "273", "3036", "--send", "frame", "273", "1096",
                    "--save-as-file", single)
    checks.equal("single column saved", lines[-1:], ["1"])
    checks.equal("describe answers of the single column", describe(single),
                 describe(source, "a.alignment=1 t_first.alignment=0 t_second.alignment=0"))

checks.done()
