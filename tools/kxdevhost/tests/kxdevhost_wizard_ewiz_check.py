# kx_add_test: FOCUS SHARDS 2
"""The English-query add-on through kxdevhost's --wizard ewiz, over the tests' stand-in of
"engwiz32.dll" (answers from KX_ENGWIZ_SCRIPT, calls logged to KX_ENGWIZ_LOG) on the SQLite
sample's ODBC connection: availability with and without the add-on and a connection; a question
turned into SQL (the add-on connection opened on the connection's ODBC handles, the dictionary
asked for, loaded and remembered as the "lexicon" setting); a remembered dictionary loaded
without asking, a missing one asked for; a failed translation showing the add-on's text and
asking again with the last question; -3 ending without SQL; no dictionary refused with "Unable
to load English Wizard dictionary."; an add-on lacking one of its functions never bound;
disconnect and clear; the lexicon editor and the ad hoc query window (the run window's preview
over its own empty report, titled "English Wizard Ad Hoc Query", closed again). The add-on is loaded by its full path from gvdesign's folder only: one in
the current folder or on the PATH is never taken."""
import os
import shutil
import sqlite3
import subprocess

from kxcheck import BIN, WINE_RUN, Checks, fixture, run, run_share, temp_dir, windows_path

checks = Checks()
BUILD = os.path.dirname(os.path.abspath(BIN))
FAKE = os.path.join(BUILD, "engwiz")
PARTIAL = os.path.join(BUILD, "engwiz_partial")


def setup(folder, connected=True, lexicon=None):
    database = os.path.join(folder, "sample.db")
    if not os.path.exists(database):
        with sqlite3.connect(database) as db, open(fixture("examples", "sample_db.sql"), encoding="utf-8") as f:
            db.executescript(f.read())
    ini = os.path.join(folder, "kx.ini")
    with open(ini, "w", encoding="utf-16") as f:
        f.write("[Database]\r\n")
        if connected:
            f.write("ConnectString=ConnectString='DRIVER=SQLite3;Database=%s'\r\nStayConnected=1\r\n"
                    % os.path.abspath(database))
        if lexicon:
            f.write("lexicon=%s\r\n" % lexicon)
    return ini


def ewiz(folder, script, *operations, add_on=FAKE, connected=True, lexicon=None):
    """kxdevhost's lines and the add-on's log of one run."""
    ini = setup(folder, connected, lexicon)
    path, log = os.path.join(folder, "script.txt"), os.path.join(folder, "log.txt")
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(script) + "\n")
    if os.path.exists(log):
        os.remove(log)
    env = {"KX_ENGWIZ_DIR": windows_path(add_on), "KX_ENGWIZ_SCRIPT": windows_path(path),
           "KX_ENGWIZ_LOG": windows_path(log)}
    saved = {k: os.environ.get(k) for k in env}
    os.environ.update(env)
    try:
        args = ["--ini", windows_path(ini)]
        for operation in operations:
            args += ["--wizard", "ewiz", *operation]
        _, out = run("kxdevhost", *args)
    finally:
        for k, v in saved.items():
            if v is None:
                os.environ.pop(k, None)
            else:
                os.environ[k] = v
    lines = [l for l in out.splitlines() if l.strip()]
    calls = open(log, encoding="utf-8").read().splitlines() if os.path.exists(log) else []
    return lines, calls, ini


def ini_text(ini):
    with open(ini, "rb") as f:
        data = f.read()
    return data.decode("utf-16") if data[:2] in (b"\xff\xfe", b"\xfe\xff") else data.decode("utf-8", "replace")


def availability():
    with temp_dir() as folder:
        empty = os.path.join(folder, "empty")
        os.makedirs(empty)
        cases = [("the add-on and an ODBC connection", FAKE, True, "1"),
                 ("no add-on in its folder", empty, True, "0"),
                 ("no connection", FAKE, False, "0")]
        for label, add_on, connected, want in cases:
            lines, calls, _ = ewiz(folder, [], ["avail"], add_on=add_on, connected=connected)
            checks.equal(label, lines, [want])
            checks.equal(label + ": the add-on is not called", calls, [])
        lines, calls, _ = ewiz(folder, [], ["sql", "anything"], add_on=empty)
        checks.equal("not available: the ODBC warning, no SQL",
                     lines, ["box English Wizard|English Wizard works only with ODBC database connections.", "sql -",
                             "question -"])
        # A stand-in lacking EWSaveDict is unloaded again: nothing is asked, twice over.
        lines, calls, _ = ewiz(folder, ["builder|=", "sql|how many|select 1"], ["sql", "how many"],
                               ["sql", "how many"], add_on=PARTIAL)
        checks.equal("a function missing: no SQL, no box", lines, ["sql -", "question -"] * 2)
        checks.equal("a function missing: never called", calls, [])


def questions():
    with temp_dir() as folder:
        script = ["builder|=", "sql|how many employees|select count(*) from employee",
                  "dict|C:\\lexicons\\staff.dct|staff.dct"]
        lines, calls, ini = ewiz(folder, script, ["sql", "how many employees"], ["disconnect"], ["clear"], ["clear"])
        checks.equal("a question turned into SQL, then disconnect and clear", lines,
                     ["sql select count(*) from employee", "question how many employees?", "1", "1", "0"])
        checks.equal("the add-on's calls", calls, [
            "EWAllocEnv odbc", "EWAllocConnect env odbc", "EWAskDictName", "EWLoadDict DCT=C:\\lexicons\\staff.dct;",
            "EWInvokeQueryBuilderDlg how many employees", "EWEnglishToSQL how many employees", "EWFreeConnect",
            "EWFreeEnv"])
        checks.true("the dictionary remembered", "lexicon=C:\\lexicons\\staff.dct" in ini_text(ini))
        # A dictionary of the IDE's folder (no name given): loaded, connected, its path stored.
        lines, calls, ini = ewiz(folder, ["builder|cancel", "dict||staff.dct"], ["sql", "q"])
        checks.equal("a cancelled builder: no SQL", lines, ["sql -", "question -"])
        checks.equal("a file of the IDE's folder", [c.split(" ")[0] for c in calls][:7],
                     ["EWAllocEnv", "EWAllocConnect", "EWAskDictName", "EWLoadDict", "EWInvokeConnDlg", "EWGetDictPath",
                      "EWInvokeQueryBuilderDlg"])
        checks.true("its path as the add-on gave it", "lexicon=C:\\lexicons\\chosen.dct" in ini_text(ini))
        # A remembered dictionary that exists is loaded without asking; a missing one is asked for.
        kept = os.path.join(folder, "kept.dct")
        open(kept, "w").close()
        for label, lexicon, asked in (("a remembered dictionary", windows_path(kept), False),
                                      ("a missing dictionary", "C:\\no\\such.dct", True)):
            _, calls, _ = ewiz(folder, ["builder|cancel", "dict|C:\\lexicons\\staff.dct|x"], ["sql", "q"],
                               lexicon=lexicon)
            checks.equal(label + ": asked", "EWAskDictName" in calls, asked)
            checks.equal(label + ": loaded", calls[2 if not asked else 3],
                         "EWLoadDict DCT=%s;" % (windows_path(kept) if not asked else "C:\\lexicons\\staff.dct"))


def failures():
    with temp_dir() as folder:
        dictionary = "dict|C:\\lexicons\\staff.dct|staff.dct"
        # A failure asks again with the last question; -3 ends the loop.
        lines, calls, _ = ewiz(folder, [dictionary, "builder|=", "builder|=", "builder|cancel",
                                        "fail|who|1|Ambiguous question."], ["sql", "who"])
        checks.equal("a failed translation: its text twice, then cancelled", lines,
                     ["box English Wizard|Ambiguous question."] * 2 + ["sql -", "question -"])
        checks.equal("asked again with the last question",
                     [c for c in calls if c.startswith("EWInvokeQueryBuilderDlg")],
                     ["EWInvokeQueryBuilderDlg who"] * 3)
        lines, calls, _ = ewiz(folder, [dictionary, "builder|=", "builder|=", "fail|stop|-3|No more."], ["sql", "stop"])
        checks.equal("-3: no SQL after the text", lines, ["box English Wizard|No more.", "sql -", "question -"])
        checks.equal("-3: the builder asked once", len([c for c in calls if c.startswith("EWInvokeQuery")]), 1)
        lines, calls, _ = ewiz(folder, ["builder|="], ["sql", "q"])
        checks.equal("no dictionary: refused", lines,
                     ["box English Wizard|Unable to load English Wizard dictionary.", "sql -", "question -"])
        checks.equal("no dictionary: the connection freed", calls[-2:], ["EWFreeConnect", "EWFreeEnv"])
        lines, calls, _ = ewiz(folder, [dictionary, "EWAllocConnect|5"], ["sql", "q"])
        checks.equal("a connection refused", lines[:1], ["box English Wizard|Unable to load English Wizard dictionary."])
        checks.equal("a connection refused: the environment freed", calls, ["EWAllocEnv odbc",
                                                                            "EWAllocConnect env odbc", "EWFreeEnv"])
        # Random scripts and questions: an answer or a box, never a crash.
        import random
        rng = random.Random(123)
        for _ in range(4):
            script = ["".join(rng.choice("sqlbuilderfaic|=-3x ") for _ in range(rng.randint(0, 30))) for _ in range(5)]
            question = "".join(rng.choice("ab |=\"'") for _ in range(rng.randint(0, 5000)))
            ini = setup(folder)
            path = os.path.join(folder, "script.txt")
            with open(path, "w", encoding="utf-8") as f:
                f.write("\n".join(script + [dictionary, "builder|="]) + "\n")
            env = dict(os.environ, KX_ENGWIZ_DIR=windows_path(FAKE), KX_ENGWIZ_SCRIPT=windows_path(path))
            proc = subprocess.run([WINE_RUN, os.path.join(BIN, "kxdevhost.exe"), "--ini", windows_path(ini),
                                   "--wizard", "ewiz", "sql", question or "-"], env=env, stdout=subprocess.PIPE,
                                  stderr=subprocess.PIPE, timeout=120)
            checks.equal("random script: no crash", proc.returncode, 0)


def lexicon_maintenance():
    """EwizLexiconMaint: the lexicon editor (mode 0) and the ad hoc query window (mode 1)."""
    with temp_dir() as folder:
        dictionary = "dict|C:\\lexicons\\staff.dct|staff.dct"
        empty = os.path.join(folder, "empty")
        os.makedirs(empty)
        cases = [("the editor", [dictionary], "0", FAKE, ["1"], "EWInvokeEditor * Tables 0"),
                 ("the editor failing", [dictionary, "EWInvokeEditor|4"], "0", FAKE, ["0"],
                  "EWInvokeEditor * Tables 0"),
                 ("the ad hoc query window", [dictionary], "1", FAKE,
                  ["0", "window English Wizard Ad Hoc Query", "closed"], None),
                 ("another mode", [dictionary], "7", FAKE, ["0"], None),
                 ("no dictionary", [], "1", FAKE, ["box English Wizard|Unable to load English Wizard dictionary.", "0"],
                  None),
                 ("no add-on", [], "1", empty,
                  ["box English Wizard|English Wizard works only with ODBC database connections.", "0"], None)]
        for label, script, mode, add_on, want, editor in cases:
            lines, calls, _ = ewiz(folder, script, ["lexicon", mode], add_on=add_on)
            checks.equal("lexicon " + label, lines, want)
            checks.equal("lexicon " + label + ": the editor called", [c for c in calls if c.startswith("EWInvokeEditor")],
                         [editor] if editor else [])


def full_path_only():
    with temp_dir() as folder:
        ini = setup(folder)
        app, decoy = os.path.join(folder, "app"), os.path.join(folder, "decoy")
        os.makedirs(app)
        os.makedirs(decoy)
        for name in os.listdir(BIN):
            if name.lower().endswith(".dll") and name.lower() != "engwiz32.dll" or name == "kxdevhost.exe":
                os.symlink(os.path.join(BIN, name), os.path.join(app, name))
        shutil.copy(os.path.join(FAKE, "engwiz32.dll"), os.path.join(decoy, "engwiz32.dll"))
        log = os.path.join(folder, "log.txt")
        env = {k: v for k, v in os.environ.items() if k != "KX_ENGWIZ_DIR"}
        env.update(KX_BUILD_DIR=BUILD, PATH=decoy + os.pathsep + os.environ.get("PATH", ""),
                   KX_ENGWIZ_LOG=windows_path(log))
        for label, beside, want in (("the add-on in the current folder only", False, "0"),
                                    ("the add-on beside gvdesign", True, "1")):
            if beside:
                shutil.copy(os.path.join(FAKE, "engwiz32.dll"), os.path.join(app, "engwiz32.dll"))
            proc = subprocess.run([WINE_RUN, os.path.join(app, "kxdevhost.exe"), "--ini", windows_path(ini), "--wizard",
                                   "ewiz", "avail", "--wizard", "ewiz", "sql", "q"], cwd=decoy, env=env,
                                  stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=120)
            out = proc.stdout.decode("utf-8", "replace").replace("\r\n", "\n").splitlines()
            checks.equal(label, (proc.returncode, out[:1]), (0, [want]))
            checks.equal(label + ": called", os.path.exists(log), beside)


run_share(availability, questions, failures, lexicon_maintenance, full_path_only)
checks.done()
