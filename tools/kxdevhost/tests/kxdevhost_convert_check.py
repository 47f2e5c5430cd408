"""kxdevhost --convert over libraries of the single-byte form that kxlibtool makes: the
converted library read back with kxlibtool (source text as UTF-16 with its terminator,
a compiled entry's bytes kept, the 337-byte application information entry as 626 bytes
field by field, comments kept) and written back to the older form byte for byte, a
current and an older library rebuilt together, the
ordered compile list, a target that is its own source refused with the old files kept,
and the entry listing read as UTF-16LE from the temporary folder."""
import calendar
import datetime
import os
import struct
import time

import kxcheck

checks = kxcheck.Checks()
wp = kxcheck.windows_path
put = kxcheck.put_entry

WINDOW = ("forward\r\nglobal type w_old from window\r\nend type\r\nend forward\r\n\r\n"
          "global type w_old from window\r\nend type\r\nglobal w_old w_old\r\n")


def older_profile():
    body = b"icon.ico".ljust(161, b"\0")
    for font in range(4):
        body += struct.pack("<hHHHBB", -8 - font, 400 + font, font, 1, 0, 0x22) + ("Face%d" % font).encode().ljust(
            32, b"\0")
    return body + struct.pack("<II", 0x02000000, 0x40000000)


with kxcheck.temp_dir() as tmp:
    old = wp(os.path.join(tmp, "old.kxl"))
    kxcheck.run("kxlibtool", "create", old, "--single-byte", "old comment")
    put(old, "w_old.srw", WINDOW.encode("ascii"), "a window")
    put(old, "w_old.bin", b"\x01\x02\x00\xff")
    put(old, "app.pra", older_profile())
    checks.equal("the profile is 337 bytes", len(older_profile()), 337)

    # The ordered compile list converts without rebuilding: entries read back as written.
    copy = wp(os.path.join(tmp, "copy.kxl"))
    _, out = kxcheck.run("kxdevhost", "--convert", "order", old, copy)
    checks.equal("ordered compile list", out.splitlines(), ["w_old.srw " + old, "pairs 1"])
    text = kxcheck.library_entry(copy, "w_old.srw")
    checks.equal("source as UTF-16 with its terminator", text, WINDOW.encode("utf-16-le") + b"\0\0")
    checks.equal("bytes kept", kxcheck.library_entry(copy, "w_old.bin"), b"\x01\x02\x00\xff")
    profile = kxcheck.library_entry(copy, "app.pra")
    checks.equal("profile size", len(profile), 626)
    checks.equal("icon", profile[:322].decode("utf-16-le").rstrip("\0"), "icon.ico")
    for font in range(4):
        at = 322 + font * 74
        checks.equal("font head %d" % font, struct.unpack("<hHHHBB", profile[at:at + 10]),
                     (-8 - font, 400 + font, font, 1, 0, 0x22))
        checks.equal("font face %d" % font, profile[at + 10:at + 74].decode("utf-16-le").rstrip("\0"), "Face%d" % font)
    checks.equal("values", struct.unpack("<II", profile[618:626]), (0x02000000, 0x40000000))
    listing = kxcheck.run("kxlibtool", "list", copy)[1]
    rows = {line.split("\t")[0]: line.split("\t") for line in listing.splitlines()}
    checks.equal("comment kept", rows["w_old.srw"][-1], "a window")

    # And back to the older form: the same bytes as the older library held.
    back = wp(os.path.join(tmp, "back.kxl"))
    _, out = kxcheck.run("kxdevhost", "--convert", "export", copy, back, "app", wp(os.path.join(tmp, "app.kul")))
    checks.equal("export result", out.splitlines(), ["0 0"])
    checks.equal("text back", kxcheck.library_entry(back, "w_old.srw"), WINDOW.encode("ascii"))
    checks.equal("bytes back", kxcheck.library_entry(back, "w_old.bin"), b"\x01\x02\x00\xff")
    checks.equal("profile back", kxcheck.library_entry(back, "app.pra"), older_profile())
    rows = {line.split("\t")[0]: line.split("\t") for line in kxcheck.run("kxlibtool", "list", back)[1].splitlines()}
    checks.equal("comment back", rows["w_old.srw"][-1], "a window")

    # A current library and an older one rebuilt in one compile list.
    current = wp(os.path.join(tmp, "cur.kxl"))
    source = os.path.join(tmp, "w_cur.txt")
    with open(source, "wb") as f:
        f.write(WINDOW.replace("w_old", "w_cur").encode("utf-16-le"))
    kxcheck.run("kxdevhost", "--cp", "start", "--cp", "create", current, "", "--cp", "init", current, "-", "-",
                "--cp", "import", current, "w_cur", "7", wp(source), "", "--cp", "stop")
    targets = [wp(os.path.join(tmp, "t1.kxl")), wp(os.path.join(tmp, "t2.kxl"))]
    _, out = kxcheck.run("kxdevhost", "--convert", "import", current + ";" + old, ";".join(targets), ".*apl$", "")
    checks.equal("import result and status", out.splitlines(), ["0 0"])
    for target, name in zip(targets, ("w_cur", "w_old")):
        entries = kxcheck.run("kxlibtool", "list", target)[1]
        checks.true(name + " compiled in its target", name + ".win\t" in entries)

    # A target that is its own source: refused, nothing deleted.
    before = kxcheck.library_entry(old, "w_old.srw")
    _, out = kxcheck.run("kxdevhost", "--convert", "import", old, old, "--convert", "import", old + ";" + copy,
                         copy + ";" + wp(os.path.join(tmp, "x.kxl")), "--convert", "order", old, old)
    checks.equal("self targets refused", out.splitlines(), ["-1 -1", "-1 -1", "pairs 0"])
    checks.equal("source kept", kxcheck.library_entry(old, "w_old.srw"), before)
    checks.true("no other target made", not os.path.exists(os.path.join(tmp, "x.kxl")))
    # A source that is no library keeps the old target.
    plain = os.path.join(tmp, "plain.kxl")
    with open(plain, "wb") as f:
        f.write(b"not a library")
    _, out = kxcheck.run("kxdevhost", "--convert", "order", wp(plain), copy)
    checks.equal("failed conversion", out.splitlines(), ["pairs 0"])
    checks.equal("old target kept", kxcheck.library_entry(copy, "w_old.bin"), b"\x01\x02\x00\xff")

    # The dialog converts the application library's list to ".kxl" libraries; a list
    # whose library already has that name is its own target and stays as it is.
    ini = wp(os.path.join(tmp, "kx.ini"))
    kul = os.path.join(tmp, "app.kul")
    with open(os.path.join(tmp, "old.kxl"), "rb") as f, open(kul, "wb") as g:
        g.write(f.read())
    _, out = kxcheck.run("kxdevhost", "--ini", ini, "--put", "AppName", "app", "--put", "AppLib", wp(kul),
                         "--dialog", "?108;1", "--convert", "dialog", "--get", "AppLib")
    # The edit's text ends with its line break.
    checks.equal("dialog", out.splitlines()[-5:],
                 ["DIALOG: Convert Application", "108: %s;" % wp(kul), "", "1", wp(kul)])
    converted = wp(os.path.join(tmp, "app.kxl"))
    checks.equal("dialog's library", kxcheck.library_entry(converted, "w_old.bin"), b"\x01\x02\x00\xff")
    _, out = kxcheck.run("kxdevhost", "--ini", ini, "--put", "AppLib", old, "--dialog", "1", "--convert", "dialog")
    checks.equal("own target refused", out.splitlines()[-1], "2")
    checks.equal("older library kept", kxcheck.library_entry(old, "w_old.srw"), before)

    # The listing: name, time stamp in the general date format and hh:mm:ss, comment.
    folder = os.path.join(tmp, "temp")
    os.mkdir(folder)
    _, out = kxcheck.run("kxdevhost", "--temp", wp(folder), "--convert", "list", old, "w_")
    checks.equal("listing written", out.splitlines(), ["1"])
    with open(os.path.join(folder, "~~talListEntries.txt"), "rb") as f:
        raw = f.read()
    checks.true("no byte-order mark", not raw.startswith(b"\xff\xfe"))
    lines = raw.decode("utf-16-le").split("\r\n")
    checks.equal("line count", len(lines), 3)
    # Each stamp is the entry's time (kxlibtool lists it in UTC) in local time, written
    # in the general format and then as hh:mm:ss.
    listed = {}
    for row in kxcheck.run("kxlibtool", "list", old, "w_")[1].splitlines():
        name, utc = row.split("\t")[0:2]
        local = datetime.datetime.fromtimestamp(
            calendar.timegm(time.strptime(utc, "%Y-%m-%d %H:%M:%S"))).replace(microsecond=0)
        listed.setdefault(name.split(".")[0], set()).add(local)
    names = []
    for line in lines[:-1]:
        name, stamp, comment = line.split("\t")
        names.append((name, comment))
        general, _, clock = stamp.rpartition(" ")
        try:
            when = datetime.datetime.strptime(general, "%m/%d/%Y %I:%M:%S %p")
            checks.true("time stamp " + stamp, when in listed.get(name, set()) and
                        when.strftime("%H:%M:%S") == clock)
        except ValueError:
            checks.true("general date format of " + stamp, False)
    checks.equal("listed entries", sorted(names), [("w_old", ""), ("w_old", "a window")])
    checks.equal("missing library", kxcheck.run("kxdevhost", "--temp", wp(folder), "--convert", "list",
                                                wp(os.path.join(tmp, "none.kxl")), ".*")[1].splitlines(), ["1"])
    # The dialog back to the older form: the opened application's library in the edit,
    # written to the ".kxl" library of the single-byte form.
    appsrc = ("forward\r\nglobal type app from application\r\nend type\r\nend forward\r\n\r\n"
              "global type app from application\r\nend type\r\nglobal app app\r\n")
    for name, text in (("app.txt", appsrc), ("w_back.txt", WINDOW.replace("w_old", "w_back"))):
        with open(os.path.join(tmp, name), "wb") as f:
            f.write(text.encode("utf-16-le"))
    current_app = wp(os.path.join(tmp, "cur_app.lib"))
    kxcheck.run("kxdevhost", "--cp", "start", "--cp", "create", current_app, "", "--cp", "init", current_app, "-", "-",
                "--cp", "import", current_app, "app", "0", wp(os.path.join(tmp, "app.txt")), "",
                "--cp", "import", current_app, "w_back", "7", wp(os.path.join(tmp, "w_back.txt")), "", "--cp", "stop")
    _, out = kxcheck.run("kxdevhost", "--open", "app", current_app, "-", "1", "0", "--dialog", "?108;1",
                         "--convert", "dialog-older")
    checks.equal("older dialog", out.splitlines()[1:3], ["DIALOG: Convert Application", "108: " + current_app + ";"])
    checks.equal("older dialog result", out.splitlines()[-1], "1")
    older = wp(os.path.join(tmp, "cur_app.kxl"))
    checks.equal("written in the older form", kxcheck.library_entry(older, "w_back.srw"),
                 WINDOW.replace("w_old", "w_back").encode("ascii"))
checks.done()
