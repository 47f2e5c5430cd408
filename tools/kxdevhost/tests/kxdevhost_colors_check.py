"""The layout colours the page "Object Colors" wrote, read back from kx.ini by configparser:
every setting of section Database as decimal text, and no background from another
painter's page."""
import configparser
import os

from kxcheck import Checks, run, temp_dir

KEYS = ["BackgroundColor", "TableHeaderColor", "TableHeaderTextColor", "TableDetailColor",
        "TableColumnNameTextColor", "TableDetailTextColor", "IndexKeyLineColor", "PrimaryKeyLineColor",
        "ForeignKeyLineColor", "JoinColor", "AssumedJoinColor"]
DEFAULTS = [0x40000000, 8421504, 0x2000000, 0x4000000, 0x2000000, 0x800000, 255, 0x8000, 0xFF0000, 255, 0xFF0000]


def database_section(ini):
    parser = configparser.ConfigParser(delimiters=("=",), interpolation=None)
    parser.optionxform = str
    parser.read(ini, encoding="utf-16")
    return dict(parser["Database"]) if parser.has_section("Database") else {}


checks = Checks()
with temp_dir() as folder:
    ini = os.path.join(folder, "kx.ini")
    _, out = run("kxdevhost", "--ini", ini, "--colors", "Database", "--color", "JoinColor", "65280",
                 "--color", "TableHeaderColor", "12345678", "--color-apply")
    checks.equal("the page applied", out.splitlines()[-2:], ["broadcast 0x42e 0", "1"])
    want = {key: str(value) for key, value in zip(KEYS, DEFAULTS)}
    want["JoinColor"] = "65280"
    want["TableHeaderColor"] = "12345678"
    checks.equal("section Database", database_section(ini), want)

    other = os.path.join(folder, "other.ini")
    run("kxdevhost", "--ini", other, "--colors", "Pipeline", "--color", "BackgroundColor", "255", "--color-apply")
    written = database_section(other)
    checks.equal("another painter's page: every setting but the background", sorted(written), sorted(KEYS[1:]))
checks.done()
