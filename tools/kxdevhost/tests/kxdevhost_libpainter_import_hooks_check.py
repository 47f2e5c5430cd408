"""The hooks of the library painter's two import file dialogs (Import 1616, Import KX
Extension 1642), driven in the shown dialog by the dialog watcher: a choice whose names
overflow the dialog's 4,000-character buffer is kept whole (the file the hook refuses is the
last one named), a chosen file that does not exist is refused in the dialog, which stays
open for another choice (then imported: kxlibtool list), and Help shows the command's help."""
# kx_add_test: FOCUS
import os

from kxcheck import Checks, run, temp_dir, windows_path

checks = Checks()
ROOT = "Software\\KxdevhostImportHooks\\%d" % os.getpid()
MISSING = "Import of file '%s' failed. Please make sure the file exists and try again."


def host(*args):
    code, out = run("kxdevhost", "--mode", "1", "--reg-root", ROOT, *args, check=False)
    checks.true("kxdevhost ends normally (%d)" % code, code == 0)
    return [line for line in out.splitlines() if line.startswith(("box ", "help ", "DIALOG:"))]


def listing(lib):
    return sorted(line.split("\t")[0] for line in run("kxlibtool", "list", windows_path(lib))[1].splitlines() if line)


with temp_dir() as folder:
    lib = os.path.join(folder, "lib.kxl")
    run("kxlibtool", "create", windows_path(lib), "--unicode")
    sources = os.path.join(folder, "sources")
    os.makedirs(sources)
    with open(os.path.join(sources, "w_ok.srw"), "w", encoding="utf-16") as f:
        f.write("forward\r\nglobal type w_ok from window\r\nend type\r\nend forward\r\n\r\n"
                "global type w_ok from window\r\nend type\r\nglobal w_ok w_ok\r\n")
    # 30 names of 150 characters: more than the buffer holds.
    names = ["x%03d%s.srw" % (i, "n" * 142) for i in range(30)]
    for name in names:
        open(os.path.join(sources, name), "w").close()
    last = "zz_missing.srw"
    chosen = " ".join('"%s"' % name for name in names + [last])
    at_library = ["--libpainter", "open", "--libpainter", "view", "list", "--lbrowser", "root",
                  "file://" + windows_path(folder), "--lbrowser", "select", "lib.kxl"]
    # The dialog goes to the folder first (its name typed and OK), then takes the names.
    to_sources = "1148=%s;1;" % windows_path(sources)
    lines = host("--dialog", to_sources + "1148=%s;1;1148=w_ok.srw;1" % chosen, *at_library, "--frame-command", "1616")
    checks.equal("the whole choice reached the hook, the missing file refused in the dialog",
                 [line for line in lines if not line.startswith("help ")],
                 ["DIALOG: Select Import Files",
                  "box Select Import Files|" + MISSING % windows_path(os.path.join(sources, last))])
    checks.equal("the second choice imported", listing(lib), ["w_ok.srw", "w_ok.win"])

    # Help in either dialog shows its command's help and leaves the dialog.
    for command, title in (("1616", "Select Import Files"), ("1642", "Select KX Extension Files")):
        lines = host("--dialog", "1038;2", *at_library, "--frame-command", command)
        checks.equal("help of %s" % command, lines, ["DIALOG: " + title, "help 1 " + command])
checks.done()
