"""The library painter's Add to Source Control, Remove from Source Control and Show
Differences over a connected provider (kxsccfake, registered below a key that stands for
HKEY_LOCAL_MACHINE). Add exports each selected entry into its source file beside the
library, hands the files to the provider and records the ones it took in the library's
source-control map (one.kxl's one.kxg, read back here as the key file it is); a file the
provider did not take is logged and left out of the map. Remove takes the entries out of
the provider and the map. Show Differences compares each entry's exported source with the
archive, and the walk stops at the first comparison that failed. The viewless painter
(the context menus' hidden window) runs the same commands: its check-out sends the entry's
source file, and the copy the provider brings is imported and compiled. A check-out of 35 entries goes to the provider in batches of 30
("sccmaxarraysize"): when the second batch fails, its entries are logged as failed and
keep their text, while the first batch's are imported and compiled."""
# kx_add_test: FOCUS
import os
import re

import fakescc
from kxcheck import Checks, library_entry, run, temp_dir, windows_path

checks = Checks()
ROOT = "Software\\KxdevhostLibrarySccAddRemove\\%d" % os.getpid()
MACHINE = ROOT + "_machine"


def window(name, body=""):
    return ("forward\r\nglobal type %s from window\r\nend type\r\nend forward\r\n\r\n"
            "global type %s from window\r\n%sEnd Type\r\nglobal %s %s\r\n" % (name, name, body, name, name))


def exported(name, text):
    return "$KXExportHeader$%s.srw\r\n$KXExportComments$\r\n%s" % (name, text)


def write(path, text):
    with open(path, "wb") as f:
        f.write(text.encode("utf-8"))


def fake_calls(log, function):
    if not os.path.exists(log):
        return []
    with open(log, encoding="latin-1") as f:
        return [line.rstrip("\r\n").split(" ", 1)[1] for line in f if line.startswith(function + " ")]


def log_lines(path):
    if not os.path.exists(path):
        return []
    with open(path, "rb") as f:
        data = f.read()
    if data[:2] == b"\xff\xfe":
        data = data[2:]
    text = data.decode("utf-16-le", errors="replace") if b"\0" in data else data.decode("latin-1")
    return [line for line in text.splitlines() if line.strip()]


def map_objects(path):
    """The "Objects" section of a map's key file: object file -> library (both as kept)."""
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


with temp_dir() as folder:
    local = os.path.join(folder, "work")
    os.makedirs(local)
    wsfile, target = os.path.join(local, "app.kxw"), os.path.join(local, "app.kxt")
    write(wsfile, 'Save Format v3.0\r\n@begin Targets\r\n "app.kxt";\r\n@end;\r\n')
    write(target, 'type "KX";\r\nappname "app";\r\napplib "one.kxl";\r\nliblist "one.kxl";\r\n')
    lib = os.path.join(local, "one.kxl")
    run("kxlibtool", "create", windows_path(lib), "--unicode")
    sources = os.path.join(folder, "sources")
    os.makedirs(sources)
    for name in ("w_thing", "w_other"):
        write(os.path.join(sources, name + ".srw"), exported(name, window(name)))
    ini = os.path.join(folder, "kx.ini")
    write(ini, "[library]\r\nsccmaxarraysize=30\r\n")
    run("kxdevhost", "--ini", windows_path(ini), "--mode", "1", "--reg-root", ROOT, "--libpainter", "open",
        "--libpainter", "view", "list", "--lbrowser", "root", "file://" + windows_path(local), "--lbrowser", "select",
        "one.kxl", "--file-answer",
        ";".join(windows_path(os.path.join(sources, n + ".srw")) for n in ("w_thing", "w_other")),
        "--frame-command", "1616", check=False)
    checks.true("the entries were imported", library_entry(windows_path(lib), "w_other.srw") is not None)

    fake_log, scc_log = os.path.join(folder, "fake.log"), os.path.join(folder, "scc.log")
    working = {n: os.path.join(local, n + ".srw") for n in ("w_thing", "w_other")}
    kxg = os.path.join(local, "one.kxg")
    os.environ["KX_SCCFAKE_LOG"] = windows_path(fake_log)
    common = ["--ini", windows_path(ini), "--reg-root", ROOT, "--hklm", MACHINE, "--mode", "1", "--workspace",
              windows_path(wsfile), "--target", windows_path(target), "--scc", "create", "--scc", "connect",
              "--scc", "sleep", "1500", "--size", "640x480"]

    def fresh(script):
        # The engine's status cache from the run before (its backup) would answer for the
        # provider with the statuses of the script before.
        for path in (fake_log, scc_log, os.path.join(local, "app.kxc")):
            if os.path.exists(path):
                os.remove(path)
        os.environ["KX_SCCFAKE_SCRIPT"] = script

    def command(script, select, command_id, dialog="1"):
        fresh(script)
        args = common + ["--libpainter", "open", "--libpainter", "view", "list", "--lbrowser", "root",
                         "file://" + windows_path(lib), "--lbrowser", "select", *select]
        if dialog:
            args += ["--dialog", dialog]
        code, out = run("kxdevhost", *args, "--frame-command", str(command_id), check=False)
        checks.true("kxdevhost ends normally (%d)" % code, code == 0)
        return out.splitlines()

    try:
        fakescc.register(ROOT, MACHINE, folder, wsfile, local, delete_working=False)
        both = windows_path(working["w_thing"]) + "|" + windows_path(working["w_other"])
        # Add: the entry is exported into its working file and sent; the provider takes it
        # (its status afterwards is controlled), so it goes into the library's map, itself a
        # new file that goes to the provider too.
        lines = command("track=1;status.w_thing.srw=0;status.w_other.srw=0;status.one.kxg=0", ["w_thing"], 20028)
        added = fake_calls(fake_log, "SccAdd")
        checks.equal("add: the provider got the entry's file", added[:1], ["1 " + windows_path(working["w_thing"])])
        with open(working["w_thing"], "rb") as f:
            text = f.read().decode("utf-16", "replace")
        checks.true("add: the working file holds the entry's export", text.startswith("$KXExportHeader$w_thing.srw"))
        log = log_lines(scc_log)
        checks.true("add: logged: %r" % log, "Successfully added " + windows_path(working["w_thing"]) in log)
        checks.true("add: the run ends Operation Completed", "Operation Completed" in log)
        objects = map_objects(kxg)
        checks.equal("add: the map holds the entry's file", sorted((objects or {}).keys()), ["w_thing.srw"])
        checks.equal("add: with its library", (objects or {}).get("w_thing.srw"), "one.kxl")
        checks.true("add: the new map file goes to the provider: %r" % added,
                    any(c.lower().endswith("one.kxg comment=new .kxg file") for c in added))
        checks.true("add: the IDE hears the change", any(l.startswith("notify 0x70000057") for l in lines))
        # A file the provider does not take (still not controlled afterwards) is logged and
        # stays out of the map.
        lines = command("status.w_thing.srw=0x1;status.w_other.srw=0;status.one.kxg=0x1", ["w_other"], 20028)
        checks.equal("add refused: the provider was asked", fake_calls(fake_log, "SccAdd")[:1],
                     ["1 " + windows_path(working["w_other"])])
        checks.true("add refused: logged: %r" % log_lines(scc_log),
                    "Failed to add " + windows_path(working["w_other"]) in log_lines(scc_log))
        checks.equal("add refused: the map is as it was", sorted((map_objects(kxg) or {}).keys()), ["w_thing.srw"])
        checks.true("add refused: nothing changed, no notice", not any(l.startswith("notify 0x70000057") for l in lines))

        # Remove (the options dialog's OK, then Yes to its warning): a provider that fails
        # leaves both files controlled, both logged as failed and the map as it was; a removal
        # that succeeds takes the entry out of the map, whose change is checked in.
        REMOVE = [
            # (provider's answers, line per file, map afterwards)
            ("rc.SccRemove=-1", "Failed to remove ", ["w_thing.srw"]),
            ("", "Successfully removed ", []),
        ]
        for answers, line, kept in REMOVE:
            command("track=1;status.w_thing.srw=0x1;status.w_other.srw=0x1;status.one.kxg=0x1;" + answers,
                    ["w_thing", "w_other"], 20030, dialog="1|6")
            removed = fake_calls(fake_log, "SccRemove")[:1]
            checks.equal("remove (%s): the provider got both files" % answers,
                         [sorted(c.split(" ", 1)[1].split("|")) for c in removed], [sorted(both.split("|"))])
            log = log_lines(scc_log)
            for name in ("w_thing", "w_other"):
                checks.true("remove (%s): %s logged: %r" % (answers, name, log),
                            line + windows_path(working[name]) in log)
            checks.equal("remove (%s): the map" % answers, sorted((map_objects(kxg) or {}).keys()), kept)
        checks.true("remove: the map's change is checked in: %r" % fake_calls(fake_log, "SccCheckin"),
                    any(c.lower().startswith("1 " + windows_path(kxg).lower()) for c in fake_calls(fake_log, "SccCheckin")))

        # Show Differences: each entry's export compared with the archive; a failed comparison
        # ends the walk, so the second entry is not compared.
        SHOW = [
            # (provider's answers, entries compared)
            ("rc.SccDiff=0", 2),
            ("rc.SccDiff=-1", 1),
        ]
        order = None
        for answers, compared in SHOW:
            command("status.w_thing.srw=0x1;status.w_other.srw=0x1;" + answers, ["w_thing", "w_other"], 1632,
                    dialog="")
            diffs = fake_calls(fake_log, "SccDiff")
            order = order or diffs
            checks.equal("differences (%s): compared" % answers, diffs, order[:compared])
        checks.equal("differences: each entry's working file", sorted(order),
                     sorted("1 " + windows_path(working[n]) for n in ("w_thing", "w_other")))

        fakescc.register(ROOT, MACHINE, folder, wsfile, local, delete_working=True)
        # The viewless painter's check-out takes the same road: the entry's source file (beside
        # its library) goes to the provider.
        # The provider brings its copy at the check-out, and the painter imports and compiles it.
        changed = window("w_thing", "integer ii_viewless\r\n")
        archived = os.path.join(sources, "w_thing_archived.srw")
        write(archived, exported("w_thing", changed))
        fresh("track=1;status.w_thing.srw=0x1;ex=0;fetch.w_thing.srw=" + windows_path(archived))
        code, out = run("kxdevhost", *common, "--dialog", "1", "--libpainter", "open", "--item", "object",
                        windows_path(lib), "-", "w_thing.win", "-", "0", "--gitsvn", "painter", "1624", "0", check=False)
        checks.true("viewless: kxdevhost ends normally (%d)" % code, code == 0)
        checks.equal("viewless: the provider checked out the entry's source file", fake_calls(fake_log, "SccCheckout"),
                     ["1 " + windows_path(working["w_thing"])])
        checks.true("viewless: the IDE hears the change", "notify 0x70000057" in out.splitlines())
        checks.true("viewless: the run is logged: %r" % log_lines(scc_log),
                    "Checking out selected items..." in log_lines(scc_log))
        entry_text = windows_path(lib) + "(w_thing.srw)"
        checks.true("viewless: the check-out is logged as a success: %r" % log_lines(scc_log),
                    "Successfully checked out " + entry_text in log_lines(scc_log))
        body = library_entry(windows_path(lib), "w_thing.srw")
        checks.equal("viewless: the provider's text is in the library", body.decode("utf-16-le") if body else None,
                     changed)
        checks.true("viewless: the entry was compiled", library_entry(windows_path(lib), "w_thing.win") is not None)

        # 35 entries in batches of 30: the second batch fails.
        many = os.path.join(local, "many.kxl")
        run("kxlibtool", "create", windows_path(many), "--unicode")
        names = ["w_e%02d" % i for i in range(35)]
        for name in names:
            write(os.path.join(sources, name + ".srw"), exported(name, window(name)))
        run("kxdevhost", "--ini", windows_path(ini), "--mode", "1", "--reg-root", ROOT, "--libpainter", "open",
            "--libpainter", "view", "list", "--lbrowser", "root", "file://" + windows_path(local), "--lbrowser",
            "select", "many.kxl", "--file-answer", ";".join(windows_path(os.path.join(sources, n + ".srw"))
                                                           for n in names), "--frame-command", "1616", check=False)
        for name in names:
            write(os.path.join(sources, name + "_archived.srw"), exported(name, window(name, "integer ii_batch\r\n")))
        # The script is long: it goes to the provider as a file.
        script = os.path.join(folder, "batch_script.txt")
        write(script, "\r\n".join(["track=1", "ex=0", "rc.SccCheckout=0,-1"] +
                                   ["status.%s.srw=0x1" % n for n in names] +
                                   ["fetch.%s.srw=%s" % (n, windows_path(os.path.join(sources, n + "_archived.srw")))
                                    for n in names]))
        fresh(windows_path(script))
        code, out = run("kxdevhost", *common, "--libpainter", "open", "--libpainter", "view", "list", "--lbrowser",
                        "root", "file://" + windows_path(many), "--lbrowser", "select", *names, "--dialog", "1",
                        "--frame-command", "1624", check=False)
        checks.true("batches: kxdevhost ends normally (%d)" % code, code == 0)
        counts = [c.split(" ", 1)[0] for c in fake_calls(fake_log, "SccCheckout")]
        checks.equal("batches: two calls of 30 and 5 files", counts, ["30", "5"])
        sent = [n for c in fake_calls(fake_log, "SccCheckout") for n in c.split(" ", 1)[1].split("|")]
        second = [n for n in names if windows_path(os.path.join(local, n + ".srw")) in sent[30:]]
        checks.equal("batches: five entries in the failed batch", len(second), 5)
        log = log_lines(scc_log)
        for name in names:
            body = library_entry(windows_path(many), name + ".srw")
            text = body.decode("utf-16-le") if body is not None else ""
            path = windows_path(os.path.join(local, name + ".srw"))
            if name in second:
                checks.true("batches: %s failed and is logged" % name,
                            "SccCheckout for %s appears to have failed." % path in log)
                checks.true("batches: %s keeps its text" % name, "ii_batch" not in text)
            else:
                checks.true("batches: %s checked out and logged: %r" % (name, log),
                            "Successfully checked out %s(%s.srw)" % (windows_path(many), name) in log)
                checks.equal("batches: %s holds the provider's text" % name, text,
                             window(name, "integer ii_batch\r\n"))
                checks.true("batches: %s was compiled" % name,
                            library_entry(windows_path(many), name + ".win") is not None)
        checks.true("batches: the run ends Operation Completed", "Operation Completed" in log)
    finally:
        fakescc.unregister(ROOT, MACHINE)

checks.done()
