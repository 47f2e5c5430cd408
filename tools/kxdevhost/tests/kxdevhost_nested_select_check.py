# kx_add_test: FOCUS
"""The "Select Report" dialog of a painter through kxdevhost --dlg nested and the watcher: it
lists the reports of the libraries of the library list, sorted, a name found in two libraries
twice; the painter's own report is left out (in every library), so are names holding "@" and
the style libraries' reports; OK takes the selected name, the offered name starts selected,
OK with nothing selected keeps the dialog open without a box, Cancel keeps the offered name.
A library of 300 reports lists them all."""
import os

from kxcheck import Checks, run, temp_dir, windows_path

checks = Checks()
root = "Software\\KxdevhostNestedSelect\\%d" % os.getpid()

REPORT = ("release 17;\r\ngridvale(units=1 processing=0)\r\nheader(height=20)\r\ndetail(height=20)\r\n"
          "summary(height=0)\r\nfooter(height=0)\r\n"
          "table(column=(type=char(10) name=city dbname=\"city\") retrieve=\"select city from t\")\r\n"
          "column(band=detail id=1 x=\"2\" y=\"2\" height=\"16\" width=\"60\" name=city)\r\n")


def write(path, text):
    with open(path, "wb") as f:
        f.write(b"\xff\xfe" + text.encode("utf-16-le"))


with temp_dir() as tmp:
    source = os.path.join(tmp, "plain.srd")
    write(source, REPORT)
    libraries = {}
    for name, entries in (("one", ["d_host", "d_kid", "d@copy"]), ("two", ["d_host", "d_other", "d_kid"]),
                          ("vlstyleclassic", ["d_style"])):
        path = windows_path(os.path.join(tmp, name + ".kxl"))
        run("kxlibtool", "create", path, "--unicode")
        for entry in entries:
            _, out = run("gvtool", windows_path(source), "--save-library", path, entry)
            checks.equal("%s stored in %s" % (entry, name), out.strip(), "1")
        libraries[name] = path
    liblist = ";".join(libraries[n] for n in ("one", "two", "vlstyleclassic"))

    def select(script, *offered, library=None, entry="d_host", liblist=liblist):
        _, out = run("kxdevhost", "--reg-root", root, "--set-liblist", library or libraries["one"], "App", liblist,
                     "0", "--painter", "entry", library or libraries["one"], entry, "--dialog", script,
                     "--dlg", "nested", *offered, check=False)
        lines = [line.rstrip() for line in out.splitlines() if line.strip()]
        start = next((i for i, line in enumerate(lines) if line.startswith("DIALOG:")), len(lines))
        return [line for line in lines[start:] if not line.startswith(("main ", "notice ", "broadcast "))]

    checks.equal("listed, own and @ left out, chosen", select("?110*;110=d_other;1"),
                 ["DIALOG: Select Report", "110: d_kid\td_kid\td_other", "1", "name d_other"])
    checks.equal("the offered name starts selected", select("1", "d_kid"),
                 ["DIALOG: Select Report", "1", "name d_kid"])
    checks.equal("OK without a selection stays open, no box", select("1"),
                 ["DIALOG: Select Report", "0", "name -"])
    checks.equal("Cancel keeps the offered name", select("110=d_kid;2", "d_other"),
                 ["DIALOG: Select Report", "0", "name d_other"])
    checks.equal("another painter's report lists this one", select("?110*;2", entry="d_other",
                                                                 library=libraries["two"]),
                 ["DIALOG: Select Report", "110: d_host\td_host\td_kid\td_kid", "0", "name -"])

    # Three hundred entries: the list grows past its first 256 names.
    many = windows_path(os.path.join(tmp, "many.kxl"))
    run("kxlibtool", "create", many, "--unicode")
    blob = os.path.join(tmp, "blob.bin")
    with open(blob, "wb") as f:
        f.write(b"not a report")
    names = ["r%03d.gvo" % i for i in range(300)] + ["r@%d.gvo" % i for i in range(5)] + ["r%d.srd" % i for i in range(3)]
    run("kxlibtool", "put-all", many, windows_path(blob), *names)
    lines = select("?110*;2", liblist=libraries["one"] + ";" + many)
    listed = lines[1][len("110: "):].split("\t") if len(lines) > 1 and lines[1].startswith("110: ") else []
    checks.equal("300 reports and the library's own listed", listed,
                 ["d_kid"] + ["r%03d" % i for i in range(300)])

checks.done()
