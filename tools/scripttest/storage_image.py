"""The platform-independent storage image as the Linux-side checks read it: a reader that
refuses anything past the bytes it has, and the parse of a whole image into its tree."""
import struct

BANNER = "Gridvale platform-independent report storage image, version 1.00."
TRAILER = 0xE100F17E


class Image:
    def __init__(self, data):
        self.data, self.at = data, 0

    def u32(self):
        (v,) = struct.unpack_from("<I", self.data, self.at)
        self.at += 4
        return v

    def take(self, n):
        if self.at + n > len(self.data):
            raise ValueError("past the end")
        b = self.data[self.at:self.at + n]
        self.at += n
        return b

    def name(self):
        raw = self.take(self.u32())
        assert raw[-2:] == b"\0\0", "name not terminated"
        return raw[:-2].decode("utf-16-le")


def parse(data):
    """(root kind, tree) of an image; the reader's look-ahead kind, as the format has it."""
    img = Image(data)
    assert img.u32() == 130, "banner length"
    assert img.take(130).decode("utf-16-le") == BANNER, "banner text"
    kind = img.u32()
    name = img.name()
    count = img.u32()
    pending = [img.u32()]

    def storage(name, count):
        streams = []
        while pending[0] == 2:
            sname = img.name()
            streams.append((sname, img.take(img.u32())))
            pending[0] = img.u32()
        children = []
        for _ in range(count):
            assert pending[0] in (1, 3), f"storage kind {pending[0]}"
            cname = img.name()
            ccount = img.u32()
            pending[0] = img.u32()
            children.append(storage(cname, ccount))
        return (name, streams, children)

    tree = storage(name, count)
    assert pending[0] == TRAILER, "trailer"
    assert img.at == len(data), "bytes after the trailer"
    return kind, tree
