"""kxfilescc as other programs see it, on the Linux side: `wine reg query` lists the
values registration wrote and none after unregistering; two workstations with local
roots of their own share one storage folder through kxdevhost --msscci; `cmp` finds each
checked-in archive copy equal to the file it came from; Python reads the .prp status
bytes; archive copies and status files have no write bits, local files do."""
import os
import re
import stat
import subprocess

from kxcheck import BIN, Checks, WINE_RUN, run, temp_dir, windows_path

checks = Checks()
dll = windows_path(os.path.join(BIN, "kxfilescc.dll"))
INSTALLED = "HKLM\\SOFTWARE\\SourceCodeControlProvider\\InstalledSCCProviders"
PROVIDER = "HKLM\\Software\\Talvern\\Korvexstudio\\17.0\\Native SCC"
DATE = rb"\d\d/\d\d/\d{4} \d\d:\d\d:\d\d"


def reg_query(key):
    proc = subprocess.run([WINE_RUN, "reg", "query", key], stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    values = {}
    for line in proc.stdout.decode("utf-8", "replace").splitlines():
        parts = re.split(r"\s{4}", line.strip())
        if len(parts) == 3:
            values[parts[0]] = (parts[1], parts[2])
    return values


def writable(path):
    return bool(os.stat(path).st_mode & (stat.S_IWUSR | stat.S_IWGRP | stat.S_IWOTH))


def read(path):
    with open(path, "rb") as f:
        return f.read()


def write(path, data):
    if os.path.exists(path):
        os.chmod(path, 0o644)
    with open(path, "wb") as f:
        f.write(data)


def session(user, local, store, *ops):
    """kxdevhost's lines for the operations of one workstation, after its open."""
    args = ["--msscci", "load", "KX Native", "--msscci", "init", "Korvexstudio",
            "--msscci", "open", user, store, local, "-"]
    for op in ops:
        args += ["--msscci", *op]
    _, out = run("kxdevhost", *args)
    lines = out.splitlines()
    checks.equal("%s's session opens" % user, lines[1:3], ["0 Korvexstudio Native SCC 0x0200828d 256 256", "0"])
    return [line for line in lines[3:] if not line.startswith("textout ")]


_, out = run("kxdevhost", "--msscci", "register", dll)
checks.equal("registration", out, "0x00000000\n")
checks.equal("installed providers", reg_query(INSTALLED).get("KX Native"),
             ("REG_SZ", "Software\\Talvern\\Korvexstudio\\17.0\\Native SCC"))
provider = reg_query(PROVIDER)
checks.equal("server name", provider.get("SCCServerName"), ("REG_SZ", "KX Native SCC"))
checks.equal("server path", provider.get("SCCServerPath"), ("REG_SZ", dll))
checks.equal("hidden", provider.get("HideInVisualStudio"), ("REG_DWORD", "0x1"))

with temp_dir() as folder:
    store = os.path.join(folder, "share", "proj")
    bob_root = os.path.join(folder, "bob", "proj")
    alice_root = os.path.join(folder, "alice", "work")
    for path in (store, os.path.join(bob_root, "sub"), alice_root):
        os.makedirs(path)
    bob_file = os.path.join(bob_root, "sub", "report.srd")
    archive = os.path.join(store, "sub", "report.srd")
    write(bob_file, b"release 1\r\n")

    # Bob adds and checks out.
    lines = session("bob", bob_root, store, ("add", bob_file), ("checkout", bob_file))
    checks.equal("add and check-out", lines, ["0", "0"])
    status = read(archive + ".prp")
    checks.true("check-out bytes %r" % status, re.fullmatch(b"1bob\0\r\n1 " + DATE, status) is not None)
    checks.true("archive read-only", not writable(archive))
    checks.true("status file read-only", not writable(archive + ".prp"))
    checks.true("local file writable", writable(bob_file))

    # Alice, with a local root of her own, sees bob's hold and may not take the file.
    alice_file = os.path.join(alice_root, "sub", "report.srd")
    lines = session("alice", alice_root, store, ("get", "-", "3"), ("query", alice_file),
                    ("checkout", alice_file), ("checkin", alice_file))
    checks.equal("alice beside bob", lines, ["0", "0 0x5", "-5", "-4"])
    checks.equal("alice's copy", read(alice_file), b"release 1\r\n")
    checks.true("alice's copy writable", writable(alice_file))

    # Bob checks in a new text: the archive is his file byte for byte.
    write(bob_file, b"release 2 \xe9\0\r\n")
    checks.equal("check-in", session("bob", bob_root, store, ("checkin", bob_file)), ["0"])
    checks.equal("cmp after check-in", subprocess.run(["cmp", archive, bob_file]).returncode, 0)
    status = read(archive + ".prp")
    checks.true("check-in bytes %r" % status, re.fullmatch(b"0\r\n2 " + DATE, status) is not None)
    checks.true("archive read-only after check-in", not writable(archive))
    checks.true("local writable after check-in", writable(bob_file))

    # Now alice takes it, with bob's text.
    lines = session("alice", alice_root, store, ("checkout", alice_file), ("query", alice_file))
    checks.equal("alice's check-out", lines, ["0", "0 0x1001"])
    checks.equal("cmp of alice's copy", subprocess.run(["cmp", archive, alice_file]).returncode, 0)
    checks.true("alice's bytes", read(archive + ".prp").startswith(b"1alice\0\r\n2 "))

    # A file added fresh: the status file reads "0", CR LF, "1 " and the date.
    fresh = os.path.join(alice_root, "fresh.srd")
    write(fresh, b"x")
    checks.equal("add", session("alice", alice_root, store, ("add", fresh)), ["0"])
    status = read(os.path.join(store, "fresh.srd.prp"))
    checks.true("fresh bytes %r" % status, re.fullmatch(b"0\r\n1 " + DATE, status) is not None)

_, out = run("kxdevhost", "--msscci", "unregister", dll)
checks.equal("unregistration", out, "0x00000000\n")
checks.equal("no provider value", reg_query(INSTALLED).get("KX Native"), None)
checks.equal("no provider key", reg_query(PROVIDER), {})
checks.done()
