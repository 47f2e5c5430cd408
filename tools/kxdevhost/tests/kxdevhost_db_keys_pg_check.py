# kx_add_test: DATABASE FOCUS
"""The index, primary-key and foreign-key editors of kxdevhost --dbtools on a database of
the PostgreSQL test cluster; psql reads pg_indexes and pg_constraint after each save. A new
index is created unique and ascending, or descending when Ascending is unticked; an index
whose name alone changed is renamed in place (the same relation), one whose columns changed
too is dropped and created; a primary key is added under its name; a foreign key takes each
of the rules RESTRICT, CASCADE, SET NULL and NO ACTION, its referenced table named with its
owner before "." or, for a table of the login's own schema, without it; editing the rule of
a stored key replaces it."""

import kxcheck

checks = kxcheck.Checks()
pg = kxcheck.postgresql("PostgreSQL keys")
if pg:
    connect, _, psql = kxcheck.psql_session(pg)

    def sql(text):
        return psql(text).strip()

    def painter(*ops):
        args = ["--db-add", "main", connect, "--dbtools", "open", "main", "--dbtools", "expand", "Tables"]
        for op in ops:
            args += list(op)
        _, out = kxcheck.run("kxdevhost", *args)
        return [line.rstrip("\r") for line in out.splitlines()]

    def dbtools(*words):
        return ("--dbtools",) + words

    def props(*words):
        return ("--props",) + words

    def index_defs():
        return sql("select string_agg(indexname || ' ' || indexdef, '|' order by indexname) from pg_indexes "
                   "where tablename = 'kx_keys_child' and indexname like 'ix%'")

    def delete_rules():
        return sql("select string_agg(conname || ':' || confdeltype::text, '|' order by conname) from pg_constraint "
                   "where conrelid = 'public.kx_keys_child'::regclass and contype = 'f'")

    def statements(lines):
        return [line[4:] for line in lines if line.startswith("sql ")]

    user = pg["user"]
    sql("drop table if exists kx_keys_child; drop table if exists kx_keys_parent;"
        "create table public.kx_keys_parent (id int primary key, name text);"
        "create table public.kx_keys_child (id int not null, parent_id int, code text not null);"
        # A table of the login's own schema: the list names it without an owner.
        'drop schema if exists "%s" cascade; create schema "%s"; create table "%s".kx_keys_mine (id int primary key)'
        % (user, user, user))
    child = "Tables>public.kx_keys_child"
    try:
        # The table's item text as the tree shows it.
        lines = painter(dbtools("tree", "Tables"))
        names = [line.strip().split("|")[0] for line in lines if "kx_keys_child|" in line]
        if names:
            child = "Tables>" + names[0]
        checks.true("the child table is listed: %r" % lines, bool(names))

        # A new index: unique and ascending, then one with Ascending unticked.
        lines = painter(dbtools("new", "3", child), dbtools("rows"))
        shown = {l.split("\t")[0][4:]: l.split("\t")[2] for l in lines if l.startswith("row ")}
        checks.equal("a new index starts unique and ascending", (shown.get("IndexType"), shown.get("IndexOrder")),
                     ("true", "true"))
        lines = painter(dbtools("new", "3", child), props("set", "IndexName", "ix_code"), dbtools("changed", "IndexName"),
                        props("tick", "IndexCols", "2", "1"), props("tick", "IndexCols", "0", "1"), dbtools("save"))
        checks.equal("the save", lines[-1:], ["0x00000000"])
        lines = painter(dbtools("new", "3", child), props("set", "IndexName", "ix_down"), dbtools("changed", "IndexName"),
                        props("tick", "IndexCols", "1", "1"), props("bool", "IndexOrder"),
                        props("set", "IndexOrder", "false"), dbtools("changed", "IndexOrder"), dbtools("save"))
        checks.equal("pg_indexes: the unique index in tick order and the descending one", index_defs(),
                     "ix_code CREATE UNIQUE INDEX ix_code ON public.kx_keys_child USING btree (code, id)|"
                     "ix_down CREATE UNIQUE INDEX ix_down ON public.kx_keys_child USING btree (parent_id DESC)")

        # The name alone: renamed in place, the same relation.
        before = sql("select oid from pg_class where relname = 'ix_code'")
        lines = painter(dbtools("expand", child), dbtools("edit", child + ">Indexes>ix_code"),
                        props("set", "IndexName", "ix_renamed"), dbtools("changed", "IndexName"), dbtools("save"))
        checks.equal("one rename statement: %r" % lines, statements(lines),
                     ["ALTER INDEX public.ix_code RENAME TO ix_renamed"])
        checks.equal("the same index under its new name", sql("select oid from pg_class where relname = 'ix_renamed'"),
                     before)
        # The name and a column: dropped, then created.
        lines = painter(dbtools("expand", child), dbtools("edit", child + ">Indexes>ix_renamed"),
                        props("set", "IndexName", "ix_again"), dbtools("changed", "IndexName"),
                        props("tick", "IndexCols", "0", "0"), dbtools("save"))
        checks.equal("drop and create: %r" % lines, statements(lines),
                     ["DROP INDEX public.ix_renamed",
                      "CREATE UNIQUE INDEX ix_again ON public.kx_keys_child (code)"])
        checks.true("pg_indexes reads the new index: %s" % index_defs(),
                    "ix_again CREATE UNIQUE INDEX ix_again ON public.kx_keys_child USING btree (code)" in index_defs())

        # A primary key under its name.
        lines = painter(dbtools("new", "5", child), props("set", "PrimaryKeyName", "kx_keys_child_pk"),
                        dbtools("changed", "PrimaryKeyName"), props("tick", "PrimaryKey", "0", "1"), dbtools("save"))
        checks.equal("the key saved: %r" % lines[-3:], lines[-1:], ["0x00000000"])
        checks.equal("pg_constraint holds the key", sql(
            "select conname || ' ' || pg_get_constraintdef(oid) from pg_constraint "
            "where conrelid = 'public.kx_keys_child'::regclass and contype = 'p'"),
            "kx_keys_child_pk PRIMARY KEY (id)")

        # Foreign keys: each rule, the referenced table with and without its owner.
        lines = painter(dbtools("new", "4", child), dbtools("rows"))
        rule_row = [l for l in lines if l.startswith("row Rule\t")]
        checks.true("the rules offered, the first chosen: %r" % rule_row,
                    bool(rule_row) and rule_row[0].split("\t")[4:] == ["RESTRICT*", "CASCADE", "SET NULL", "NO ACTION"])
        for number, (rule, code) in enumerate([("RESTRICT", "r"), ("CASCADE", "c"), ("SET NULL", "n"),
                                               ("NO ACTION", "a")]):
            referenced = "public.kx_keys_parent" if number % 2 == 0 else "kx_keys_mine"
            lines = painter(dbtools("new", "4", child), props("set", "FKeyName", "fk_%d" % number),
                            dbtools("changed", "FKeyName"), props("tick", "FKeyCols", "1", "1"),
                            props("set", "PKeyTable", referenced), dbtools("changed", "PKeyTable"),
                            props("get", "PKeyColOrder"), props("set", "Rule", rule), dbtools("changed", "Rule"),
                            dbtools("save"))
            checks.true("%s: the referenced key shown: %r" % (referenced, lines), "{id}" in lines)
            checks.equal("%s saved" % rule, lines[-1:], ["0x00000000"])
            checks.true("pg_constraint: fk_%d deletes with %s: %s" % (number, rule, delete_rules()),
                        ("fk_%d:%s" % (number, code)) in delete_rules().split("|"))
        # A stored key's rule changed: the key is dropped and added again with the new rule.
        lines = painter(dbtools("expand", child), dbtools("edit", child + ">Foreign Keys>fk_0"), dbtools("rows"),
                        props("set", "Rule", "CASCADE"), dbtools("changed", "Rule"), dbtools("save"))
        checks.true("the stored key shows its table and rule: %r" % lines,
                    any(l.startswith("row PKeyTable\t") and "\tpublic.kx_keys_parent\t" in l for l in lines))
        checks.equal("fk_0 replaced", statements(lines)[:1], ["ALTER TABLE public.kx_keys_child DROP CONSTRAINT fk_0"])
        checks.equal("the other keys untouched, fk_0 cascades", delete_rules(), "fk_0:c|fk_1:c|fk_2:n|fk_3:a")
        checks.equal("a name without owner is the user's table", sql(
            "select string_agg(conname || ' ' || n.nspname || '.' || c.relname, '|' order by conname) "
            "from pg_constraint k join pg_class c on c.oid = k.confrelid join pg_namespace n on n.oid = c.relnamespace "
            "where conrelid = 'public.kx_keys_child'::regclass and contype = 'f'"),
            "fk_0 public.kx_keys_parent|fk_1 %s.kx_keys_mine|fk_2 public.kx_keys_parent|fk_3 %s.kx_keys_mine"
            % (user, user))
    finally:
        sql('drop table if exists kx_keys_child; drop table if exists kx_keys_parent; drop schema if exists "%s" cascade'
            % user)
checks.done()
