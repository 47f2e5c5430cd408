"""What kxdevhost wrote, read back on the Linux side: configparser reads kx.ini with its
non-ASCII values and paths, `wine reg query` the values the settings stores wrote, and
kxlibtool the 1658-byte application information entry and the default application
that opening made (its compiled entry and its four source texts); a parser of its own the
target file that changing the current application wrote."""
import configparser
import os
import struct
import subprocess

from kxcheck import Checks, WINE_RUN, run, temp_dir, windows_path

checks = Checks()
root = "Software\\KxdevhostCheck\\%d" % os.getpid()
with temp_dir() as folder:
    ini = os.path.join(folder, "kx.ini")
    library_dir = os.path.join(folder, "Bibliothèk 東京")
    os.makedirs(library_dir)
    library = os.path.join(library_dir, "app.kxl")
    run("kxlibtool", "create", windows_path(library), "--unicode")
    app_name = "Ünïcode \U0001F600 app"
    search = windows_path(library) + ";" + windows_path(os.path.join(folder, "zwei.kxl"))
    run("kxdevhost", "--ini", ini, "--reg-root", root,
        "--put", "AppName", app_name,
        "--put", "AppLib", library,
        "--put-path", library, "app", search,
        "--call", "kxdv_set_registry_value", "4", "i:1", "s:Target\\a$b", "s:Wert", "s:größer \U0001F600",
        "--call", "kxdv_set_registry_value", "4", "i:6", "s:", "s:x", "s:in C3",
        "--write-appinfo", library, "app", "ïcon.ico")

    # The settings file: UTF-16 with its byte-order mark, every value as written.
    with open(ini, "rb") as f:
        checks.equal("kx.ini starts with the UTF-16 mark", f.read(2), b"\xff\xfe")
    parser = configparser.ConfigParser(delimiters=("=",), interpolation=None)
    parser.optionxform = str
    parser.read(ini, encoding="utf-16")
    section = parser["Application"] if parser.has_section("Application") else {}
    checks.equal("AppName", section.get("AppName"), app_name)
    checks.equal("Applib", section.get("Applib"), windows_path(library))
    checks.equal("search path key", section.get("$%s(app)" % windows_path(library)), search)

    # The registry: the stores below the root.
    def reg_query(key):
        proc = subprocess.run([WINE_RUN, "reg", "query", "HKCU\\" + key], stdout=subprocess.PIPE,
                              stderr=subprocess.PIPE)
        return proc.stdout.decode("utf-8", "replace").replace("\r\n", "\n")

    values = reg_query(root + "\\Target\\a$b")
    checks.true("store 1 value listed by reg query: %r" % values, "Wert" in values and "REG_SZ" in values)
    values = reg_query(root + "\\Stores\\C3")
    checks.true("store 6 value listed by reg query: %r" % values, "in C3" in values)

    # The application information entry, as kxlibtool lists and reads it.
    _, listing = run("kxlibtool", "list", windows_path(library))
    fields = [line.split("\t") for line in listing.splitlines() if line.startswith("app.pra")]
    checks.equal("app.pra listed with 1658 bytes", [f[2] for f in fields], ["1658"])
    proc = subprocess.run([WINE_RUN, os.path.join(os.environ["KX_BIN_DIR"], "kxlibtool.exe"), "read",
                           windows_path(library), "app.pra"], stdout=subprocess.PIPE)
    body = proc.stdout
    checks.equal("entry size", len(body), 1658)
    if len(body) == 1658:
        checks.equal("icon", body[:322].decode("utf-16-le").split("\0")[0], "ïcon.ico")
        for i in range(4):
            record = body[322 + 74 * i: 322 + 74 * (i + 1)]
            height, weight, s1, s2, charset, pitch = struct.unpack_from("<hHHHBB", record)
            face = record[10:].decode("utf-16-le").split("\0")[0]
            checks.equal("font %d" % i, (height < 0, weight, s1, s2, charset, pitch, face),
                         (True, 400, 0, 0, 0, 0x22, "Tahoma"))
        checks.equal("values", struct.unpack_from("<II", body, 618), (0x02000000, 0x40000000))
        checks.equal("block", body[626:], bytes(1032))

# Opening in a mode that makes the application object, with no library anywhere.
with temp_dir() as folder:
    work = os.path.join(folder, "Arbeit ü")
    os.makedirs(work)
    ini = os.path.join(folder, "kx.ini")
    with open(ini, "w", encoding="utf-16") as f:
        f.write("[Application]\r\nWorkingDir=%s\r\n" % windows_path(work))
    style = os.path.join(folder, "style.kxl")
    run("kxlibtool", "create", windows_path(style), "--unicode")
    _, out = run("kxdevhost", "--ini", ini, "--reg-root", root, "--mode", "2", "--style-lib", style,
                 "--open", "x", "", "-", "0", "0", "--terminate")
    checks.equal("opening answers 0", out.splitlines()[1:2], ["0x00000000"])
    library = windows_path(os.path.join(work, "pkx170.kxl"))
    _, listing = run("kxlibtool", "list", library)
    names = sorted(line.split("\t")[0] for line in listing.splitlines())
    checks.equal("entries of the default library", names, ["default.apl", "default.sra"])
    bin_dir = os.environ["KX_BIN_DIR"]
    def read_entry(name):
        return subprocess.run([WINE_RUN, os.path.join(bin_dir, "kxlibtool.exe"), "read", library, name],
                              stdout=subprocess.PIPE).stdout
    apl = read_entry("default.apl")
    checks.equal("compiled entry: kind and name", (struct.unpack_from("<I", apl)[0], apl[4:].decode("utf-16-le")),
                 (16518, "default\0"))
    a = "default"
    texts = ("global type %s from application\r\nend type\r\nglobal %s %s\r\n" % (a, a, a),
             "global transaction sqlca\r\nglobal dynamicdescriptionarea sqlda\r\nglobal dynamicstagingarea sqlsa\r\n"
             "global error error\r\nglobal message message\r\n",
             "on %s.create\r\nappname = \"%s\"\r\nmessage = create message\r\nsqlca = create transaction\r\n"
             "sqlda = create dynamicdescriptionarea\r\nsqlsa = create dynamicstagingarea\r\nerror = create error\r\n"
             "end on\r\n" % (a, a),
             "on %s.destroy\r\ndestroy( sqlca )\r\ndestroy( sqlda )\r\ndestroy( sqlsa )\r\ndestroy( error )\r\n"
             "destroy( message )\r\nend on\r\n" % a)
    checks.equal("source entry: the four texts and the terminator", read_entry("default.sra").decode("utf-16-le"),
                 "".join(texts) + "\0")

def read_key_file(path):
    """The key file as nested dicts: {"values": [(name, value)], "children": {name: ...}}."""
    text = open(path, encoding="utf-8", newline="").read()
    at = 0
    def blanks():
        nonlocal at
        while at < len(text) and text[at].isspace():
            at += 1
    def quoted():
        nonlocal at
        at += 1
        out = []
        while text[at] != '"':
            if text[at] == "\\":
                at += 1
                out.append({"r": "\r", "n": "\n"}.get(text[at], text[at]))
            else:
                out.append(text[at])
            at += 1
        at += 1
        return "".join(out)
    def name():
        nonlocal at
        if text[at] == '"':
            return quoted()
        start = at
        while not text[at].isspace() and text[at] not in '";':
            at += 1
        return text[start:at]
    root = {"values": [], "children": {}}
    stack = [root]
    while True:
        blanks()
        if at >= len(text):
            return root
        if text.startswith("@begin", at):
            at += 6
            blanks()
            child = {"values": [], "children": {}}
            stack[-1]["children"][name()] = child
            stack.append(child)
        elif text.startswith("@end;", at):
            at += 5
            stack.pop()
        else:
            is_entry = text[at] == '"'
            first = name()
            blanks()
            if is_entry and text[at] == ";":
                stack[-1]["values"].append(("", first))
            else:
                stack[-1]["values"].append((first, quoted()))
                blanks()
            at += 1

# The target file that changing the current application wrote in workspace mode: its values
# relative to the file's folder, the list ending with ";", escapes as the format has them.
with temp_dir() as folder:
    target = os.path.join(folder, "Ziel ö.tgt")
    base = windows_path(folder)
    app = "App \"Ä\" 😀"
    libs = [base + "\\lib\\app.kxl", base + "\\zwei\\b;c.kxl", base + "\\x\\\"q\" y.kxl"]
    _, out = run("kxdevhost", "--reg-root", root, "--mode", "0x10",
                 "--call", "kxdv_change_current_application", "5", "s:" + app, "s:" + libs[0],
                 "a:" + "|".join(libs), "s:" + windows_path(target), "s:DNWIN",
                 "--call", "kxdv_set_projects_for_target", "3", "a:P", "a:proj\\u{D}\\u{A}eins",
                 "a:" + libs[1],
                 "--call", "kxdv_get_targets_for_workspace", "4", "r:a:", "r:a:", "r:a:", "r:a:")
    checks.equal("the target is current and the default", out.splitlines()[-4:],
                 ["ref 1: [1] 1", "ref 2: [1] Ziel ö", "ref 3: [1] " + windows_path(target), "ref 4: [1] DNWIN"])
    key = read_key_file(target)
    checks.equal("target values in order", key["values"],
                 [("type", "DNWIN"), ("appname", app), ("applib", "lib\\app.kxl"),
                  ("liblist", "lib\\app.kxl;zwei\\b;c.kxl;x\\\"q\" y.kxl;")])
    checks.equal("project entries", key["children"]["Projects"]["values"],
                 [("", "P&proj\r\neins&zwei\\b;c.kxl")])
subprocess.run([WINE_RUN, "reg", "delete", "HKCU\\" + root, "/f"], stdout=subprocess.DEVNULL,
               stderr=subprocess.DEVNULL)
checks.done()
