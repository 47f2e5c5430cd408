# kx_add_test: FOCUS SHARDS 4
"""The report painter under a stored docking layout that is a damaged copy of a sound one
(20 from a fixed seed: cut short, random bytes, huge, UTF-16BE read as the stored wide
text, UTF-8 with its mark and Latin-1 read as it, ...): each time the painter opens with
its layout view, from the stored arrangement when it still holds one or else from the
default one, and closes; the host ends normally within a few seconds a case."""
import os
import time

import damaged_files
from kxcheck import Checks, my_share, run, temp_dir, windows_path

checks = Checks()
root = "Software\\KxdevhostLayoutBytesFuzz\\%d" % os.getpid()
SOUND = b"KXTR{0 KXTV{0 GVLO{1 }52 GVPR{1 }48 }77 GVCS{1 }23 }"
SOURCE = ('release 17;\r\ngridvale(units=1 processing=0)\r\nheader(height=30)\r\ndetail(height=40)\r\n'
          'summary(height=0)\r\nfooter(height=0)\r\n'
          'table(column=(type=char(10) name=a dbname="t.a") retrieve="select a from t")\r\n'
          'column(band=detail id=1 x="2" y="2" height="16" width="60" name=a)\r\n')


def stored(label, data):
    """The stored wide text the damaged bytes make: UTF-16BE read as the wide text it is
    stored as, other bytes one character each; no zeros, and short enough for a command
    line."""
    if label.startswith("UTF-16BE"):
        text = data[: len(data) // 2 * 2].decode("utf-16-le", "replace")
    else:
        text = data.decode("latin-1")
    return text.replace("\x00", "")[:30000]


cases = [("sound", SOUND)] + damaged_files.variants(SOUND, 4201)
with temp_dir() as folder:
    report = os.path.join(folder, "fuzz.srd")
    with open(report, "w", encoding="utf-16") as f:
        f.write(SOURCE)
    for label, data in my_share(cases):
        start = time.monotonic()
        code, out = run("kxdevhost", "--reg-root", root, "--layout", stored(label, data), "--painter", "report",
                        windows_path(report), "--open-views", "--close", check=False, timeout=60)
        checks.true("layout %r: within a few seconds" % label, time.monotonic() - start < 15)
        checks.equal("layout %r: the host ends normally" % label, code, 0)
        lines = [line for line in out.splitlines() if not line.startswith("box ")] + ["", ""]
        checks.equal("layout %r: opened with the layout view (%r)" % (label, lines[:3]),
                     lines[:1] + lines[1].split()[:1], ["opened", "GVLO"])
        checks.true("layout %r: the painter closes" % label, "closed" in lines)
checks.done()
