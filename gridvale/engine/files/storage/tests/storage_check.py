"""The storage image and compound files read on the Linux side: the image the memory tree
writes is parsed and written again byte for byte, an image made here is loaded and saved
back unchanged, and the compound file made through the wrappers holds the same tree for
olefile."""
import os
import struct
import sys

import kxcheck

try:
    import olefile
except ImportError:
    sys.exit("python3-olefile is missing: tools/setup/setup.sh installs it")

from storage_image import BANNER, TRAILER, parse


def pattern(n):
    return bytes((i * 7 + 3) & 0xFF for i in range(n))


# The sample tree of the test program: (name, streams, children).
SAMPLE = ("Temp", [("alpha", b"hello"), ("empty", b"")],
          [("sub", [("beta", pattern(300))], [("deep", [("gamma", b"g")], [])]),
           ("second", [], [])])


def write(kind, tree):
    out = [struct.pack("<I", 130), BANNER.encode("utf-16-le")]

    def name(n):
        raw = n.encode("utf-16-le") + b"\0\0"
        out.append(struct.pack("<I", len(raw)) + raw)

    def storage(node, kind):
        sname, streams, children = node
        out.append(struct.pack("<I", kind))
        name(sname)
        out.append(struct.pack("<I", len(children)))
        for n, data in streams:
            out.append(struct.pack("<I", 2))
            name(n)
            out.append(struct.pack("<I", len(data)) + data)
        for c in children:
            storage(c, 1)

    storage(tree, kind)
    out.append(struct.pack("<I", TRAILER))
    return b"".join(out)


def ole_tree(ole, path=()):
    entries = [e for e in ole.listdir(streams=True, storages=True) if tuple(e[:-1]) == path]
    streams = sorted((e[-1], ole.openstream(e).read()) for e in entries
                     if ole.get_type(e) == olefile.STGTY_STREAM)
    children = sorted(ole_tree(ole, tuple(e)) for e in entries
                      if ole.get_type(e) == olefile.STGTY_STORAGE)
    return (path[-1] if path else "Temp", streams, children)


def canonical(tree):
    name, streams, children = tree
    return (name, sorted(streams), sorted(canonical(c) for c in children))


checks = kxcheck.Checks()
with kxcheck.temp_dir() as folder:
    # An image of our own making: a memory root with nested storages, long and odd names.
    theirs = ("Temp", [("x" * 31, bytes(range(256))), ("z", b"")],
              [("a", [], [("b", [("c", b"\0\1\2")], [])]), ("é", [("v", b"v")], [])])
    mine = write(3, theirs)
    with open(os.path.join(folder, "check.img"), "wb") as f:
        f.write(mine)
    os.environ["KX_STORAGE_DIR"] = kxcheck.windows_path(folder)
    kxcheck.run("gvengine_storage_tests", "--gtest_filter=StorageFiles.ForTheLinuxCheck")

    with open(os.path.join(folder, "sample.img"), "rb") as f:
        sample = f.read()
    kind, tree = parse(sample)
    checks.equal("sample image kind", kind, 3)
    checks.equal("sample image tree", tree, SAMPLE)
    checks.true("sample image written again byte for byte", write(kind, tree) == sample)

    with open(os.path.join(folder, "check-again.img"), "rb") as f:
        checks.true("our image loaded and saved again byte for byte", f.read() == mine)

    stg = os.path.join(folder, "sample.stg")
    checks.true("sample.stg is a compound file", olefile.isOleFile(stg))
    with olefile.OleFileIO(stg) as ole:
        checks.equal("compound file tree", ole_tree(ole), canonical(SAMPLE))
checks.done()
