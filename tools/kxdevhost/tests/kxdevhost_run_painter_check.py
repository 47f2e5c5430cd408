# kx_add_test: DATABASE FOCUS
"""A run window over the painter's own run request (the one its preview holds: the
painter's report object, context and frame) retrieves a real SQLite table and leaves the
painter open: on opening (retrieved at once), on the Retrieve command, on a raw retrieve
message 1306 to its control, on the control's notifications 768, 769 and 770, in the
plain, preview and borderless modes and with the request flags 0x20 and 0x200; the run
window's own close takes only the run window."""
import os
import sqlite3

import kxcheck

REPORT = (
    "release 17;\r\ngridvale(units=1 processing=0)\r\n"
    "header(height=20) detail(height=22) summary(height=0) footer(height=0)\r\n"
    'table(column=(type=char(20) name=a dbname="a") column=(type=long name=n dbname="n") '
    'retrieve="select a, n from t order by n")\r\n'
    'column(band=detail id=1 x="4" y="1" height="18" width="120" name=a)\r\n'
)

WM_COMMAND = "273"


def notification(code):
    return str((code << 16) | 5007)


c = kxcheck.Checks()
with kxcheck.temp_dir() as folder:
    database = os.path.join(folder, "rows.db")
    with sqlite3.connect(database) as db:
        db.execute("CREATE TABLE t (a VARCHAR(20), n INTEGER)")
        db.executemany("INSERT INTO t VALUES (?, ?)", [("first", 1), ("second", 2), ("third", 3)])
    report = os.path.join(folder, "rows.srd")
    with open(report, "wb") as f:
        f.write(b"\xff\xfe" + REPORT.encode("utf-16-le"))
    ini = os.path.join(folder, "kx.ini")
    with open(ini, "w") as f:
        f.write("[Database]\nConnectString=ConnectString='DRIVER=SQLite3;Database=%s'\n" % os.path.abspath(database))
    root = "Software\\KxdevhostRunPainter\\%d" % os.getpid()
    # The painter over the report, its preview open (3158): the preview holds the request.
    painter = ["kxdevhost", "--reg-root", root, "--ini", kxcheck.windows_path(ini), "--painter", "report",
               kxcheck.windows_path(report), "--frame-command", "3158"]

    # Each mode and flag set: the run window opens and retrieves at once; the painter is
    # open after each retrieval (--activate GVLO answers 1 while the painter's frame is there).
    for mode, flags in (("1030", "0"), ("1031", "256"), ("1033", "0"), ("1030", "512"), ("1030", "32")):
        name = "mode %s flags %s" % (mode, flags)
        _, out = kxcheck.run(*painter, "--run", "painter", mode, flags, "--activate", "GVLO",
                             "--send", "run", "1320", "--send", "run", "1306", "--activate", "GVLO",
                             "--send", "run-frame", WM_COMMAND, "1994", "--activate", "GVLO",
                             "--send", "run", "1320", "--activate", "run")
        # The preview's command answers 0; the Retrieve command's answer is 0.
        c.equal(name, out.splitlines(), ["opened", "0", "opened", "1", "3", "3", "1", "0", "1", "3", "1"])

    # The control's notifications sent raw to the run window: the painter stays.
    _, out = kxcheck.run(*painter, "--run", "painter",
                         "--send", "run-frame", WM_COMMAND, notification(768), "--activate", "GVLO",
                         "--send", "run-frame", WM_COMMAND, notification(770), "--activate", "GVLO",
                         "--send", "run-frame", WM_COMMAND, notification(769), "--activate", "GVLO",
                         "--run-panes")
    c.equal("768, 769 and 770 leave the painter", out.splitlines(),
            ["opened", "0", "opened", "0", "1", "0", "1", "0", "1", "Rows 1 to 3 of 3", ""])

    # The run window's Close command takes the run window, not the painter.
    _, out = kxcheck.run(*painter, "--run", "painter", "--send", "run-frame", WM_COMMAND, "5003",
                         "--activate", "run", "--activate", "GVLO")
    c.equal("the run window closes alone", out.splitlines(), ["opened", "0", "opened", "0", "0", "1"])
c.done()
