"""The library painter's target commands. Set as Current Target (20306) on a target item of
the workspace's tree leaves the IDE setting "AutoSetCurrentTarget" (section "kx"), which it turns on while
it makes the target current, as it was: whatever it held, or "1" when it was missing. Run/Preview (1122) over a window, a menu and a Gridvale of a target's
library: the IDE frame gets a run request (1050) for the window and a preview request
(1060) for the Gridvale, each naming the entry, its library and its open URL, and nothing
for the menu."""
# kx_add_test: FOCUS
import os

from kxcheck import Checks, put_entry, run, temp_dir, windows_path

checks = Checks()


def write(path, text):
    with open(path, "w", newline="") as f:
        f.write(text)


with temp_dir() as folder:
    wsfile = os.path.join(folder, "app.kxw")
    targets = [os.path.join(folder, name) for name in ("app.kxt", "other.kxt")]
    write(wsfile, 'Save Format v3.0\r\n@begin Targets\r\n "app.kxt";\r\n "other.kxt";\r\n@end;\r\n')
    for path, name in zip(targets, ("app", "other")):
        write(path, 'type "KX";\r\nappname "%s";\r\napplib "%s.kxl";\r\nliblist "%s.kxl;";\r\n' % (name, name, name))
        run("kxlibtool", "create", windows_path(os.path.join(folder, name + ".kxl")), "--unicode")
    ini = os.path.join(folder, "kx.ini")
    CASES = [
        # (the setting before, the text the file holds after)
        ("0", "AutoSetCurrentTarget=0"),
        ("yes", "AutoSetCurrentTarget=yes"),
        (None, "AutoSetCurrentTarget=1"),
    ]
    for before, after in CASES:
        write(ini, "[kx]\r\n" + ("AutoSetCurrentTarget=%s\r\n" % before if before is not None else ""))
        code, out = run("kxdevhost", "--ini", windows_path(ini), "--mode", "1", "--workspace", windows_path(wsfile),
                        "--target", windows_path(targets[0]), "--libpainter", "open", "--libpainter", "view", "tree",
                        "--tbrowser", "root", "file://" + windows_path(targets[1]), "--tbrowser", "select",
                        windows_path(targets[1]), "--frame-command", "20306", check=False)
        checks.true("kxdevhost ends normally (%d)" % code, code == 0)
        with open(ini, encoding="latin-1") as f:
            text = f.read()
        checks.true("setting %r: kept as it was: %r" % (before, text), after in text.replace(" ", ""))

    # Run/Preview: a request per window and Gridvale, none for the menu.
    lib = os.path.join(folder, "app.kxl")
    for name in ("w_a.win", "m_c.men", "d_b.gvo"):
        put_entry(windows_path(lib), name, b"entry")
    write(ini, "[kx]\r\n")
    code, out = run("kxdevhost", "--ini", windows_path(ini), "--mode", "1", "--workspace", windows_path(wsfile),
                    "--target", windows_path(targets[0]), "--libpainter", "open", "--libpainter", "view", "list",
                    "--lbrowser", "root", "file://" + windows_path(lib), "--lbrowser", "select", "w_a", "m_c", "d_b",
                    "--frame-command", "1122", check=False)
    requests = [l for l in out.splitlines() if l.startswith("request ")]
    checks.true("run/preview: kxdevhost ends normally (%d)" % code, code == 0)
    checks.equal("run/preview: one request per window and Gridvale: %r" % requests,
                 sorted(r.split("|")[0] for r in requests), ["request 2 1050 w_a", "request 2 1060 d_b"])
    checks.true("run/preview: each names its library and open URL: %r" % requests,
                all(len(r.split("|")) == 3 and r.split("|")[1] == windows_path(lib) and r.split("|")[2] for r in requests))

checks.done()
