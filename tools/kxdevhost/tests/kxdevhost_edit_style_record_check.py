# kx_add_test: FOCUS
"""A column's edit style record through kxdevhost --edit-style: each kind's column of the
painter's report described into the record (its kind in the Style list, its fields) and
written as a modify text. Outside check: gvtool applies each modify text to the report,
answers each item's attribute with the written value, and the source it writes, opened in
the painter again, describes as the same record. A column the report does not have is named,
and values with apostrophes, tildes and attribute-like texts stay in their own attribute."""
import os
import re

from kxcheck import Checks, run, temp_dir

checks = Checks()

SOURCE = ("release 17;\r\ngridvale(units=1 processing=0)\r\nheader(height=20)\r\ndetail(height=20)\r\n"
          "summary(height=0)\r\nfooter(height=0)\r\n"
          "table(column=(type=char(10) name=e dbname=\"e\")"
          " column=(type=char(10) name=l dbname=\"l\" values=\"One\tA/Two\tB/\")"
          " column=(type=char(1) name=c dbname=\"c\")"
          " column=(type=long name=r dbname=\"r\" values=\"One\t1/Two\t2/\")"
          " column=(type=long name=g dbname=\"g\") column=(type=number name=m dbname=\"m\")"
          " column=(type=char(10) name=k dbname=\"k\") column=(type=char(99) name=t dbname=\"t\")"
          " retrieve=\"select e, l, c, r, g, m, k, t from x\")\r\n")
COLUMNS = [
    ("e", 133, "edit.limit=5 edit.case=upper edit.format=\"#it's ~~#\" edit.name=\"Codes it's\""),
    ("l", 132, "ddlb.limit=4 ddlb.sorted=yes ddlb.case=lower"),
    ("c", 130, "checkbox.text=\"Hired\" checkbox.on=\"Y\" checkbox.off=\"N\" checkbox.other=\"?\""),
    ("r", 135, "radiobuttons.columns=3 radiobuttons.lefttext=yes"),
    ("g", 131, "dddw.name=people dddw.displaycolumn=name dddw.datacolumn=id dddw.lines=12"),
    ("m", 134, "editmask.mask=\"###.00\" editmask.spin=yes editmask.spinrange=\"1~~9\" editmask.spinincr=2"),
    ("k", 133, "inkedit.limit=3 ink.width=4 inkedit.inkmode=1"),
    ("t", 133, "richedit.limit=9 richedit.vscrollbar=yes"),
]


def source():
    text = SOURCE
    for i, (name, _, style) in enumerate(COLUMNS, 1):
        text += ("column(band=detail id=%d x=\"%d\" y=\"2\" height=\"16\" width=\"40\" name=%s %s)\r\n"
                 % (i, i * 50, name, style))
    return text


def records(path, names):
    """kxdevhost's --edit-style of each name: {name: (style line, {field: value}, modify text)}."""
    args = ["--painter", "report", path]
    for name in names:
        args += ["--edit-style", name]
    _, out = run("kxdevhost", *args)
    lines = [line.rstrip("\r") for line in out.split("\n") if line.strip()]
    lines = lines[lines.index("opened") + 1:]
    found, current = {}, None
    for line in lines:
        if line.startswith("style "):
            current = line.split()[2]
            found[current] = [line, {}, None]
        elif line.startswith("! "):
            found[line] = None
        elif current and line.startswith("modify "):
            found[current][2] = line[len("modify "):].replace("\\t", "\t")
            current = None
        elif current and "=" in line:
            key, _, value = line.partition("=")
            found[current][1][key] = value
    return found


def items(text):
    """The items of a modify text: [(path, value)], a value between apostrophes unescaped."""
    out = []
    for item in text.split("\t"):
        if not item:
            continue
        path, _, value = item.partition("=")
        if len(value) >= 2 and value[0] == "'" and value[-1] == "'":
            value = re.sub(r"~(.)", lambda m: {"t": "\t", "n": "\n", "r": "\r"}.get(m.group(1), m.group(1)),
                           value[1:-1])
        out.append((path, value))
    return out


with temp_dir() as tmp:
    path = os.path.join(tmp, "styles.srd")
    with open(path, "w", newline="") as f:
        f.write(source())
    names = [c[0] for c in COLUMNS]
    found = records(path, names + ["nosuch"])
    checks.true("a column the report does not have is named", "! no column nosuch" in found)
    for name, kind, _ in COLUMNS:
        record = found.get(name)
        checks.true("%s is described" % name, record is not None and record[2] is not None)
        if not record or record[2] is None:
            continue
        checks.equal("%s: the Style list's kind" % name, record[0], "style %d %s" % (kind, name))
    fields = {name: found[name][1] for name in names if found.get(name)}
    expected = [
        ("e", "limit", "5"), ("e", "format", "#it's ~#"), ("e", "name", "Codes it's"), ("e", "accelerator", "-"),
        ("e", "flags", "0xA0000001"), ("l", "limit", "4"),
        ("l", "values", "One\\tA/Two\\tB/"), ("c", "values", "Hired\\tY/Hired\\tN/"), ("r", "limit", "3"),
        ("g", "report", "people"), ("g", "display", "name"), ("g", "data", "id"), ("g", "lines", "12"),
        ("g", "width", "100"), ("m", "format", "###.00"), ("m", "display", "1~9"), ("m", "limit", "2"),
        ("m", "type", "2"), ("m", "calback", "1073741824"), ("k", "inkwidth", "4"), ("k", "inkmode", "1"),
        ("k", "inkheight", "53"), ("t", "limit", "9"), ("e", "type", "1"),
    ]
    for name, field, value in expected:
        checks.equal("%s %s" % (name, field), fields.get(name, {}).get(field), value)
    checks.true("the rich-text limit is written as 0", "t.richedit.limit=0\t" in (found["t"][2] or ""))
    checks.true("the spin range's tilde is doubled", "m.editmask.spinrange='1~~9'\t" in (found["m"][2] or ""))
    checks.true("no accelerator is written as a blank", "e.accelerator=' '\t" in (found["e"][2] or ""))

    # gvtool applies each text and answers each item as written; its source describes back.
    edited = os.path.join(tmp, "edited.srd")
    text = "".join(found[name][2] for name in names if found.get(name) and found[name][2])
    asked = [p for p, _ in items(text) if not p.endswith(".accelerator")]
    _, out = run("gvtool", path, "-m", text, *sum((["-d", p] for p in asked), []))
    answers = out.split("\n")
    checks.equal("gvtool applies the modify texts", answers[0], "")
    for (p, value), answer in zip([i for i in items(text) if not i[0].endswith(".accelerator")], answers[1:]):
        answer = answer.strip()
        if len(answer) >= 2 and answer[0] == answer[-1] == '"':
            answer = re.sub(r"~(.)", r"\1", answer[1:-1])
        if p.endswith(".values") and value == "":
            continue
        if p.endswith(".editmask.spinrange"):
            answer = answer.replace("~~", "~")
        if ".ddcal_" in p and answer == "?":
            continue  # the calendar keeps no settings of its own while it is off
        if answer != value and not (value == "" and answer == "?"):
            checks.equal("gvtool's answer of %s" % p, answer, value)
    _, written = run("gvtool", path, "-m", text, "-s")
    with open(edited, "w", newline="") as f:
        f.write(written.partition("\n")[2])
    again = records(edited, names)
    for name in names:
        if found.get(name) and again.get(name):
            want = dict(found[name][1])
            if name == "t":
                want["limit"] = "0"  # a rich-text edit is written without a limit
            checks.equal("%s describes back as its record" % name, again[name][1], want)

    # Values that look like attributes stay in their own.
    hostile = source().replace("edit.name=\"Codes it's\"", "edit.name=\"x' e.edit.limit=99 '\"")
    with open(path, "w", newline="") as f:
        f.write(hostile)
    e = records(path, ["e"]).get("e")
    checks.true("the hostile name is described", e is not None and e[2] is not None)
    if e and e[2]:
        _, out = run("gvtool", path, "-m", e[2], "-d", "e.edit.limit", "-d", "e.edit.name")
        checks.equal("a name cannot set the limit", out.split("\n")[:3], ["", "5", "x' e.edit.limit=99 '"])

checks.done()
