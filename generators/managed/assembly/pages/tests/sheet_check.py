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

from kxcheck import BIN, Checks, temp_dir, windows_path
from managed_checks import gen, modal_sheet_checks, project

OK, FAIL = "0x00000000", "0x80043c00"
checks = Checks()
DLL = windows_path(os.path.join(BIN, "kxasmgen.dll"))
# The sheet's pages, from 0: General, Objects, Resource Files, Library Files, Version,
# Post-build, Run, Sign.
GENERAL, RESOURCES, VERSION, RUN, SIGN = "0", "2", "4", "6", "7"
NAMESPACE_BOX = ("box Namespace error|Namespace is invalid. It cannot be empty and should contain only the "
                 "following characters: 'a-z', 'A-Z', '_' and nonleading number characters '0-9'.")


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
    modal_sheet_checks(checks, work, DLL, 5, "1132", 8)

checks.done()
