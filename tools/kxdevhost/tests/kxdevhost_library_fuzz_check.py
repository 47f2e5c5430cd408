# kx_add_test: SHARDS 3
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
        args = self.common + ["--target", windows_path(self.target), "--scc", "create", "--scc", "connect",
                              "--size", "640x480", "--libpainter", "open", "--libpainter", "view", "list",
                              "--lbrowser", "root", "file://" + windows_path(self.lib), "--lbrowser", "select",
                              *select]
        if dialog:
            args += ["--dialog", dialog]
        code, out = run("kxdevhost", *args, "--frame-command", str(command_id), check=False, timeout=120)
        checks.equal("%s: kxdevhost ends normally" % what, code, 0)
        return out.splitlines()

    def close(self):
        fakescc.unregister(ROOT, MACHINE)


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


run_share(map_reader)
checks.done()
