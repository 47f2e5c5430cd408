# kx_add_test: DATABASE FOCUS
"""The database painter's validation rules, display formats and metadata types over a SQLite
file database, played by kxdevhost --dbtools; sqlite3 reads the kxcatvld and kxcatfmt rows and
their counters after every save and delete. A rule is refused, with its status text and
nothing written, for two columns (5786), no column outside strings (5789) or a taken name
(5774); a name is stored cut to 129 characters; an update raises the counter, and one whose
counter no longer matches the row is reported and leaves the row and the editor as they
were. Formats list each stored format of their type once and "[General]" once; an empty
format (9061) and a taken name (5773) are refused. Log-only mode captures the statements and
runs none. Rows holding nulls, 10,000 characters or types outside 80-84 are listed and shown,
never a crash; metadata types are listed once however often they are read."""
import os
import sqlite3

import kxcheck

checks = kxcheck.Checks()


def painter(connect, *ops):
    args = ["--db-add", "main", connect, "--dbtools", "open", "main"]
    for op in ops:
        args += list(op)
    _, out = kxcheck.run("kxdevhost", *args)
    return [line.rstrip("\r") for line in out.splitlines()]


def db(*words):
    return ("--dbtools",) + words


def props(*words):
    return ("--props",) + words


def typed(name, value):
    return props("set", name, value) + db("changed", name)


def edit(path):
    """Expands the item's category first: items exist once their category was read."""
    return db("expand", path.split(">")[0]) + db("edit", path)


def rows_of(lines):
    found = {}
    for line in lines:
        if line.startswith("row "):
            parts = line[4:].split("\t")
            found[parts[0]] = parts[1:]
    return found


def statuses(lines):
    return [line for line in lines if line.startswith("status ")]


with kxcheck.temp_dir() as folder:
    database = os.path.join(folder, "attributes.db")
    long_text = "@x > " + "9" * 9995
    with sqlite3.connect(database) as con:
        con.executescript(
            "create table kxcatvld (kxv_name varchar(129) not null, kxv_vald text, kxv_type integer,"
            " kxv_cntr integer, kxv_msg text);"
            "create table kxcatfmt (kxf_name varchar(129) not null, kxf_frmt text, kxf_type integer,"
            " kxf_cntr integer);"
            "insert into kxcatvld values ('positive', '@qty > 0', 81, 0, '''Must be positive''');"
            "insert into kxcatfmt values ('money', '#,##0.00', 81, 2);"
            "insert into kxcatfmt values ('plain', '#0', 81, 0);"
            "insert into kxcatfmt values ('general', '[general]', 81, 0);"
            "insert into kxcatfmt values ('clock', 'hh:mm', 83, 0);")
        con.execute("insert into kxcatvld values ('huge', ?, 99, null, null)", (long_text,))
        con.execute("insert into kxcatvld values ('bare', null, null, null, null)")
    # The driver is a library of the Linux side: it opens the file by its own name.
    lite = "DRIVER=SQLite3;Database=%s" % database

    def rule_rows():
        with sqlite3.connect(database) as con:
            return con.execute("select kxv_name, kxv_vald, kxv_type, kxv_cntr, kxv_msg from kxcatvld"
                               " order by kxv_name").fetchall()

    def format_rows():
        with sqlite3.connect(database) as con:
            return con.execute("select kxf_name, kxf_frmt, kxf_type, kxf_cntr from kxcatfmt order by kxf_name"
                               ).fetchall()

    # The categories list the stored rows, each of its kind; formats by type; odd rows too.
    lines = painter(lite, db("expand", "Validation Rules"), db("tree", "Validation Rules"),
                    db("expand", "Display Formats"), db("tree", "Display Formats"), db("menu", "Validation Rules"),
                    db("menu", "Validation Rules>positive"), db("edit", "Validation Rules>huge"), db("rows"),
                    db("edit", "Validation Rules>bare"), db("rows"))
    items = [line for line in lines if "|" in line and not line.startswith("row ")]
    checks.equal("the rules listed sorted as kind 11", [i.split("|")[:2] for i in items if i.split("|")[1] == "11"],
                 [["bare", "11"], ["huge", "11"], ["positive", "11"]])
    images = {i.split("|")[0]: int(i.split("|")[2]) for i in items if i.split("|")[1] == "10"}
    checks.equal("the formats listed", sorted(images), ["clock", "general", "money", "plain"])
    checks.true("a time format has an image of its own: %r" % images,
                images["clock"] != images["money"] and images["money"] == images["plain"])
    checks.true("the category menu: New, Refresh, Properties gray: %r" % lines,
                ["8031 &New...", "8139 Re&fresh", "8032 P&roperties grayed"] == [
                    line for line in lines if line.startswith(("8031 ", "8139 ", "8032 "))])
    checks.true("an item's menu: Delete and Properties", "8034 &Delete" in lines and "1456 P&roperties" in lines)
    shown = [rows_of(lines[i:]) for i, line in enumerate(lines) if line.startswith("title Validation Rule")]
    checks.equal("two rules shown", len(shown), 2)
    if len(shown) == 2:
        checks.true("the rule of 10,000 characters shown", "Definition" in shown[0])
        checks.equal("a type outside 80-84 chooses none", [c for c in shown[0]["Type"][3:] if c.endswith("*")], [])
        checks.equal("a rule of nulls shows empty texts", shown[1]["Definition"][1], "")

    # A new rule: refused without writing while its definition names two columns or none,
    # then stored under the first 129 characters of its name with counter 0.
    name = "r" + "n" * 139
    lines = painter(lite, ("--status-lines",), db("expand", "Validation Rules"), db("new", "11", "Validation Rules"),
                    typed("RuleName", name),
                    typed("Definition", "@a > @b"), db("save"), typed("Definition", "len('@x') > 0"), db("save"),
                    typed("Definition", "match(@code, '^[0-9]+$')"), typed("Message", "1 + 2"), db("save"),
                    db("modified"), db("tree", "Validation Rules"))
    texts = "\n".join(statuses(lines))
    checks.true("5786 for two columns: %s" % texts, "Only one column can be referenced in an expression" in texts)
    checks.true("5789 for a reference inside a string: %s" % texts, "Need at least one reference" in texts)
    checks.true("8122 for a message that is no string, saved all the same: %s" % texts,
                "Value must be enclosed in Quotes" in texts)
    checks.true("saved and no longer modified: %r" % lines[-8:], "modified 0" in lines)
    stored = name[:129]
    checks.true("the new rule's item is in the tree: %r" % lines, any(line.startswith(stored + "|11|") for line in lines))
    checks.equal("sqlite3 reads the new row", [r for r in rule_rows() if r[0] == stored],
                 [(stored, "match(@code, '^[0-9]+$')", 80, 0, "1 + 2")])

    # A second new rule of that name: 5774, nothing written.
    lines = painter(lite, ("--status-lines",), db("new", "11", "Validation Rules"), typed("RuleName", stored),
                    typed("Definition", "len(@x) > 0"), db("save"))
    checks.true("5774 for a taken name: %r" % statuses(lines),
                any("Validation with the name %s already exists" % stored in line for line in lines))
    checks.equal("still one row of the name", len([r for r in rule_rows() if r[0] == stored]), 1)

    # An update raises the counter; one over a row changed since it was read is reported,
    # changes nothing and the editor stays modified.
    lines = painter(lite, edit("Validation Rules>positive"), typed("Definition", "@qty >= 1"), db("save"))
    checks.equal("the update saved", lines[-1:], ["0x00000000"])
    checks.equal("sqlite3 reads the counter raised", [r for r in rule_rows() if r[0] == "positive"],
                 [("positive", "@qty >= 1", 81, 1, "'Must be positive'")])
    lines = painter(lite, edit("Validation Rules>positive"),
                    db("exec", "update kxcatvld set kxv_vald = '@qty > 5', kxv_cntr = 7 where kxv_name = 'positive'"),
                    db("exec", "commit"),
                    typed("Definition", "@qty > 2"), db("save"), db("modified"))
    checks.true("the stale update is reported: %r" % lines,
                any(line.startswith("box ") and "changed or deleted by someone else" in line for line in lines))
    checks.equal("the save failed and the editor stays modified", lines[-2:], ["0x80004005", "modified 1"])
    checks.equal("the other writer's row is kept", [r for r in rule_rows() if r[0] == "positive"],
                 [("positive", "@qty > 5", 81, 7, "'Must be positive'")])

    # Delete: asked first; No keeps the row, Yes removes row and item; a row without a
    # counter matches no guarded delete: reported, kept.
    lines = painter(lite, db("expand", "Validation Rules"), ("--answer", "7"),
                    db("command", "Validation Rules>bare", "8034"), ("--answer", "6"),
                    db("command", "Validation Rules>positive", "8034"), ("--answer", "6"),
                    db("command", "Validation Rules>huge", "8034"), db("tree", "Validation Rules"))
    checks.true("the question names the rule: %r" % lines,
                any("You are about to delete validation rule bare. Are you sure?" in line for line in lines))
    checks.equal("No keeps it, Yes removes it", sorted(r[0] for r in rule_rows()), sorted(["bare", "huge", stored]))
    checks.true("the removed item is gone from the tree: %r" % lines, not any(l.startswith("positive|") for l in lines))
    checks.true("the row without counter is reported: %r" % lines,
                any(l.startswith("box ") and "validation rule huge was changed" in l for l in lines))

    # Log-only mode: the save's statement is captured, nothing runs, the tree has the rule.
    lines = painter(lite, db("logonly", "1"), db("expand", "Validation Rules"), db("new", "11", "Validation Rules"), typed("RuleName", "o'neil"),
                    typed("Definition", "@x <> 'a'"), db("save"), db("captured"), db("tree", "Validation Rules"))
    checks.true("the insert captured with its quotes doubled: %r" % lines,
                "captured insert into kxcatvld values('o''neil', '@x <> ''a''', 80, 0,"
                "'''Item ~'''' + @col + ''~'' does not pass validation test.''')" in lines)
    checks.true("the rule is listed: %r" % lines, any(line.startswith("o'neil|11|") for line in lines))
    checks.true("nothing ran", "o'neil" not in [r[0] for r in rule_rows()])

    # Formats: each stored format of the type once, "[General]" once whatever its case; a
    # new number format shows its sample; an empty format and a taken name are refused.
    lines = painter(lite, ("--status-lines",), db("new", "10", "Display Formats"), typed("FormatName", "thousands"),
                    typed("Type", "Number"), db("rows"), typed("Format", ""), db("save"), typed("Format", "#,##0"),
                    db("rows"), db("save"))
    checks.true("9061 for an empty format", any("Format cannot be empty" in line for line in lines))
    samples = [line for line in lines if line.startswith("row SampleResult")]
    checks.true("the sample of #,##0: %r" % samples, any("\t1,235\t" in line for line in samples))
    checks.equal("sqlite3 reads the new format", [r for r in format_rows() if r[0] == "thousands"],
                 [("thousands", "#,##0", 81, 0)])
    checks.equal("no format MONEY stored twice", len([r for r in format_rows() if r[0].lower() == "money"]), 1)
    menu = [line for line in lines if line.startswith("row Format\t")]
    checks.true("a Format row is shown: %r" % menu, bool(menu))
    lines = painter(lite, ("--status-lines",), db("new", "10", "Display Formats"), typed("FormatName", "MONEY"),
                    typed("Format", "0"), db("save"))
    checks.true("5773 for a taken name: %r" % lines[-12:],
                any("Format with the name MONEY already exists" in line for line in lines))

    # A format's update raises the counter; the time format keeps its type.
    lines = painter(lite, edit("Display Formats>money"), typed("Format", "$#,##0.00"), db("save"))
    checks.equal("sqlite3 reads the format's counter raised", [r for r in format_rows() if r[0] == "money"],
                 [("money", "$#,##0.00", 81, 3)])

    # A database without the catalogue gets its tables when a category is first read.
    bare = os.path.join(folder, "bare.db")
    sqlite3.connect(bare).close()
    lines = painter("DRIVER=SQLite3;Database=%s" % bare, db("expand", "Validation Rules"),
                    db("expand", "Display Formats"))
    with sqlite3.connect(bare) as con:
        made = [r[0] for r in con.execute("select name from sqlite_master where type = 'table' order by name")]
    checks.equal("the catalogue tables made", made, ["kxcatfmt", "kxcatvld"])

    # Metadata types: read anew on every expand, listed once.
    lines = painter(lite, db("expand", "Metadata Types"), db("refresh", "Metadata Types"),
                    db("refresh", "Metadata Types"), db("tree", "Metadata Types"), db("edit", "Metadata Types>varchar"),
                    db("rows"), db("menu", "Metadata Types"))
    types = [line.split("|")[0] for line in lines if line.endswith("|8|%s" % line.split("|")[-1]) and "|8|" in line]
    checks.true("types listed: %r" % types, "varchar" in types and "integer" in types)
    checks.equal("each type once", len(types), len(set(types)))
    shown = rows_of(lines)
    checks.true("varchar shows its default and maximum length: %r" % shown,
                "MetaName" in shown and "DefLength" in shown and "MaxLength" in shown)
    checks.true("the category's Properties is gray", "8067 P&roperties grayed" in lines)
checks.done()
