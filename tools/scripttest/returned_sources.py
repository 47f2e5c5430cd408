"""The sources a scripted server returns to the generators that import them into a library:
a returned object's text, the replies of a files request, and kxlibtool's listing of the
library they went into."""
from kxcheck import run

HEADER = "$KXExportHeader$"


def returned_source(name, extension="sru", ancestor="nonvisualobject"):
    """A returned object's whole text: the export header naming it, then its source."""
    return (f"{HEADER}{name}.{extension}\r\nglobal type {name} from {ancestor}\r\nend type\r\n"
            f"global {name} {name}\r\n")


def files(*texts):
    """The replies of one files request returning the texts, each fetched by get."""
    names = " ".join("string:f%d" % i for i in range(len(texts)))
    lines = ["files=ulong:%d %s ulong:0" % (len(texts), names)]
    for text in texts:
        data = text.encode("ascii")
        lines.append("get=octets:%d:%s" % (len(data), data.hex()))
    return lines


def listing(library):
    """kxlibtool's listing: name -> (size, comment); the comment is empty where the line has
    none."""
    _, out = run("kxlibtool", "list", library)
    entries = {}
    for line in out.splitlines():
        fields = line.split("\t")
        if len(fields) >= 3:
            entries[fields[0]] = (fields[2], fields[3] if len(fields) >= 4 else "")
    return entries
