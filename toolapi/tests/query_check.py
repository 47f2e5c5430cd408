"""kxtilvar object queries over imported objects: the ancestors of a window two levels
below another imported one (nearest first, the built-in window class left out), the
objects a window refers to (a structure and a function object with their entry types),
and the codes and messages of unknown names, types the queries do not take and the
session checks, in wide and single-byte sessions."""
import os

import kxcheck

checks = kxcheck.Checks()


def window(name, parent="window", members=""):
    return ("forward\r\nglobal type %s from %s\r\nend type\r\nend forward\r\n\r\n"
            "global type %s from %s\r\n%send type\r\nglobal %s %s\r\n" % (name, parent, name, parent, members, name,
                                                                         name))


FUNCTION = ("global type f_add from function_object\r\nend type\r\n\r\nforward prototypes\r\n"
            "global function long f_add (long a)\r\nend prototypes\r\n\r\n"
            "global function long f_add (long a);return a + 1\r\nend function\r\n")
STRUCTURE = "global type s_point from structure\r\n\tlong x\r\n\tlong y\r\nend type\r\n"
WINDOW, FUNCTION_TYPE, STRUCTURE_TYPE = "7", "2", "5"

with kxcheck.temp_dir() as tmp:
    def source(name, text, encoding):
        path = os.path.join(tmp, name + ".txt")
        with open(path, "wb") as f:
            f.write(text.encode(encoding))
        return kxcheck.windows_path(path)

    lib = kxcheck.windows_path(os.path.join(tmp, "app.kxl"))
    other = kxcheck.windows_path(os.path.join(tmp, "other.kxl"))
    objects = [("w_base", WINDOW, window("w_base")), ("w_child", WINDOW, window("w_child", "w_base")),
               ("w_grand", WINDOW, window("w_grand", "w_child")), ("f_add", FUNCTION_TYPE, FUNCTION),
               ("s_point", STRUCTURE_TYPE, STRUCTURE),
               ("w_user", WINDOW, window("w_user", members="s_point pt\r\nf_add adder\r\n"))]
    kxcheck.run("kxtilvar", "--create", other, "")
    # (operation, its lines)
    cases = [
        (["--hierarchy", lib, "w_grand", WINDOW], ["ancestor w_child", "ancestor w_base", "0"]),
        (["--hierarchy", lib, "w_base", WINDOW], ["-14 'w_base' has no ancestors"]),
        (["--hierarchy", lib, "w_none", WINDOW], ["-3 'w_none' was not found"]),
        (["--hierarchy", lib, "f_add", FUNCTION_TYPE], ["-14 'f_add' has no ancestors"]),
        (["--hierarchy", other, "w_base", WINDOW], ["-6 Library '%s' is not in library list" % other]),
        (["--references", lib, "w_user", WINDOW], ["reference s_point 5", "reference f_add 2", "0"]),
        (["--references", lib, "w_grand", WINDOW], ["reference w_child 7", "0"]),
        (["--references", lib, "w_base", WINDOW], ["0"]),
        (["--references", lib, "w_none", WINDOW], ["-15 'w_none' has no references to other objects"]),
        (["--references", lib, "s_point", STRUCTURE_TYPE], ["-15 's_point' has no references to other objects"]),
    ]
    # A single-byte session imports single-byte source text.
    for width, encoding in (([], "utf-16-le"), (["--ansi"], "ascii")):
        imports = []
        for name, kind, text in objects:
            imports += ["--import", lib, name, kind, source(name, text, encoding)]
        queries = [arg for operation, _ in cases for arg in operation]
        _, out = kxcheck.run("kxtilvar", *width, "--create", lib, "", "--libs", lib, "--app", "-", "-", *imports,
                             *queries)
        lines = out.splitlines()[3 + len(objects):]
        for operation, want in cases:
            checks.equal(" ".join(width + operation[:1] + operation[2:]), lines[:len(want)], want)
            lines = lines[len(want):]
        checks.equal("nothing more " + " ".join(width), lines, [])
        os.remove(os.path.join(tmp, "app.kxl"))

    # The session checks: a type the query does not take answers before them.
    _, out = kxcheck.run("kxtilvar", "--hierarchy", lib, "f_add", FUNCTION_TYPE, "--hierarchy", lib, "w_base", WINDOW,
                         "--references", lib, "w_base", WINDOW, "--libs", other, "--references", lib, "w_base",
                         WINDOW, check=False)
    checks.equal("session checks", out.splitlines(),
                 ["-14 'f_add' has no ancestors", "-13 Current application has not been set",
                  "-13 Current application has not been set", "0", "-13 Current application has not been set"])
checks.done()
