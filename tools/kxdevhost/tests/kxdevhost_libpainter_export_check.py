"""The library painter's Export (1614), Import (1616) and Search (1612, 20090) commands in
kxdevhost's --libpainter group, with the list view's selection: source files of every entry
kind imported into an empty library and compiled; each entry exported (UTF-16LE with its
mark and CR LF for a Unicode library, the ANSI code page for a single-byte one, as `file`
and `iconv` read them, the export header's two lines first) and the exports imported into
another empty library give the same `kxlibtool list` names and entry bytes; a chosen file
that is missing stops an import before anything is imported, and without a selected library
the files go into the one chosen from the library list; an export cancelled at the second of
three entries leaves the third; damaged exports are refused with a box, never a crash; the
search counts of the output tab "Search" equal `grep -c` over the exports, with and without
case, for a library, the target's library list and selected entries, with numbered and cut
lines; outside the development environment no line goes to the tab; Import KX Extension
(1642) makes the objects a native extension describes in the selected library and compiles
them, names a missing file, a file that is no extension and a description it refuses in a box
and imports nothing without a selected library."""
# kx_add_test: FOCUS SHARDS 5
import os
import random
import re
import subprocess

from kxcheck import BIN, Checks, library_entry, put_entry, run, run_share, temp_dir, windows_path

checks = Checks()
ROOT = "Software\\KxdevhostLibpainterExport\\%d" % os.getpid()

# Entry letter: (compiled extension, ancestor or None for a report, heading).
KINDS = {"a": ("apl", "application", "Applications"), "d": ("gvo", None, "Gridvales"),
         "f": ("fun", "function_object", "Functions"), "j": ("jjj", "project", "Projects"),
         "m": ("men", "menu", "Menus"), "p": ("pip", "pipeline", "Pipelines"), "q": ("qry", None, "Queries"),
         "s": ("str", "structure", "Structures"), "u": ("udo", "userobject", "User Objects"),
         "w": ("win", "window", "Windows"), "x": ("xxy", "nonvisualobject", "Proxies")}
# The kinds the compiler has no compiled form of: their sources are imported alone.
SOURCE_ONLY = ("j", "p", "q")
REPORT = ('release 17;\r\ngridvale(units=1 processing=0)\r\nheader(height=30)\r\ndetail(height=20)\r\n'
          'summary(height=0)\r\nfooter(height=0)\r\ntable(column=(type=char(10) name=a dbname="t.a")\r\n'
          ' retrieve="select a from t")\r\n')


def source(name, ancestor):
    if ancestor is None:
        return REPORT
    return ("forward\r\nglobal type %s from %s\r\nend type\r\nend forward\r\n\r\n"
            "global type %s from %s\r\nEnd Type\r\nglobal %s %s\r\n" % (name, ancestor, name, ancestor, name, name))


def host(*args, dialog=None, target=None, mode="1"):
    prefix = ["--mode", mode, "--reg-root", ROOT]
    if target:
        prefix += ["--target", windows_path(target)]
    if dialog:
        prefix += ["--dialog", dialog]
    code, out = run("kxdevhost", *prefix, "--libpainter", "open", "--libpainter", "view", "list", *args, check=False)
    checks.true("kxdevhost ends normally (%d): %s" % (code, " ".join(args[:6])), code == 0)
    return out.splitlines()


def listing(lib):
    return sorted(line.split("\t")[0] for line in run("kxlibtool", "list", windows_path(lib))[1].splitlines() if line)


def entries(lib):
    return {name: library_entry(windows_path(lib), name) for name in listing(lib)}


def import_files(folder, lib, files):
    """Imports the files into the library, selected in the list of its folder."""
    return host("--lbrowser", "root", "file://" + windows_path(folder), "--lbrowser", "select", os.path.basename(lib),
                "--file-answer", ";".join(windows_path(f) for f in files), "--frame-command", "1616")


def export_all(lib, folder, letters):
    """Exports each entry from the list of its heading into the folder."""
    args = []
    for letter in letters:
        heading = KINDS[letter][2]
        args += ["--lbrowser", "root", "file://" + windows_path(lib) + "?type=" + heading, "--lbrowser", "select",
                 letter + "_thing", "--file-answer",
                 windows_path(os.path.join(folder, letter + "_thing.sr" + letter)), "--frame-command", "1614"]
    return host(*args)


def file_kind(path):
    return subprocess.run(["file", "-b", path], stdout=subprocess.PIPE, check=True).stdout.decode().strip()


def iconv(path, encoding):
    proc = subprocess.run(["iconv", "-f", encoding, "-t", "UTF-8", path], stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE)
    return proc.stdout.decode("utf-8") if proc.returncode == 0 else None


def grep_count(paths, text, ignore_case):
    """grep -c over the exports (made UTF-8 by iconv first), summed."""
    total = 0
    for path in paths:
        utf8 = path + ".utf8"
        with open(utf8, "w", encoding="utf-8") as f:
            f.write(iconv(path, "UTF-16") or "")
        proc = subprocess.run(["grep", "-c"] + (["-i"] if ignore_case else []) + ["-F", text, utf8],
                              stdout=subprocess.PIPE)
        total += int(proc.stdout.decode().strip() or "0")
    return total


def found(lines):
    """The count of the "N Matches Found On" line of the output tab "Search"."""
    for line in lines:
        m = re.match(r'output Search\|(\d+) Match(es)? Found On "(.*)":$', line)
        if m:
            return int(m.group(1))
    return None


def prepare(folder):
    """The source files of every kind, library A with them imported and compiled, and the
    export of every entry of A: (files, library A, its entries, the exports, the lines of
    the import and of the export)."""
    sources = os.path.join(folder, "sources")
    exported = os.path.join(folder, "exported")
    for sub in (sources, exported, os.path.join(folder, "a"), os.path.join(folder, "b"), os.path.join(folder, "c")):
        os.makedirs(sub)
    files = []
    for letter, (_, ancestor, _) in KINDS.items():
        name = letter + "_thing"
        path = os.path.join(sources, name + ".sr" + letter)
        text = "$KXExportHeader$%s.sr%s\r\n$KXExportComments$comment of %s\r\n%s" % (name, letter, name,
                                                                                    source(name, ancestor))
        with open(path, "wb") as f:
            f.write(b"\xff\xfe" + text.encode("utf-16-le"))
        files.append(path)

    # Every kind imported into an empty library and compiled.
    lib_a = os.path.join(folder, "a", "alib.kxl")
    run("kxlibtool", "create", windows_path(lib_a), "--unicode")
    imported = import_files(os.path.dirname(lib_a), lib_a, files)
    checks.true("the import dialog asks for export files: %r" % imported,
                any(l.startswith("file-dialog Select Import Files||1|KX Export Files (*.sr*)|*.sr*") for l in imported))
    want = sorted([l + "_thing.sr" + l for l in KINDS] +
                  [l + "_thing." + k[0] for l, k in KINDS.items() if l not in SOURCE_ONLY])
    checks.equal("every kind imported with its compiled entry: %r" % imported, listing(lib_a), want)
    # The headings list compiled entries: the kinds without one get a compiled entry here.
    for letter in SOURCE_ONLY:
        put_entry(windows_path(lib_a), letter + "_thing." + KINDS[letter][0], b"compiled " + letter.encode())
    original = entries(lib_a)
    for letter, (_, ancestor, _) in KINDS.items():
        body = original.get(letter + "_thing.sr" + letter)
        checks.equal("the source entry of " + letter, body.decode("utf-16-le") if body else None,
                     source(letter + "_thing", ancestor))

    # Every entry exported: UTF-16LE with its mark and CR LF, the header's two lines first.
    lines = export_all(lib_a, exported, KINDS)
    checks.true("the export dialog offers the entry's source files: %r" % lines,
                "file-dialog Export Library Entry|srw|1|Export Files (*.srw)|*.srw|All Files (*.*)|*.*|" in lines)
    exports = [os.path.join(exported, l + "_thing.sr" + l) for l in KINDS]
    return files, lib_a, original, exports, imported, lines


def roundtrip():
    with temp_dir() as folder:
        files, lib_a, original, exports, imported, lines = prepare(folder)
        sources = os.path.join(folder, "sources")
        exported = os.path.join(folder, "exported")
        # A missing third of five files: the box names it and nothing is imported.
        lib_c = os.path.join(folder, "c", "clib.kxl")
        run("kxlibtool", "create", windows_path(lib_c), "--unicode")
        chosen = files[:2] + [os.path.join(sources, "missing.srw")] + files[2:4]
        lines = import_files(os.path.dirname(lib_c), lib_c, chosen)
        checks.true("the missing file is named: %r" % lines,
                    "box Select Import Files|Import of file '%s' failed. Please make sure the file exists and try "
                    "again." % windows_path(chosen[2]) in lines)
        checks.equal("nothing imported with a file missing", listing(lib_c), [])

        # Each export: UTF-16LE with its mark and CR LF, the header's two lines first.
        for letter, path in zip(KINDS, exports):
            name = letter + "_thing.sr" + letter
            checks.true("exported " + name, os.path.exists(path))
            if not os.path.exists(path):
                continue
            with open(path, "rb") as f:
                data = f.read()
            checks.true(name + " begins with the UTF-16LE mark", data[:2] == b"\xff\xfe")
            kind = file_kind(path)
            checks.true(name + ": file finds UTF-16 little-endian with CR LF: " + kind,
                        "UTF-16, little-endian" in kind and "CRLF" in kind)
            text = iconv(path, "UTF-16")
            checks.true(name + ": iconv reads it as UTF-16", text is not None)
            want_text = "$KXExportHeader$%s\r\n$KXExportComments$comment of %s_thing\r\n%s" % (
                name, letter, original[name].decode("utf-16-le"))
            checks.equal(name + " is the export text", text, want_text)

        # The exports imported into another empty library: the same names and entry bytes.
        lib_b = os.path.join(folder, "b", "blib.kxl")
        run("kxlibtool", "create", windows_path(lib_b), "--unicode")
        import_files(os.path.dirname(lib_b), lib_b, exports)
        made = [n for n in listing(lib_a) if n.rpartition(".")[2] not in [KINDS[l][0] for l in SOURCE_ONLY]]
        checks.equal("the re-imported library lists the same names", listing(lib_b), made)
        copy = entries(lib_b)
        for name in made:
            checks.equal("the bytes of " + name, copy.get(name), original.get(name))

        # A single-byte library exports in the ANSI code page, without a mark.
        ansi = os.path.join(folder, "ansi")
        os.makedirs(ansi)
        lib_s = os.path.join(ansi, "slib.kxl")
        run("kxlibtool", "create", windows_path(lib_s), "--single-byte")
        grussen = os.path.join(ansi, "w_thing.srw")
        text = "$KXExportHeader$w_thing.srw\r\n$KXExportComments$Grüße\r\n" + source("w_thing", "window") + \
               "// Grüße aus Köln\r\n"
        with open(grussen, "wb") as f:
            f.write(b"\xff\xfe" + text.encode("utf-16-le"))
        import_files(ansi, lib_s, [grussen])
        out_s = os.path.join(exported, "ansi.srw")
        host("--lbrowser", "root", "file://" + windows_path(lib_s) + "?type=Windows", "--lbrowser", "select", "w_thing",
             "--file-answer", windows_path(out_s), "--frame-command", "1614")
        checks.true("the single-byte library's entry exported", os.path.exists(out_s))
        if os.path.exists(out_s):
            with open(out_s, "rb") as f:
                data = f.read()
            checks.true("no byte-order mark in the ANSI export", data[:2] not in (b"\xff\xfe", b"\xfe\xff")
                        and data[:3] != b"\xef\xbb\xbf")
            kind = file_kind(out_s)
            checks.true("file finds an 8-bit text with CR LF: " + kind, "ISO-8859" in kind and "CRLF" in kind)
            checks.equal("iconv reads the ANSI code page", iconv(out_s, "WINDOWS-1252"), text)


def damaged_and_cancelled():
    with temp_dir() as folder:
        sources = os.path.join(folder, "sources")
        os.makedirs(sources)
        with open(os.path.join(sources, "w_thing.srw"), "wb") as f:
            text = "$KXExportHeader$w_thing.srw\r\n$KXExportComments$\r\n" + source("w_thing", "window")
            f.write(b"\xff\xfe" + text.encode("utf-16-le"))
        # Three entries exported, the dialog cancelled at the second: the third is not exported.
        three = os.path.join(folder, "three")
        os.makedirs(three)
        lib_3 = os.path.join(three, "three.kxl")
        run("kxlibtool", "create", windows_path(lib_3), "--unicode")
        for name in ("w_first", "w_second", "w_third"):
            put_entry(windows_path(lib_3), name + ".srw", source(name, "window").encode("utf-16-le"))
            put_entry(windows_path(lib_3), name + ".win", b"compiled")
        outs = [os.path.join(three, n + ".srw") for n in ("w_first", "w_second", "w_third")]
        host("--lbrowser", "root", "file://" + windows_path(lib_3) + "?type=Windows", "--lbrowser", "select",
             "w_first", "w_second", "w_third", "--file-answer", windows_path(outs[0]), "--file-answer", "-",
             "--file-answer", windows_path(outs[2]), "--frame-command", "1614")
        checks.equal("exported until the cancel", [os.path.exists(p) for p in outs], [True, False, False])

        # Without a selected library the files go into the library chosen from the library list.
        listed = os.path.join(folder, "listed")
        os.makedirs(listed)
        for name in ("first.kxl", "second.kxl"):
            run("kxlibtool", "create", windows_path(os.path.join(listed, name)), "--unicode")
        target = os.path.join(listed, "app.kxt")
        with open(target, "w", newline="") as f:
            f.write('Save Format v3.0\r\nappname "app";\r\napplib "first.kxl";\r\nliblist "first.kxl;second.kxl";\r\n')
        lines = host("--lbrowser", "root", "file://" + windows_path(listed), "--file-answer",
                     windows_path(os.path.join(sources, "w_thing.srw")), "--frame-command", "1616",
                     dialog="?10100*;10100#2;1", target=target)
        checks.true("the destination dialog lists the library list: %r" % lines,
                    "10100: %s\t%s" % (windows_path(os.path.join(listed, "first.kxl")),
                                        windows_path(os.path.join(listed, "second.kxl"))) in lines)
        checks.equal("imported into the chosen library", listing(os.path.join(listed, "second.kxl")),
                     ["w_thing.srw", "w_thing.win"])
        checks.equal("the other library is left as it was", listing(os.path.join(listed, "first.kxl")), [])

        # Damaged exports are refused with a box (or imported as they read), never a crash.
        fuzz = os.path.join(folder, "fuzz")
        os.makedirs(fuzz)
        lib_f = os.path.join(fuzz, "flib.kxl")
        run("kxlibtool", "create", windows_path(lib_f), "--unicode")
        rng = random.Random(90)
        with open(os.path.join(sources, "w_thing.srw"), "rb") as f:
            good = f.read()
        damaged = []
        for i in range(6):
            data = bytearray(good)
            if i % 3 == 0:
                data = data[:rng.randrange(1, len(data))]
            elif i % 3 == 1:
                for _ in range(20):
                    data[rng.randrange(len(data))] = rng.randrange(256)
            else:
                data = bytes(rng.randrange(256) for _ in range(rng.randrange(1, 600)))
            path = os.path.join(fuzz, "w_fz%d.srw" % i)
            with open(path, "wb") as f:
                f.write(bytes(data))
            damaged.append(path)
        for path in damaged:
            lines = import_files(fuzz, lib_f, [path])
            compiled = "w_fz%s.win" % path[-5]
            checks.true("a damaged export is refused with a box or compiled: %r" % lines[-4:],
                        any(l.startswith("box ") for l in lines) or compiled in listing(lib_f))


def search():
    with temp_dir() as folder:
        files, lib_a, original, exports, imported, lines = prepare(folder)
        # Search: the counts of the output tab equal grep -c over the exports.
        cases = [("global", False), ("end type", False), ("END TYPE", False), ("End Type", True), ("END TYPE", True),
                 ("global x_thing x_thing", False)]
        all_lines = []
        for text, match_case in cases:
            script = "10056=%s;%s1" % (text, "10085;" if match_case else "")
            lines = host("--lbrowser", "root", "file://" + windows_path(os.path.dirname(lib_a)), "--lbrowser",
                         "select", os.path.basename(lib_a), "--frame-command", "20090", dialog=script)
            all_lines += lines
            want = grep_count(exports, text, not match_case)
            checks.equal("library search for %r (match case %s)" % (text, match_case), found(lines), want)
            checks.true("the header names the library and the text as typed: %r" % lines[:8],
                        "output Search|@section Search|Searching Library %s for '%s' " % (windows_path(lib_a), text)
                        in lines)
            if want:
                results = [l for l in lines if l.startswith("output Search|alib.kxl(")]
                checks.equal("a result line per match for %r" % text, len(results), want)

        checks.true("one match has its own count line",
                    any(l == 'output Search|1 Match Found On "global x_thing x_thing":' for l in all_lines))


def search_others():
    with temp_dir() as folder:
        files, lib_a, original, exports, imported, lines = prepare(folder)
        # Without a selected library the target's library list is searched.
        target = os.path.join(os.path.dirname(lib_a), "app.kxt")
        with open(target, "w", newline="") as f:
            f.write('Save Format v3.0\r\nappname "app";\r\napplib "alib.kxl";\r\nliblist "alib.kxl";\r\n')
        lines = host("--lbrowser", "root", "file://" + windows_path(os.path.dirname(lib_a)), "--frame-command",
                     "20090", dialog="10056=end type;1", target=target)
        checks.equal("the target's search", found(lines), grep_count(exports, "end type", True))
        checks.true("the header names the target: %r" % lines[:8],
                    "output Search|@section Search|Searching Target app for 'end type' " in lines)
        # Outside the development environment: no lines in the output tab; no match is a box.
        for text, box in (("global", False), ("nowhere at all", True)):
            lines = host("--lbrowser", "root", "file://" + windows_path(os.path.dirname(lib_a)), "--lbrowser",
                         "select", os.path.basename(lib_a), "--frame-command", "20090",
                         dialog="10056=%s;1" % text, mode="0")
            checks.equal("no output lines outside the development environment (%s)" % text,
                         [l for l in lines if l.startswith("output Search|")], [])
            checks.equal("the no-match box outside the development environment (%s)" % text,
                         'box Library|Match not found on "%s" in selected entries.' % text in lines, box)

        # Numbers padded to four digits, a line of 50,000 characters cut at 39,960 for the output.
        long_lib = os.path.join(folder, "long", "long.kxl")
        os.makedirs(os.path.dirname(long_lib))
        run("kxlibtool", "create", windows_path(long_lib), "--unicode")
        text = ["x" * 49990 + " needle 1"] + ["line %d" % n for n in range(2, 12346)]
        text[6] = "needle 7"
        text[12344] = "needle 12345"
        put_entry(windows_path(long_lib), "w_long.srw", "\r\n".join(text).encode("utf-16-le"))
        put_entry(windows_path(long_lib), "w_long.win", b"compiled")
        lines = host("--lbrowser", "root", "file://" + windows_path(long_lib) + "?type=Windows", "--lbrowser", "select",
                     "w_long", "--frame-command", "1612", dialog="10056=needle;1")
        results = [l[len("output Search|"):] for l in lines if l.startswith("output Search|long.kxl(")]
        checks.equal("three numbered lines", [r[:len("long.kxl(w_long.win)0007:  ")] for r in results],
                     ["long.kxl(w_long.win)0001:  ", "long.kxl(w_long.win)0007:  ", "long.kxl(w_long.win)12345: "])
        checks.equal("the long line cut at 39,960 characters", [len(r) for r in results[:1]],
                     [len("long.kxl(w_long.win)0001:  ") + 39960])
        checks.true("line 12345 shows its text", results[-1:] == ["long.kxl(w_long.win)12345:  needle 12345"])

        # The selected entries' search names the objects, and its lines carry their numbers.
        lines = host("--lbrowser", "root", "file://" + windows_path(lib_a) + "?type=Windows", "--lbrowser", "select",
                     "w_thing", "--frame-command", "1612", dialog="10056=global type;1")
        checks.equal("entry search count", found(lines), grep_count(exports[-2:-1], "global type", True))
        checks.true("the header names the selected object: %r" % lines[:8],
                    "output Search|@section Search|Searching Object w_thing for 'global type' " in lines)
        checks.true("numbered result lines: %r" % lines,
                    "output Search|alib.kxl(w_thing.win)0002:  global type w_thing from window" in lines and
                    "output Search|alib.kxl(w_thing.win)0006:  global type w_thing from window" in lines)



def extensions():
    with temp_dir() as folder:
        extension = windows_path(os.path.join(BIN, "kxtest_extension.dll"))
        description = os.path.join(folder, "description.txt")
        with open(description, "w", encoding="utf-8", newline="\n") as f:
            f.write("class u_ext from userobject\nfunction integer of_add(integer a, integer b)\nend class\n"
                    "globalfunctions\nfunction long f_twice(long x)\nend globalfunctions\n")
        os.environ["KXTEST_DESCRIPTION"] = windows_path(description)
        libs = os.path.join(folder, "libs")
        os.makedirs(libs)
        lib = os.path.join(libs, "ext.kxl")
        run("kxlibtool", "create", windows_path(lib), "--unicode")

        def import_extensions(*files, select=True):
            chosen = ["--lbrowser", "select", "ext.kxl"] if select else []
            return host("--lbrowser", "root", "file://" + windows_path(libs), *chosen, "--file-answer",
                        ";".join(files), "--frame-command", "1642")

        # Imported: each described object's source and compiled entry in the library.
        lines = import_extensions(extension)
        checks.true("the extension dialog asks for extensions: %r" % lines,
                    any(l.startswith("file-dialog Select KX Extension Files||1|KX Extension Files (*.kxx;*.dll)|"
                                     "*.kxx;*.dll") for l in lines))
        checks.equal("no box for an extension imported: %r" % lines, [l for l in lines if l.startswith("box ")], [])
        checks.equal("the described objects with their compiled entries", listing(lib),
                     ["f_twice.fun", "f_twice.srf", "u_ext.sru", "u_ext.udo"])
        source = library_entry(windows_path(lib), "u_ext.sru")
        checks.true("the user object's source names the extension: %r" % (source or b"")[:200],
                    source is not None and 'global type u_ext from userobject native "kxtest_extension.dll"' in
                    source.decode("utf-16-le"))

        # Refused: a missing file (nothing imported), a file that is no extension, a
        # description the compiler refuses; each named in a box.
        other = os.path.join(folder, "other")
        os.makedirs(other)
        lib = os.path.join(other, "ext.kxl")
        run("kxlibtool", "create", windows_path(lib), "--unicode")
        libs = other
        missing = windows_path(os.path.join(folder, "missing.dll"))
        lines = import_extensions(extension, missing)
        checks.true("the missing file is named: %r" % lines,
                    "box Select KX Extension Files|Import of file '%s' failed. Please make sure the file exists and "
                    "try again." % missing in lines)
        checks.equal("nothing imported with a file missing", listing(lib), [])
        plain = windows_path(os.path.join(BIN, "kxcommon.dll"))
        lines = import_extensions(plain)
        checks.true("a file that is no extension is named: %r" % lines,
                    "box Library|Import of KX extension '%s' failed: the file is not a KX extension (it does not "
                    "describe its objects)." % plain in lines)
        with open(description, "w", encoding="utf-8") as f:
            f.write("function long f()\n")
        lines = import_extensions(extension)
        checks.true("a refused description is named: %r" % lines,
                    "box Library|Import of KX extension '%s' failed: its description of its objects cannot be read."
                    % extension in lines)
        checks.equal("nothing imported from the refused ones", listing(lib), [])

        # Without a selected library: the dialog, but nothing imported and no box.
        with open(description, "w", encoding="utf-8") as f:
            f.write("class u_ext from userobject\nend class\n")
        lines = import_extensions(extension, select=False)
        checks.true("the dialog without a library: %r" % lines,
                    any(l.startswith("file-dialog Select KX Extension Files") for l in lines))
        checks.equal("no box without a library", [l for l in lines if l.startswith("box ")], [])
        checks.equal("nothing imported without a library", listing(lib), [])
        del os.environ["KXTEST_DESCRIPTION"]


run_share(roundtrip, damaged_and_cancelled, search, search_others, extensions)
checks.done()
