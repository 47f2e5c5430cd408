# kx_add_test: DESKTOP
"""The web-service generator's object and function information over libraries of the check's own,
read back through its exports (kxdevhost --gen model): which objects and functions a model keeps,
their prototypes and signatures, implemented functions before inherited ones, the structure
names a build collects, target kind 9's return type any, the project defaults and the outside
libraries a target's external functions name."""
import os

from kxcheck import Checks, put_entry, run, temp_dir, windows_path

checks = Checks()
ROOT = "Software\\KxTests\\wsgen_model_%d" % os.getpid()
NS = "http://tempuri.org/"


def object_source(name, parent, body, head="", external=""):
    """The UTF-16 source of an object from the parent with the functions given as (prototype, body)."""
    text = (f"forward\r\nglobal type {name} from {parent}{head}\r\nend type\r\nend forward\r\n\r\n"
            f"global type {name} from {parent}{head}\r\nend type\r\nglobal {name} {name}\r\n\r\n")
    if external:
        text += f"type prototypes\r\n{external}\r\nend prototypes\r\n\r\n"
    text += "forward prototypes\r\n" + "".join(p + "\r\n" for p, _ in body) + "end prototypes\r\n\r\n"
    for prototype, code in body:
        kind = "subroutine" if " subroutine " in prototype else "function"
        text += f"{prototype};{code}\r\nend {kind}\r\n\r\n"
    return text.encode("utf-16-le")


STRUCTURE = "global type s_point from structure\r\n\tlong x\r\n\tlong y\r\nend type\r\n".encode("utf-16-le")

BASE = [("public function long of_base (string as_x)", "return 1"),
        ("private function long of_secret ()", "return 2")]
SERVICE = [
    ("public function long of_add (long al_a, long al_b)", "return al_a + al_b"),
    ("public function any of_rany ()", "return 1"),
    ("public function long of_any (any aa_x)", "return 1"),
    ("public function s_point of_pt (s_point astr_p)", "return astr_p"),
    ("public function long of_arr (long al_v[])", "return 1"),
    ("public subroutine of_sub ()", "return"),
    ("public function boolean of_ref (ref string as_s, readonly date ad_d)", "return true"),
    ("public function long of_ds (datastore ads_x)", "return 1"),
    ("public function weekday of_day (alignment ae_a)", "return sunday!"),
]


def library(path, entries):
    run("kxlibtool", "create", windows_path(path), "--unicode")
    for name, kind, body in entries:
        source_kind = {"udo": "sru", "str": "srs", "win": "srw"}[kind]
        put_entry(windows_path(path), f"{name}.{source_kind}", body)
        put_entry(windows_path(path), f"{name}.{kind}", b"")
    return windows_path(path)


def model(*ops, target=None):
    args = ["--reg-root", ROOT] + (["--target", target] if target else [])
    for op in ops:
        args += ["--gen", *op]
    code, out = run("kxdevhost", *args, check=False, timeout=120)
    checks.equal("exit code of %r" % (ops,), code, 0)
    return [line for line in out.splitlines() if line.startswith(("lib ", "nvo ", "func ", "defaults ", "dll ",
                                                                   "result "))]


def func(name, prototype, signature, inherited=0, binding=0):
    return f"func {name}|{prototype}|{signature}|{name}|0 {inherited} {binding}"


with temp_dir() as tmp:
    app = library(os.path.join(tmp, "app.kxl"), [
        ("s_point", "str", STRUCTURE),
        ("n_base", "udo", object_source("n_base", "nonvisualobject", BASE)),
        ("n_svc", "udo", object_source("n_svc", "n_base", SERVICE,
                                       external='function ulong GetTickCount () library "kernel32.dll"\r\n'
                                                'function long DepOne () library "kxwsdep.dll"\r\n'
                                                'function long DepTwo (long al_x) library "kxwsdep.dll"')),
        ("n_grid", "udo", object_source("n_grid", "nonvisualobject", [
            ("public function long of_grid (long al_v[2,3])", "return 1"),
            ("public function long of_one (long al_v[3])", "return 1")])),
        ("n_auto", "udo", object_source("n_auto", "nonvisualobject", [("public function long of_f ()", "return 1")],
                                        head=" autoinstantiate")),
    ])
    # A library whose only object has no function a web method may have: left out of the model.
    none = library(os.path.join(tmp, "none.kxl"), [
        ("n_none", "udo", object_source("n_none", "nonvisualobject", [("public function long of_x (any aa_x)",
                                                                       "return 1")])),
    ])
    libs = ["libs", ";".join([none, app])]

    base = func("of_base", "of_base ( string as_x )  returns long", "(#6)#2")
    own = [
        func("of_add", "of_add ( long al_a, long al_b )  returns long", "(#2#2)#2"),
        func("of_pt", "of_pt ( s_point astr_p )  returns s_point", "(Cs_point.)Cs_point."),
        func("of_arr", "of_arr ( long al_v[] )  returns long", "(#2[])#2"),
        func("of_sub", "of_sub ( ) returns (none)", "()"),
        func("of_ref", "of_ref ( ref string as_s, readonly date ad_d )  returns boolean", "(R#6O#12)#7"),
        func("of_day", "of_day ( alignment ae_a )  returns weekday", "(Calignment.)Cweekday."),
    ]
    grid = [func("of_one", "of_one ( long al_v[3] )  returns long", "(#2[])#2")]
    lib_line = "lib " + app.replace("\\", "\\\\")
    # Kept: public functions of simple, structure and enumerated types, one-dimensional arrays
    # and subroutines; the object's own functions first, then the inherited of_base. Left out:
    # any as an argument or (outside kind 9) a return type, a class type of no list, the
    # outside library's function, a private one, a two-dimensional array, the
    # auto-instantiated object and the library without a deployable object.
    checks.equal("the model", model(libs, ["model"]), [
        lib_line, f"nvo n_base|n_base|{NS}", base, f"nvo n_grid|n_grid|{NS}", *grid, f"nvo n_svc|n_svc|{NS}", *own,
        base.replace("|0 0 0", "|0 1 0")])

    # Target kind 9: a function returning any is kept and needs a binding.
    target = os.path.join(tmp, "script.kxt")
    with open(target, "w") as f:
        f.write('type "NWWS";\r\nliblist "app.kxl";\r\n')
    lines = model(libs, ["model"], target=target)
    checks.equal("kind 9's return type any", [l for l in lines if l.startswith("func of_rany")],
                 [func("of_rany", "of_rany ( )  returns any", "()#8", binding=1)])
    checks.equal("kind 9 keeps the rest", len(lines), 14)
    # The current target's model through the script-callable export; a file of no target of
    # the workspace gives 0 and no model.
    lines = model(libs, ["model", "target", target], target=target)
    checks.equal("the target's model", lines[0], "result null")
    checks.equal("the target's model's objects", [l for l in lines if l.startswith("nvo ")],
                 [f"nvo n_base|n_base|{NS}", f"nvo n_grid|n_grid|{NS}", f"nvo n_svc|n_svc|{NS}"])
    checks.equal("no such target", model(libs, ["model", "target", os.path.join(tmp, "other.kxt")], target=target),
                 ["result 0"])

    # Functions alike but for an argument's name, passing mode or bounds keep prototypes of their
    # own, an inherited function its ancestor's; a second build in the same process gives the
    # same model. The descendant n_child is listed before its ancestor n_left, and the first
    # build already holds it.
    alike = library(os.path.join(tmp, "alike.kxl"), [
        ("n_child", "udo", object_source("n_child", "n_left", [
            ("public function long of_h ()", "return 1")])),
        ("n_left", "udo", object_source("n_left", "nonvisualobject", [
            ("public function long of_f (long al_a, string as_b)", "return 1"),
            ("public function long of_g (long al_v[])", "return 1")])),
        ("n_refs", "udo", object_source("n_refs", "nonvisualobject", [
            ("public function long of_f (ref long al_a, string as_b)", "return 1"),
            ("public function long of_g (readonly long al_v[])", "return 1")])),
        ("n_right", "udo", object_source("n_right", "nonvisualobject", [
            ("public function long of_f (long al_x, string as_b)", "return 1"),
            ("public function long of_g (long al_v[4])", "return 1")])),
    ])
    left = [func("of_f", "of_f ( long al_a, string as_b )  returns long", "(#2#6)#2"),
            func("of_g", "of_g ( long al_v[] )  returns long", "(#2[])#2")]
    alike_model = [
        "lib " + alike.replace("\\", "\\\\"),
        f"nvo n_child|n_child|{NS}", func("of_h", "of_h ( )  returns long", "()#2"),
        *[line.replace("|0 0 0", "|0 1 0") for line in left],
        f"nvo n_left|n_left|{NS}", *left,
        f"nvo n_refs|n_refs|{NS}", func("of_f", "of_f ( ref long al_a, string as_b )  returns long", "(R#2#6)#2"),
        func("of_g", "of_g ( readonly long al_v[] )  returns long", "(O#2[])#2"),
        f"nvo n_right|n_right|{NS}", func("of_f", "of_f ( long al_x, string as_b )  returns long", "(#2#6)#2"),
        func("of_g", "of_g ( long al_v[4] )  returns long", "(#2[])#2")]
    checks.equal("functions alike", model(["libs", alike], ["model"], ["model"]), alike_model + alike_model)

    # The defaults of a new project: the current target's folder as the initial directory, "c:"
    # without a current target.
    folder = windows_path(tmp).replace("\\", "\\\\")
    checks.equal("project defaults", model(["model", "defaults", "shop"], target=target),
                 [f"defaults shop|0||localhost|{folder}|cns_shop|0 result null"])
    checks.equal("project defaults without a target", model(["model", "defaults", "shop"]),
                 ["defaults shop|0||localhost|c:|cns_shop|0 result null"])

    # The outside libraries of the target's external functions: one found in a subfolder of the
    # target's folder, once for each function that names it; the system's own never.
    os.makedirs(os.path.join(tmp, "bin"))
    with open(os.path.join(tmp, "bin", "kxwsdep.dll"), "wb") as f:
        f.write(b"MZ")
    dep = windows_path(os.path.join(tmp, "bin", "kxwsdep.dll")).replace("\\", "\\\\")
    checks.equal("outside libraries", model(libs, ["model", "dlls", target, "-"], target=target),
                 [f"dll {dep}", f"dll {dep}", "result 2"])
    checks.equal("outside libraries of one library", model(libs, ["model", "dlls", target, app], target=target),
                 [f"dll {dep}", f"dll {dep}", "result 2"])
    checks.equal("a library of no list", model(libs, ["model", "dlls", target, os.path.join(tmp, "x.kxl")],
                                               target=target), ["result 0"])
    checks.equal("a library without external functions", model(libs, ["model", "dlls", target, none], target=target),
                 ["result 0"])
    checks.equal("no such target's libraries", model(libs, ["model", "dlls", os.path.join(tmp, "o.kxt"), "-"],
                                                     target=target), ["result 0"])

checks.done()
