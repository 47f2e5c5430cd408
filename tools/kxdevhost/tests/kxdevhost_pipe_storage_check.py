# kx_add_test: FOCUS
"""Pipeline entries through the painter, over two SQLite databases reached by their profiles:
an entry written here (UTF-16 without mark, the key-file form) opens with its source on the
current profile and its destination on the stored one, and shows its grids; Save As stores
it under a new name that kxlibtool lists as NAME.srp with exactly the text --pipe syntax
gives (and tells the IDE's ExportObjectFile NAME.pip), and that entry, named here or chosen in
the Open dialog, reopens to the same grids and the same text. A damaged entry and one
that is missing leave their messages and open nothing; a destination profile that is gone
or missing asks before it leaves the painter empty; a pipeline for a SELECT over the current
profile derives TABLE_copy; cut and mutated entries never crash the painter."""
import os
import random
import sqlite3

import kxcheck
from pipe_entries import (reg_args, DESTINATION_ID, SOURCE_ID, SOURCE_NOTE, databases, definition,
                          destination_note, library as make_library, lines_of, settings, utf16)

c = kxcheck.Checks()

DEFINITION = definition(50, 7, [SOURCE_ID, SOURCE_NOTE], "orders", [DESTINATION_ID, destination_note("note_out")],
                        "orders_out", "SELECT id, note FROM orders")


with kxcheck.temp_dir() as folder:
    source_db, dest_db = databases(folder, "CREATE TABLE orders (id INTEGER PRIMARY KEY, note VARCHAR(20))",
                                   "INSERT INTO orders VALUES (1, 'one')")
    ini = settings(folder, source_db, dest_db)
    library = make_library(folder, "p_orders", DEFINITION)
    lib = kxcheck.windows_path(library)

    def painter(entry, *more):
        _, out = kxcheck.run("kxdevhost", "--ini", kxcheck.windows_path(ini), *reg_args(ini), "--painter", "pipeline", "entry",
                             library, entry, "--pipe", "state", "--pipe", "grid", "options", "--pipe", "grid",
                             "columns", "--pipe", "syntax", *more, "--close", check=False, timeout=120)
        return out

    # The IDE's source-control module (the stand-in, logging its calls) is told of the save.
    srcctl = kxcheck.windows_path(os.path.join(os.path.dirname(kxcheck.BIN.rstrip("/")), "srcctl", "kxsrcctl.dll"))
    srcctl_log = os.path.join(folder, "srcctl.log")
    os.environ["KX_SRCCTL_LOG"] = srcctl_log
    first = painter("p_orders", "--srcctl", srcctl, "--saveas-answer", library, "p_copy", "-", "--frame-command",
                    "8004")
    del os.environ["KX_SRCCTL_LOG"]
    exported = []
    if os.path.exists(srcctl_log):
        with open(srcctl_log, encoding="utf-8") as f:
            exported = [line.strip() for line in f if line.startswith("ExportObjectFile ")]
    c.equal("the save is exported as p_copy.pip", exported, ["ExportObjectFile %s|p_copy.pip|1" % lib])
    c.true("opened: " + first, "opened" in first.splitlines())
    grids = lines_of(first, "row ")
    c.true("grid rows shown: " + first, len(grids) >= 3)
    c.equal("state after open", lines_of(first, "option=")[:1],
            ["option=0 commit=50 maxerrors=7 busy=0 errormode=0 modified=0 untitled=0 blobcapable=1 sourcehaskey=1 "
             "errorrows=0"])
    syntax = lines_of(first, "@begin pipeline")
    c.equal("one syntax line", len(syntax), 1)

    listing = kxcheck.run("kxlibtool", "list", lib)[1]
    names = [line.split("\t")[0] for line in listing.splitlines() if line]
    c.true("kxlibtool lists p_copy.srp: " + listing, "p_copy.srp" in names)
    stored = kxcheck.library_entry(lib, "p_copy.srp")
    c.true("the entry is read back", stored is not None)
    if stored is not None and syntax:
        c.true("no byte-order mark", not stored.startswith(b"\xff\xfe"))
        c.equal("the entry holds the engine's text", stored.decode("utf-16-le").replace("\r\n", "\\r\\n"), syntax[0])

    again = painter("p_copy")
    c.equal("reopened to the same grids", lines_of(again, "row "), grids)
    c.equal("reopened to the same text", lines_of(again, "@begin pipeline"), syntax)

    # Open (2300) in an open painter: the dialog's result 6 opens like 0; a cancel keeps
    # what the painter shows.
    _, out = kxcheck.run("kxdevhost", "--ini", kxcheck.windows_path(ini), *reg_args(ini), "--painter", "pipeline", "entry", library,
                         "p_copy", "--entry-answer", library, "p_orders", "6", "--frame-command", "2300",
                         "--title", "--pipe", "syntax", "--entry-answer", library, "p_gone", "1", "--frame-command",
                         "2300", "--title", "--pipe", "syntax", "--close", check=False, timeout=120)
    c.equal("Open with result 6, then cancelled: the first entry's title and text twice",
            lines_of(out, "p_orders (", "p_copy (", "@begin pipeline"),
            ["p_orders (%s) - Data Pipeline" % lib] + syntax + ["p_orders (%s) - Data Pipeline" % lib] + syntax)

    # A pipeline for a SELECT over the current profile: the destination is that profile too,
    # so the derived table is the source's with "_copy", under the default options.
    _, out = kxcheck.run("kxdevhost", "--ini", kxcheck.windows_path(ini), *reg_args(ini), "--db-add", "lite",
                         "DRIVER=SQLite3;Database=%s" % source_db, "--painter", "pipeline", "select", "lite",
                         "SELECT id, note FROM orders", "--pipe", "state", "--pipe", "grid", "options", "--answer", "7",
                         "--close", check=False, timeout=120)
    c.equal("same profile: TABLE_copy, key name and default options", lines_of(out, "option=", "row 1 orders"),
            ["option=0 commit=100 maxerrors=100 busy=0 errormode=0 modified=1 untitled=0 blobcapable=1 "
             "sourcehaskey=1 errorrows=0", "row 1 orders_copy|orders_pkey|0|100|100|0"])

    # A damaged entry and a missing one: their messages, nothing opened into the grids.
    kxcheck.put_entry(lib, "p_bad.srp", utf16('@begin pipeline option "9"; @end;'))
    bad = painter("p_bad")
    c.true("damaged entry named: " + bad, "line 1" in bad)
    c.equal("damaged entry shows no rows", lines_of(bad, "row "), [])
    gone = painter("p_gone")
    c.true("missing entry named: " + gone, "Could not open entry p_gone of library" in gone)

    # A destination profile that is gone, and none at all: the questions, and No leaves the
    # painter without descriptions.
    for entry, profile, question in (("p_gonedest", "gone", "Could not connect to the destination profile 'gone'"),
                                     ("p_nodest", "", "No destination profile specified.")):
        text = DEFINITION.replace('destinationprofile "dest";', 'destinationprofile "%s";' % profile)
        kxcheck.put_entry(lib, entry + ".srp", utf16(text))
        _, out = kxcheck.run("kxdevhost", "--ini", kxcheck.windows_path(ini), *reg_args(ini), "--answer", "7", "--painter", "pipeline",
                             "entry", library, entry, "--pipe", "grid", "columns", "--pipe", "syntax", "--close",
                             check=False, timeout=120)
        c.true("%s asks: %s" % (entry, out), any(question in line for line in lines_of(out, "box ")))
        c.equal("%s shows no rows" % entry, lines_of(out, "row "), [])
        c.true("%s keeps no definition: %s" % (entry, out), any(line.startswith("no syntax") for line in out.splitlines()))

    # Cut and mutated entries: the painter answers each with a message or a definition.
    rng = random.Random(93)
    body = utf16(DEFINITION)
    for round_ in range(6):
        mutated = bytearray(body[: rng.randrange(2, len(body))])
        for _ in range(rng.randrange(1, 6)):
            mutated[rng.randrange(len(mutated))] = rng.choice(b'@;"\\ \r\n0123456789')
        kxcheck.put_entry(lib, "p_fuzz.srp", bytes(mutated))
        out = painter("p_fuzz")
        c.true("fuzzed entry %d handled: %s" % (round_, out[-400:]), "opened" in out or "not opened" in out)

c.done()
