# kx_add_test: PRINTER FOCUS
"""A library entry's definition printed through kxdevhost's --print-entry on the prefix's
default printer into the file --print-to names: the layout comes first, its header on page
1, and a text placed 21,003 pixels down prints on its own late page, never over page 1; the
listing follows on the pages after it, the first under the header "Page: 2". Ghostscript reads the pages
back and pdftotext finds each page's text. Then the picture button and the toggle tool
button as children of the host window: the notifications they send."""
import os
import shutil
import subprocess
import sys

from kxcheck import Checks, run, temp_dir, windows_path

for tool in ("gs", "pdftotext"):
    if not shutil.which(tool):
        sys.exit(tool + " is missing: tools/setup/setup.sh installs ghostscript and poppler-utils")

checks = Checks()
root = "Software\\KxdevhostPrintEntry\\%d" % os.getpid()

SOURCE = ('release 17;\r\ngridvale(units=1 processing=0)\r\nheader(height=30)\r\ndetail(height=21100)\r\n'
          'summary(height=0)\r\nfooter(height=0)\r\n'
          'table(column=(type=char(10) name=a dbname="t.a")\r\n'
          ' column=(type=long name=n dbname="t.n")\r\n'
          ' retrieve="select a, n from t")\r\n'
          'column(band=detail id=1 x="2" y="2" height="16" width="60" name=a)\r\n'
          'column(band=detail id=2 x="70" y="2" height="16" width="60" name=n)\r\n'
          'text(band=detail text="FarDownText" x="10" y="21003" height="16" width="120" name=t_far)\r\n')


def page_texts(postscript, folder):
    """The text of each page, as pdftotext finds it in the PDF Ghostscript makes."""
    pdf = os.path.join(folder, "printed.pdf")
    subprocess.run(["gs", "-q", "-dNOPAUSE", "-dBATCH", "-sDEVICE=pdfwrite", "-sOutputFile=" + pdf, postscript],
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=300, check=True)
    pages = subprocess.run(["gs", "-q", "-dNODISPLAY", "-dNOSAFER", "-c",
                            "(%s) (r) file runpdfbegin pdfpagecount = quit" % pdf],
                           stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, timeout=120).stdout.decode().strip()
    texts = []
    for page in range(1, int(pages or "0") + 1):
        out = subprocess.run(["pdftotext", "-layout", "-f", str(page), "-l", str(page), pdf, "-"],
                             stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, timeout=120).stdout
        texts.append(out.decode("utf-8", "replace").replace("\u00a0", " "))
    return texts


with temp_dir() as folder:
    report = os.path.join(folder, "far.srd")
    with open(report, "w", encoding="utf-16") as f:
        f.write(SOURCE)
    library = os.path.join(folder, "print.kxl")
    run("kxlibtool", "create", library, "--unicode")
    _, out = run("kxdevhost", "--reg-root", root, "--painter", "report", windows_path(report),
                 "--save-as-library", windows_path(library) + "(far)", "--close")
    checks.true("the entry saved", out.splitlines()[-1:] == ["1"] or "1" in out.splitlines())
    printed = os.path.join(folder, "printed.ps")
    _, out = run("kxdevhost", "--reg-root", root, "--print-to", windows_path(printed),
                 "--print-entry", windows_path(library), "far")
    checks.equal("PGV_PrintLibraryEntry's result", out.splitlines()[-1:], ["1"])
    checks.true("the printer wrote the file", os.path.exists(printed))
    if os.path.exists(printed):
        with open(printed, "rb") as f:
            postscript = f.read()
        texts = page_texts(printed, folder)
        checks.equal("the pages the PostScript holds", len(texts), postscript.count(b"%%Page: "))
        checks.true("the layout takes more than one page", len(texts) > 3)
        holding = [i + 1 for i, text in enumerate(texts) if "FarDownText" in text]
        checks.equal("the far text prints once", len(holding), 1)
        checks.true("the far text is on a late page, not over page 1", holding and holding[0] > 2)
        checks.true("page 1 carries the header", "Gridvale: far" in texts[0] and "Page: 1" in texts[0])
        starts = [i for i, text in enumerate(texts) if "Retrieve: select a, n from t" in text]
        checks.equal("the listing starts once", len(starts), 1)
        start = starts[0] if starts else len(texts)
        checks.true("the layout's pages come first", holding and holding[0] <= start)
        checks.true("the listing's first page is page 2", start < len(texts) and "Page: 2" in texts[start])
        listing = "\n".join(texts[start:])
        for wanted in ("Retrieve: select a, n from t", "Sort: None", "Column: a", "Column: n"):
            checks.true("the listing holds " + wanted, wanted in listing)

    # A library that does not open prints nothing and answers 0.
    _, out = run("kxdevhost", "--reg-root", root, "--print-to", windows_path(os.path.join(folder, "none.ps")),
                 "--print-entry", windows_path(os.path.join(folder, "missing.kxl")), "far", check=False)
    checks.equal("a missing library", out.splitlines()[-1:], ["0"])

# The picture button: a click selects it (code 1), a second click sends nothing, 1025 0
# clears the choice so that the next click selects it again; Down sends 2, a double click 7.
_, out = run("kxdevhost", "--window", "kxdrawbt170", "Grid", "--click-window", "10", "10",
             "--click-window", "10", "10", "--send", "window", "1025", "0", "--click-window", "10", "10",
             "--send", "window", "256", "40", "--send", "window", "515", "0", "--send", "window", "1026", "0")
# (the host's own trace of the commands its window takes, "main ...", is left out)
checks.equal("picture button", [line for line in out.splitlines() if not line.startswith("main ")],
             ["window", "child 1 1", "1", "child 1 1", "child 1 2", "1", "child 1 7", "1", "1"])
# The tool button: each click flips it and sends 1; 1026 sets the state and answers the
# previous one.
_, out = run("kxdevhost", "--window", "kxdrawtb100", "B", "--click-window", "5", "5", "--send", "window", "1026",
             "0", "--send", "window", "1026", "0", "--click-window", "5", "5", "--send", "window", "1026", "1")
checks.equal("tool button", [line for line in out.splitlines() if not line.startswith("main ")], ["window", "child 1 1", "1", "0", "child 1 1", "1"])

checks.done()
