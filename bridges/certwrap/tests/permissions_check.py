"""The permission helper Talvern.Korvexstudio.WebService.Runtime.PermissionHelper, built with
mcs and its key from the tree, under mono: the served sets' sorted type names (another set has
none), one permission's XML, and the validation's case table (a class named wrongly or not at
all becomes the type's own, "TRUE" becomes "true", "$AppDir$" survives a file permission, an
unknown attribute is 14, another tag 15, another version 16 by the element itself, bad XML 11,
a bad value 13, an unknown type 1). Then the native side against it: kxcertwrap asks the
runtime for exactly this assembly's full name, type and interface, and its slots 7-9 are the
interface's; without a runtime a validation answers 1 with the runtime's text."""
import os
import subprocess

from kxcheck import BIN, Checks, fixture, run, temp_dir

checks = Checks()
MANAGED = fixture("bridges", "certwrap", "managed")
HERE = os.path.dirname(os.path.abspath(__file__))
UI = "System.Security.Permissions.UIPermission, mscorlib, Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089"
FILEIO = UI.replace("UIPermission", "FileIOPermission")


def probe(exe, lines):
    out = subprocess.run(["mono", exe], input="\n".join("\t".join(words) for words in lines) + "\n",
                         capture_output=True, text=True, check=True, timeout=120).stdout
    return out.splitlines()


with temp_dir() as tmp:
    helper = os.path.join(tmp, "Talvern.Korvexstudio.WebService.Runtime.dll")
    exe = os.path.join(tmp, "permission_probe.exe")
    subprocess.run(["mcs", "-target:library", "-keyfile:" + os.path.join(MANAGED, "PermissionHelper.snk"),
                    "-out:" + helper, os.path.join(MANAGED, "PermissionHelper.cs")], check=True, capture_output=True)
    subprocess.run(["mcs", "-r:" + helper, "-out:" + exe, os.path.join(HERE, "permission_probe.cs")], check=True,
                   capture_output=True)

    full_name, iid, *slots = probe(exe, [("name",)])
    checks.equal("interface slots", slots,
                 ["GetPermissionSetList 7", "GetPermissionDetail 8", "ValidatePermissionDetail 9"])

    # The served sets: sorted names; another set (or a name differing in case) has none.
    for set_name in ("LocalIntranet", "Internet", "Everything"):
        out = probe(exe, [("list", set_name)])
        names = out[1:]
        checks.equal("%s: count" % set_name, int(out[0]), len(names))
        checks.true("%s: names sorted and present: %r" % (set_name, names), names and names == sorted(names))
        checks.true("%s: UIPermission listed" % set_name, "UIPermission" in names)
    checks.equal("other sets", probe(exe, [("list", "Nothing"), ("list", "internet")]), ["0", "0"])
    detail = probe(exe, [("detail", "Internet", "UIPermission"), ("detail", "Internet", "RegistryPermission"),
                         ("detail", "Elsewhere", "UIPermission")])
    checks.true("detail: the permission's XML on one line: %r" % detail[0],
                detail[0].startswith('0|<IPermission class="%s" version="1"' % UI) and "\\n" not in detail[0])
    checks.equal("detail: not in the set, another set", detail[1:], ["-1|", "-1|"])

    cases = [
        # (type, text, result, normalised text holds (or None: no text), error)
        ("UIPermission", '<IPermission class="Wrong.Class" version="1" Unrestricted="TRUE"/>', "0",
         '<IPermission class="%s" version="1" Unrestricted="true"' % UI, ""),
        ("UIPermission", '<IPermission version="1" Window="AllWindows"/>', "0",
         '<IPermission class="%s" version="1" Window="AllWindows"' % UI, ""),
        ("UIPermission", '<IPermission class="" version="1" Window="AllWindows"/>', "0",
         '<IPermission class="%s" version="1" Window="AllWindows"' % UI, ""),
        ("FileIOPermission", '<IPermission version="1" Read="$AppDir$"/>', "0",
         '<IPermission class="%s" version="1" Read="$AppDir$"' % FILEIO, ""),
        # A typed path that begins like a stand-in for the placeholder stays as typed.
        ("FileIOPermission", '<IPermission version="1" Read="$AppDir$;/test/data"/>', "0",
         'Read="$AppDir$;/test/data', ""),
        ("UIPermission", '<IPermission version="1" Unrestricted="yes"/>', "12", None, "yes"),
        ("UIPermission", '<IPermission version="1" Bogus="1" Window="AllWindows"/>', "14", 'Window="AllWindows"',
         "Bogus"),
        ("UIPermission", '<Permit version="1" Window="AllWindows"/>', "15", None, None),
        ("UIPermission", '<IPermission version="2" Window="AllWindows"/>', "16", None, None),
        ("UIPermission", '<IPermission version="1" Window="AllWindows"', "11", None, None),
        ("UIPermission", '<IPermission version="1" Window="Everywhere"/>', "13", None, None),
        ("NoSuchPermission", '<IPermission version="1"/>', "1", None, "cannot get the permission type"),
    ]
    answers = probe(exe, [("validate", name, text) for name, text, *_ in cases])
    for (name, text, result, holds, error), answer in zip(cases, answers):
        got_result, got_text, got_error = answer.split("|", 2)
        what = "validate %s %s" % (name, text)
        checks.equal(what + ": result", got_result, result)
        if holds is None:
            checks.equal(what + ": no text", got_text, "null")
        else:
            checks.true(what + ": text %r holds %r" % (got_text, holds), holds in got_text)
            checks.true(what + ": one line", "\\n" not in got_text and "\\r" not in got_text)
        if error is not None:
            checks.equal(what + ": error", got_error, error)
        else:
            checks.true(what + ": an error text", got_error not in ("", "null"))

    # The native side asks the runtime for this assembly, type and interface.
    log = os.path.join(tmp, "clrfake.log")
    os.environ.update(KX_DLLOVERRIDES="mscoree=n", KX_CLRFAKE_LOG="Z:" + log.replace("/", "\\"),
                      KX_CLRFAKE_SCRIPT="slot7=0:UIPermission;slot9=0:0|<IPermission/>|")
    _, out = run("kxdevhost", "--clr", os.path.join(BIN, "clrfake"), "--cert", "list", "Internet",
                 "--cert", "validate", "UIPermission", "<IPermission/>")
    checks.equal("through the stand-in runtime", out.splitlines(), ["1|", "UIPermission", "0|<IPermission/>|"])
    logged = open(log, encoding="utf-8").read().splitlines()
    checks.true("the helper's full name and type: %r" % logged,
                "CreateInstance %s|Talvern.Korvexstudio.WebService.Runtime.PermissionHelper" % full_name in logged)
    checks.true("the helper's interface %s: %r" % (iid, logged), "Interface " + iid in logged)
    checks.equal("slots called", [line for line in logged if line.startswith("slot ")],
                 ["slot 7 Internet", "slot 9 UIPermission|<IPermission/>"])

    # Without a runtime: 1 and the runtime's text, an empty list.
    for name in ("KX_DLLOVERRIDES", "KX_CLRFAKE_LOG", "KX_CLRFAKE_SCRIPT"):
        os.environ.pop(name)
    _, out = run("kxdevhost", "--cert", "validate", "UIPermission", "<IPermission/>", "--cert", "list", "Internet")
    checks.equal("no runtime", out.splitlines(),
                 ["1|null|Failed to load the CLR runtime into the process.",
                  "0|Failed to load the CLR runtime into the process."])

checks.done()
