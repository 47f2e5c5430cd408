"""Blob and ink columns in XML files saved beside their DTD or XML Schema, checked on the
Linux side: gvtool retrieves a report over an SQLite table (texts with markup characters
and non-ASCII letters, blobs of one byte, of hundreds with NULs, empty and null) and saves
it as XML (save-as 17) through a template naming its table blob and ink picture, in UTF-8
and UTF-16, into a folder and file whose names hold blanks, "%" and a non-ASCII letter.
The document names its metadata file by a URI reference that resolves to the file
written beside it; xmllint validates the document against it; every value read back
with xml.dom.minidom is the database's (a null text or blob reads as an empty element)."""
import os
import shutil
import sqlite3
import subprocess
import sys
import urllib.parse
from xml.dom import minidom

import kxcheck

if not shutil.which("xmllint"):
    sys.exit("xmllint is missing: tools/setup/setup.sh installs libxml2-utils")

INK = b"KXIK\x01\x00\x01\x00" + bytes(range(40))
ROWS = [
    (1, 'a < b & "c" \'d\' > e', b"\x7f", INK),
    (2, None, bytes(range(256)) + b"\x00" * 44, None),
    (3, "\u00e9t\u00e9 \u4e2d", None, b""),
    (4, "", b"", b"\x00\x00\x00\x00\x00"),
]
TEMPLATE = ('<rows><row __kxband="detail"><id>id</id><title>title</title><doc>photo</doc>'
            '<ink>pad</ink></row></rows>')


def quoted(text):
    return '"' + "".join("~" + c if c in '"\\~' else c for c in text) + '"'


def report(metadata, encoding):
    return ("release 17;\r\ngridvale(units=1 processing=0)\r\nheader(height=0)\r\ndetail(height=60)\r\n"
            "summary(height=0)\r\nfooter(height=0)\r\n"
            'table(column=(type=long name=id dbname="id" key=yes) column=(type=char(40) name=title dbname="title") '
            'column=(type=blob name=doc dbname="doc") column=(type=blob name=ink dbname="ink") '
            'retrieve="select id, title from docs order by id" update="docs")\r\n'
            'column(band=detail id=1 x="1" y="1" height="16" width="40" name=id)\r\n'
            'column(band=detail id=2 x="1" y="20" height="16" width="40" name=title)\r\n'
            'tableblob(band=detail id=3 name=photo x="50" y="1" height="50" width="80" table="docs" '
            'keyclause="id = :id" filetype="img")\r\n'
            'inkpic(band=detail id=4 name=pad x="140" y="1" height="50" width="80" table="docs" '
            'keyclause="id = :id" backimage="pad.bmp")\r\n'
            f'export.xml(usetemplate="t" metadatatype={metadata} savemetadata=1 '
            f'template=(name="t" encoding="{encoding}" xml={quoted(TEMPLATE)}))\r\n')


def texts(document, tag):
    return ["".join(n.data for n in e.childNodes if n.nodeType == n.TEXT_NODE)
            for e in document.getElementsByTagName(tag)]


def hexed(data):
    return data.hex().upper() if data else ""


c = kxcheck.Checks()
with kxcheck.temp_dir() as top:
    folder = os.path.join(top, "out dir \u00e9")
    os.mkdir(folder)
    database = os.path.join(top, "docs.db")
    with sqlite3.connect(database) as db:
        db.execute("CREATE TABLE docs (id INTEGER PRIMARY KEY, title VARCHAR(40), doc BLOB, ink BLOB)")
        db.executemany("INSERT INTO docs VALUES (?, ?, ?, ?)", ROWS)
    connect = f"DRIVER=SQLite3;Database={os.path.abspath(database)}"
    for metadata, kind in [(2, "DTD"), (1, "schema")]:
        for encoding in ("UTF-8", "UTF-16LE"):
            case = f"{kind} in {encoding}"
            source = os.path.join(top, f"r{metadata}{encoding}.srd")
            with open(source, "w", encoding="utf-8", newline="") as f:
                f.write(report(metadata, encoding))
            out = os.path.join(folder, f"rows {metadata} 100% {encoding}.xml")
            side = out[:-4] + (".dtd" if metadata == 2 else ".xsd")
            _, text = kxcheck.run("gvtool", kxcheck.windows_path(source), "--db", "ODBC", connect, "-r",
                                  "--save-as", "17", kxcheck.windows_path(out))
            c.equal(f"{case}: retrieved and saved", text.split("\n")[:2], [str(len(ROWS))] * 2)
            if not (os.path.exists(out) and os.path.exists(side)):
                c.true(f"{case}: {out} and its metadata written", False)
                continue
            document = minidom.parse(out)
            # The reference the document makes, resolved as a URI against the document.
            if metadata == 2:
                reference = document.doctype.systemId if document.doctype else ""
            else:
                reference = document.documentElement.getAttribute("xsi:noNamespaceSchemaLocation")
            c.equal(f"{case}: the metadata reference resolves to the file beside it",
                    os.path.join(folder, urllib.parse.unquote(reference)), side)
            c.true(f"{case}: the reference {reference!r} is a URI reference", " " not in reference)
            # xmllint reads the document by its name in its folder: it takes a path argument
            # with blanks in its folders for a URI of its own, against which no reference
            # resolves.
            name = os.path.basename(out)
            lint = ["--valid", name] if metadata == 2 else ["--schema", os.path.basename(side), name]
            proc = subprocess.run(["xmllint", "--noout", *lint], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                  cwd=folder)
            c.equal(f"{case}: xmllint {lint[0]} ({proc.stderr.decode('utf-8', 'replace').strip()[:300]})",
                    proc.returncode, 0)
            c.equal(f"{case}: ids", texts(document, "id"), [str(r[0]) for r in ROWS])
            c.equal(f"{case}: titles", texts(document, "title"), [r[1] or "" for r in ROWS])
            c.equal(f"{case}: the table blob's bytes", texts(document, "doc"), [hexed(r[2]) for r in ROWS])
            c.equal(f"{case}: the ink picture's bytes", texts(document, "ink"), [hexed(r[3]) for r in ROWS])
c.done()
