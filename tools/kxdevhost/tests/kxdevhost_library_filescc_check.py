"""The library painter's source-control commands over the file-share provider kxfilescc,
registered by its own DllRegisterServer below a key that stands for HKEY_LOCAL_MACHINE, with
bob's workspace in work/ and the storage folder store/ (alice, a second workstation, works
on the same storage through kxdevhost --msscci). Two libraries in folders of their own
(work/a/one.kxl, work/b/two.kxl) each hold an entry w_thing.
- Add (the viewless painter, both entries): each archive copy is the painter's export of
  the entry byte for byte (`cmp`), its status file reads revision 1, and each library's map
  (.kxg, read here as the key file it is) holds its entry.
- Check out, edit, check in (the view): the archive's text is imported and compiled; the
  check-in leaves the archive equal to the painter's export of the edited entry and the
  status file at revision 2.
- Check out, edit, undo check out: the entry is the archive's text again (`kxlibtool read`),
  the revision unchanged.
- Get latest (the viewless painter, both entries) after alice checked newer texts in: both
  are imported and compiled. Then texts that do not compile: Cancel in the compile-failure
  box rolls back both libraries to their bytes before (`cmp`), though the entries have the
  same name."""
# kx_add_test: FOCUS
import os
import re
import shutil
import subprocess

from kxcheck import BIN, WINE_RUN, Checks, library_entry, run, temp_dir, windows_path

checks = Checks()
ROOT = "Software\\KxdevhostLibraryFilescc\\%d" % os.getpid()
MACHINE = ROOT + "_machine"
DATE = rb"\d\d/\d\d/\d{4} \d\d:\d\d:\d\d"


def window(name, body=""):
    return ("forward\r\nglobal type %s from window\r\nend type\r\nend forward\r\n\r\n"
            "global type %s from window\r\n%sEnd Type\r\nglobal %s %s\r\n" % (name, name, body, name, name))


def exported(name, text):
    return "$KXExportHeader$%s.srw\r\n$KXExportComments$\r\n%s" % (name, text)


def write(path, text):
    if os.path.exists(path):
        os.chmod(path, 0o644)
    with open(path, "wb") as f:
        f.write(text.encode("utf-8"))


def read(path):
    with open(path, "rb") as f:
        return f.read()


def source(lib, name="w_thing.srw"):
    data = library_entry(windows_path(lib), name)
    return data.decode("utf-16-le") if data is not None else None


def same_bytes(a, b):
    return subprocess.run(["cmp", "-s", a, b]).returncode == 0


def log_lines(path):
    if not os.path.exists(path):
        return []
    data = read(path)
    if data[:2] == b"\xff\xfe":
        data = data[2:]
    text = data.decode("utf-16-le", errors="replace") if b"\0" in data else data.decode("latin-1")
    return [line for line in text.splitlines() if line.strip()]


def map_objects(path):
    """The "Objects" section of a map's key file: object file -> library."""
    if not os.path.exists(path):
        return None
    with open(path, encoding="utf-8") as f:
        lines = [line.strip() for line in f]
    objects, inside = {}, False
    for line in lines:
        if line.lower() == "@begin objects":
            inside = True
        elif line.lower() == "@end;":
            inside = False
        elif inside:
            m = re.match(r'^("(?:[^"\\]|\\.)*"|\S+)\s+"((?:[^"\\]|\\.)*)";$', line)
            if m:
                objects[m.group(1).strip('"').replace("\\\\", "\\").lower()] = m.group(2).replace("\\\\", "\\")
    return objects


def reg_import(folder, keys):
    lines = ["Windows Registry Editor Version 5.00", ""]
    for key, values in keys.items():
        lines.append("[HKEY_CURRENT_USER\\" + key + "]")
        lines += ['"%s"="%s"' % (name, value.replace("\\", "\\\\")) for name, value in values.items()]
        lines.append("")
    path = os.path.join(folder, "connection.reg")
    with open(path, "w", newline="\r\n") as f:
        f.write("\n".join(lines))
    subprocess.run([WINE_RUN, "reg", "import", windows_path(path)], stdout=subprocess.PIPE, stderr=subprocess.PIPE)


def unregister():
    for key in (ROOT, MACHINE):
        subprocess.run([WINE_RUN, "reg", "delete", "HKCU\\" + key, "/f"], stdout=subprocess.PIPE,
                       stderr=subprocess.PIPE)


with temp_dir() as folder:
    local, store = os.path.join(folder, "work"), os.path.join(folder, "store")
    alice_root = os.path.join(folder, "alice")
    libs = {"a": os.path.join(local, "a", "one.kxl"), "b": os.path.join(local, "b", "two.kxl")}
    for path in [store, alice_root] + [os.path.dirname(lib) for lib in libs.values()]:
        os.makedirs(path)
    wsfile, target = os.path.join(local, "app.kxw"), os.path.join(local, "app.kxt")
    write(wsfile, 'Save Format v3.0\r\n@begin Targets\r\n "app.kxt";\r\n@end;\r\n')
    write(target, 'type "KX";\r\nappname "app";\r\napplib "a\\\\one.kxl";\r\nliblist "a\\\\one.kxl;b\\\\two.kxl";\r\n')
    sources = os.path.join(folder, "sources")
    os.makedirs(sources)
    ini = os.path.join(folder, "kx.ini")
    write(ini, "[library]\r\nsccmaxarraysize=30\r\n")
    first = {key: window("w_thing", "integer ii_%s\r\n" % key) for key in libs}
    for key, lib in libs.items():
        run("kxlibtool", "create", windows_path(lib), "--unicode")
        # The import names the entry after its file.
        os.makedirs(os.path.join(sources, key))
        path = os.path.join(sources, key, "w_thing.srw")
        write(path, exported("w_thing", first[key]))
        run("kxdevhost", "--ini", windows_path(ini), "--mode", "1", "--reg-root", ROOT, "--libpainter", "open",
            "--libpainter", "view", "list", "--lbrowser", "root", "file://" + windows_path(os.path.dirname(lib)),
            "--lbrowser", "select", os.path.basename(lib), "--file-answer", windows_path(path), "--frame-command",
            "1616", check=False)
        checks.equal("%s: the entry is imported" % key, source(lib), first[key])

    scc_log = os.path.join(folder, "scc.log")
    working = {key: os.path.join(os.path.dirname(lib), "w_thing.srw") for key, lib in libs.items()}
    archive = {key: os.path.join(store, key, "w_thing.srw") for key in libs}
    try:
        # The provider's own registration, into the key that stands for the machine's.
        _, out = run("kxdevhost", "--hklm", MACHINE, "--msscci", "register",
                     windows_path(os.path.join(BIN, "kxfilescc.dll")))
        checks.equal("registration", out, "0x00000000\n")
        reg_import(folder, {
            ROOT + "\\Workspace\\" + windows_path(wsfile).replace("\\", "/") + "\\SourceControl": {
                "Provider": "KX Native", "UserID": "bob", "Project": windows_path(store), "AuxProject": "",
                "LocalRoot": windows_path(local) + "\\", "LogFile": windows_path(scc_log)},
        })
        base = ["--ini", windows_path(ini), "--reg-root", ROOT, "--hklm", MACHINE, "--mode", "1", "--workspace",
                windows_path(wsfile), "--target", windows_path(target), "--scc", "create", "--scc", "connect",
                "--scc", "sleep", "1500", "--size", "640x480"]

        def painter(args, *answers):
            if os.path.exists(scc_log):
                os.remove(scc_log)
            full = list(base)
            for answer in answers:
                full += ["--answer", answer]
            code, out = run("kxdevhost", *full, *args, check=False)
            checks.true("kxdevhost ends normally (%d): %s" % (code, out), code == 0)
            return out.splitlines()

        def view(key, command, *answers):
            return painter(["--libpainter", "open", "--libpainter", "view", "list", "--lbrowser", "root",
                            "file://" + windows_path(libs[key]), "--lbrowser", "select", "w_thing", "--dialog", "1",
                            "--frame-command", str(command)], *answers)

        def viewless(command, *answers):
            args = ["--dialog", "1", "--libpainter", "open"]
            for key in sorted(libs):
                args += ["--item", "object", windows_path(libs[key]), "-", "w_thing.win", "-", "0"]
            return painter(args + ["--gitsvn", "painter", str(command), "0,1"], *answers)

        def export(key):
            """The painter's Export of the entry (its file's bytes)."""
            path = os.path.join(folder, "export_%s.srw" % key)
            if os.path.exists(path):
                os.remove(path)
            run("kxdevhost", "--ini", windows_path(ini), "--mode", "1", "--reg-root", ROOT, "--libpainter", "open",
                "--libpainter", "view", "list", "--lbrowser", "root", "file://" + windows_path(libs[key]),
                "--lbrowser", "select", "w_thing", "--file-answer", windows_path(path), "--frame-command", "1614",
                check=False)
            return path

        def edit(key, text):
            """The entry edited: a changed source imported by the painter's Import."""
            path = os.path.join(sources, key, "w_thing.srw")
            write(path, exported("w_thing", text))
            run("kxdevhost", "--ini", windows_path(ini), "--mode", "1", "--reg-root", ROOT, "--libpainter", "open",
                "--libpainter", "view", "list", "--lbrowser", "root",
                "file://" + windows_path(os.path.dirname(libs[key])), "--lbrowser", "select",
                os.path.basename(libs[key]), "--answer", "6", "--file-answer", windows_path(path), "--frame-command",
                "1616", check=False)
            checks.equal("%s: edited" % key, source(libs[key]), text)

        def status(key):
            return read(archive[key] + ".prp")

        def alice(key, text):
            """Alice checks a new text of the entry's file in from her workstation."""
            mine = os.path.join(alice_root, key, "w_thing.srw")
            os.makedirs(os.path.dirname(mine), exist_ok=True)
            session = ["--hklm", MACHINE, "--msscci", "load", "KX Native", "--msscci", "init", "Korvexstudio",
                       "--msscci", "open", "alice", windows_path(store), windows_path(alice_root), "-"]
            _, out = run("kxdevhost", *session, "--msscci", "checkout", windows_path(mine))
            checks.equal("alice checks %s out" % key, out.splitlines()[-1:], ["0"])
            write(mine, exported("w_thing", text))
            _, out = run("kxdevhost", *session, "--msscci", "checkin", windows_path(mine))
            checks.equal("alice checks %s in" % key, out.splitlines()[-1:], ["0"])

        # Add: both entries through the viewless painter.
        lines = viewless(20028)
        for key in sorted(libs):
            checks.true("add %s: archived" % key, os.path.exists(archive[key]))
            if not os.path.exists(archive[key]):
                continue
            checks.true("add %s: the archive is the painter's export" % key, same_bytes(archive[key], export(key)))
            checks.true("add %s: revision 1 %r" % (key, status(key)),
                        re.fullmatch(b"0\r\n1 " + DATE, status(key)) is not None)
            kxg = os.path.splitext(libs[key])[0] + ".kxg"
            # Its files are named from the local root, which each workstation has of its own.
            checks.equal("add %s: the map holds the entry" % key, map_objects(kxg),
                         {key + "\\w_thing.srw": key + "\\" + os.path.basename(libs[key])})
            checks.true("add %s: the map is archived too" % key,
                        os.path.exists(os.path.join(store, key, os.path.basename(kxg))))
        checks.true("add: the IDE hears the change", "notify 0x70000057" in lines)

        # Check out, edit, check in through the view.
        view("a", 1624)
        checks.true("check out: held by bob %r" % status("a"),
                    re.fullmatch(b"1bob\0\r\n1 " + DATE, status("a")) is not None)
        checks.equal("check out: the archive's text is in the library", source(libs["a"]), first["a"])
        checks.true("check out: compiled", library_entry(windows_path(libs["a"]), "w_thing.win") is not None)
        checks.true("check out: logged %r" % log_lines(scc_log),
                    "Successfully checked out %s(w_thing.srw) version 1" % windows_path(libs["a"]) in log_lines(scc_log))
        second = window("w_thing", "integer ii_second\r\n")
        edit("a", second)
        view("a", 1622)
        checks.true("check in: the archive is the painter's export of the edited entry",
                    same_bytes(archive["a"], export("a")))
        checks.true("check in: the text archived", second in read(archive["a"]).decode("utf-16", "replace"))
        checks.true("check in: revision 2 %r" % status("a"), re.fullmatch(b"0\r\n2 " + DATE, status("a")) is not None)
        checks.true("check in: logged %r" % log_lines(scc_log),
                    windows_path(working["a"]) + " version 2 successfully checked in" in log_lines(scc_log))

        # Check out, edit, undo: the entry is the archive's again.
        view("a", 1624)
        edit("a", window("w_thing", "integer ii_discarded\r\n"))
        view("a", 20023)
        checks.equal("undo: the archive's text is back", source(libs["a"]), second)
        checks.true("undo: compiled", library_entry(windows_path(libs["a"]), "w_thing.win") is not None)
        checks.true("undo: revision 2, not held %r" % status("a"),
                    re.fullmatch(b"0\r\n2 " + DATE, status("a")) is not None)

        # Get latest of both entries after alice's check-ins.
        newer = {key: window("w_thing", "integer ii_newer_%s\r\n" % key) for key in libs}
        for key in sorted(libs):
            alice(key, newer[key])
        lines = viewless(20104)
        for key in sorted(libs):
            checks.equal("get latest %s: the archive's text" % key, source(libs[key]), newer[key])
            checks.true("get latest %s: compiled" % key,
                        library_entry(windows_path(libs[key]), "w_thing.win") is not None)
        checks.true("get latest: the IDE hears the change", "notify 0x70000057" in lines)

        # Texts that do not compile: Cancel rolls both libraries back byte for byte.
        before = {}
        for key in sorted(libs):
            before[key] = os.path.join(folder, "before_%s.kxl" % key)
            shutil.copyfile(libs[key], before[key])
            alice(key, "global type w_thing from window\r\nevent open;\r\nreturn x_%s +\r\n" % key)
        lines = viewless(20104, "2")
        checks.true("faulty: the compile failure is asked: %r" % lines,
                    any(l.startswith("box Compile failure|") for l in lines))
        for key in sorted(libs):
            checks.true("faulty %s: the library is as before" % key, same_bytes(libs[key], before[key]))
        checks.true("faulty: the rollback is logged: %r" % log_lines(scc_log),
                    any("Rollback succeeded." in l for l in log_lines(scc_log)))
    finally:
        run("kxdevhost", "--hklm", MACHINE, "--msscci", "unregister", windows_path(os.path.join(BIN, "kxfilescc.dll")),
            check=False)
        unregister()

checks.done()
