"""The Git and SVN front end's dialogs driven by window messages through kxdevhost's
--gitsvn dialog, with the stand-in kxsrcctl.dll: the author dialog's checks, the system
choice, the workspace logon of both modes and types (the module's calls in the stand-in's
log, never a password; the records as the dialog left them; the checkout directory rule;
the error table; the type switch restoring the size), the settings pages' values read
back from kx.ini, and the commit dialogs' headings, checks, comments and merges."""
# kx_add_test: FOCUS SHARDS 4
import os

from kxcheck import BIN, Checks, run, run_share, temp_dir, windows_path

checks = Checks()
SRCCTL = windows_path(os.path.join(os.path.dirname(BIN.rstrip("/")), "srcctl", "kxsrcctl.dll"))


def host(*args, script=None):
    if script is not None:
        os.environ["KX_SRCCTL_SCRIPT"] = script
    return run("kxdevhost", "--srcctl", SRCCTL, *args)[1].splitlines()[1:]


def steps(*items):
    """("after", MS, ACTION, ARG) words from (MS, ACTION, ARG) triples."""
    words = []
    for ms, action, argument in items:
        words += ["after", str(ms), action, argument]
    return words


def read_log(path):
    if not os.path.exists(path):
        return []
    with open(path, "rb") as f:
        lines = f.read().decode("utf-8").splitlines()
    os.remove(path)
    return lines


def ini_values(path):
    values, section = {}, None
    with open(path, "rb") as f:
        raw = f.read()
    text = raw.decode("utf-16") if raw[:2] == b"\xff\xfe" else raw.decode("utf-8", "replace")
    for line in text.splitlines():
        line = line.strip()
        if line.startswith("["):
            section = line.strip("[]")
        elif "=" in line:
            key, _, value = line.partition("=")
            values[(section, key)] = value
    return values


def git_connect(folder):
    """The Git record the connect mode starts from, its checkout directory the folder."""
    return "git:https://git.example.org/r.git|-|erin|pw9|Erin|erin@example.org|" + windows_path(folder)


def author(folder, log):
    # ---- Author information: the name first, then the e-mail; blanks are a name.
    lines = host("--dialog", "|?65535;1|?65535;1", "--gitsvn", "dialog", "author", "-", "-",
                 *steps((300, "button", "1"), (1300, "set", "1004=  "), (1400, "button", "1"),
                        (2400, "set", "1006=ann@example.org"), (2500, "button", "1")))
    checks.equal("author: the messages, then the texts", lines,
                 ["DIALOG: Author Information", "DIALOG: Source Control", "65535: Author Name cannot be empty.",
                  "DIALOG: Source Control", "65535: Author Email cannot be empty.", "1    ann@example.org"])
    lines = host("--dialog", "?1004;?1006;2", "--gitsvn", "dialog", "author", "Ann", "a@b")
    checks.equal("author: the buffers shown, Cancel keeps them", lines,
                 ["DIALOG: Author Information", "1004: Ann", "1006: a@b", "0 Ann a@b"])


def system_choice(folder, log):
    # ---- System choice: Subversion unless Git is picked; Cancel leaves the type 0 and
    # the upload flag untouched.
    lines = host("--dialog", "?114;?1036;1|1036=Git;1|2", "--gitsvn", "dialog", "system",
                 "--gitsvn", "dialog", "system", "--gitsvn", "dialog", "system")
    checks.equal("system choice", lines,
                 ["DIALOG: Add to Source Control",
                  "114: Please select the source control provider you want to use for the current workspace.",
                  "1036: Subversion (SVN)", "1 1 1", "DIALOG: Add to Source Control", "1 2 1",
                  "DIALOG: Add to Source Control", "0 0 -1"])


def add_mode(folder, log):
    # ---- Workspace logon, add mode, SVN: no author rows, the three-text Logon.
    svn = "svn:https://svn.example.org/repo|-|ws1|bob|secret|-"
    lines = host("--dialog", "?1023;?113;?137", "--gitsvn", "dialog", "add", "1", "Add Workspace", svn,
                 *steps((300, "window", "0"), (300, "window", "1040"), (300, "window", "1036"),
                        (300, "window", "1028"), (400, "button", "1")))
    checks.equal("add, SVN: the labels", lines[:4],
                 ["DIALOG: Add Workspace", "1023: Source Control Login", "113: Subversion (SVN)",
                  '137: A folder named "ws1" will be created under the repository URL for storing the workspace '
                  "source files."])
    windows = {line.split()[1]: line.split()[2:] for line in lines if line.startswith("window ")}
    checks.equal("add, SVN: author rows hidden, the list hidden, the name disabled",
                 (windows["1040"][:2], windows["1036"][:2], windows["1028"][:2]), (["0", "0"], ["0", "0"], ["1", "0"]))
    svn_add_height = int(windows["0"][5])
    checks.equal("add, SVN: logged on", lines[-2:],
                 ["1", "record svn https://svn.example.org/repo|-|ws1|bob|len=6|-"])
    checks.equal("add, SVN: the module's call", read_log(log),
                 ["Logon 1|bob|len=6|https://svn.example.org/repo"])

    # Add mode, Git, with its author rows: the six-text Logon; the dialog is taller by them.
    git = "git:https://git.example.org/r.git|ws2|carol|pw|Carol|carol@example.org|-"
    lines = host("--gitsvn", "dialog", "add", "2", "-", git, *steps((300, "window", "0"), (400, "button", "1")))
    git_add_height = int(lines[1].split()[7])
    checks.true(f"add: Git's dialog is taller ({git_add_height} against {svn_add_height})",
                git_add_height > svn_add_height + 30)
    checks.equal("add, Git: logged on", lines[-2:],
                 ["1", "record git https://git.example.org/r.git|ws2|carol|len=2|Carol|carol@example.org|-"])
    checks.equal("add, Git: the module's call", read_log(log),
                 ["Logon 2|carol|len=2|https://git.example.org/r.git|Carol|carol@example.org"])


def add_without_record(folder, log):
    # Add mode without a record of the type: the name stays empty and is asked for.
    lines = host("--dialog", "|?65535;1", "--gitsvn", "dialog", "add", "1", "-", "-",
                 *steps((200, "set", "1029=https://x"), (300, "button", "1"), (1300, "button", "2")))
    checks.equal("add without a record", lines[1:],
                 ["DIALOG: Source Control", "65535: Repository name cannot be empty.", "0"])


def connect_svn(folder, log):
    # ---- Connect mode, SVN: the verify call gets URL/NAME.kxw, Logon the URL up to the
    # name's last "/"; the checkout directory's levels are made.
    checkout = os.path.join(folder, "co", "deep")
    svn = "svn:-|https://svn.example.org/repo|team/ws3|dave|s3|-"
    lines = host("--gitsvn", "dialog", "connect", "1", "Connect", svn,
                 *steps((200, "set", "1025=" + windows_path(checkout)), (300, "button", "1")))
    checks.equal("connect, SVN: logged on", lines[-2:],
                 ["1", "record svn -|https://svn.example.org/repo|team/ws3|dave|len=2|" + windows_path(checkout)])
    checks.true("connect, SVN: the checkout directory made", os.path.isdir(checkout))
    checks.equal("connect, SVN: the module's calls", read_log(log),
                 ["SVNVerifyServerInfo dave|len=2|https://svn.example.org/repo/team/ws3.kxw",
                  "Logon 1|dave|len=2|https://svn.example.org/repo/team|" + windows_path(checkout)])

    # Checkout directories refused: a drive root alone, a network path, an empty one.
    for directory, want in [("C:\\", "65535: The specified directory does not exist."),
                            ("\\\\server\\share\\x", "65535: The specified directory does not exist."),
                            ("", "65535: Checkout directory cannot be empty.")]:
        lines = host("--dialog", "|?65535;1", "--gitsvn", "dialog", "connect", "1", "Connect", svn,
                     *steps((200, "set", "1025=" + directory), (300, "button", "1"), (1300, "button", "2")))
        checks.equal(f"connect, SVN: checkout directory {directory!r}", lines[1:3],
                     ["DIALOG: Source Control", want])
        read_log(log)


def connect_git(folder, log):
    # ---- Connect mode, Git: the hint, the seven-text Logon, the module's error table.
    git = git_connect(folder)
    lines = host("--gitsvn", "dialog", "connect", "2", "Connect", git,
                 *steps((200, "text", "1028"), (300, "window", "0"), (400, "pick", "1036=0"),
                        (500, "window", "0"), (600, "pick", "1036=1"), (700, "window", "0"),
                        (800, "set", "1028=ws4"), (900, "button", "1")))
    checks.equal("connect, Git: the hint in the empty name", lines[1], "text 1028 Repository Name")
    sizes = [line.split()[6:8] for line in lines if line.startswith("window 0")]
    checks.true(f"connect: Git to SVN and back restores the size ({sizes})",
                sizes[0] == sizes[2] and int(sizes[1][1]) < int(sizes[0][1]))
    checks.equal("connect, Git: logged on", lines[-2:],
                 ["1", "record git https://git.example.org/r.git|ws4|erin|len=3|Erin|erin@example.org|" +
                  windows_path(folder)])
    checks.equal("connect, Git: the module's call", read_log(log),
                 ["Logon 2|erin|len=3|https://git.example.org/r.git|%s|Erin|erin@example.org" % windows_path(folder)])


def logon_errors(folder, log):
    git = git_connect(folder)
    for code, caption, text in [
            (7, "Source Control", "Cannot connect to the repository. Please make sure you have specified the "
                                  "correct repository URL, user ID, and password."),
            (8, "Source Control", "Repository URL is invalid."),
            (16, "Source Control", "Failed to find the workspace in the specified repository!"),
            (99, "Logon", "Failed to perform the specified operation. Please make sure you can connect to the "
                          "server repository.")]:
        lines = host("--dialog", "|?65535;1", "--gitsvn", "dialog", "connect", "2", "Connect", git,
                     *steps((200, "set", "1028=ws4"), (300, "button", "1"), (1300, "set", "1004=frank"),
                            (1400, "button", "2")), script="Logon=%d" % code)
        checks.equal(f"logon error {code}", lines[1:3], ["DIALOG: " + caption, "65535: " + text])
        # Cancel after editing still writes the values back.
        checks.equal(f"logon error {code}: cancelled, the edited user kept", lines[-2:],
                     ["0", "record git https://git.example.org/r.git|ws4|frank|len=3|Erin|erin@example.org|" +
                      windows_path(folder)])
        read_log(log)


def test_connection(folder, log):
    git = git_connect(folder)
    # Test Connection: the module's verify; its success told under its own caption.
    lines = host("--dialog", "|?65535;1", "--gitsvn", "dialog", "connect", "2", "Connect", git,
                 *steps((200, "set", "1028=ws4"), (300, "button", "1032"), (1300, "button", "2")), script="")
    checks.equal("test connection", lines[1:3], ["DIALOG: Test Connection", "65535: Test connection succeeded."])
    checks.equal("test connection: the call", read_log(log),
                 ["GitVerifyServerInfo erin|len=3|https://git.example.org/r.git"])


def diff_viewer_settings(folder, log):
    # ---- Settings: the Diff Viewer and Show Log pages, stored per system in kx.ini.
    ini = os.path.join(folder, "kx.ini")
    with open(ini, "wb") as f:
        f.write(b"[SourceControl]\r\nGitDiffTools=WinMerge\r\n")
    program = windows_path(os.path.join(BIN, "kxdevhost.exe"))
    upper = os.path.join(folder, "TOOL.EXE")
    open(upper, "wb").close()
    lines = run("kxdevhost", "--ini", windows_path(ini), "--dialog", "|?65535;1", "--gitsvn", "dialog",
                "settings", "2", "Advanced", *steps(
                    (200, "text", "page/125"), (200, "text", "page/128"), (200, "text", "page/126"),
                    (300, "pick", "page/125=2"), (400, "text", "page/128"), (400, "set", "page/121=" +
                                                                               windows_path(upper)),
                    (500, "button", "1"), (1500, "set", "page/121=" + program), (1600, "button", "1")))[1].splitlines()
    checks.equal("settings: a saved \"WinMerge\" chooses row 8", lines[1:4],
                 ["text page/125 WinMerge 2.14.0.0", "text page/128 WinMergeU.exe",
                  "text page/126 -e -ub -dl %bname -dr %yname %base %mine"])
    checks.equal("settings: another row, a path in capitals refused", lines[4:7],
                 ["text page/128 BCompare.exe", "DIALOG: Source Control",
                  "65535: Please specify the path to the program's executable file."])
    checks.equal("settings: stored", lines[-1], "1")
    values = ini_values(ini)
    checks.equal("settings: the Git diff keys", [values.get(("SourceControl", key)) for key in
                                                 ("GitDiffTools", "GitToolName", "GitDiffProgram",
                                                  "GitDiffProgramArguments")],
                 ["Beyond Compare 4.2.4", "BCompare.exe", program, "%base %mine /lefttitle=%bname /righttitle=%yname"])


def saved_path_settings(folder, log):
    ini = os.path.join(folder, "kx.ini")
    program = windows_path(os.path.join(BIN, "kxdevhost.exe"))
    # Another row clears the saved path and the saved row shows it again; a path without
    # any "." is refused and Cancel then stores nothing.
    with open(ini, "wb") as f:
        f.write(("[SourceControl]\r\nGitDiffTools=WinMerge\r\nGitDiffProgram=%s\r\n" % program).encode())
    dotless = os.path.join(folder, "tool")
    open(dotless, "wb").close()
    lines = run("kxdevhost", "--ini", windows_path(ini), "--dialog", "|?65535;1", "--gitsvn", "dialog",
                "settings", "2", "-", *steps(
                    (200, "text", "page/121"), (300, "pick", "page/125=2"), (400, "text", "page/121"),
                    (500, "pick", "page/125=8"), (600, "text", "page/121"),
                    (700, "set", "page/121=" + windows_path(dotless)), (800, "button", "1"),
                    (1800, "button", "2")))[1].splitlines()
    checks.equal("settings: the saved path only on the saved row", lines[1:4],
                 ["text page/121 " + program, "text page/121 ", "text page/121 " + program])
    checks.equal("settings: a path without a point refused", lines[4:],
                 ["DIALOG: Source Control", "65535: Please specify the path to the program's executable file.", "0"])
    checks.equal("settings: nothing stored after Cancel", ini_values(ini).get(("SourceControl", "GitDiffProgram")),
                 program)

    # "Other" with the arguments' hint stored as empty; then the Show Log page alone.
    lines = run("kxdevhost", "--ini", windows_path(ini), "--gitsvn", "dialog", "settings", "1", "-", *steps(
        (200, "pick", "page/125=9"), (300, "text", "page/126"), (300, "set", "page/121=" + program),
        (400, "select", "Show Log"), (500, "set", "page/128=" + program), (600, "button", "1")))[1].splitlines()
    checks.equal("settings, Other: the hint shown", lines[1], "text page/126 Please specify the arguments")
    values = ini_values(ini)
    # A click on the tree's empty area keeps the page shown.
    lines = run("kxdevhost", "--ini", windows_path(ini), "--gitsvn", "dialog", "settings", "1", "-", *steps(
        (200, "select", "Show Log"), (300, "tap", "5,200"), (400, "text", "page/127"), (500, "button", "2")))[1]
    checks.equal("settings: the tree's empty area changes no page", lines.splitlines()[1:], ["text page/127 Show Log", "0"])
    checks.equal("settings: only the shown page stored",
                 (values.get(("SourceControl", "SvnShowLogProgram")), values.get(("SourceControl", "SvnDiffProgram"))),
                 (program, None))
    lines = run("kxdevhost", "--ini", windows_path(ini), "--gitsvn", "dialog", "settings", "1", "-", *steps(
        (200, "pick", "page/125=9"), (300, "set", "page/121=" + program), (400, "button", "1")))[1].splitlines()
    values = ini_values(ini)
    checks.equal("settings, Other: empty arguments and tool name",
                 [values.get(("SourceControl", key)) for key in ("SVNDiffTools", "SvnToolName",
                                                                 "SvnDiffProgramArguments")], ["Other", "", ""])


def advanced_settings(folder, log):
    # The script function that opens the settings: "SVN" or "Git" in the name chooses the
    # system; the dialog's title is its text 906.
    lines = host("--dialog", "2", "--call", "pl_sourcecontroladvancedoptions", "1", "s:TortoiseSVN",
                 "--call", "pl_sourcecontroladvancedoptions", "1", "s:Perforce",
                 "--call", "pl_sourcecontroladvancedoptions", "1", "n:s")
    checks.equal("advanced settings from a script", lines,
                 ["DIALOG: Source Control Advanced Settings", "1 1 0", "1 1 0", "1 1 0 null"])


def commit_tree(folder):
    """The stand-in loader's tree of a workspace with changed files."""
    tree = os.path.join(folder, "tree.txt")
    with open(tree, "w") as f:
        f.write("0 1 0 1 C:\\ws\n"
                "  3 0 1 1 C:\\ws\\a.sru\n"
                "  1 0 0 0 C:\\ws\\b.srw\n"
                "  0 1 0 1 C:\\ws\\sub\n"
                "    2 0 0 1 C:\\ws\\sub\\c.srd\n")
    return tree


def commit(folder, log):
    # ---- Commit dialogs over the stand-in's loader.
    tree = commit_tree(folder)
    lines = host("--dialog", "?116;?1010", "--gitsvn", "dialog", "commit", windows_path(tree), "600", "223", "64",
                 *steps((100, "window", "1"), (1200, "window", "1"), (1200, "window", "1024"), (1200, "items", "-"),
                        (1300, "check", "C:\\ws\\sub\\c.srd"), (1400, "items", "-"),
                        (1500, "set", "1015=first line"), (1600, "button", "1024"), (1700, "button", "1")),
                 script="")
    # The watcher prints the dialog as it finds it; a step's line may come first on a busy machine.
    checks.equal("commit 223: the heading", [line for line in lines if not line.startswith("window ")][:3],
                 ["DIALOG: Commit", "116: Commit to corresponding folders in the repository:",
                  "1010: Files with changes:"])
    checks.equal("commit: OK waits for the tree", [line.split()[3] for line in lines if line.startswith("window 1 ")],
                 ["0", "1"])
    checks.equal("commit: Keep locks shown and enabled by a locked file",
                 [line.split()[2:4] for line in lines if line.startswith("window 1024")], [["1", "1"]])
    items = [line for line in lines if line.startswith("item ")]
    checks.equal("commit: the tree expanded, partly checked over an unchecked file", items[:5],
                 ["item 0 2 C:\\ws", "item 1 3 C:\\ws\\a.sru(modified)", "item 1 1 C:\\ws\\b.srw(added)",
                  "item 1 3 C:\\ws\\sub", "item 2 3 C:\\ws\\sub\\c.srd(deleted)"])
    checks.equal("commit: unchecking the only file of a folder unchecks the folder", items[5:],
                 ["item 0 2 C:\\ws", "item 1 3 C:\\ws\\a.sru(modified)", "item 1 1 C:\\ws\\b.srw(added)",
                  "item 1 1 C:\\ws\\sub", "item 2 1 C:\\ws\\sub\\c.srd(deleted)"])
    checks.equal("commit: the result and the nodes", lines[-6:],
                 ["1 1 first line", "node 1 C:\\ws", "node 1   C:\\ws\\a.sru", "node 0   C:\\ws\\b.srw",
                  "node 0   C:\\ws\\sub", "node 0     C:\\ws\\sub\\c.srd"])

    # Comments required: blanks refused; a pending merge fills the comment box and allows
    # OK with nothing checked.
    lines = host("--dialog", "|?65535;1", "--gitsvn", "dialog", "commit", windows_path(tree), "300", "231", "64",
                 *steps((900, "set", "1015= \t "), (1000, "button", "1"), (3000, "button", "1023"),
                        (3100, "window", "1"), (3200, "text", "1015"), (3300, "button", "1")),
                 script="DoesRequireCommentsOnCommit=1;mergesize=40;mergemsg=Merge branch 'topic'")
    checks.equal("commit: a blank comment refused", lines[1:3],
                 ["DIALOG: Source Control",
                  "65535: Comment cannot be empty or blank. Please enter some visible characters in it."])
    checks.equal("commit: nothing checked, a merge pending", lines[3:5],
                 ["window 1 1 1" + lines[3][len("window 1 1 1"):], "text 1015 Merge branch 'topic'"])
    checks.equal("commit: merged", lines[5], "1 0 Merge branch 'topic'")


def confirm(folder, log):
    tree = commit_tree(folder)
    # Auto-select off: a click checks the clicked node only.
    lines = host("--gitsvn", "dialog", "confirm", windows_path(tree), "300", "225", "0",
                 *steps((900, "button", "1022"), (1000, "check", "C:\\ws\\sub"), (1100, "check", "C:\\ws\\b"),
                        (1200, "items", "-"), (1300, "button", "1")), script="")
    checks.equal("confirm, mode 0: one top node expanded one level, the clicked nodes alone", lines,
                 ["DIALOG: Confirm", "item 0 3 C:\\ws", "item 1 3 C:\\ws\\a.sru(modified)",
                  "item 1 3 C:\\ws\\b.srw(added)", "item 1 1 C:\\ws\\sub", "1", "node 1 C:\\ws",
                  "node 1   C:\\ws\\a.sru", "node 1   C:\\ws\\b.srw", "node 0   C:\\ws\\sub",
                  "node 1     C:\\ws\\sub\\c.srd"])
    lines = host("--dialog", "?116;?1010", "--gitsvn", "dialog", "confirm", windows_path(tree), "300", "225", "0")
    checks.equal("confirm 225: its heading", lines[1:3],
                 ["116: Release lock on corresponding folders in the repository:",
                  "1010: Select the files you want to release lock:"])
    # A loader that is never ready: Cancel ends the wait.
    lines = host("--gitsvn", "dialog", "confirm", windows_path(tree), "600000", "232", "0",
                 *steps((600, "window", "1"), (700, "button", "2")))
    checks.equal("confirm: cancelled while loading", [lines[1].split()[3]] + lines[2:4],
                 ["0", "0", "node 1 C:\\ws"])


def alone(test, script=None):
    """The test as a part standing alone: a folder and a call log of its own, and the stand-in's
    script (none, or the text given) when it starts."""
    def part():
        with temp_dir() as folder:
            log = os.path.join(folder, "srcctl.log")
            os.environ["KX_SRCCTL_LOG"] = windows_path(log)
            if script is None:
                os.environ.pop("KX_SRCCTL_SCRIPT", None)
            else:
                os.environ["KX_SRCCTL_SCRIPT"] = script
            test(folder, log)
    return part


# The parts above the logon errors start without a script, those below them with an empty
# one; in an order that gives the shares equal work.
run_share(alone(saved_path_settings, ""), alone(confirm, ""), alone(logon_errors), alone(connect_svn),
          alone(diff_viewer_settings, ""), alone(author), alone(add_mode), alone(commit, ""),
          alone(add_without_record), alone(system_choice), alone(test_connection), alone(advanced_settings, ""),
          alone(connect_git))
checks.done()
