"""The COM generator's type libraries against widl: each generated IDL file (the object of every
member shape as a dual and a custom interface, with and without reference arguments as
variants, from kxcomgen_com_idl_pairs_tests; and the committed fixture's) is compiled by widl
against Wine's unknwn.idl and oaidl.idl, and the library widl makes must read, through
kxdevhost --typelib, as the library the generator's writer made beside it: the same types with
the same flags, interfaces, member ids, invoke kinds, vtable offsets and parameter types. The
order of the types in the file is not compared (widl puts each coclass first). An interface
with user data types names the run-time's own C++ types, which no IDL compiler knows: it and
its coclass are left out of the IDL given to widl and of the comparison."""
import re
import glob
import os
import shutil
import subprocess

from kxcheck import Checks, SOURCE, fixture, run, temp_dir, windows_path

checks = Checks()


def first_existing(*paths):
    return next((p for p in paths if os.path.exists(p)), None)


WIDL = shutil.which("widl") or shutil.which("i686-w64-mingw32-widl")
INCLUDE = os.path.dirname(first_existing("/usr/include/wine/wine/windows/oaidl.idl",
                                         "/usr/include/wine/windows/oaidl.idl") or "")
STDOLE = os.path.dirname(first_existing("/usr/lib/i386-linux-gnu/wine/i386-windows/stdole2.tlb",
                                        "/usr/lib/wine/i386-windows/stdole2.tlb") or "")


def dump(tlb):
    """The --typelib lines of a library: (the library line, the type blocks sorted)."""
    _, out = run("kxdevhost", "--typelib", windows_path(tlb))
    lines = out.splitlines()
    blocks, current = [], None
    for line in lines[1:]:
        if line.startswith("type "):
            current = [line]
            blocks.append(current)
        elif current is not None:
            current.append(line)
    return (lines[0] if lines else ""), sorted(tuple(b) for b in blocks)


RUNTIME_TYPE = re.compile(r"\bKX(?:BOOL|CHAR|BYTE|SHORT|USHORT|LONG|ULONG|LONGLONG|FLOAT|DOUBLE|I[A-Z]\w*|Array)\b")
INTERFACE = re.compile(r"\[\n object,\n[^\]]*\]\ninterface (\w+) :.*?\n};\n", re.S)
COCLASS = re.compile(r"\t\[\n\t uuid\([^)]*\)\n\t\]\n\tcoclass (\w+)\n\t  \{\n\tinterface (\w+);\n\t   \}\n")


def describable(text):
    """The IDL without the interfaces that name run-time types and their coclasses, and the
    names left out."""
    left_out = {m.group(1) for m in INTERFACE.finditer(text) if RUNTIME_TYPE.search(m.group(0))}
    text = INTERFACE.sub(lambda m: "" if m.group(1) in left_out else m.group(0), text)
    coclasses = {m.group(1) for m in COCLASS.finditer(text) if m.group(2) in left_out}
    text = COCLASS.sub(lambda m: "" if m.group(2) in left_out else m.group(0), text)
    return text, left_out | coclasses


def compare(idl, tlb, work):
    name = os.path.splitext(os.path.basename(idl))[0]
    made = os.path.join(work, name + ".widl.tlb")
    with open(idl, encoding="utf-8") as f:
        text, left_out = describable(f.read())
    source = os.path.join(work, name + ".described.idl")
    with open(source, "w", encoding="utf-8") as f:
        f.write(text)
    proc = subprocess.run([WIDL, "--win32", "-I" + INCLUDE, "-L", STDOLE, "-t", "-o", made, source],
                          stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    checks.equal(f"widl compiles {name}.idl ({proc.stdout.decode(errors='replace')[-400:]})", proc.returncode, 0)
    if proc.returncode != 0:
        return
    ours_lib, ours = dump(tlb)
    ours = [block for block in ours if block[0].split()[2] not in left_out]
    widl_lib, theirs = dump(made)
    checks.true(f"{name}: the writer's library loads ({ours_lib})", ours_lib.startswith("lib "))
    checks.equal(f"{name}: library line", widl_lib, ours_lib)
    checks.true(f"{name}: the library holds types", len(ours) > 0)
    checks.equal(f"{name}: types", theirs, ours)


with temp_dir() as work:
    # The pairs the build's writers make, left in this check's folder.
    os.environ["KXCOM_IDL_PAIRS"] = windows_path(work)
    run("kxcomgen_com_idl_pairs_tests")
    pairs = sorted(glob.glob(os.path.join(work, "pair*.idl")))
    checks.equal("the pairs written", [os.path.basename(p) for p in pairs],
                 ["pair10.idl", "pair11.idl", "pair20.idl", "pair21.idl"])
    for idl in pairs:
        compare(idl, idl[:-4] + ".tlb", work)

    # The committed fixture's IDL files and the libraries beside them.
    for idl in sorted(glob.glob(fixture("generators", "com", "tests", "fixture", "generated", "*.idl"))):
        tlb = idl[:-4] + ".tlb"
        checks.true(f"{os.path.basename(tlb)} lies beside its IDL", os.path.exists(tlb))
        if os.path.exists(tlb):
            compare(idl, tlb, work)

checks.done()
