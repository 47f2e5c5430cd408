#!/usr/bin/env python3
"""Checks the string tables of a module's resource files before it links.

The linker merges the string tables of every resource file it is given by blocks of
sixteen ids; it crashes (without naming a file) when one id is defined twice or when
three or more files hold strings of one block. This check names the files instead.

Usage: string_tables.py --stamp FILE RC...
"""
import argparse
import collections
import os
import re
import sys

TABLE = re.compile(r"\bSTRINGTABLE\b.*?\bBEGIN\b(.*?)^\s*END\b", re.S | re.M)
ENTRY = re.compile(r"^\s*(\d+)\s*,?\s*L?\"", re.M)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--stamp", required=True)
    parser.add_argument("files", nargs="+")
    args = parser.parse_args()
    owners = collections.defaultdict(list)
    blocks = collections.defaultdict(set)
    for path in args.files:
        name = os.path.basename(path)
        with open(path, encoding="utf-8", errors="replace") as f:
            text = f.read()
        for table in TABLE.finditer(text):
            for entry in ENTRY.finditer(table.group(1)):
                number = int(entry.group(1))
                owners[number].append(name)
                blocks[number // 16].add(name)
    problems = []
    for number in sorted(owners):
        if len(owners[number]) > 1:
            problems.append("string %d is defined in %s" % (number, ", ".join(owners[number])))
    for block in sorted(blocks):
        if len(blocks[block]) > 2:
            problems.append("strings %d-%d are held by three or more files: %s (at most two may share a block)"
                            % (block * 16, block * 16 + 15, ", ".join(sorted(blocks[block]))))
    for problem in problems:
        print("string tables: " + problem, file=sys.stderr)
    if problems:
        return 1
    with open(args.stamp, "w") as f:
        f.write("ok\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
