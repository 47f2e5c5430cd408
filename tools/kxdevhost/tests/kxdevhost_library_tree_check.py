"""kxlibrary's system tree on the library side through kxdevhost's --sys, --item, --itemprop
and --gitsvn menu: the headings and entries of Unicode and single-byte libraries against
kxlibtool list (one entry per compiled entry, names with blanks and non-ASCII letters, the
columns of a compiled entry and its source), the painter's menus of workspaces, targets,
libraries and entries equal to the Git module's less its group, "LPPREVIEWNOTWORK" 0 and 1
outside the development environment, and workspace and target items over Python-written
files (a 5 GB sparse target's size, the dates and the read-only attribute)."""
import os
import time

from kxcheck import BIN, Checks, put_entry, run, temp_dir, windows_path

checks = Checks()
SRCCTL = os.path.join(os.path.dirname(BIN.rstrip("/")), "srcctl", "kxsrcctl.dll")

# Compiled extension: (item type, heading type), and the source extension of each.
TYPES = {"apl": ("Application", "Applications"), "gvo": ("Gridvale", "Gridvales"), "fun": ("Function", "Functions"),
         "men": ("Menu", "Menus"), "pip": ("Pipeline", "Pipelines"), "jjj": ("Project", "Projects"),
         "xxy": ("Proxy", "Proxies"), "qry": ("Query", "Queries"), "str": ("Structure", "Structures"),
         "udo": ("User Object", "User Objects"), "win": ("Window", "Windows")}
GROUP = range(1643, 1666)  # the Git and SVN module's commands


def host(*args):
    return run("kxdevhost", *args)[1].splitlines()


def listed(lib):
    """kxlibtool list's entries: {name: (date, size, comment)}."""
    entries = {}
    for line in run("kxlibtool", "list", windows_path(lib))[1].splitlines():
        if line:
            name, stamp, size, *comment = line.split("\t")
            entries[name] = (stamp, size, comment[0] if comment else "")
    return entries


def expected(entries):
    """The (heading type, item type, label) of each compiled entry."""
    shown = set()
    for name in entries:
        stem, _, extension = name.rpartition(".")
        if extension.lower() in TYPES:
            item, heading = TYPES[extension.lower()]
            shown.add((heading, item, stem))
    return shown


def tree(lib):
    """The entries the library's headings list in the development environment."""
    lines = host("--mode", "1", "--sys", "item", "file://" + windows_path(lib), "--sys", "children", "-", "2")
    checks.true("library item made", lines[0].endswith(" Library"))
    shown, heading = set(), None
    for line in lines[1:]:
        if line.startswith("0x"):
            checks.equal("listing result", line, "0x00000000")
            break
        depth = (len(line) - len(line.lstrip(" "))) // 2
        kind, label, _ = line.strip().split("|", 2)
        if depth == 0:
            heading = kind
        elif depth == 1 and heading != "^Parents":
            shown.add((heading, kind, label))
    return shown


def date(stamp):
    """kxlibtool's "YYYY-MM-DD HH:MM:SS" as the tree writes it, "MM/DD/YYYY HH:MM:SS"."""
    day, clock = stamp.split(" ")
    year, month, mday = day.split("-")
    return f"{month}/{mday}/{year} {clock}"


def actions(lines):
    """(command, separator, enabled) of --sys actions' lines, then the result."""
    menu = []
    for line in lines:
        if line.startswith("0x"):
            return menu, line
        words = line.split(" ")
        if words[0].lstrip("-").isdigit():
            menu.append((int(words[0]), int(words[-1] == "sep" or words[-2:-1] == ["sep"]),
                         0 if words[-1] == "off" else 1))
    return menu, None


def gitsvn_menu(lines):
    menu = []
    for line in lines:
        if line.startswith("entry "):
            parts = line.split(" ", 4)
            menu.append((int(parts[1]), int(parts[2]), int(parts[3])))
        elif line.startswith("0x"):
            return menu, line
    return menu, None


with temp_dir() as folder:
    # Libraries of both forms with compiled and source entries, names with blanks and
    # non-ASCII letters, entries with a source only.
    body = os.path.join(folder, "body.txt")
    for form, names in (("--unicode", ["w_main.win", "w_main.srw", "w two.win", "w two.srw", "w_grüße.win",
                                       "w_only.srw", "d_rep.gvo", "d_rep.srd", "f_one.fun", "f_one.srf",
                                       "s_data.str", "s_data.srs", "q_all.qry", "q_all.srq", "p_move.pip",
                                       "m_top.men", "u_obj.udo", "u_obj.sru", "x_prx.xxy", "a_app.apl",
                                       "a_app.sra", "j_prj.jjj", "readme.txt"]),
                        ("--single-byte", ["w_main.win", "w_main.srw", "d_rep.gvo", "q_all.qry", "s_data.srs"])):
        lib = os.path.join(folder, "lib" + form.replace("-", "_") + ".kxl")
        run("kxlibtool", "create", windows_path(lib), form, "the library")
        for i, name in enumerate(names):
            put_entry(windows_path(lib), name, b"x" * (i + 1), "comment of " + name)
        entries = listed(lib)
        checks.equal(form + " entries written", sorted(entries), sorted(names))
        checks.equal(form + " headings' entries", sorted(tree(lib)), sorted(expected(entries)))

        # The columns of w_main: the compiled entry's size and date, the source's date and
        # comment.
        lines = host("--mode", "1", "--sys", "item", "kxl://" + windows_path(lib) + "?object=w_main&type=Window",
                     "--itemprop", "-", "Label", "Type", "Size", "CompilationDate", "Modification Date", "Comment")
        checks.equal(form + " entry from its URL", lines[0].split(" ")[1:], ["0x00000000", "w_main", "Window"])
        windows = ["--mode", "1", "--sys", "item", "file://" + windows_path(lib), "--sys", "child", "12"]
        lines = host(*windows, "--sys", "children")
        checks.equal(form + " twelfth heading", lines[1].split(" ")[2:], ["Windows", "Windows"])
        order = [line.split("|")[1] for line in lines[2:] if "|" in line]
        lines = host(*windows, "--sys", "child", str(order.index("w_main") + 1), "--itemprop", "-", "Label", "Size",
                     "CompilationDate", "Modification Date", "Comment")
        compiled, source = entries["w_main.win"], entries["w_main.srw"]
        checks.equal(form + " entry columns", lines[3:],
                     ["Label 0x00000000 [w_main] 0x80004005 -",
                      "Size 0x00000000 [" + compiled[1] + "] 0x80004005 -",
                      "CompilationDate 0x00000000 [" + date(compiled[0]) + "] 0x80004005 -",
                      "Modification Date 0x00000000 [" + date(source[0]) + "] 0x80004005 -",
                      "Comment 0x00000000 [" + source[2] + "] 0x80004005 -"])

    # A damaged library (cut short) lists nothing and fails nothing.
    lib = os.path.join(folder, "lib__unicode.kxl")
    cut = os.path.join(folder, "cut.kxl")
    with open(lib, "rb") as f:
        data = f.read()
    for name, damaged in (("cut", data[:len(data) // 3]), ("flipped", bytes(b ^ 0x5A for b in data))):
        with open(cut, "wb") as f:
            f.write(damaged)
        lines = host("--mode", "1", "--sys", "item", "file://" + windows_path(cut), "--sys", "children", "-", "2")
        checks.true(name + " library listed without failing", lines[-1].startswith("0x"))

    # The painter's menus are the Git module's less the module's group.
    ws = os.path.join(folder, "ws")
    os.makedirs(ws)
    wsfile, target = os.path.join(ws, "app.kxw"), os.path.join(ws, "app.kxt")
    with open(wsfile, "w") as f:
        f.write('Save Format v3.0\r\n@begin Targets\r\n "app.kxt";\r\n@end;\r\n')
    with open(target, "w") as f:
        f.write('type "KX";\r\nappname "app";\r\napplib "lib.kxl";\r\nliblist "lib.kxl";\r\n')
    wslib = os.path.join(ws, "lib.kxl")
    run("kxlibtool", "create", windows_path(wslib), "--unicode")
    put_entry(windows_path(wslib), "w_main.win", b"w")
    base = ["--mode", "1", "--workspace", windows_path(wsfile), "--target", windows_path(target),
            "--srcctl", windows_path(SRCCTL)]
    for name, item in (("workspace", ["workspace", wsfile, "-", "-", "-", "0"]),
                       ("no workspace", ["workspace", "-", "-", "-", "-", "0"]),
                       ("target", ["target", target, "-", "-", "-", "0"]),
                       ("library", ["library", wslib, "-", "-", "-", "0"]),
                       ("entry", ["object", wslib, "-", "w_main.win", "-", "0"])):
        item = [windows_path(v) if os.path.isabs(v) else v for v in item]
        painter, painter_result = actions(host(*base, "--item", *item, "--sys", "actions")[2:])
        git, git_result = gitsvn_menu(host(*base, "--item", *item, "--gitsvn", "menu", "git")[2:])
        checks.equal(name + " menu built", (painter_result, git_result), ("0x00000000", "0x00000000"))
        checks.true(name + " menu not empty", len(painter) > 0)
        checks.equal(name + " menu is the module's less its group", painter,
                     [entry for entry in git if entry[0] not in GROUP])

    # Outside the development environment a window entry offers Run/Preview (1122) only
    # while "LPPREVIEWNOTWORK" is 0; a Gridvale entry always does.
    for setting in ("0", "1"):
        ini = os.path.join(folder, "kx" + setting + ".ini")
        with open(ini, "w") as f:
            f.write("[KX]\r\nLPPREVIEWNOTWORK=" + setting + "\r\n")
        for entry, offered in (("w_main.win", setting == "0"), ("d_rep.gvo", True)):
            lines = host("--ini", windows_path(ini), "--mode", "2", "--item", "object", windows_path(wslib), "-", entry,
                         "-", "0", "--sys", "actions")
            menu, result = actions(lines[1:])
            checks.equal("preview of " + entry + " with LPPREVIEWNOTWORK=" + setting,
                         (1122 in [c for c, _, _ in menu], result), (offered, "0x00000000"))

    # Workspace and target items over Python-written files: a 5 GB sparse target keeps its
    # whole size, the dates are the files' last writes in local time, a read-only file says so.
    big = os.path.join(folder, "big.kxt")
    with open(big, "wb") as f:
        f.truncate(5 * 1024 ** 3)
    os.utime(big, (1767225600, 1767225600))
    os.chmod(wsfile, 0o444)
    lines = host("--item", "target", windows_path(big), "-", "-", "-", "0",
                 "--itemprop", "-", "Label", "Type", "Size", "Modification Date", "Attributes",
                 "--item", "workspace", windows_path(wsfile), "-", "-", "-", "0",
                 "--itemprop", "1", "Label", "Type", "Attributes", "--sys", "has", "1")
    stamp = time.strftime("%m/%d/%Y %H:%M:%S", time.localtime(1767225600))
    checks.equal("target item", lines[:6],
                 ["0 0x00000000 " + windows_path(big) + " Targets",
                  "Label 0x00000000 [" + windows_path(big) + "] 0x80004005 -",
                  "Type 0x00000000 [Targets] 0x80004005 -",
                  "Size 0x00000000 [5368709120 bytes] 0x80004005 -",
                  "Modification Date 0x00000000 [" + stamp + "] 0x80004005 -",
                  "Attributes 0x00000000 [] 0x80004005 -"])
    checks.equal("workspace item", lines[6:],
                 ["1 0x00000000 app.kxw Workspaces",
                  "Label 0x00000000 [app.kxw] 0x80004005 -",
                  "Type 0x00000000 [Workspaces] 0x80004005 -",
                  "Attributes 0x00000000 [Read Only] 0x80004005 -",
                  "0x00000000 0"])
    os.chmod(wsfile, 0o644)

checks.done()
