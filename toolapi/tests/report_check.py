"""kxtilvar report import and regeneration: a report source compiles through the report
engine into the library's compiled report entry, which the engine loads back from the
library; a source the engine refuses gives -11 and leaves the compiled entry as it was;
an application rebuild regenerates the reports of its libraries."""
import os

import kxcheck

checks = kxcheck.Checks()
REPORT = "1"



def describe(lib, name, request):
    _, out = kxcheck.run("gvtool", "--library", lib, name, "--describe", request, check=False)
    return out.splitlines()


with kxcheck.temp_dir() as tmp:
    def source(name, text):
        path = os.path.join(tmp, name + ".txt")
        with open(path, "wb") as f:
            f.write(text.encode("utf-16-le"))
        return kxcheck.windows_path(path)

    with open(kxcheck.fixture("examples", "reports", "employees.srd"), encoding="utf-8") as f:
        employees = f.read()
    lib = kxcheck.windows_path(os.path.join(tmp, "reports.kxl"))
    _, out = kxcheck.run("kxtilvar", "--create", lib, "", "--libs", lib, "--app", "-", "-",
                         "--import", lib, "r_emp", REPORT, source("r_emp", employees))
    checks.equal("import of a report", out.splitlines()[3:], ["0"])
    checks.equal("the stored report source", kxcheck.library_entry(lib, "r_emp.srd"),
                 employees.encode("utf-16-le"))
    compiled = kxcheck.library_entry(lib, "r_emp.gvo")
    checks.true("a compiled report entry", bool(compiled))
    checks.equal("the engine loads it from the library", describe(lib, "r_emp.gvo", "emp_id.dbname"),
                 ["employee.emp_id"])

    # A text the engine refuses: -11, the compiled entry unchanged.
    _, out = kxcheck.run("kxtilvar", "--libs", lib, "--app", "-", "-",
                         "--import", lib, "r_emp", REPORT, source("bad", "table(column=(type=\r\n"),
                         "--regenerate", lib, "r_none", REPORT)
    checks.equal("a refused report source, a missing one", out.splitlines()[2:],
                 ["-11 'r_emp' failed to compile", "-11 'r_none' failed to compile"])
    checks.equal("the compiled entry stays", kxcheck.library_entry(lib, "r_emp.gvo"), compiled)

    # A rebuild regenerates the report from its source (the good one again) over a damaged
    # compiled entry.
    kxcheck.run("kxtilvar", "--libs", lib, "--app", "-", "-", "--import", lib, "r_emp", REPORT,
                source("r_emp", employees))
    junk = os.path.join(tmp, "junk.bin")
    with open(junk, "wb") as f:
        f.write(b"not a report")
    kxcheck.run("kxlibtool", "put", lib, "r_emp.gvo", kxcheck.windows_path(junk))
    _, out = kxcheck.run("kxtilvar", "--libs", lib, "--app", "-", "-", "--rebuild", "0", "1")
    checks.true("rebuild: the report regenerated", "\tRegenerating %s(r_emp.srd)..." % lib in out.splitlines())
    checks.equal("rebuild: its result", out.splitlines()[-1], "0")
    checks.equal("rebuild: the engine loads the new entry", describe(lib, "r_emp.gvo", "emp_id.dbname"),
                 ["employee.emp_id"])
checks.done()
