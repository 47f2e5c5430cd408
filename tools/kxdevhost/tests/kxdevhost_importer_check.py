"""kxlibrary's importer after gets from a repository the real git command made: a
library follows commits A, B and C (new, changed and vanished objects, compiled), a
compile error answered Cancel restores the entries' texts from their rollback images
(kept below the temporary folder's "kxscc", a folder per library, deleted with the folder
after the rollback), answered OK keeps the import; kxlibtool reads the entries back. Two
libraries of one target holding objects of one name each get their own text back, and an
object whose rollback image cannot be written is not imported (nothing could restore it).
Exported sources equal their objects and are not imported again; the export refuses names
that would leave its folder and keeps a file's read-only mark."""
import glob
import os
import shutil
import subprocess

from kxcheck import BIN, Checks, library_entry, run, temp_dir, windows_path

checks = Checks()
PREFIX = os.environ.get("KX_WINEPREFIX") or os.path.join(os.path.dirname(BIN.rstrip("/")), "wine")


def function(name, body):
    return ("global type %s from function_object\r\nend type\r\n\r\nforward prototypes\r\n"
            "global function long %s (long a)\r\nend prototypes\r\n\r\n"
            "global function long %s (long a);%s\r\nend function\r\n" % (name, name, name, body))


def exported(name, text):
    """The export text of an object, as the repository keeps it."""
    return "$KXExportHeader$%s.srf\r\n$KXExportComments$\r\n%s" % (name, text)


def git(folder, *args):
    subprocess.run(["git", "-C", folder, *args], check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def write(path, text, encoding="utf-8"):
    with open(path, "wb") as f:
        f.write(text.encode(encoding))


def entries(lib):
    _, out = run("kxlibtool", "list", lib)
    return sorted(line.split("\t")[0] for line in out.splitlines() if line)


def source(lib, name):
    data = library_entry(lib, name)
    return data.decode("utf-16-le") if data is not None else None


def image_folder(lib):
    """The rollback image folder of a library: its name without the extension, "_" and the
    FNV-1a key of its lower-cased full path (UTF-16 units, low byte first)."""
    key = 2166136261
    for c in lib.lower():
        for byte in (ord(c) & 0xff, ord(c) >> 8):
            key = ((key ^ byte) * 16777619) & 0xffffffff
    temps = glob.glob(os.path.join(PREFIX, "drive_c", "users", "*", "Temp"))
    stem = os.path.splitext(lib.lower().replace("\\", "/").rsplit("/", 1)[-1])[0]
    return os.path.join(temps[0], "kxscc", "%s_%08x" % (stem, key)) if temps else None


def images(lib, name):
    folder = image_folder(lib)
    return glob.glob(os.path.join(folder, name)) if folder else []


with temp_dir() as folder:
    ws = os.path.join(folder, "ws")
    sources = os.path.join(ws, "ws_objects", "lib.kxl.src")
    os.makedirs(sources)
    write(os.path.join(ws, "app.kxw"), 'Save Format v3.0\r\n@begin Targets\r\n "app.kxt";\r\n@end;\r\n')
    write(os.path.join(ws, "app.kxt"), 'Save Format v3.0\r\nappname "app";\r\napplib "lib.kxl";\r\n'
          'liblist "lib.kxl";\r\n')
    lib = windows_path(os.path.join(ws, "lib.kxl"))
    run("kxlibtool", "create", lib, "--unicode")
    git(ws, "init", "-q")
    git(ws, "config", "user.email", "a@example.com")
    git(ws, "config", "user.name", "A")

    one, two, two_b, three = (function("f_imp_one", "return a + 1"), function("f_imp_two", "return a + 2"),
                              function("f_imp_two", "return a * 2"), function("f_imp_three", "return a - 3"))
    write(os.path.join(sources, "f_imp_one.srf"), exported("f_imp_one", one))
    write(os.path.join(sources, "f_imp_two.srf"), exported("f_imp_two", two), "utf-16")
    write(os.path.join(sources, "notes.txt"), "not a source")
    os.makedirs(os.path.join(sources, "sub.srf"))
    git(ws, "add", "-A")
    git(ws, "commit", "-qm", "A")
    write(os.path.join(sources, "f_imp_two.srf"), exported("f_imp_two", two_b))
    write(os.path.join(sources, "f_imp_three.srf"), exported("f_imp_three", three))
    git(ws, "add", "-A")
    git(ws, "commit", "-qm", "B")
    git(ws, "rm", "-q", os.path.join(sources, "f_imp_one.srf"))
    git(ws, "commit", "-qm", "C")
    write(os.path.join(sources, "f_imp_two.srf"), exported("f_imp_two", function("f_imp_two", "return b +")))
    git(ws, "commit", "-qam", "D")
    commits = subprocess.run(["git", "-C", ws, "log", "--format=%H %s"], stdout=subprocess.PIPE,
                             check=True).stdout.decode().split("\n")
    commit = {line.split()[1]: line.split()[0] for line in commits if line}

    def get(name, *answers):
        git(ws, "checkout", "-q", commit[name])
        args = ["--workspace", windows_path(os.path.join(ws, "app.kxw"))]
        for answer in answers:
            args += ["--answer", answer]
        args += ["--gitsvn", "sync", "2", windows_path(os.path.join(ws, "app.kxt"))]
        return [line for line in run("kxdevhost", *args)[1].splitlines() if not line.startswith("notify ")]

    success = "output Source Control|Successful get of %s(%s)"
    checks.equal("A", get("A"), [success % (lib, "f_imp_one.srf"), success % (lib, "f_imp_two.srf"), "1"])
    checks.equal("A entries", entries(lib), ["f_imp_one.fun", "f_imp_one.srf", "f_imp_two.fun", "f_imp_two.srf"])
    checks.equal("A text, UTF-16 file", source(lib, "f_imp_two.srf"), two)
    checks.equal("B", get("B"), [success % (lib, "f_imp_three.srf"), success % (lib, "f_imp_two.srf"), "1"])
    checks.equal("B entries", entries(lib), ["f_imp_one.fun", "f_imp_one.srf", "f_imp_three.fun", "f_imp_three.srf",
                                             "f_imp_two.fun", "f_imp_two.srf"])
    checks.equal("B changed text", source(lib, "f_imp_two.srf"), two_b)
    delete = "output Source Control|Delete file: %s(f_imp_one.srf)" % lib
    lines = get("C")
    checks.equal("C deletes the vanished object", lines[0], delete)
    checks.equal("C entries", entries(lib), ["f_imp_three.fun", "f_imp_three.srf", "f_imp_two.fun", "f_imp_two.srf"])
    checks.equal("compiled entry", library_entry(lib, "f_imp_three.fun")[4:], "f_imp_three\0".encode("utf-16-le"))

    # D does not compile: Cancel rolls back to C's text and removes the rollback image.
    lines = get("D", "2")
    checks.true("compile failure asked: %r" % lines,
                any(line.startswith("box Compile failure|One or more Korvexstudio objects") for line in lines))
    checks.true("phase 2 logged", "output Source Control|Compile/Import failure in Phase 2 for %s(f_imp_two.srf)" %
                lib in lines)
    checks.equal("rollback lines", [line for line in lines if "ollback" in line and line.startswith("output")],
                 ["output Source Control|Attempting to rollback this entire SCC operation.",
                  "output Source Control|Rollback succeeded."])
    checks.equal("text restored", source(lib, "f_imp_two.srf"), two_b)
    checks.equal("rollback image deleted", images(lib, "f_imp_two.srf"), [])
    # OK keeps the faulty text; its rollback image stays, read-only, in the private folder.
    lines = get("D", "1")
    checks.true("no rollback on OK", not any("ollback" in line for line in lines))
    checks.equal("faulty text kept", source(lib, "f_imp_two.srf"), function("f_imp_two", "return b +"))
    kept = images(lib, "f_imp_two.srf")
    checks.equal("rollback image kept", len(kept), 1)
    if kept:
        checks.true("rollback image read-only", not os.access(kept[0], os.W_OK) or
                    not (os.stat(kept[0]).st_mode & 0o222))
        with open(kept[0], "rb") as f:
            image = f.read().decode("utf-16")
        checks.equal("rollback image holds C's export text", image, exported("f_imp_two", two_b))
        os.chmod(kept[0], 0o644)
        os.remove(kept[0])

    # Back at C; exported sources equal their objects and are not imported again.
    get("C", "1")
    out = run("kxdevhost", "--workspace", windows_path(os.path.join(ws, "app.kxw")), "--gitsvn", "export", lib,
              windows_path(sources), "3", "--gitsvn", "sync", "2", windows_path(os.path.join(ws, "app.kxt")))[1]
    checks.equal("export then sync", out.splitlines(), ["1 0", "1"])
    with open(os.path.join(sources, "f_imp_three.srf"), "rb") as f:
        checks.equal("exported file", f.read().decode("utf-8"), exported("f_imp_three", three))

    # In one run: a sync, the library changed by an import, a sync again: the second sync
    # compares with the library as it is now and brings the exported text back.
    three_b = function("f_imp_three", "return a - 4")
    elsewhere = os.path.join(folder, "f_imp_three.srf")
    write(elsewhere, exported("f_imp_three", three_b))
    target = windows_path(os.path.join(ws, "app.kxt"))
    lines = [line for line in run("kxdevhost", "--workspace", windows_path(os.path.join(ws, "app.kxw")),
                                  "--gitsvn", "sync", "2", target, "--gitsvn", "import", windows_path(elsewhere), lib,
                                  target, "--gitsvn", "sync", "2", target)[1].splitlines()
             if not line.startswith("notify ")]
    checks.equal("sync, import, sync", lines, ["1", success % (lib, "f_imp_three.srf"), "1 0",
                                               success % (lib, "f_imp_three.srf"), "1"])
    checks.equal("exported text back", source(lib, "f_imp_three.srf"), three)

    # Export: names leaving the folder, folders made, a read-only file replaced.
    out_dir = os.path.join(folder, "out")
    deep = windows_path(os.path.join(folder, "deep", "er", "est"))
    ro = os.path.join(out_dir, "f_imp_two.srf")
    os.makedirs(out_dir)
    write(ro, "old")
    os.chmod(ro, 0o444)
    args = []
    for name in ("..\\f_imp_two.srf", "x/f_imp_two.srf", "c:f_imp_two.srf", "f_imp_none.srf"):
        args += ["--gitsvn", "export-object", lib, name, windows_path(out_dir), "128", "0", "3"]
    args += ["--gitsvn", "export-object", lib, "f_imp_two.srf", deep, "128", "0", "3",
             "--gitsvn", "export-object", lib, "f_imp_two.srf", windows_path(out_dir), "128", "1", "3",
             "--gitsvn", "export-object", lib, "f_imp_two.srf", windows_path(out_dir), "128", "0", "3",
             "--gitsvn", "export", lib, deep, "3", "--gitsvn", "objects", lib,
             "--gitsvn", "info", lib, "f_imp_two.srf", "--gitsvn", "source", lib, "f_imp_gone.srf"]
    lines = run("kxdevhost", *args)[1].splitlines()
    checks.equal("export results", lines[:9],
                 ["0 305", "0 305", "0 305", "0 307", "0 301", "1 0", "1 0", "1 0", "object f_imp_three.srf"])
    checks.equal("objects and misses", lines[9:11] + lines[12:], ["object f_imp_two.srf", "1", "0 0 307"])
    size = len(exported("f_imp_two", two_b).encode("utf-16-le")) + 2
    checks.equal("info size", lines[11].split()[2], str(size))
    checks.true("read-only mark kept", not (os.stat(ro).st_mode & 0o222))
    with open(ro, "rb") as f:
        checks.true("read-only file replaced", f.read().decode("utf-8").endswith(two_b))
    checks.true("temporary copy", os.path.exists(ro + ".tmp"))
    checks.true("three levels made", os.path.exists(os.path.join(folder, "deep", "er", "est", "f_imp_three.srf")))

# An import of a new object that does not compile: Cancel deletes the object the import
# made and reports the failure (306); the library's other objects stay as they were. OK
# keeps the object and reports success.
with temp_dir() as folder:
    write(os.path.join(folder, "app.kxt"), 'appname "app";\r\napplib "lib.kxl";\r\nliblist "lib.kxl";\r\n')
    lib = windows_path(os.path.join(folder, "lib.kxl"))
    target = windows_path(os.path.join(folder, "app.kxt"))
    run("kxlibtool", "create", lib, "--unicode")
    kept = function("f_imp_kept", "return a + 7")
    write(os.path.join(folder, "f_imp_kept.srf"), exported("f_imp_kept", kept))
    broken = os.path.join(folder, "f_imp_new.srf")
    write(broken, exported("f_imp_new", function("f_imp_new", "return b +")))
    garbage = os.path.join(folder, "random-1k.sra")
    with open(garbage, "wb") as f:
        f.write(bytes((i * 37 + 11) % 256 for i in range(1024)))

    def imported(path, answer):
        lines = run("kxdevhost", "--answer", answer, "--target", target, "--gitsvn", "import", windows_path(path),
                    lib)[1].splitlines()
        return [line for line in lines if line.startswith("output") and "ollback" in line] + lines[-1:]

    checks.equal("sound import", imported(os.path.join(folder, "f_imp_kept.srf"), "1"), ["1 0"])
    before = entries(lib)
    for path, name in ((broken, "f_imp_new.srf"), (garbage, "random-1k.sra")):
        checks.equal("cancelled %s" % name, imported(path, "2"),
                     ["output Source Control|Attempting to rollback this entire SCC operation.",
                      "output Source Control|Rollback succeeded.", "0 306"])
        checks.equal("no trace of %s" % name, entries(lib), before)
        checks.equal("the other object kept after %s" % name, source(lib, "f_imp_kept.srf"), kept)
    checks.equal("accepted with OK", imported(broken, "1"), ["1 0"])
    checks.true("the accepted object stays", "f_imp_new.srf" in entries(lib))

# Two libraries of one target, each with an object of the same name: a rollback restores
# each library's own text (their images live in a folder per library); an object whose
# image cannot be written is left as it is and named in the log, the other is imported.
with temp_dir() as folder:
    ws = os.path.join(folder, "ws")
    os.makedirs(ws)
    write(os.path.join(ws, "app.kxw"), 'Save Format v3.0\r\n@begin Targets\r\n "app.kxt";\r\n@end;\r\n')
    write(os.path.join(ws, "app.kxt"), 'Save Format v3.0\r\nappname "app";\r\napplib "lib.kxl";\r\n'
          'liblist "lib.kxl;lib2.kxl";\r\n')
    libs = [windows_path(os.path.join(ws, name)) for name in ("lib.kxl", "lib2.kxl")]
    folders = [os.path.join(ws, "ws_objects", name + ".src") for name in ("lib.kxl", "lib2.kxl")]
    for lib, src in zip(libs, folders):
        run("kxlibtool", "create", lib, "--unicode")
        os.makedirs(src)
    own = [function("f_imp_same", "return a + 1"), function("f_imp_same", "return a + 2")]

    def sync(*answers):
        args = ["--workspace", windows_path(os.path.join(ws, "app.kxw"))]
        for answer in answers:
            args += ["--answer", answer]
        args += ["--gitsvn", "sync", "2", windows_path(os.path.join(ws, "app.kxt"))]
        return [line for line in run("kxdevhost", *args)[1].splitlines() if not line.startswith("notify ")]

    for src, text in zip(folders, own):
        write(os.path.join(src, "f_imp_same.srf"), exported("f_imp_same", text))
    sync()
    checks.equal("each library has its own text", [source(lib, "f_imp_same.srf") for lib in libs], own)
    for src in folders:
        write(os.path.join(src, "f_imp_same.srf"), exported("f_imp_same", function("f_imp_same", "return b +")))
    lines = sync("2")
    checks.true("rolled back: %r" % lines, "output Source Control|Rollback succeeded." in lines)
    checks.equal("each library got its own text back", [source(lib, "f_imp_same.srf") for lib in libs], own)

    checks.equal("the image folders went with the images", [os.path.exists(image_folder(lib)) for lib in libs],
                 [False, False])

    # The first library's image cannot be written (a folder holds its name).
    blocker = os.path.join(image_folder(libs[0]), "f_imp_same.srf")
    os.makedirs(blocker)
    changed = [function("f_imp_same", "return a + 10"), function("f_imp_same", "return a + 20")]
    for src, text in zip(folders, changed):
        write(os.path.join(src, "f_imp_same.srf"), exported("f_imp_same", text))
    lines = sync("2")
    os.rmdir(blocker)
    os.rmdir(os.path.dirname(blocker))
    checks.true("the failed image is logged: %r" % lines,
                "output Source Control|Unable to create rollback image for f_imp_same.srf" in lines)
    checks.true("no compile failure asked: %r" % lines, not any(l.startswith("box ") for l in lines))
    checks.equal("the entry without an image is left, the other imported",
                 [source(lib, "f_imp_same.srf") for lib in libs], [own[0], changed[1]])
    shutil.rmtree(image_folder(libs[1]), ignore_errors=True)

checks.done()
