"""The library painter's Inherit From (1116), through kxdevhost's --libpainter group over a
workspace whose target holds app.kxl: each selected window, menu and user object reaches
the IDE frame as an inheritance request (kind 6) with the painter code of its kind, its
name, its library and the ancestor its source entry declares ("global type NAME from
ANCESTOR", as written there); an entry of another kind sends nothing; an object whose source
declares no ancestor is sent without one. An entry of a library that is in no target is
reported with its label and nothing is sent."""
# kx_add_test: FOCUS
import os

from kxcheck import Checks, put_entry, run, temp_dir, windows_path

checks = Checks()
ROOT = "Software\\KxdevhostLibraryInherit\\%d" % os.getpid()


def write(path, text):
    with open(path, "w", newline="") as f:
        f.write(text)


def source(kind, name, ancestor):
    return ("forward\r\nglobal type %s from %s\r\nend type\r\nend forward\r\n\r\n"
            "global type %s from %s\r\nend type\r\nglobal %s %s\r\n" % (name, ancestor, name, ancestor, name, name))


with temp_dir() as folder:
    wsfile, target = os.path.join(folder, "app.kxw"), os.path.join(folder, "app.kxt")
    write(wsfile, 'Save Format v3.0\r\n@begin Targets\r\n "app.kxt";\r\n@end;\r\nCurrentTarget "app.kxt";\r\n')
    write(target, 'type "KX";\r\nappname "app";\r\napplib "app.kxl";\r\nliblist "app.kxl;";\r\n')
    lib, stray = os.path.join(folder, "app.kxl"), os.path.join(folder, "stray.kxl")
    ENTRIES = [
        # (compiled entry, source entry, its text or None)
        ("w_child.win", "w_child.srw", source("window", "w_child", "W_Base")),
        ("m_child.men", "m_child.srm", source("menu", "m_child", "m_main")),
        ("u_child.udo", "u_child.sru", source("userobject", "u_child", "u_base")),
        ("w_lone.win", "w_lone.srw", "forward\r\nend forward\r\n"),
        ("f_calc.fun", "f_calc.srf", source("function_object", "f_calc", "function_object")),
    ]
    for path in (lib, stray):
        run("kxlibtool", "create", windows_path(path), "--unicode")
        for compiled, src, text in ENTRIES:
            put_entry(windows_path(path), compiled, b"compiled")
            put_entry(windows_path(path), src, text.encode("utf-16-le"))

    def host(library, *names):
        code, out = run("kxdevhost", "--reg-root", ROOT, "--mode", "1", "--workspace", windows_path(wsfile),
                        "--target", windows_path(target), "--libpainter", "open", "--libpainter", "view", "list",
                        "--lbrowser", "root", "file://" + windows_path(library), "--lbrowser", "select", *names,
                        "--frame-command", "1116", check=False)
        checks.true("kxdevhost ends normally (%d): %r" % (code, out[-600:] if code else ""), code == 0)
        lines = [line for line in out.splitlines() if not line.startswith("wine:")]
        return [l for l in lines if l.startswith("request ")], [l for l in lines if l.startswith("box ")]

    L = windows_path(lib)
    CASES = [
        # (selection, the frame's requests)
        (["w_child", "m_child", "u_child", "w_lone", "f_calc"],
         ["request 6 1002 w_child|%s|W_Base" % L, "request 6 1004 m_child|%s|m_main" % L,
          "request 6 1022 u_child|%s|u_base" % L, "request 6 1002 w_lone|%s" % L]),
        (["f_calc"], []),
    ]
    for selection, wanted in CASES:
        requests, boxes = host(lib, *selection)
        checks.equal("%s: the requests" % selection, sorted(requests), sorted(wanted))
        checks.equal("%s: no box" % selection, boxes, [])

    # A library in no target: the label of the first entry reported once (the command
    # stops there), nothing sent.
    requests, boxes = host(stray, "w_child", "u_child")
    texts = [b.split("|", 1)[1] for b in boxes]
    checks.true("a library in no target: reported once: %r" % texts,
                len(texts) == 1 and texts[0] in ["%s is not in any target in your current workspace." % n
                                                 for n in ("w_child", "u_child")])
    checks.equal("a library in no target: nothing sent", requests, [])

checks.done()
