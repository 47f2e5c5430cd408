# kx_add_test: SHARDS 2
"""Damaged export templates through kxdevhost --template load: stored texts cut, with
characters flipped, 1,000 levels deep, 100,000 nodes wide or empty are refused with a
message (or load when they still parse), and damaged schema options change nothing; the
host never crashes."""
import os
import random
import re
import subprocess
import xml.etree.ElementTree as ET

from kxcheck import Checks, my_share, run, temp_dir, windows_path

checks = Checks()

HEAD = ("release 17;\r\ngridvale(units=1 processing=0)\r\n"
        "header(height=40)\r\ndetail(height=40)\r\nsummary(height=0)\r\nfooter(height=0)\r\n")
COLUMNS = ("table(column=(type=char(20) name=dept dbname=\"t.dept\") column=(type=char(20) name=emp_name "
           "dbname=\"t.emp_name\") column=(type=long name=salary dbname=\"t.salary\") column=(type=blob "
           "name=photo dbname=\"t.photo\") retrieve=\"select dept, emp_name, salary, photo from t\")\r\n")
CONTROLS = ("column(band=detail id=1 x=\"20\" y=\"4\" height=\"16\" width=\"60\" name=dept)\r\n"
            "column(band=detail id=2 x=\"100\" y=\"4\" height=\"16\" width=\"60\" name=emp_name)\r\n"
            "column(band=detail id=3 x=\"180\" y=\"4\" height=\"16\" width=\"60\" name=salary)\r\n")
GROUP = "group(level=1 header.height=20 trailer.height=0 by=(\"dept\"))\r\n"
DATA = "data(\"a\" \"ann\" 10 , \"a\" \"bob\" 20 , \"b\" \"cy\" 30 ,)\r\n"
DECLARATION = '?xml version="1.0" encoding="UTF-16LE" standalone="no" ?'


def write(path, text):
    with open(path, "wb") as f:
        f.write(b"\xff\xfe" + text.encode("utf-16-le"))


def host(source, *operations, check=True):
    _, out = run("kxdevhost", "--mode", "2", "--painter", "report", windows_path(source), *operations, check=check)
    lines = out.split("\n")
    return lines[1:] if lines[:1] == ["opened"] else lines


def template_ops(*groups):
    args = []
    for group in groups:
        args += ["--template", *group]
    return args


def xmllint_ok(text):
    # Stored texts are UTF-16 and their declarations say so.
    proc = subprocess.run(["xmllint", "--noout", "-"], input=text.encode("utf-16-le"), capture_output=True)
    return proc.returncode == 0


def parse(text):
    """The element of a text read as UTF-16 (what its declaration names)."""
    return ET.fromstring(re.sub(r"^\ufeff?<\?xml[^>]*\?>", "", text))


def describe(path, request):
    _, out = run("gvtool", windows_path(path), "-d", request)
    return out.split("\n")[0]


def stored_source(name, xml, options=None):
    """A report holding one XML template whose stored text is `xml` (escaped for the source),
    with the options text when one is given."""
    def escaped(text):
        return text.replace("~", "~~").replace('"', '~"')
    extra = ' options="%s"' % escaped(options) if options is not None else ""
    return (HEAD + COLUMNS + CONTROLS +
            'export.xml(template=(name="%s" xml="%s"%s))\r\n' % (name, escaped(xml), extra))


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
