# kx_add_test: CLIPBOARD FOCUS
"""The object browser's Copy over classes of odd names (long, letters outside ASCII,
characters outside the Basic Multilingual Plane, the identifier's extra characters, braces
and quotes) with odd signatures (long names, reference and read-only arguments, arrays,
many arguments): a class the browser lists copies exactly its name, each function listed
copies exactly its class and declaration (read back from the clipboard and decoded); and
the Korlang branch's paste of every system function gives the function's call with each
argument as a comment. The host ends normally in every case."""
import os

from kxcheck import Checks, put_entry, run, temp_dir, windows_path
from object_browser_fixture import items, make_app, ob, text

checks = Checks()
ROOT = "Software\\KxdevhostObjectBrowserFuzz\\%d" % os.getpid()

# (class name, its functions' names and argument lists as declared); a name the language
# takes as an identifier is listed, the others may be left out, never a crash.
CLASSES = [
    ("u_" + "long" * 10, True, [("of_" + "y" * 37, ""), ("of_many", ", ".join("long al_%02d" % i for i in range(24)))]),
    ("u_gr\u00f6\u00dfe_\u00f1", True, [("of_ma\u00df", "string as_\u00fc, ref long al_\u00df[]")]),
    # The compiler takes no characters outside the Basic Multilingual Plane in a name.
    ("u_\U0001d4b3", False, [("of_\U0001d4b3", "readonly string as_\U0001d4b3")]),
    ("u_\U0001f600", False, [("of_e", "")]),
    ("u_a$b#c%d-e", True, [("of_x$y#z", "ref integer ai_1, readonly blob ab_2")]),
    ("u_{brace}", False, [("of_b", "")]),
    ('u_"quoted"', False, [("of_q", "string as_q")]),
    ("u_'single'", False, [("of_s", "")]),
]


def source(name, functions):
    lines = ["forward", "global type %s from nonvisualobject" % name, "end type", "end forward", "",
             "global type %s from nonvisualobject" % name, "end type", "global %s %s" % (name, name), "",
             "forward prototypes"]
    lines += ["public function long %s (%s)" % (fn, args) for fn, args in functions]
    lines += ["end prototypes", ""]
    for fn, args in functions:
        lines += ["public function long %s (%s);return 0" % (fn, args), "end function", ""]
    return "\n".join(lines) + "\n"


def clip(lines):
    try:
        return bytes.fromhex(lines[-1].strip()).decode("utf-16-le").rstrip("\0")
    except (ValueError, IndexError):
        return None


def shown(args):
    """An argument list as the browser shows it: each argument with its words one space
    apart, an array's brackets after its type."""
    out = []
    for arg in args.split(","):
        words = arg.split()
        if words[-1].endswith("[]"):
            words[-2:] = [words[-2] + "[]", words[-1][:-2]]
        out.append(" ".join(words))
    return ", ".join(out) if args else ""


with temp_dir() as folder:
    host, ini = make_app(folder, ROOT)
    one = os.path.join(folder, "one.kxl")
    for number, (name, _, functions) in enumerate(CLASSES):
        put_entry(windows_path(one), name + ".sru", text(source(name, functions)))

    def browse(*ops, clipboard=False):
        args = ["--mode", "1", "--reg-root", ROOT, "--ini", windows_path(ini), "--open", "a_app", windows_path(one),
                "-", "1", "0", "--set-liblist", windows_path(one), "a_app",
                windows_path(one) + ";" + windows_path(os.path.join(folder, "two.kxl")), "0", "--objbrowser", "open",
                *ob(*ops)]
        if clipboard:
            args += ["--clip-data", "13"]
        code, out = run("kxdevhost", *args, check=False, timeout=60)
        return code, [line for line in out.splitlines() if not line.startswith(("wine:", "notify ", "bnotify "))]

    code, lines = browse("tab 4", "left")
    checks.equal("the user objects listed: the host ends normally", code, 0)
    listed = [line.split(" image=")[0].strip() for line in items(lines, lines.index("tab 4 User Object"))] \
        if "tab 4 User Object" in lines else []
    for name, identifier, functions in CLASSES:
        if identifier:
            checks.true("%r is listed: %r" % (name, listed), name in listed)
        if name not in listed:
            continue
        code, lines = browse("tab 4", "select " + name, "expand Functions", "right", "pane left 20050",
                             clipboard=True)
        checks.equal("%r: its functions listed and Copy, the host ends normally" % name, code, 0)
        checks.equal("%r: Copy gives the class's name" % name, clip(lines), name)
        members = [line.split(" image=")[0].strip() for line in items(lines, lines.index("expanded"))] \
            if "expanded" in lines else []
        for fn, args in functions:
            declared = "%s ( %s )" % (fn, shown(args)) if args else "%s ( )" % fn
            label = next((member for member in members if member.split(" (")[0] == fn), None)
            if identifier:
                checks.equal("%r: %r listed with its declaration" % (name, fn),
                             label and label.split("  returns ")[0], declared)
            if label is None:
                continue
            code, lines = browse("tab 4", "select " + name, "expand Functions", "pick " + label, "pane right 20050",
                                 clipboard=True)
            checks.equal("%r %r: Copy ends normally" % (name, fn), code, 0)
            checks.equal("%r %r: Copy gives the class and the declaration" % (name, fn), clip(lines),
                         name + "." + label.split("  returns ")[0])

    # The Korlang branch: every system function pasted (dragged) gives its call with each
    # argument as a comment.
    base = ["--mode", "1", "--reg-root", ROOT, "--kbrowser", "new", "--kbrowser", "expand", "Korlang>System Functions",
            "--kbrowser", "dump"]
    code, out = run("kxdevhost", *base, check=False, timeout=60)
    checks.equal("the system functions listed: the host ends normally", code, 0)
    tree = [line.split(" image=")[0] for line in out.splitlines() if " image=" in line]
    functions = [line.strip() for line in tree if line.startswith("    ")]
    checks.true("system functions listed: %d" % len(functions), len(functions) > 20)
    args = list(base)
    for label in functions:
        args += ["--kbrowser", "paste", "Korlang>System Functions>" + label]
    code, out = run("kxdevhost", *args, check=False, timeout=120)
    checks.equal("every system function pasted: the host ends normally", code, 0)
    drops = [line[len("drop "):] for line in out.splitlines() if line.startswith("drop ")]
    checks.equal("a paste text each", len(drops), len(functions))
    for label, drop in zip(functions, drops):
        name, _, rest = label.partition(" ( ")
        inside = rest.split(" )")[0].strip()
        want = "%s( %s )" % (name, ", ".join("/*%s*/" % a.strip() for a in inside.split(","))) if inside else \
            name + "( )"
        checks.equal("the paste of %r" % label, drop, want)

checks.done()
