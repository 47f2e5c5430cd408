# kx_add_test: PRINTER
"""The demo's files for every example report over the sample database, read by their readers
(PIL, Ghostscript, pdfinfo and pdftotext, html5lib, xmllint with the XSD, Python's csv,
xlrd): each is written, not empty and accepted, and shows the database's rows, value by
value where the file holds values (XML, CSV, XLS) and every row's shown texts, and the
subtotals and totals, in order on the pages (printed pages, the engine's PDF, the web page).
The worksheet is the workbook type that holds Unicode text: every row is compared, the names
outside the ANSI code page included."""
import os
import sqlite3
import sys

import kxcheck

sys.dont_write_bytecode = True  # no cache folder in the source tree
sys.path.insert(0, os.path.join(kxcheck.SOURCE, "tools"))
import demo_files  # noqa: E402

checks = kxcheck.Checks()
with kxcheck.temp_dir() as folder:
    database = os.path.join(folder, "sample.db")
    with sqlite3.connect(database) as db, open(kxcheck.fixture("examples", "sample_db.sql"), encoding="utf-8") as f:
        db.executescript(f.read())
    demo = demo_files.Demo(os.environ["KX_BUILD_DIR"], os.path.join(folder, "demo"), database)
    os.makedirs(demo.out)
    for report in demo_files.REPORTS:
        rows = demo.rows(report)
        code, text = demo.write(report)
        checks.equal(f"{report.name}: gvtool exits 0 ({text.strip()[-300:]})", code, 0)
        findings = demo_files.check(demo, report, rows)
        written = {os.path.basename(f.path) for f in findings}
        for suffix in (".png", ".ps", "-printed.pdf", "-printed-page1.png", ".pdf", ".html", ".xml", ".xsd",
                       ".csv", ".xls"):
            checks.true(f"{report.name}{suffix} is checked", report.name + suffix in written)
        for finding in findings:
            checks.true(f"{os.path.basename(finding.path)}: {finding.what}: {finding.problem}", finding.problem is None)
    code, text, bmp, counts = demo.graph()
    finding = demo_files.check_graph(demo, bmp, counts)
    checks.true(f"the graph: {finding.what}: {finding.problem} ({text.strip()[-200:]})", finding.problem is None)
checks.done()
