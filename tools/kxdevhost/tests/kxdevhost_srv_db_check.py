# kx_add_test: FOCUS
"""The database profile store of kxsrvsupport as kxdevhost --srv db drives it, with a registry
root of the check's own: a profile saved and read back with `wine reg query` (the "NewLogic"
marker "HBX", passwords encrypted, only the part after "PWD=" of the parameters coded), alias
look-ups, settings and shared names, and profile files exported and imported: Python's
configparser reads an exported UTF-16 file (secrets encrypted, or in clear after `plain 1`),
a single-byte file stays single-byte with its other sections, and an import gives the same
plain password back; the database tools' profile editor adds and edits a stored profile
(a DBMS without an interface opens no editor), and the set-up dialog lists the names."""
import configparser
import os

import db_profiles_reg
from kxcheck import Checks, run, temp_dir, windows_path

checks = Checks()
ROOT = db_profiles_reg.new_root("srvdb")
PASSWORD = "s3cr3t-Db7"
PARM = "ConnectString='DSN=books;UID=ann;PWD=inner-9';Timeout=5"


def srv(*operations, dialog=None):
    """kxdevhost's output lines for the --srv db operations (each a list of words)."""
    args = db_profiles_reg.args(ROOT) + (["--dialog", dialog] if dialog is not None else [])
    for operation in operations:
        args += ["--srv", "db", *operation]
    _, out = run("kxdevhost", *args)
    return [line.rstrip() for line in out.splitlines() if line.strip()]


def parsed(path, encoding):
    config = configparser.ConfigParser(interpolation=None, delimiters=("=",), strict=False)
    config.optionxform = str
    with open(path, encoding=encoding) as f:
        config.read_file(f)
    return config


# The store's key exists (the product key must), no profile yet.
db_profiles_reg.write(ROOT, {})
checks.equal("no profiles", srv(["names"]), ["0x80000003"])

checks.equal("a profile saved", srv(["create", "Lite"], ["set", "DBMS", "ODBC"], ["set", "LogPassword", PASSWORD],
                                    ["set", "DBParm", PARM], ["set", "Database", "books"], ["save", "0"]),
             ["0x00000000"] * 6)
stored = db_profiles_reg.query(ROOT, "Lite")
checks.equal("the marker", stored.get("NewLogic"), "HBX")
checks.true("the password is not stored in clear: %r" % stored,
            PASSWORD not in str(stored) and "inner-9" not in str(stored) and stored.get("LogPassword"))
checks.true("only the password of the parameters is coded: %r" % stored.get("DBParm"),
            stored.get("DBParm", "").startswith("ConnectString='DSN=books;UID=ann;PWD=")
            and stored.get("DBParm", "").endswith("';Timeout=5"))
checks.equal("a second save without replace", srv(["create", "Lite"], ["save", "0"]), ["0x00000000", "0x80000000"])

checks.equal("read back plain, aliases from the parameters", srv(
    ["open", "Lite"], ["get", "LogPassword"], ["get", "2", "UserId"], ["get", "2", "Password"], ["get", "2", "DSN"],
    ["get", "Missing"]),
    ["0x00000000", "0x00000000 " + PASSWORD, "0x00000000 ann", "0x00000000 inner-9", "0x00000000 books",
     "0x80000001"])
checks.equal("settings", srv(["setmru", "Lite"], ["mru"], ["setting", "Nothing"]),
             ["0x00000000", "0x00000000 Lite", "0x80070002"])

with temp_dir() as folder:
    exported = os.path.join(folder, "exported.ini")
    checks.equal("export", srv(["export", "Lite", exported, "1", "1"]), ["0x00000000"])
    with open(exported, "rb") as f:
        checks.equal("a new file is UTF-16 with its mark", f.read(2), b"\xff\xfe")
    config = parsed(exported, "utf-16")
    checks.equal("configparser reads the list", config.get("DBMS_PROFILES", "Profiles"), "Lite")
    checks.equal("and the profile's section", (config.get("Profile Lite", "DBMS"), config.get("Profile Lite",
                 "Database"), config.get("Profile Lite", "NewLogic")), ("ODBC", "books", "HBX"))
    checks.true("the exported password is encrypted", config.get("Profile Lite", "LogPassword") not in ("", PASSWORD))
    checks.equal("an export of a listed name without replace", srv(["export", "Lite", exported, "0", "1"]),
                 ["0x80000000"])

    checks.equal("the shared names follow the stored ones", srv(["setting", "SharedIni", windows_path(exported)],
                 ["names"], ["filenames", exported]),
                 ["0x00000000", "Lite", "Lite (Shared)", "0x00000000", "Lite", "0x00000000"])
    checks.equal("a shared profile is read from the file and not saved",
                 srv(["open", "Lite (Shared)"], ["get", "LogPassword"], ["save", "1"], ["delete", "Lite (Shared)"]),
                 ["0x00000000", "0x00000000 " + PASSWORD, "0x80004005", "0x80004005"])

    plain = os.path.join(folder, "plain.ini")
    checks.equal("a plain export", srv(["plain", "1"], ["export", "Lite", plain, "1", "0"]), ["0x00000000"] * 2)
    config = parsed(plain, "utf-16")
    checks.equal("the plain export holds the password in clear, the section without prefix",
                 (config.get("Lite", "LogPassword"), config.get("Lite", "DBParm")), (PASSWORD, PARM))

    ansi = os.path.join(folder, "app.ini")
    with open(ansi, "w", encoding="ascii", newline="") as f:
        f.write("[Application]\r\nTitle=Books\r\n[DBMS_PROFILES]\r\nProfiles=Other\r\n")
    checks.equal("an export into a single-byte file", srv(["export", "Lite", ansi, "0", "1"]), ["0x00000000"])
    with open(ansi, "rb") as f:
        raw = f.read()
    checks.true("the file stays single-byte", raw[:2] != b"\xff\xfe" and b"\x00" not in raw)
    config = parsed(ansi, "ascii")
    checks.equal("its other sections stay and the name joins the list",
                 (config.get("Application", "Title"), config.get("DBMS_PROFILES", "Profiles"),
                  config.get("Profile Lite", "DBMS")), ("Books", "Other, Lite", "ODBC"))

    checks.equal("import after delete", srv(["delete", "Lite"], ["import", "Lite", exported, "0", "1"], ["open", "Lite"],
                                            ["get", "LogPassword"], ["get", "DBParm"]),
                 ["0x00000000", "0x00000000", "0x00000000", "0x00000000 " + PASSWORD, "0x00000000 " + PARM])
    checks.equal("import of a stored name without replace", srv(["import", "Lite", exported, "0", "1"]),
                 ["0x80000000"])
    stored = db_profiles_reg.query(ROOT, "Lite")
    checks.true("the imported password is stored encrypted: %r" % stored, PASSWORD not in str(stored))

# The profile editor: a new profile typed in and stored (its password encrypted), an
# existing one edited keeping what the editor does not show, a cancel, a DBMS without an
# interface answered without an editor.
out = srv(["add", "ODBC"], ["open", "Typed"], ["get", "LogPassword"], ["get", "DBMS"],
          dialog="5371=Typed;5373=orders;5376=typed-pw;5377=ConnectString='DSN=orders';1")
checks.equal("the editor adds a profile", [line for line in out if not line.startswith("DIALOG")],
             ["1", "0x00000000", "0x00000000 typed-pw", "0x00000000 ODBC"])
checks.true("the typed password is stored encrypted", "typed-pw" not in str(db_profiles_reg.query(ROOT, "Typed")))
out = srv(["edit", "Typed"], ["open", "Typed"], ["get", "Database"], ["get", "DBParm"],
          dialog="5373=renamed;1")
checks.equal("the editor edits a stored profile", [line for line in out if not line.startswith("DIALOG")],
             ["1", "0x00000000", "0x00000000 renamed", "0x00000000 ConnectString='DSN=orders'"])
out = srv(["edit", "Typed"], dialog="5373=dropped;2")
checks.equal("a cancelled editor", [line for line in out if not line.startswith("DIALOG")], ["0"])
checks.equal("a DBMS without an interface opens no editor", srv(["add", "SYC"]), ["1"])
out = srv(["dialog"], dialog="?5361*;2")
checks.true("the set-up dialog lists the store's names: %r" % out, "5361: Lite\tTyped" in out)

db_profiles_reg.delete(ROOT)
checks.done()
