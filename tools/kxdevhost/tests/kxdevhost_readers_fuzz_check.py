# kx_add_test: SHARDS 4
"""The IDE's readers of the user's own files under damaged copies of sound ones (20 from a
fixed seed each: cut short, random bytes, huge lines, UTF-16BE, UTF-8 with its mark,
Latin-1, ...): the source-control readers of target and workspace files, the IDE's reader
of the current target, and the library importer of .srd and .sra sources. Each damaged
file answers a refusal (or, still sound, what the sound file gives), leaves the file as
it was and the user's other state alone (a sound file read after it reads the same, the
library's other objects stay), and the host ends normally within a few seconds a case."""
import os
import time

import damaged_files
from kxcheck import Checks, library_entry, run, run_share, temp_dir, windows_path

checks = Checks()
SECONDS_A_CASE = 8
TARGET = b'Save Format v3.0\r\nappname "app";\r\napplib "lib.kxl";\r\nliblist "lib.kxl;other.kxl";\r\n'
WORKSPACE = b'Save Format v3.0\r\n@begin Targets\r\n "app.kxt";\r\n@end;\r\n'
REPORT = open(os.path.join(os.environ.get("KX_SOURCE_DIR", ""), "examples", "reports", "employees.srd"), "rb").read()
APPLICATION = (b"$KXExportHeader$a_fuzz.sra\r\n$KXExportComments$\r\nglobal type a_fuzz from application\r\n"
               b"end type\r\nglobal a_fuzz a_fuzz\r\n\r\non a_fuzz.create\r\nappname = \"a_fuzz\"\r\nend on\r\n")
KEPT = ("global type f_kept from function_object\r\nend type\r\n\r\nforward prototypes\r\n"
        "global function long f_kept (long a)\r\nend prototypes\r\n\r\n"
        "global function long f_kept (long a);return a + 7\r\nend function\r\n")


def entries(lib):
    _, listed = run("kxlibtool", "list", lib)
    return {line.split("\t")[0] for line in listed.splitlines() if line}


def timed(what, count, *args):
    start = time.monotonic()
    code, out = run("kxdevhost", *args, check=False, timeout=60)
    checks.true("%s: %d cases within %d s each" % (what, count, SECONDS_A_CASE),
                time.monotonic() - start < SECONDS_A_CASE * count)
    return code, out


def answers(out):
    """The answers of a run of --gitsvn libs operations: each its "lib" lines and its result."""
    groups, lines = [], []
    for line in out.splitlines():
        lines.append(line)
        if line in ("0", "1"):
            groups.append(lines)
            lines = []
    return groups


def source_readers():
    """The source-control readers list the libraries of a target (of each target of a
    workspace): a damaged file answers 0, or the sound file's libraries."""
    with temp_dir() as folder:
        for kind, sound in (("target", TARGET), ("workspace", WORKSPACE)):
            sound_path = os.path.join(folder, "sound.kx" + kind[0])
            with open(os.path.join(folder, "app.kxt"), "wb") as f:
                f.write(TARGET)
            with open(sound_path, "wb") as f:
                f.write(sound)
            alone = answers(run("kxdevhost", "--gitsvn", "libs", kind, windows_path(sound_path))[1])
            checks.equal("sound %s lists its libraries" % kind, [group[-1] for group in alone], ["1"])
            cases = damaged_files.variants(sound, 4101 if kind == "target" else 4102)
            args = []
            for number, (_, data) in enumerate(cases):
                path = os.path.join(folder, "damaged%d.kx%s" % (number, kind[0]))
                with open(path, "wb") as f:
                    f.write(data)
                args += ["--gitsvn", "libs", kind, windows_path(path)]
            code, out = timed("damaged %s files" % kind, len(cases), *(args + ["--gitsvn", "libs", kind,
                                                                              windows_path(sound_path)]))
            checks.equal("damaged %s files: the host ends normally" % kind, code, 0)
            groups = answers(out)
            checks.equal("damaged %s files: one answer each" % kind, len(groups), len(cases) + 1)
            for (label, data), group in zip(cases, groups):
                checks.true("damaged %s %r: refused or read as the sound one (%r)" % (kind, label, group),
                            group == ["0"] or group == alone[0])
            checks.equal("a sound %s read after the damaged ones" % kind, groups[-1:], alone)
            for number, (label, data) in enumerate(cases):
                with open(os.path.join(folder, "damaged%d.kx%s" % (number, kind[0])), "rb") as f:
                    checks.true("damaged %s %r: left as it was" % (kind, label), f.read() == data)


def current_target(part, parts):
    """The IDE's current target: a damaged target file is refused with exit code 2 (or,
    when it still reads as a key file, taken); the host never crashes or hangs."""
    def check():
        cases = damaged_files.variants(TARGET, 4103)
        with temp_dir() as folder:
            for number, (label, data) in list(enumerate(cases))[part::parts]:
                path = os.path.join(folder, "damaged%d.kxt" % number)
                with open(path, "wb") as f:
                    f.write(data)
                code, out = timed("current target %r" % label, 1, "--target", windows_path(path), "--session")
                checks.true("current target %r: refused or taken (%d)" % (label, code), code in (0, 2))
                if code == 0:
                    checks.true("current target %r: the session answers" % label, out.startswith("list: "))
                with open(path, "rb") as f:
                    checks.true("current target %r: left as it was" % label, f.read() == data)
    return check


def importer(sound, name, seed):
    """The library importer: each damaged source is imported, and its failure answered
    Cancel rolls it back; the library keeps its other object as it was."""
    def check():
        with temp_dir() as folder:
            target = os.path.join(folder, "app.kxt")
            with open(target, "wb") as f:
                f.write(b'appname "app";\r\napplib "lib.kxl";\r\nliblist "lib.kxl";\r\n')
            lib = windows_path(os.path.join(folder, "lib.kxl"))
            run("kxlibtool", "create", lib, "--unicode")
            kept = os.path.join(folder, "f_kept.srf")
            with open(kept, "wb") as f:
                f.write(("$KXExportHeader$f_kept.srf\r\n$KXExportComments$\r\n" + KEPT).encode("utf-8"))
            run("kxdevhost", "--answer", "1", "--target", windows_path(target), "--gitsvn", "import",
                windows_path(kept), lib)
            before = library_entry(lib, "f_kept.srf")
            checks.true("%s: the other object is in the library" % name, before is not None)
            held = entries(lib)
            cases = damaged_files.variants(sound, seed)
            args = ["--target", windows_path(target)]
            for number, (_, data) in enumerate(cases):
                folder_of_case = os.path.join(folder, "c%d" % number)
                os.makedirs(folder_of_case)
                path = os.path.join(folder_of_case, name)
                with open(path, "wb") as f:
                    f.write(data)
                args = ["--answer", "2"] * 3 + args + ["--gitsvn", "import", windows_path(path), lib]
            code, out = timed("damaged %s sources" % name, len(cases), *args)
            checks.equal("damaged %s sources: the host ends normally" % name, code, 0)
            results = [line for line in out.splitlines() if line[:2] in ("0 ", "1 ") and line[2:].isdigit()]
            checks.equal("damaged %s sources: one answer each" % name, len(results), len(cases))
            imported = [result for result in results if result.startswith("1 ")]
            now = entries(lib)
            checks.true("damaged %s sources: the library's entries stay (%r)" % (name, now), held <= now)
            # Only an import answered done leaves entries of the imported object.
            added = {entry.split(".")[0] for entry in now - held}
            checks.equal("damaged %s sources: a refused import leaves no entry" % name, added,
                         {name.split(".")[0]} if imported else set())
            checks.equal("damaged %s sources: the other object as it was" % name,
                         library_entry(lib, "f_kept.srf"), before)
    return check


run_share(source_readers, current_target(0, 3), current_target(1, 3), current_target(2, 3),
          importer(REPORT, "d_fuzz.srd", 4104), importer(APPLICATION, "a_fuzz.sra", 4105))
checks.done()
