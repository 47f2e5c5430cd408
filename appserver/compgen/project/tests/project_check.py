"""The component generator's project entry through kxdevhost --gen as the project painter
drives it, read on the Linux side: a definition with every tag read and written again byte for
byte, each value compared as Python reads the saved entry (the password unscrambled here, never
stored in the clear); an older definition read into the current form; the object selection;
the run information in the settings store (wine reg query), relative to the target's folder;
a missing profile's warning; and a save without a target failing after every line."""
import os
import sys

sys.path.insert(0, os.path.join(os.environ.get("KX_SOURCE_DIR", ""), "tools", "kxdevhost", "tests"))
from gen_libraries import library  # noqa: E402
from generator_checks import gen_lines, read_utf16 as text_of, reg_values as query  # noqa: E402
from generator_checks import scramble, wine, write_utf16 as write  # noqa: E402
from kxcheck import Checks, temp_dir, windows_path  # noqa: E402

OK, FAIL = "0x00000000", "0x80043c00"
checks = Checks()
BIN = os.environ.get("KX_BIN_DIR", "")
ROOT = "Software\\KxTests\\compgen_project_%d" % os.getpid()
PASSWORD = "s3cret-password-of-20"

def gen(*ops, target=None):
    return gen_lines(checks, ROOT, ops, target)


def entry(text):
    """A saved entry as Python reads it: (tag, fields) per line, runs of TABs one separator."""
    rows = []
    for line in text.split("\r\n"):
        if not line:
            continue
        tag, _, rest = line.partition(":")
        rows.append((tag, [field for field in rest.split("\t") if field]))
    return rows


def line(tag, *fields, final_tab=False):
    return tag + ":" + "\t".join(fields) + ("\t" if final_tab else "") + "\r\n"


with temp_dir() as tmp:
    first = library(tmp, "first.kxl", ["n_alpha", "n_beta"])
    second = library(tmp, "second.kxl", ["n_gamma"])
    target = os.path.join(tmp, "app.kxt")
    with open(target, "w") as f:
        f.write('Save Format v3.0\nappname "App";\nappLib "first.kxl";\nLibList "first.kxl;second.kxl;";\n')
    wtarget = windows_path(target)
    start = [["libs", f"{first};{second}"], ["load", os.path.join(BIN, "kxcompgen.dll")], ["create"],
             ["objects", "n_alpha;n_gamma"]]

    # ---- Every tag with values away from their defaults, in the writer's own form.
    comment = "Orders and\r\ninvoices"
    want = {
        "PROJVERS": ["3"],
        "PACKAGE": ["orders", comment.replace("\r\n", "\u2028")],
        "PROPERTY": [
            ["n_alpha", "Alpha", "1", "0", "2", "-1", "7", "1", "1", "0", "admin,clerk", "1", "1", "8088", "webapp",
             "alphasvc", "0", "3", "k\u000bv\u000b"],
            ["n_gamma", "n_gamma", "2", "1", "0", "30", "0", "0", "1", "0", ",", "0", "0", "8080", " ", " ", "0",
             "4", " "]],
        "SERVERINFO": ["server.example", "9123", "admin", "1", scramble(PASSWORD)],
        "CONSOLIDATEDKXD": ["0", "out\\all.kxd"],
        "LIBS": ["2", "first.kxl", "1", "second.kxl", "0"],
        "KXR": ["res\\app.kxr"],
        "MISC": ["1", "1", "0", "1", "1", "1", "0", "0"],
        "APPLIBLIST": ["first.kxl;second.kxl"],
        "ADVANCED": ["0", "1", "1", "0", "0", "p\u000b1\u000b"],
        "WEBSERVICE": ["1", "8181", "wsapp", "svc"],
        "JAVA_PACKAGE_NAME": ["com.example.orders"],
        "SERVERPROFILE": [" "],
        "DEBUGSYMBOL": ["0"],
    }
    definition = (line("PROJVERS", "3") + line("PACKAGE", *want["PACKAGE"]) +
                  line("PROPERTY", *want["PROPERTY"][0][:10], "", *want["PROPERTY"][0][10:]) +
                  line("PROPERTY", *want["PROPERTY"][1][:10], "", *want["PROPERTY"][1][10:]) +
                  line("SERVERINFO", *want["SERVERINFO"][:4], "", want["SERVERINFO"][4]) +
                  "".join(line(tag, *want[tag]) for tag in ["CONSOLIDATEDKXD", "LIBS", "KXR", "MISC", "APPLIBLIST"]) +
                  line("ADVANCED", *want["ADVANCED"], final_tab=True) +
                  line("WEBSERVICE", *want["WEBSERVICE"], final_tab=True) +
                  "".join(line(tag, *want[tag]) for tag in ["JAVA_PACKAGE_NAME", "SERVERPROFILE", "DEBUGSYMBOL"]))
    source, saved, again, section = (os.path.join(tmp, name) for name in ("in.prj", "saved.prj", "again.prj",
                                                                          "saved.sec"))
    write(source, definition)
    # The object selection: libraries relative to the target's folder, then objects.
    body = "L\tfirst.kxl\r\nL\tsecond.kxl\r\nO\tn_alpha\r\nO\tn_gamma\r\n"
    selection = "GENBC%08d\r\n%s" % (len(body), body)
    chosen = os.path.join(tmp, "chosen.sec")
    write(chosen, selection)
    lines = gen(*start, ["section", "load", chosen], ["name", "orders_src"], ["project", "load", source],
                ["modified"], ["name", "orders"], ["project", "save", saved], ["section", "save", section],
                target=wtarget)
    checks.equal("selection, load, modified, save, selection", lines[-5:], [OK, OK, OK + " 0", OK, OK])
    text = text_of(saved)
    checks.equal("the definition written again byte for byte", text, definition)
    rows = entry(text)
    checks.equal("the tags in their order", [tag for tag, _ in rows], [
        "PROJVERS", "PACKAGE", "PROPERTY", "PROPERTY", "SERVERINFO", "CONSOLIDATEDKXD", "LIBS", "KXR", "MISC",
        "APPLIBLIST", "ADVANCED", "WEBSERVICE", "JAVA_PACKAGE_NAME", "SERVERPROFILE", "DEBUGSYMBOL"])
    properties = [fields for tag, fields in rows if tag == "PROPERTY"]
    checks.equal("the components' values", properties, want["PROPERTY"])
    for tag, fields in rows:
        if tag != "PROPERTY":
            checks.equal("the values of " + tag, fields, want[tag])
    server = dict(rows)["SERVERINFO"]
    checks.equal("the password as Python unscrambles it", scramble(server[4], -1), PASSWORD)
    checks.true("no password in the clear", PASSWORD not in text)
    checks.equal("the comment's line breaks", dict(rows)["PACKAGE"][1].replace("\u2028", "\r\n"), comment)
    checks.equal("the selection written again", text_of(section), selection)

    # A new generator reads the saved entry and writes the same bytes.
    lines = gen(*start, ["name", "orders"], ["section", "load", section], ["project", "load", saved],
                ["project", "save", again], target=wtarget)
    checks.equal("read back and saved", lines[-3:], [OK, OK, OK])
    checks.equal("load then save gives the same bytes", text_of(again), text)

    # ---- The run information: stored at the end of a save under the stream's project name,
    # relative to the target's folder; read at the end of a load, absolute.
    src = "HKCU\\%s\\ProjectRunInfo\\orders_src" % ROOT
    for name, value in (("Application", "bin\\client.exe"), ("Arguments", '-x "two words"'), ("StartIn", "work")):
        wine("reg", "add", src, "/v", name, "/t", "REG_SZ", "/d", value, "/f")
    gen(*start, ["name", "orders_src"], ["project", "load", saved], ["name", "orders_run"],
        ["project", "save", again], target=wtarget)
    checks.equal("the run information stored", query("HKCU\\%s\\ProjectRunInfo\\orders_run" % ROOT),
                 {"Application": "bin\\client.exe", "Arguments": '-x "two words"', "StartIn": "work"})
    stored = query("HKCU\\" + ROOT, "/s") or {}
    checks.true("no password in the clear in the settings store: %r" % stored,
                all(PASSWORD not in value for value in stored.values()))

    # ---- An older definition: no version, form feeds between fields, the component name and
    # the web-service group missing; the project-level web service goes to every component.
    older = os.path.join(tmp, "older.prj")
    write(older, "PACKAGE:\tonly a comment\r\nPROPERTY:N_ALPHA\f1\f0\f3\f60\f5\f1\f0\f1\f1\f2\r\n"
                 "MISC:1\f\f0\r\nWEBSERVICE:1\t9090\tweb\tws\t\r\nPROPERTY:n_unlisted\t1\r\n")
    lines = gen(*start, ["project", "load", older], ["project", "save", again], target=wtarget)
    rows = entry(text_of(again))
    checks.equal("the older definition's package", dict(rows)["PACKAGE"], ["only a comment", " "])
    checks.equal("the older definition's components", [fields for tag, fields in rows if tag == "PROPERTY"], [
        ["n_alpha", "n_alpha", "1", "0", "3", "60", "5", "1", "0", "1", ",", "0", "1", "9090", "web", "ws", "1", "2",
         " "],
        ["n_gamma", "n_gamma", "0", "1", "0", "0", "0", "0", "0", "1", ",", "0", "1", "9090", "web", "ws", "0", "1",
         " "]])
    checks.equal("two TABs make no empty field", dict(rows)["MISC"][:3], ["1", "0", "1"])

    # ---- A SERVERINFO: of only "0" takes the connection defaults below the registry root.
    defaults = "HKCU\\%s\\Connection\\Ocelin" % ROOT
    for name, value in (("Server", "defaults.example"), ("Port", "9100"), ("LogID", "deflogin")):
        wine("reg", "add", defaults, "/v", name, "/t", "REG_SZ", "/d", value, "/f")
    write(older, line("PROJVERS", "3") + line("SERVERINFO", "0", "host.ignored", "1"))
    gen(*start, ["project", "load", older], ["project", "save", again], target=wtarget)
    checks.equal("the connection defaults", dict(entry(text_of(again)))["SERVERINFO"],
                 ["defaults.example", "9100", "deflogin", "0"])

    # ---- A profile that does not exist: the warning, the name cleared, the project modified.
    write(older, line("PROJVERS", "3") + line("SERVERPROFILE", "no such profile"))
    lines = gen(*start, ["project", "load", older], ["modified"], ["project", "save", again], target=wtarget)
    checks.true("the warning box: %r" % lines,
                "box Warning|The application server profile used by this project does not exist." in lines)
    checks.equal("modified", lines[-2], OK + " 1")
    checks.equal("the profile name cleared", dict(entry(text_of(again)))["SERVERPROFILE"], [" "])

    # ---- Without a target the run information cannot be stored: every line is written, the
    # save fails and the project stays modified.
    lines = gen(*start, ["project", "load", older], ["project", "save", again], ["modified"])
    checks.equal("a save without a target", lines[-2:], [FAIL, OK + " 1"])
    checks.equal("every line written", entry(text_of(again))[-1][0], "DEBUGSYMBOL")
wine("reg", "delete", "HKCU\\" + ROOT, "/f")
checks.done()
