# kx_add_test: FOCUS
"""The report painter's Prefixes options page in a sheet of kxdevhost's: the fields typed,
then Apply. Python's configparser reads the settings file back: only the prefixes that
changed were written, the keys the page has no field for (Column, Count) are kept as they
were, a field typed its own default writes nothing, and the InkPicture field is stored
under InkPic, the key the default naming reads."""
import configparser
import os

from kxcheck import Checks, run, temp_dir, windows_path

checks = Checks()


def section(path):
    with open(path, "rb") as f:
        raw = f.read()
    text = raw.decode("utf-16") if raw[:2] in (b"\xff\xfe", b"\xfe\xff") else raw.decode("utf-8", "replace")
    parser = configparser.ConfigParser(interpolation=None)
    parser.optionxform = str
    parser.read_string(text)
    return dict(parser["gridvale"]) if parser.has_section("gridvale") else {}


with temp_dir() as folder:
    ini = os.path.join(folder, "kx.ini")
    with open(ini, "w", encoding="ascii", newline="\r\n") as f:
        f.write("[gridvale]\nText=tx_\nColumn=col_\nCount=n_\n")
    # Rectangle and InkPicture changed, Text typed as stored, Gridvale typed its default.
    _, out = run("kxdevhost", "--ini", windows_path(ini), "--prefixes", "3221=rect_", "3333=ink_", "3217=tx_",
                 "3212=gv_")
    checks.equal("applied", out.splitlines()[-1:], ["applied"])
    checks.equal("the keys after the first apply", section(ini),
                 {"Text": "tx_", "Column": "col_", "Count": "n_", "Rectangle": "rect_", "InkPic": "ink_"})
    # Typing the default over a stored prefix writes the default; nothing else changes.
    _, out = run("kxdevhost", "--ini", windows_path(ini), "--prefixes", "3221=r_")
    checks.equal("the keys after the second apply", section(ini),
                 {"Text": "tx_", "Column": "col_", "Count": "n_", "Rectangle": "r_", "InkPic": "ink_"})
    # A prefix longer than the field's 17 characters is cut by the field.
    run("kxdevhost", "--ini", windows_path(ini), "--prefixes", "3220=" + "o" * 30)
    checks.equal("the field's limit", section(ini).get("Oval"), "o" * 17)

checks.done()
