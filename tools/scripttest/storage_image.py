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


# Byte sizes of stored values by column type code; text is UTF-16 with its terminator,
# and types without an encoding (blobs, unknown) are stored as null (-1).
VALUE_SIZES = {2: 8, 3: 12, 4: 12, 5: 12, 6: 64, 10: 16, 11: 4, 12: 4, 13: 4}
NULL = 0xFFFFFFFF


def _value(img, kind, what):
    """One length-framed value: None for -1, else its bytes, checked against the type."""
    length = img.u32()
    if length == NULL:
        return None
    raw = img.take(length)
    if kind == 1:
        assert length >= 2 and length % 2 == 0 and raw[-2:] == b"\0\0", f"{what}: text not terminated UTF-16"
        return raw[:-2].decode("utf-16-le")
    assert kind in VALUE_SIZES, f"{what}: type {kind} stored with {length} bytes"
    assert length == VALUE_SIZES[kind], f"{what}: type {kind} stored with {length} bytes"
    return raw


def _header(img, what):
    head = img.take(12)
    assert head[:3] == b"DAT" and head[3:6] == b"110", f"{what}: header {head[:6]!r}"
    assert head[6] == 0, f"{what}: byte-order mark {head[6]}"
    (n,) = struct.unpack_from("<I", head, 8)
    return head[7], n


def parse_data(data, row_headers, types=None):
    """A primary data stream: {"columns": [(name, size, type, places)], "rows": [{"header":
    (state, id, second, changes, final) or None, "values": [...]}], "arguments": [(type,
    reference, value)] or None}. Other buffers give `types` and carry no descriptors."""
    img = Image(data)
    has_args, n = _header(img, "data")
    columns = []
    if types is None:
        for _ in range(n):
            raw = img.take(530)
            units = raw[:524].decode("utf-16-le")
            assert "\0" in units, "column name not terminated"
            assert raw[units.index("\0") * 2:524] == b"\0" * (524 - units.index("\0") * 2), "name not zero-padded"
            size, kind, places = struct.unpack_from("<IBB", raw, 524)
            columns.append((units[:units.index("\0")], size, kind, places))
        assert columns[0] == ("", 26, 17, 0), f"pseudo column {columns[0]}"
        types = [c[2] for c in columns]
    assert len(types) == n, "column count"
    rows = []
    for r in range(img.u32()):
        header = struct.unpack("<HIIII", img.take(18)) if row_headers else None
        assert img.u32() == NULL, f"row {r + 1}: the pseudo column holds a value"
        values = [_value(img, types[c], f"row {r + 1} column {c}") for c in range(1, n)]
        rows.append({"header": header, "values": values})
    arguments = None
    if has_args:
        (count,) = struct.unpack("<H", img.take(2))
        arguments = []
        for i in range(count):
            kind, reference = struct.unpack("<BH", img.take(3))
            arguments.append((kind, reference, _value(img, kind, f"argument {i + 1}")))
    assert img.at == len(data), "bytes after the data"
    return {"columns": columns, "rows": rows, "arguments": arguments}


def parse_original(data, types):
    """An original-value stream: per row one item per column entry, None where no original
    value is kept (-1), "null" for a null original (-2), else the value."""
    img = Image(data)
    has_args, n = _header(img, "original data")
    assert has_args == 0 and n == len(types), "original data header"
    rows = []
    for r in range(img.u32()):
        row = []
        for c in range(n):
            length = struct.unpack_from("<I", img.data, img.at)[0]
            if length == NULL - 1:
                img.at += 4
                row.append("null")
            else:
                row.append(_value(img, types[c], f"original row {r + 1} column {c}"))
        rows.append(row)
    assert img.at == len(data), "bytes after the original data"
    return rows
