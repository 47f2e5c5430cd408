"""The web report container generator through kxdevhost --gen as the project painter drives it,
read on the Linux side: a definition with every tag read and written again byte for byte, each
value as Python reads the saved entry (the password unscrambled here, never stored in the
clear), the run information in the settings store (wine reg query); then a deployment over the
scripted ORB: its requests in order, and the bytes it uploaded listed by kxlibtool as libraries
of the application's compiled objects."""
import os
import sys

sys.path.insert(0, os.path.join(os.environ.get("KX_SOURCE_DIR", ""), "tools", "kxdevhost", "tests"))
from gen_libraries import library  # noqa: E402
from generator_checks import gen_lines, read_utf16 as text_of, reg_values as query  # noqa: E402
from generator_checks import scramble, wine, write_utf16 as write  # noqa: E402
from kxcheck import Checks, put_entry, run, temp_dir, windows_path  # noqa: E402

OK = "0x00000000"
checks = Checks()
BIN = os.environ.get("KX_BIN_DIR", "")
ROOT = "Software\\KxTests\\webgen_check_%d" % os.getpid()
PASSWORD = "Reports-pass-16c"

def gen(*ops, target=None):
    return gen_lines(checks, ROOT, ops, target)


def entry(text):
    """A saved entry as Python reads it: {tag: fields}, runs of TABs one separator."""
    rows = {}
    for line in text.split("\r\n"):
        if line:
            tag, _, rest = line.partition(":")
            rows[tag] = [field for field in rest.split("\t") if field]
    return rows


def line(tag, *fields, final_tab=False):
    return tag + ":" + "\t".join(fields) + ("\t" if final_tab else "") + "\r\n"


def unescape(value):
    return value.replace("\\s", " ").replace("\\t", "\t").replace("\\n", "\n").replace("\\\\", "\\")


with temp_dir() as tmp:
    first = library(tmp, "first.kxl", ["n_alpha", "n_beta"])
    second = library(tmp, "second.kxl", ["n_gamma"])
    for lib, report in ((first, "d_sales"), (second, "d_stock")):
        put_entry(lib, report + ".gvo", b"")
    target = os.path.join(tmp, "app.kxt")
    with open(target, "w") as f:
        f.write('Save Format v3.0\nappname "App";\nappLib "first.kxl";\nLibList "first.kxl;second.kxl;";\n')
    wtarget = windows_path(target)
    start = [["libs", f"{first};{second}"], ["load", os.path.join(BIN, "gvwebgen.dll")], ["create"]]

    # ---- Every tag with values away from their defaults, in the writer's own form.
    comment = "Reports of\r\nthe shop"
    want = {
        "PROJVERS": ["1"],
        "PACKAGE": ["shop", comment.replace("\r\n", "\u2028")],
        "COMPONENT": ["web", "0", "1", "30", "6", "0"],
        "SERVERINFO": ["server.example", "9123", "admin", "1", scramble(PASSWORD)],
        "SERVICEOBJS": ["2", "n_alpha", "n_gamma"],
        "CONSOLIDATEDKXD": ["0", "out\\all.kxl"],
        "LIBS": ["2", "first.kxl", "1", "second.kxl", "1"],
        "KXR": ["res\\app.kxr"],
        "MISC": ["0", "1", "Sales DB"],
        "APPLIBLIST": ["first.kxl;second.kxl"],
        "SERVERPROFILE": [" "],
    }
    definition = (line("PROJVERS", "1") + line("PACKAGE", *want["PACKAGE"]) + line("COMPONENT", *want["COMPONENT"]) +
                  line("SERVERINFO", *want["SERVERINFO"][:4], "", want["SERVERINFO"][4]) +
                  "".join(line(tag, *want[tag]) for tag in ["SERVICEOBJS", "CONSOLIDATEDKXD", "LIBS", "KXR", "MISC",
                                                            "APPLIBLIST", "SERVERPROFILE"]))
    source, saved, again = (os.path.join(tmp, name) for name in ("in.prj", "saved.prj", "again.prj"))
    write(source, definition)
    lines = gen(*start, ["name", "shop_src"], ["project", "load", source], ["modified"], ["name", "shop"],
                ["project", "save", saved], target=wtarget)
    checks.equal("load, modified, save", lines[-3:], [OK, OK + " 0", OK])
    text = text_of(saved)
    checks.equal("the definition written again byte for byte", text, definition)
    rows = entry(text)
    checks.equal("the tags", list(rows), list(want))
    for tag, fields in rows.items():
        checks.equal("the values of " + tag, fields, want[tag])
    checks.equal("the password as Python unscrambles it", scramble(rows["SERVERINFO"][4], -1), PASSWORD)
    checks.true("no password in the clear", PASSWORD not in text)
    checks.equal("the comment's line breaks", rows["PACKAGE"][1].replace("\u2028", "\r\n"), comment)
    lines = gen(*start, ["name", "shop"], ["project", "load", saved], ["project", "save", again], target=wtarget)
    checks.equal("load then save gives the same bytes", text_of(again), text)
    # Without stored run information the start folder is the target's own.
    checks.equal("the run information stored", query("HKCU\\%s\\ProjectRunInfo\\shop" % ROOT),
                 {"Application": "", "Arguments": "", "StartIn": "."})

    # ---- A deployment of both libraries as run-time libraries of their own.
    script, log = os.path.join(tmp, "orb.script"), os.path.join(tmp, "orb.log")
    with open(script, "w") as f:
        f.write("lookup=ulong:0\nlookup=ulong:0\nlookup=ulong:1 string:com.talvern.ocelin.server.packages "
                "string:other\n")
    os.environ["KX_OCLORB_SCRIPT"] = windows_path(script)
    os.environ["KX_OCLORB_LOG"] = windows_path(log)
    deploy = os.path.join(tmp, "deploy.prj")
    write(deploy, line("PACKAGE", "shop", " ") + line("COMPONENT", "web", "1", "0", "0", "0", "1") +
          line("SERVERINFO", "appserver", "9000", "admin", "0", final_tab=True) +
          line("CONSOLIDATEDKXD", "1", " ") + line("LIBS", "2", "first.kxl", "1", "second.kxl", "1"))
    lines = gen(*start, ["project", "load", deploy], ["build"], target=wtarget)
    checks.equal("the build", lines[-1], OK)
    with open(log, encoding="utf-8", errors="replace") as f:
        requests = [r for r in f.read().splitlines() if not r.startswith(("orb ", "log "))]
    operations = [r.split(" ", 2)[0] + (" " + r.split(" ")[1] if r.startswith(("define", "lookup")) else "")
                  for r in requests]
    wanted = ["define string:Package", "getServer", "define string:Component", "refresh", "lookup string:Server",
              "define string:Server", "put", "put"]
    seen = [op for op in operations if op in wanted]
    checks.equal("the requests in order", seen, wanted)
    component = next((r for r in requests if r.startswith("define string:Component")), "")
    checks.true("the run-time library list: %s" % component[-120:],
                "string:com.talvern.ocelin.component.kx.librarylist string:gvwebrt120.kxd;$first.kxd;$second.kxd;"
                in component)
    checks.true("the report objects",
                "string:com.talvern.gridvale.webgvcontainer.gridvales string:d_sales;d_stock;" in component)
    server = next((r for r in requests if r.startswith("define string:Server")), "")
    checks.true("the package joins the server's list", "string:other,shop" in server)
    puts = [r for r in requests if r.startswith("put ")]
    for put, name, objects in zip(puts, ("first", "second"), (["n_alpha", "n_beta"], ["n_gamma"])):
        fields = put.split(" ")
        location = unescape(next((f[7:] for f in fields if f.startswith("string:Component/")), ""))
        checks.equal("the upload's place", location, "Component/shop/web/C1/%s.kxd" % name)
        octets = next((f for f in fields if f.startswith("octets:")), "octets:0:")
        uploaded = os.path.join(tmp, "uploaded_%s.kxd" % name)
        with open(uploaded, "wb") as f:
            f.write(bytes.fromhex(octets.split(":", 2)[2]))
        code, listing = run("kxlibtool", "list", windows_path(uploaded), check=False)
        checks.equal("kxlibtool reads the upload of " + name, code, 0)
        for obj in objects:
            checks.true("%s lists %s: %r" % (name, obj, listing), obj + ".udo" in listing)
    checks.true("no password in the clear on the wire", all(PASSWORD not in r for r in requests))
wine("reg", "delete", "HKCU\\" + ROOT, "/f")
checks.done()
