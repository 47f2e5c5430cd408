# kx_add_test: FOCUS
"""The .NET assembly generator's property sheet through kxdevhost --gen, as the project painter
embeds it and as the generator shows it itself: leaving the namespace with a text that begins
with a digit shows the namespace message and keeps the old one, while an applied namespace is
stored without its blanks and the nullable types box is stored at once; the Run page's
application reaches the run request as soon as its edit is left, without an apply; the
Resource Files page's folder browser speaks of the assembly; the modal sheet under the dialog
watcher refuses a version field that is not a number, then stores the pages' values, and a
cancelled sheet stores nothing. What is stored is read back from the project text the
generator saves (UTF-16)."""
import os

from kxcheck import BIN, Checks, run, temp_dir, windows_path

OK, FAIL = "0x00000000", "0x80043c00"
checks = Checks()
DLL = windows_path(os.path.join(BIN, "kxasmgen.dll"))
# The sheet's pages, from 0: General, Objects, Resource Files, Library Files, Version,
# Post-build, Run, Sign.
GENERAL, RESOURCES, VERSION, RUN, SIGN = "0", "2", "4", "6", "7"
NAMESPACE_BOX = ("box Namespace error|Namespace is invalid. It cannot be empty and should contain only the "
                 "following characters: 'a-z', 'A-Z', '_' and nonleading number characters '0-9'.")


def gen(*settings_and_ops):
    """kxdevhost with the settings given first, then each op as one --gen group."""
    settings = [s for s in settings_and_ops if isinstance(s, str)]
    ops = [o for o in settings_and_ops if isinstance(o, list)]
    _, out = run("kxdevhost", *settings, *sum([["--gen", *op] for op in ops], []), timeout=120)
    return out.splitlines()


def project(path):
    """The project text's lines as "NAME:VALUE"."""
    with open(path, "rb") as f:
        return f.read().decode("utf-16-le").split("\r\n")


def value(lines, name):
    found = [line[len(name) + 1:] for line in lines if line.startswith(name + ":")]
    return found[0] if found else None


with temp_dir() as work:
    os.chdir(work)

    # ---- Embedded in the painter, with its user-interface host.
    saved = os.path.join(work, "embedded.prj")
    lines = gen("--folder-answer", "C:\\res\\images",
                ["load", DLL], ["create"], ["sheet", "modified"],
                ["page", GENERAL], ["set", "1072", "Old"], ["leave", "1072"], ["set", "1072", "1abc"],
                ["leave", "1072"], ["project", "save", windows_path(os.path.join(work, "left.prj"))],
                ["set", "1072", " Sales "], ["check", "1078", "0"],
                ["project", "save", windows_path(os.path.join(work, "nullable.prj"))],
                ["page", RUN], ["set", "1108", "c:\\app\\typed.exe"], ["leave", "1108"], ["runproject"],
                ["page", RESOURCES], ["click", "1084"], ["items", "1068"],
                ["page", GENERAL], ["apply"], ["project", "save", windows_path(saved)])
    checks.equal("load, create, SetHost, the sheet", lines[:4], [OK] * 4)
    body = lines[4:]
    checks.equal("one namespace message, for the text that begins with a digit",
                 [line for line in body if line.startswith("box ")], [NAMESPACE_BOX])
    left = project(os.path.join(work, "left.prj"))
    checks.equal("the namespace left as 1abc keeps the one stored before", value(left, "Namespace"), "Old")
    checks.equal("the nullable types box is stored at once",
                 value(project(os.path.join(work, "nullable.prj")), "IgnoreUnsupportedFeatures"), "0")
    requests = [line for line in body if line.startswith("request ")]
    checks.true("the run request names the application left in its edit: %r" % requests,
                len(requests) == 1 and requests[0].startswith("request c:\\app\\typed.exe|"))
    checks.equal("the folder browser speaks of the assembly",
                 [line for line in body if line.startswith("browse-folder")],
                 ["browse-folder All files in the directory you select will be used as resource files for this "
                  ".NET assembly.|"])
    checks.equal("the folder is listed with its subfolders", [line for line in body if line.startswith("row ")],
                 ["row C:\\\\res\\\\images\\\\\t check=0 data=1 image=0 selected"])
    checks.true("the user's changes are told: %r" % body, "host modified 1" in body)
    checks.equal("the apply is accepted, the project saved", body[-2:], [OK, OK])
    text = project(saved)
    checks.equal("the applied namespace stored without its blanks", value(text, "Namespace"), "Sales")

    # ---- The generator's own modal sheet, driven by the dialog watcher: Version is page 5,
    # Sign page 8 (from 1).
    shown = os.path.join(work, "modal.prj")
    lines = gen("--dialog", "page=5;1132=x;1;1132=3;?1132;page=8;1150;1151=c:\\k.snk;1",
                ["load", DLL], ["create"], ["sheet", "modal"], ["modified"], ["project", "save", windows_path(shown)])
    checks.equal("the modal sheet: refused once, then confirmed", lines[3:], [
        "DIALOG: Properties", "box Error|Product version number must be a non-negative integer.", "1132: 3", OK,
        OK + " 1", OK])
    text = project(shown)
    checks.true("its values stored: %r" % text, "ProductVersionMajor:3" in text and "SignAssembly:1" in text and
                "StrongnameKeyfile:c:\\k.snk" in text)

    cancelled = os.path.join(work, "cancelled.prj")
    lines = gen("--dialog", "page=8;1150", ["load", DLL], ["create"], ["sheet", "modal"], ["modified"],
                ["project", "save", windows_path(cancelled)])
    checks.equal("a sheet left open is cancelled: nothing changed", lines[3:], ["DIALOG: Properties", OK, OK + " 0", OK])
    checks.true("nothing stored", "SignAssembly:0" in project(cancelled))

checks.done()
