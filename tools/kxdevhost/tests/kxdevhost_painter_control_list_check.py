# kx_add_test: FOCUS
"""The control list view (GVCL) through kxdevhost: every named control of the layout in
canvas order with its kind text and tag, the four-click
sort cycle of the name header (name up, name down, kind and name up, kind and name down,
then name up again) and the tag header (tagged controls first, by tag)."""
import os

from kxcheck import Checks, run, temp_dir

checks = Checks()
root = "Software\\KxdevhostPainterControlList\\%d" % os.getpid()

SOURCE = (
    "release 17;\r\n"
    "gridvale(units=1 processing=0)\r\n"
    "header(height=80)\r\ndetail(height=40)\r\nsummary(height=0)\r\nfooter(height=0)\r\n"
    "table(column=(type=long name=b dbname=\"t.b\") retrieve=\"select b from t\")\r\n"
    "text(band=header text=\"first\" x=\"20\" y=\"4\" height=\"16\" width=\"80\" name=a tag=\"zeta\")\r\n"
    "text(band=header text=\"second\" x=\"120\" y=\"4\" height=\"16\" width=\"80\" name=c)\r\n"
    "column(band=detail id=1 x=\"20\" y=\"4\" height=\"16\" width=\"60\" name=b tag=\"Alpha\")\r\n"
    "line(band=detail x1=\"1\" y1=\"30\" x2=\"100\" y2=\"30\" name=d)\r\n"
    "compute(band=detail expression=\"b * 2\" x=\"120\" y=\"4\" height=\"16\" width=\"60\" name=e tag=\"beta\")\r\n"
)


def blocks(lines):
    """The listings between the "sorted" lines."""
    out, block = [], []
    for line in lines:
        if line == "sorted":
            out.append(block)
            block = []
        else:
            block.append(line)
    out.append(block)
    return out


with temp_dir() as tmp:
    source = os.path.join(tmp, "report.srd")
    with open(source, "wb") as f:
        f.write(b"\xff\xfe" + SOURCE.encode("utf-16-le"))
    args = ["--reg-root", root, "--painter", "report", source, "--frame-command", "3161", "--control-list"]
    for column in ("0", "0", "0", "0", "0", "1"):
        args += ["--control-list-sort", column, "--control-list"]
    _, out = run("kxdevhost", *args)
    lines = [line.strip() for line in out.splitlines() if line.strip()]
    opened = lines.index("opened")
    listings = blocks(lines[opened + 2:])
    checks.equal("listings", len(listings), 7)
    a, b, c, d, e = "a|Text|zeta", "b|Column|Alpha", "c|Text|", "d|Line|", "e|Compute|beta"
    checks.equal("canvas order", sorted(listings[0]), sorted([a, b, c, d, e]))
    # Sorted by kind, the column b comes before the text a: "Columnb" < "Texta".
    expected = [
        ("name ascending", [a, b, c, d, e]),
        ("name descending", [e, d, c, b, a]),
        ("kind and name ascending", [b, e, d, a, c]),
        ("kind and name descending", [c, a, d, e, b]),
        ("name ascending again", [a, b, c, d, e]),
    ]
    for n, (label, rows) in enumerate(expected, start=1):
        checks.equal(label, listings[n], rows)
    # Tags without regard to case; the untagged c and d follow.
    checks.equal("tag ascending", listings[6][:3], [b, e, a])
    checks.equal("untagged last", sorted(listings[6][3:]), [c, d])

checks.done()
