"""The object browser checks' fixture application: a window with a nested user object, a
user object and its descendant, a function and a structure in one library, the window again
in a second; kxdevhost opening it with both libraries listed and the browser open."""
import os

from kxcheck import put_entry, run, windows_path

WINDOW = """forward
global type w_main from window
end type
type uo_panel from userobject within w_main
end type
end forward

global type w_main from window
uo_panel uo_panel
end type
global w_main w_main

type variables
public integer ii_count
private string is_names[]
end variables

forward prototypes
public function integer of_find (string as_name, integer ai_start)
end prototypes

public function integer of_find (string as_name, integer ai_start);return 1
end function

type uo_panel from userobject within w_main
end type
"""
BASE = """forward
global type u_base from nonvisualobject
end type
end forward

global type u_base from nonvisualobject
end type
global u_base u_base

forward prototypes
public function long of_base ()
end prototypes

public function long of_base ();return 0
end function
"""
CHILD = """forward
global type u_child from u_base
end type
end forward

global type u_child from u_base
end type
global u_child u_child
"""
FUNCTION = """global type f_add from function_object
end type

forward prototypes
global function long f_add (long a)
end prototypes

global function long f_add (long a);return a + 1
end function
"""
STRUCTURE = """global type s_point from structure
\tlong x
\tlong y
end type
"""
DATATYPES = ["any", "blob", "boolean", "byte", "char", "character", "date", "datetime", "dec", "decimal", "double",
             "int", "integer", "long", "longlong", "longptr", "real", "string", "time", "uint", "ulong",
             "unsignedint", "unsignedinteger", "unsignedlong"]


def text(source):
    return source.replace("\n", "\r\n").encode("utf-16-le")


def items(lines, start):
    """The item lines of a pane dump that follows line `start`: up to the next line that is no item."""
    out = []
    for line in lines[start + 1:]:
        if " image=" not in line:
            break
        out.append(line)
    return out


def ob(*ops):
    """Each operation of --objbrowser in turn: its name, then its argument (the rest of the
    text); "pane" takes two."""
    args = []
    for op in ops:
        name, _, rest = op.partition(" ")
        args += ["--objbrowser", name] + (rest.split(" ", 1) if name == "pane" else [rest] if rest else [])
    return args


def make_app(folder, root):
    """The two libraries in the folder and an ini file of another section; the host
    function (kxdevhost on the application with "--objbrowser open" first, its lines
    without Wine's and the notices') and the ini file's path."""
    one, two = os.path.join(folder, "one.kxl"), os.path.join(folder, "two.kxl")
    run("kxdevhost", "--mode", "1", "--reg-root", root, "--generate-app", windows_path(one), "a_app")
    for name, source in (("w_main.srw", WINDOW), ("u_base.sru", BASE), ("u_child.sru", CHILD),
                         ("f_add.srf", FUNCTION), ("s_point.srs", STRUCTURE)):
        put_entry(windows_path(one), name, text(source))
    run("kxlibtool", "create", windows_path(two), "--unicode")
    put_entry(windows_path(two), "w_main.srw", text(WINDOW))
    ini = os.path.join(folder, "kx.ini")
    with open(ini, "w") as f:
        f.write("[Other]\r\nkept=1\r\n")

    def host(*args):
        out = run("kxdevhost", "--mode", "1", "--reg-root", root, "--ini", windows_path(ini), "--open", "a_app",
                  windows_path(one), "-", "1", "0", "--set-liblist", windows_path(one), "a_app",
                  windows_path(one) + ";" + windows_path(two), "0", "--objbrowser", "open", *args)[1]
        return [line for line in out.splitlines() if not line.startswith(("wine:", "notify ", "bnotify "))]

    return host, ini
