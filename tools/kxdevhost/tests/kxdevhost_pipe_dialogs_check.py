# kx_add_test: FOCUS
"""The New Data Pipeline dialog of the pipeline painter, worked as a user does through
kxdevhost's --dialog over SQLite profiles of a settings file: a remembered Stored Procedure
kind while stored procedures are not offered opens on Quick Select with three buttons, an
OK whose destination cannot connect keeps the dialog open yet writes the kind shown, and
an OK with a shared destination profile makes the SQL painter's SELECT the source of a new
pipeline (its entry text naming both profiles). The source's set-up dialog refuses a name the
settings file cannot hold, saves new and edited profiles and connects the chosen one. The
dialog's pictures are read from the
picture the dialog script takes: the shared profile's mark drawn, no magenta left, the
Stored Procedure button's picture only when procedures are offered. With KX_SHOTS set to a
folder the pictures are kept there."""
import os
import shutil
import sqlite3
import struct

import db_profiles_reg
import kxcheck

c = kxcheck.Checks()

MAGENTA = (0xFF, 0x00, 0xFF)
SHARED_MARK = (0xF0, 0x80, 0x20)  # the heads of the shared-profile mark
GEAR = (0xC0, 0x30, 0x30)  # the gear of the Stored Procedure picture


def colours(path):
    """The set of (r, g, b) colours of a 24-bit BMP."""
    with open(path, "rb") as f:
        data = f.read()
    offset = struct.unpack("<I", data[10:14])[0]
    width, height = struct.unpack("<ii", data[18:26])
    bits = struct.unpack("<H", data[28:30])[0]
    assert bits == 24, bits
    stride = (width * 3 + 3) & ~3
    found = set()
    for y in range(abs(height)):
        row = data[offset + y * stride:offset + y * stride + width * 3]
        for x in range(0, len(row), 3):
            found.add((row[x + 2], row[x + 1], row[x]))
    return found


def keep(path):
    if os.environ.get("KX_SHOTS"):
        shutil.copy(path, os.path.join(os.environ["KX_SHOTS"], "pipe_new_dialog_" + os.path.basename(path)))


def setting(ini, key):
    with open(ini, "rb") as f:
        raw = f.read()
    text = raw.decode("utf-16") if raw[:2] in (b"\xff\xfe", b"\xfe\xff") else raw.decode("latin-1")
    values = [line.split("=", 1)[1].strip() for line in text.splitlines() if line.lower().startswith(key.lower() + "=")]
    return values[0] if values else None


with kxcheck.temp_dir() as folder:
    source_db = os.path.join(folder, "source.db")
    team_db = os.path.join(folder, "team.db")
    with sqlite3.connect(source_db) as db:
        db.execute("CREATE TABLE orders (id INTEGER PRIMARY KEY, note VARCHAR(20))")
        db.execute("INSERT INTO orders VALUES (1, 'one')")
    sqlite3.connect(team_db).close()

    roots = {}

    def settings(name, kind, procedures):
        """The settings file of one run, and its profile store (a registry root of its own):
        lite current, broken, and team (Shared) from the shared profile file."""
        ini = os.path.join(folder, name)
        with open(ini, "w", newline="") as f:
            f.write("[Database]\r\npipeline_default_source=%d\r\nPipelineProcedures=%d\r\n" % (kind, procedures))
        shared = os.path.join(folder, "shared-" + name)
        with open(shared, "w", newline="") as f:
            f.write("[DBMS_PROFILES]\r\nProfiles=team\r\n[Profile team]\r\nDBMS=ODBC\r\n"
                    "DBParm=ConnectString='DRIVER=SQLite3;Database=%s'\r\n" % team_db)
        roots[ini] = db_profiles_reg.new_root("pipedlg")
        db_profiles_reg.write(roots[ini], {
            "lite": {"DBMS": "ODBC", "DBParm": "ConnectString='DRIVER=SQLite3;Database=%s'" % source_db},
            "broken": {"DBMS": "ODBC", "DBParm": "ConnectString='DRIVER=NoSuchDriver'"}},
            {"MRUProfile": "lite", "SharedIni": kxcheck.windows_path(shared)})
        return ini

    # A remembered Stored Procedure kind without procedures offered: Quick Select, three
    # buttons; OK with a destination that cannot connect stays open and writes the kind.
    ini = settings("three.ini", 3, 0)
    shot = os.path.join(folder, "three.bmp")
    _, out = kxcheck.run("kxdevhost", "--ini", kxcheck.windows_path(ini), *db_profiles_reg.args(roots[ini]), "--dialog",
                         "!%s;?307*;?308*;308=broken;1;?focus;2" % kxcheck.windows_path(shot),
                         "--painter", "pipeline", "new", "--pipe", "state", "--close", check=False, timeout=120)
    lines = out.splitlines()
    c.true("the dialog was shown: " + out[-400:], "DIALOG: New Data Pipeline" in lines)
    c.true("both lists hold every profile, shared ones with their suffix",
           "307: broken\tlite\tteam (Shared)" in lines and "308: broken\tlite\tteam (Shared)" in lines)
    c.true("the refused destination is reported: " + out[-400:],
           any(line.startswith("box Data Pipeline|Could not connect to the database:") for line in lines))
    c.true("the dialog stayed open after the failed OK (its focus still read)",
           any(line.startswith("focus: ") for line in lines))
    c.equal("the kind shown (Quick Select) is written even though OK failed",
            setting(ini, "pipeline_default_source"), "4")
    state = [line for line in lines if line.startswith("option=")]
    c.true("cancelled: the pipeline stays untitled without a source: %r" % state,
           len(state) == 1 and "modified=0" in state[0] and "untitled=1" in state[0])
    keep(shot)
    seen = colours(shot)
    c.true("the shared profile's mark is drawn", SHARED_MARK in seen)
    c.true("no magenta is left in the dialog's pictures", MAGENTA not in seen)
    c.true("the Stored Procedure button is hidden", GEAR not in seen)

    # Procedures offered, SQL Select remembered: four buttons; OK with the shared profile as
    # destination connects it, and the SQL painter's SELECT becomes the source.
    ini = settings("four.ini", 1, 1)
    shot = os.path.join(folder, "four.bmp")
    _, out = kxcheck.run("kxdevhost", "--ini", kxcheck.windows_path(ini), *db_profiles_reg.args(roots[ini]), "--sql-answer",
                         "SELECT id, note FROM orders", "--dialog",
                         "!%s;308=team (Shared);1" % kxcheck.windows_path(shot), "--painter", "pipeline", "new",
                         "--pipe", "state", "--pipe", "syntax", "--close", check=False, timeout=120)
    lines = out.splitlines()
    c.true("no message before the new definition (only the close's save prompt): " + out[-400:],
           [line for line in lines if line.startswith("box ")] == ["box Data Pipeline|Save changes to\\r\\n(Untitled)?"])
    c.equal("SQL Select stays remembered", setting(ini, "pipeline_default_source"), "1")
    state = [line for line in lines if line.startswith("option=")]
    c.true("the SELECT made a definition: %r" % state,
           len(state) == 1 and "modified=1" in state[0] and "commit=100" in state[0])
    syntax = "\n".join(line for line in lines if "profile" in line or "statement" in line)
    c.true("the entry text names both profiles and the statement: " + syntax,
           'sourceprofile "lite"' in syntax and 'destinationprofile "team (Shared)"' in syntax
           and "SELECT id, note FROM orders" in syntax)
    keep(shot)
    seen = colours(shot)
    c.true("the Stored Procedure button shows its picture", GEAR in seen)
    c.true("no magenta with four buttons either", MAGENTA not in seen)

    # The set-up dialog of the source's "&Setup..." (8101): a name the profile store cannot
    # hold is refused, a new profile is saved, an edited one keeps its connect text, and
    # Connect makes the chosen profile current and connects it.
    ini = settings("setup.ini", 1, 1)
    _, out = kxcheck.run("kxdevhost", "--ini", kxcheck.windows_path(ini), *db_profiles_reg.args(roots[ini]), "--dialog",
                         "2|5362=a]b;5367;5362=fresh;5363=ODBC;5365=Fresh One;5367;?5361*;"
                         "5361=lite;5365=Lite Two;5367;1",
                         "--painter", "pipeline", "new", "--frame-command", "8101", "--close", check=False,
                         timeout=120)
    lines = out.splitlines()
    c.true("the bad name is refused: " + out[-500:], any(
        line.startswith("box Data Pipeline|A profile name cannot be empty") for line in lines))
    c.true("the new profile is listed in the store's order, the shared one last",
           "5361: broken\tfresh\tlite\tteam (Shared)" in lines)
    c.equal("Connect succeeded (the command's answer)", [line for line in lines if line in ("0", "1")], ["0"])
    c.equal("the connected profile is current", db_profiles_reg.query(roots[ini]).get("MRUProfile"), "lite")
    fresh = db_profiles_reg.query(roots[ini], "fresh")
    c.true("the new profile's values are stored: %r" % fresh,
           fresh.get("DBMS") == "ODBC" and fresh.get("Database") == "Fresh One" and fresh.get("NewLogic") == "HBX")
    lite = db_profiles_reg.query(roots[ini], "lite")
    c.true("the edited profile keeps its connect text: %r" % lite, lite.get("Database") == "Lite Two"
           and "source.db" in lite.get("DBParm", "") and "DRIVER=SQLite3" in lite.get("DBParm", ""))
c.done()
