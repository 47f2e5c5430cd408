# kx_add_test: FOCUS
"""The pipeline painter window as the IDE frame drives it, played by kxdevhost: a painter
opened on a stored entry over two SQLite profiles shows its title, its profile sub-menus
(the current source profile checked, "More..." only after ten other profiles, "&Setup..."
last), answers the frame's toolbar and status-layout messages, and closes without a prompt
while nothing changed. A painter for a given SELECT connects its destination through the
source's profile, or says it cannot and closes. Executed, a painter shows the meter's counts
in its status items. A library that does not exist opens nothing and says so."""
import os
import sqlite3

import db_profiles_reg
import kxcheck
from pipe_entries import (reg_args, DESTINATION_ID, SOURCE_ID, databases, definition, library as make_library,
                          lines_of, settings as write_settings)

c = kxcheck.Checks()

DEFINITION = definition(25, 3, [SOURCE_ID], "orders", [DESTINATION_ID], "orders_out", "SELECT id FROM orders")


with kxcheck.temp_dir() as folder:
    source_db, dest_db = databases(folder, "CREATE TABLE orders (id INTEGER PRIMARY KEY)",
                                   "INSERT INTO orders VALUES (1)")
    library = make_library(folder, "p_orders", DEFINITION)

    def settings(others):
        """--ini and the profile store of a settings file with `others` - 1 extra profiles."""
        path = write_settings(folder, source_db, dest_db, "kx%d.ini" % others, others - 1)
        return ["--ini", kxcheck.windows_path(path), *reg_args(path)]

    def painter(others, *ops):
        _, out = kxcheck.run("kxdevhost", *settings(others), "--status-lines", "--painter", "pipeline",
                             "entry", library, "p_orders", *ops, check=False, timeout=120)
        return out

    # Two profiles besides the current one, then eleven: "More..." comes after ten (the
    # eleventh, extra09, is left to it).
    for others, more in ((2, False), (11, True)):
        out = painter(others, "--title", "--menu", "8113", "--menu", "8103", "--menu", "8102", "--menu", "8101",
                      "--menu", "8112", "--pipe", "state", "--send", "frame", "1054", "8", "--send", "frame",
                      "1039", "100", "--send", "frame", "1084", "--close")
        lines = out.splitlines()
        c.true("opened (%d others): %s" % (others, out[-600:]), "opened" in lines)
        titles = [line for line in lines if line.endswith(" - Data Pipeline")]
        c.true("the title names the entry and its library: %r" % titles,
               len(titles) == 1 and titles[0].startswith("p_orders (") and "pipes.pbl)" in titles[0])
        c.true("the current source profile is checked first", "enabled checked lite" in lines)
        c.true("the first other profile follows it", "enabled dest" in lines)
        c.equal("More... after ten others only (%d)" % others, "enabled More..." in lines, more)
        c.equal("the tenth other profile (%d)" % others, "enabled extra08" in lines, more)
        c.true("Setup... closes the source menu", "enabled &Setup..." in lines)
        state = lines_of(out, "option=")
        c.equal("the limits and modes of the opened entry", [" ".join(line.split()[:7]) for line in state],
                ["option=0 commit=25 maxerrors=3 busy=0 errormode=0 modified=0 untitled=0"])
        # Toolbar list 8 writes nothing (0); the status layout and 1084 answer 1.
        sent = [line for line in lines if line in ("0", "1")]
        c.equal("toolbar 8, layout, 1084", sent[-3:], ["0", "1", "1"])
        c.true("nothing changed: closed without a prompt: " + out[-300:],
               "closed" in lines and not any("Save changes" in line for line in lines))

    # A pipeline for a given SELECT over a connection (the current one, named as its
    # profile): the destination is the source's profile, the painter untitled. A connection
    # that no stored profile names gives a destination that cannot connect, which is said,
    # and the painter closes.
    select = "SELECT id FROM orders"
    lite = "DRIVER=SQLite3;Database=" + source_db
    _, out = kxcheck.run("kxdevhost", *settings(2), "--db-add", "lite", lite, "--painter", "pipeline",
                         "select", "lite", select, "--title", "--pipe", "syntax", "--close", check=False,
                         timeout=120)
    lines = out.splitlines()
    c.true("a SELECT opens a painter: " + out[-600:], "opened" in lines)
    c.true("untitled: %r" % lines, "(Untitled) - Data Pipeline" in lines)
    syntax = lines_of(out, "@begin pipeline")
    c.true("the SELECT is the source's statement: %r" % syntax,
           len(syntax) == 1 and 'statement "%s"' % select in syntax[0] and 'table "orders' in syntax[0])
    bare = os.path.join(folder, "bare.ini")
    with open(bare, "w") as f:
        f.write("[Database]\nStayConnected=1\n")
    _, out = kxcheck.run("kxdevhost", "--ini", kxcheck.windows_path(bare),
                         *db_profiles_reg.args(db_profiles_reg.new_root("pipewin")), "--db-add", "given", lite, "--painter",
                         "pipeline", "select", "given", select, "--pipe", "state", check=False, timeout=120)
    lines = out.splitlines()
    c.true("the destination profile is named: " + out[-600:],
           "box Data Pipeline|Could not connect to the destination profile 'given'." in lines)
    c.true("and the painter closed", "not opened" in lines and "no painter" in lines)

    # Executed, the meter's counts show in the status items.
    out = painter(2, "--frame-command", "2346", "--close")
    items = lines_of(out, "item ")
    c.true("the status items count the row read and written: %r" % items,
           "item 0|Read: 1" in items and "item 1|Written: 1" in items and "item 2|Time 00:00:00" in items)
    with sqlite3.connect(dest_db) as db:
        c.equal("the row arrived", db.execute("SELECT id FROM orders_out").fetchall(), [(1,)])

    # A library that is not there.
    missing = os.path.join(folder, "none.pbl")
    _, out = kxcheck.run("kxdevhost", *settings(1), "--painter", "pipeline", "entry", missing, "p",
                         "--pipe", "state", check=False, timeout=120)
    lines = out.splitlines()
    c.true("the missing library is named: " + out,
           any(line.startswith("box Library Does Not Exist|Library ") and line.endswith("none.pbl does not exist.")
               for line in lines))
    c.true("not opened", "not opened" in lines)
    c.true("no painter left", "no painter" in lines)
c.done()
