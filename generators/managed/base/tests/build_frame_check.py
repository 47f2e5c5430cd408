# kx_add_test: DESKTOP
"""The managed generator base driven through kxdevhost's --gen as the project painter and the
batch builder drive it, over a generator plug-in whose project text chooses what its build
does: the project section read and written back (GENBC and the older GENUI) with its lists
and the library check's box, the embedded sheet's Apply, and builds that succeed, fail
validation, or are stopped with the progress dialog's Stop button pressed by the dialog
watcher, with the messages they collect."""
import os

from generator_checks import read_utf16, write_utf16
from kxcheck import BIN, Checks, run, temp_dir, windows_path

checks = Checks()
ROOT = "Software\\KxTests\\mgbase_frame_%d" % os.getpid()
DLL = windows_path(os.path.join(BIN, "kxmgbasedouble.dll"))


def devhost(*ops, dialog=None):
    """kxdevhost's lines for the --gen operations over the base's plug-in."""
    args = ["--reg-root", ROOT] + (["--dialog", dialog] if dialog is not None else [])
    args += ["--gen", "load", DLL, "--gen", "create"]
    for op in ops:
        args += ["--gen", *op]
    code, out = run("kxdevhost", *args, check=False, timeout=120)
    checks.equal("exit code of %r" % (ops,), code, 0)
    return out.splitlines()


def section(tag, separator, body):
    return "%s%08d%s%s" % (tag, len(body), separator, body)


def after(lines, first):
    """The lines from the first one equal to `first` on."""
    return lines[lines.index(first):] if first in lines else []


with temp_dir() as folder:
    # A section read and written back: its lists, as GENBC whichever tag it was read with; a
    # library the target does not list is named in the box.
    main = windows_path(os.path.join(folder, "main.kxl"))
    body = "L\t%s\r\nL\tgone.kxl\r\nO\tn_first.udo\r\nO\tn_second.udo\r\n" % main.upper()
    cases = [("GENBC", "\r\n"), ("GENUI", "\n")]
    for tag, separator in cases:
        source = os.path.join(folder, tag + ".sec")
        saved = os.path.join(folder, tag + ".saved")
        write_utf16(source, section(tag, separator, body))
        lines = devhost(["libs", main],
                        ["section", "load", windows_path(source)], ["lists"], ["section", "save", windows_path(saved)])
        listed = [line for line in lines if line[:2] in ("L ", "O ")]
        checks.equal(tag + " lists", listed,
                     ["L " + main.upper().replace("\\", "\\\\"), "L gone.kxl", "O n_first.udo", "O n_second.udo"])
        boxes = [line for line in lines if line.startswith("box ")]
        checks.equal(tag + " library box", len(boxes), 1)
        if boxes:
            checks.true(tag + " box names the missing library: %r" % boxes[0],
                        boxes[0].startswith("box Properties|") and "\tgone.kxl\\r\\n" in boxes[0]
                        and "MAIN.KXL" not in boxes[0])
        checks.equal(tag + " written back", read_utf16(saved) if os.path.exists(saved) else None,
                     section("GENBC", "\r\n", body))

    # A header of another tag is refused and changes nothing.
    bad = os.path.join(folder, "bad.sec")
    write_utf16(bad, section("GENXX", "\r\n", "L\tx.kxl\r\n"))
    lines = devhost(["section", "load", windows_path(bad)], ["lists"])
    checks.equal("other tag", lines[-2:], ["0x80043c00", "0x00000000"])

    def project(name, text):
        path = os.path.join(folder, name)
        write_utf16(path, text)
        return windows_path(path)

    # A build that succeeds: the dialog stays up without a script part; the messages are
    # collected anew on each call.
    quick = project("quick.prj", "Valid:1\r\nWaitMs:200\r\nSucceed:1\r\n")
    lines = devhost(["messages"], ["project", "load", quick], ["build"], ["messages"], ["messages"])
    checks.true("no messages before the build: %r" % lines,
                "count -" in lines and lines.index("count -") < lines.index("host begin"))
    checks.equal("succeeded", after(lines, "host begin")[:3], ["host begin", "host status Deploy succeeded.", "0x00000000"])
    checks.true("no dialog recorded: %r" % lines, not any(line.startswith("DIALOG:") for line in lines))
    checks.equal("messages twice", after(lines, "host status Deploy succeeded.")[2:],
                 ["0x00000000", "count 1", "W>built", "0x00000000", "count 1", "W>built"])

    # A build that outlasts the watcher's 5 s is not stopped behind the test's back.
    slow = project("slow.prj", "Valid:1\r\nWaitMs:6000\r\nSucceed:1\r\n")
    lines = devhost(["project", "load", slow], ["build"])
    checks.equal("slow build", after(lines, "host begin"), ["host begin", "host status Deploy succeeded.", "0x00000000"])

    # Stop pressed by the watcher: the worker sees the cancel event, the build answers failure
    # with "Deploy canceled." although its DoBuild succeeded.
    waiting = project("wait.prj", "Valid:1\r\nWaitMs:60000\r\nSucceed:1\r\n")
    lines = devhost(["project", "load", waiting], ["build"], ["messages"], dialog="2")
    checks.equal("stopped", after(lines, "host begin"),
                 ["host begin", "DIALOG: Deploying...", "host status Deploy canceled.", "0x80043c00", "0x00000000",
                  "count 2", "E>stopped", "W>built"])

    # The embedded sheet's Apply answers whether its pages stored their values (pressing the
    # sheet's Apply button answers nothing, so it would always read as a refusal).
    for name, text, want in [("accepting.prj", "Apply:1\r\n", "0x00000000"), ("refusing.prj", "Apply:0\r\n", "0x80043c00")]:
        lines = devhost(["project", "load", project(name, text)], ["sheet"], ["apply"], ["set", "1001", "typed"],
                        ["apply"])
        checks.equal(name + " apply", [lines[-3], lines[-1]], [want, want])
        checks.true(name + " change told: %r" % lines, "host changed 1" in lines)

    # Failed validation and a failed build.
    for name, text, want in [
        ("invalid.prj", "Valid:0\r\n", ["host begin", "host status Deploy failed.", "host end", "0x80043c00"]),
        ("failing.prj", "Valid:1\r\nSucceed:0\r\n", ["host begin", "host status Deploy failed.", "0x80043c00"]),
    ]:
        lines = devhost(["project", "load", project(name, text)], ["build"])
        checks.equal(name, after(lines, "host begin"), want)

checks.done()
