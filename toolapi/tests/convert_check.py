"""A rebuild over a library of the older single-byte form converts it to the Unicode form
first: source texts become UTF-16 with their terminator, the application profile record
its 626-byte form, other entries stay byte for byte, comments and time stamps stay; then
its objects compile. Everything is read back with kxlibtool (kxlibdir for the old form,
kxcommon for the new)."""
import os
import struct
import subprocess

import kxcheck

checks = kxcheck.Checks()


def window(name, parent="window"):
    return ("forward\r\nglobal type %s from %s\r\nend type\r\nend forward\r\n\r\n"
            "global type %s from %s\r\nend type\r\nglobal %s %s\r\n" % (name, parent, name, parent, name, name))


def libtool(*args):
    result = subprocess.run([kxcheck.WINE_RUN, os.path.join(kxcheck.BIN, "kxlibtool.exe"), *args],
                            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    return result.stdout if result.returncode == 0 else None


def listing(lib):
    rows = {}
    for line in libtool("list", lib).decode("utf-8").splitlines():
        name, stamp, size, comment = line.split("\t")
        rows[name] = (stamp, comment)
    return rows


# The profile record: a 161-character text, four records of four 16-bit and two 8-bit
# values and a 32-character text, two 32-bit values.
def old_profile():
    out = "Profile caf\xe9".encode("cp1252").ljust(161, b"\0")
    for k in range(4):
        out += struct.pack("<4H2B", k, 1000 + k, 0xFFFF, 7, k, 200) + ("rec%d \xe9" % k).encode("cp1252").ljust(32, b"\0")
    return out + struct.pack("<iI", -5, 0xDEADBEEF)


with kxcheck.temp_dir() as tmp:
    old = kxcheck.windows_path(os.path.join(tmp, "old.kxl"))
    libtool("create", old, "--single-byte", "an old library")
    files = {
        "w_child.srw": window("w_child", "w_base").encode("cp1252"),
        "w_base.srw": window("w_base").encode("cp1252"),
        "notes.prj": "caf\xe9 \xbd\r\n".encode("cp1252"),
        "data.bin": bytes(range(256)) * 3,
        "old.pra": old_profile(),
    }
    for name, data in files.items():
        path = os.path.join(tmp, name)
        with open(path, "wb") as f:
            f.write(data)
        libtool("put", old, name, kxcheck.windows_path(path), "note of " + name)
    with open(os.path.join(tmp, "old.kxl"), "rb") as f:
        checks.equal("made in the single-byte form", f.read(16), b"HDR*Korvexstudio")
    before = listing(old)

    _, out = kxcheck.run("kxtilvar", "--libs", old, "--app", "-", "-", "--rebuild", "0", "1")
    lines = out.splitlines()
    checks.equal("rebuild result", lines[-2:], ["\tRebuild complete.", "0"])
    with open(os.path.join(tmp, "old.kxl"), "rb") as f:
        header = f.read(6)
    checks.equal("the Unicode form", (header[4:5], header[5]), (b"K", 0))
    checks.equal("no temporary file left", sorted(os.listdir(tmp)).count("~told.kxl"), 0)
    after = listing(old)
    for name in files:
        checks.equal("comment and time stamp of " + name, after.get(name), before[name])
    for name in ("w_child.srw", "w_base.srw", "notes.prj"):
        checks.equal("text of " + name, libtool("read", old, name),
                     files[name].decode("cp1252").encode("utf-16-le") + b"\0\0")
    checks.equal("binary data unchanged", libtool("read", old, "data.bin"), files["data.bin"])
    profile = libtool("read", old, "old.pra")
    checks.equal("profile size", len(profile), 626)
    checks.equal("profile text", profile[:322].decode("utf-16-le").rstrip("\0"), "Profile caf\xe9")
    for k in range(4):
        record = profile[322 + 74 * k:322 + 74 * (k + 1)]
        checks.equal("profile record %d" % k, (struct.unpack_from("<4H2B", record),
                                                record[10:].decode("utf-16-le").rstrip("\0")),
                     ((k, 1000 + k, 0xFFFF, 7, k, 200), "rec%d \xe9" % k))
    checks.equal("profile values", struct.unpack_from("<iI", profile, 618), (-5, 0xDEADBEEF))
    checks.true("objects compiled after the conversion",
                libtool("read", old, "w_child.win") is not None and libtool("read", old, "w_base.win") is not None)
checks.done()
