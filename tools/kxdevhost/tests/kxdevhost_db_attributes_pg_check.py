# kx_add_test: DATABASE FOCUS
"""The database painter's validation rules and display formats on a database of the
PostgreSQL test cluster, played by kxdevhost --dbtools; psql reads the kxcatvld and kxcatfmt
rows and their counters after every save and delete. The statements name the catalogue
with the connection's current schema; an update raises the counter and one whose counter no
longer matches the row is reported and changes nothing; a numeric type shows its maximum
length and scale."""

import kxcheck

checks = kxcheck.Checks()
pg = kxcheck.postgresql("PostgreSQL attributes")
if pg:
    connect, _, sql = kxcheck.psql_session(pg)

    def painter(*ops):
        args = ["--db-add", "main", connect, "--dbtools", "open", "main"]
        for op in ops:
            args += list(op)
        _, out = kxcheck.run("kxdevhost", *args)
        return [line.rstrip("\r") for line in out.splitlines()]

    def db(*words):
        return ("--dbtools",) + words

    def typed(name, value):
        return ("--props", "set", name, value, "--dbtools", "changed", name)

    schema = sql("select current_schema()").strip()
    sql("drop table if exists kxcatvld; drop table if exists kxcatfmt;"
        "create table kxcatvld (kxv_name varchar(129) not null, kxv_vald text, kxv_type integer,"
        " kxv_cntr integer, kxv_msg text);"
        "create table kxcatfmt (kxf_name varchar(129) not null, kxf_frmt text, kxf_type integer,"
        " kxf_cntr integer);"
        "insert into kxcatfmt values ('money', '#,##0.00', 81, 4)")
    try:
        lines = painter(db("expand", "Validation Rules"), db("new", "11", "Validation Rules"),
                        typed("RuleName", "o'code"), typed("Definition", "match(@code, '^[0-9]+$')"), db("save"))
        checks.true("the insert names the schema's catalogue: %r" % lines,
                    any(line.startswith("sql insert into %s.kxcatvld values('o''code', " % schema) for line in lines))
        checks.equal("psql reads the new rule", sql("select kxv_name, kxv_vald, kxv_type, kxv_cntr from kxcatvld"),
                     "o'code|match(@code, '^[0-9]+$')|80|0\n")

        lines = painter(db("expand", "Validation Rules"), db("edit", "Validation Rules>o'code"),
                        typed("Definition", "len(@code) = 4"), db("save"))
        checks.equal("the update saved", lines[-1:], ["0x00000000"])
        checks.equal("psql reads the counter raised", sql("select kxv_vald, kxv_cntr from kxcatvld"),
                     "len(@code) = 4|1\n")

        lines = painter(db("expand", "Validation Rules"), db("edit", "Validation Rules>o'code"),
                        db("exec", "update kxcatvld set kxv_cntr = 9"), db("exec", "commit"),
                        typed("Definition", "len(@code) = 5"), db("save"), db("modified"))
        checks.true("the stale update is reported: %r" % lines,
                    any(line.startswith("box ") and "changed or deleted by someone else" in line for line in lines))
        checks.equal("the editor stays modified", lines[-1:], ["modified 1"])
        checks.equal("psql reads the row untouched", sql("select kxv_vald, kxv_cntr from kxcatvld"),
                     "len(@code) = 4|9\n")

        lines = painter(db("expand", "Display Formats"), db("edit", "Display Formats>money"),
                        typed("Format", "$#,##0.00"), db("save"), ("--answer", "6"),
                        db("command", "Display Formats>money", "8034"))
        checks.true("the format's update and delete ran: %r" % lines,
                    any(line.startswith("sql update %s.kxcatfmt set kxf_frmt = '$#,##0.00'" % schema) for line in lines)
                    and any(line == "sql delete from %s.kxcatfmt where kxf_name = 'money' and kxf_cntr = 5" % schema
                            for line in lines))
        checks.equal("psql reads no format left", sql("select count(*) from kxcatfmt"), "0\n")

        lines = painter(db("expand", "Metadata Types"), db("edit", "Metadata Types>numeric"), db("rows"))
        names = [line.split("\t")[0] for line in lines if line.startswith("row ")]
        checks.equal("numeric shows its length and scale", sorted(names),
                     ["row DefLength", "row MaxLength", "row MaxScale", "row MetaName"])
    finally:
        sql("drop table if exists kxcatvld; drop table if exists kxcatfmt")
checks.done()
