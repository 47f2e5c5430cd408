"""The library painter's source-control checks' fixture: a workspace with one target and one
library whose two window entries the painter imported and compiled itself, the test provider
(kxsccfake) registered CONNECTED below a key that stands for HKEY_LOCAL_MACHINE, tracking what
it checked out, and `command`, which runs kxdevhost with the painter's list view on that
library, the given entries selected and one command given."""
import glob
import os
from types import SimpleNamespace

import fakescc
from kxcheck import BIN, library_entry, run, windows_path


def window(name, body):
    return ("forward\r\nglobal type %s from window\r\nend type\r\nend forward\r\n\r\n"
            "global type %s from window\r\n%sEnd Type\r\nglobal %s %s\r\n" % (name, name, body, name, name))


def exported(name, text):
    return "$KXExportHeader$%s.srw\r\n$KXExportComments$\r\n%s" % (name, text)


def write(path, text):
    with open(path, "wb") as f:
        f.write(text.encode("utf-8"))


def source(lib, name):
    data = library_entry(windows_path(lib), name)
    return data.decode("utf-16-le") if data is not None else None


def fake_calls(log, function):
    if not os.path.exists(log):
        return []
    with open(log, encoding="latin-1") as f:
        return [line.rstrip("\r\n").split(" ", 1)[1] for line in f if line.startswith(function + " ")]


def log_lines(path):
    """The source-control log's lines (UTF-16 when it holds zero bytes)."""
    if not os.path.exists(path):
        return []
    with open(path, "rb") as f:
        data = f.read()
    if data[:2] == b"\xff\xfe":
        data = data[2:]
    text = data.decode("utf-16-le", errors="replace") if b"\0" in data else data.decode("latin-1")
    return [line for line in text.splitlines() if line.strip()]


def image_folder(lib):
    """The rollback image folder of a library: its name without the extension, "_" and the
    FNV-1a key of its lower-cased full path (UTF-16 units, low byte first)."""
    key = 2166136261
    for c in lib.lower():
        for byte in (ord(c) & 0xff, ord(c) >> 8):
            key = ((key ^ byte) * 16777619) & 0xffffffff
    prefix = os.environ.get("KX_WINEPREFIX") or os.path.join(os.path.dirname(BIN.rstrip("/")), "wine")
    temps = glob.glob(os.path.join(prefix, "drive_c", "users", "*", "Temp"))
    stem = os.path.splitext(lib.lower().replace("\\", "/").rsplit("/", 1)[-1])[0]
    return os.path.join(temps[0], "kxscc", "%s_%08x" % (stem, key))


def setup(checks, folder, root):
    """The fixture in `folder`, its registry below `root`; `close()` unregisters the provider."""
    machine = root + "_machine"
    local = os.path.join(folder, "work")
    os.makedirs(local)
    wsfile, target = os.path.join(local, "app.kxw"), os.path.join(local, "app.kxt")
    write(wsfile, 'Save Format v3.0\r\n@begin Targets\r\n "app.kxt";\r\n@end;\r\n')
    write(target, 'type "KX";\r\nappname "app";\r\napplib "one.kxl";\r\nliblist "one.kxl";\r\n')
    lib = os.path.join(local, "one.kxl")
    run("kxlibtool", "create", windows_path(lib), "--unicode")
    first = window("w_thing", "")
    sources = os.path.join(folder, "sources")
    os.makedirs(sources)
    write(os.path.join(sources, "w_thing.srw"), exported("w_thing", first))
    write(os.path.join(sources, "w_other.srw"), exported("w_other", window("w_other", "")))
    ini = os.path.join(folder, "kx.ini")
    write(ini, "[library]\r\nsccmaxarraysize=30\r\n")
    # The entries imported and compiled by the painter's own import, before any provider.
    code, out = run("kxdevhost", "--ini", windows_path(ini), "--mode", "1", "--reg-root", root, "--libpainter",
                    "open", "--libpainter", "view", "list", "--lbrowser", "root", "file://" + windows_path(local),
                    "--lbrowser", "select", "one.kxl", "--file-answer",
                    ";".join(windows_path(os.path.join(sources, n)) for n in ("w_thing.srw", "w_other.srw")),
                    "--frame-command", "1616", check=False)
    checks.equal("imported", source(lib, "w_thing.srw"), first)
    original = library_entry(windows_path(lib), "w_thing.srw"), library_entry(windows_path(lib), "w_thing.win")
    checks.true("compiled", original[1] is not None)

    fake_log, scc_log = os.path.join(folder, "fake.log"), os.path.join(folder, "scc.log")
    working = os.path.join(local, "w_thing.srw")
    os.environ["KX_SCCFAKE_LOG"] = windows_path(fake_log)
    fakescc.register(root, machine, folder, wsfile, local, delete_working=True)
    base = ["--ini", windows_path(ini), "--reg-root", root, "--hklm", machine, "--mode", "1", "--workspace",
            windows_path(wsfile), "--target", windows_path(target), "--scc", "create", "--scc", "connect", "--scc",
            "sleep", "1500", "--size", "640x480", "--libpainter", "open", "--libpainter", "view", "list",
            "--lbrowser", "root", "file://" + windows_path(lib)]

    def command(script, select, command_id, *answers, dialog="1", root=None, after=(), settings=None):
        for path in (fake_log, scc_log):
            if os.path.exists(path):
                os.remove(path)
        os.environ["KX_SCCFAKE_SCRIPT"] = script
        args = list(base)
        if settings:
            args[args.index(windows_path(ini))] = windows_path(settings)
        if root:
            args += ["--lbrowser", "root", "file://" + windows_path(root)]
        args += ["--lbrowser", "select", *select]
        for answer in answers:
            args += ["--answer", answer]
        args += ["--dialog", dialog, "--frame-command", str(command_id), *after]
        code, out = run("kxdevhost", *args, check=False)
        checks.true("kxdevhost ends normally (%d)" % code, code == 0)
        return out.splitlines()

    return SimpleNamespace(
        local=local, wsfile=wsfile, target=target, lib=lib, first=first, ini=ini, original=original,
        fake_log=fake_log, scc_log=scc_log, working=working, command=command,
        register=lambda delete_working: fakescc.register(root, machine, folder, wsfile, local,
                                                         delete_working=delete_working),
        close=lambda: fakescc.unregister(root, machine))
