# kx_add_test: FOCUS
"""Random crosstab definition texts (quotes and tildes escaped as the source escapes them) in
a crosstab report opened in the painter: the Crosstab Definition dialog reads them into its
lists and is cancelled, kxdevhost ends normally and the record reads back; never a crash."""
import os
import random
import sqlite3

import kxcheck

checks = kxcheck.Checks()
root = "Software\\KxdevhostCrosstabFuzz\\%d" % os.getpid()

HEAD = ("release 17;\r\ngridvale(units=1 processing=4)\r\nheader(height=40)\r\ndetail(height=20)\r\n"
        "summary(height=0)\r\nfooter(height=0)\r\n"
        "table(column=(type=char(10) name=region dbname=\"region\")\r\n"
        " column=(type=long name=year dbname=\"year\")\r\n"
        " column=(type=number name=amount dbname=\"amount\")\r\n"
        " retrieve=\"select region, year, amount from sales\")\r\n")
ALPHABET = "abc yr,()~\"'+-*/ 0123456789sumcount for crosstab"

with kxcheck.temp_dir() as folder:
    database = os.path.join(folder, "sales.db")
    with sqlite3.connect(database) as db:
        db.execute("CREATE TABLE sales (region VARCHAR(10), year INTEGER, amount REAL)")
    ini = os.path.join(folder, "kx.ini")
    with open(ini, "w") as f:
        f.write("[Database]\nConnectString=ConnectString='DRIVER=SQLite3;Database=%s'\nStayConnected=1\n"
                % os.path.abspath(database))
    rng = random.Random(87)

    def piece():
        text = "".join(rng.choice(ALPHABET) for _ in range(rng.randint(0, 60)))
        return text.replace("~", "~~").replace('"', '~"')

    for n in range(8):
        path = os.path.join(folder, "fuzz%d.srd" % n)
        with open(path, "wb") as f:
            f.write(b"\xff\xfe" + (HEAD + 'crosstab(band=foreground crosstabonly=yes columns="%s" rows="%s" '
                                   'values="%s")\r\n' % (piece(), piece(), piece())).encode("utf-16-le"))
        code, out = kxcheck.run("kxdevhost", "--reg-root", root, "--ini", kxcheck.windows_path(ini), "--painter",
                                "report", kxcheck.windows_path(path), "--dialog", "?111@*;?113@*;2", "--dlg",
                                "crosstab-wizard", "--crosstab-record", check=False, timeout=60)
        checks.equal("random definition %d: exit code" % n, code, 0)
        lines = [line for line in out.splitlines() if line.strip()]
        checks.true("random definition %d: the record read back: %r" % (n, lines[-2:]),
                    bool(lines) and (lines[-1].startswith("columns=") or lines[-1] == "-1"))

checks.done()
