"""The statement texts kxc --dump-sql shows for a script's embedded SQL, run through
Python's sqlite3 against a real table: each text is valid SQL, its placeholders stand
where the host variables were written (replaced by values, the statements do what the
script asks), and a SELECT's INTO record follows its text record."""
import os
import re
import sqlite3

import kxcheck

SCRIPT = """//$block class
global type u_sql from nonvisualobject
end type
//$block function
function long of_run ()
long ll_id
string ls_name
insert into emp (id, name) values (:ll_id, :ls_name);
update emp set name = :ls_name where id = :ll_id;
select name into :ls_name from emp where id = :ll_id;
declare c1 cursor for select id, name from emp where id > :ll_id order by id;
open c1;
fetch c1 into :ll_id, :ls_name;
close c1;
delete from emp where id = :ll_id;
commit;
return 0
end function
"""

LINE = re.compile(r"sql (\d+) inputs=(\d+) into=(\d+) placeholders=(\S*) text=(.*)")


def bind(text, spans, values):
    """The text with each placeholder span replaced by its value's literal."""
    out, last = [], 0
    for (start, end), value in zip(spans, values):
        out.append(text[last:start])
        out.append(str(value) if isinstance(value, int) else "'" + value.replace("'", "''") + "'")
        last = end
    out.append(text[last:])
    return "".join(out)


def main():
    checks = kxcheck.Checks()
    with kxcheck.temp_dir() as folder:
        path = os.path.join(folder, "u_sql.kxo")
        with open(path, "w", encoding="utf-8", newline="\r\n") as f:
            f.write(SCRIPT)
        _, out = kxcheck.run("kxc", "compile", kxcheck.windows_path(path), "--blocks", "--dump-sql")
    lines = out.splitlines()
    checks.equal("result", lines[0] if lines else "", "result: 1")
    records = []
    for line in lines[1:]:
        m = LINE.fullmatch(line)
        checks.true(f"a statement record line: {line!r}", m is not None)
        if not m:
            continue
        spans = [tuple(int(p) for p in span.split("-")) for span in m.group(4).split(",") if span]
        records.append((int(m.group(1)), int(m.group(2)), int(m.group(3)), spans, m.group(5)))
    texts = [r for r in records if r[4]]
    checks.equal("statements with text", [r[4].split()[0] for r in texts],
                 ["insert", "update", "select", "select", "delete"])
    # The SELECT's text record comes with the INTO record its p-code names, right after it.
    select = next((i for i, r in enumerate(records) if r[4].startswith("select name")), None)
    checks.true("the SELECT INTO record follows its text", select is not None and select + 1 < len(records)
                and records[select + 1][2] == 1 and records[select + 1][4] == "")
    for offset, inputs, _, spans, text in texts:
        checks.equal(f"placeholders of {text!r}", len(spans), inputs)
        for start, end in spans:
            checks.true(f"placeholder {start}-{end} of {text!r} is a literal",
                        text[start:end] in ("0", "' '", "''"))

    db = sqlite3.connect(":memory:")
    db.execute("create table emp (id integer primary key, name text)")
    by_verb = {}
    for r in texts:
        by_verb.setdefault(r[4].split()[0], []).append(r)
    insert = by_verb["insert"][0]
    for row in [(1, "ann"), (2, "bob"), (3, "o'neil")]:
        db.execute(bind(insert[4], insert[3], row))
    update = by_verb["update"][0]
    db.execute(bind(update[4], update[3], ["bobby", 2]))
    select_text = by_verb["select"][0]
    checks.equal("select into", db.execute(bind(select_text[4], select_text[3], [2])).fetchall(), [("bobby",)])
    cursor = by_verb["select"][1]
    checks.equal("the cursor's rows", db.execute(bind(cursor[4], cursor[3], [1])).fetchall(),
                 [(2, "bobby"), (3, "o'neil")])
    delete = by_verb["delete"][0]
    db.execute(bind(delete[4], delete[3], [1]))
    checks.equal("rows left", db.execute("select id, name from emp order by id").fetchall(),
                 [(2, "bobby"), (3, "o'neil")])
    checks.done()


if __name__ == "__main__":
    main()
