"""kxdevhost --gen show over the web-service generator: a build that fails its validation
leaves errors only, and showing the messages makes the three tabs once and writes just the
errors tab, titled, each error a line, closed; shown again, no tab is made twice and the
same lines come again. The tabs' entries with links are kxsystem's own tests."""
import os

from kxcheck import BIN, Checks, run, temp_dir, windows_path

OK, FAIL = "0x00000000", "0x80043c00"
checks = Checks()

with temp_dir() as work:
    os.chdir(work)
    dll = windows_path(os.path.join(BIN, "kxwsgen.dll"))
    _, out = run("kxdevhost", "--gen", "load", dll, "--gen", "create", "--gen", "build", "--gen", "show",
                 "--gen", "show")
    lines = out.splitlines()
    checks.equal("load, create, SetHost", lines[:3], [OK, OK, OK])
    checks.true("the build fails: %r" % lines, "host status Deploy failed." in lines and FAIL in lines)
    shows = [i for i, line in enumerate(lines) if line == OK][3:]
    checks.equal("two shows answer 0", len(shows), 2)
    first = lines[lines.index(FAIL) + 1:shows[0]] if len(shows) == 2 else []
    second = lines[shows[0] + 1:shows[1]] if len(shows) == 2 else []
    checks.equal("the tabs made, in order", [l for l in first if l.endswith("|@add")],
                 ["output Unsupported|@add", "output Warnings|@add", "output Errors|@add"])
    written = [l for l in first if not l.endswith("|@add")]
    checks.true("only the errors tab is written: %r" % written, all(l.startswith("output Errors|") for l in written))
    texts = [l[len("output Errors|"):] for l in written]
    checks.equal("the errors tab's frame", texts[:2] + texts[-2:],
                 ["@section Error messages|", "@title |null", "@end", "@end-idle"])
    errors = texts[2:-2]
    checks.true("each validation error a line: %r" % errors,
                len(errors) >= 1 and all(e.startswith("Error: ") for e in errors))
    checks.equal("shown again: no tab made twice, the same lines", second, written)

checks.done()
