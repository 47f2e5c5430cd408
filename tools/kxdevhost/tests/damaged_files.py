"""Damaged copies of a sound user file, for the checks of the IDE's readers: 20 variants
from a fixed seed, each a label and its bytes: cut short at several places, random bytes
in place of some or all of it, a line far longer than any the product writes, the text
in UTF-16BE (with and without a byte-order mark), UTF-8 with a byte-order mark, Latin-1
with letters outside ASCII, zero bytes and stray line ends."""
import random


def variants(sound, seed):
    """The 20 damaged variants of `sound` (bytes, the file as the product writes it, in
    UTF-8) as (label, bytes) pairs; the same seed gives the same variants."""
    rng = random.Random(seed)
    text = sound.decode("utf-8")
    size = len(sound)
    out = []
    for share in (0.1, 0.5, 0.9):
        cut = max(1, int(size * share))
        out.append(("cut at %d of %d" % (cut, size), sound[:cut]))
    out.append(("the last byte gone", sound[:-1]))
    out.append(("empty", b""))
    out.append(("random 1 KB", bytes(rng.getrandbits(8) for _ in range(1024))))
    out.append(("random 64 KB", bytes(rng.getrandbits(8) for _ in range(65536))))
    flipped = bytearray(sound)
    for _ in range(max(1, size // 16)):
        flipped[rng.randrange(size)] = rng.getrandbits(8)
    out.append(("random bytes over 1/16 of it", bytes(flipped)))
    middle = size // 2
    out.append(("random bytes in the middle", sound[:middle] + bytes(rng.getrandbits(8) for _ in range(64)) +
                sound[middle:]))
    out.append(("a line of 300 000 characters", sound + b"x" * 300000 + b"\r\n"))
    out.append(("a line of 300 000 characters first", b"y" * 300000 + b"\r\n" + sound))
    out.append(("UTF-16BE", text.encode("utf-16-be")))
    out.append(("UTF-16BE with its mark", b"\xfe\xff" + text.encode("utf-16-be")))
    out.append(("UTF-8 with its mark", b"\xef\xbb\xbf" + sound))
    accented = text.replace("a", "\u00e4", 3).replace("e", "\u00e9", 3)
    out.append(("Latin-1", accented.encode("latin-1", "replace")))
    out.append(("zero bytes", sound.replace(b" ", b"\x00", 4)))
    out.append(("CR line ends only", sound.replace(b"\r\n", b"\r")))
    out.append(("nothing but line ends", b"\r\n" * 5000))
    out.append(("the start twice, cut", sound[:middle] + sound[: max(1, middle // 2)]))
    out.append(("a mark and nothing else", b"\xff\xfe"))
    assert len(out) == 20
    return out
