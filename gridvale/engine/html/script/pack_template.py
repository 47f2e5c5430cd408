#!/usr/bin/env python3
"""Packs the client-script sources into the template resource of the engine.

The sources are ASCII files under this folder, listed in order by sections.lst (short
sections first, which speeds up finding them). Template directives stand at the start of
a line behind "//" ("//#s Name", "//#es", "//#ifdef FLAG", "//#endif", "//#if FLAG",
"//#eif"), so that a script file is plain JavaScript with every conditional part in;
packing drops the "//". Files marked "script" in the list hold whole-script sections:
each of their sections is written out on its own and must pass `node --check`.

Usage: pack_template.py SOURCE_DIR OUTPUT_BIN CHECK_DIR [NODE]
The output is UTF-16LE behind a byte-order mark, lines ending in CR LF, with a zero
code unit at the end.
"""
import os
import re
import subprocess
import sys

DIRECTIVE = re.compile(r"^//(#(?:s |es|ifdef |endif|if |eif))")
SECTION = re.compile(r"^#s (\w+)")

HEAD = """Client-script template of the Gridvale engine.
Sections run from "#s NAME" to "#es"; "#ifdef FLAG" ... "#endif" and "#if FLAG ...#eif"
keep their text only when the flag is on. Arguments: $R row, $C column, $A action,
$G control name, $B body, $D display format, $E edit format, $0-$4 numbers,
$5-$9 booleans, $S string, $I row offset, $M share-data master, $N client object name;
$$ gives "$" and $# gives "#"."""


def fail(message):
    sys.stderr.write("pack_template.py: " + message + "\n")
    sys.exit(1)


def check_conditions(name, number, packed, state):
    """Block conditions do not nest; inline ones nest only inside a block, never in another."""
    if packed.startswith("#ifdef"):
        if state["block"] or state["inline"]:
            fail(f"{name}:{number}: #ifdef inside another condition")
        state["block"] = True
    elif packed.startswith("#endif"):
        if not state["block"] or state["inline"]:
            fail(f"{name}:{number}: stray #endif")
        state["block"] = False
    elif re.match(r"^#if \w+\s*$", packed):
        if state["inline"]:
            fail(f"{name}:{number}: #if inside another #if")
        state["inline"] = True
    elif packed.startswith("#eif"):
        if not state["inline"]:
            fail(f"{name}:{number}: stray #eif")
        state["inline"] = False
    else:
        depth = state["inline"]
        for m in re.finditer(r"#if |#eif", packed):
            if m.group(0) == "#if ":
                if depth:
                    fail(f"{name}:{number}: #if inside another #if")
                depth = True
            else:
                if not depth:
                    fail(f"{name}:{number}: stray #eif")
                depth = False
        if depth != state["inline"]:
            fail(f"{name}:{number}: #if not ended on its line")


def read_list(source):
    entries = []
    with open(os.path.join(source, "sections.lst"), encoding="ascii") as f:
        for line in f:
            line = line.split("#", 1)[0].strip()
            if line:
                name, kind = line.split()
                entries.append((name, kind))
    return entries


def main():
    if len(sys.argv) < 4:
        fail("usage: pack_template.py SOURCE_DIR OUTPUT_BIN CHECK_DIR [NODE]")
    source, output, check_dir = sys.argv[1:4]
    node = sys.argv[4] if len(sys.argv) > 4 else "node"
    lines = [line for line in HEAD.split("\n")]
    names = set()
    to_check = []
    for name, kind in read_list(source):
        path = os.path.join(source, name)
        with open(path, "rb") as f:
            raw = f.read()
        try:
            text = raw.decode("ascii")
        except UnicodeDecodeError:
            fail(f"{name} is not ASCII")
        current, body = None, []
        for number, line in enumerate(text.replace("\r\n", "\n").split("\n"), 1):
            packed = DIRECTIVE.sub(r"\1", line)
            m = SECTION.match(packed)
            if current and not packed.startswith("#es"):
                check_conditions(name, number, packed, state)
            if m:
                if current:
                    fail(f"{name}:{number}: section {m.group(1)} inside {current}")
                if packed.rstrip().endswith("#es"):
                    if m.group(1) in names:
                        fail(f"{name}:{number}: section {m.group(1)} twice")
                    names.add(m.group(1))
                else:
                    current, body = m.group(1), []
                    state = {"block": False, "inline": False}
            elif current and packed.startswith("#es"):
                if state["block"] or state["inline"]:
                    fail(f"{name}:{number}: condition not ended in section {current}")
                if current in names:
                    fail(f"{name}:{number}: section {current} twice")
                names.add(current)
                if kind == "script":
                    to_check.append((current, "\n".join(body) + "\n"))
                current = None
            elif current:
                body.append(line)
            lines.append(packed)
        if current:
            fail(f"{name}: section {current} has no #es")
    while lines and lines[-1] == "":
        lines.pop()
    data = ("\ufeff" + "\r\n".join(lines) + "\r\n\0").encode("utf-16-le")
    os.makedirs(check_dir, exist_ok=True)
    for section, body in to_check:
        path = os.path.join(check_dir, section + ".js")
        with open(path, "w", encoding="ascii") as f:
            f.write(body)
        try:
            proc = subprocess.run([node, "--check", path], stdout=subprocess.PIPE,
                                  stderr=subprocess.STDOUT)
        except FileNotFoundError:
            fail(f"node ({node}) is missing: install Debian's nodejs to check the client script")
        if proc.returncode != 0:
            fail(f"section {section} does not pass node --check:\n" +
                 proc.stdout.decode("utf-8", "replace"))
    tmp = output + ".tmp"
    with open(tmp, "wb") as f:
        f.write(data)
    os.replace(tmp, output)


if __name__ == "__main__":
    main()
