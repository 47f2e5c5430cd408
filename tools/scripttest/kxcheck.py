"""Helpers for the Linux-side checks: run our programs under the build's Wine prefix and
give what they wrote to Linux tools."""
import os
import subprocess
import sys
import tempfile

BIN = os.environ.get("KX_BIN_DIR", "")
SOURCE = os.environ.get("KX_SOURCE_DIR", "")
WINE_RUN = os.path.join(SOURCE, "tools", "wine-run")


def run(program, *args, check=True, timeout=300):
    """Runs BIN/program.exe with args under Wine; returns (returncode, stdout text)."""
    exe = os.path.join(BIN, program + ".exe")
    proc = subprocess.run([WINE_RUN, exe, *args], stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE, timeout=timeout)
    out = proc.stdout.decode("utf-8", "replace").replace("\r\n", "\n")
    if check and proc.returncode != 0:
        sys.stderr.write(proc.stderr.decode("utf-8", "replace"))
        raise AssertionError(f"{program} {' '.join(args)} exited {proc.returncode}:\n{out}")
    return proc.returncode, out


def library_entry(lib, name):
    """The body of a library entry as kxlibtool reads it, or None when it cannot be read."""
    proc = subprocess.run([WINE_RUN, os.path.join(BIN, "kxlibtool.exe"), "read", lib, name],
                          stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    return proc.stdout if proc.returncode == 0 else None


def put_entry(lib, name, body, comment=""):
    """Writes body (bytes) as the library entry through kxlibtool put, with the comment when
    one is given."""
    fd, path = tempfile.mkstemp(prefix="kxcheck-body-")
    try:
        with os.fdopen(fd, "wb") as f:
            f.write(body)
        run("kxlibtool", "put", lib, name, windows_path(path), *([comment] if comment else []))
    finally:
        os.remove(path)


def windows_path(path):
    """The Wine side's name of a Linux path (drive Z: is the root)."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def fixture(*parts):
    return os.path.join(SOURCE, *parts)


def temp_dir():
    """A fresh folder for one check's files, removed when the process ends."""
    return tempfile.TemporaryDirectory(prefix="kxcheck-")


class Checks:
    """Collects failed expectations so that one run reports all of them."""

    def __init__(self):
        self.failures = []

    def equal(self, what, got, want):
        if got != want:
            self.failures.append(f"{what}: got {got!r}, want {want!r}")

    def true(self, what, cond):
        if not cond:
            self.failures.append(what)

    def done(self):
        for f in self.failures:
            print("FAILED:", f)
        if self.failures:
            sys.exit(1)
        print("ok")
