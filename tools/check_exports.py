#!/usr/bin/env python3
"""check_exports.py DLL DEF [ORDINAL=NAME ...]

Reads the export directory of a 32-bit PE file and fails (exit 1, with the list of
what is wrong) unless every export named in the module definition file DEF is in
the DLL under that name and with the ordinal DEF gives it (an export DEF gives no
ordinal is checked by its name alone), and every ORDINAL=NAME
given on the command line is exported by that name. Exit 2 for a file that cannot
be read as a PE image or a definition file.
"""
import re
import struct
import sys


class Refused(Exception):
    pass


def pe_exports(path):
    """{ordinal: name or None} of the PE image at path."""
    with open(path, "rb") as f:
        data = f.read()

    def u16(at):
        if at + 2 > len(data):
            raise Refused("truncated at %d" % at)
        return struct.unpack_from("<H", data, at)[0]

    def u32(at):
        if at + 4 > len(data):
            raise Refused("truncated at %d" % at)
        return struct.unpack_from("<I", data, at)[0]

    if data[:2] != b"MZ":
        raise Refused("no MZ header")
    pe = u32(0x3C)
    if data[pe:pe + 4] != b"PE\0\0":
        raise Refused("no PE signature")
    sections = u16(pe + 6)
    optional_size = u16(pe + 20)
    optional = pe + 24
    if u16(optional) != 0x10B:
        raise Refused("not a 32-bit image")
    export_rva, export_size = u32(optional + 96), u32(optional + 100)
    section_table = optional + optional_size
    spans = []
    for i in range(sections):
        at = section_table + 40 * i
        virtual_size, virtual_address = u32(at + 8), u32(at + 12)
        raw_size, raw_offset = u32(at + 16), u32(at + 20)
        spans.append((virtual_address, max(virtual_size, raw_size), raw_offset))

    def offset(rva):
        for start, size, raw in spans:
            if start <= rva < start + size:
                return raw + rva - start
        raise Refused("address %#x lies in no section" % rva)

    def text(rva):
        at = offset(rva)
        end = data.find(b"\0", at)
        if end < 0:
            raise Refused("unterminated name")
        return data[at:end].decode("ascii", "replace")

    exports = {}
    if export_rva == 0 or export_size == 0:
        return exports
    directory = offset(export_rva)
    base = u32(directory + 16)
    functions, names = u32(directory + 20), u32(directory + 24)
    address_table = offset(u32(directory + 28))
    name_table, ordinal_table = u32(directory + 32), u32(directory + 36)
    for i in range(functions):
        if u32(address_table + 4 * i):
            exports[base + i] = None
    if names:
        name_table, ordinal_table = offset(name_table), offset(ordinal_table)
    for i in range(names):
        exports[base + u16(ordinal_table + 2 * i)] = text(u32(name_table + 4 * i))
    return exports


def def_exports(path):
    """{name: ordinal} of the EXPORTS section of a module definition file (None for an export
    listed without an ordinal)."""
    wanted = {}
    in_exports = False
    line_re = re.compile(r"^\s*([A-Za-z_?][A-Za-z0-9_@?$]*)(?:\s*=\s*[A-Za-z0-9_@?$.]+)?"
                         r"(?:\s+@(\d+)\b|\s*$|\s+(?:PRIVATE|DATA|NONAME)\b)")
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.split(";", 1)[0].rstrip()
            if not line.strip():
                continue
            if re.match(r"^\s*EXPORTS\b", line):
                in_exports = True
                continue
            if re.match(r"^[A-Z]+\b", line):
                in_exports = False
                continue
            if in_exports:
                m = line_re.match(line)
                if not m:
                    raise Refused("%s: an export line not understood: %s" % (path, line.strip()))
                wanted[m.group(1)] = int(m.group(2)) if m.group(2) else None
    return wanted


def main(argv):
    if len(argv) < 3:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    try:
        exports = pe_exports(argv[1])
        wanted = def_exports(argv[2])
    except (OSError, Refused, struct.error) as e:
        print("check_exports: %s" % e, file=sys.stderr)
        return 2
    for pair in argv[3:]:
        ordinal, _, name = pair.partition("=")
        if wanted.get(name) is not None and wanted[name] != int(ordinal):
            print("%s: %s is @%d in the definition file, @%s wanted" % (argv[1], name, wanted[name], ordinal))
            return 1
        wanted[name] = int(ordinal)
    by_name = {name: ordinal for ordinal, name in exports.items() if name}
    problems = []
    for name, ordinal in sorted(wanted.items(), key=lambda item: (item[1] is None, item[1] or 0, item[0])):
        if ordinal is None:
            if name not in by_name:
                problems.append("%s is not exported" % name)
            continue
        if exports.get(ordinal) == name:
            continue
        if name in by_name:
            problems.append("%s is exported at @%d, not @%d" % (name, by_name[name], ordinal))
        elif ordinal in exports:
            problems.append("@%d is %s, not %s" % (ordinal, exports[ordinal] or "exported without a name", name))
        else:
            problems.append("%s (@%d) is not exported" % (name, ordinal))
    for problem in problems:
        print("%s: %s" % (argv[1], problem))
    if not problems:
        print("%s: %d exports checked" % (argv[1], len(wanted)))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
