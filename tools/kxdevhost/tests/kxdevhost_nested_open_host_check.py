# kx_add_test: FOCUS
""""Modify Report" (3141) over a nested report control in the layout-only host (mode 0x10000):
the host opens the report itself, so it is handed the open request through its notice service
(0x70000106) and no painter of the report's own opens."""
import os

from kxcheck import Checks, run, temp_dir, windows_path

checks = Checks()
root = "Software\\KxdevhostNestedOpenHost\\%d" % os.getpid()

REPORT = ("release 17;\r\ngridvale(units=1 processing=0)\r\nheader(height=20)\r\ndetail(height=20)\r\n"
          "summary(height=0)\r\nfooter(height=0)\r\n"
          "table(column=(type=char(10) name=city dbname=\"city\") retrieve=\"select city from t\")\r\n"
          "column(band=detail id=1 x=\"2\" y=\"2\" height=\"16\" width=\"60\" name=city)\r\n")

with temp_dir() as tmp:
    library = windows_path(os.path.join(tmp, "members.kxl"))
    run("kxlibtool", "create", library, "--unicode")
    for entry in ("d_host", "d_kid"):
        path = os.path.join(tmp, entry + ".srd")
        with open(path, "wb") as f:
            f.write(b"\xff\xfe" + REPORT.encode("utf-16-le"))
        _, out = run("gvtool", windows_path(path), "--save-library", library, entry)
        checks.equal("%s stored" % entry, out.strip(), "1")
    for mode, told, painters in (("0x10000", ["notify 0x70000106 layout-host"], ["no painter"]),
                                 ("0", [], ["used"])):
        _, out = run("kxdevhost", "--mode", mode, "--reg-root", root, "--set-liblist", library, "App", library, "0",
                     "--painter", "entry", library, "d_host", "--dialog", "110=d_kid;1",
                     "--send", "frame", "273", "1756", "--click", "200", "45", "--send", "view", "273", "3141",
                     "--use", "2", check=False)
        lines = [line.strip() for line in out.splitlines() if line.strip()]
        checks.equal("mode %s: the host's notice" % mode,
                     [line for line in lines if line.startswith("notify 0x70000106")], told)
        checks.equal("mode %s: a painter of the report's own" % mode,
                     [line for line in lines if line in ("used", "no painter")], painters)

checks.done()
