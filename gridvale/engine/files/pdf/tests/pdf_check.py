"""Native PDF saves read on the Linux side. gvtool retrieves rows in Latin, Greek,
Cyrillic and the euro sign from SQLite and saves the report as PDF, into a file
(save-as 19) and in memory (--pdf-buffer); poppler reads back every character, the fonts
(all embedded), the pages (as many as the page loop announced) and the document
information. Without the PDF writer beside the engine, or with one that lacks an entry
point, the save fails and says why."""
import glob
import os
import shutil
import sqlite3
import subprocess
import sys

import kxcheck

for tool in ("pdftotext", "pdffonts", "pdfinfo"):
    if not shutil.which(tool):
        sys.exit(f"{tool} is missing: tools/setup/setup.sh installs poppler-utils")

ROWS = 150
WORDS = ["Grüße", "Çà", "Ελληνικά", "Кириллица", "€"]
FONT = 'font.face="Arial" font.height="-10"'


def row_text(i):
    return f"R{i:03d} " + " ".join(WORDS) + f" {i}"


SOURCE = (
    "release 17;\r\n"
    'gridvale(units=1 color=16777215 print.documentname="PDF check")\r\n'
    "header(height=24)\r\ndetail(height=20)\r\nsummary(height=0)\r\nfooter(height=20)\r\n"
    'table(column=(type=char(80) name=a dbname="a") retrieve="select a from t order by a")\r\n'
    f'text(band=header text="Zeilen Γραμμές Строки" x="10" y="2" height="18" width="300" name=t {FONT})\r\n'
    f'column(band=detail id=1 x="10" y="2" height="16" width="400" name=a {FONT})\r\n'
    "export.pdf(method=0 nativepdf.customsize=4 nativepdf.customorientation=2)\r\n"
)


def pdfinfo(path):
    out = subprocess.run(["pdfinfo", path], stdout=subprocess.PIPE, text=True).stdout
    info = {}
    for line in out.splitlines():
        key, _, value = line.partition(":")
        info[key.strip()] = value.strip()
    return info


def fonts(path):
    out = subprocess.run(["pdffonts", path], stdout=subprocess.PIPE, text=True).stdout
    rows = out.splitlines()[2:]
    # name type encoding emb sub uni object ID: the type may hold blanks, so "emb" is
    # counted from the end.
    return [(r.split()[0], r.split()[-5]) for r in rows if r.strip()]


def text(path):
    return subprocess.run(["pdftotext", "-enc", "UTF-8", path, "-"], stdout=subprocess.PIPE).stdout.decode("utf-8")


def run_in(folder, *args):
    """gvtool run from another folder (its own engine and writer)."""
    proc = subprocess.run([kxcheck.WINE_RUN, os.path.join(folder, "gvtool.exe"), *args],
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=300)
    return proc.stdout.decode("utf-8", "replace").replace("\r\n", "\n").splitlines()


def copy_of_bin(folder, writer):
    """The tool and every DLL of the build in `folder`, with `writer` as KXPDF170.dll
    (none when null)."""
    os.makedirs(folder)
    for name in glob.glob(os.path.join(kxcheck.BIN, "*.dll")) + [os.path.join(kxcheck.BIN, "gvtool.exe")]:
        if os.path.basename(name).lower() != "kxpdf170.dll":
            shutil.copy(name, folder)
    if writer:
        shutil.copy(writer, os.path.join(folder, "KXPDF170.dll"))


c = kxcheck.Checks()
with kxcheck.temp_dir() as folder:
    db = os.path.join(folder, "rows.db")
    with sqlite3.connect(db) as conn:
        conn.execute("create table t (a varchar(80))")
        conn.executemany("insert into t values (?)", [(row_text(i),) for i in range(1, ROWS + 1)])
    report = os.path.join(folder, "rows.srd")
    with open(report, "w", encoding="utf-8") as f:
        f.write(SOURCE)
    base = [kxcheck.windows_path(report), "--db", "ODBC", f"DRIVER=SQLite3;Database={os.path.abspath(db)}", "-r"]
    saved = os.path.join(folder, "saved.pdf")
    memory = os.path.join(folder, "memory.pdf")
    before = sorted(os.listdir(folder))

    # Window-less (through the print proxy) into a file, then in memory; the page loop
    # announces its page count with event 2323.
    _, out = kxcheck.run("gvtool", *base, "--on", "2323", "0", "--save-as", "19", kxcheck.windows_path(saved),
                         "--export-message", "--pdf-page-size", "--pdf-buffer", kxcheck.windows_path(memory))
    events = [l for l in out.splitlines() if l.startswith("EVENT 2323 ")]
    lines = [l for l in out.splitlines() if not l.startswith("EVENT ")]
    c.equal("events 2323 (one per save)", len(events), 2)
    announced = int(events[0].split()[2]) if events else -1
    result = lines[-4] if len(lines) >= 4 else out
    c.equal("save-as 19 result", result, "0")
    if result != "0":
        c.true("the PDF writer beside the engine writes no PDF: " + (lines[-3] if len(lines) >= 3 else out), False)
    else:
        c.equal("export message after a save", lines[-3], "")
    c.equal("page size query (A4 portrait in points)", lines[-2] if len(lines) >= 2 else out, "1\t595\t842")
    c.equal("buffer length", lines[-1] if lines else out, str(os.path.getsize(memory)) if os.path.exists(memory) else "?")
    c.equal("files beside the PDFs", sorted(os.listdir(folder)), sorted(before + ["memory.pdf", "saved.pdf"]))

    # The report in its control window draws its own pages.
    windowed = os.path.join(folder, "windowed.pdf")
    _, out = kxcheck.run("gvtool", *base, "--paint", kxcheck.windows_path(os.path.join(folder, "shown.bmp")),
                         "--save-as", "19", kxcheck.windows_path(windowed))
    c.equal("windowed save-as 19 result", out.splitlines()[-1] if out else out, "0")

    for name, path in (("file", saved), ("memory", memory), ("windowed", windowed)):
        if not os.path.exists(path):
            c.true(f"{name}: no PDF written", False)
            continue
        info = pdfinfo(path)
        c.true(f"{name}: several pages ({info.get('Pages')})", int(info.get("Pages", "0")) >= 3)
        c.equal(f"{name}: pages as the page loop announced", int(info.get("Pages", "0")), announced)
        c.equal(f"{name}: title", info.get("Title"), "PDF check")
        size = info.get("Page size", "").split()
        a4 = len(size) >= 3 and abs(float(size[0]) - 595) < 1.5 and abs(float(size[2]) - 842) < 1.5
        c.true(f"{name}: A4 pages ({info.get('Page size')})", a4)
        got = text(path)
        missing = [row_text(i) for i in range(1, ROWS + 1) if row_text(i) not in got]
        c.equal(f"{name}: rows missing from the text", missing[:3], [])
        # A page's rows end where its layout ends them: the next page's first row is not
        # drawn below them as well.
        twice = [i for i in range(1, ROWS + 1) if got.count(f"R{i:03d} ") > 1]
        c.equal(f"{name}: rows drawn on two pages", twice[:3], [])
        c.true(f"{name}: the heading", "Zeilen Γραμμές Строки" in got)
        listed = fonts(path)
        c.true(f"{name}: fonts listed", len(listed) > 0)
        c.equal(f"{name}: fonts not embedded", [f for f, emb in listed if emb != "yes"], [])

    # Without the writer, and with one lacking entry points: -1 and the reason.
    probe = os.path.join(kxcheck.BIN, "..", "pdfprobe", "partial", "KXPDF170.dll")
    for name, writer, reason in (("no writer", None, "could not be loaded"),
                                 ("no page entry point", probe, "has no entry point EmfFile_SavePageEx")):
        tool = os.path.join(folder, name.replace(" ", "_"))
        copy_of_bin(tool, writer)
        target = os.path.join(folder, name.replace(" ", "_") + ".pdf")
        lines = run_in(tool, *base, "--save-as", "19", kxcheck.windows_path(target), "--export-message")
        c.equal(f"{name}: result", lines[-2] if len(lines) >= 2 else lines, "-1")
        c.true(f"{name}: reason ({lines[-1] if lines else ''})", bool(lines) and reason in lines[-1])
        c.true(f"{name}: no PDF", not os.path.exists(target))
        lines = run_in(tool, *base, "--pdf-buffer", kxcheck.windows_path(target))
        c.equal(f"{name}: buffer result", lines[-1] if lines else lines, "-1")
c.done()
