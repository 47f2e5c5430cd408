"""Writes the header module kxprecomp.dll: the run-time declarations of generated code with
every 32-bit little-endian word, and the last partial word, combined by exclusive or with
the mask that kxn_ide.h defines."""
import re
import struct
import sys


def main():
    header, source, target = sys.argv[1:4]
    mask = int(re.search(r"#define KXN_PRECOMP_MASK (0x[0-9A-Fa-f]+)u", open(header).read()).group(1), 16)
    data = bytearray(open(source, "rb").read())
    key = struct.pack("<I", mask)
    for i in range(len(data)):
        data[i] ^= key[i % 4]
    open(target, "wb").write(bytes(data))


if __name__ == "__main__":
    main()
