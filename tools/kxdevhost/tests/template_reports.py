"""What the checks of the XML export templates share: a grouped report's source parts,
texts written as UTF-16, kxdevhost --template runs, gvtool's describe answers, stored texts
read by xmllint and ElementTree, and a report holding one stored template."""
import re
import subprocess
import xml.etree.ElementTree as ET

from kxcheck import run, windows_path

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


def describe(path, *requests):
    """gvtool's describe answers, one a request (a single answer for a single request)."""
    args = []
    for request in requests:
        args += ["-d", request]
    _, out = run("gvtool", windows_path(path), *args)
    answers = out.split("\n")[:len(requests)]
    return answers[0] if len(requests) == 1 else answers


def stored_source(name, xml, options=None):
    """A report holding one XML template whose stored text is `xml` (escaped for the source),
    with the options text when one is given."""
    def escaped(text):
        return text.replace("~", "~~").replace('"', '~"')
    extra = ' options="%s"' % escaped(options) if options is not None else ""
    return (HEAD + COLUMNS + CONTROLS +
            'export.xml(template=(name="%s" xml="%s"%s))\r\n' % (name, escaped(xml), extra))
