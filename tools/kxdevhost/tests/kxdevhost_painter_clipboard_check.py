"""Deleting, cutting, pasting and duplicating the painter's controls through kxdevhost, each
result saved and compiled back by gvtool: Delete, Undo and Redo with the Edit menu's texts;
a copy pasted twice over the copied control; Duplicate; Cut. Then the clipboard across two
kxdevhost processes: A copies; B sees "PGVCLIP170" holding A's process id, and B's Paste
adds nothing and shows status 3233; once A has closed, the format is gone."""
# kx_add_test: CLIPBOARD FOCUS
import os
import subprocess
import time

from kxcheck import BIN, Checks, WINE_RUN, run, temp_dir

checks = Checks()
root = "Software\\KxdevhostPainterClipboard\\%d" % os.getpid()
WM_COMMAND = "273"
SELECT_TEXT, SELECT_ALL = "3037", "1268"
CUT, COPY, PASTE, DELETE, DUPLICATE, UNDO, REDO = "1260", "1262", "1264", "1266", "20027", "1258", "1348"

REPORT = ("release 17;\r\ngridvale(units=1 processing=0)\r\nheader(height=40)\r\ndetail(height=20)\r\n"
          "summary(height=0)\r\nfooter(height=0)\r\ntable(column=(type=long name=a dbname=\"t.a\") "
          "retrieve=\"select a from t\")\r\n"
          "text(band=header text=\"Heading\" x=\"3\" y=\"2\" height=\"12\" width=\"60\" name=t_x)\r\n"
          "rectangle(band=header x=\"80\" y=\"1\" height=\"14\" width=\"20\" name=r_1)\r\n"
          "column(band=detail id=1 x=\"5\" y=\"1\" height=\"14\" width=\"30\" name=a)\r\n")


def command(cid):
    return ["--send", "frame", WM_COMMAND, cid]


def painter(*args):
    _, out = run("kxdevhost", "--reg-root", root, *args)
    return out.splitlines()


def describe(report, *requests):
    args = [report]
    for request in requests:
        args += ["-d", request]
    _, out = run("gvtool", *args)
    return out.splitlines()


with temp_dir() as tmp:
    source = os.path.join(tmp, "edit.srd")
    with open(source, "wb") as f:
        f.write(b"\xff\xfe" + REPORT.encode("utf-16-le"))

    # Delete, Undo and Redo with the menu's texts; the report saved after each.
    deleted, undone, redone = (os.path.join(tmp, n) for n in ("deleted.srd", "undone.srd", "redone.srd"))
    lines = painter("--painter", "report", source, *command(SELECT_TEXT), *command(DELETE), "--menu", UNDO,
                    "--save-as-file", deleted, *command(UNDO), "--menu", REDO, "--menu", UNDO,
                    "--save-as-file", undone, *command(REDO), "--save-as-file", redone)
    menus = [line for line in lines if line.startswith(("enabled", "grayed"))]
    checks.equal("Edit menu after Delete, Undo", menus,
                 ["enabled &Undo Control Delete\\tCtrl+Z", "enabled &Redo Control Delete\\tCtrl+Y",
                  "grayed Cannot &Undo\\tCtrl+Z"])
    checks.equal("deleted", describe(deleted, "t_x.text", "r_1.x", "a.x"), ["!", "80", "5"])
    checks.equal("undone", describe(undone, "t_x.text", "t_x.x", "t_x.y", "t_x.width", "t_x.height"),
                 ["Heading", "3", "2", "60", "12"])
    checks.equal("redone", describe(redone, "t_x.text", "r_1.x"), ["!", "80"])

    # A copy pasted twice lies over the copied control (the Edit menu offers Paste once the
    # copy is on the clipboard); Duplicate; Cut of the duplicate.
    pasted = os.path.join(tmp, "pasted.srd")
    lines = painter("--painter", "report", source, *command(SELECT_TEXT), *command(COPY), "--menu", PASTE,
                    *command(PASTE), *command(PASTE), "--save-as-file", pasted)
    checks.equal("Paste offered after Copy", [line for line in lines if line.startswith(("enabled", "grayed"))],
                 ["enabled &Paste\\tCtrl+V"])
    checks.equal("pasted twice", describe(pasted, "t_1.text", "t_1.x", "t_1.y", "t_2.text", "t_2.width",
                                          "t_x.text"),
                 ["Heading", "3", "2", "Heading", "60", "Heading"])
    duplicated = os.path.join(tmp, "duplicated.srd")
    cut = os.path.join(tmp, "cut.srd")
    uncut = os.path.join(tmp, "uncut.srd")
    painter("--painter", "report", source, *command(SELECT_ALL), *command(DUPLICATE),
            "--save-as-file", duplicated)
    checks.equal("duplicated", describe(duplicated, "t_1.text", "r_2.x", "r_2.height", "a_1.x", "t_x.text"),
                 ["Heading", "80", "14", "5", "Heading"])
    # The duplicates, still selected, are cut; Undo brings them back.
    painter("--painter", "report", source, *command(SELECT_ALL), *command(DUPLICATE), *command(CUT),
            "--save-as-file", cut, *command(UNDO), "--save-as-file", uncut)
    checks.equal("cut", describe(cut, "t_1.text", "r_2.x", "a_1.x", "t_x.text", "r_1.x"),
                 ["!", "!", "!", "Heading", "80"])
    checks.equal("cut undone", describe(uncut, "t_1.text", "r_2.x", "a_1.x", "t_x.text"),
                 ["Heading", "80", "5", "Heading"])

    # Across processes: A copies and waits; B looks at the clipboard and pastes.
    copied, finished = os.path.join(tmp, "copied"), os.path.join(tmp, "finished")
    a = subprocess.Popen([WINE_RUN, os.path.join(BIN, "kxdevhost.exe"), "--reg-root", root, "--pid",
                          "--painter", "report", source, *command(SELECT_TEXT), *command(COPY),
                          "--touch", copied, "--wait-file", finished, "120"],
                         stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    try:
        for _ in range(600):
            if os.path.exists(copied) or a.poll() is not None:
                break
            time.sleep(0.2)
        other = os.path.join(tmp, "other.srd")
        b = painter("--status-lines", "--pid", "--clip-formats", "--clip-data", "PGVCLIP170",
                    "--painter", "report", source, *command(PASTE), "--save-as-file", other)
    finally:
        open(finished, "w").close()
        out, _ = a.communicate(timeout=120)
    a_lines = out.decode("utf-8", "replace").replace("\r\n", "\n").splitlines()
    a_pid = int(a_lines[0])
    checks.true("A copied and waited: %r" % a_lines, "waited" in a_lines)
    checks.true("B is another process", int(b[0]) != a_pid)
    checks.true("PGVCLIP170 on the clipboard: %r" % b[1], "PGVCLIP170" in b[1].split(" "))
    checks.equal("the block holds A's id", b[2], a_pid.to_bytes(4, "little").hex())
    checks.true("status 3233 shown: %r" % b, any(line.startswith("status 3233 error|Cannot copy/paste") for line in b))
    checks.equal("B's paste added nothing", describe(other, "t_1.text", "t_x.text"), ["!", "Heading"])

    after = painter("--clip-formats", "--clip-data", "PGVCLIP170")
    checks.true("the format is gone after A closed: %r" % after, "PGVCLIP170" not in after[0].split(" "))
    checks.equal("no block after A closed", after[1], "none")

checks.done()
