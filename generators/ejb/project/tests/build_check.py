"""The EJB proxy project's build as the IDE drives it (kxdevhost --gen over kxejbproject.dll, a
project definition loaded from its lines) over real javap runs recorded from the Java fixture
and replayed by the tool's stand-in: the deployment library holds every returned proxy's
source and compiled entry and the mapping structure's (kxlibtool list) with no fatal compile
message; the tool's class path joins CLASSPATH before the project's; no engine file is left;
the overwrite question is asked in both passes until it is answered OK; a bean the tool does
not know gives 1064 after the lines of the engine's own error file, never an earlier build's."""
import os
import subprocess

from javap_record import fixture_records, java_key
from kxcheck import BIN, WINE_RUN, Checks, put_entry, temp_dir, windows_path
from returned_sources import listing

checks = Checks()
GENERATOR = windows_path(os.path.join(BIN, "kxejbproject.dll"))
HEADER = "$KXExportHeader$"
ENV_CLASSPATH = "C:\\kx_env_classes"


def project_file(folder, name, remote, classes, library, clear=0, confirm=0):
    path = os.path.join(folder, name + ".txt")
    lines = ["", "SERVERINFO:beanhost\t9000\tocladmin\t0",
             "EJB:3\t%s\t%s\t%sHome" % (remote, classes, remote), "COMMENT:proxies of orders",
             "DEPLOYMENT:%s\tNULL\t%d\t%d" % (library, clear, confirm), ""]
    with open(path, "wb") as f:
        f.write("\r\n".join(lines).encode("utf-16-le"))
    return path


def build(folder, name, project, records, answers=()):
    """One build with the folder's "run" subfolder as kxdevhost's current folder (the engine's
    and the build's files go there, nothing else): its output lines, the stand-in's log lines
    and the capture file's text."""
    log = os.path.join(folder, name + ".javap.log")
    capture = os.path.join(folder, name + ".capture.txt")
    env = dict(os.environ, KX_JAVAP_DIR=windows_path(records), KX_JAVAP_LOG=windows_path(log),
               CLASSPATH=ENV_CLASSPATH, CaptureIDLFile=windows_path(capture))
    args = []
    for answer in answers:
        args += ["--answer", str(answer)]
    for operation in (["load", GENERATOR], ["create"], ["project", "load", windows_path(project)], ["build"]):
        args += ["--gen", *operation]
    proc = subprocess.run([WINE_RUN, os.path.join(BIN, "kxdevhost.exe"), *args], cwd=os.path.join(folder, "run"),
                          env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=240)
    checks.equal(name + ": exit code", proc.returncode, 0)
    out = proc.stdout.decode("utf-8", "replace").replace("\r\n", "\n").splitlines()
    logged = open(log, encoding="cp1252").read().splitlines() if os.path.exists(log) else []
    captured = open(capture, encoding="cp1252", errors="replace").read() if os.path.exists(capture) else ""
    return out, logged, captured


def answer(out):
    codes = [line for line in out if line.startswith("0x")]
    return codes[-1] if codes else None


def engine_files(folder):
    """What a build left in its current folder."""
    return sorted(os.listdir(os.path.join(folder, "run")))


def entries_of(library):
    """kxlibtool's listing of the library by lower-case entry name (the library keeps names
    without regard to case), empty (a failure noted) when it cannot be listed."""
    try:
        return {name.lower(): value for name, value in listing(library).items()}
    except AssertionError as error:
        checks.true("kxlibtool lists %s: %s" % (library, error), False)
        return {}


def returned_names(captured):
    """The entry names of the sources the capture file shows returned, in order (the compile
    results that follow them repeat the texts)."""
    names = []
    for line in captured.split("Results from compiling\n")[0].splitlines():
        if line.startswith(HEADER):
            names.append(line[len(HEADER):].strip())
    return names


fx = fixture_records()
with temp_dir() as folder, java_key():
    os.mkdir(os.path.join(folder, "run"))
    library = windows_path(os.path.join(folder, "orders.kxl"))
    classes = windows_path(fx.classes)
    project = project_file(folder, "orders", "orders.Account", classes, library)
    out, logged, captured = build(folder, "orders", project, fx.records)
    checks.equal("the build answers 0", answer(out), "0x00000000")
    if answer(out) != "0x00000000":
        print("kxdevhost printed:\n" + "\n".join(out[-80:]))
    checks.true("no fatal compile message: %s" % [l for l in out if "fatal compile" in l],
                not any("fatal compile" in line for line in out))
    checks.true("no message at all: %s" % [l for l in out if l.startswith("host error")],
                not any(line.startswith("host error") for line in out))
    # The build joins CLASSPATH before the project's class path; the engine appends
    # CLASSPATH once more.
    checks.true("the stand-in ran", len(logged) > 0)
    option = '-classpath "%s;%s;%s;"' % (ENV_CLASSPATH, classes, ENV_CLASSPATH)
    checks.true("every run has the joined class path %s: %s" % (option, logged[:1]),
                logged and all(option in line for line in logged))
    checks.true("the home interface is asked first: %s" % logged[:1],
                logged and logged[0].endswith(" orders.AccountHome"))
    checks.equal("no engine or tool file is left", engine_files(folder)[:5], [])

    # Every source the engine returned is in the library with its compiled entry.
    names = returned_names(captured)
    checks.true("the capture shows the returned sources: %d" % len(names), len(names) > 5)
    for expected in ("Item.srx", "Account.srx", "AccountHome.srx", "Account_ejb_kx_mapping.srs"):
        checks.true("%s was returned" % expected, expected in names)
    entries = entries_of(library)
    for name in names:
        compiled = name[:-4] + (".str" if name.endswith(".srs") else ".xxy")
        checks.true("kxlibtool lists the source %s" % name, name.lower() in entries)
        checks.true("kxlibtool lists the compiled %s with a body" % compiled,
                    compiled.lower() in entries and entries[compiled.lower()][0] not in ("0", "damaged"))
    checks.equal("the sources carry the generator's comment",
                 sorted({entries[n.lower()][1] for n in names if n.lower() in entries}),
                 ["Proxy imported from EJB through EJB Proxy generator."])
    # The capture has the placeholder pass's results, then the real pass's.
    results = [block.split(": ")[-1].split("\n")[0] for block in captured.split("Results from compiling\n")[1:]]
    checks.equal("the capture shows every source of the real pass checked", len(results), 2 * len(names))
    checks.equal("the capture shows each compile of the real pass succeeded",
                 sorted(set(results[len(names):])), ["Succeeded"])

    # Clearing with confirmation: the question comes in the placeholder pass and, when
    # cancelled there, again in the real pass (an OK in the first pass, which makes the
    # second ask nothing, is the unit tests' case). An OK only in the real pass clears the
    # library after the placeholders would have gone in: the sources are imported, but
    # proxies that name each other have no placeholder to compile over, and the build fails.
    question = ("box EJB Proxy Generator|Do you want to overwrite the existing library:    \\n\\n   %s?\\n\\n"
                "NOTE: If you select OK, all objects currently in\\nthis library will be removed." % library)
    project = project_file(folder, "confirm", "orders.Account", classes, library, clear=1, confirm=1)
    for answers, boxes, code in (((2, 2), 2, "0x80043c00"), ((2, 1), 2, "0x80043c00")):
        put_entry(library, "Stale.srx", "global type Stale from nonvisualobject\r\nend type\r\n".encode("utf-16-le"))
        out, _, _ = build(folder, "confirm%d%d" % (answers[0], len(answers)), project, fx.records, answers)
        shown = [line for line in out if line.startswith("box ")]
        checks.equal("answers %s: the questions" % (answers,), shown, [question] * boxes)
        checks.equal("answers %s: the build's answer" % (answers,), answer(out), code)
        entries = entries_of(library)
        checks.equal("answers %s: an object of before stays only when never cleared" % (answers,),
                     "stale.srx" in entries, answers == (2, 2))
        checks.equal("answers %s: the proxies' sources are there" % (answers,), "account.srx" in entries, True)
        checks.equal("answers %s: no engine or tool file is left" % (answers,), engine_files(folder)[:5], [])

    # A bean the tool does not know: 1064 after the engine's error file's lines; an error file
    # left from before is not reported.
    with open(os.path.join(folder, "run", "ejbproxies.err"), "w") as f:
        f.write("Error: stale text of another build\n")
    project = project_file(folder, "missing", "orders.Missing", classes, library)
    out, logged, _ = build(folder, "missing", project, fx.records)
    errors = [line for line in out if line.startswith("host error")]
    checks.equal("only the home interface was asked", [l.rsplit(" ", 1)[-1] for l in logged], ["orders.MissingHome"])
    checks.true("the engine's error lines come first: %s" % errors,
                errors and errors[0].startswith("host error     Generation Errors:  ") and
                "orders.MissingHome" in errors[0])
    checks.true("then 1064 with the remote interface: %s" % errors,
                errors and errors[-1] == "host error     Deployment Error:   No files returned for package/component "
                "'orders.Missing'.   Error code: Unknown.   Proxy was not created.|")
    checks.true("the earlier build's errors are not reported", not any("stale" in line for line in out))
    checks.equal("the error file is gone, no tool file is left", engine_files(folder)[:5], [])

checks.done()
