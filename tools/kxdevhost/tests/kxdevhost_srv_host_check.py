"""The support library's Korlang dialog host and user-interface utilities as kxdevhost drives
them: a session over an application's library hears event 21 when made and event 19 before
it ends; of_dodialog's answer -1 comes back sign-extended, of_createwindow's whole; an
application without of_dodialog fails the call (E_FAIL, result 0); a missing application,
a null record and a second end fail. The utilities through --call: hyperlinks, to-do items
and context help reach the IDE shell (its browse, todo and help lines), the null and refused
cases, URL query texts, map_3d_colors' argument count, tooltips without a parent window, and
the drive list against Wine's dosdevices folder."""
import os
import re
import subprocess

from kxcheck import BIN, Checks, WINE_RUN, put_entry, run, temp_dir, windows_path

checks = Checks()
PREFIX = os.environ.get("KX_WINEPREFIX") or os.path.join(os.path.dirname(BIN.rstrip("/")), "wine")
E_FAIL = "0x80004005"
NOT_FOUND = "0x80070490"

DIALOG_APP = "\r\n".join([
    "forward prototypes",
    "public function integer of_dodialog (string as_text)",
    "public function long of_createwindow (string as_text)",
    "end prototypes",
    "event open;",
    "end event",
    ""])
WINDOW_APP = "\r\n".join([
    "public function long of_createwindow (string as_text);",
    "return 0",
    "end function",
    ""])


def kxdevhost(*args):
    proc = subprocess.run([WINE_RUN, os.path.join(BIN, "kxdevhost.exe"), *args], stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE, timeout=120)
    checks.equal("exit code of %s" % " ".join(args[:4]), proc.returncode, 0)
    return proc.stdout.decode("utf-8", "replace").replace("\r\n", "\n")


def lines(*args):
    return kxdevhost(*args).splitlines()


def host(*operations):
    args = []
    for operation in operations:
        args += ["--srv", "host", *operation] if operation[0] != "--invoke-answer" else list(operation)
    return lines(*args)


with temp_dir() as folder:
    lib = os.path.join(folder, "dialogs.kxl")
    run("kxlibtool", "create", windows_path(lib), "--unicode")
    put_entry(windows_path(lib), "dialogs.sra", DIALOG_APP.encode("utf-16-le"))
    put_entry(windows_path(lib), "windows.sra", WINDOW_APP.encode("utf-16-le"))
    liblist = windows_path(lib) + ";" + windows_path(os.path.join(folder, "other.kxl"))

    # The session's life: the answers set, the events and calls heard, the end.
    out = host(["--invoke-answer", "of_dodialog", "-1"], ["--invoke-answer", "OF_CREATEWINDOW", "305419896"],
               ["new", liblist, windows_path(lib), "dialogs"], ["do", "w_about", "77"],
               ["child", "w_sheet two", "5"], ["end"], ["end"])
    checks.equal("a session's dialogs and child windows", out, [
        "rt event 21", "0x00000000",
        "rt invoke of_dodialog w_about", "0x00000000 -1",
        "rt invoke of_createwindow w_sheet two", "0x00000000 305419896",
        "rt event 19", "0x00000000",
        E_FAIL])

    # Without an answer set a routine answers 0; an application without of_dodialog fails the
    # dialog and leaves 0 in the result, its child window still answers.
    out = host(["new", windows_path(lib), windows_path(lib), "windows"], ["do", "w_about", "1"],
               ["child", "w", "1"], ["end"])
    checks.equal("an application without of_dodialog", out, [
        "rt event 21", "0x00000000", E_FAIL + " 0", "rt invoke of_createwindow w", "0x00000000 0",
        "rt event 19", "0x00000000"])

    # No session: a missing application, then calls on a null record.
    out = host(["new", windows_path(lib), windows_path(lib), "missing"], ["do", "x", "1"], ["child", "x", "1"],
               ["end"])
    checks.equal("a missing application", out, [NOT_FOUND, E_FAIL + " 0", E_FAIL + " 0", E_FAIL])

    # The shell's utilities. Each case: the --call arguments, the lines they give.
    cases = [
        (["kxhbx_hyperlink", "1", "s:https://example.org/?q=1"], ["browse https://example.org/?q=1", "1 1 1"]),
        (["kxhbx_hyperlink", "1", "s:"], ["1 1 -1"]),
        (["kxhbx_hyperlink", "1", "n:s"], ["1 1 0 null"]),
        (["kxhbx_todo_add_items", "2", "a:Fix|Test", "a:w_main|u_util"],
         ["todo Fix|w_main", "todo Test|u_util", "1 1 0"]),
        # The shell refuses an item without text: the items before it stay added.
        (["kxhbx_todo_add_items", "2", "a:One||Three", "a:1|2|3"], ["todo One|1", "1 1 1"]),
        (["kxhbx_todo_add_items", "2", "a:One|Two", "a:1|2|3"], ["1 1 1"]),
        (["kxhbx_todo_add_items", "2", "a:", "a:"], ["1 1 1"]),
        (["kxhbx_todo_add_items", "2", "n:a", "a:1"], ["1 1 1"]),
        (["kxhbx_contexthelp", "2", "u:12", "u:4096"], ["help 12 4096", "1 1 1"]),
        (["kxhbx_contexthelp", "2", "n:u", "u:1"], ["1 1 -1 null"]),
        (["kxhbx_contexthelp", "2", "u:1", "n:u"], ["1 1 -1 null"]),
        (["kxhbx_map_3d_colors", "2", "l:1", "l:2"], ["1 1 -1"]),
        (["kxhbx_map_3d_colors", "1", "l:0"], ["1 1 -1"]),
        (["kxhbx_map_3d_colors", "1", "l:305419896"], ["1 1 -1"]),
        (["kxhbx_map_3d_colors", "1", "n:l"], ["1 1 0 null"]),
        (["kxhbx_namevalue_to_url", "3", "a:name|size", "a:a b&c|12", "r:s:old"], ["1 1 0", None]),
        (["kxhbx_namevalue_to_url", "3", "a:name|size", "a:1|2|3", "r:s:old"], ["1 1 1", "ref 3: old"]),
        (["kxhbx_namevalue_to_url", "3", "a:", "a:", "r:s:old"], ["1 1 1", "ref 3: old"]),
        (["kxhbx_namevalue_to_url", "3", "a:n", "a:v", "r:n:s"], ["1 1 0 null", "ref 3: null"]),
        (["kxhbx_tooltip_create_window", "2", "l:305419896", "u:0"], ["1 2 0"]),
        (["kxhbx_tooltip_create_window", "2", "n:l", "u:0"], ["1 2 0 null"]),
        (["kxhbx_tooltip_add_control", "3", "l:1", "l:2", "s:tip"], ["1 1 -1"]),
        (["kxhbx_tooltip_add_control", "3", "l:1", "l:2", "n:s"], ["1 1 0 null"]),
        (["kxhbx_tooltip_destroy_window", "1", "l:305419896"], ["1 1 -1"]),
        (["kxhbx_tooltip_destroy_window", "1", "n:l"], ["1 1 0 null"]),
    ]
    args = []
    for call, _ in cases:
        args += ["--call", *call]
    out = lines(*args)
    at = 0
    for call, expected in cases:
        got = out[at:at + len(expected)]
        at += len(expected)
        if expected[-1] is None:
            # The query text of the pairs, escaped as kxcommon's URL text form escapes.
            checks.true("%s: the query text" % call[0], len(got) == 2 and got[1].startswith("ref 3: ")
                        and "name=a b%26c" in got[1] and "size=12" in got[1]
                        and got[1].index("name=") < got[1].index("size="))
            expected = expected[:-1]
            got = got[:-1]
        checks.equal(" ".join(call), got, expected)
    checks.equal("every call's line", len(out), at)

    # The drives: a line per drive root of the prefix's dosdevices folder (its X: links).
    text = kxdevhost("--call", "kxhbx_get_drive_strings", "0")
    checks.true("drive result line", text.startswith("1 6 "))
    drive_lines = [l for l in text[len("1 6 "):].split("\n") if l]
    roots = sorted(l.split("\t")[0] for l in drive_lines)
    expected_roots = sorted(name.upper() + "\\" for name in os.listdir(os.path.join(PREFIX, "dosdevices"))
                            if re.fullmatch(r"[a-z]:", name))
    checks.equal("the drives are the prefix's", roots, expected_roots)
    checks.true("each line: root, kind, display name",
                all(re.fullmatch(r"[A-Z]:\\\t[0-3]\t.+", l) for l in drive_lines))
checks.done()
