"""kxdevhost --cp over the process-wide Tilvar session: a library made, objects imported
and read back (the library read back with kxlibtool), a hierarchy, failing imports and
rebuilds with their messages cut to 10, a second library list (the session made anew
once), a missing entry shown in its two boxes, and entries of a single-byte library read
through the library reader with their last byte kept."""
import os

import kxcheck

checks = kxcheck.Checks()


def window(name, parent="window"):
    return ("forward\r\nglobal type %s from %s\r\nend type\r\nend forward\r\n\r\n"
            "global type %s from %s\r\nend type\r\nglobal %s %s\r\n" % (name, parent, name, parent, name, name))


# Fifteen unknown functions: 18 messages with the headers.
BAD = ("global type f_bad from function_object\r\nend type\r\nglobal function long f_bad (long a);\r\n" +
       "".join("long x%d = undefined_%d()\r\n" % (i, i) for i in range(1, 16)) + "return 1\r\nend function\r\n")


def escaped(text):
    return text.replace("\\", "\\\\").replace("\r", "\\r").replace("\n", "\\n").replace("\t", "\\t")


with kxcheck.temp_dir() as tmp:
    def source(name, text, encoding="utf-16-le"):
        path = os.path.join(tmp, name + ".txt")
        with open(path, "wb") as f:
            f.write(text.encode(encoding))
        return kxcheck.windows_path(path)

    lib = kxcheck.windows_path(os.path.join(tmp, "app.kxl"))
    _, out = kxcheck.run("kxdevhost", "--cp", "start", "--cp", "create", lib, "the comment",
                         "--cp", "init", lib, "-", "-", "--cp", "init", lib, "-", "-",
                         "--cp", "import", lib, "w_base", "7", source("w_base", window("w_base")), "first",
                         "--cp", "import", lib, "w_child", "7", source("w_child", window("w_child", "w_base")), "",
                         "--cp", "load", lib, "w_child", "7", "--cp", "hierarchy", lib, "w_child", "7",
                         "--cp", "hierarchy", lib, "w_base", "7",
                         "--cp", "import", lib, "f_bad", "2", source("f_bad", BAD), "",
                         "--cp", "rebuild", "0", "--cp", "load", lib, "w_none", "7", "--cp", "stop")
    lines = out.splitlines()
    checks.equal("start, create, two lists, two imports", lines[:6], ["0"] * 6)
    checks.equal("load", lines[6], escaped(window("w_child", "w_base")))
    checks.equal("hierarchy", lines[7:9], ["0", "name w_base"])
    checks.equal("no ancestors", lines[9], "0")
    rest = lines[10:]
    # The failing import and the rebuild: the code, then 10 of the 18 messages.
    for what in ("import", "rebuild"):
        checks.equal(what + " code", rest[0], "-11")
        messages = rest[1:11]
        checks.equal(what + " messages", [m.split(" ", 1)[0] for m in messages], ["message"] * 10)
        checks.true(what + " first error", "undefined_1" in messages[3])
        checks.true(what + " tenth message", "undefined_7" in messages[9])
        rest = rest[11:]
    checks.equal("missing entry", rest,
                 ["box Message|KXTILVAR_LibraryEntryInformation Failed",
                  "box KXTILVAR Error Message|'w_none' was not found\\r\\nError No : -3", "null", "0"])
    listing = kxcheck.run("kxlibtool", "list", lib)[1]
    checks.true("kxlibtool lists the imports", "w_base.srw" in listing and "w_child.srw" in listing)
    body = kxcheck.library_entry(lib, "w_base.srw")
    checks.equal("stored source", body.decode("utf-16-le").rstrip("\0") if body else None, window("w_base"))

    # A single-byte library: the whole entry, its last byte included, through kxlibdir.
    old = kxcheck.windows_path(os.path.join(tmp, "old.kxl"))
    kxcheck.run("kxlibtool", "create", old, "--single-byte", "older")
    text = "global type f_old from function_object\r\nend typeX"
    body = os.path.join(tmp, "f_old.bin")
    with open(body, "wb") as f:
        f.write(text.encode("ascii"))
    kxcheck.run("kxlibtool", "put", old, "f_old.srf", kxcheck.windows_path(body))
    kxcheck.run("kxlibtool", "put", old, "d_old.srd", kxcheck.windows_path(body))
    _, out = kxcheck.run("kxdevhost", "--cp", "start", "--cp", "libs", old + ";" + lib,
                         "--cp", "load", old, "f_old", "2", "--cp", "load", old, "d_old", "1",
                         "--cp", "load", old, "f_old", "7", "--cp", "load", lib, "w_base", "7", "--cp", "stop")
    checks.equal("single-byte entries", out.splitlines(),
                 ["0", "0", escaped(text), escaped(text), "null", escaped(window("w_base")), "0"])
checks.done()
