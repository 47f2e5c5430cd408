"""The library painter's item lookups through kxdevhost's --libpainter record, owners and
status: the entry record of every entry type, a library, a folder, a drive and a file (its
type code, name, path, parent and open URL, the comment --itemprop reads; a folder's code
is a folder's though its type text is "Folders"); the targets that own a library, an
entry, a run-time library and a web target's file (not a file of a folder whose name only
begins with the target's folder name) in a workspace of three targets (two lists naming
one library in different case, none for a library no target lists); the status outside
the development environment and without an engine; refused URLs."""
import os

from kxcheck import Checks, put_entry, run, temp_dir, windows_path

checks = Checks()

# Item type: (type code, compiled extension or None).
TYPES = {"Application": (6, "apl"), "Gridvale": (7, "gvo"), "Function": (8, "fun"), "Project": (12, "jjj"),
         "Menu": (9, "men"), "Pipeline": (11, "pip"), "Query": (13, "qry"), "Structure": (14, "str"),
         "User Object": (15, "udo"), "Window": (16, "win"), "Proxy": (23, "xxy")}
FIELDS = ["value1", "value2", "value3", "value4", "value5", "type", "value6", "value7", "text1", "comment", "name",
          "path", "text2", "text3", "parent", "value8", "text4", "url"]


def host(*args):
    return run("kxdevhost", *args)[1].splitlines()


def unquote(text):
    out, i = "", 0
    while i < len(text):
        if text[i] == "%" and i + 2 < len(text) + 0 and len(text[i + 1:i + 3]) == 2:
            out += chr(int(text[i + 1:i + 3], 16))
            i += 3
        else:
            out += text[i]
            i += 1
    return out


def url_parts(text):
    """(service, path, {key: value}) of a URL text."""
    service, _, rest = text.partition("://")
    path, _, query = rest.partition("?")
    keys = {}
    for pair in query.split("&"):
        if pair:
            key, _, value = pair.partition("=")
            keys[unquote(key)] = unquote(value)
    return unquote(service), unquote(path), keys


def record(*args):
    """The record's fields as a dict, checked to come in the record's order."""
    lines = host(*args)
    fields = [line.split("=", 1) for line in lines if "=" in line]
    checks.equal("record fields in order " + args[-1], [name for name, _ in fields], FIELDS)
    return dict(fields)


with temp_dir() as folder:
    ws = os.path.join(folder, "ws")
    web = os.path.join(ws, "web")
    os.makedirs(web)
    libs = {}
    for name in ("shared.kxl", "only_a.kxl", "b.kxl", "alone.kxl"):
        libs[name] = os.path.join(ws, name)
        run("kxlibtool", "create", windows_path(libs[name]), "--unicode")
    runtime = os.path.join(ws, "rt.kxd")
    with open(runtime, "wb") as f:
        f.write(b"rt")
    entries = []
    for item_type, (_, extension) in TYPES.items():
        stem = "e_" + extension
        put_entry(windows_path(libs["shared.kxl"]), stem + "." + extension, b"x", "the " + item_type)
        entries.append((item_type, stem))
    page = os.path.join(web, "page.htm")
    with open(page, "w") as f:
        f.write("<p>")
    # A folder whose name begins with the web target's folder name is not inside it.
    os.makedirs(os.path.join(ws, "website"))
    beside = os.path.join(ws, "website", "page.htm")
    with open(beside, "w") as f:
        f.write("<p>")
    wsfile = os.path.join(ws, "app.kxw")
    with open(wsfile, "w") as f:
        f.write('Save Format v3.0\r\n@begin Targets\r\n "a.kxt";\r\n "b.kxt";\r\n "web\\\\c.kxt";\r\n@end;\r\n')
    targets = {"a": os.path.join(ws, "a.kxt"), "b": os.path.join(ws, "b.kxt"), "c": os.path.join(web, "c.kxt")}
    with open(targets["a"], "w") as f:
        f.write('type "KX";\r\nappname "a";\r\napplib "shared.kxl";\r\nliblist "shared.kxl;only_a.kxl";\r\n')
    with open(targets["b"], "w") as f:
        f.write('type "KX";\r\nappname "b";\r\napplib "b.kxl";\r\nliblist "b.kxl;SHARED.KXL;rt.kxd";\r\n')
    with open(targets["c"], "w") as f:
        f.write('type "WEB";\r\nappname "c";\r\n')
    dev = ["--mode", "1", "--workspace", windows_path(wsfile)]
    for key in "abc":
        dev += ["--target", windows_path(targets[key])]
    wshared = windows_path(libs["shared.kxl"])

    # ---- Entry records of every entry type: code, name with its extension, the library as
    # the record's and the parent's path, the open URL, the comment the item answers.
    for item_type, stem in entries:
        code, extension = TYPES[item_type]
        url = "kxl://" + wshared + "?object=" + stem + "&type=" + item_type
        fields = record(*dev, "--libpainter", "record", url)
        comment = host(*dev, "--sys", "item", url, "--itemprop", "-", "Comment")[1]
        shown = comment.split("[", 1)[1].rsplit("]", 1)[0] if "[" in comment else "-"
        checks.equal(item_type + " record", {k: fields[k] for k in ("type", "name", "path", "parent", "comment")},
                     {"type": str(code), "name": stem + "." + extension, "path": wshared,
                      "parent": "1|-|" + wshared, "comment": shown})
        service, path, keys = url_parts(fields["url"])
        checks.equal(item_type + " open URL", (service, path, keys),
                     (item_type, wshared, {"action": "open", "entry": stem}))
        checks.equal(item_type + " zero fields", [fields[k] for k in FIELDS if k.startswith("value")], ["0"] * 8)

    # ---- A library, a folder, a drive, a file: the label alone as the name.
    for name, url, code in (("library", "file://" + wshared, "5"), ("folder", "file://" + windows_path(web), "3"),
                            ("file", "file://" + windows_path(page), "1")):
        fields = record(*dev, "--libpainter", "record", url)
        label = host(*dev, "--sys", "item", url)[0].split(" ", 3)[2]
        checks.equal(name + " record", (fields["type"], fields["name"] == label or fields["name"].startswith(label)),
                     (code, True))
    fields = record("--libpainter", "record", "file://Z:")
    checks.equal("drive record path", fields["path"], "Z:")

    # ---- Owners: two targets listing one library in different case, one target, none, a
    # run-time library, an entry of the shared library, a web target's file.
    def owners(url, *mode):
        return [line for line in host(*(mode or dev), "--libpainter", "owners", url)]

    a, b, c = (windows_path(targets[k]) for k in "abc")
    checks.equal("shared library owners", owners("file://" + wshared), ["target " + a, "target " + b])
    checks.equal("one owner", owners("file://" + windows_path(libs["only_a.kxl"])), ["target " + a])
    checks.equal("no owner", owners("file://" + windows_path(libs["alone.kxl"])), ["none"])
    checks.equal("run-time library owner", owners("file://" + windows_path(runtime)), ["target " + b])
    checks.equal("entry owners", owners("kxl://" + wshared + "?object=e_win&type=Window"),
                 ["target " + a, "target " + b])
    checks.equal("web file owner", owners("file://" + windows_path(page)), ["target " + c])
    checks.equal("file beside the web folder", owners("file://" + windows_path(beside)), ["none"])
    checks.equal("no workspace, no owner", owners("file://" + wshared, "--mode", "1"), ["none"])

    # ---- Status: unknown outside the development environment and without an engine.
    for mode in ("2", "1"):
        checks.equal("status in mode " + mode,
                     host("--mode", mode, "--workspace", windows_path(wsfile), "--libpainter", "status",
                          "kxl://" + wshared + "?object=e_win&type=Window"), ["0xffffffff -"])

    # ---- Refused URLs fail, never crash.
    for bad in ("nourl", "x://%zz", "kxl://?object=&type=", "file://" + "A" * 5000):
        lines = host(*dev, "--libpainter", "record", bad, "--libpainter", "owners", bad, "--libpainter", "status", bad)
        checks.equal("refused " + bad[:20], len(lines) >= 3, True)

checks.done()
