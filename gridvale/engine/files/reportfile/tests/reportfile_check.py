"""Report files read on the Linux side: gvtool retrieves two rows from SQLite and saves the
report as a storage image, as a definition in a compound file and completely into a
compound file handed in as a host's storage; the image is parsed here byte for byte where
the format fixes the bytes (file information, object framing, tree order, trailer, the row
data and original values, row headers, retrieval arguments), olefile reads both compound
files, and each file loads back into gvtool."""
import os
import sqlite3
import struct
import sys

import kxcheck
from storage_image import TRAILER, parse, parse_data, parse_original

try:
    import olefile
except ImportError:
    sys.exit("python3-olefile is missing: tools/setup/setup.sh installs it")

# A report compiled from source has no object name: the name field is all zeros.
NAME = ""

SOURCE = (
    "release 17;\r\n"
    "gridvale(units=1 processing=0)\r\n"
    "header(height=20)\r\ndetail(height=20)\r\nsummary(height=0)\r\nfooter(height=0)\r\n"
    'table(column=(type=char(20) name=a dbname="a" update=yes) column=(type=number name=n dbname="n")\r\n'
    ' column=(type=long name=k dbname="k" key=yes) retrieve="select a, n, k from t where k > :low order by k"\r\n'
    ' update="t" updatewhere=0 arguments=(("low", number)))\r\n'
    'column(band=detail id=1 x="4" y="2" height="16" width="200" name=a)\r\n')

# Descriptors of the table: the pseudo column, then (name, value size, type code, places).
COLUMNS = [("", 26, 17, 0), ("a", 21, 1, 0), ("n", 8, 2, 0), ("k", 4, 12, 0)]
TYPES = [c[2] for c in COLUMNS]
# The rows retrieved with low = 1, as stored: text, double, long (a null n is -1).
ROWS = [["ann", struct.pack("<d", 1.5), struct.pack("<i", 7)], ["bob", None, struct.pack("<i", 9)]]
# The argument list: one number given as its own value (reference -1).
ARGUMENTS = [(2, 0xFFFF, struct.pack("<d", 1.0))]


def database(folder):
    """t holds three rows; the retrieve with low = 1 takes two of them."""
    path = os.path.join(folder, "rows.db")
    with sqlite3.connect(path) as db:
        db.execute("create table t (a varchar(20), n real, k integer)")
        db.executemany("insert into t values (?, ?, ?)", [("ann", 1.5, 7), ("bob", None, 9), ("cy", 2.0, 0)])
    db.close()
    return path


def connected(source, path):
    """gvtool's first arguments: the source and its SQLite connection."""
    return [kxcheck.windows_path(source), "--db", "ODBC", f"DRIVER=SQLite3;Database={os.path.abspath(path)}"]


def check_data(checks, what, streams, row_headers):
    """The "data" and "original_data" streams of a save of the two rows."""
    data = parse_data(streams["data"], row_headers)
    checks.equal(f"{what}: column descriptors", data["columns"], COLUMNS)
    checks.equal(f"{what}: row values", [r["values"] for r in data["rows"]], ROWS)
    checks.equal(f"{what}: retrieval arguments", data["arguments"], ARGUMENTS)
    headers = [r["header"] for r in data["rows"]]
    if row_headers:
        ids = [h[1] for h in headers]
        checks.true(f"{what}: distinct row identifiers", len(set(ids)) == 2 and 0 not in ids)
        checks.equal(f"{what}: second identifiers copied from the first", [h[2] for h in headers], ids)
    else:
        checks.equal(f"{what}: no row headers", headers, [None, None])
    # Nothing was changed: no original value is kept for any item.
    checks.equal(f"{what}: original values", parse_original(streams["original_data"], TYPES), [[None] * 4] * 2)


NESTED_PARENT = (
    "release 17;\r\ngridvale(units=1 processing=0)\r\n"
    "header(height=0) detail(height=40) summary(height=0) footer(height=0)\r\n"
    'table(column=(type=long name=id dbname="id") column=(type=char(10) name=name dbname="name")\r\n'
    ' retrieve="select id, name from p order by id")\r\n'
    'column(band=detail id=2 x="1" y="1" height="18" width="50" name=name)\r\n'
    'report(band=detail x="60" y="1" height="30" width="200" name=kid dataobject="child" nest_arguments=(("id")))\r\n')
NESTED_CHILD = (
    "release 17;\r\ngridvale(units=1 processing=0)\r\n"
    "header(height=0) detail(height=20) summary(height=0) footer(height=0)\r\n"
    'table(column=(type=long name=k dbname="k") column=(type=char(10) name=v dbname="v")\r\n'
    ' retrieve="select k, v from c where pk = :pk order by k" arguments=(("pk", number)))\r\n'
    'column(band=detail id=2 x="1" y="1" height="18" width="50" name=v)\r\n')
DROPDOWN_PARENT = (
    "release 17;\r\ngridvale(units=1 processing=0)\r\ndetail(height=24)\r\n"
    'table(column=(type=char(10) name=town dbname="town") column=(type=long name=n dbname="n"))\r\n'
    'column(band=detail id=1 x="0" y="2" height="20" width="80" name=town tabsequence=10 dddw.name=towns '
    "dddw.displaycolumn=id dddw.datacolumn=id)\r\n"
    'column(band=detail id=2 x="90" y="2" height="20" width="40" name=n)\r\n'
    'data("Oslo", 1, "Bergen", 2)\r\n')
# Drop-down reports are read from UTF-16 sources in a library folder.
TOWNS = ("release 17;\r\ngridvale(units=1 processing=0)\r\ndetail(height=20)\r\n"
         'table(column=(type=char(10) name=id dbname="id"))\r\ndata("Oslo", "Tromso")\r\n')


def write(folder, name, text, encoding="utf-8"):
    path = os.path.join(folder, name)
    with open(path, "w", encoding=encoding, newline="") as f:
        f.write(text)
    return path


def check_nest_arguments(checks, what, nested):
    """Each parent row's stream carries the arguments its own row retrieved the child with:
    pk is the parent's id, 1 and 2."""
    for name, pk in (("datanest_1_0", 1.0), ("datanest_2_0", 2.0)):
        if name in nested:
            checks.equal(f"{what}: {name} arguments", parse_data(nested[name], False)["arguments"],
                         [(2, 0xFFFF, struct.pack("<d", pk))])


def check_children(checks, folder):
    """The rows of a nested child per parent row and of a drop-down child, saved with
    their parents and loaded back without a database."""
    db = os.path.join(folder, "nested.db")
    with sqlite3.connect(db) as conn:
        conn.execute("create table p (id integer, name varchar(10))")
        conn.executemany("insert into p values (?, ?)", [(1, "ann"), (2, "bob")])
        conn.execute("create table c (pk integer, k integer, v varchar(10))")
        conn.executemany("insert into c values (?, ?, ?)", [(1, 1, "a1"), (1, 2, "a2")])
    conn.close()
    library = kxcheck.windows_path(os.path.join(folder, "children.kxl"))
    kxcheck.run("kxlibtool", "create", library)
    kxcheck.run("gvtool", kxcheck.windows_path(write(folder, "child.srd", NESTED_CHILD)), "--save-library", library, "child")
    parent = kxcheck.windows_path(write(folder, "parent.srd", NESTED_PARENT))
    nested_img = os.path.join(folder, "nested.img")
    _, out = kxcheck.run("gvtool", parent, "--lib", library, "--db", "ODBC",
                         f"DRIVER=SQLite3;Database={os.path.abspath(db)}", "-r", "--save-qfr",
                         kxcheck.windows_path(nested_img))
    checks.equal("nested parent retrieved and saved", out.strip().splitlines()[-2:], ["2", "2"])
    with open(nested_img, "rb") as f:
        children = dict((c[0], c) for c in parse(f.read())[1][2])
    nested = dict(children["neststg"][1]) if "neststg" in children else {}
    checks.equal("one datanest stream per parent row", sorted(nested), ["datanest_1_0", "datanest_2_0"])
    child_columns = [("", 26, 17, 0), ("k", 4, 12, 0), ("v", 11, 1, 0)]
    for name, rows in (("datanest_1_0", [[struct.pack("<i", 1), "a1"], [struct.pack("<i", 2), "a2"]]),
                       ("datanest_2_0", [])):
        if name in nested:
            data = parse_data(nested[name], False)
            checks.equal(f"{name} descriptors", data["columns"], child_columns)
            checks.equal(f"{name} rows", [r["values"] for r in data["rows"]], rows)
    check_nest_arguments(checks, "retrieved and saved", nested)
    _, out = kxcheck.run("gvtool", parent, "--load-qfr", kxcheck.windows_path(nested_img), "--child", "kid", "1",
                         "gridvale.data", "--child", "kid", "2", 'evaluate("rowcount()", 1)')
    checks.equal("nested rows loaded without a database", out.strip().splitlines()[-4:], ["1 0", "1\ta1", "2\ta2", "0"])

    # The definition file of the retrieved parent, saved before any child was shown, holds
    # the child's definition: loaded back with the database and no library, the parent
    # retrieves and shows its children.
    definition = os.path.join(folder, "nested-definition.qfr")
    connect = f"DRIVER=SQLite3;Database={os.path.abspath(db)}"
    _, out = kxcheck.run("gvtool", parent, "--lib", library, "--db", "ODBC", connect, "-r", "--save-file",
                         kxcheck.windows_path(definition))
    checks.equal("nested parent retrieved, its definition saved", out.strip().splitlines()[-2:], ["2", "1"])
    with olefile.OleFileIO(definition) as ole:
        listed = sorted("/".join(e) for e in ole.listdir(streams=True, storages=False))
        checks.equal("the definition file holds the child's definition", listed,
                     ["gvstg/gvlookup", "gvstg/object_1", "gvstg/source_1", "object", "source"])
        if ole.exists("gvstg/source_1"):
            child_source = ole.openstream("gvstg/source_1").read().decode("utf-16-le")
            checks.true("the child's source is the library entry's", 'retrieve="select k, v from c where pk = :pk'
                        in child_source)
    _, out = kxcheck.run("gvtool", parent, "--load-qfr", kxcheck.windows_path(definition), "--db", "ODBC", connect,
                         "-r", "--child", "kid", "1", "gridvale.data", "--child", "kid", "2",
                         'evaluate("rowcount()", 1)')
    checks.equal("the definition file's parent shows its children", out.strip().splitlines()[-5:],
                 ["1 -8", "2", "1\ta1", "2\ta2", "0"])

    os.makedirs(os.path.join(folder, "lib.kxlx"))
    write(os.path.join(folder, "lib.kxlx"), "towns.srd", TOWNS, "utf-16-le")
    towns = kxcheck.windows_path(os.path.join(folder, "lib.kxlx", "reports.kxlx"))
    parent = kxcheck.windows_path(write(folder, "picker.srd", DROPDOWN_PARENT))
    dropdown_img = os.path.join(folder, "dropdown.img")
    # The click opens the town column's editor, which makes its drop-down child.
    _, out = kxcheck.run("gvtool", parent, "--lib", towns, "--click", "10", "10", "--save-qfr",
                         kxcheck.windows_path(dropdown_img))
    checks.equal("drop-down parent saved", out.strip().splitlines()[-1:], ["2"])
    with open(dropdown_img, "rb") as f:
        children = dict((c[0], c) for c in parse(f.read())[1][2])
    nested = dict(children["neststg"][1]) if "neststg" in children else {}
    checks.equal("one dataddgv stream: depth 0, column 1, row slot 0", sorted(nested), ["dataddgv_0_1_0"])
    if "dataddgv_0_1_0" in nested:
        data = parse_data(nested["dataddgv_0_1_0"], False)
        checks.equal("dataddgv descriptors", data["columns"], [("", 26, 17, 0), ("id", 11, 1, 0)])
        checks.equal("dataddgv rows", [r["values"] for r in data["rows"]], [["Oslo"], ["Tromso"]])
        checks.equal("dataddgv arguments", data["arguments"], None)
    # The child's definition in the file holds no rows of its own: they come from the stream.
    _, out = kxcheck.run("gvtool", parent, "--load-qfr", kxcheck.windows_path(dropdown_img), "--click", "10", "10",
                         "--child", "town", "0", "gridvale.data")
    checks.equal("drop-down rows loaded without a library", out.strip().splitlines()[-3:], ["1 0", "Oslo", "Tromso"])

    # Saved over the file it was loaded from, with no child shown: the children's
    # definitions stay in the file (the drop-down one and the nested one), as a compound
    # file and as an image.
    stg = os.path.join(folder, "nested.stg")
    kxcheck.run("gvtool", kxcheck.windows_path(write(folder, "parent.srd", NESTED_PARENT)), "--load-qfr",
                kxcheck.windows_path(nested_img), "--save-storage", kxcheck.windows_path(stg))
    for what, path, child in (("drop-down image", dropdown_img, None), ("nested image", nested_img, "kid"),
                              ("nested compound file", stg, "kid")):
        owner = parent if child is None else kxcheck.windows_path(os.path.join(folder, "parent.srd"))
        save = "--save-storage" if path.endswith(".stg") else "--save-qfr"
        _, out = kxcheck.run("gvtool", owner, "--load-qfr", kxcheck.windows_path(path), save,
                             kxcheck.windows_path(path))
        checks.equal(f"{what}: loaded and saved over itself", out.strip().splitlines()[-2:], ["1 0", "2"])
        if path.endswith(".stg"):
            with olefile.OleFileIO(path) as ole:
                checks.true(f"{what}: the child's definition stays", ole.exists("gvstg/source_1"))
        else:
            with open(path, "rb") as f:
                children = dict((c[0], c) for c in parse(f.read())[1][2])
            checks.true(f"{what}: the child's definition stays",
                        "gvstg" in children and "source_1" in dict(children["gvstg"][1]))
            if child is not None:
                check_nest_arguments(checks, f"{what} saved again",
                                     dict(children["neststg"][1]) if "neststg" in children else {})
        if child is None:
            _, out = kxcheck.run("gvtool", owner, "--load-qfr", kxcheck.windows_path(path), "--click", "10", "10",
                                 "--child", "town", "0", "gridvale.data")
            checks.equal(f"{what}: the drop-down loads again", out.strip().splitlines()[-3:], ["1 0", "Oslo", "Tromso"])
        else:
            _, out = kxcheck.run("gvtool", owner, "--load-qfr", kxcheck.windows_path(path), "--child", "kid", "1",
                                 "gridvale.data")
            checks.equal(f"{what}: the nested child loads again", out.strip().splitlines()[-3:],
                         ["1 0", "1\ta1", "2\ta2"])


def check_buffer_children(checks, folder):
    """The children of a deleted and of a filtered parent row, saved into a compound file:
    each buffer's nested storage holds them under the row's place in that buffer, and
    the filtered row, unfiltered after a load without a database, shows its child rows."""
    folder = os.path.join(folder, "buffers")
    os.makedirs(folder)
    db = os.path.join(folder, "nested.db")
    with sqlite3.connect(db) as conn:
        conn.execute("create table p (id integer, name varchar(10))")
        conn.executemany("insert into p values (?, ?)", [(1, "ann"), (2, "bob"), (3, "cy")])
        conn.execute("create table c (pk integer, k integer, v varchar(10))")
        conn.executemany("insert into c values (?, ?, ?)", [(1, 1, "a1"), (1, 2, "a2"), (3, 1, "c1")])
    conn.close()
    library = kxcheck.windows_path(os.path.join(folder, "children.kxl"))
    kxcheck.run("kxlibtool", "create", library)
    kxcheck.run("gvtool", kxcheck.windows_path(write(folder, "child.srd", NESTED_CHILD)), "--save-library", library, "child")
    # Deleted rows are kept in the delete buffer of a report that updates its table.
    updating = NESTED_PARENT.replace('name=id dbname="id")', 'name=id dbname="id" key=yes)').replace(
        'from p order by id")', 'from p order by id" update="p" updatewhere=0)')
    parent = kxcheck.windows_path(write(folder, "parent.srd", updating))
    stg = os.path.join(folder, "buffers.stg")
    _, out = kxcheck.run("gvtool", parent, "--lib", library, "--db", "ODBC",
                         f"DRIVER=SQLite3;Database={os.path.abspath(db)}", "-r",
                         "--child", "kid", "1", 'evaluate("rowcount()", 1)', "--child", "kid", "3",
                         'evaluate("rowcount()", 1)', "--filter", "id <> 3", "--delete", "1",
                         "--save-storage", kxcheck.windows_path(stg))
    checks.equal("parent retrieved, filtered, deleted and saved", out.strip().splitlines()[-6:],
                 ["3", "2", "1", "1", "1", "1"])
    with olefile.OleFileIO(stg) as ole:
        streams = sorted("/".join(e) for e in ole.listdir(streams=True, storages=False) if e[0].startswith("nest"))
        checks.equal("each buffer's children in its nested storage", streams,
                     ["nestdata_deleted/datanest_1_0", "nestdata_filtered/datanest_1_0", "neststg/datanest_1_0"])
        for name, rows in (("neststg/datanest_1_0", []),
                           ("nestdata_deleted/datanest_1_0", [[struct.pack("<i", 1), "a1"], [struct.pack("<i", 2), "a2"]]),
                           ("nestdata_filtered/datanest_1_0", [[struct.pack("<i", 1), "c1"]])):
            if ole.exists(name):
                data = parse_data(ole.openstream(name).read(), False)
                checks.equal(f"{name} rows", [r["values"] for r in data["rows"]], rows)
    os.remove(db)
    _, out = kxcheck.run("gvtool", parent, "--load-qfr", kxcheck.windows_path(stg), "--filter", "",
                         "--child", "kid", "2", "gridvale.data")
    checks.equal("the unfiltered row's children loaded without a database", out.strip().splitlines()[-3:],
                 ["1 0", "0", "1\tc1"])


DECIMALS = ("release 17;\r\ngridvale(units=1 processing=0)\r\ndetail(height=20)\r\n"
            'table(column=(type=char(10) name=a dbname="a") column=(type={kind} name=d dbname="d"))\r\n'
            'data("x", 12.5, "y", null)\r\n')


INLINE_CHILD = ("release 17;\r\ngridvale(units=1 processing=0)\r\n"
                "header(height=0) detail(height=20) summary(height=0) footer(height=0)\r\n"
                'table(column=(type=long name=k dbname="k") column=(type=char(10) name=v dbname="v"))\r\n'
                'column(band=detail id=2 x="1" y="1" height="18" width="50" name=v)\r\n'
                'data(1, "c1", 2, "c2")\r\n')
INLINE_PARENT = ("release 17;\r\ngridvale(units=1 processing=0)\r\n"
                 "header(height=0) detail(height=40) summary(height=0) footer(height=0)\r\n"
                 'table(column=(type=long name=id dbname="id") column=(type=char(10) name=name dbname="name"))\r\n'
                 'column(band=detail id=2 x="1" y="1" height="18" width="50" name=name)\r\n'
                 'report(band=detail x="60" y="1" height="30" width="200" name=kid dataobject="inline")\r\n'
                 'data(1, "ann", 2, "bob")\r\n')


def check_inline_children(checks, folder):
    """A nested child whose rows are its own inline data: the file keeps them, and the
    child read back from the file (its definition has no rows) shows them again."""
    library = kxcheck.windows_path(os.path.join(folder, "inline.kxl"))
    kxcheck.run("kxlibtool", "create", library)
    kxcheck.run("gvtool", kxcheck.windows_path(write(folder, "inline.srd", INLINE_CHILD)), "--save-library",
                library, "inline")
    parent = kxcheck.windows_path(write(folder, "inline-parent.srd", INLINE_PARENT))
    image = kxcheck.windows_path(os.path.join(folder, "inline.img"))
    _, out = kxcheck.run("gvtool", parent, "--lib", library, "--child", "kid", "1", "gridvale.data",
                         "--save-qfr", image)
    checks.equal("inline child shown and saved", out.strip().splitlines()[-3:], ["1\tc1", "2\tc2", "2"])
    _, out = kxcheck.run("gvtool", parent, "--load-qfr", image, "--child", "kid", "2", "gridvale.data")
    checks.equal("inline child's rows loaded from the file", out.strip().splitlines()[-3:],
                 ["1 0", "1\tc1", "2\tc2"])


def check_older_decimals(checks, folder):
    """Data streams of version 104 and below keep decimals in an older encoding: a file
    of that version with a decimal column is refused, one without loads its rows."""
    for kind, want in (("decimal(2)", "1 -8"), ("number", "1 0")):
        source = write(folder, "decimals.srd", DECIMALS.format(kind=kind))
        image = os.path.join(folder, "decimals.img")
        kxcheck.run("gvtool", kxcheck.windows_path(source), "--save-qfr", kxcheck.windows_path(image))
        with open(image, "rb") as f:
            data = f.read()
        checks.equal(f"{kind}: two data streams of version 110", data.count(b"DAT110\0"), 2)
        with open(image, "wb") as f:
            f.write(data.replace(b"DAT110\0", b"DAT104\0"))
        _, out = kxcheck.run("gvtool", kxcheck.windows_path(source), "--load-qfr", kxcheck.windows_path(image),
                             "-d", "gridvale.data")
        lines = out.strip().splitlines()
        checks.equal(f"{kind}: a version 104 file loads", lines[-3:] if want == "1 0" else lines[-1:],
                     ["1 0", "x\t12.5", "y"] if want == "1 0" else [want])


BLOB_SOURCE = ("release 17;\r\ngridvale(units=1 processing=0)\r\ndetail(height=20)\r\n"
               'table(column=(type=long name=id dbname="id") column=(type=blob name=b dbname="b"))\r\n'
               "data(1, 2, 3, 4)\r\n")
# Binary bytes with NULs, a megabyte of every byte value, an empty value, a null.
BLOBS = [b"\0bin\0\xff\0\0", bytes((i * 7 + i // 256) % 256 for i in range(1 << 20)), b"", None]


def blob_rows(blobs):
    """The rows of the blob report's data stream: entry 0, the id, the blob as
    L = k + 4 and the block {k, k bytes} (-1 for a null)."""
    out = struct.pack("<I", len(blobs))
    for n, blob in enumerate(blobs, 1):
        out += struct.pack("<III", 0xFFFFFFFF, 4, n)
        out += struct.pack("<I", 0xFFFFFFFF) if blob is None else struct.pack("<II", len(blob) + 4, len(blob)) + blob
    return out


def replace_stream(image, name, old, new):
    """The image with stream `name`'s bytes `old` replaced by `new`."""
    encoded = (name + "\0").encode("utf-16-le")
    frame = struct.pack("<I", len(encoded)) + encoded
    at = image.index(frame + struct.pack("<I", len(old)) + old)
    return image[:at] + frame + struct.pack("<I", len(new)) + new + image[at + len(frame) + 4 + len(old):]


def check_blobs(checks, folder):
    """A report file whose rows hold blob values loads, saves and loads again with every
    byte kept."""
    source = kxcheck.windows_path(write(folder, "blobs.srd", BLOB_SOURCE))
    empty = os.path.join(folder, "blobs0.img")
    kxcheck.run("gvtool", source, "--save-qfr", kxcheck.windows_path(empty))
    with open(empty, "rb") as f:
        image = f.read()
    stream = dict(parse(image)[1][1])["data"]
    rows_at = 12 + 3 * 530
    checks.equal("blob columns of a report without values are null", stream[rows_at:], blob_rows([None] * 4))
    wanted = stream[:rows_at] + blob_rows(BLOBS)
    first = os.path.join(folder, "blobs1.img")
    with open(first, "wb") as f:
        f.write(replace_stream(image, "data", stream, wanted))
    previous = first
    for n in (2, 3):
        again = os.path.join(folder, f"blobs{n}.img")
        _, out = kxcheck.run("gvtool", source, "--load-qfr", kxcheck.windows_path(previous), "--save-qfr",
                             kxcheck.windows_path(again))
        checks.equal(f"blob file loaded and saved ({n - 1})", out.strip().splitlines()[-2:], ["1 0", "4"])
        with open(again, "rb") as f:
            saved = dict(parse(f.read())[1][1])["data"]
        checks.true(f"every blob byte kept ({n - 1})", saved == wanted)
        previous = again


def object_records(data):
    """The records of an "object" stream: "PGV", "1700", mark 0, count, length-framed."""
    assert data[:8] == b"PGV1700\0", f"object header {data[:8]!r}"
    (count,) = struct.unpack_from("<I", data, 8)
    at, records = 12, []
    for _ in range(count):
        (length,) = struct.unpack_from("<I", data, at)
        assert at + 4 + length <= len(data), "record past the end"
        records.append(data[at + 4:at + 4 + length])
        at += 4 + length
    assert at == len(data), "bytes after the last record"
    return records


def legacy_image(streams):
    """An older single-byte storage image: a 65-byte banner, single-byte names."""
    def name(n):
        raw = n.encode("latin-1") + b"\0"
        return struct.pack("<I", len(raw)) + raw
    out = [struct.pack("<I", 65), b"old single-byte report storage image".ljust(65, b"."),
           struct.pack("<I", 1), name("Root"), struct.pack("<I", 0)]
    for n, data in streams:
        out += [struct.pack("<I", 2), name(n), struct.pack("<I", len(data)), data]
    out.append(struct.pack("<I", TRAILER))
    return b"".join(out)


def fsinfo(name):
    units = name[:63].encode("utf-16-le")
    return struct.pack("<HH", 132, 170) + units + b"\0" * (128 - len(units))


def main():
    checks = kxcheck.Checks()
    with kxcheck.temp_dir() as folder:
        source = os.path.join(folder, "report.gvs")
        with open(source, "w", encoding="utf-8", newline="") as f:
            f.write(SOURCE)
        path = {n: os.path.join(folder, n) for n in ("def.qfr", "all.img", "all.stg", "again.qfr", "again.img", "plain.txt")}
        win = {n: kxcheck.windows_path(p) for n, p in path.items()}
        with open(path["plain.txt"], "w") as f:
            f.write("no report file")
        rows_db = database(folder)
        headed = os.path.join(folder, "headed.img")
        _, out = kxcheck.run("gvtool", *connected(source, rows_db), "--save-file", win["def.qfr"],
                             "--arg", "1", "--retrieve", "--save-qfr", win["all.img"], "--save-storage", win["all.stg"],
                             "--row-headers", "--save-qfr", kxcheck.windows_path(headed))
        lines = out.strip().splitlines()
        checks.equal("gvtool's results (definition, retrieve, image, storage, headed image)", lines[-5:],
                     ["1", "2", "2", "2", "2"])

        # The image: FSInfo first, the definition, "RSM", then "olestg"; nothing between.
        with open(path["all.img"], "rb") as f:
            image = f.read()
        kind, (root, streams, children) = parse(image)
        checks.equal("image root kind", kind, 1)
        names = [n for n, _ in streams]
        checks.equal("image streams in order", names[:4], ["FSInfo", "source", "object", "RSM"])
        checks.equal("image storages", [c[0] for c in children][:1], ["olestg"])
        checks.true("no children: no gvstg", "gvstg" not in [c[0] for c in children])
        data = dict(streams)
        checks.equal("FSInfo bytes", data["FSInfo"], fsinfo(NAME))
        checks.equal("RSM is empty", data["RSM"], b"")
        records = object_records(data["object"])
        checks.true("the object has records", len(records) > 0)
        text = data["source"].decode("utf-16-le")
        checks.true("source is UTF-16 without terminator", "table(" in text and not text.endswith("\0"))
        checks.equal("image ends with the trailer", image[-4:], struct.pack("<I", TRAILER))
        check_data(checks, "image", data, False)
        check_blobs(checks, folder)
        with open(headed, "rb") as f:
            check_data(checks, "headed image", dict(parse(f.read())[1][1]), True)

        # The definition save: source, object, olestg; no RSM, no FSInfo.
        checks.true("def.qfr is a compound file", olefile.isOleFile(path["def.qfr"]))
        with olefile.OleFileIO(path["def.qfr"]) as ole:
            listed = sorted("/".join(e) for e in ole.listdir(streams=True, storages=True))
            checks.equal("definition save elements", listed, ["object", "olestg", "source"])
            checks.equal("definition source as in the image", ole.openstream("source").read(), data["source"])
            checks.equal("definition object size", ole.get_size("object"), len(data["object"]))
        # The complete save into a host's storage: the same streams with the same sizes.
        with olefile.OleFileIO(path["all.stg"]) as ole:
            for name in ("FSInfo", "source", "object", "RSM"):
                checks.true(f"all.stg holds {name}", ole.exists(name))
                if ole.exists(name):
                    checks.equal(f"all.stg {name} size", ole.get_size(name), len(data[name]))
            checks.equal("all.stg FSInfo bytes", ole.openstream("FSInfo").read(), fsinfo(NAME))
            checks.true("all.stg olestg is a storage", ole.get_type("olestg") == olefile.STGTY_STORAGE)
            checks.equal("all.stg data as in the image", ole.openstream("data").read(), data["data"])

        # Load-back: every file gives the report again; a definition has no data (-8).
        _, out = kxcheck.run("gvtool", kxcheck.windows_path(source), "--load-qfr", win["def.qfr"],
                             "--load-qfr", win["all.img"], "--save-file", win["again.qfr"],
                             "--load-qfr", win["all.stg"], "--save-qfr", win["again.img"],
                             "--load-qfr", win["plain.txt"])
        lines = out.strip().splitlines()[-6:]
        checks.equal("definition loads without data", lines[0], "1 -8")
        checks.equal("the image loads with its rows", lines[1], "1 0")
        checks.equal("the loaded report saves its definition", lines[2], "1")
        checks.equal("the host's storage loads with its rows", lines[3], "1 0")
        checks.equal("the loaded rows save again", lines[4], "2")
        checks.equal("a file that is no report loads nothing", lines[5], "0")
        with open(path["again.img"], "rb") as f:
            checks.equal("the loaded rows as saved", dict(parse(f.read())[1][1])["data"], data["data"])
        with olefile.OleFileIO(path["again.qfr"]) as ole:
            checks.equal("source after a round trip", ole.openstream("source").read(), data["source"])

        # The headed image loads with --row-headers and its rows update the database.
        _, out = kxcheck.run("gvtool", *connected(source, rows_db), "--row-headers",
                             "--load-qfr", kxcheck.windows_path(headed), "--set", "2", "a", "bo",
                             "--update")
        checks.equal("headed load, set, update", out.strip().splitlines()[-3:], ["1 0", "0", "0"])
        with sqlite3.connect(rows_db) as db:
            got = db.execute("select a, n, k from t order by k").fetchall()
        db.close()
        checks.equal("the update changed the database", got, [("cy", 2.0, 0), ("ann", 1.5, 7), ("bo", None, 9)])

        # Edits to and from NULL saved in a report file with row headers and loaded back,
        # as an image and as a compound file: the values stay, and the update writes them.
        for save, name, a_value in (("--save-qfr", "edited.img", "NULL"), ("--save-storage", "edited.stg", "ann")):
            edited = kxcheck.windows_path(os.path.join(folder, name))
            _, out = kxcheck.run("gvtool", *connected(source, rows_db), "--row-headers",
                                 "--load-qfr", kxcheck.windows_path(headed), "--set", "1", "a", a_value,
                                 "--set", "2", "n", "4.5", "--set", "2", "n", "NULL", "--set", "2", "n", "5.5",
                                 save, edited)
            checks.equal(f"{name}: headed load, edits to and from NULL, save", out.strip().splitlines()[-6:],
                         ["1 0", "0", "0", "0", "0", "2"])
            _, out = kxcheck.run("gvtool", *connected(source, rows_db), "--row-headers",
                                 "--load-qfr", edited, "--item", "1", "1", "--item", "2", "2",
                                 "--status", "1", "--update")
            checks.equal(f"{name}: the values loaded back, the row still modified, the update",
                         out.strip().splitlines()[-5:],
                         ["1 0", "! -6" if a_value == "NULL" else a_value, "5.5", "datamodified", "0"])
            with sqlite3.connect(rows_db) as db:
                got = db.execute("select a, n, k from t order by k").fetchall()
            db.close()
            checks.equal(f"{name}: the update wrote the edits", got,
                         [("cy", 2.0, 0), (None if a_value == "NULL" else a_value, 1.5, 7), ("bo", None, 9)])

        # An older single-byte file: its "object" of version 0999 is refused and its
        # single-byte source compiled; without a source nothing loads.
        older = b"PGV0999\0" + struct.pack("<I", 0)
        for name, streams in (("legacy.img", [("object", older), ("source", SOURCE.encode("latin-1"))]),
                              ("nosource.img", [("object", older)])):
            with open(os.path.join(folder, name), "wb") as f:
                f.write(legacy_image(streams))
        legacy_again = os.path.join(folder, "legacy-again.qfr")
        _, out = kxcheck.run("gvtool", kxcheck.windows_path(source),
                             "--load-qfr", kxcheck.windows_path(os.path.join(folder, "legacy.img")),
                             "--save-file", kxcheck.windows_path(legacy_again),
                             "--load-qfr", kxcheck.windows_path(os.path.join(folder, "nosource.img")))
        checks.equal("the single-byte file loads, saves, and one without source does not",
                     out.strip().splitlines()[-3:], ["1 -8", "1", "0"])
        with olefile.OleFileIO(legacy_again) as ole:
            checks.equal("the compiled single-byte source saved as UTF-16", ole.openstream("source").read(),
                         data["source"])
        check_children(checks, folder)
        check_buffer_children(checks, folder)
        check_older_decimals(checks, folder)
        check_inline_children(checks, folder)
    checks.done()


main()
