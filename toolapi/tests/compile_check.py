"""kxtilvar import of compiled objects: a clean object compiles and its compiled entry is
stored (read back with kxlibtool), a faulty one (an undeclared name read, assigned or
returned among them) gives every compiler message through the callback with lines counted
from the entry text's first line and a failing code, and a list import stops at the object
that fails."""
import os
import struct
import subprocess

import kxcheck

checks = kxcheck.Checks()


def window(name, *script):
    return ("forward\r\nglobal type %s from window\r\nend type\r\nend forward\r\n\r\n"
            "global type %s from window\r\nend type\r\nglobal %s %s\r\n\r\n"
            "on %s.create\r\n" % ((name,) * 5)) + "".join(line + "\r\n" for line in script) + "end on\r\n"


def function(name, body):
    return ("global type %s from function_object\r\nend type\r\n\r\nforward prototypes\r\n"
            "global function long %s (long a)\r\nend prototypes\r\n\r\n"
            "global function long %s (long a);%s\r\nend function\r\n" % (name, name, name, body))


FUNCTION = function("f_add", "return a + 1")
WINDOW, FUNCTION_TYPE = 7, 2
KINDS = {WINDOW: (16522, "win"), FUNCTION_TYPE: (16509, "fun")}
SOURCES = {WINDOW: ".srw", FUNCTION_TYPE: ".srf"}


def header(lib, name, routine=None):
    return ["error 0 0  Library: " + lib, "error 0 0      Object: " + name,
            "error 0 0          " + (routine or "Event: %s::create" % name)]


def undefined(line, name):
    return "error 4 %d              (%04d): Error       C0015: Undefined variable: %s" % (line, line, name)


def entry(lib, name):
    result = subprocess.run([kxcheck.WINE_RUN, os.path.join(kxcheck.BIN, "kxlibtool.exe"), "read", lib, name],
                            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    return result.stdout if result.returncode == 0 else None


with kxcheck.temp_dir() as tmp:
    def source(name, text):
        path = os.path.join(tmp, name + ".txt")
        with open(path, "wb") as f:
            f.write(text.encode("utf-16-le"))
        return kxcheck.windows_path(path)

    # (object, type, text, callback lines and result; "header", or the routine's heading,
    # puts the object's message headers before them)
    cases = [
        ("w_main", WINDOW, window("w_main", "int a", "a = 1"), ["0"]),
        ("f_add", FUNCTION_TYPE, FUNCTION, ["0"]),
        ("w_bad", WINDOW, window("w_bad", "int a", "a = 1", "b = 2"),
         "header", [undefined(13, "b"), "-11 'w_bad' failed to compile"]),
        ("w_two", WINDOW, window("w_two", "x = 1", "int a", "y = 2"),
         "header", [undefined(11, "x"), undefined(13, "y"), "-11 'w_two' failed to compile"]),
        ("w_read", WINDOW, window("w_read", "int a", "a = nosuch + 1"),
         "header", [undefined(12, "nosuch"), "-11 'w_read' failed to compile"]),
        ("f_none", FUNCTION_TYPE, function("f_none", "if a > 0 then\r\nreturn nosuchvar\r\nend if\r\nreturn a"),
         "Function: f_none::f_none", [undefined(9, "nosuchvar"), "-11 'f_none' failed to compile"]),
        # Text the outline scanner does not take: the compiler's message, outside any object.
        ("w_scan", WINDOW, "end type\r\n",
         ["error 4 1 (0001): Error       C0114: Error scanning object source entry: w_scan.srw",
          "-11 'w_scan' failed to compile"]),
    ]
    for number, case in enumerate(cases):
        name, kind, text = case[:3]
        lib = kxcheck.windows_path(os.path.join(tmp, "case%d.kxl" % number))
        if len(case) == 4:
            want = case[3]
        else:
            want = header(lib, name, None if case[3] == "header" else case[3]) + case[4]
        _, out = kxcheck.run("kxtilvar", "--create", lib, "", "--libs", lib, "--app", "-", "-",
                             "--import", lib, name, str(kind), source(name, text))
        checks.equal("import of " + name, out.splitlines()[3:], want)
        checks.equal("stored source of " + name, entry(lib, name + SOURCES[kind]), text.encode("utf-16-le"))
        code, extension = KINDS[kind]
        compiled = entry(lib, name + "." + extension)
        if want == ["0"]:
            checks.equal("compiled entry of " + name, compiled,
                         struct.pack("<I", code) + (name + "\0").encode("utf-16-le"))
        else:
            checks.equal("no compiled entry of " + name, compiled, None)

    # A list: the first object compiles, the second fails and its messages are given.
    lib = kxcheck.windows_path(os.path.join(tmp, "list.kxl"))
    _, out = kxcheck.run("kxtilvar", "--create", lib, "", "--libs", lib, "--app", "-", "-",
                         "--import-list", "2", lib, "w_first", str(WINDOW), source("w_first", window("w_first")),
                         lib, "w_second", str(WINDOW), source("w_second", window("w_second", "z = 1")))
    checks.equal("list import", out.splitlines()[3:],
                 header(lib, "w_second") + [undefined(11, "z"), "-11 'w_second' failed to compile"])
    checks.equal("list: the first object's compiled entry", entry(lib, "w_first.win"),
                 struct.pack("<I", 16522) + "w_first\0".encode("utf-16-le"))
    checks.equal("list: none for the second", entry(lib, "w_second.win"), None)
checks.done()
