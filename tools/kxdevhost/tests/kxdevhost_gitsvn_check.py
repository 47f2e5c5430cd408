"""kxlibrary's Git and SVN front end as the outside module drives it, through kxdevhost's
--gitsvn and --call with the stand-in kxsrcctl.dll: the factory's kinds, kx.ini's
settings and proxy values read back on the Linux side (protected passwords are "dpapi:"
and base64, decoded here, the clear text nowhere in the file), the workspace and target
readers, and the module setters' verification results with the stand-in's call log."""
import base64
import os
import random

from kxcheck import BIN, Checks, run, temp_dir, windows_path

checks = Checks()
SRCCTL = os.path.join(os.path.dirname(BIN.rstrip("/")), "srcctl", "kxsrcctl.dll")


def write(path, text):
    with open(path, "wb") as f:
        f.write(text.replace("\n", "\r\n").encode("utf-8"))


def read(path):
    with open(path, "rb") as f:
        return f.read().decode("utf-8", "replace")


def ini_values(path):
    values, section = {}, None
    for line in read(path).splitlines():
        line = line.strip()
        if line.startswith("["):
            section = line.strip("[]")
        elif "=" in line:
            key, _, value = line.partition("=")
            values[(section, key)] = value
    return values


def host(*args):
    return run("kxdevhost", *args)[1].splitlines()


# The factory: only the low 16 bits of the kind count.
kinds = ["ui", "0x10000", "file", "0x10001", "compiler", "null", "-1", "0x10003"]
args = []
for kind in kinds:
    args += ["--gitsvn", "factory", kind]
checks.equal("factory kinds", host(*args), ["object"] * 5 + ["null"] * 3)
checks.equal("resource strings", host("--gitsvn", "string", "7034", "--gitsvn", "string", "59999"),
             ["1 %s failed because object is not under source control.", "0 -"])

with temp_dir() as folder:
    ini = os.path.join(folder, "kx.ini")
    wini = windows_path(ini)

    def proxy(text):
        write(ini, text)
        return host("--ini", wini, "--gitsvn", "proxy")[0]

    # Which section serves the proxy, and the defaults.
    cases = [
        ("[SourceControl]\nProxyUrl=http://a\n[SourceControlProxy]\nUrl=http://b\nPort=81\n", "1 http://a 80 - - 10"),
        ("[SourceControlProxy]\nUrl=http://b\nPort=81\nUsername=u\nTimeout=3\n", "1 http://b 81 u - 3"),
        ("[SourceControl]\nProxyUrl=\n[SourceControlProxy]\nPort=81\n", "0 - -1 - - -1"),
        ("[SourceControl]\nProxyUrl=http://a\nProxyPort=8080\nProxyUsername=ann\nProxyTimeout=0\n",
         "1 http://a 8080 ann - 0"),
        ("[SourceControl]\nProxyUrl=http://a\nProxyPassword=dpapi:!!notbase64\n", "1 http://a 80 - - 10"),
    ]
    for text, want in cases:
        checks.equal("proxy of %r" % text, proxy(text), want)

    # A clear password is handed over once and written back protected; later reads give
    # the same clear text from the protected value.
    for section, url, key, password in (("SourceControl", "ProxyUrl", "ProxyPassword", "pa:ss@word"),
                                        ("SourceControlProxy", "Url", "Password", "zweites")):
        write(ini, "[%s]\n%s=http://p\n%s=%s\n" % (section, url, key, password))
        lines = host("--ini", wini, "--gitsvn", "proxy", "--gitsvn", "proxy")
        checks.equal("%s handed over" % key, [line.split()[4] for line in lines], [password, password])
        stored = ini_values(ini).get((section, key), "")
        checks.true("%s stored protected: %r" % (key, stored), stored.startswith("dpapi:"))
        blob = base64.b64decode(stored[len("dpapi:"):], validate=True) if stored.startswith("dpapi:") else b""
        checks.true("%s blob of %d bytes" % (key, len(blob)), len(blob) > 40)
        checks.true("%s clear text absent" % key,
                    password not in read(ini) and password.encode("utf-16-le") not in blob)

    # Settings: an empty value reads as absent; the proxy password is set protected.
    write(ini, "[SourceControl]\nEmpty=\n")
    lines = host("--ini", wini, "--gitsvn", "get", "Empty", "--gitsvn", "set", "DiffTool", "C:\\diff.exe",
                 "--gitsvn", "get", "DiffTool", "--gitsvn", "set", "ProxyPassword", "geheim", "--gitsvn", "get",
                 "ProxyPassword", "--gitsvn", "get", "Missing")
    checks.equal("settings", lines, ["0 -", "1", "1 C:\\diff.exe", "1", "1 geheim", "0 -"])
    values = ini_values(ini)
    checks.equal("setting written", values.get(("SourceControl", "DiffTool")), "C:\\diff.exe")
    checks.true("password set protected", values.get(("SourceControl", "ProxyPassword"), "").startswith("dpapi:"))

    # Workspace and target files: mixed-case keywords, lower-cased values, doubled
    # separators reduced, the application library last (and twice when it follows the
    # list), an empty entry for ";;", no entry for a trailing ";", missing targets passed.
    ws = os.path.join(folder, "ws")
    os.makedirs(os.path.join(ws, "sub"))
    write(os.path.join(ws, "app.kxw"), 'Save Format v3.0\n@BEGIN Targets\n "app.kxt";\n "sub\\\\\\\\other.kxt";\n'
          ' "..\\\\outside\\\\far.kxt";\n@end;\n "late.kxt";\n')
    write(os.path.join(ws, "late.kxt"), 'appname "late";\n')
    write(os.path.join(ws, "app.kxt"), 'Save Format v3.0\nappname "App";\nappLib "libs\\\\App.kxl";\n'
          'LibList "libs\\\\One.kxl;libs\\\\App.kxl;Two.kxl;";\n')
    write(os.path.join(ws, "sub", "other.kxt"), 'LIBLIST "a.kxl;;b.kxl";\nAPPLIB "a.kxl";\n')
    write(os.path.join(ws, "none.kxw"), "Save Format v3.0\n")
    wws = windows_path(ws)
    lines = host("--gitsvn", "libs", "workspace", wws + "\\app.kxw", "--gitsvn", "libs", "target",
                 wws + "\\sub\\other.kxt", "--gitsvn", "libs", "target", wws + "\\missing.kxt", "--gitsvn", "libs",
                 "workspace", wws + "\\none.kxw", "--gitsvn", "libs", "workspace", wws + "\\missing.kxw")
    app = ["lib %s\\libs\\one.kxl" % wws, "lib %s\\two.kxl" % wws, "lib %s\\libs\\app.kxl" % wws]
    other = ["lib %s\\sub\\a.kxl" % wws, "lib -", "lib %s\\sub\\b.kxl" % wws, "lib %s\\sub\\a.kxl" % wws]
    checks.equal("workspace and target libraries", lines, app + other + ["1"] + other + ["1", "0", "1", "0"])

    # The target file the project writes, with its "Save Format" line, loads as the
    # current target too; damaged target and workspace files are refused by both.
    code, out = run("kxdevhost", "--target", wws + "\\app.kxt", "--gitsvn", "libs", "target", wws + "\\app.kxt",
                    check=False)
    checks.equal("a written target loads", (code, out.splitlines()), (0, app[:2] + app[2:] + ["1"]))
    damaged = {
        "empty": b"",
        "blanks": b" \r\n\t\r\n",
        "random": bytes(random.Random(7).getrandbits(8) for _ in range(65536)),
        "utf-16be": 'appname "app";\r\nliblist "lib.kxl";\r\n'.encode("utf-16-be"),
        "utf-16le": 'appname "app";\r\nliblist "lib.kxl";\r\n'.encode("utf-16"),
        "cut": b'Save Format v3.0\r\nappname "app";\r\nliblist "lib.k',
        "unclosed block": b"Save Format v3.0\r\n@begin Targets\r\n \"app.kxt\";\r\n",
        "no value": b"appname app;\r\n",
        "huge line": b"liblist " + b"x" * 200000 + b"\r\n",
    }
    for label, data in damaged.items():
        for kind in ("target", "workspace"):
            path = os.path.join(ws, "damaged.k" + kind[0] + "x")
            with open(path, "wb") as f:
                f.write(data)
            code, out = run("kxdevhost", "--gitsvn", "libs", kind, windows_path(path), check=False)
            checks.equal("damaged %s %s listed" % (label, kind), (code, out.splitlines()), (0, ["0"]))
            code, _ = run("kxdevhost", "--target", windows_path(path), check=False)
            if kind == "target" and label not in ("empty", "blanks"):
                checks.equal("damaged %s refused as the target" % label, code, 2)

    # The module's setters: the verification result decides; nothing is stored unless it
    # is 0; the password reaches the module but never its log.
    log = os.path.join(folder, "srcctl.log")
    os.environ["KX_SRCCTL_LOG"] = windows_path(log)
    svn = ["s:SVN", "s:bob", "s:pw9", "s:http://svn", "s:a", "b:1", "s:c", "i:7", "b:0", "i:9"]
    git = ["s:Git", "s:bob", "s:pw9", "s:n", "s:m", "s:http://git", "s:a", "b:1", "s:c", "i:7", "b:0", "i:9"]
    for code, result in ((0, "0"), (2, "-1"), (3, "-2"), (6, "-3"), (7, "-4"), (8, "-5"), (5, "-6"), (-1, "-6")):
        if os.path.exists(log):
            os.remove(log)
        os.environ["KX_SRCCTL_SCRIPT"] = "SVNVerifyServerInfo=%d;GitVerifyServerInfo=%d" % (code, code)
        lines = host("--srcctl", windows_path(SRCCTL), "--call", "pl_setsvnsourcecontrolinfo", "10", *svn,
                     "--call", "pl_setgitsourcecontrolinfo", "12", *git)
        checks.equal("verify %d" % code, lines, ["0x00000000", "1 1 " + result, "1 1 " + result])
        calls = read(log).splitlines()
        sets = [line for line in calls if line.startswith("SetSourControlConfigInfo ")]
        checks.equal("verify %d calls" % code, calls[0], "SVNVerifyServerInfo bob|len=3|http://svn")
        checks.equal("verify %d stores" % code, len(sets), 22 if code == 0 else 0)
        checks.true("password not logged", "pw9" not in read(log))
        if code == 0:
            checks.equal("SVN keys", [line.split()[1].split("|")[0] for line in sets[:10]],
                         [str(k) for k in range(10)])
            checks.equal("Git keys", [line.split()[1].split("|")[0] for line in sets[10:]],
                         ["0", "1", "2", "10", "11", "3", "4", "5", "6", "7", "8", "9"])
            checks.equal("typed values", sets[5:10], [
                "SetSourControlConfigInfo 5|1|1|4", "SetSourControlConfigInfo 6|0|c|1",
                "SetSourControlConfigInfo 7|2|7|4", "SetSourControlConfigInfo 8|1|0|4",
                "SetSourControlConfigInfo 9|2|9|4"])
    # Git without a URL is stored unverified; a null argument makes the result null;
    # without the module the SVN verification counts as missing (-6).
    os.remove(log)
    os.environ["KX_SRCCTL_SCRIPT"] = "GitVerifyServerInfo=3;get.1=bob;get.5=1;get.7=42;system=Subversion"
    git_blank = git[:5] + ["s:"] + git[6:]
    lines = host("--srcctl", windows_path(SRCCTL), "--call", "pl_setgitsourcecontrolinfo", "12", *git_blank,
                 "--call", "pl_setsvnsourcecontrolinfo", "10", *(svn[:4] + ["n:s"] + svn[5:]),
                 "--call", "PL_GetSourceControlSystemType", "1", "r:s:",
                 "--call", "pl_getsvnsourcecontrolinfo", "10", "r:s:x", "r:s:", "r:s:", "r:s:", "r:s:", "r:b:0",
                 "r:s:", "r:i:5", "r:b:0", "r:i:6")
    checks.equal("git without URL, null argument, reads", lines, [
        "0x00000000", "1 1 0", "1 1 0 null", "1 1 0", "ref 1: Subversion", "1 1 0", "ref 1: ", "ref 2: bob",
        "ref 3: ", "ref 4: ", "ref 5: ", "ref 6: 1", "ref 7: ", "ref 8: 42", "ref 9: 0", "ref 10: 0"])
    checks.true("no Git verification without URL", "GitVerifyServerInfo" not in read(log))
    # Reads that fail: texts become empty, booleans and integers keep their values.
    os.environ["KX_SRCCTL_SCRIPT"] = "GetSourControlConfigInfo=4"
    lines = host("--srcctl", windows_path(SRCCTL), "--call", "pl_getsvnsourcecontrolinfo", "10", "r:s:x", "r:s:y",
                 "r:s:", "r:s:", "r:s:", "r:b:1", "r:s:", "r:i:5", "r:b:0", "r:i:6")
    checks.equal("failed reads", lines[2:3] + lines[7:], ["ref 1: ", "ref 6: 1", "ref 7: ", "ref 8: 5", "ref 9: 0",
                                                          "ref 10: 6"])
    lines = host("--call", "pl_setsvnsourcecontrolinfo", "10", *svn, "--call", "PL_GetSourceControlSystemType", "1",
                 "r:s:x")
    checks.equal("without the module", lines, ["1 1 -6", "1 1 0", "ref 1: "])

# Fuzz of the workspace and target readers: random lines of keywords, quotes, separators
# and bytes (some longer than a line buffer); every read ends with its result.
rng = random.Random(60)
PIECES = [b"@begin targets", b"@BEGIN Targets", b"@end", b"appname", b"APPLIB", b"LibList", b'"', b'"', b";", b";;",
          b"\\", b"//", b"..", b"x.kxl", b" ", b"\t", b"\xff\xfe", b"\xc3\xa9", b"\x00", b"\r\n", b"\n"]
with temp_dir() as folder:
    args, count = [], 0
    for i in range(150):
        data = b"".join(rng.choice(PIECES) for _ in range(rng.randint(0, 60)))
        if i % 25 == 0:
            data += b"liblist \"" + b"a;" * 6000 + b"\"\r\n"
        path = os.path.join(folder, "f%d.%s" % (i, "kxw" if i % 2 else "kxt"))
        with open(path, "wb") as f:
            f.write(data)
        args += ["--gitsvn", "libs", "workspace" if i % 2 else "target", windows_path(path)]
        count += 1
    code, out = run("kxdevhost", *args, check=False)
    lines = out.splitlines()
    checks.equal("fuzzed readers exit", code, 0)
    checks.equal("fuzzed readers' results", len([line for line in lines if line in ("0", "1")]), count)
    checks.true("fuzzed readers' lines", all(line in ("0", "1") or line.startswith("lib ") for line in lines))

checks.done()
