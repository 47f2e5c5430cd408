#!/usr/bin/env python3
"""Includes between the folders of the Gridvale engine.

  engine_includes.py [--root DIR] [--tests] [--code]     the folder-pair include matrix
  engine_includes.py [--root DIR] --check [--stamp FILE]  fails on every climbing include
  engine_includes.py [--root DIR] --check-links --objects DIR [--nm NM] [--stamp FILE]
                                                         fails on every definition that climbs

A file belongs to the folder its path starts with under the root (gridvale/engine by default);
an include "folder/header.h" (or a relative one) is an include of that folder. The matrix counts
the include lines of each folder (row) naming a header of another (column), tests included
unless --code is given, and lists the pairs that include each other both ways.

The check reads the folder order from folders.txt in the root: one line per level, the lowest
first, the folders of a level separated by spaces, text after # ignored. A file may include
headers of its own folder and of folders on lower levels; anything else climbs and is named
with its file and line. A folder the order leaves out fails the check too, so that a new
folder gets its place. With --stamp the file is touched when the check passes (a build step).

The link check reads the object files of the engine's core (DIR/<folder>/....cpp.obj, the
object of <folder>/....cpp) with nm and holds the symbols a folder's objects define against
the headers that declare them: a function or variable defined in a folder is declared by a
header of that folder or of a folder above it, never below, and no object references a symbol
that an object of a folder not below its own defines. A definition's declaring headers are
found by name among the engine's headers (tests left out): a member's by the class it belongs
to, among the headers its source file includes, a free function's or variable's by its
unqualified name. Inline functions and templates (COMDAT sections, defined where they are
used) and symbols of the compiler and the libraries are left out.
"""
import argparse
import os
import re
import shlex
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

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


# ---- The link check ----

TOKENS = re.compile(r'//[^\n]*|/\*.*?\*/|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'', re.S)
CLASS_DEFINITION = re.compile(
    r"\b(?:class|struct|union)\s+(?:alignas\s*\([^)]*\)\s*)?(\w+)(?:\s+final)?\s*(?::[^;{}()]*)?\{")
FUNCTION_NAME = re.compile(r"(?<![\w.>])(~?\w+|operator\s*(?:\(\)|\[\]|[^\w\s(]+|\w+))\s*\(")
EXTERN_VARIABLE = re.compile(r"\bextern\b(?!\s*\"C\"\s*\{)[^;(){}]*?\b(\w+)\s*(?:\[[^\]]*\]\s*)*(?:=[^;]*)?;")
NOT_NAMES = {"if", "while", "for", "switch", "return", "sizeof", "alignof", "decltype", "static_assert",
             "defined", "noexcept", "alignas", "__declspec", "__attribute__", "catch", "throw"}
SPECIAL = ("vtable for ", "typeinfo for ", "typeinfo name for ", "VTT for ", "construction vtable for ",
           "guard variable for ", "TLS init function for ", "TLS wrapper function for ",
           "reference temporary ", "transaction clone for ")
THUNK = re.compile(r"^(?:non-)?virtual thunk to |^covariant return thunk to ")
FOREIGN = re.compile(r"^(?:std|__gnu_cxx|__cxxabiv1)::|^_|^\.|\(anonymous namespace\)|\{lambda|\{unnamed")


def strip_code(text):
    """The text with comments, strings and character literals blanked, lines kept."""
    def blank(match):
        token = match.group(0)
        return re.sub(r"[^\n]", " ", token) if token.startswith("/") else token[0] + token[-1]
    return TOKENS.sub(blank, text)


def parameters(text, open_paren):
    """The parameters' texts of the parenthesised list that opens at `open_paren`."""
    depth, start, found, i = 0, open_paren + 1, [], open_paren
    while i < len(text):
        c = text[i]
        if c in "(<[{":
            depth += 1
        elif c in ")>]}":
            depth -= 1
            if depth == 0:
                break
        elif c == "," and depth == 1:
            found.append(text[start:i].strip())
            start = i + 1
        i += 1
    found.append(text[start:i].strip())
    return [] if found in ([""], ["void"]) else found


def same_parameters(symbol_types, declared):
    """Whether a declaration's parameters fit a symbol's: as many, and every class or
    struct a symbol's parameter names (its typedefs of Win32 handles left aside) named in
    the declaration's parameter at that place."""
    if declared is None or len(symbol_types) != len(declared):
        return False
    for kind, text in zip(symbol_types, declared):
        for name in re.findall(r"\b[A-Z]\w*", kind):
            if not name.endswith("__") and not name.startswith("tag") and not re.search(rf"\b{name}\b", text):
                return False
    return True


def line_at(text, offset):
    return text.count("\n", 0, offset) + 1


def engine_files(root, suffixes, with_tests=False):
    """Every file of the engine's folders with one of the suffixes, relative to the root."""
    found = []
    for folder in folders_of(root):
        for top, subfolders, files in os.walk(os.path.join(root, folder)):
            subfolders.sort()
            if not with_tests and "tests" in os.path.relpath(top, root).split(os.sep):
                continue
            found += [os.path.relpath(os.path.join(top, n), root).replace(os.sep, "/")
                      for n in sorted(files) if n.endswith(suffixes)]
    return found


def namespace_scope(text):
    """The text with the bodies of classes, functions and initialisers blanked (lines kept),
    and the (offset, namespace path) where each stretch of namespace scope begins."""
    out, stack, spans, i = list(text), [], [(0, ())], 0
    opener = re.compile(r"(?:\bnamespace\s*(\w+(?:\s*::\s*\w+)*)?|\bextern\s*\"\")\s*$")
    while i < len(text):
        c = text[i]
        if c == "{":
            head = opener.search(text, max(0, i - 200), i)
            if head and not any(kind == "body" for kind, _ in stack):
                names = tuple(n.strip() for n in (head.group(1) or "").split("::") if n.strip()) \
                    if head.group(0).startswith("namespace") else ()
                stack.append(("scope", names))
                spans.append((i + 1, tuple(n for _, path in stack for n in path)))
            else:
                stack.append(("body", ()))
        elif c == "}":
            kind = stack.pop()[0] if stack else "scope"
            if kind == "scope":
                spans.append((i + 1, tuple(n for _, path in stack for n in path)))
        elif stack and any(kind == "body" for kind, _ in stack) and c != "\n":
            out[i] = " "
        i += 1
    return "".join(out), spans


def namespace_at(spans, offset):
    path = ()
    for start, names in spans:
        if start > offset:
            break
        path = names
    return path


class Headers:
    """The engine's headers: the classes each defines, the functions and variables each
    declares at namespace scope, and the headers each file includes."""

    def __init__(self, root):
        self.root = root
        self.classes = {}    # class name -> [(header, line)]
        self.names = {}      # (namespace path, function or variable name) -> [(header, line)]
        self.direct = {}     # file -> engine headers it includes
        for header in engine_files(root, (".h", ".hpp", ".inc")):
            text = self._read(header)
            for match in CLASS_DEFINITION.finditer(text):
                self.classes.setdefault(match.group(1), []).append((header, line_at(text, match.start(1))))
            scope_text, spans = namespace_scope(text)
            seen = set()
            for pattern in (FUNCTION_NAME, EXTERN_VARIABLE):
                for match in pattern.finditer(scope_text):
                    name = re.sub(r"\s+", "", match.group(1))
                    declared = parameters(scope_text, match.end() - 1) if pattern is FUNCTION_NAME else None
                    key = (namespace_at(spans, match.start(1)), name)
                    if name in NOT_NAMES or (key, str(declared)) in seen:
                        continue
                    seen.add((key, str(declared)))
                    self.names.setdefault(key, []).append((header, line_at(text, match.start(1)), declared))

    def _read(self, rel):
        path = os.path.join(self.root, rel)
        with open(path, encoding="utf-8", errors="replace") as f:
            raw = f.read()
        self.direct[rel] = self._includes(rel, raw)
        return strip_code(raw)

    def _includes(self, rel, raw):
        found = []
        for line in raw.splitlines():
            match = INCLUDE.match(line)
            if not match:
                continue
            target = match.group(1)
            candidates = [os.path.normpath(os.path.join(os.path.dirname(rel), target)).replace(os.sep, "/"),
                          target]
            for candidate in candidates:
                if os.path.isfile(os.path.join(self.root, candidate)):
                    found.append(candidate)
                    break
        return found

    def included_by(self, source):
        """The engine headers a file includes, directly or through other headers."""
        if source not in self.direct:
            path = os.path.join(self.root, source)
            if not os.path.isfile(path):
                return set()
            with open(path, encoding="utf-8", errors="replace") as f:
                self.direct[source] = self._includes(source, f.read())
        seen, todo = set(), list(self.direct[source])
        while todo:
            header = todo.pop()
            if header in seen:
                continue
            seen.add(header)
            if header not in self.direct:
                self._read(header)
            todo += self.direct[header]
        return seen


def split_symbol(name):
    """A demangled name as (scopes, unqualified name, parameter types):
    'A::B::f(int) const' -> (['A', 'B'], 'f', ['int']); a variable 'gv::x' -> (['gv'], 'x', None)."""
    parts, current, depth, i = [], "", 0, 0
    while i < len(name):
        if depth == 0 and name.startswith("operator", i) and not re.match(r"\w", name[i + 8:i + 9] or " ") \
                and (i == 0 or name[i - 1] in ": "):
            rest = name[i + 8:]
            op = re.match(r"\s*(\(\)|\[\]|new\[\]|delete\[\]|[^\w\s(]+|[\w\s*&:<>]+?(?=\())", rest)
            current = "operator" + re.sub(r"\s+", "", op.group(1)) if op else "operator"
            i = name.find("(", i + 8 + (op.end() if op else 0))
            break
        c = name[i]
        if c == "<":
            depth += 1
        elif c == ">":
            depth -= 1
        elif depth == 0 and c == "(":
            break
        elif depth == 0 and name.startswith("::", i):
            parts.append(current)
            current = ""
            i += 2
            continue
        if depth == 0 and c != ">":
            current += c
        i += 1
    current = re.sub(r"@\d+$", "", current.strip())
    types = parameters(name, i) if 0 <= i < len(name) and name[i] == "(" else None
    return [p.strip() for p in parts], current, types


def run_nm(nm, objects):
    """(object, symbol, kind, section) of every external symbol the objects define or use."""
    def listing(chunk):
        result = subprocess.run(shlex.split(nm) + ["-C", "-f", "sysv"] + chunk,
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        if result.returncode != 0:
            raise RuntimeError(f"{nm} failed: {result.stderr.strip()}")
        return result.stdout

    chunks = [objects[i:i + 40] for i in range(0, len(objects), 40)]
    with ThreadPoolExecutor(max_workers=min(8, len(chunks) or 1)) as pool:
        outputs = list(pool.map(listing, chunks))
    symbols, current = [], None
    for output in outputs:
        for line in output.splitlines():
            if line.startswith("Symbols from "):
                current = os.path.normpath(line[len("Symbols from "):].rstrip(":"))
                continue
            fields = line.split("|")
            if current is None or len(fields) < 7:
                continue
            kind, section = fields[2].strip(), fields[-1].strip()
            if kind in ("U", "T", "D", "B", "R", "C"):
                symbols.append((current, fields[0].strip(), kind, section))
    return symbols


def check_links(root, objects_dir, nm, stamp):
    level_of = read_order(root)
    folders = set(level_of)
    objects = []
    for top, subfolders, files in os.walk(objects_dir):
        subfolders.sort()
        objects += [os.path.normpath(os.path.join(top, n)) for n in sorted(files) if n.endswith((".obj", ".o"))]

    def source_of(obj):
        rel = os.path.relpath(obj, objects_dir).replace(os.sep, "/")
        return re.sub(r"\.(obj|o)$", "", rel)

    # An object whose source is gone (moved or deleted since it was built) is no part of the core.
    objects = [obj for obj in objects if os.path.isfile(os.path.join(root, source_of(obj)))]
    if not objects:
        print(f"{objects_dir}: no object files of the engine's core", file=sys.stderr)
        return 1

    def folder_of(rel):
        return rel.split("/")[0]

    def below(lower, upper):
        """Whether folder `lower` stands below `upper` in the order."""
        return level_of.get(lower, -1) < level_of.get(upper, -1)

    definitions, references = {}, []
    for obj, symbol, kind, section in run_nm(nm, objects):
        if FOREIGN.search(symbol) or symbol.startswith(SPECIAL):
            continue
        symbol = THUNK.sub("", symbol)
        if kind == "U":
            references.append((source_of(obj), symbol))
        elif "$" not in section:
            definitions.setdefault(symbol, source_of(obj))

    headers = Headers(root)
    problems = {}
    for symbol, source in sorted(definitions.items()):
        owner = folder_of(source)
        if owner not in folders:
            continue
        scopes, name, types = split_symbol(symbol)
        if not name:
            continue
        included = headers.included_by(source)
        declarations = []
        scopes = [re.sub(r"<.*", "", p) for p in scopes]
        scope = scopes[-1] if scopes else None
        if scope in headers.classes:
            # A member: declared where its class is defined (among the headers its source
            # includes, where the class's name is defined in several).
            declarations = [d for d in headers.classes[scope] if d[0] in included] or headers.classes[scope]
        elif any(p in headers.classes for p in scopes):
            continue
        else:
            declarations = [(h, n) for h, n, declared in headers.names.get((tuple(scopes), name), [])
                            if (declared is None) == (types is None)
                            and (types is None or same_parameters(types, declared))]
        for header, line in declarations:
            if folder_of(header) != owner and not below(owner, folder_of(header)):
                problems.setdefault(symbol, [f"{root}/{header}:{line} declares it", source, set()])
                break
    for source, symbol in references:
        defined = definitions.get(symbol)
        if not defined:
            continue
        user, owner = folder_of(source), folder_of(defined)
        if user != owner and not below(owner, user):
            entry = problems.setdefault(symbol, [None, defined, set()])
            entry[2].add(source)

    if problems:
        print("Definitions above the folder of the header that declares them, or used by a folder below "
              "them (the declaration moves to the defining folder, or the lower folder declares a request "
              "table the higher one fills):", file=sys.stderr)
        for symbol, (declared, defined, users) in sorted(problems.items(), key=lambda p: (p[1][1], p[0])):
            text = f"  {symbol}: defined in {root}/{defined}"
            if declared:
                text += f"; {declared}"
            if users:
                text += "; used by " + ", ".join(f"{root}/{u}" for u in sorted(users))
            print(text, file=sys.stderr)
        print(f"{len(problems)} symbols climb the folder order", file=sys.stderr)
        return 1
    if stamp:
        with open(stamp, "w", encoding="utf-8") as f:
            f.write(f"{len(definitions)}\n")
    return 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--root", default=engine_root())
    parser.add_argument("--check", action="store_true")
    parser.add_argument("--check-links", action="store_true",
                        help="check the core's object files (--objects) against the headers")
    parser.add_argument("--objects", help="the folder of the core's object files")
    parser.add_argument("--nm", default="i686-w64-mingw32-nm", help="the nm program of the toolchain")
    parser.add_argument("--stamp")
    parser.add_argument("--code", action="store_true", help="leave the tests out of the matrix")
    args = parser.parse_args()
    if args.check_links:
        if not args.objects:
            parser.error("--check-links needs --objects")
        return check_links(args.root, args.objects, args.nm, args.stamp)
    if args.check:
        return check(args.root, args.stamp)
    matrix(args.root, not args.code)
    return 0


if __name__ == "__main__":
    sys.exit(main())
