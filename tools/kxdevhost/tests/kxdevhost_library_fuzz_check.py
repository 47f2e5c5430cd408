# kx_add_test: FOCUS SHARDS 4
"""The library painter's readers and commands under damaged input: damaged copies of a
sound source-control map (a library's .kxg) read, written and used by Add and Remove to
Source Control; damaged workspace and target files listed as the painter's items; and a
test provider (kxsccfake) answering check out, get latest, check in and status refresh
with return codes, statuses and versions from a fixed seed. Each case answers a refusal
or a sound result, the files the case was not asked to change stay as they were, and the
host ends normally."""
import os
import random

import damaged_files
import fakescc
from kxcheck import Checks, library_entry, run, run_share, temp_dir, windows_path

checks = Checks()
ROOT = "Software\\KxdevhostLibraryFuzz\\%d" % os.getpid()
MACHINE = ROOT + "_machine"
SOUND_MAP = (b'@begin Objects\r\n  "lib\\\\w_main.srw" "lib.kxl";\r\n  "lib\\\\d_one.srd" "lib.kxl";\r\n'
             b'  notes.txt "";\r\n@end;\r\n@begin Libraries\r\n  lib.kxl "";\r\n@end;\r\n')
SOUND_ENTRIES = ["entry lib\\w_main.srw lib.kxl", "entry lib\\d_one.srd lib.kxl", "entry notes.txt"]
WORKSPACE = b'Save Format v3.0\r\n@begin Targets\r\n "app.kxt";\r\n@end;\r\n'
TARGET = b'type "KX";\r\nappname "app";\r\napplib "one.kxl";\r\nliblist "one.kxl";\r\n'


def write(path, data):
    with open(path, "wb") as f:
        f.write(data if isinstance(data, bytes) else data.encode("utf-8"))


def read(path):
    if not os.path.exists(path):
        return None
    with open(path, "rb") as f:
        return f.read()


def window(name, body=""):
    return ("forward\r\nglobal type %s from window\r\nend type\r\nend forward\r\n\r\n"
            "global type %s from window\r\n%sEnd Type\r\nglobal %s %s\r\n" % (name, name, body, name, name))


def exported(name, text):
    return "$KXExportHeader$%s.srw\r\n$KXExportComments$\r\n%s" % (name, text)


class Workspace:
    """A workspace with its target and library one.kxl holding w_thing and w_other, its
    source-control connection to kxsccfake registered."""

    def __init__(self, folder):
        self.folder = folder
        self.local = os.path.join(folder, "work")
        os.makedirs(self.local)
        self.wsfile, self.target = os.path.join(self.local, "app.kxw"), os.path.join(self.local, "app.kxt")
        write(self.wsfile, WORKSPACE)
        write(self.target, TARGET)
        self.ini = os.path.join(folder, "kx.ini")
        write(self.ini, "[library]\r\n")
        self.lib = os.path.join(self.local, "one.kxl")
        self.fake_log = os.path.join(folder, "fake.log")
        self.scc_log = os.path.join(folder, "scc.log")
        os.environ["KX_SCCFAKE_LOG"] = windows_path(self.fake_log)
        fakescc.register(ROOT, MACHINE, folder, self.wsfile, self.local, delete_working=False)
        self.common = ["--ini", windows_path(self.ini), "--reg-root", ROOT, "--hklm", MACHINE, "--mode", "1",
                       "--workspace", windows_path(self.wsfile)]

    def make_library(self):
        run("kxlibtool", "create", windows_path(self.lib), "--unicode")
        sources = os.path.join(self.folder, "sources")
        os.makedirs(sources)
        for name in ("w_thing", "w_other"):
            write(os.path.join(sources, name + ".srw"), exported(name, window(name)))
        run("kxdevhost", "--ini", windows_path(self.ini), "--mode", "1", "--reg-root", ROOT, "--libpainter", "open",
            "--libpainter", "view", "list", "--lbrowser", "root", "file://" + windows_path(self.local),
            "--lbrowser", "select", "one.kxl", "--file-answer",
            ";".join(windows_path(os.path.join(sources, n + ".srw")) for n in ("w_thing", "w_other")),
            "--frame-command", "1616", check=False)
        checks.true("the entries were imported", library_entry(windows_path(self.lib), "w_other.srw") is not None)

    def fresh(self, script):
        for path in (self.fake_log, self.scc_log, os.path.join(self.local, "app.kxc")):
            if os.path.exists(path):
                os.remove(path)
        os.environ["KX_SCCFAKE_SCRIPT"] = script

    def entries(self):
        return {name: library_entry(windows_path(self.lib), name)
                for name in ("w_thing.srw", "w_thing.win", "w_other.srw", "w_other.win")}

    def others(self):
        """The files no case asks to change."""
        return {path: read(path) for path in (self.wsfile, self.target, self.ini)}

    def command(self, what, script, select, command_id, dialog="1"):
        self.fresh(script)
        # The connection refreshes the statuses on a thread of its own; until it is done a
        # command reads them from the cache alone, which holds none yet.
        args = self.common + ["--target", windows_path(self.target), "--scc", "create", "--scc", "connect",
                              "--size", "640x480", "--libpainter", "open", "--libpainter", "wait-refresh",
                              "--libpainter", "view", "list",
                              "--lbrowser", "root", "file://" + windows_path(self.lib), "--lbrowser", "select",
                              *select]
        if dialog:
            args += ["--dialog", dialog]
        code, out = run("kxdevhost", *args, "--frame-command", str(command_id), check=False, timeout=120)
        checks.equal("%s: kxdevhost ends normally" % what, code, 0)
        return out.splitlines()

    def close(self):
        fakescc.unregister(ROOT, MACHINE)


def log_lines(path):
    """The source-control log's lines (UTF-16 with its mark, or narrow)."""
    data = read(path) or b""
    if data[:2] == b"\xff\xfe":
        data = data[2:]
    text = data.decode("utf-16-le", errors="replace") if b"\0" in data else data.decode("latin-1")
    return [line for line in text.splitlines() if line.strip()]


def results(lines):
    """The answers of --scc map operations after the connect: each listing's entries joined
    to its result line."""
    out, pending = [], []
    for line in lines:
        if line.startswith("entry ") or line.startswith("library "):
            pending.append(line)
        elif line.startswith("0x"):
            out.append((line, pending))
            pending = []
    return out


def map_reader():
    """Each damaged map is listed, opened for writing, given an entry and closed, then
    listed again: a map its reader refuses (an error answer) refuses the writing too and
    stays as it was; a map it reads keeps what it read, with the new entry."""
    with temp_dir() as folder:
        ws = Workspace(folder)
        try:
            ws.fresh("status.lib.kxg=0")
            cases = damaged_files.variants(SOUND_MAP, 4401)
            before = ws.others()
            args = ws.common + ["--scc", "create", "--scc", "connect"]
            for number, (_, data) in enumerate(cases):
                write(os.path.join(ws.local, "c%d.kxg" % number), data)
                lib = windows_path(os.path.join(ws.local, "c%d.kxl" % number))
                added = windows_path(os.path.join(ws.local, "lib", "w_new.srw"))
                args += ["--scc", "map", lib, "lib", "--scc", "map", "list", "--scc", "map", "open", "1",
                         "--scc", "map", "add", added, "c%d.kxl" % number, "--scc", "map", "close", "1",
                         "--scc", "map", lib, "lib", "--scc", "map", "list"]
            code, out = run("kxdevhost", *args, check=False, timeout=120)
            checks.equal("damaged maps: the host ends normally", code, 0)
            lines = out.splitlines()
            start = next((i for i, line in enumerate(lines) if line.startswith("0x") and " " in line), len(lines))
            answers = results(lines[start + 1:])
            checks.equal("damaged maps: seven answers a case", len(answers), 7 * len(cases))
            for number, (label, data) in enumerate(cases):
                made, listed, opened, add, closed, _, again = (answers[7 * number:7 * number + 7] + [("-", [])] * 7)[:7]
                kept = read(os.path.join(ws.local, "c%d.kxg" % number))
                checks.equal("%s: the map is made" % label, made[0], "0x00000000 1")
                if listed[0] == "0x80070002":
                    # Nothing to read (no line holds anything): the map is written anew.
                    checks.true("%s: holds nothing (%r)" % (label, data[:8]), not data.strip(b"\r\n\xff\xfe"))
                    checks.equal("%s: opened, added and closed" % label, (opened[0], add[0], closed[0]),
                                 ("0x00000000",) * 3)
                    checks.equal("%s: read back the new entry alone" % label, again,
                                 ("0x00000000", ["entry lib\\w_new.srw c%d.kxl" % number]))
                elif listed[0] != "0x00000000":
                    checks.true("%s: refused with an error (%s)" % (label, listed[0]),
                                listed[0].startswith("0x8") and not listed[1])
                    checks.true("%s: the writing refused too (%s %s)" % (label, opened[0], add[0]),
                                opened[0].startswith("0x8") and add[0].startswith("0x8"))
                    checks.true("%s: the damaged map stays as it was" % label, kept == data)
                    checks.equal("%s: read back refused the same" % label, again, listed)
                else:
                    # A damaged value inside quotes is read as the value it now is.
                    checks.true("%s: what it read is the sound map's objects (%r)" % (label, listed[1]),
                                {e.split(" ")[1] for e in listed[1]} <= {e.split(" ")[1] for e in SOUND_ENTRIES})
                    checks.equal("%s: opened, added and closed" % label, (opened[0], add[0], closed[0]),
                                 ("0x00000000",) * 3)
                    checks.equal("%s: read back with the new entry" % label, again,
                                 ("0x00000000", listed[1] + ["entry lib\\w_new.srw c%d.kxl" % number]))
            checks.equal("damaged maps: the workspace's files as they were", ws.others(), before)
        finally:
            ws.close()


def painter_over_damaged_maps():
    """Add and Remove to Source Control of the library painter over a damaged map of the
    library: the provider gets the file, the damaged map its reader refuses stays as it
    was, and the library's entries stay."""
    with temp_dir() as folder:
        ws = Workspace(folder)
        try:
            ws.make_library()
            kxg = os.path.join(ws.local, "one.kxg")
            chosen = ("cut at 71", "UTF-16BE with", "zero bytes")
            cases = [(label, data) for label, data in damaged_files.variants(SOUND_MAP, 4402)
                     if label.startswith(chosen)]
            checks.equal("painter: the cases chosen", len(cases), 3)
            held, before = ws.entries(), ws.others()
            working = windows_path(os.path.join(ws.local, "w_thing.srw"))
            for label, data in cases:
                write(kxg, data)
                ws.command("add over %s" % label, "track=1;status.w_thing.srw=0;status.one.kxg=0x1", ["w_thing"],
                           20028)
                sent = any(line.startswith("SccAdd 1 " + working)
                           for line in (read(ws.fake_log) or b"").decode("latin-1").splitlines())
                log = log_lines(ws.scc_log)
                # A map its reader refuses cannot record the file: nothing is sent, and the
                # file is logged as failed (the run is not reported as a plain success).
                checks.true("add over %s: sent and logged, or logged as failed: %r" % (label, log[-4:]),
                            ("Successfully added " + working in log) if sent else ("Failed to add " + working in log))
                after = read(kxg)
                checks.true("add over %s: the map refused and kept, or read and written (%r)" % (label, after[:40]),
                            after == data or b"w_thing.srw" in after)
                ws.command("remove over %s" % label, "track=1;status.w_thing.srw=0x1;status.one.kxg=0x1", ["w_thing"],
                           20030, dialog="1|6")
                again = read(kxg)
                log = log_lines(ws.scc_log)
                checks.true("remove over %s: removed, or logged as failed: %r" % (label, log[-4:]),
                            "Successfully removed " + working in log or "Failed to remove " + working in log)
                checks.true("remove over %s: the map refused and kept, or read and written" % label,
                            again == after or b"w_thing.srw" not in again)
                checks.equal("%s: the library's entries as they were" % label, ws.entries(), held)
                checks.equal("%s: the workspace's files as they were" % label, ws.others(), before)
        finally:
            ws.close()


def odd_versions(rng):
    return ["", "1", "v" * 300, "\u00e9\u00e8-7", "0x80004005", "-1", " ", "1,2", "%s%n%x", "a\tb"][rng.randrange(10)]


def provider_answers():
    """Check Out, Get Latest Version, Check In and Refresh Status with the provider's
    return codes, statuses and versions drawn from a fixed seed: each command ends, the
    host ends normally, the workspace's files stay and each entry holds its own text or
    the provider's copy."""
    rng = random.Random(4403)
    codes = [0, 0, -1, -2, -3, -5, -10, -11, -20, -21, -26, 1, 2, 3, 7, 0x7FFFFFFF, -0x80000000, 99, -999]
    statuses = [0, 1, 2, 3, 0x1003, 0x20, 0x40, 0x1000, 0xFFFFFFFF, 0x80000000, 0x7FFFFFFF, 0x3F, 0x1041]
    commands = [(1624, "SccCheckout"), (20104, "SccGet"), (1622, "SccCheckin"), (20058, "SccQueryInfo")]
    with temp_dir() as folder:
        ws = Workspace(folder)
        try:
            ws.make_library()
            sources = os.path.join(folder, "sources")
            copies = {}
            for name in ("w_thing", "w_other"):
                copies[name] = window(name, "integer ii_provider\r\n")
                write(os.path.join(sources, name + "_archived.srw"), exported(name, copies[name]))
            before = ws.others()
            own = {name: library_entry(windows_path(ws.lib), name + ".srw") for name in ("w_thing", "w_other")}
            for case in range(12):
                command_id, function = commands[case % len(commands)]
                lines = ["ex=%d" % rng.randrange(2), "callbacks=%d" % rng.randrange(3)]
                for called in (function, function + "Ex", "SccQueryInfo", "SccQueryInfoEx"):
                    lines.append("rc.%s=%s" % (called, ",".join(str(rng.choice(codes)) for _ in range(3))))
                for name in ("w_thing", "w_other"):
                    lines.append("status.%s.srw=0x%x" % (name, rng.choice(statuses)))
                    lines.append("version.%s.srw=%s" % (name, odd_versions(rng)))
                    lines.append("fetch.%s.srw=%s" % (name, windows_path(os.path.join(sources, name + "_archived.srw"))))
                script = os.path.join(folder, "script%d.txt" % case)
                write(script, "\r\n".join(lines))
                what = "%s answered %s" % (function, "; ".join(lines[:6]))
                ws.command(what, windows_path(script), ["w_thing", "w_other"], command_id, dialog="1|1|1|2|2|2")
                for name in ("w_thing", "w_other"):
                    body = library_entry(windows_path(ws.lib), name + ".srw")
                    text = body.decode("utf-16-le", "replace") if body is not None else None
                    checks.true("%s: %s holds its text or the provider's (%r)" % (what, name, (text or "")[:60]),
                                body == own[name] or text == copies[name])
                    if text == copies[name]:
                        own[name] = body
                checks.equal("%s: the workspace's files as they were" % what, ws.others(), before)
        finally:
            ws.close()


def workspace_items():
    """Damaged workspace and target files as the painter's items: each lists its children
    or answers an error, and stays as it was."""
    with temp_dir() as folder:
        write(os.path.join(folder, "app.kxt"), TARGET)
        run("kxlibtool", "create", windows_path(os.path.join(folder, "one.kxl")), "--unicode")
        for kind, sound, seed in (("workspace", WORKSPACE, 4404), ("target", TARGET, 4405)):
            cases = damaged_files.variants(sound, seed)
            args = ["--mode", "1"]
            for number, (_, data) in enumerate(cases):
                path = os.path.join(folder, "d%d.kx%s" % (number, kind[0]))
                write(path, data)
                args += ["--item", kind, windows_path(path), "-", "-", "-", "0", "--sys", "children", "-", "2"]
            code, out = run("kxdevhost", *args, check=False, timeout=120)
            checks.equal("damaged %s items: the host ends normally" % kind, code, 0)
            answered = [line for line in out.splitlines() if line.startswith("0x")]
            checks.true("damaged %s items: each answers (%d)" % (kind, len(answered)), len(answered) >= len(cases))
            for number, (label, data) in enumerate(cases):
                checks.true("damaged %s %r: left as it was" % (kind, label),
                            read(os.path.join(folder, "d%d.kx%s" % (number, kind[0]))) == data)


run_share(map_reader, painter_over_damaged_maps, provider_answers, workspace_items)
checks.done()
