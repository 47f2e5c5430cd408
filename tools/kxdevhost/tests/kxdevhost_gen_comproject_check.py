# kx_add_test: DESKTOP
"""The COM generator through kxdevhost --gen as the project painter drives it: its
description, icon and interface answers; a selection written as the GENBC section and the
project lines, read back by a new generator and written again byte for byte; the report of
a project never built; the run refusing an empty application name; and the sheet's General,
Library and Run pages: a server name with a space refused with its message, the help string
following the server file, the version spins, the library states and the values an apply
stores in the project."""
import os

from gen_libraries import library
from kxcheck import Checks, run, temp_dir

OK, FAIL = "0x00000000", "0x80043c00"
checks = Checks()
BIN = os.environ.get("KX_BIN_DIR", "")
ROOT = "Software\\KxTests\\gen_comproject_%d" % os.getpid()
PREFIX = "KX170 generated typelib for: "


def gen(*ops):
    args = ["--reg-root", ROOT]
    for op in ops:
        args += ["--gen", *op]
    code, out = run("kxdevhost", *args, check=False, timeout=120)
    checks.equal("exit code of %r" % (ops,), code, 0)
    return out.splitlines()


def esc(path):
    """A path as kxdevhost prints texts."""
    return path.replace("\\", "\\\\")


def text_of(path):
    with open(path, "rb") as f:
        return f.read().decode("utf-16-le")


def boxes(lines):
    return [line for line in lines if line.startswith("box ")]


with temp_dir() as tmp:
    first = library(tmp, "first.kxl", ["n_alpha", "n_beta"])
    second = library(tmp, "second.kxl", ["n_gamma"])
    start = [["libs", f"{first};{second}"], ["load", os.path.join(BIN, "kxcomgen.dll")], ["create"], ["reset"]]

    # ---- What the generator says of itself.
    lines = gen(*start, ["def"], ["icon"], ["icon"], ["qi", "{00000000-0000-0000-0000-0000000000AA}"],
                ["qi", "KXIGeneratorRunProject"], ["slot", "gen", "16"], ["slot", "gen", "11"], ["slot", "ui", "5"],
                ["slot", "run", "6"], ["modified"], ["title"])
    checks.equal("answers", lines[4:], [
        OK + " {3D326055-5AB3-11D1-9281-00A0247712F1}|COM/COM+|Korvexstudio COM/COM+ Component Generator",
        OK + " new", OK + " same", FAIL, OK, OK + " 1", FAIL + " -", FAIL + " -", OK + " 0", OK + " 0",
        OK + " null"])

    # ---- A selection saved and read back by a new generator, then written again unchanged.
    section, project = os.path.join(tmp, "com.sec"), os.path.join(tmp, "com.prj")
    lines = gen(*start, ["objects", "n_alpha;n_gamma"], ["section", "save", section], ["project", "save", project],
                ["status"])
    checks.equal("the section", text_of(section), "GENBC00000022\r\nO\tn_alpha\r\nO\tn_gamma\r\n")
    saved = text_of(project)
    checks.equal("the project's tags", [line.split(":")[0] for line in saved.split("\r\n") if line], [
        "GENVERSION", "KXCOMSERVER", "COMMENT", "KXCOMOBJ", "KXCOMOBJ", "COMPILE", "TYPELIB", "LIBS", "MTSDEPLOY",
        "DEBUGSYMBOL"])
    checks.true("an object's defaults: %r" % saved,
                "KXCOMOBJ:n_alpha\tCoClass_n_alpha\tKX170.n_alpha\t1.0\t{00000000-0000-0000-0000-000000000000}\tTRUE"
                "\t1\tIn_alpha\tdual\t" in saved)
    # (The run has no current target: the run settings cannot be stored, the save answers so.)
    checks.equal("save without a target", lines[-2], FAIL)
    report = lines[-1]
    checks.true("the report of a project never built: %r" % report,
                report.startswith(OK + " ********** COM/COM+ Project Options **********")
                and "\\r\\nn_gamma \\t\\t\\tCoClass_n_gamma \\t\\t" in report and "Generation Report" not in report)

    again = os.path.join(tmp, "again.prj")
    lines = gen(*start, ["section", "load", section], ["project", "load", project], ["modified"],
                ["project", "save", again])
    checks.equal("read back", lines[4:7], [OK, OK, OK + " 0"])
    checks.equal("written again byte for byte", text_of(again), saved)

    # ---- Run refuses an empty application name.
    lines = gen(*start, ["run"])
    checks.equal("empty application", boxes(lines),
                 ["box Run Project Error|The application executable file name cannot be empty"])
    checks.equal("not started", lines[-1], OK)

    # ---- The General page: a server name with a space is refused; a good one applies, with
    # the help string following it and the spins stepping the version.
    lines = gen(*start, ["objects", "n_alpha"], ["sheet"], ["page", "0"], ["text", "1007"],
                ["set", "1014", "C:\\srv\\my server.dll"], ["apply"], ["set", "1014", "C:\\srv\\server"],
                ["text", "1007"], ["click", "1033"], ["click", "1033"], ["click", "1034", "down"], ["text", "1005"],
                ["text", "1006"], ["apply"], ["project", "save", project])
    checks.equal("the refusal", boxes(lines),
                 ["box COM/COM+ Component Property - Validation Failed|Missing or invalid Component Server File Name"])
    texts = [line for line in lines if line.startswith(PREFIX) or line.isdigit()]
    checks.equal("help string and versions", texts, [PREFIX, PREFIX + "server", "3", "0"])
    applies = [line for line in lines if line in (OK, FAIL)]
    checks.equal("the two applies", applies[-3:-1], [FAIL, OK])
    saved = text_of(project)
    checks.true("the server file and its IDL file: %r" % saved,
                "\tC:\\srv\\server\tC:\\srv\\server.idl\t" in saved)
    checks.true("the version and help string: %r" % saved, f"\t3\t0\t{PREFIX}server\tTRUE\t" in saved)

    # ---- The Library page lists the application's libraries; a checked one goes whole.
    lines = gen(*start, ["sheet"], ["page", "2"], ["items", "1016"], ["select", "1016", first], ["apply"],
                ["project", "save", project])
    rows = [line for line in lines if line.startswith("row ")]
    checks.equal("library rows", [row.split(" data=")[0] for row in rows],
                 [f"row {esc(first)} check=1", f"row {esc(second)} check=1"])
    libs = [line for line in text_of(project).split("\r\n") if line.startswith("LIBS:")]
    checks.equal("no library whole", [line.split("\t")[0] for line in libs], ["LIBS:00"])

checks.done()
