"""Database profiles of a check's own, written where the IDE's database profile store reads
them: HKCU\\ROOT\\DatabaseProfiles\\Korvexstudio, one key per profile and the store's settings
("MRUProfile", "SharedIni") as its values. The check hands ROOT to kxdevhost (--reg-root ROOT,
see args()) and removes it at the end (delete())."""
import atexit
import os
import subprocess
import tempfile

from kxcheck import WINE_RUN, windows_path

_serial = [0]


def new_root(tag):
    """A registry root no other check shares; removed when the check ends."""
    _serial[0] += 1
    root = "Software\\KxTests\\%s%d_%d" % (tag, os.getpid(), _serial[0])
    atexit.register(delete, root)
    return root


def args(root):
    """kxdevhost's arguments that make it use the root."""
    return ["--reg-root", root]


# The secret rows of a database profile, in the store's order: whole values, and the text
# after a marker of "DBParm" up to a stop character.
_SECRETS = [("dbparm", "PWD=", ";'"), ("dbparm", "pwd=", ";'"), ("dbparm", "EncryptionPass='", "'"),
            ("dbparm", "PoolPwd='", "'"), ("dbparm", "DS_Password='", "'"), ("databasepassword", None, None),
            ("logpassword", None, None), ("password", None, None)]


def _encode0(text):
    """A secret as a profile stored without the "NewLogic" marker holds it."""
    return "".join("%02x" % ((ord(c) & 0xFF) ^ 0xA5) for c in text)


def stored_form(name, value):
    """The value as the registry holds it in a profile without "NewLogic": its secret encoded."""
    for prop, marker, stops in _SECRETS:
        if name.lower() != prop:
            continue
        if marker is None:
            return _encode0(value)
        at = value.find(marker)
        if at < 0:
            continue
        begin = at + len(marker)
        end = begin
        while end < len(value) and value[end] not in stops:
            end += 1
        return value[:begin] + _encode0(value[begin:end]) + value[end:]
    return value


def _quoted(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def write(root, profiles, settings=None):
    """Stores {name: {property: text}} (each profile's earlier values gone, secrets encoded as
    a profile without "NewLogic" keeps them) and the settings {name: text} below the root."""
    store = "HKEY_CURRENT_USER\\%s\\DatabaseProfiles\\Korvexstudio" % root
    lines = ["Windows Registry Editor Version 5.00", "", "[%s]" % store]
    lines += ["%s=%s" % (_quoted(k), _quoted(v)) for k, v in (settings or {}).items()]
    for name, properties in profiles.items():
        lines += ["", "[-%s\\%s]" % (store, name), "[%s\\%s]" % (store, name)]
        lines += ["%s=%s" % (_quoted(k), _quoted(stored_form(k, v))) for k, v in properties.items()]
    fd, path = tempfile.mkstemp(suffix=".reg")
    with os.fdopen(fd, "wb") as f:
        f.write(("\r\n".join(lines) + "\r\n").encode("utf-16"))
    proc = subprocess.run([WINE_RUN, "reg", "import", windows_path(path)], stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE)
    os.unlink(path)
    if proc.returncode != 0:
        raise AssertionError("reg import failed: %s" % proc.stderr.decode("utf-8", "replace"))


def query(root, profile=None):
    """{value name: text} of the store's key or of one profile's key, as `wine reg query` lists them."""
    key = "HKCU\\%s\\DatabaseProfiles\\Korvexstudio" % root + ("\\" + profile if profile else "")
    proc = subprocess.run([WINE_RUN, "reg", "query", key], stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    values = {}
    for line in proc.stdout.decode("utf-8", "replace").splitlines():
        parts = line.strip().split(None, 2)
        if len(parts) >= 2 and parts[1].startswith("REG_"):
            values[parts[0]] = parts[2] if len(parts) > 2 else ""
    return values


def delete(root):
    subprocess.run([WINE_RUN, "reg", "delete", "HKCU\\" + root, "/f"], stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)
