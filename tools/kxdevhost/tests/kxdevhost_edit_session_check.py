# kx_add_test: FOCUS
"""The painter's editable session through kxdevhost --edit-session, --ptype band:N and
--publisher: the same object for a control, a band and the report asked twice, a new one
after its release (0 for a cached object, 1 for none), release-all, the band's type and
rows, the objects each publication shows; and kxgv_gen_jsfile writing the engine's
client-script file, which node parses, each call starting from the options' initial
values."""
import os
import re
import shutil
import subprocess

from kxcheck import Checks, run, run_share, temp_dir

checks = Checks()

SOURCE = ("release 17;\r\ngridvale(units=1 processing=0)\r\nheader(height=40)\r\ndetail(height=40)\r\n"
          "summary(height=0)\r\nfooter(height=0)\r\n"
          "table(column=(type=char(10) name=city dbname=\"city\") column=(type=char(10) name=state "
          "dbname=\"state\") retrieve=\"select city, state from t\")\r\n"
          "group(level=1 header.height=20 trailer.height=8 by=(\"state\", \"city\") newpage=yes)\r\n"
          "text(band=header text=\"City\" x=\"10\" y=\"2\" height=\"16\" width=\"60\" name=t_city)\r\n"
          "column(band=detail id=1 x=\"10\" y=\"2\" height=\"16\" width=\"60\" name=city)\r\n")


def host(*args):
    code, out = run("kxdevhost", *args, check=False, timeout=240)
    checks.equal("exit code of %r" % (args[:6],), code, 0)
    return out.splitlines()


def report(tmp):
    path = os.path.join(tmp, "groups.srd")
    with open(path, "w", newline="") as f:
        f.write(SOURCE)
    return path


def session(tmp):
    # The bands from the top: header, group header, detail, group trailer, summary, footer.
    lines = host("--painter", "report", report(tmp),
                 "--edit-session", "get", "city", "--edit-session", "get", "city",
                 "--edit-session", "release", "city", "--edit-session", "release", "city",
                 "--edit-session", "get", "city",
                 "--edit-session", "get", "band:2", "--edit-session", "get", "band:2",
                 "--edit-session", "get", "#1",
                 "--edit-session", "get", "gridvale", "--edit-session", "release", "gridvale",
                 "--edit-session", "release", "gridvale",
                 "--edit-session", "release-all", "--edit-session", "get", "band:2",
                 "--edit-session", "get", "nothing", "--edit-session", "release", "band:99")
    got = [l for l in lines if l.startswith(("obj ", "! ")) or l in ("", "0", "1")]
    column = got[0].split()[2] if got and got[0].startswith("obj 1 ") else "?"
    first = got[7].split()[2] if len(got) > 7 and got[7].startswith("obj 4 ") else "?"
    checks.equal("session lines", got,
                 ["obj 1 " + column, "obj 1 " + column, "0", "1", "obj 2 " + column, "obj 3 200", "obj 3 200",
                  "obj 4 " + first, "obj 5 100", "0", "1", "", "obj 6 200", "! no object nothing",
                  "! no object band:99"])


def band_rows(tmp):
    # The group header's type as the list shows it, its height set and written back.
    written = os.path.join(tmp, "written.srd")
    lines = host("--painter", "report", report(tmp), "--ptype", "band:2", "--set", "band:2", "Height", "30",
                 "--ptype", "band:2", "--write-source", written)
    checks.true("band type line", "type gridvale.header.1 200 Gridvale_band" in lines)
    checks.true("group definition row", '273\tredoGroup_Definition\t"state" , "city" ' in lines)
    checks.true("new page row", "272\tredoGroup_Newpage\ttrue" in lines)
    checks.true("suppress row", any(l.startswith("275\tSuppress\t") for l in lines))
    checks.true("height set", "0x00000000" in lines and "268\tHeight\t30" in lines)
    code, out = run("gvtool", written, "-d", "gridvale.header.1.height", check=False)
    checks.equal("gvtool compiles the written source", code, 0)
    checks.equal("gvtool describes the new height", out.strip().splitlines()[-1:] if out.strip() else [], ["30"])


def publisher(tmp):
    # The report's publication shows one object.
    lines = host("--painter", "report", report(tmp), "--publisher", "--ptype", "gridvale")
    checks.true("report shown as one object %r" % [l for l in lines if "0x70000020" in l],
                "publish 0x70000020 1" in lines)
    # A click on the text control shows its one object; a click beside it, in the band, the
    # band's or the report's one object.
    lines = host("--painter", "report", report(tmp), "--publisher", "--click", "30", "10", "--click", "300", "30")
    shown = [l for l in lines if l.startswith(("publish 0x70000020", "publish 0x70000024"))]
    checks.equal("objects shown by the clicks", shown, ["publish 0x70000024 1", "publish 0x70000020 1"])
    # A filter set in the Filter dialog reaches the views as a modify notice with code 3.
    lines = host("--painter", "report", report(tmp), "--publisher", "--dialog", "110=city = 'x';1",
                 "--frame-command", "2130")
    checks.true("filter notice %r" % [l for l in lines if l.startswith("publish 0x000084d3")],
                "publish 0x000084d3 [3] city = 'x'" in lines)


def group_row(tmp):
    # The Group Definition row's edit button opens the Group dialog through the watcher:
    # Cancel leaves the row's text and publishes nothing.
    lines = host("--painter", "report", report(tmp), "--publisher", "--dialog", "2",
                 "--command", "band:2", "redoGroup_Definition")
    dialogs = [l for l in lines if l.startswith("DIALOG: ")]
    checks.equal("the Group dialog showed", dialogs, ["DIALOG: Specify Group Columns"])
    rows = [l for l in lines if l.startswith("item redoGroup_Definition\t")]
    checks.true("the row's text kept %r" % rows,
                rows and rows[0].startswith('item redoGroup_Definition\t"state" , "city" \t'))
    checks.true("nothing published by the cancel", "publish 0x000088da" not in lines)


def script_file(tmp):
    # Two calls, the first with client events: the second's file equals a fresh call's
    # without them. node parses each file.
    files = [os.path.join(tmp, n) for n in ("events.js", "second.js", "fresh.js")]
    calls = [("CommonFunctions|ClientEvents|JSFileName", "yes|yes|" + files[0]),
             ("CommonFunctions|JSFileName", "yes|" + files[1])]
    args = []
    for names, values in calls:
        args += ["--call", "kxgv_gen_jsfile", "3", "a:" + names, "a:" + values, "r:s:"]
    first = host(*args)
    fresh = host("--call", "kxgv_gen_jsfile", "3", "a:CommonFunctions|JSFileName", "a:yes|" + files[2], "r:s:")
    checks.equal("two calls handled, each 1", [l for l in first if l.startswith("1 ")], ["1 1 1", "1 1 1"])
    checks.equal("fresh call handled", [l for l in fresh if l.startswith("1 ")], ["1 1 1"])
    empty = host("--call", "kxgv_gen_jsfile", "3", "a:CommonFunctions", "a:yes", "r:s:")
    checks.true("empty name: -1 and its message %r" % empty,
                "1 1 -1" in empty and any("Output File Name Cannot be empty" in l for l in empty))
    bad = host("--call", "kxgv_gen_jsfile", "3", "a:JSFileName", "a:" + os.path.join(tmp, "no", "x.js"), "r:s:")
    checks.true("unopenable file: its message %r" % bad, any("Could not open Output File" in l for l in bad))
    for path in files:
        checks.true("written: %s" % path, os.path.isfile(path) and os.path.getsize(path) > 0)
    if all(os.path.isfile(p) for p in files):
        data = [open(p, "rb").read() for p in files]
        checks.true("client events written by the first call", data[0] != data[1])
        checks.true("the second call starts from the initial options", data[1] == data[2])
        node = shutil.which("node") or shutil.which("nodejs")
        checks.true("node found", node is not None)
        for path in files:
            proc = subprocess.run([node, "--check", path], stdout=subprocess.PIPE, stderr=subprocess.PIPE)
            checks.equal("node parses %s: %s" % (os.path.basename(path), proc.stderr.decode()[:200]),
                         proc.returncode, 0)


def alone(test):
    def part():
        with temp_dir() as tmp:
            test(tmp)
    return part


run_share(alone(session), alone(band_rows), alone(publisher), alone(group_row), alone(script_file))

checks.done()
