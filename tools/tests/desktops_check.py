"""The pool of test desktops keeps two tests apart. This check holds two desktops at once and
asks each, through kxdesktopprobe, what it holds while the other is busy: a clipboard, a
registry, windows and a foreground window of its own. Then two test programs that used to take
turns, one taking the keyboard focus and one using the clipboard, run at the same time, one on
each desktop, and both pass."""
# kx_add_test: DESKTOP
import os
import subprocess

import kxcheck

# Two programs that took turns on one desktop: one moves the focus and types into windows,
# the other puts text on the clipboard and reads it back.
FOCUS_PROGRAM = "gvtool_keys_tests"
CLIPBOARD_PROGRAM = "kxrichtext_edit_answers_tests"


def desktop_ids():
    count = int(os.environ.get("CTEST_RESOURCE_GROUP_COUNT", "0"))
    ids = []
    for group in range(count):
        given = os.environ.get(f"CTEST_RESOURCE_GROUP_{group}_DESKTOPS", "")
        ids.append(given.split(",")[0].removeprefix("id:"))
    return ids


def on(desktop, program, *args, wait=True):
    """Starts BIN/program.exe on the desktop; returns its (code, output), or the process. What
    Wine itself reports (on standard error, under WINEDEBUG) is no part of the output, but for
    a test program, whose whole output a failure shows."""
    env = dict(os.environ, KX_DESKTOP=desktop)
    errors = subprocess.DEVNULL if program == "kxdesktopprobe" else subprocess.STDOUT
    proc = subprocess.Popen([kxcheck.WINE_RUN, os.path.join(kxcheck.BIN, program + ".exe"), *args],
                            stdout=subprocess.PIPE, stderr=errors, env=env)
    return finish(proc, desktop) if wait else proc


def holder(desktop, *args):
    """Starts kxdesktopprobe on the desktop for a request that holds until it reads a line."""
    return subprocess.Popen([kxcheck.WINE_RUN, os.path.join(kxcheck.BIN, "kxdesktopprobe.exe"), *args],
                            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                            env=dict(os.environ, KX_DESKTOP=desktop))


def release(proc):
    """Lets a holding probe go on; returns its (code, what it printed after)."""
    out, _ = proc.communicate(b"done\n", timeout=60)
    return proc.returncode, out.decode("utf-8", "replace").replace("\r\n", "\n").strip()


def finish(proc, desktop):
    try:
        out, _ = proc.communicate(timeout=120)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait()
        root = os.environ.get("KX_DESKTOPS_DIR", "")
        raise AssertionError(f"{' '.join(proc.args[1:])} on desktop {desktop} did not end within 120 s; "
                             f"the desktop then:\n{kxcheck.wine_state(os.path.join(root, desktop, 'wine'))}") from None
    return proc.returncode, out.decode("utf-8", "replace").replace("\r\n", "\n").strip()


checks = kxcheck.Checks()
ids = desktop_ids()
checks.true(f"CTest hands the check two desktops (got {ids})", len(ids) == 2 and ids[0] != ids[1])
if len(ids) == 2:
    a, b = ids
    # The clipboard: each desktop keeps what its program put there while the other's program
    # puts its own, text outside the BMP too.
    texts = {a: "desktop A: Zoë 𝄞 \"quoted\"", b: "desktop B: Łódź 東京"}
    holders = {d: holder(d, "clip", text) for d, text in texts.items()}
    for desktop, proc in holders.items():
        checks.equal(f"the text is put on desktop {desktop}", proc.stdout.readline().decode().strip(), "put")
    for desktop, proc in holders.items():
        checks.equal(f"the clipboard of desktop {desktop}", release(proc), (0, texts[desktop]))

    # The registry (the OLE class registrations live there too).
    checks.equal("reg-put on A", on(a, "kxdesktopprobe", "reg-put", "owner", "A"), (0, ""))
    checks.equal("the value on A", on(a, "kxdesktopprobe", "reg-get", "owner"), (0, "A"))
    checks.equal("the value seen from B", on(b, "kxdesktopprobe", "reg-get", "owner"), (0, "missing"))

    # Windows and the foreground: both hold the foreground at the same time, and neither sees
    # the other's window.
    holders = {d: holder(d, "window", f"kx-probe-{d}") for d in (a, b)}
    for desktop, proc in holders.items():
        checks.equal(f"the window on desktop {desktop} is shown", proc.stdout.readline().decode().strip(), "shown")
    for desktop in (a, b):
        other = b if desktop == a else a
        checks.equal(f"desktop {desktop} sees its own window",
                     on(desktop, "kxdesktopprobe", "find", f"kx-probe-{desktop}"), (0, "found"))
        checks.equal(f"desktop {desktop} sees the other's window",
                     on(desktop, "kxdesktopprobe", "find", f"kx-probe-{other}"), (0, "missing"))
    for desktop, proc in holders.items():
        checks.equal(f"the window of desktop {desktop} keeps the foreground", release(proc), (0, "foreground"))

    # Two test programs that took turns, now side by side.
    runs = {FOCUS_PROGRAM: (a, on(a, FOCUS_PROGRAM, wait=False)), CLIPBOARD_PROGRAM: (b, on(b, CLIPBOARD_PROGRAM, wait=False))}
    for program, (desktop, proc) in runs.items():
        code, out = finish(proc, desktop)
        checks.true(f"{program} passes beside the other program:\n{out[-3000:]}", code == 0)
checks.done()
