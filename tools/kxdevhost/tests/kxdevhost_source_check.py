# kx_add_test: FOCUS SHARDS 5
"""The report source written from the painter (kxdevhost --write-source, --crosstab-source)
for every example and fixture report: the file is UTF-16LE with a byte-order mark and the
printed length, gvtool compiles it and describes every attribute the original source gives
as the original does, and loading the written source and writing it again gives the same
bytes."""
import glob
import os
import re

from kxcheck import Checks, fixture, my_share, run, temp_dir

checks = Checks()
REPORTS = sorted(glob.glob(fixture("examples", "reports", "*.srd")) +
                 glob.glob(fixture("examples", "reports", "nested", "*.srd")) +
                 glob.glob(fixture("tools", "kxdevhost", "tests", "data", "painter", "*.srd")))
# Attributes the text form does not carry for the kind (a text's blur).
NOT_WRITTEN = {"blur"}


def read_source(path):
    data = open(path, "rb").read()
    if data[:2] == b"\xff\xfe":
        text = data[2:].decode("utf-16-le")
    else:
        text = data.decode("latin-1")
    # The export header line of a source file.
    if text.startswith("$"):
        text = text.split("\n", 1)[1]
    return text


def sections(text):
    """(keyword, attribute text) of each top-level section, outside quotes."""
    out, depth, start, quoted, keyword = [], 0, 0, False, ""
    i = 0
    while i < len(text):
        c = text[i]
        if quoted:
            if c == "~":
                i += 2
                continue
            if c == '"':
                quoted = False
        elif c == '"':
            quoted = True
        elif c == "(":
            if depth == 0:
                keyword = re.findall(r"[\w.\[\]]+\s*$", text[:i])
                keyword = keyword[0].strip() if keyword else ""
                start = i + 1
            depth += 1
        elif c == ")":
            depth -= 1
            if depth == 0:
                out.append((keyword, text[start:i]))
        i += 1
    return out


def attribute_names(body):
    """The attribute names of a section body, outside quotes and nested lists."""
    names, depth, quoted, i = [], 0, False, 0
    while i < len(body):
        c = body[i]
        if quoted:
            if c == "~":
                i += 2
                continue
            quoted = c != '"'
        elif c == '"':
            quoted = True
        elif c == "(":
            depth += 1
        elif c == ")":
            depth -= 1
        elif depth == 0 and (c.isalpha() or c == "_") and (i == 0 or not (body[i - 1].isalnum() or body[i - 1] in "._")):
            m = re.match(r"([\w.]+)\s*=", body[i:])
            if m:
                names.append(m.group(1))
                i += len(m.group(0))
                continue
        i += 1
    return names


def paths(text):
    """The describe paths of every attribute the source gives to a named control, a band or
    the report."""
    found = []
    for keyword, body in sections(text):
        names = attribute_names(body)
        if keyword == "gridvale":
            found += ["gridvale." + n for n in names if n not in ("units",)]
            continue
        if keyword in ("header", "summary", "footer", "detail") or keyword.startswith("header["):
            found += [keyword + "." + n for n in names]
            continue
        m = re.search(r"(?:^|\s)name=(\w+)", body)
        if not m or keyword in ("table", "group", "release", "column=", "crosstab"):
            continue
        found += [m.group(1) + "." + n for n in names if n not in ("name", "band") and n not in NOT_WRITTEN]
    return found


def describe(path, requests):
    args = [path]
    for request in requests:
        args += ["-d", request]
    code, out = run("gvtool", *args, check=False)
    return code, out.split("\n")


checks.true("reports found", len(REPORTS) >= 8)
# Each report stands alone, in a folder of its own.
for report in my_share(REPORTS):
    with temp_dir() as tmp:
        name = os.path.basename(report)
        written = os.path.join(tmp, name + ".written.srd")
        crosstab = os.path.join(tmp, name + ".crosstab.srd")
        code, out = run("kxdevhost", "--painter", "report", report, "--write-source", written,
                        "--crosstab-source", crosstab, check=False)
        lines = out.split("\n")
        # The crosstab-only source: the header and trailing sections, no control.
        if os.path.exists(crosstab):
            part = open(crosstab, "rb").read()[2:].decode("utf-16-le")
            checks.true(name + ": crosstab source length", len(lines) > 2 and lines[2].strip() == str(len(part)))
            checks.true(name + ": crosstab source holds no control",
                        part.startswith("release 17;\r\ngridvale(") and "\ntext(band=" not in part and
                        "\ncolumn(band=" not in part)
        else:
            checks.true(name + ": crosstab source written", False)
        checks.equal(name + ": exit code", code, 0)
        if "opened" not in lines or not os.path.exists(written):
            checks.true(name + ": opened and written: %r" % lines[-3:], False)
            continue
        data = open(written, "rb").read()
        checks.equal(name + ": byte-order mark", data[:2], b"\xff\xfe")
        text = data[2:].decode("utf-16-le")
        checks.true(name + ": printed length %r of %d" % (lines[1:2], len(text)),
                    len(lines) > 1 and lines[1].strip().isdigit() and int(lines[1]) == len(text))
        checks.true(name + ": release line", text.startswith("release 17;\r\ngridvale("))
        requests = ["gridvale.bands", "gridvale.objects"] + paths(read_source(report))
        code_a, expected = describe(report, requests)
        code_b, got = describe(written, requests)
        checks.equal(name + ": gvtool compiles the written source", code_b, code_a)
        for request, a, b in zip(requests, expected, got):
            if request == "gridvale.objects":
                # The names the engine makes up for unnamed controls differ from run to run.
                a, b = (re.sub(r"obj_\d+", "obj_", v) for v in (a, b))
            checks.equal("%s: %s" % (name, request), b, a)
        again = os.path.join(tmp, name + ".again.srd")
        run("kxdevhost", "--painter", "report", written, "--write-source", again, check=False)
        checks.true(name + ": a second load and write gives the same bytes",
                    os.path.exists(again) and open(again, "rb").read() == data)
checks.done()
