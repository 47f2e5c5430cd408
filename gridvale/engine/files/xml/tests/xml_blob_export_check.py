"""Blob and ink columns in XML exports, checked on the Linux side: gvtool retrieves a
report over an SQLite table whose rows hold a table blob's bytes and an ink picture's
ink, exports it through a template naming both controls (whose names differ from their
columns') with an XML Schema beside it and with a DTD inside it; xmllint validates both,
the schema declares the two elements xs:hexBinary, and the hexadecimal texts read back
with xml.dom.minidom are the database's bytes (empty for a null or empty cell)."""
import os
import re
import shutil
import sqlite3
import struct
import subprocess
import sys
from xml.dom import minidom

import kxcheck

if not shutil.which("xmllint"):
    sys.exit("xmllint is missing: tools/setup/setup.sh installs libxml2-utils")

INK = b"KXIK" + struct.pack("<HH", 1, 1) + struct.pack("<IHH", 0xFF, 53, 2) + struct.pack("<iiii", 0, 0, 2540, 100)
ROWS = [
    (1, bytes(range(256)) * 3, INK),
    (2, None, b""),
    (3, b"\x00", None),
]
TEMPLATE = '<rows><row __kxband="detail"><id>id</id><doc>photo</doc><ink>pad</ink></row></rows>'


def quoted(text):
    return '"' + "".join("~" + c if c in '"\\~' else c for c in text) + '"'


def report(metadata, external):
    return ("release 17;\r\ngridvale(units=1 processing=0)\r\nheader(height=0)\r\ndetail(height=60)\r\n"
            "summary(height=0)\r\nfooter(height=0)\r\n"
            'table(column=(type=long name=id dbname="id" key=yes) column=(type=blob name=doc dbname="doc") '
            'column=(type=blob name=ink dbname="ink") retrieve="select id from docs order by id" update="docs")\r\n'
            'column(band=detail id=1 x="1" y="1" height="16" width="40" name=id)\r\n'
            'tableblob(band=detail id=2 name=photo x="50" y="1" height="50" width="80" table="docs" '
            'keyclause="id = :id" filetype="img")\r\n'
            'inkpic(band=detail id=3 name=pad x="140" y="1" height="50" width="80" table="docs" '
            'keyclause="id = :id" backimage="pad.bmp")\r\n'
            f'export.xml(usetemplate="t" metadatatype={metadata} savemetadata={external} '
            f'template=(name="t" encoding="UTF-8" xml={quoted(TEMPLATE)}))\r\n')


def texts(path, tag):
    document = minidom.parse(path)
    return [e.firstChild.data if e.firstChild else "" for e in document.getElementsByTagName(tag)]


def xmllint(*args):
    proc = subprocess.run(["xmllint", "--noout", *args], stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    return proc.returncode, proc.stderr.decode("utf-8", "replace")


c = kxcheck.Checks()
with kxcheck.temp_dir() as folder:
    database = os.path.join(folder, "docs.db")
    with sqlite3.connect(database) as db:
        db.execute("CREATE TABLE docs (id INTEGER PRIMARY KEY, doc BLOB, ink BLOB)")
        db.executemany("INSERT INTO docs VALUES (?, ?, ?)", ROWS)
    connect = f"DRIVER=SQLite3;Database={os.path.abspath(database)}"
    want_doc = [(d or b"").hex().upper() for _, d, _ in ROWS]
    want_ink = [(i or b"").hex().upper() for _, _, i in ROWS]
    for metadata, external, kind in [(1, 1, "schema"), (2, 0, "internal DTD")]:
        source = os.path.join(folder, f"r{metadata}.srd")
        with open(source, "w", encoding="utf-8", newline="") as f:
            f.write(report(metadata, external))
        out = os.path.join(folder, f"out{metadata}.xml")
        args = [kxcheck.windows_path(source), "--db", "ODBC", connect, "-r"]
        if external:
            _, text = kxcheck.run("gvtool", *args, "--save-as", "17", kxcheck.windows_path(out))
            lint = ["--schema", out[:-4] + ".xsd", out]
        else:
            _, text = kxcheck.run("gvtool", *args, "--xml", kxcheck.windows_path(out))
            lint = ["--valid", out]
        c.equal(f"{kind}: rows retrieved", text.split("\n")[0], str(len(ROWS)))
        if not os.path.exists(out):
            c.true(f"{kind}: {out} written", False)
            continue
        code, errors = xmllint(*lint)
        c.equal(f"{kind}: xmllint {lint[0]} ({errors.strip()[:300]})", code, 0)
        c.equal(f"{kind}: the table blob's bytes", texts(out, "doc"), want_doc)
        c.equal(f"{kind}: the ink picture's bytes", texts(out, "ink"), want_ink)
        if external:
            with open(out[:-4] + ".xsd", encoding="utf-8") as f:
                schema = f.read()
            for element in ("doc", "ink"):
                c.true(f"the schema declares {element} as xs:hexBinary",
                       re.search(r'name="%s"[^>]*type="xs:hexBinary"' % element, schema) is not None)
c.done()
