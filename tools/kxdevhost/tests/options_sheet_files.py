"""What the checks of the painter's options sheet share: a one-column report, the settings
file's [Gridvale] keys read back with python's configparser, a settings file to start from,
and the sheet run through kxdevhost's --dlg options and the watcher."""
import configparser

from kxcheck import run, windows_path

REPORT = ("release 17;\r\ngridvale(units=1 processing=0)\r\n"
          "header(height=20)\r\ndetail(height=20)\r\nsummary(height=0)\r\nfooter(height=0)\r\n"
          "table(column=(type=long name=a dbname=\"t.a\") retrieve=\"select a from t\")\r\n"
          "column(band=detail id=1 x=\"10\" y=\"1\" height=\"16\" width=\"40\" name=a)\r\n")


def keys(path):
    with open(path, "rb") as f:
        raw = f.read()
    text = raw.decode("utf-16") if raw[:2] in (b"\xff\xfe", b"\xfe\xff") else raw.decode("utf-8", "replace")
    parser = configparser.ConfigParser(interpolation=None)
    parser.optionxform = str
    parser.read_string(text)
    return dict(parser["Gridvale"]) if parser.has_section("Gridvale") else {}


def start(ini, text):
    with open(ini, "w", encoding="ascii", newline="\r\n") as f:
        f.write("[Gridvale]\n" + text)


def sheet_under(root):
    """sheet(ini, source, script, *options) for the registry root `root`: the watcher's lines,
    the sheet's result and the canvas line."""
    def sheet(ini, source, script, *options):
        _, out = run("kxdevhost", "--ini", windows_path(ini), "--reg-root", root, "--painter", "report", source,
                     "--dialog", script, "--dlg", "options", *options)
        lines = [line for line in out.splitlines() if line.strip()]
        at = next((i for i, line in enumerate(lines) if line.startswith("canvas ")), len(lines))
        shown = [line for line in lines[:at] if ": " in line and not line.startswith("DIALOG")]
        result = lines[at - 1] if at > 0 else None
        return shown, result, lines[at] if at < len(lines) else None
    return sheet
