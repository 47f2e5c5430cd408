#!/usr/bin/env python3
"""Includes between the folders of the Gridvale engine.

  engine_includes.py [--root DIR] [--tests] [--code]     the folder-pair include matrix
  engine_includes.py [--root DIR] --check [--stamp FILE]  fails on every climbing include

A file belongs to the folder its path starts with under the root (gridvale/engine by default);
an include "folder/header.h" (or a relative one) is an include of that folder. The matrix counts
the include lines of each folder (row) naming a header of another (column), tests included
unless --code is given, and lists the pairs that include each other both ways.

The check reads the folder order from folders.txt in the root: one line per level, the lowest
first, the folders of a level separated by spaces, text after # ignored. A file may include
headers of its own folder and of folders on lower levels; anything else climbs and is named
with its file and line. A folder the order leaves out fails the check too, so that a new
folder gets its place. With --stamp the file is touched when the check passes (a build step).
"""
import argparse
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".inc")


def engine_root():
    return os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))),
                        "gridvale", "engine")


def folders_of(root):
    return sorted(d for d in os.listdir(root)
                  if os.path.isdir(os.path.join(root, d)) and not d.startswith("."))


def includes(root, with_tests=True):
    """Yields (file, line number, owner folder, included folder) for every include of an
    engine header; file is relative to the root."""
    folders = set(folders_of(root))
    for folder in sorted(folders):
        for top, subfolders, files in os.walk(os.path.join(root, folder)):
            subfolders.sort()
            rel_top = os.path.relpath(top, root)
            if not with_tests and "tests" in rel_top.split(os.sep):
                continue
            for name in sorted(files):
                if not name.endswith(SOURCE_SUFFIXES):
                    continue
                path = os.path.join(top, name)
                rel = os.path.relpath(path, root).replace(os.sep, "/")
                with open(path, encoding="utf-8", errors="replace") as f:
                    for number, line in enumerate(f, 1):
                        match = INCLUDE.match(line)
                        if not match:
                            continue
                        target = match.group(1)
                        if target.startswith("."):
                            target = os.path.relpath(os.path.normpath(os.path.join(top, target)), root)
                            target = target.replace(os.sep, "/")
                        head = target.split("/")[0]
                        if "/" in target and head in folders:
                            yield rel, number, folder, head


def read_order(root):
    path = os.path.join(root, "folders.txt")
    level_of = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            names = line.split("#")[0].split()
            if names:
                level = len(set(level_of.values()))
                for name in names:
                    level_of[name] = level
    return level_of


def matrix(root, with_tests):
    counts = {}
    for _, _, owner, target in includes(root, with_tests):
        if owner != target:
            counts[(owner, target)] = counts.get((owner, target), 0) + 1
    folders = folders_of(root)
    try:
        level_of = read_order(root)
        folders.sort(key=lambda f: (level_of.get(f, len(level_of)), f))
    except OSError:
        pass
    width = max(len(f) for f in folders)
    print(" " * width + " " + " ".join(f"{f[:6]:>6}" for f in folders))
    for row in folders:
        cells = [counts.get((row, col), 0) for col in folders]
        print(f"{row:>{width}} " + " ".join(f"{c if c else '.':>6}" for c in cells))
    both = sorted((a, b) for (a, b) in counts if a < b and (b, a) in counts)
    print(f"\n{len(both)} folder pairs include each other both ways")
    for a, b in both:
        print(f"  {a} <-> {b}: {counts[(a, b)]} / {counts[(b, a)]}")


def check(root, stamp):
    level_of = read_order(root)
    problems = [f"{root}/folders.txt: folder {f} has no place in the order"
                for f in folders_of(root) if f not in level_of]
    problems += [f"{root}/folders.txt: folder {f} does not exist"
                 for f in level_of if not os.path.isdir(os.path.join(root, f))]
    checked = 0
    for rel, number, owner, target in includes(root):
        checked += 1
        if owner != target and level_of.get(target, -1) >= level_of.get(owner, -1):
            problems.append(f"{root}/{rel}:{number}: {owner}/ includes {target}/, "
                            "which is not below it")
    if problems:
        print("Includes that climb the engine's folder order (a lower folder declares an interface "
              "the higher one implements, or the code moves where it belongs):", file=sys.stderr)
        for p in problems:
            print("  " + p, file=sys.stderr)
        return 1
    if stamp:
        with open(stamp, "w", encoding="utf-8") as f:
            f.write(f"{checked}\n")
    return 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--root", default=engine_root())
    parser.add_argument("--check", action="store_true")
    parser.add_argument("--stamp")
    parser.add_argument("--code", action="store_true", help="leave the tests out of the matrix")
    args = parser.parse_args()
    if args.check:
        return check(args.root, args.stamp)
    matrix(args.root, not args.code)
    return 0


if __name__ == "__main__":
    sys.exit(main())
