"""Native builds through `kxc build --keep`, checked with real tools over the files they
leave: every generated C file compiles with i686-w64-mingw32-gcc (and passes the host gcc's
syntax check) against the kept header, and the objects link with stubs of every run-time
function the header declares into a DLL whose exports are the definition file's; the
resource script the resource compiler module was given compiles with windres and shows the
version words; the manifest, embedded or beside the target, passes xmllint."""
import glob
import os
import re
import shutil
import struct
import subprocess

import kxcheck

OBJECT = """//$block class
global type u_p from nonvisualobject
end type
//$block function
function long of_f (long a)
long b
b = a + 1
if b > 2 then b = 3
return b
end function
//$block function
function long of_g ()
long n
long la[3] = {1, 2, 3}
string ls[] = {"a", "b"}
n = n * 2 + la[2]
return n
end function
"""

CROSS = "i686-w64-mingw32-gcc"
CFLAGS = ["-std=c99", "-Werror=implicit-function-declaration"]


def sh(args, cwd=None):
    proc = subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, cwd=cwd)
    return proc.returncode, proc.stdout


def stubs(header, folder):
    """kxgenrt_stubs.c: a definition of every function the header declares."""
    info = os.path.join(folder, "kxgenrt.aux")
    code, out = sh([CROSS, "-std=c99", "-aux-info", info, "-fsyntax-only", "-x", "c", header])
    if code != 0:
        raise AssertionError(out)
    lines = ["#include \"" + os.path.basename(header) + "\"", "#include <string.h>", ""]
    seen = set()
    for line in open(info):
        m = re.match(r"/\* (\S+):\d+:NC \*/ extern (.*);$", line.strip())
        if not m or not m.group(1).endswith(os.path.basename(header)):
            continue
        decl = m.group(2)
        name = re.search(r"(\w+) \(", decl)
        if not name or name.group(1) in seen:
            continue
        seen.add(name.group(1))
        ret = decl[: name.start(1)].strip()
        params = decl[decl.index("(", name.end(1) - 1) + 1 : decl.rindex(")")]
        parts = [] if params.strip() in ("", "void") else [p.strip() for p in params.split(",")]
        named = ", ".join("..." if p == "..." else f"{p} a{i}" for i, p in enumerate(parts)) or "void"
        body = "{ }" if ret.endswith("void") and "*" not in ret else f"{{ static {ret.replace('extern', '')} r; return r; }}"
        lines.append(f"{ret} {name.group(1)}({named}) {body}")
    path = os.path.join(folder, "kxgenrt_stubs.c")
    open(path, "w").write("\n".join(lines) + "\n")
    return path


def icon(path):
    """A 1x1 icon."""
    bmp = struct.pack("<IiiHHIIiiII", 40, 1, 2, 1, 32, 0, 8, 0, 0, 0, 0) + b"\0\0\xff\xff" + b"\0\0\0\0"
    open(path, "wb").write(struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHII", 1, 1, 0, 0, 1, 32, len(bmp), 22) + bmp)


def build(folder, name, target, *options):
    work = os.path.join(folder, name + "-work")
    out = os.path.join(folder, name + "-out")
    os.makedirs(work)
    os.makedirs(out)
    source = os.path.join(folder, "u_p.kxo")
    open(source, "w").write(OBJECT)
    _, text = kxcheck.run("kxc", "build", kxcheck.windows_path(os.path.join(out, target)),
                          kxcheck.windows_path(source), "--work", kxcheck.windows_path(work), "--keep", *options)
    return work, out, text


def linux_script(script, folder):
    """The resource script with the Wine side's paths as Linux paths."""
    text = open(script, encoding="latin-1").read()
    return re.sub(r'"Z:((?:\\\\[^"]*)+)"', lambda m: '"' + m.group(1).replace("\\\\", "/") + '"', text)


def manifest_of(script_text):
    m = re.search(r"CREATEPROCESS_MANIFEST_RESOURCE_ID RT_MANIFEST\nBEGIN\n(.*?)\nEND\n", script_text, re.S)
    if not m:
        return None
    parts = re.findall(r'^ "((?:[^"]|"")*)"$', m.group(1), re.M)
    return "".join(p.replace('""', '"').replace("\\r\\n", "\r\n") for p in parts)


def check_code(checks, folder):
    work, out, text = build(folder, "dll", "lib.dll")
    checks.true(f"the DLL build succeeded:\n{text}", "build: 1" in text)
    header = os.path.join(work, "DN32T.oh")
    checks.true("the header is kept as DN32T.oh", os.path.exists(header))
    if not os.path.exists(header):
        return
    shutil.copy(header, os.path.join(folder, "DN32T.h"))
    sources = sorted(glob.glob(os.path.join(work, "*.c")))
    sources = [s for s in sources if not os.path.basename(s).startswith("DN32T")]
    checks.true(f"the build kept its C files ({sources})", len(sources) >= 1)
    code_text = "".join(open(path, encoding="latin-1").read() for path in sources)
    checks.true("of_g's array locals are made with their declared items",
                "ob_array_create_bounded( _obThis, 3, _ArrayClassHndl, 2, 1, _Bounds );" in code_text
                and "ob_set_data_long_val( &(*_ArrayItem), 3 );" in code_text
                and "ob_array_grow_unbounded( _obThis, _ArrayInst, 2, FALSE );" in code_text)
    objects = []
    for path in sources:
        copy = os.path.join(folder, os.path.basename(path))
        text = open(path, encoding="latin-1").read()
        text = re.sub(r'#include "[^"]*\\DN32T\.h"', '#include "DN32T.h"', text)
        open(copy, "w", encoding="latin-1").write(text)
        obj = copy + ".o"
        code, log = sh([CROSS, *CFLAGS, "-c", copy, "-o", obj], cwd=folder)
        checks.true(f"{CROSS} compiles {os.path.basename(path)}:\n{log}", code == 0)
        objects.append(obj)
        code, log = sh(["gcc", *CFLAGS, "-fsyntax-only", copy], cwd=folder)
        checks.true(f"gcc accepts {os.path.basename(path)}:\n{log}", code == 0)
    stub = stubs(os.path.join(folder, "DN32T.h"), folder)
    stub_obj = stub + ".o"
    code, log = sh([CROSS, "-std=c99", "-c", stub, "-o", stub_obj], cwd=folder)
    checks.true(f"the stubs compile:\n{log}", code == 0)
    definition = open(os.path.join(work, "lib.def")).read()
    exports = definition.split("EXPORTS\n", 1)[1].split()
    # The linker reads a stdcall function's export without the leading underscore.
    names = [e[1:] if e.startswith("_") else e for e in exports]
    linker_def = os.path.join(folder, "lib-ld.def")
    open(linker_def, "w").write("LIBRARY lib\nEXPORTS\n" + "".join(f"  {n}\n" for n in names))
    dll = os.path.join(folder, "lib.dll")
    code, log = sh([CROSS, "-shared", "-o", dll, *objects, stub_obj, linker_def], cwd=folder)
    checks.true(f"the objects link into a DLL:\n{log}", code == 0)
    if code == 0:
        _, dump = sh(["i686-w64-mingw32-objdump", "-p", dll])
        table = dump.split("[Ordinal/Name Pointer] Table", 1)[-1].split("\n\n", 1)[0]
        got = sorted(re.findall(r"\[\s*\d+\]\s+(\S+)", table))
        checks.equal("the DLL's exports", got, sorted(names))


def check_resources(checks, folder):
    quote_dir = os.path.join(folder, "it's")
    os.makedirs(quote_dir)
    ico = os.path.join(quote_dir, "app.ico")
    icon(ico)
    cases = [
        ("embedded0", ["--visual-styles", "--manifest", "0"], "embedded", True),
        ("embedded1", ["--manifest", "1;requireAdministrator;true"], "embedded", False),
        ("embedded1s", ["--visual-styles", "--manifest", "1;highestAvailable"], "embedded", True),
        ("file2", ["--manifest", "2"], "file", False),
        ("file2s", ["--visual-styles", "--manifest", "2"], "file", True),
        ("none", [], None, False),
    ]
    for name, options, kind, styles in cases:
        work, out, text = build(folder, name, "app.exe", "--icon", kxcheck.windows_path(ico),
                                "--info", "company=Back\\slash \"q\" Co", "--info", "filenumbers=1,2,3,4",
                                "--strings", "7", "1", "first", "second", *options)
        checks.true(f"{name}: the build succeeded:\n{text}", "build: 1" in text)
        script = os.path.join(work, "kxnative", "app.rc")
        if not os.path.exists(script):
            checks.true(f"{name}: the resource script was captured", False)
            continue
        rc = os.path.join(folder, name + ".rc")
        open(rc, "w", encoding="latin-1").write(linux_script(script, folder))
        code, log = sh(["i686-w64-mingw32-windres", rc, "-O", "coff", "-o", rc + ".res"])
        checks.true(f"{name}: windres compiles the script:\n{log}", code == 0)
        code, shown = sh(["i686-w64-mingw32-windres", rc, "-O", "rc"])
        checks.true(f"{name}: windres shows the version words:\n{shown}",
                    code == 0 and re.search(r"FILEVERSION 1, 2, 3, 4\n", shown) is not None
                    and re.search(r"PRODUCTVERSION 1, 0, 0, 1\n", shown) is not None
                    and 'Back\\\\slash "q" Co' in shown.replace('""', '"') and "7;1;second" in shown)
        checks.true(f"{name}: the icon is in the script", "1000 ICON" in open(script, encoding="latin-1").read())
        manifest = None
        if kind == "embedded":
            manifest = manifest_of(open(script, encoding="latin-1").read())
        elif kind == "file":
            path = os.path.join(out, "app.exe.manifest")
            checks.true(f"{name}: the manifest lies beside the target", os.path.exists(path))
            manifest = open(path, encoding="utf-8").read() if os.path.exists(path) else None
        if kind is None:
            checks.true(f"{name}: no manifest", manifest_of(open(script, encoding="latin-1").read()) is None)
            continue
        checks.true(f"{name}: a manifest was written", manifest is not None)
        if manifest is None:
            continue
        path = os.path.join(folder, name + ".manifest")
        open(path, "w", encoding="utf-8", newline="").write(manifest)
        code, log = sh(["xmllint", "--noout", path])
        checks.true(f"{name}: xmllint accepts the manifest:\n{log}\n{manifest}", code == 0)
        checks.equal(f"{name}: common controls", "Common-Controls" in manifest, styles)
        if name == "embedded1":
            checks.true(f"{name}: level", 'level="requireAdministrator" uiAccess="true"' in manifest)
        if name == "embedded1s":
            checks.true(f"{name}: level", 'level="highestAvailable" uiAccess="false"' in manifest)


def main():
    checks = kxcheck.Checks()
    for tool in (CROSS, "gcc", "i686-w64-mingw32-windres", "xmllint"):
        checks.true(f"{tool} is installed", shutil.which(tool) is not None)
    with kxcheck.temp_dir() as folder:
        check_code(checks, folder)
        check_resources(checks, folder)
    checks.done()


if __name__ == "__main__":
    main()
