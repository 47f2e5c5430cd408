# kx_add_test: PRINTER FOCUS
"""The report painter's Print command (1438, and 3122 the same) through kxdevhost: the
prefix's default printer gets the layout as page 1 and the definition's listing after it,
every page under the header with the report's name and its page number; the listing
names the data source, the update table, each column with its format, border, tab
sequence and code table, and the computed field. The PostScript the printer wrote is read
back as text by Ghostscript."""
import os
import shutil
import subprocess
import sys

from kxcheck import BIN, Checks, run, temp_dir, windows_path

if not shutil.which("gs"):
    sys.exit("gs is missing: tools/setup/setup.sh installs ghostscript")

checks = Checks()
root = "Software\\KxdevhostPainterPrint\\%d" % os.getpid()
prefix = os.environ.get("KX_WINEPREFIX") or os.path.join(os.path.dirname(os.path.abspath(BIN)), "wine")
port = os.path.join(prefix, "drive_c", "kxprint", "port.ps")

SOURCE = ('release 17;\r\ngridvale(units=1 processing=0)\r\nheader(height=30)\r\ndetail(height=40)\r\n'
          'summary(height=0)\r\nfooter(height=0)\r\n'
          'table(column=(type=char(1) name=kind dbname="t.kind" values="Big\tB/Small\tS/" update=yes key=yes)\r\n'
          ' column=(type=long name=amount dbname="t.amount")\r\n'
          ' retrieve="select kind, amount from t" update="t" sort="amount D")\r\n'
          'column(band=detail id=1 x="2" y="2" height="16" width="60" name=kind tabsequence=10 border="2" '
          'ddlb.limit=0 ddlb.allowedit=no)\r\n'
          'column(band=detail id=2 x="70" y="2" height="16" width="60" name=amount format="#,##0" border="6")\r\n'
          'compute(band=detail expression="amount * 2" x="140" y="2" height="16" width="60" name=c_twice '
          'border="3")\r\n')


def printed_text(ps):
    proc = subprocess.run(["gs", "-q", "-dNOPAUSE", "-dBATCH", "-sDEVICE=txtwrite", "-sOutputFile=-", ps],
                          stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, timeout=120)
    # The text comes back with the glyphs' own code points: no-break spaces and soft hyphens.
    text = proc.stdout.decode("utf-8", "replace").replace("\u00a0", " ").replace("\u00ad", "-")
    return [line.strip() for line in text.splitlines() if line.strip()]


with temp_dir() as tmp:
    report = os.path.join(tmp, "amounts.srd")
    with open(report, "w", encoding="utf-16") as f:
        f.write(SOURCE)
    for command in ("1438", "3122"):
        if os.path.exists(port):
            os.remove(port)
        run("kxdevhost", "--reg-root", root, "--painter", "report", windows_path(report), "--frame-command", command,
            "--close")
        checks.true(f"{command}: the printer wrote its file", os.path.exists(port))
        if not os.path.exists(port):
            continue
        with open(port, "rb") as f:
            postscript = f.read()
        # The layout on page 1, the listing on pages 2 and 3.
        checks.equal(f"{command}: pages", postscript.count(b"%%Page: "), 3)
        printed = printed_text(port)
        headers = [line for line in printed if line.startswith("Gridvale: ")]
        checks.equal(f"{command}: a header on each page", [h.split("Page: ")[-1] for h in headers], ["1", "2", "3"])
        lines = [line for line in printed if not line.startswith(("Gridvale: ", "Date: "))]
        start = lines.index("Retrieve: select kind, amount from t") if "Retrieve: select kind, amount from t" in lines \
            else len(lines)
        checks.equal(f"{command}: the listing", lines[start:], [
            "Retrieve: select kind, amount from t",
            "Arguments: None",
            "Update Table: t",
            "Filter: None",
            "Sort: amount Descending",
            "Sparse: None",
            "Column: kind",
            "Updatable:  Yes",
            "Key:  Yes",
            'Format: "[general]"',
            "Border style: Box",
            "Validation: None",
            "Validation Message: None",
            "Tab Sequence: 10",
            'Initial Value: "null"',
            "Edit Style: DropDownList",
            "Coded Values:",
            '"Big" to "B"',
            '"Small" to "S"',
            "Column: amount",
            'Format: "#,##0"',
            "Border style: 3-D Raised",
            "Validation: None",
            "Validation Message: None",
            "Tab Sequence: 0",
            'Initial Value: "null"',
            "Edit Style: Edit",
            "Edit limit: 0",
            "Computed Field: amount * 2",
            'Format: "[general]"',
            "Border style: Resize",
        ])

checks.done()
