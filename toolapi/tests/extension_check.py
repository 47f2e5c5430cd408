"""kxtilvar extension import: a small extension DLL's description becomes user objects and
function objects whose sources are exactly the generated text and which compile; a
single-byte description reads the same; an extension that cannot be loaded, one without
a description, a rejected description and a fault while the extension describes itself
give their codes, and the import leaves the host running."""
import os
import struct
import subprocess

import kxcheck

checks = kxcheck.Checks()

EXTENSION = os.path.join(kxcheck.BIN, "kxtest_extension.dll")

DESCRIPTION = (
    "forward\n"
    "class n_ext from nonvisualobject\n"
    "end forward\n"
    "\n"
    "class U_Ext from UserObject\n"
    "function integer of_Add(integer a, integer b)\n"
    "function VOID of_reset()\n"
    "event long ue_ready(long code)\n"
    "end class\n"
    "class n_ext from nonvisualobject\n"
    "subroutine of_clear()\n"
    "end class\n"
    "globalfunctions\n"
    "function long f_twice(long x)\n"
    "end globalfunctions\n")


def class_source(n, a, members, user=False):
    s = "forward\nglobal type %s from %s\nend type\nend forward\n\n" % (n, a)
    s += "global type %s from %s native \"kxtest_extension.dll\"\n" % (n, a)
    s += "".join(m + "\n" for m in members)
    if user:
        s += "integer width = 400\ninteger height = 200\n"
    s += "end type\n\nglobal %s %s\n\n" % (n, n)
    s += "on %s.create\ncall super::create\nTriggerEvent( this, \"constructor\" )\nend on\n\n" % n
    s += "on %s.destroy\nTriggerEvent( this, \"destructor\" )\ncall super::destroy\nend on\n\n" % n
    return s


EXPECTED = {
    "n_ext.sru": class_source("n_ext", "nonvisualobject", ["public subroutine  of_clear()"]),
    "u_ext.sru": class_source("u_ext", "userobject",
                              ["public function  integer of_Add(integer a, integer b)",
                               "public subroutine  of_reset()",
                               "event type  long ue_ready(long code)"], user=True),
    "f_twice.srf": "global type f_twice from function_object native \"kxtest_extension.dll\"\nend type\n\n"
                   "forward prototypes\nglobal function  long f_twice(long x)\nend prototypes\n\n",
}
COMPILED = {"n_ext.udo": 16517, "u_ext.udo": 16517, "f_twice.fun": 16509}


def tilvar(*args, description=None, version=None, fault=False):
    env = dict(os.environ)
    for key in ("KXTEST_DESCRIPTION", "KXTEST_VERSION", "KXTEST_FAULT"):
        env.pop(key, None)
    if description is not None:
        env["KXTEST_DESCRIPTION"] = description
    if version is not None:
        env["KXTEST_VERSION"] = str(version)
    if fault:
        env["KXTEST_FAULT"] = "1"
    proc = subprocess.run([kxcheck.WINE_RUN, os.path.join(kxcheck.BIN, "kxtilvar.exe"), *args],
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=env, timeout=300)
    return proc.returncode, proc.stdout.decode("utf-8").replace("\r\n", "\n").splitlines()


with kxcheck.temp_dir() as tmp:
    def description_file(name, text):
        path = os.path.join(tmp, name)
        with open(path, "wb") as f:
            f.write(text.encode("utf-8"))
        return kxcheck.windows_path(path)

    ext = kxcheck.windows_path(EXTENSION)
    good = description_file("good.txt", DESCRIPTION)
    for label, version in (("wide", None), ("single-byte", 5)):
        lib = kxcheck.windows_path(os.path.join(tmp, label + ".kxl"))
        rc, out = tilvar("--import-extension", lib, ext, description=good, version=version)
        checks.equal(label + ": imported", (rc, out), (0, ["0"]))
        for entry, text in EXPECTED.items():
            body = kxcheck.library_entry(lib, entry)
            checks.equal(label + ": source " + entry, body.decode("utf-16-le") if body else None, text)
        for entry, kind in COMPILED.items():
            body = kxcheck.library_entry(lib, entry)
            checks.equal(label + ": compiled " + entry, (body or b"")[:4], struct.pack("<I", kind))

    lib = kxcheck.windows_path(os.path.join(tmp, "codes.kxl"))
    cases = [
        ("no library", kxcheck.windows_path(os.path.join(tmp, "missing.dll")), {}, "1"),
        ("no description export", kxcheck.windows_path(os.path.join(kxcheck.BIN, "kxcommon.dll")), {}, "2"),
        ("rejected", ext, {"description": description_file("bad.txt", "function long f()\n")}, "3"),
        ("fault", ext, {"description": good, "fault": True}, "3"),
        ("empty", ext, {"description": description_file("empty.txt", "")}, "0"),
        ("not compiling", ext, {"description": description_file(
            "wrong.txt", "class n_bad from no_such_class\nend class\n")}, "4"),
    ]
    for label, module, options, code in cases:
        rc, out = tilvar("--import-extension", lib, module, "--error", "256", **options)
        checks.equal(label, (rc, out), (0, [code, ""]))
    rc, out = tilvar("--import-extension", kxcheck.windows_path(os.path.join(tmp, "no", "dir.kxl")), ext,
                     description=good)
    checks.equal("library not creatable", out, ["-7"])

checks.done()
