#!/usr/bin/env python3
"""The order of the deliverables: which of them include, link and load which.

  deliverables.py [--root DIR]                      every edge between deliverables, counted
  deliverables.py [--root DIR] --check [--stamp F]  fails on every edge that climbs the order

The order is deliverables.txt at the top of the tree: one floor a line, the lowest first, the
entries of a floor separated by spaces, text after # ignored. An entry is a CMake target
(the deliverable is the folder of the CMakeLists.txt that makes it, with every other target and
file under that folder) or a folder written with a trailing slash (tools/). A line

  plugin NAME LOADER FACE

lets deliverable LOADER load the higher DLL NAME by name, late-bound: FACE is the header
that says what LOADER expects of it (LOADER may include it), and LOADER works on without it.
A line "outside NAME" names a DLL of the outside libraries that the tree only builds a
stand-in of: loading it is no edge.

A file belongs to the deliverable whose folder holds it most closely; a header under
include/<dll>/ is the face of deliverable <dll>. Three kinds of edge are read:
  - includes: #include "..." resolved as the build does (beside the file, else the one header
    of that path in the tree, preferring the file's own deliverable);
  - links: the libraries a CMakeLists.txt names for its targets (kx_add_dll and kx_add_test
    LIBS, kx_add_test_folder LIBS and its PREFIX_<area>_tests_libs lists,
    target_link_libraries);
  - loads by name: a string "<deliverable>.dll" in code (comments left out), which LoadLibrary
    and the product-function binders are handed.
A header named *_internal.h is private to its folder (the folders below it and its tests
included): an include of it from anywhere else fails as well.
An edge climbs when its target stands on a higher floor, or on the same floor as another
deliverable; the check names the file and line of each. A target or code folder that no entry
holds, an entry that names nothing and a header in include/ outside include/<dll>/ fail too.
"""
import argparse
import os
import re
import sys

SKIP_DIRS = {".git", "node_modules", "__pycache__"}
CODE_SUFFIXES = (".h", ".hpp", ".cpp", ".c", ".cc", ".inc", ".rc")
HEADER_SUFFIXES = (".h", ".hpp", ".inc")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
DLL_NAME = re.compile(r'"([A-Za-z0-9_]+)\.dll"', re.IGNORECASE)
DEFINES = {"kx_add_dll", "add_library", "add_executable", "kx_add_test"}
KEYWORDS = {"PRIVATE", "PUBLIC", "INTERFACE", "DEF", "SOURCES", "LIBS", "STATIC", "SHARED",
            "MODULE", "OBJECT", "WIN32", "IMPORTED", "GLOBAL", "EXCLUDE_FROM_ALL", "ALIAS",
            "SHARDS", "GLOBS", "debug", "optimized", "general"}


def tree_root():
    return os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def walk(root):
    """Yields every file of the tree, relative to the root, build folders left out."""
    for top, dirs, files in os.walk(root):
        rel_top = os.path.relpath(top, root).replace(os.sep, "/")
        # A folder with a deliverables.txt of its own is another tree (a test's fixture).
        dirs[:] = sorted(d for d in dirs if d not in SKIP_DIRS and not d.startswith(".")
                         and not (rel_top == "." and d.startswith("build"))
                         and not os.path.isfile(os.path.join(top, d, "deliverables.txt")))
        for name in sorted(files):
            rel = os.path.normpath(os.path.join(rel_top, name)).replace(os.sep, "/")
            yield rel


def cmake_commands(text):
    """Yields (command, line, [(argument, line)]) for a CMakeLists.txt's text."""
    i, line, n = 0, 1, len(text)
    while i < n:
        c = text[i]
        if c == "\n":
            line += 1
            i += 1
        elif c == "#":
            while i < n and text[i] != "\n":
                i += 1
        elif c.isalpha() or c == "_":
            start = i
            while i < n and (text[i].isalnum() or text[i] == "_"):
                i += 1
            name, name_line = text[start:i], line
            while i < n and text[i] in " \t":
                i += 1
            if i >= n or text[i] != "(":
                continue
            i += 1
            depth, args, word, word_line, quoted = 1, [], "", line, False
            while i < n and depth:
                c = text[i]
                if quoted:
                    if c == "\\" and i + 1 < n:
                        word += text[i:i + 2]
                        i += 2
                        continue
                    if c == '"':
                        quoted = False
                    else:
                        word += c
                        if c == "\n":
                            line += 1
                    i += 1
                    continue
                if c == '"':
                    quoted = True
                    if not word:
                        word_line = line
                elif c == "#" and not word:
                    while i < n and text[i] != "\n":
                        i += 1
                    continue
                elif c in " \t\n()":
                    if c == "(":
                        depth += 1
                    elif c == ")":
                        depth -= 1
                    if word:
                        args.append((word, word_line))
                        word = ""
                    if c == "\n":
                        line += 1
                else:
                    if not word:
                        word_line = line
                    word += c
                i += 1
            yield name.lower(), name_line, args
        else:
            i += 1


def library_names(word):
    """The target names one link argument gives ($<LINK_LIBRARY:WHOLE_ARCHIVE,x> gives x)."""
    if word.startswith("$<"):
        inner = word[2:].rstrip(">")
        return [p for p in re.split(r"[:,>]", inner.split(":", 1)[-1]) if p and "<" not in p]
    return [word]


class Tree:
    def __init__(self, root):
        self.root = root
        self.files = list(walk(root))
        self.targets = {}   # target -> (folder, CMakeLists path, line)
        self.output_names = {}  # target -> its file's name where OUTPUT_NAME gives another
        self.links = []     # (CMakeLists path, line, owner folder, owner target, library)
        for rel in self.files:
            if os.path.basename(rel) == "CMakeLists.txt":
                self.read_cmake(rel)

    def read_cmake(self, rel):
        folder = os.path.dirname(rel)
        with open(os.path.join(self.root, rel), encoding="utf-8", errors="replace") as f:
            text = f.read()
        for command, line, args in cmake_commands(text):
            words = [w for w, _ in args]
            if command in DEFINES and words and "$" not in words[0] and "IMPORTED" not in words \
                    and "ALIAS" not in words:
                self.targets.setdefault(words[0], (folder, rel, line))
            if command == "set_target_properties" and "OUTPUT_NAME" in words:
                at = words.index("OUTPUT_NAME")
                if at + 1 < len(words):
                    self.output_names[words[0]] = words[at + 1]
            if command in ("kx_add_dll", "kx_add_test", "kx_add_test_folder") and "LIBS" in words:
                owner = args[0][0]
                after = args[words.index("LIBS") + 1:]
                for word, word_line in after:
                    if word in KEYWORDS or word.isupper():
                        break
                    for name in library_names(word):
                        self.links.append((rel, word_line, folder, owner, name))
            elif command == "set" and args and args[0][0].endswith("_tests_libs"):
                # kx_add_test_folder's libraries of one test program (PREFIX_<area>_tests_libs)
                for word, word_line in args[1:]:
                    for name in library_names(word):
                        self.links.append((rel, word_line, folder, args[0][0][:-5], name))
            elif command == "target_link_libraries" and args:
                owner = args[0][0]
                for word, word_line in args[1:]:
                    if word in KEYWORDS:
                        continue
                    for name in library_names(word):
                        self.links.append((rel, word_line, folder, owner, name))


class Order:
    def __init__(self, tree, path):
        self.tree = tree
        self.path = path
        self.floor_of = {}     # deliverable -> floor
        self.folder_of = {}    # deliverable -> folder
        self.plugins = {}      # (loader, dll) -> (face, line)
        self.outside = set()   # DLL names of the outside libraries
        self.problems = []
        rel = os.path.relpath(path, tree.root).replace(os.sep, "/")
        with open(path, encoding="utf-8") as f:
            lines = list(f)
        floor = 0
        for number, text in enumerate(lines, 1):
            names = text.split("#")[0].split()
            if not names:
                continue
            if names[0] == "outside":
                self.outside.update(n.lower() for n in names[1:])
                continue
            if names[0] == "plugin":
                if len(names) != 4:
                    self.problems.append(f"{rel}:{number}: a plugin line is "
                                         "'plugin NAME LOADER FACE'")
                    continue
                _, dll, loader, face = names
                self.plugins[(loader, dll.lower())] = (face, number)
                continue
            for name in names:
                if name.endswith("/"):
                    folder = name.rstrip("/")
                    if not os.path.isdir(os.path.join(tree.root, folder)):
                        self.problems.append(f"{rel}:{number}: folder {name} does not exist")
                        continue
                elif name in tree.targets:
                    folder = tree.targets[name][0]
                else:
                    self.problems.append(f"{rel}:{number}: {name} is no target of the tree")
                    continue
                if name in self.floor_of:
                    self.problems.append(f"{rel}:{number}: {name} stands on two floors")
                self.floor_of[name] = floor
                self.folder_of[name] = folder
            floor += 1
        for (loader, dll), (face, number) in self.plugins.items():
            if loader not in self.floor_of:
                self.problems.append(f"{rel}:{number}: plugin loader {loader} has no floor")
            if not face.endswith(HEADER_SUFFIXES) or not os.path.isfile(
                    os.path.join(tree.root, face)):
                self.problems.append(f"{rel}:{number}: plugin face {face} is no header "
                                     "of the tree")
        self.by_folder = sorted(((folder, name) for name, folder in self.folder_of.items()),
                                key=lambda item: -len(item[0]))
        self.dll_owner = {}
        for target, (folder, _, _) in tree.targets.items():
            owner = self.owner(folder + "/x")
            name = tree.output_names.get(target, target).lower()
            if owner and name not in self.outside:
                self.dll_owner[name] = owner
                self.dll_owner.setdefault(target.lower(), owner)
        for name in self.floor_of:  # a stand-in of the same file name elsewhere is not it
            if not name.endswith("/"):
                self.dll_owner[tree.output_names.get(name, name).lower()] = name

    def owner(self, rel):
        """The deliverable a file (relative to the root) belongs to, or None."""
        for folder, name in self.by_folder:
            if rel.startswith(folder + "/"):
                return name
        parts = rel.split("/")
        if parts[0] == "include" and len(parts) > 2:
            if parts[1] in self.floor_of:
                return parts[1]
            return getattr(self, "dll_owner", {}).get(parts[1].lower())
        return None

    def climbs(self, owner, target):
        if owner == target or owner is None or target is None:
            return False
        return self.floor_of[target] >= self.floor_of[owner]


def strip_comments(text):
    """The code of a C or C++ file with its comments blanked, lines kept."""
    out, i, n = [], 0, len(text)
    while i < n:
        c = text[i]
        if c == "/" and i + 1 < n and text[i + 1] == "/":
            while i < n and text[i] != "\n":
                i += 1
        elif c == "/" and i + 1 < n and text[i + 1] == "*":
            end = text.find("*/", i + 2)
            end = n if end < 0 else end + 2
            out.append("\n" * text.count("\n", i, end))
            i = end
        elif c in "\"'":
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            out.append(text[i:j + 1])
            i = j + 1
        else:
            out.append(c)
            i += 1
    return "".join(out)


def private_to(header, rel):
    """Whether a file may include an internal header: it stands in the header's folder, one
    below it or that folder's tests."""
    folder = os.path.dirname(header)
    mine = os.path.dirname(rel).split("/")
    if "tests" in mine:
        mine = mine[:mine.index("tests")]
    mine = "/".join(mine)
    return mine == folder or mine.startswith(folder + "/")


def edges(tree, order):
    """Yields (kind, file, line, owner, target, what) for every edge between deliverables."""
    headers = {}
    for rel in tree.files:
        if rel.endswith(HEADER_SUFFIXES):
            parts = rel.split("/")
            for k in range(len(parts)):
                headers.setdefault("/".join(parts[k:]), []).append(rel)
    for rel in tree.files:
        if not rel.endswith(CODE_SUFFIXES):
            continue
        owner = order.owner(rel)
        if owner is None:
            continue
        with open(os.path.join(tree.root, rel), encoding="utf-8", errors="replace") as f:
            text = f.read()
        folder = os.path.dirname(rel)
        for number, line in enumerate(text.splitlines(), 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            name = match.group(1)
            beside = os.path.normpath(os.path.join(folder, name)).replace(os.sep, "/")
            if os.path.isfile(os.path.join(tree.root, beside)):
                found = [beside]
            else:
                found = headers.get(name.lstrip("./"), [])
            if name.endswith("_internal.h") and found and not private_to(found[0], rel):
                yield "internal", rel, number, owner, order.owner(found[0]), name
            owners = {order.owner(f) for f in found} - {None}
            if not owners or owner in owners:
                continue
            target = min(owners, key=lambda o: order.floor_of[o])
            yield "includes", rel, number, owner, target, name
        if rel.endswith(".rc"):
            continue
        for number, line in enumerate(strip_comments(text).splitlines(), 1):
            for match in DLL_NAME.finditer(line):
                target = order.dll_owner.get(match.group(1).lower())
                if target and target != owner:
                    yield "loads", rel, number, owner, target, match.group(1) + ".dll"
    for cmake, line, folder, owner_target, library in tree.links:
        owner = order.owner(folder + "/x")
        target = order.dll_owner.get(library.lower())
        if owner and target and owner != target:
            yield "links", cmake, line, owner, target, library


def unheld(tree, order):
    """Targets and code files no deliverable holds, and loose headers of include/."""
    problems = []
    for name, (folder, cmake, line) in sorted(tree.targets.items()):
        if order.owner(folder + "/x") is None:
            problems.append(f"{cmake}:{line}: target {name} stands in no deliverable's folder")
    for rel in tree.files:
        parts = rel.split("/")
        if parts[0] == "include" and rel.endswith(CODE_SUFFIXES) and order.owner(rel) is None:
            problems.append(f"{rel}: a header of include/ belongs in include/<deliverable>/")
    return problems


def check(tree, order, stamp):
    problems = list(order.problems) + unheld(tree, order)
    count = 0
    for kind, rel, line, owner, target, what in edges(tree, order):
        count += 1
        if kind == "internal":
            problems.append(f"{rel}:{line}: includes {what}, the internal header of another "
                            "folder")
            continue
        if not order.climbs(owner, target):
            continue
        plugin = order.plugins.get((owner, what.lower()[:-4] if kind == "loads" else ""))
        if kind == "loads" and plugin:
            continue
        if kind == "includes" and any(loader == owner and face.endswith("/" + what)
                                      or face == what
                                      for (loader, _), (face, _) in order.plugins.items()):
            continue
        where = "on the same floor as" if order.floor_of[target] == order.floor_of[owner] \
            else "above"
        problems.append(f"{rel}:{line}: {owner} {kind} {what} of {target}, {where} it")
    if problems:
        print("The deliverables' order (deliverables.txt) is broken: a lower deliverable declares "
              "an interface or hook table that the higher one fills, or the code moves where it "
              "belongs:", file=sys.stderr)
        for p in problems:
            print("  " + p, file=sys.stderr)
        return 1
    if stamp:
        with open(stamp, "w", encoding="utf-8") as f:
            f.write(f"{count}\n")
    return 0


def table(tree, order):
    counts = {}
    for kind, _, _, owner, target, _ in edges(tree, order):
        if kind == "internal" or owner == target:
            continue
        counts.setdefault((owner, target), {}).setdefault(kind, 0)
        counts[(owner, target)][kind] += 1
    for (owner, target), kinds in sorted(counts.items(),
                                         key=lambda i: (order.floor_of[i[0][0]], i[0])):
        mark = "  CLIMBS" if order.climbs(owner, target) else ""
        text = ", ".join(f"{k} {v}" for k, v in sorted(kinds.items()))
        print(f"{owner} ({order.floor_of[owner]}) -> {target} ({order.floor_of[target]}): "
              f"{text}{mark}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--root", default=tree_root())
    parser.add_argument("--check", action="store_true")
    parser.add_argument("--stamp")
    args = parser.parse_args()
    tree = Tree(args.root)
    order = Order(tree, os.path.join(args.root, "deliverables.txt"))
    if args.check:
        return check(tree, order, args.stamp)
    for p in order.problems:
        print(p, file=sys.stderr)
    table(tree, order)
    return 0


if __name__ == "__main__":
    sys.exit(main())
