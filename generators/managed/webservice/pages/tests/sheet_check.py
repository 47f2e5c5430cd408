# kx_add_test: FOCUS
"""The web-service generator's property sheet through kxdevhost --gen, as the project painter
embeds it and as the generator shows it itself: the painter's user-interface host hears each
user change ("host modified 1") but not a switch of the shown build type; the Sign page's
controls follow its check box and an apply stores what is shown; the Resource Files page takes
a folder from the folder browser's own answers (a trailing backslash, its subfolders on, before
the files) while the file dialog takes the file answers; the modal sheet under the dialog
watcher refuses a version field that is not a number with its message, then stores the pages'
values and marks the project changed, and a cancelled sheet stores nothing; the embedded sheet's
apply answers whether every page stored its values. What is stored is
read back from the project text the generator saves (UTF-16)."""
import os
import subprocess

from kxcheck import BIN, WINE_RUN, Checks, temp_dir, windows_path
from managed_checks import gen, modal_sheet_checks, project

OK, FAIL = "0x00000000", "0x80043c00"
checks = Checks()
DLL = windows_path(os.path.join(BIN, "kxwsgen.dll"))
# The sheet's pages, from 0: General, Deploy, Objects, Resource Files, Library Files, Version,
# Post-build, Security, Run, Sign.
RESOURCES, LIBRARIES, VERSION, POST_BUILD, SIGN = "3", "4", "5", "6", "9"
ROOT = "Software\\KxTests\\wssheet_%d" % os.getpid()
A, B = "c:\\libs\\a.kxl", "c:\\libs\\b.kxl"


def profile(libraries):
    """The settings that give the application "app" (library a) the library path and the
    session that library list, under the check's own registry root."""
    return ["--reg-root", ROOT, "--put", "AppName", "app", "--put", "AppLib", A, "--put-path", A, "app", libraries]


def after(lines, name, count=1):
    at = lines.index(name) if name in lines else -1
    return lines[at + 1:at + 1 + count] if at >= 0 else None


with temp_dir() as work:
    os.chdir(work)

    # ---- Embedded in the painter, with its user-interface host.
    saved = os.path.join(work, "embedded.prj")
    lines = gen("--file-answer", "C:\\res\\a.bmp", "--folder-answer", "C:\\res\\images", "--folder-answer", "-",
                ["load", DLL], ["create"], ["sheet", "modified"],
                ["page", RESOURCES], ["click", "1084"], ["click", "1084"], ["click", "1085"], ["items", "1068"],
                ["page", POST_BUILD], ["select", "1126", "Release"], ["items", "1126"],
                ["page", SIGN], ["check", "1150", "1"], ["state", "1151"], ["check", "1150", "0"],
                ["state", "1151"], ["set", "1151", "c:\\keys\\typed.snk"], ["apply"],
                ["project", "save", windows_path(saved)])
    checks.equal("load, create, SetHost, the sheet", lines[:4], [OK] * 4)
    body = lines[4:]
    prompt = ("browse-folder All files in the directory you select will be used as resource files for this .NET "
              "Web service.|")
    checks.equal("the folder browser asks twice, the second time at the folder chosen first",
                 [l for l in body if l.startswith("browse-folder")], [prompt, prompt + "C:\\res\\images"])
    checks.equal("the file dialog takes the file answer",
                 [l.split("|")[0] for l in body if l.startswith("file-dialog")], ["file-dialog Select Resource Files"])
    rows = [l for l in body if l.startswith("row ")]
    checks.equal("the folder (subfolders on) before the file; the build types", rows, [
        "row C:\\\\res\\\\images\\\\\t check=0 data=1 image=0 selected", "row C:\\\\res\\\\a.bmp\t check=0 data=0 image=1 selected",
        "row Debug data=0", "row Release data=0 selected"])
    modified = [i for i, l in enumerate(body) if l == "host modified 1"]
    first_row = body.index(rows[0]) if rows else 0
    checks.equal("a change told for the folder and the file, none for the build type's switch",
                 len([i for i in modified if i < first_row]), 2)
    checks.equal("nothing told between the lists and the Sign page",
                 [l for l in body[first_row:body.index(rows[-1]) + 1] if l.startswith("host")], [])
    checks.equal("the key file's controls follow the Sign box",
                 [l for l in body if l.startswith("enabled=")],
                 ["enabled=1 visible=1 check=0", "enabled=0 visible=1 check=0"])
    checks.true("each Sign change is told: %r" % body, len(modified) >= 5)
    checks.equal("the apply is accepted", body[-2:], [OK, OK])
    text = project(saved)
    checks.equal("the resource list stored", after(text, "ResourceFiles:2", 2), ["C:\\res\\images\\*1", "C:\\res\\a.bmp"])
    checks.true("the Sign page's values stored: %r" % text,
                "SignAssembly:0" in text and "StrongnameKeyfile:c:\\keys\\typed.snk" in text)

    # A refused page keeps the embedded sheet's apply from succeeding.
    lines = gen(["load", DLL], ["create"], ["sheet", "modified"], ["page", VERSION], ["set", "1141", "1.5"], ["apply"],
                ["set", "1141", "7"], ["apply"])
    checks.equal("refused with the message, then accepted", lines[4:], [
        "host modified 1", "box Error|File version number must be a non-negative integer.", FAIL, "host modified 1",
        OK])

    # A .kxr file's relative lines go below the current target's folder; a drive path stays, a
    # library object's line is left out.
    target = os.path.join(work, "target")
    os.makedirs(target)
    with open(os.path.join(target, "res.kxr"), "wb") as f:
        f.write(b"images\\logo.bmp\r\nd:\\abs\\x.ini\r\nlib.kxl(w_main)\r\n")
    lines = gen("--target", windows_path(os.path.join(target, "app.kxt")), "--file-answer",
                windows_path(os.path.join(target, "res.kxr")), ["load", DLL], ["create"], ["sheet", "modified"],
                ["page", RESOURCES], ["click", "1103"], ["items", "1068"])
    shown = windows_path(target).replace("\\", "\\\\")
    checks.equal("the .kxr file's entries", [l for l in lines if l.startswith("row ")], [
        "row d:\\\\abs\\\\x.ini\t check=0 data=0 image=1 selected",
        "row %s\\\\images\\\\logo.bmp\t check=0 data=0 image=1 selected" % shown])
    checks.equal("each entry added is a change", lines.count("host modified 1"), 2)

    # ---- Library Files: the application's libraries, ticked as the project deploys them; one the
    # application no longer lists is warned of, not shown, and dropped by the apply.
    first, second = os.path.join(work, "libs1.prj"), os.path.join(work, "libs2.prj")
    lines = gen(*profile(A + ";" + B), ["load", DLL], ["create"], ["libs", A + ";" + B], ["sheet", "modified"],
                ["page", LIBRARIES], ["toggle", B], ["items", "1068"], ["apply"],
                ["project", "save", windows_path(first)])
    lines = [line for line in lines if line]  # the profile settings print empty lines
    checks.equal("the search path's libraries, the ticked one told", lines[4:], [
        "host modified 1", "row c:\\\\libs\\\\a.kxl check=1 data=0 image=0",
        "row c:\\\\libs\\\\b.kxl check=2 data=0 image=0 selected", OK, OK])
    checks.equal("the deployed library stored", after(project(first), "KXLibraryFiles:1"), [B])
    lines = gen(*profile(A), ["load", DLL], ["create"], ["libs", A], ["project", "load", windows_path(first)],
                ["sheet", "modified"], ["page", LIBRARIES], ["items", "1068"], ["apply"],
                ["project", "save", windows_path(second)])
    lines = [line for line in lines if line]
    checks.equal("a library the application dropped: the warning, a change, not shown", lines[5:], [
        "box Warning|The current library list has been updated. Please reselect the required KXL library files on "
        "the Library Files tab page.", "host modified 1", "row c:\\\\libs\\\\a.kxl check=1 data=0 image=0", OK, OK])
    checks.true("the apply drops it", "KXLibraryFiles:0" in project(second))
    subprocess.run([WINE_RUN, "reg", "delete", "HKCU\\" + ROOT, "/f"], capture_output=True, timeout=120)

    # ---- The generator's own modal sheet, driven by the dialog watcher.
    modal_sheet_checks(checks, work, DLL, 6, "1137", 10)

checks.done()
