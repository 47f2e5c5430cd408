"""What the pipeline painter's checks share: a stored pipeline definition put together from
its columns, the settings file of a run with its database profile store (a registry root of
its own: kxdevhost takes it with reg_args) whose profiles lite and dest reach two SQLite files
(or whose one profile main reaches one), and a kxlibtool library holding one entry."""
import os
import sqlite3

import db_profiles_reg
import kxcheck

# The profile store's registry root of each settings file, by its Linux and Windows paths.
_ROOTS = {}


def _store(path, profiles, current):
    root = db_profiles_reg.new_root("pipe")
    db_profiles_reg.write(root, profiles, {"MRUProfile": current})
    _ROOTS[path] = _ROOTS[kxcheck.windows_path(path)] = root


def reg_args(ini):
    """kxdevhost's arguments that give it the profile store of the settings file."""
    return db_profiles_reg.args(_ROOTS[ini])


def _sqlite(database):
    return {"DBMS": "ODBC", "DBParm": "ConnectString='DRIVER=SQLite3;Database=%s'" % database}


def column(name, type_text, typeid, width=None, length=None, key=None, keymark=None, nullable=None, initial=None):
    """One @begin column block of a source or destination, its settings in their stored order."""
    settings = [("name", name), ("type", type_text), ("typeid", typeid), ("width", width), ("length", length),
                ("class", "21"), ("key", key), ("keymark", keymark), ("nullable", nullable), ("initial", initial)]
    return ("  @begin column\n" + "".join('    %s "%s";\n' % (k, v) for k, v in settings if v is not None) +
            "  @end;\n")


# The key column id and the text column note over the orders table, as source and destination.
SOURCE_ID = column("id", "integer", "5", length="0", key="1", keymark="1")
DESTINATION_ID = column("id", "integer", "5", length="0", key="1", initial="0")
SOURCE_NOTE = column("note", "varchar(20)", "2", width="20", length="21", nullable="1")


def destination_note(name):
    return column(name, "varchar(20)", "2", width="20", length="21", nullable="1", initial="spaces")


def definition(commit, errors, source, source_table, destination, destination_table, statement,
               keyname="orders_pkey"):
    """The text of a pipeline from the lite profile to the dest one (lines end in \\n)."""
    key = '  keyname "%s";\n' % keyname if keyname else ""
    return ('@begin pipeline\n  option "0";\n  commit "%s";\n  errors "%s";\n%s  extended "0";\n'
            '  sourceprofile "lite";\n  destinationprofile "dest";\n@end;\n' % (commit, errors, key) +
            "@begin source\n" + "".join(source) + '  table "%s";\n@end;\n' % source_table +
            "@begin destination\n" + "".join(destination) + '  table "%s";\n@end;\n' % destination_table +
            '@begin retrieve\n  statement "%s";\n@end;\n' % statement)


def utf16(text):
    """The entry's bytes: CR LF line ends, UTF-16 without a mark."""
    return text.replace("\n", "\r\n").encode("utf-16-le")


def lines_of(out, *prefixes):
    return [line for line in out.splitlines() if line.startswith(prefixes)]


def databases(folder, *statements):
    """The paths of source.db, made with the statements, and of an empty dest.db in the folder."""
    source_db = os.path.join(folder, "source.db")
    dest_db = os.path.join(folder, "dest.db")
    with sqlite3.connect(source_db) as db:
        for statement in statements:
            db.execute(statement)
    sqlite3.connect(dest_db).close()
    return source_db, dest_db


def settings(folder, source_db, dest_db, name="kx.ini", extras=0):
    """The path of a settings file whose current profile lite reaches the source file and whose
    profile dest (and the extras extra00, extra01, ...) reaches the destination file."""
    path = os.path.join(folder, name)
    open(path, "w").close()
    profiles = {"lite": _sqlite(source_db), "dest": _sqlite(dest_db)}
    profiles.update(("extra%02d" % i, _sqlite(dest_db)) for i in range(extras))
    _store(path, profiles, "lite")
    return path


def library(folder, entry, text):
    """The path of pipes.pbl, made by kxlibtool in the folder and holding the text as entry.srp."""
    path = os.path.join(folder, "pipes.pbl")
    kxcheck.run("kxlibtool", "create", kxcheck.windows_path(path))
    kxcheck.put_entry(kxcheck.windows_path(path), entry + ".srp", utf16(text))
    return path


def main_settings(folder, database):
    """The path of a settings file whose one profile, main, is current and reaches the SQLite
    file."""
    path = os.path.join(folder, "kx.ini")
    open(path, "w").close()
    _store(path, {"main": _sqlite(database)}, "main")
    return path


def unicode_library(folder, name, entry_bytes):
    """The Windows path of the Unicode library NAME that kxlibtool makes in the folder, holding
    the bytes as entry p."""
    path = kxcheck.windows_path(os.path.join(folder, name))
    kxcheck.run("kxlibtool", "create", path, "--unicode")
    kxcheck.put_entry(path, "p.srp", entry_bytes)
    return path
