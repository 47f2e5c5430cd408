"""Template libraries through kxdevhost: kxdv_template_object_copy and
kxdv_template_kxl_process over templates kxlibtool makes, and --generate-app over
kxgeneric.dll; the results read back with kxlibtool (names, comments, source texts,
bytes), the object notices the IDE hears, and the argument faults that copy nothing."""
import os

import kxcheck

checks = kxcheck.Checks()
wp = kxcheck.windows_path
put = kxcheck.put_entry


def utf16(text):
    return text.encode("utf-16-le")


def rows(lib):
    listing = kxcheck.run("kxlibtool", "list", lib)[1]
    return {line.split("\t")[0]: line.split("\t")[-1] for line in listing.splitlines()}


def text_of(lib, name):
    body = kxcheck.library_entry(lib, name)
    return None if body is None else body.decode("utf-16-le")


def call(function, *args):
    _, out = kxcheck.run("kxdevhost", "--call", function, str(len(args)), *args)
    return out.splitlines()


with kxcheck.temp_dir() as tmp:
    def library(name):
        path = wp(os.path.join(tmp, name))
        kxcheck.run("kxlibtool", "create", path, "--unicode")
        return path

    templ = library("templ.kxl")
    long_to = "L" * 3000
    sources = {
        "KX$$$OBJ$.sru": "type KX$$$OBJ$ from nonvisualobject // KX$$$OBJ$ twice\r\n",
        "KX$$$OBJ$_p.srj": "project of KX$$$OBJ$ in kx$$$lib$\r\n",
        "KX$$$OBJ$_w.srw": "KX$$$NOPAIR$ then KX$$$OBJ$ and kx$$$lib$\r\n",
        "KX$$$OBJ$_g.srs": "head KX$$$GROW$ tail\r\n",
    }
    for name, text in sources.items():
        put(templ, name, utf16(text), "comment of KX$$$OBJ$")
    put(templ, "KX$$$OBJ$.win", b"\x01\x00KX$$$OBJ$\x00\xff")
    put(templ, "KX$$$NOPAIR$.srw", utf16("unreplaced\r\n"))
    put(templ, "other.srw", utf16("not under the prefix\r\n"))

    pairs = ("a:kx$$$obj$|KX$$$LIB$|kx$$$grow$", "a:uo_thing|applib|" + long_to)

    # Into an existing library: names, comments and texts replaced; the notices of the
    # user object and the project; the window's bytes as they were.
    target = library("target.kxl")
    out = call("kxdv_template_object_copy", "s:" + target, "s:" + templ, "s:app", "s:KX$$$", *pairs, "a:")
    # The copied window's source keeps an unmatched placeholder: it does not load (4).
    checks.equal("result of the object copy", out[-1], "1 1 4")
    notices = [line for line in out if line.startswith("notice ")]
    checks.equal("notices of the user object and the project",
                 notices, ["notice 1022 0 uo_thing|" + target, "notice 1076 0 uo_thing_p|" + target])
    checks.equal("each notice follows its main line",
                 [out[out.index(n) - 1] for n in notices], ["main 0x409 2 1"] * 2)
    got = rows(target)
    checks.equal("entries copied", sorted(got),
                 sorted(["uo_thing.sru", "uo_thing_p.srj", "uo_thing_w.srw", "uo_thing_g.srs", "uo_thing.win",
                         "kx$$$nopair$.srw"]))
    checks.equal("comment replaced", got["uo_thing.sru"], "comment of uo_thing")
    checks.equal("a placeholder twice, both replaced", text_of(target, "uo_thing.sru"),
                 "type uo_thing from nonvisualobject // uo_thing twice\r\n")
    checks.equal("upper case first, then lower case", text_of(target, "uo_thing_p.srj"),
                 "project of uo_thing in applib\r\n")
    checks.equal("an unmatched first placeholder ends the replacement", text_of(target, "uo_thing_w.srw"),
                 sources["KX$$$OBJ$_w.srw"])
    checks.equal("growth keeps the rest", text_of(target, "uo_thing_g.srs"), "head " + long_to + " tail\r\n")
    checks.equal("bytes unchanged", kxcheck.library_entry(target, "uo_thing.win"), b"\x01\x00KX$$$OBJ$\x00\xff")

    # A new library over an existing file: the old entries go, the unreplaced name is
    # skipped, and the result is rebuilt.
    fresh = wp(os.path.join(tmp, "fresh.kxl"))
    kxcheck.run("kxlibtool", "create", fresh, "--unicode")
    put(fresh, "old.srw", utf16("old\r\n"))
    out = call("kxdv_template_kxl_process", "s:" + fresh, "s:" + templ, "s:.*apl$", "s:KX$$$", *pairs, "b:0", "a:")
    checks.equal("main and broadcast of the new library", out[:2], ["main 0x409 2 0", "broadcast 0x409 2"])
    got = rows(fresh)
    checks.true("the old entry is gone", "old.srw" not in got)
    checks.true("an unreplaced name is skipped", "kx$$$nopair$.srw" not in got)
    checks.true("other prefixes are not copied", "other.srw" not in got)
    checks.true("the user object is there", "uo_thing.sru" in got)

    # Faults of the caller: nothing copied.
    before = sorted(rows(target))
    many = "a:" + "|".join("kx$$$p%d$" % i for i in range(65))
    cases = [
        ("65 pairs", (many, many.replace("kx$$$", "q"))),
        ("arrays of unequal length", ("a:kx$$$obj$|kx$$$lib$", "a:only")),
    ]
    for what, arrays in cases:
        spare = library("spare_%d.kxl" % cases.index((what, arrays)))
        out = call("kxdv_template_object_copy", "s:" + spare, "s:" + templ, "s:app", "s:KX$$$", *arrays, "a:")
        checks.equal(what + " answers 1", out[-1], "1 1 1")
        checks.equal(what + " copies nothing", rows(spare), {})
    out = call("kxdv_template_kxl_process", "s:" + templ, "s:" + templ.lower(), "s:app", "s:KX$$$", *pairs, "b:0",
               "a:")
    checks.equal("the template as its own target answers 2", out[-1], "1 1 2")
    checks.true("the template is kept", "kx$$$obj$.sru" in rows(templ))
    out = call("kxdv_template_object_copy", "s:" + target, "s:" + templ, "s:app", "s:KX$$$", *pairs)
    checks.equal("missing arguments answer 1", out[-1], "1 1 1")
    checks.equal("the target is untouched", sorted(rows(target)), before)

    # The generic application from kxgeneric.dll.
    app = wp(os.path.join(tmp, "made.kxl"))
    _, out = kxcheck.run("kxdevhost", "--generate-app", app, "myapp")
    checks.equal("generate answers 1 after the notices", out.splitlines(),
                 ["main 0x409 2 0", "broadcast 0x409 2", "1"])
    got = rows(app)
    checks.equal("the application's entries", sorted(got),
                 ["myapp.apl", "myapp.sra", "myapp_main.srw", "myapp_main.win"])
    checks.equal("the application's comment", got["myapp.sra"], "The application myapp")
    checks.true("no placeholder is left", "$$$" not in text_of(app, "myapp.sra") + text_of(app, "myapp_main.srw"))

checks.done()
