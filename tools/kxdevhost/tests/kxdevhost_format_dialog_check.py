# kx_add_test: DATABASE FOCUS SCREEN
"""The display format dialog and the stored-format exports of gvdesign.dll, found by name
(kxdevhost --dlg format, --shformat load and get), over the formats stored in a database
(kxcatfmt) on SQLite and, with the test cluster, on PostgreSQL; the IDE's connection
from the settings file ([Database] ConnectString). Through the watcher: the kind list, the
stored formats and their heading, a line chosen, the test and its refusals (a box, the dialog
still open, the focus on the format), OK with a kind chosen ("d," and the format), Cancel,
an empty format; the dialog on a real screen with the test drawn in red, read by Pillow;
random formats typed are taken or refused with a box.
Without a connection no dialog shows and nothing is loaded."""
import glob
import os
import random
import sqlite3
import subprocess

from PIL import Image

import kxcheck
from kxcheck import Checks, run, temp_dir

checks = Checks()
root = "Software\\KxdevhostFormatDialog\\%d" % os.getpid()

FORMATS = [("dollars", 81, "$#,##0.00"), ("percent", 81, "0.0%"), ("iso", 82, "yyyy-mm-dd"),
           ("quote's", 80, "@@'@"), ("accounting", 81, "#,##0;(#,##0)")]


def host(ini, *args):
    _, out = run("kxdevhost", "--reg-root", root, "--ini", ini, *args)
    return [line.rstrip() for line in out.splitlines() if line.strip()]


def settings(folder, connect):
    ini = os.path.join(folder, "kx_%d.ini" % abs(hash(connect)))
    with open(ini, "w") as f:
        f.write("[Database]\nConnectString=ConnectString='%s'\n" % connect)
    return ini


def exports(label, ini):
    """The two exports over the stored formats, in one run."""
    lines = host(ini, "--shformat", "load", "81", "--shformat", "load", "80", "--shformat", "get", "2",
                 "--shformat", "get", "4", "--shformat", "get", "1", "--shformat", "get", "3", "--shformat", "get", "5")
    checks.equal(f"{label}: numbers into a combo box, by name", lines[:4],
                 ["3", "item #,##0;(#,##0)", "item $#,##0.00", "item 0.0%"])
    checks.equal(f"{label}: strings into a combo box", lines[4:6], ["1", "item @@'@"])
    checks.equal(f"{label}: choice lists by data type", lines[6:],
                 ["Items=accounting|dollars|percent\\tValues=#,##0;(#,##0)|$#,##0.00|0.0%",
                  "Items=iso\\tValues=yyyy-mm-dd", "Items=quote's\\tValues=@@'@",
                  "Items=[General]\\tValues=[General]", "Items=[General]\\tValues=[General]"])


def dialog(label, ini, folder):
    """The dialog through the watcher."""
    picture = os.path.join(folder, "format.bmp")
    lines = host(ini, "--dialog",
                 "?115;?117*;?120*;120#1;?117*;?115;117#1;?111;112=2024-02-29;113;?116;112=2023-02-30;113;?focus;"
                 "112=2023-13-01;113;?116;1",
                 "--dlg", "format", "-1", "-",
                 "--dialog", "?120*;?111;111=[NOSUCH];1;?focus;111=0.00' x';1", "--dlg", "format", "81", "#,##0",
                 "--dialog", "111=0.00;2", "--dlg", "format", "81", "0",
                 "--dialog", "?111;1", "--dlg", "format", "84", "-",
                 "--dialog", "111=[RED]#,##0;112=123456789;113;?116;!Z:" + picture.replace("/", "\\") + ";2",
                 "--dlg", "format", "81", "-")
    checks.equal(f"{label}: a kind chosen, a stored format taken, the test and its refusals", lines[:15], [
        "DIALOG: Display Number Formats",
        "115: Name       Format",
        "117: accounting #,##0;(#,##0)\tdollars    $#,##0.00\tpercent    0.0%",
        "120: date\tdatetime\tnumber\tstring\ttime",
        "117: iso yyyy-mm-dd",
        "115: Name Format",
        "111: yyyy-mm-dd",
        "116: 2024-02-29",
        "box Graph|Day is not within proper range for month.",
        "focus: 111",
        "box Graph|Month is not within proper range.",
        "116: 2024-02-29",
        "1",
        "text d,yyyy-mm-dd",
        "DIALOG: Display Number Formats",
    ])
    checks.equal(f"{label}: a fixed kind, a bad format refused, the dialog still open", lines[15:20], [
        "120: date\tdatetime\tnumber\tstring\ttime",
        "111: #,##0",
        "box Graph|The format is not valid for the Number data type:\\n\\n[NOSUCH]",
        "focus: 111",
        "1",
    ])
    checks.equal(f"{label}: the format with its apostrophes, Cancel, an empty format", lines[20:], [
        "text 0.00' x'",
        "DIALOG: Display Number Formats", "0", "text -",
        "DIALOG: Display Datetime Formats", "111:", "1", "text",
        "DIALOG: Display Number Formats", "116: 123,456,789", "0", "text -",
    ])
    # The picture: the nine digits drawn in red on the button face.
    with Image.open(picture) as image:
        rgb = image.convert("RGB")
        red = sum(1 for p in rgb.getdata() if p == (255, 0, 0))
        checks.true(f"{label}: the test's result drawn in red ({red} pixels)", 30 < red < 2000)


def fuzz(ini):
    """Random formats typed and OK pressed: each is taken as typed or refused with a box
    (then Cancel), whatever the kind."""
    rng = random.Random(108)
    alphabet = "0#,.'\"~[]@!%$ ymdhs\\()-/"
    args, cases = [], []
    for _ in range(6):
        text = "".join(rng.choice(alphabet) for _ in range(rng.randint(1, 14)))
        kind = rng.choice(["80", "81", "82", "83", "84"])
        cases.append(text)
        args += ["--dialog", "111=%s;1;2" % text, "--dlg", "format", kind, "-"]
    lines = host(ini, *args)
    results = [line for line in lines if line.startswith(("text ", "box "))]
    at = 0
    for text in cases:
        if at < len(results) and results[at].startswith("box "):
            checks.equal("random format %r refused, then cancelled" % text, results[at + 1:at + 2], ["text -"])
            at += 2
        else:
            checks.equal("random format %r taken" % text, results[at:at + 1], ["text " + text.rstrip()])
            at += 1


def sqlite_part(folder):
    database = os.path.join(folder, "formats.db")
    with sqlite3.connect(database) as db:
        db.execute("create table kxcatfmt (kxf_name varchar(40), kxf_frmt varchar(254), kxf_type integer, "
                   "kxf_cntr integer)")
        db.executemany("insert into kxcatfmt (kxf_name, kxf_type, kxf_frmt) values (?, ?, ?)", FORMATS)
    ini = settings(folder, "DRIVER=SQLite3;Database=%s" % database)
    exports("SQLite", ini)
    dialog("SQLite", ini, folder)
    fuzz(ini)
    # A database without the catalogue: no format of any kind, the default list.
    empty = os.path.join(folder, "empty.db")
    sqlite3.connect(empty).close()
    bare = settings(folder, "DRIVER=SQLite3;Database=%s" % empty)
    checks.equal("no catalogue", host(bare, "--shformat", "load", "81", "--shformat", "get", "2"),
                 ["0", "Items=[General]\\tValues=[General]"])
    # No connection: no dialog, nothing loaded.
    broken = settings(folder, "DRIVER=NoSuchDriver;Database=%s" % os.path.join(folder, "none.db"))
    checks.equal("no connection", host(broken, "--dialog", "?111;1", "--dlg", "format", "81", "0",
                                       "--shformat", "load", "81", "--shformat", "get", "2"),
                 ["0", "text -", "0", "Items=[General]\\tValues=[General]"])


def postgresql_part(folder):
    pg = kxcheck.postgresql("PostgreSQL formats")
    if not pg:
        return
    parts = {k.lower(): v for k, v in (p.split("=", 1) for p in pg["connect"].split(";") if "=" in p)}
    psql = sorted(glob.glob("/usr/lib/postgresql/*/bin/psql"))[-1]
    base = [psql, "-X", "-q", "-v", "ON_ERROR_STOP=1", "-h", parts.get("server", "127.0.0.1"),
            "-p", parts.get("port", "5432"), "-U", pg.get("user", ""), "-d", parts.get("database", "")]
    env = dict(os.environ, PGPASSWORD=pg.get("password", ""), PGCLIENTENCODING="UTF8")
    values = ", ".join("('%s', %d, '%s')" % (n.replace("'", "''"), k, f.replace("'", "''")) for n, k, f in FORMATS)
    subprocess.run(base + ["-c", "drop table if exists kxcatfmt; "
                           "create table kxcatfmt (kxf_name varchar(40), kxf_frmt varchar(254), "
                           "kxf_type integer, kxf_cntr integer); "
                           "insert into kxcatfmt (kxf_name, kxf_type, kxf_frmt) values " + values],
                   env=env, check=True, capture_output=True)
    try:
        ini = settings(folder, "%s;UID=%s;PWD=%s" % (pg["connect"], pg["user"], pg["password"]))
        exports("PostgreSQL", ini)
        checks.equal("PostgreSQL: the dialog's stored numbers",
                     host(ini, "--dialog", "?117*;2", "--dlg", "format", "81", "-")[1:2],
                     ["117: accounting #,##0;(#,##0)\tdollars    $#,##0.00\tpercent    0.0%"])
    finally:
        subprocess.run(base + ["-c", "drop table if exists kxcatfmt"], env=env, capture_output=True)


with temp_dir() as tmp:
    sqlite_part(tmp)
    postgresql_part(tmp)

checks.done()
