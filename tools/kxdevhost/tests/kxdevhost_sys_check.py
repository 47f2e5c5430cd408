"""kxlibrary's system tree on the file side through kxdevhost's --sys: what a "path" stands
for (GetPathKind's cases), URL texts read, edited and written back, the provider manager's
items of URLs (the computer, drives, folders, files, the current workspace; an unknown
service refused), a folder's "Files" listing of a temp tree (blanks, non-ASCII names, hidden
files, an empty folder, library, workspace and target files, a 5 GB sparse file) against
find -printf with its sizes and dates, items made again from their URLs, the headings'
children flags, the items' actions and one of them run, the live counts, the Git/SVN
module's file states and fuzzed URL texts."""
import os
import random
import subprocess
import unicodedata

from kxcheck import BIN, Checks, run, temp_dir, windows_path

checks = Checks()
SRCCTL = os.path.join(os.path.dirname(BIN.rstrip("/")), "srcctl", "kxsrcctl.dll")
FAIL = "0x80004005"
OK = "0x00000000"


def host(*args, script=""):
    os.environ["KX_SRCCTL_SCRIPT"] = script
    return run("kxdevhost", *args)[1].splitlines()


def shown_order(name):
    """The list box's order: letters without regard to case or accents."""
    return "".join(c for c in unicodedata.normalize("NFD", name) if not unicodedata.combining(c)).lower()


def write(path, data=b"x"):
    with open(path, "wb") as f:
        f.write(data)


with temp_dir() as folder:
    tree = os.path.join(folder, "tree")
    for name in ("with blank", "\u00e9t\u00e9", "empty", "B", "a", "dir.kxl", "libs"):
        os.makedirs(os.path.join(tree, name))
    for name, data in (("y.txt", b"hello\n"), ("x.kxw", b"w"), ("app.kxt", b"t"), ("lib.kxl", b"l"),
                       ("vssver.scc", b"v"), (".hidden", b"h"), ("page.jsp", b"<%%>"), ("Report.KXT", b"r"),
                       ("r\u00e9sum\u00e9 final.txt", b"12345"), ("notes (1)", b"n")):
        write(os.path.join(tree, name), data)
    write(os.path.join(tree, "libs", "only.kxl"))
    with open(os.path.join(tree, "big.bin"), "wb") as f:
        f.truncate(5 * 1024 ** 3)  # sparse: 5 GB on no disk
    wtree = windows_path(tree)

    # ---- What a path stands for: 0 library, 1 folder, 2 drive, 4 workspace, 5 target, 6 file.
    kinds = [("(No Workspace)", 4), ("(no WORKSPACE)", 4), ("D:\\Work\\App.kxt", 5),
             (wtree + "\\Report.KXT", 6), ("D:\\Lib\\Base.KXL", 0), ("D:\\Lib\\Base.kxd", 0),
             ("D:\\Lib\\Base.kxl.bak", 1), ("D:", 2), ("D:\\", 2), ("D:\\Missing\\Folder", 1),
             ("\\\\server", 2), ("\\\\server\\", 2), ("\\\\server\\share", 2), ("\\\\server\\share\\", 1),
             ("\\\\server\\share\\dir", 1), ("Work", 1), ("D:\\Rel.kxw\\notes.txt", 1),
             (wtree + "\\y.txt", 6), (wtree + "\\a", 1), (wtree + "\\dir.kxl\\", 1), (wtree + "\\dir.kxl", 0),
             ("D:\\Dev\\App.kxw", 4), ("x.kxw", 4), (wtree + "\\notes (1)", 6)]
    args = []
    for path, _ in kinds:
        args += ["--sys", "kind", path]
    checks.equal("path kinds", [(p, int(k)) for (p, _), k in zip(kinds, host(*args))], kinds)

    # ---- URL texts: read, edited through copies, written back; keys sorted after the text.
    lines = host("--sys", "url", "file:///bogus.kxw?type=Workspace",
                 "--sys", "url", "file://",
                 "--sys", "url", "file://D:\\Work?type=Folders", "set", "tag=1", "remove", "type", "set", "q=a&b=[c]%",
                 "--sys", "url", "x://?k=", "set", "path=D:\\a?b",
                 "--sys", "url", "nourl", "--sys", "url", "x://?novalue", "--sys", "url", "x://%zz")
    checks.equal("URL texts", lines,
                 ["file:///bogus.kxw?type=Workspace", "path=/bogus.kxw", "service=file", "type=Workspace",
                  "file://", "service=file",
                  "file://D:\\Work?tag=1&q=a%26b%3D%5Bc%5D%25", "path=D:\\Work", "q=a&b=[c]%", "service=file",
                  "tag=1",
                  "x://D:\\a%3Fb?k=", "k=", "path=D:\\a?b", "service=x",
                  "- " + FAIL, "- " + FAIL, "- " + FAIL])

    # ---- The provider manager's items.
    lines = host("--sys", "item", "file://?type=Computer", "--sys", "item", "file://", "--sys", "item", "nope://x",
                 "--sys", "item", "file://?host=server", "--sys", "item", "file://C:", "--sys", "item", "file://C:\\",
                 "--sys", "item", "file://D:\\Dev\\App.kxw", "--sys", "item", "file://" + wtree,
                 "--sys", "item", "file://" + wtree + "\\y.txt",
                 "--sys", "actions", "0", "--sys", "actions", "4", "--sys", "children", "0")
    checks.true("computer " + lines[0], lines[0].startswith("0 " + OK) and lines[0].endswith(" Computer"))
    checks.equal("computer of file://", lines[1].split(" ", 2)[2], lines[0].split(" ", 2)[2])
    checks.equal("unknown service", lines[2], "- 0x80070490")
    checks.true("host drive " + lines[3], lines[3].startswith("2 " + OK) and lines[3].endswith(" Drive"))
    checks.equal("C: and C:\\ are one drive", lines[4].split(" ", 2)[2], lines[5].split(" ", 2)[2])
    checks.true("drive " + lines[4], lines[4].endswith(" Drive"))
    checks.true("the current workspace " + lines[6], lines[6].startswith("5 " + OK + " (No Workspace)"))
    checks.equal("folder and file", lines[7:9], ["6 %s tree Folders" % OK, "7 %s y.txt File" % OK])
    checks.equal("computer's and drive's actions", lines[9:13], ["20108 S&how", OK, "20108 S&how", OK])
    checks.equal("computer's children", [l.split("|")[:2] for l in lines[13:-1]], [["Drives", "Drives"]])
    checks.equal("computer's listing", lines[-1], OK)

    # ---- The folder's children, its "Files" listing against find, items made again from URLs.
    lines = host("--sys", "item", "file://" + wtree, "--sys", "children", "-", "--sys", "child", "3",
                 "--sys", "children", "-", "--sys", "has", "-")
    checks.equal("folder's children", [l.split("|")[:2] for l in lines[1:5]],
                 [["^Parents", "Parents"], ["Folders", "Folders"], ["Files", "Files"], ["Libraries", "Libraries"]])
    checks.equal("folder's children URLs", [l.split("|")[2] for l in lines[2:5]],
                 ["file://%s?type=%s" % (wtree, t) for t in ("Folders", "Files", "Libraries")])
    listing = lines[7:-2]
    checks.equal("Files listing result", lines[-2], OK)
    checks.equal("Files heading has children", lines[-1], OK + " 1")
    found = subprocess.run(["find", tree, "-mindepth", "1", "-maxdepth", "1", "!", "-name", ".*", "-printf",
                            "%y|%f|%s|%Tm/%Td/%TY %TH:%TM:%TS\n"], stdout=subprocess.PIPE, check=True)
    entries = [l.split("|") for l in found.stdout.decode("utf-8").splitlines()]
    folders = sorted(e[1] for e in entries if e[0] == "d")
    files = {e[1]: e for e in entries if e[0] == "f" and not e[1].endswith(".kxl") and e[1] != "vssver.scc"}
    rows = [l.split("|") for l in listing]
    checks.equal("folders first", [r[1] for r in rows[:len(folders)]], sorted(folders, key=shown_order))
    checks.equal("folder rows", {tuple(r) for r in rows[:len(folders)]},
                 {("Folders", f, "file://%s\\%s?type=Folders" % (wtree, f)) for f in folders})
    shown = {r[1] if not r[1].startswith(wtree) else r[1][len(wtree) + 1:]: r for r in rows[len(folders):]}
    checks.equal("file names", sorted(shown, key=str.lower), sorted(files, key=str.lower))
    checks.equal("file order", [r[1] for r in rows[len(folders):]],
                 [n if not n.endswith(")") else wtree + "\\" + n for n in sorted(files, key=shown_order)])
    for name in ("x.kxw", "app.kxt", "Report.KXT"):
        checks.true(name + " is no plain file", name in shown and shown[name][0] != "File")
    checks.equal("a path ending in ')' keeps its whole path as label", shown.get("notes (1)", ["", ""])[1],
                 wtree + "\\notes (1)")
    plain = [n for n in sorted(files, key=shown_order) if shown.get(n, ["File"])[0] == "File"]
    args = []
    for name in plain:
        args += ["--sys", "item", shown[name][2], "--itemprop", "-", "Size", "Modification Date", "Attributes"]
    lines = host(*args)
    for i, name in enumerate(plain):
        made, size, date, attributes = lines[4 * i:4 * i + 4]
        checks.equal(name + " made again from its URL", made.split(" ", 2)[2], shown[name][1] + " File")
        checks.equal(name + " size", size, "Size %s [%s bytes] %s -" % (OK, files[name][2], FAIL))
        checks.equal(name + " date", date, "Modification Date %s [%s] %s -" % (OK, files[name][3][:19], FAIL))
        checks.equal(name + " attributes", attributes, "Attributes %s [] %s -" % (OK, FAIL))
    checks.true("the 5 GB file shows 5 GB", "Size %s [5368709120 bytes] %s -" % (OK, FAIL) in lines)
    # The listing's own items take their size and date from the folder's one walk: the same
    # texts as find's.
    positions = {r[1] if not r[1].startswith(wtree) else r[1][len(wtree) + 1:]: i + 1 for i, r in enumerate(rows)}
    args = ["--sys", "item", "file://" + wtree, "--sys", "child", "3"]
    for name in plain:
        args += ["--sys", "child", str(positions[name]), "1", "--itemprop", "-", "Size", "Modification Date"]
    lines = host(*args)[2:]
    for i, name in enumerate(plain):
        made, size, date = lines[3 * i:3 * i + 3]
        checks.equal(name + " listed", made.split(" ", 2)[2], shown[name][1] + " File")
        checks.equal(name + " listed size", size, "Size %s [%s bytes] %s -" % (OK, files[name][2], FAIL))
        checks.equal(name + " listed date", date, "Modification Date %s [%s] %s -" % (OK, files[name][3][:19], FAIL))

    # ---- The "Folders" heading has children when its folder holds a sub-folder or a library.
    lines = host("--sys", "item", "file://" + wtree + "\\empty", "--sys", "child", "2", "--sys", "has",
                 "--sys", "item", "file://" + wtree + "\\libs", "--sys", "child", "2", "--sys", "has",
                 "--sys", "item", "file://" + wtree, "--sys", "child", "2", "--sys", "has",
                 "--sys", "item", "file://" + wtree + "\\missing", "--sys", "child", "2", "--sys", "has",
                 "--sys", "child", "3", "--sys", "children")
    checks.equal("Folders headings", [lines[i] for i in (2, 5, 8, 11)], [OK + " 0", OK + " 1", OK + " 1", OK + " 0"])
    checks.equal("a missing folder's listing fails", lines[-1], FAIL)

    # ---- Actions of a folder and a file outside a workspace.
    lines = host("--sys", "item", "file://" + wtree, "--sys", "actions", "--sys", "item", "file://" + wtree + "\\y.txt",
                 "--sys", "actions", "--sys", "children")
    checks.equal("folder's actions", lines[1:7],
                 ["20111 New Fo&lder sep", "20101 Rena&me", "1266 &Delete sep", "20108 S&how sep",
                  "20025 P&roperties...", OK])
    checks.equal("file's actions", lines[8:13],
                 ["20103 &Edit sep", "20101 Rena&me", "20105 &Delete sep", "20025 P&roperties...", OK])
    checks.equal("file's children", [l.split("|")[:2] for l in lines[13:-1]],
                 [["^Parents", "Parents"], ["Files", "Files"]])
    # An action runs over the painter window (its command posted and run); one past the
    # last action fails.
    lines = host("--sys", "item", "file://" + wtree + "\\y.txt", "--sys", "run", "1", "--sys", "run", "5")
    checks.equal("file's actions run", lines[1:], [OK, FAIL])

    # ---- Live counts: none before an item, the classes of the items kept after.
    lines = host("--sys", "live", "--sys", "item", "file://?type=Computer", "--sys", "item", "file://" + wtree,
                 "--sys", "children", "1", "--sys", "live")
    live = dict(l.rsplit(" ", 1) for l in lines[lines.index(OK) + 1:])
    checks.equal("nothing alive at first", lines[0], "0 %s %s" % (OK, lines[0].split(" ", 2)[2]))
    for name, count in (("CFP_Computer", "1"), ("CFP_Folder", "1"), ("CUB_ObjectItem", "2"), ("CUB_ProviderItem", "2")):
        checks.equal("live " + name, live.get(name), count)
    checks.true("no heading alive after the listing", "CUB_ExpansionItem" not in live and "CFP_FileExpansions" not in live)

    # ---- File states from the Git/SVN module while it answers; none without.
    y = wtree + "\\y.txt"
    for valid, want in (("1", "StateImageIndex %s [7] %s 7" % (OK, OK)), ("0", "StateImageIndex %s - %s -" % (FAIL, FAIL))):
        lines = host("--srcctl", windows_path(SRCCTL), "--sys", "item", "file://" + y, "--itemprop", "-",
                     "StateImageIndex", script="valid=%s;status.%s=7" % (valid, y))
        checks.equal("module state valid=" + valid, lines[-1], want)
    lines = host("--sys", "item", "file://" + y, "--itemprop", "-", "StateImageIndex")
    checks.equal("no module, no state", lines[-1], "StateImageIndex %s - %s -" % (FAIL, FAIL))

    # ---- Library listings through the run time's calls against kxlibtool list, for both
    # forms; a path over 259 characters is refused, not cut to another library's path.
    body = os.path.join(folder, "body.txt")
    write(body, b"entry body")
    for form in ("--single-byte", "--unicode"):
        lib = os.path.join(folder, "r%s.kxl" % form[2])
        run("kxlibtool", "create", windows_path(lib), form)
        for entry, comment in (("w_main.win", "main window"), ("w_main.srw", "main window"), ("f_one.fun", "")):
            run("kxlibtool", "put", windows_path(lib), entry, windows_path(body), *([comment] if comment else []))
        listed = [l.split("\t") for l in run("kxlibtool", "list", windows_path(lib))[1].splitlines()]
        lines = host("--sys", "runtime", windows_path(lib), ".*")
        checks.equal(form + " listing result", lines[-1], OK)
        want = sorted(("s" if name.endswith(".srw") else name.split(".")[1][0]) + name + " (%s) %s/%s/%s %s %s" % (
            size, when[5:7], when[8:10], when[:4], when[11:19], comment) for name, when, size, comment in listed)
        checks.equal(form + " lines", sorted(lines[:-1]), want)
        checks.equal(form + " compiled windows", host("--sys", "runtime", windows_path(lib), ".*\\.win$")[:-1],
                     [l for l in want if l.startswith("ww_main.win")])
    deep = folder
    while len(windows_path(deep)) < 259 - 40:
        deep = os.path.join(deep, "d" * 30)
    os.makedirs(deep)
    short = os.path.join(deep, "x" * (259 - len(windows_path(deep)) - 5) + ".kxl")
    checks.equal("a library path of 259 characters", len(windows_path(short)), 259)
    run("kxlibtool", "create", windows_path(short), "--unicode")
    lines = host("--sys", "runtime", windows_path(short), ".*", "--sys", "runtime", windows_path(short) + "\\b.kxl", ".*",
                 "--sys", "runtime", windows_path(os.path.join(folder, "none.kxl")), ".*")
    checks.equal("259 characters open; longer is refused; missing does not open", lines,
                 [OK, FAIL, "0x00000001"])

    # ---- Fuzz: random URL texts give a text or E_FAIL, never a crash.
    rng = random.Random(89)
    alphabet = ":/?&=%[]ab09F\\ .\u00e9"
    args = []
    for _ in range(300):
        text = "".join(rng.choice(alphabet) for _ in range(rng.randrange(1, 20)))
        text = ("s://" + text) if rng.random() < 0.5 else text
        args += ["--sys", "url", text.lstrip("-") or "x"]
    for text in ("file://" + wtree + "\\" + "x" * 400, "file://" + "?" * 200, "%" * 50 + "://"):
        args += ["--sys", "item", text]
    code, out = run("kxdevhost", *args, check=False)
    checks.equal("fuzzed URLs exit", code, 0)
    checks.true("fuzzed URLs fail only with E_FAIL",
                all(l == "- " + FAIL or not l.startswith("- ") for l in out.splitlines()[:-3]))

with temp_dir() as folder:
    # A file named in brackets is a file: the folder's walk, not the line's brackets, tells
    # folders from files.
    odd = os.path.join(folder, "odd")
    os.makedirs(os.path.join(odd, "plain"))
    write(os.path.join(odd, "[x]"))
    wodd = windows_path(odd)
    lines = host("--sys", "item", "file://" + wodd, "--sys", "child", "3", "--sys", "children", "-")
    checks.equal("bracketed file name", sorted(lines[2:-1]),
                 ["File|[x]|file://%s\\%%5Bx%%5D?type=File" % wodd,
                  "Folders|plain|file://%s\\plain?type=Folders" % wodd])

checks.done()
