"""The library painter's Print (20016), Print Directory (20027) and the IDE's print command
(1438) in kxdevhost's --libpainter group, printed by kxentryprint on the prefix's default
printer into the file --print-to names: Ghostscript's text of the job lists the selected
entries' sources under their headings, and the library's directory its entries; Print
Options (8120) refuses 0 copies; a selection without entries prints nothing; without a
workspace model that holds a target only the current application's entry is printed (30271
for another application), with one every application entry is."""
# kx_add_test: PRINTER FOCUS
import os
import re
import shutil
import subprocess
import sys

from kxcheck import Checks, put_entry, run, temp_dir, windows_path

for tool in ("gs", "pdftotext"):
    if not shutil.which(tool):
        sys.exit(tool + " is missing: tools/setup/setup.sh installs ghostscript and poppler-utils")

checks = Checks()
ROOT = "Software\\KxdevhostLibpainterPrint\\%d" % os.getpid()


def host(*args, dialog=None):
    prefix = ["--mode", "1", "--reg-root", ROOT] + (["--dialog", dialog] if dialog else [])
    code, out = run("kxdevhost", *prefix, *args, check=False)
    checks.true("kxdevhost ends normally (%d)" % code, code == 0)
    return out.splitlines()


def text_of(postscript, folder):
    """The text of every page, as pdftotext finds it in the PDF Ghostscript makes."""
    pdf = os.path.join(folder, "printed.pdf")
    subprocess.run(["gs", "-q", "-dNOPAUSE", "-dBATCH", "-sDEVICE=pdfwrite", "-sOutputFile=" + pdf, postscript],
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=300, check=True)
    out = subprocess.run(["pdftotext", "-layout", pdf, "-"], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                         timeout=120).stdout
    # pdftotext gives a soft hyphen for "-" and its own runs of blanks: one blank each here.
    text = out.decode("utf-8", "replace").replace("\u00a0", " ").replace("\u00ad", "-")
    return re.sub(r"[ \t]+", " ", text)


def application(name):
    return ("forward\r\nglobal type %s from application\r\nend type\r\nend forward\r\n\r\n"
            "global type %s from application\r\nend type\r\nglobal %s %s\r\n" % (name, name, name, name))


def window(name):
    return ("forward\r\nglobal type %s from window\r\nend type\r\nend forward\r\n\r\n"
            "global type %s from window\r\nend type\r\nglobal %s %s\r\n" % (name, name, name, name))


with temp_dir() as folder:
    lib = os.path.join(folder, "plib.kxl")
    run("kxlibtool", "create", windows_path(lib), "--unicode")
    for name in ("w_first", "w_second", "w_third"):
        put_entry(windows_path(lib), name + ".srw", window(name).encode("utf-16-le"), "the " + name)
        put_entry(windows_path(lib), name + ".win", b"compiled")
    windows = "file://" + windows_path(lib) + "?type=Windows"

    # The selected entries' sources, each under its heading.
    printed = os.path.join(folder, "entries.ps")
    lines = host("--print-to", windows_path(printed), "--libpainter", "open", "--libpainter", "view", "list",
                 "--lbrowser", "root", windows, "--lbrowser", "select", "w_first", "w_third", "--frame-command",
                 "20016", dialog="1")
    checks.true("the Print Options dialog came up: %r" % lines, "DIALOG: Print Options" in lines)
    checks.true("the job was written", os.path.exists(printed))
    if os.path.exists(printed):
        text = text_of(printed, folder)
        for name in ("w_first", "w_third"):
            checks.true("the heading of " + name, "Entry: %s.srw Library: %s" % (name, windows_path(lib)) in text)
            checks.true("the source of " + name, "global type %s from window" % name in text)
        checks.true("an entry not selected is left out", "w_second" not in text)
        checks.true("a page number", "Page: 1" in text)

    # The IDE's print command on an entry prints it; 0 copies are refused first.
    printed = os.path.join(folder, "command.ps")
    lines = host("--print-to", windows_path(printed), "--libpainter", "open", "--libpainter", "view", "list",
                 "--lbrowser", "root", windows, "--lbrowser", "select", "w_second", "--frame-command", "1438",
                 dialog="10310=0;1;10310=2;1")
    checks.true("0 copies are refused: %r" % lines,
                "box Library|The number of copies must be at least 1." in lines)
    checks.true("the job of the print command was written", os.path.exists(printed))
    if os.path.exists(printed):
        text = text_of(printed, folder)
        checks.equal("two copies of w_second", text.count("Entry: w_second.srw"), 2)

    # The directory of the selected library, through Print Directory and the print command.
    for command in ("20027", "1438"):
        printed = os.path.join(folder, "directory%s.ps" % command)
        lines = host("--print-to", windows_path(printed), "--libpainter", "open", "--libpainter", "view", "list",
                     "--lbrowser", "root", "file://" + windows_path(folder), "--lbrowser", "select", "plib.kxl",
                     "--frame-command", command)
        checks.true("the directory was printed by " + command, os.path.exists(printed))
        if os.path.exists(printed):
            text = text_of(printed, folder)
            checks.true("the library's heading (%s)" % command, "Library: " + windows_path(lib) in text)
            for name in ("w_first.srw", "w_first.win", "w_second.srw", "w_third.win"):
                checks.true("the directory lists %s (%s)" % (name, command), name in text)
            checks.true("the comment of an entry (%s)" % command, "the w_third" in text)
            checks.true("the count of entries (%s)" % command, "6 entries" in text)

    # A selection without entries prints nothing and asks nothing.
    printed = os.path.join(folder, "none.ps")
    lines = host("--print-to", windows_path(printed), "--libpainter", "open", "--libpainter", "view", "list",
                 "--lbrowser", "root", "file://" + windows_path(folder), "--lbrowser", "select", "plib.kxl",
                 "--frame-command", "20016")
    checks.true("no Print Options without entries", "DIALOG: Print Options" not in lines)
    checks.true("no job without entries", not os.path.exists(printed))

with temp_dir() as folder:
    # Application entries: the current application's printed, another's refused, unless the
    # workspace model holds a target.
    lib = os.path.join(folder, "alib.kxl")
    run("kxlibtool", "create", windows_path(lib), "--unicode")
    for name in ("a_app", "a_other"):
        put_entry(windows_path(lib), name + ".sra", application(name).encode("utf-16-le"))
        put_entry(windows_path(lib), name + ".apl", b"compiled")
    kxt = os.path.join(folder, "a.kxt")
    with open(kxt, "w") as f:
        f.write('type "KX";\r\nappname "a_app";\r\napplib "alib.kxl";\r\nliblist "alib.kxl";\r\n')
    refusal = "box Library|Only the current application object\\ncan be reported on."
    for targets, refused in (([], True), (["--target", windows_path(kxt)], False)):
        printed = os.path.join(folder, "apps%d.ps" % len(targets))
        lines = host("--print-to", windows_path(printed), *targets, "--open", "a_app", windows_path(lib), "-", "1", "0",
                     "--libpainter", "open", "--libpainter", "view", "list", "--lbrowser", "root",
                     "file://" + windows_path(lib), "--lbrowser", "select", "a_app", "a_other", "--frame-command",
                     "20016", dialog="1")
        what = "with a target" if targets else "without a target"
        checks.equal("the other application refused %s: %r" % (what, lines), lines.count(refusal), 1 if refused else 0)
        checks.true("the job was written " + what, os.path.exists(printed))
        if os.path.exists(printed):
            text = text_of(printed, folder)
            checks.true("the current application printed " + what, "Entry: a_app.sra" in text)
            checks.equal("the other application printed " + what, "Entry: a_other.sra" in text, not refused)

    # Only another application: refused, nothing printed, no Print Options.
    printed = os.path.join(folder, "other.ps")
    lines = host("--print-to", windows_path(printed), "--open", "a_app", windows_path(lib), "-", "1", "0",
                 "--libpainter", "open", "--libpainter", "view", "list", "--lbrowser", "root",
                 "file://" + windows_path(lib), "--lbrowser", "select", "a_other", "--frame-command", "20016")
    checks.true("refused alone: %r" % lines, refusal in lines and "DIALOG: Print Options" not in lines)
    checks.true("no job for the other application alone", not os.path.exists(printed))

checks.done()
