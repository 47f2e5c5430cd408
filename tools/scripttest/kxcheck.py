"""Helpers for the Linux-side checks: run our programs under the build's Wine prefix and
give what they wrote to Linux tools."""
import collections
import glob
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
    try:
        proc = subprocess.run([WINE_RUN, exe, *args], stdout=subprocess.PIPE,
                              stderr=subprocess.PIPE, timeout=timeout)
    except subprocess.TimeoutExpired as hung:
        # What the program printed before it stopped answering says where it stopped.
        printed = (hung.stdout or b"").decode("utf-8", "replace")
        errors = (hung.stderr or b"").decode("utf-8", "replace")
        raise AssertionError(f"{program} {' '.join(args)} did not end within {timeout} s; it printed:\n"
                             f"{printed}\n-- and on its error stream:\n{errors[-4000:]}\n"
                             f"-- the Wine prefix then:\n{wine_state()}") from None
    out = proc.stdout.decode("utf-8", "replace").replace("\r\n", "\n")
    if check and proc.returncode != 0:
        sys.stderr.write(proc.stderr.decode("utf-8", "replace"))
        raise AssertionError(f"{program} {' '.join(args)} exited {proc.returncode}:\n{out}")
    return proc.returncode, out


def test_prefix():
    """The Wine prefix the programs of this check run in (tools/wine-run's choice)."""
    desktop = os.environ.get("KX_DESKTOP", "")
    if not desktop and os.environ.get("CTEST_RESOURCE_GROUP_0_DESKTOPS"):
        desktop = os.environ["CTEST_RESOURCE_GROUP_0_DESKTOPS"].split(",")[0].removeprefix("id:")
    screen = os.environ.get("KX_SCREEN") == "1"
    if desktop:
        root = os.environ.get("KX_DESKTOPS_DIR") or os.path.join(os.environ.get("KX_BUILD_DIR", ""), "desktops")
        return os.path.join(root, desktop, "wine-x11" if screen else "wine")
    return os.path.join(os.environ.get("KX_BUILD_DIR") or os.path.dirname(BIN), "wine-x11" if screen else "wine")


def wine_state(prefix=None):
    """What runs in a Wine prefix, for the message of a program that stopped answering: its
    wineserver and each of its programs with its state and age, read from /proc."""
    prefix = os.path.realpath(prefix or test_prefix())
    try:
        st = os.stat(prefix)
    except OSError as error:
        return f"{prefix}: {error}"
    server_dir = "server-%x-%x" % (st.st_dev, st.st_ino)
    ticks = os.sysconf("SC_CLK_TCK")
    with open("/proc/uptime") as f:
        uptime = float(f.read().split()[0])
    lines = []
    for pid in filter(str.isdigit, os.listdir("/proc")):
        if int(pid) == os.getpid():
            continue
        try:
            with open(f"/proc/{pid}/stat") as f:
                stat = f.read()
            fields = stat[stat.rindex(")") + 2:].split()
            age = uptime - int(fields[19]) / ticks
            with open(f"/proc/{pid}/cmdline", "rb") as f:
                command = f.read().replace(b"\0", b" ").decode("utf-8", "replace").strip()
            if os.path.basename(os.readlink(f"/proc/{pid}/cwd")) == server_dir:
                lines.append(f"  {pid} {fields[0]} {age:.0f}s wineserver")
                continue
            with open(f"/proc/{pid}/environ", "rb") as f:
                env = f.read().split(b"\0")
        except (OSError, ValueError, IndexError):
            continue
        if any(os.path.realpath(e[11:].decode("utf-8", "replace")) == prefix
               for e in env if e.startswith(b"WINEPREFIX=")):
            lines.append(f"  {pid} {fields[0]} {age:.0f}s {command[:160]}")
    if not any(line.endswith(" wineserver") for line in lines):
        lines.insert(0, "  no wineserver runs")
    return f"{prefix}:\n" + "\n".join(sorted(lines))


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


def postgresql(label="PostgreSQL"):
    """The settings of the test's own database on the PostgreSQL test cluster (connect, user,
    password, from KX_PGTEST_DIR's connect.txt, which tools/run-test writes for a check marked
    DATABASE), or None, printing why there is none."""
    folder = os.environ.get("KX_PGTEST_DIR", "").removeprefix("Z:")
    connect = os.path.join(folder, "connect.txt")
    if not folder or not os.path.exists(connect):
        skip = os.path.join(folder, "skip.txt")
        reason = open(skip, encoding="utf-8").read().strip() if folder and os.path.exists(skip) else "no test cluster"
        print(f"{label} skipped:", reason)
        return None
    with open(connect, encoding="utf-8") as f:
        return dict(line.rstrip("\n").split("=", 1) for line in f if "=" in line)


class PsqlSession(collections.namedtuple("PsqlSession", "connect database sql")):
    """What a check needs on the database of postgresql()'s settings: `connect`, the ODBC
    connect text with the login (UID, PWD) for our programs; `database`, the database's name;
    `sql(text)`, psql's unaligned rows of the statements (raising when one fails)."""


def psql_session(pg):
    """The PsqlSession of the settings `pg` that postgresql() read."""
    parts = {k.lower(): v for k, v in (p.split("=", 1) for p in pg["connect"].split(";") if "=" in p)}
    psql = sorted(glob.glob("/usr/lib/postgresql/*/bin/psql"))[-1]
    base = [psql, "-X", "-q", "-A", "-t", "-v", "ON_ERROR_STOP=1", "-h", parts.get("server", "127.0.0.1"), "-p",
            parts.get("port", "5432"), "-U", pg.get("user", ""), "-d", parts.get("database", "")]
    env = dict(os.environ, PGPASSWORD=pg.get("password", ""), PGCLIENTENCODING="UTF8")

    def sql(text):
        return subprocess.run(base + ["-c", text], env=env, capture_output=True, text=True, check=True).stdout

    connect = "%s;UID=%s;PWD=%s" % (pg["connect"], pg["user"], pg["password"])
    return PsqlSession(connect, parts.get("database", ""), sql)


def share():
    """(I, N): this CTest entry runs the I-th of the N shares of a check registered as N
    entries (the mark SHARDS N); (1, 1) for a check run whole."""
    index, _, count = os.environ.get("KX_CHECK_SHARD", "1/1").partition("/")
    return int(index), int(count or 1)


def my_share(cases):
    """The cases of a list this entry runs: every N-th, from the I-th on; all of them for a
    check run whole. Each case must stand alone (no case uses another's files)."""
    index, count = share()
    return list(cases)[index - 1::count]


def run_share(*parts):
    """Runs the parts (callables, each standing alone) that are this entry's share, in order."""
    for part in my_share(parts):
        part()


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
