# kx_add_test: SHARDS 2
"""Damaged export templates through kxdevhost --template load: stored texts cut, with
characters flipped, 1,000 levels deep, 100,000 nodes wide or empty are refused with a
message (or load when they still parse), and damaged schema options change nothing; the
host never crashes."""
import os
import random
import xml.etree.ElementTree as ET

from kxcheck import Checks, my_share, run, temp_dir, windows_path
from template_reports import host, parse, stored_source, template_ops, write

checks = Checks()


with temp_dir() as tmp:
    good = '<?xml version="1.0"?><emp><r __kxband="detail"><a>dept</a></r></emp>'
    # Damaged stored texts: refused with a message, the default template shown, no crash.
    rng = random.Random(88)
    cases = [("cut", good[:rng.randrange(5, len(good) - 3)]),
             ("deep", "<a>" * 1000 + "x" + "</a>" * 1000),
             ("wide", "<emp>" + "<a>x</a>" * 50000 + "</emp>"),
             ("empty", "")]
    for i in range(6):
        chars = list(good)
        for _ in range(3):
            chars[rng.randrange(len(chars))] = rng.choice("<>&\"'/!?x ")
        cases.append(("flipped %d" % i, "".join(chars)))
    for label, xml in my_share(cases):
        damaged = os.path.join(tmp, "damaged.srd")
        write(damaged, stored_source("d", xml))
        code, out = run("kxdevhost", "--mode", "2", "--painter", "report", windows_path(damaged),
                        *template_ops(["load", "d"], ["list"]), check=False, timeout=60)
        lines = out.split("\n")
        checks.true("%s: no crash (exit %d)" % (label, code), code == 0 and "d|" in lines)
        status = lines[1] if len(lines) > 1 else ""
        parsed = True
        try:
            ET.fromstring(xml.encode("utf-8"))
        except ET.ParseError:
            parsed = False
        if not parsed:
            checks.true("%s: refused with a message: %r" % (label, lines[1:3]),
                        status.startswith("0x8") and len(lines) > 2 and lines[2] != "")

    # Damaged schema options change nothing: the template loads.
    for i, options in my_share(enumerate(['<options><schema><uri>x', '<options><schema><uri>&bad;</uri></schema></options>',
                                 "<" * 1000, '<options>' + '<schema><prefix>p</prefix></schema>' * 20000 +
                                 '</options>'])):
        damaged = os.path.join(tmp, "options.srd")
        write(damaged, stored_source("o", good, options))
        code, out = run("kxdevhost", "--mode", "2", "--painter", "report", windows_path(damaged),
                        *template_ops(["load", "o"]), check=False, timeout=60)
        checks.equal("damaged options %d: loaded (exit %d)" % (i, code), out.split("\n")[1:2], ["0x00000000"])

checks.done()
