"""Remote stops with a Linux peer over the scripted ORB, the debuggee
(tools/kxdevhost/tests/data/debuggee.kxs) compiled into kxdevhost's IDE session:
kxdebugclient's breakpoint, stop record, call stack and stack location through --pdbg,
and kxremotedebug's stops through --debug: the frames, the server's variables with their
value texts, the exception stop and its filter."""
import os
import random
import time

from kxcheck import BIN, Checks, temp_dir, windows_path
from remote_peer import DEBUGGER_ID, Run, connect, message, var

checks = Checks()
HERE = os.path.dirname(os.path.abspath(__file__))
DEBUGGEE = windows_path(os.path.join(HERE, "..", "..", "..", "tools", "kxdevhost", "tests", "data", "debuggee.kxs"))
A = 0x0A0B0C0D


def location(script, obj, line, flags=0, address=0):
    return f"string:{script} string:{obj} ulong:{flags} ulong:{address} ulong:0 ushort:{line}"


CONNECT = (
    "isDebuggingEnabled=0 boolean:1\n"
    f"CreateDebugger=0 ulong:{DEBUGGER_ID}\n"
    "SetComponents=0 ulong:1 ulong:0\n"
    "GetPackageComponentNames=0 string:orders string:n_order\n"
)


def serve(run, events, wait_for=None):
    """Hello, the instance's start, then the events (a list per wait: each list after the
    broker call named in `wait_for` at that place)."""
    address = run.listener()
    checks.true(f"{run.log}: CreateDebugger logged", address is not None)
    if not address:
        return None
    peer = connect(address)
    peer.sendall(message(10, DEBUGGER_ID))
    run.wait_for("StartDebugging ")
    peer.sendall(message(30, A))
    for i, batch in enumerate(events):
        if wait_for and i > 0:
            run.wait_for(wait_for[i - 1])
        for m in batch:
            peer.sendall(m)
            time.sleep(0.05)
    return peer


def calls_of(run, *names):
    return [line for line in run.lines() if line.split(" ")[0] in names]


def client_stops(folder):
    """A breakpoint armed in the host's run-time goes to the server with its location and
    code; a stop on it gives its record as the context; a step stop the record of the
    server's location; the call stack and the stack location resolve in the run-time."""
    script = CONNECT + (
        "GetCurrentLocation=0 " + location("of_g", "u_p", 4) + "\n"
        "GetCallStack=0 ulong:2 ulong:2 " + location("of_g", "u_p", 4) + " " + location("OF_F", "U_P", 15) + "\n"
        "GetCurrentStackLocation=0 " + location("of_f(integer,\\sstring)", "u_p", 16) + "\n"
    )
    run = Run(checks, folder, "client", script, [
        "--debug", "compile", DEBUGGEE,
        "--pdbg", "init", "127.0.0.1", "2000", "dev", "secret",
        "--pdbg", "breakpoint", "u_p.of_f", "14", "--pdbg", "breakpoint", "u_p.nothing", "3",
        "--pdbg", "start", "--pdbg", "pump", "2500",
        "--pdbg", "process", "--pdbg", "context", "--pdbg", "process", "--pdbg", "context",
        "--pdbg", "callstack", "--pdbg", "stacklocation", "--pdbg", "release"])
    peer = serve(run, [[message(20, A, 1), message(20, A, 0x7FFFFFFF)]])
    out = run.finish()
    if peer:
        peer.close()
    checks.equal("client: compiled", out[0], "result: 1")
    # Line 14 is blank: the breakpoint stands on 15, the first armed one (code 1).
    checks.equal("client: breakpoints", out[2:4], ["breakpoint 0x00000000 1 15", "breakpoint null"])
    at = out.index("process 0x00000000") if "process 0x00000000" in out else len(out)
    checks.equal("client: stops", out[at:], [
        "process 0x00000000",
        f"context 0x00000000 {A} record u_p of_f(integer, string) 15 0x00000001",
        "notify 2",
        "process 0x00000000",
        f"context 0x00000000 {A} record u_p of_g(integer) 4 0x7fffffff",
        "callstack 0x00000000 2",
        "frame u_p of_g(integer) 4",
        "frame u_p of_f(integer, string) 15",
        "stacklocation 0x00000000 u_p of_f(integer, string) 16",
        "release 0x00000000",
    ])
    checks.equal("client: breakpoint requests", calls_of(run, "SetBreakpoints"), [
        f"SetBreakpoints ulong:{DEBUGGER_ID} ulong:1 ulong:1 string:of_f(integer,\\sstring) string:u_p ulong:1 "
        "ulong:0 ulong:0 ushort:15 boolean:0",
        f"SetBreakpoints ulong:{DEBUGGER_ID} ulong:1 ulong:1 string:of_f(integer,\\sstring) string:u_p ulong:1 "
        "ulong:0 ulong:0 ushort:15 boolean:1",
    ])
    checks.equal("client: location requests", calls_of(run, "GetCurrentLocation", "GetCallStack"), [
        f"GetCurrentLocation ulong:{DEBUGGER_ID} ulong:{A}",
        f"GetCallStack ulong:{DEBUGGER_ID} ulong:{A}",
    ])


def host_stops(folder):
    """kxremotedebug's stops reach the host's OnBreak: a step stop with the server's frames,
    locals and current object; exception stops through the filter: a class below one set
    to break stops, another goes on at once."""
    long_name = "of_" + "z" * 236
    source = os.path.join(folder, "long.kxs")
    with open(DEBUGGEE.replace("\\", "/") if os.path.exists(DEBUGGEE) else os.path.join(
            HERE, "..", "..", "..", "tools", "kxdevhost", "tests", "data", "debuggee.kxs")) as f:
        text = f.read()
    with open(source, "w") as f:
        f.write(text.rstrip("\n") + f"\n//$block function\nfunction long {long_name} ()\nlong ll_a\nll_a = 1\n"
                "return ll_a\nend function\n")
    thrown = "ushort:1 string:lo_thrown string:{} ulong:77 long:0 ushort:0 short:0 string: boolean:0 char:A double:0 " \
             "longlong:0 float:0 ushort:3072 ushort:49158 string: ushort:0 ushort:0 ushort:0 ulong:0 ushort:0 " \
             "ulong:0 ulong:0"
    script = CONNECT + (
        "GetCurrentLocation=0 " + location("of_g", "u_p", 4) + "\n"
        "GetCurrentLocation=0 " + location(long_name, "u_p", 3, flags=0x7FFFFFFD) + "\n"
        "GetCallStack=0 ulong:2 ulong:2 " + location("of_g", "u_p", 4) + " " + location("of_f", "u_p", 15) + "\n"
        "GetRemoteVars=0 ulong:5 " + " ".join([
            var("li_count", 15, ulong=15),
            var("ld_when", 12, attributes=0x0500, text="2024-01-31"),
            var("ld_none", 12, attributes=0x0500),
            var("li_grid", 2, attributes=0x2001, ulong=55,
                bounds="ushort:2 ulong:2 short:3 short:2 ulong:2 short:1 short:1"),
            var("lo_order", 0xC005, attributes=0x0C00, ulong=1234, extra="n_order", type_name="u_p"),
        ]) + "\n"
        "GetRemoteVars=0 ulong:2 " + var("x", 15, ulong=3) + " " + var("is_text", 6, attributes=0x0D00,
                                                                       text="mine") + "\n"
        "GetRemoteArrayInfo=0 ulong:6 " + " ".join(var(f"e{i}", 15, ulong=i) for i in range(6)) + "\n"
        "GetRemoteObjVar=0 ulong:2 " + var("text", 6, attributes=0x0D00, text="two\\swords") + " "
        + var("Text", 15, ulong=3) + "\n"
        "GetRemoteObjVar=0 ulong:1 " + thrown.format("e_worse") + "\n"
        "GetRemoteObjVar=0 ulong:1 " + thrown.format("u_p") + "\n"
    )
    run = Run(checks, folder, "host", script, [
        "--debug", "compile", windows_path(source),
        "--debug", "remote", "127.0.0.1", "2000", "dev", "secret", "-", "-", "orders::n_order",
        "--debug", "session", "remote",
        "--debug", "on-stop", "frames;frame 1;frame 5;locals;find text;find X;find nothing;continue",
        "--debug", "on-stop", "thrown;frames;continue",
        "--debug", "exception", "Korlang/e_bad", "1", "--debug", "exception", "Korlang/nothing", "1",
        "--debug", "signal", "--debug", "pump", "4000", "--debug", "release"])
    peer = serve(run, [[message(20, A, 0x7FFFFFFF)], [message(20, A, 0x7FFFFFFD), message(20, A, 0x7FFFFFFD)]],
                 wait_for=["Continue "])
    out = run.finish()
    if peer:
        peer.close()
    checks.equal("host: compiled", out[0], "result: 1")
    session = out.index("0x00000000") if "0x00000000" in out else 0
    checks.equal("host: exception settings", out[session + 1:session + 3], ["0", "-1"])
    at = out.index("break 0 4") if "break 0 4" in out else len(out)
    message_text = "Exception happened in: " + long_name
    # The server's simple types are no classes of the run-time: no type name.
    checks.equal("host: the stops", out[at:at + 25], [
        "break 0 4",
        "frame 0 u_p of_g(integer) 4",
        "frame 1 u_p of_f(integer, string) 15",
        "frame 1 u_p of_f(integer, string) 15",
        "null",
        "li_count\t~\t15\t0 3 1",
        "ld_when\t~\t2024-01-31\t0 3 1",
        "ld_none\t~\tundefined value\t0 3 1",
        "li_grid\t~\t [3, 2]\t2 3 1",
        "  [1, 1]\t~\t0\t0 3 3",
        "  [2, 1]\t~\t1\t0 3 3",
        "  [3, 1]\t~\t2\t0 3 3",
        "  [1, 2]\t~\t3\t0 3 3",
        "  [2, 2]\t~\t4\t0 3 3",
        "  [3, 2]\t~\t5\t0 3 3",
        "lo_order\tu_p\t~\t1 3 1",
        '  text\t~\t"two words"\t0 3 2',
        "  Text\t~\t3\t0 3 2",
        # FindMember: "text" is the object itself, other names its members without case.
        "~\t~\t~\t1 4 0",
        "x\t~\t3\t0 4 0",
        "null",
        "break 2 3 e_worse",
        # The message is cut at 255 characters.
        (message_text + "\r\nLine: 3")[:255] + "\te_worse\t" + (message_text + "\r\nLine: 3")[:255] + "\t1 0 0",
        "frame 0 u_p of_g(integer) 4",
        "frame 1 u_p of_f(integer, string) 15",
    ])
    # lo_order's members, then per exception stop the thrown object (object 0); every stop
    # continues: the first two from the host, the last at once (no setting for u_p).
    calls = [line.split(" ")[0] for line in run.lines() if line.split(" ")[0] in ("Continue", "GetRemoteObjVar")]
    checks.equal("host: the thrown objects and the continues", calls,
                 ["GetRemoteObjVar", "Continue", "GetRemoteObjVar", "Continue", "GetRemoteObjVar", "Continue"])


def host_watches(folder):
    """Watches and variable breakpoints of kxremotedebug resolve with the server's lookups:
    the first name with its scope hint (a "::" qualifier sets it), members and elements
    from the server; a variable breakpoint's run-time watch is registered with the server
    by its number, and the server's watch hit (message 70) disables it and clears its valid
    flag. The steps leave their mode in the run-time."""
    grid = var("li_grid", 2, attributes=0x2001, ulong=55, bounds="ushort:2 ulong:2 short:3 short:2 ulong:2 short:1 "
               "short:1")
    script = CONNECT + "".join(f"LookupRemoteVariable=0 octet:{scope} ulong:1 {record}\n" for scope, record in [
        (3, var("li_count", 15, ulong=15)),
        (3, var("li_total", 15, ulong=7)),
        (3, var("li_total", 15, ulong=7)),
        (3, var("lo_order", 0xC005, attributes=0x0C00, ulong=1234, type_name="u_p")),
        (3, grid),
        (3, grid),
        (2, var("count", 15, ulong=9)),
    ]) + (
        "SetWatchpoint=0\nSetWatchpoint=-1\n"
        "GetCurrentLocation=0 " + location("of_g", "u_p", 4) + "\n"
        "GetCallStack=0 ulong:1 ulong:1 " + location("of_g", "u_p", 4) + "\n"
        "GetRemoteObjVar=0 ulong:2 " + var("Text", 6, attributes=0x0D00, text="two\\swords") + " "
        + var("text", 15, ulong=3) + "\n"
        "GetRemoteArrayInfo=0 ulong:6 " + " ".join(var(f"e{i}", 15, ulong=i) for i in range(6)) + "\n"
    )
    watches = ["integer li_total", "lo_order.text", "li_grid[3, 2]", "li_grid[4, 1]", "a + b", "::count",
               "w_main::count 2", "For window u_p", "   "]
    run = Run(checks, folder, "watches", script, [
        "--debug", "compile", DEBUGGEE,
        "--debug", "remote", "127.0.0.1", "2000", "dev", "secret", "-", "-", "orders::n_order",
        "--debug", "session", "remote", "--debug", "watchbp", "li_count", "3", "--debug", "watchbp", "li_count", "3",
        "--debug", "watchbp", "Integer li_Total", "3",
        "--debug", "stepmode",
        "--debug", "on-stop", "enable 1 1;enable 2 1;" + ";".join("watch " + w for w in watches) + ";continue",
        "--debug", "on-stop", "enable 1 0;step2",
        "--debug", "signal", "--debug", "pump", "4000", "--debug", "stepmode", "--debug", "release"])
    peer = serve(run, [[message(20, A, 0x7FFFFFFF)]])
    number = 0
    if peer:
        run.wait_for("Continue ")
        line = run.wait_for("SetWatchpoint ")
        number = int(line.split()[3].split(":")[1]) if line else 0
        peer.sendall(message(70, A, number))
        time.sleep(0.3)
        peer.sendall(message(20, A, 0x7FFFFFFF))
    out = run.finish()
    if peer:
        peer.close()
    checks.equal("watches: compiled", out[0], "result: 1")
    at = out.index("vbp 1 1") if "vbp 1 1" in out else len(out)
    # The second breakpoint on the same name and scope is refused.
    checks.equal("watches: variable breakpoints", out[at:at + 4], ["vbp 1 1", "null", "vbp 2 1", "0"])
    at = out.index("break 0 4") if "break 0 4" in out else len(out)
    checks.equal("watches: the first stop", out[at:at + 13], [
        "break 0 4",
        "1 1",
        # The server refuses the second watch: disabled, still valid.
        "0 1",
        "li_total\t~\t7\t0 3 1",
        # Members: the first whose name matches without regard to case.
        'lo_order.text\t~\t"two words"\t0 3 2',
        # [3, 2] of bounds 1 to 3 and 1 to 2 is the sixth element.
        "li_grid[3, 2]\t~\t5\t0 3 3",
        "li_grid[4, 1]\t~\t~\t3 6 0",
        "a + b\t~\t~\t3 6 0",
        "::count\t~\t9\t0 2 1",
        "w_main::count\t~\t9\t0 2 1",
        # The run-time's own shared variables of the class; a simple type has no group here.
        "window\tu_p\t~\t4 2 1",
        "  count\tunsupported\t2\t0 2 1",
        "null",
    ])
    # After the server's hit the breakpoint is disabled and not valid; the step's mode stays.
    checks.equal("watches: the second stop", out[at + 13:at + 15], ["break 0 4", "0 0"])
    checks.equal("watches: the step mode", out[-2:], ["2", ""])
    lookups = [" ".join(line.split()[3:5]) for line in calls_of(run, "LookupRemoteVariable")]
    # "a + b" asks for "a" and fails on "+"; the qualifiers give hints 1 and 2.
    checks.equal("watches: the server's lookups", lookups, [
        "string:li_count octet:3", "string:li_total octet:3", "string:li_total octet:0", "string:lo_order octet:0", "string:li_grid octet:0",
        "string:li_grid octet:0", "string:a octet:0", "string:count octet:1", "string:count octet:2"])
    checks.equal("watches: the server's watches", calls_of(run, "SetWatchpoint"), [
        f"SetWatchpoint ulong:{DEBUGGER_ID} ulong:{A} long:{number} string:li_count octet:0",
        f"SetWatchpoint ulong:{DEBUGGER_ID} ulong:{A} long:{number + 1} string:li_total octet:0"])


def client_end(folder):
    """The launched client application's end reaches the host as the stopped state (the
    host's OnState), found by the IDE's idle service while the host pumps."""
    client = os.path.join(BIN, "kxremote_fake_client.exe")
    fake = os.path.join(folder, "ending client.txt")
    open(fake, "w").close()
    os.environ["KX_FAKE_CLIENT_LOG"] = windows_path(fake)
    run = Run(checks, folder, "ending", CONNECT, [
        "--debug", "remote", "127.0.0.1", "2000", "dev", "secret", "-", windows_path(client), "orders::n_order",
        "--debug", "session", "remote", "--debug", "signal", "--debug", "pump", "6000", "--debug", "release"])
    del os.environ["KX_FAKE_CLIENT_LOG"]
    end = time.time() + 60
    while time.time() < end and "started" not in open(fake, encoding="utf-8-sig", errors="replace").read():
        time.sleep(0.05)
    with open(fake + ".end", "w"):
        pass
    out = run.finish()
    connecting = "output Debug|Connecting to server 127.0.0.1..."
    checks.equal("client end: the host's lines", out, [
        "", connecting, "0x00000000", connecting, 'output Debug|Launching application: "%s"...' % windows_path(client),
        "0", "state 5", "", ""])


OPERATIONS = ["SetBreakpoints", "UnSetBreakpoints", "SetWatchpoint", "UnSetWatchpoint", "Step", "Continue",
              "GetCallStack", "GetCurrentStackLocation", "AdjustCallStack", "GetCurrentLocation", "GetRemoteVars",
              "LookupRemoteVariable", "GetRemoteObjVar", "GetRemoteArrayInfo", "SetNextExecutableLine",
              "SetStepLine", "StopDebugging", "ReleaseDebugger"]
TYPES = ["long", "ulong", "short", "ushort", "boolean", "octet", "char", "double", "float", "longlong", "string"]


def damaged_replies(folder):
    """Random and damaged replies for every operation on a current instance: each export
    answers a result, and the host neither crashes nor hangs."""
    rng = random.Random(61)
    for round_ in range(4):
        lines = [CONNECT.rstrip("\n"), "StartDebugging=0"]
        for operation in OPERATIONS:
            head = rng.randrange(6)
            reply = (f"status={rng.randrange(40)}" if head == 0 else "stream=3" if head == 1
                     else str(rng.choice([0, 0, 1, -1])))
            for _ in range(rng.randrange(30)):
                kind = rng.choice(TYPES)
                value = "a" * rng.randrange(5) if kind == "string" else rng.choice(
                    [rng.randrange(4), rng.randrange(1 << 31), 0xFFFFFFFF])
                reply += f" {kind}:{value}"
            lines.append(f"{operation}={reply}")
        ops = ["--debug", "compile", DEBUGGEE, "--pdbg", "init", "127.0.0.1", "2000", "dev", "secret",
               "--pdbg", "breakpoint", "u_p.of_f", "15", "--pdbg", "start", "--pdbg", "pump", "1500"]
        for op in (["process"], ["context"], ["callstack"], ["stacklocation"], ["adjust", "1", "0"],
                   ["vars", "13"], ["members", "1"], ["elements", "1"], ["lookup", "li_x", "3"],
                   ["step", "1"], ["stepline", "5"], ["nextline", "5"], ["continue"], ["stop"], ["release"]):
            ops += ["--pdbg", *op]
        run = Run(checks, folder, f"damaged{round_}", "\n".join(lines) + "\n", ops)
        peer = serve(run, [[message(20, A, 0x7FFFFFFF)]])
        out = run.finish(timeout=120)
        if peer:
            peer.close()
        results = [line for line in out if line.split(" ")[0] in ("process", "callstack", "stacklocation", "adjust",
                                                                  "vars", "step", "continue", "release")]
        checks.equal(f"damaged round {round_}: every operation answered", len(results), 8)


def run_callbacks(folder):
    """The session's callbacks in the host's run-time, registered at the session's creation
    from a table that is gone by the run: a breakpoint the run reaches runs the session's
    stop processing, which takes the server's queued stop to the host's OnBreak, and the
    run goes on; after the release the run calls nothing."""
    script_path = os.path.join(folder, "run.txt")
    with open(script_path, "w") as f:
        f.write("call u_p.of_g\nline 3\nline 4\nreturn\n")
    script = CONNECT + (
        "GetCurrentLocation=0 " + location("of_g", "u_p", 4) + "\n"
        "GetCallStack=0 ulong:1 ulong:1 " + location("of_g", "u_p", 4) + "\n")
    run = Run(checks, folder, "callbacks", script, [
        "--debug", "compile", DEBUGGEE,
        "--debug", "remote", "127.0.0.1", "2000", "dev", "secret", "-", "-", "orders::n_order",
        "--debug", "session", "remote", "--debug", "break", "u_p.of_g", "3",
        "--debug", "enable", "1", "1", "--debug", "on-stop", "frames;continue",
        "--debug", "signal", "--debug", "run", windows_path(script_path), "3000", "--debug", "pump", "500",
        "--debug", "release", "--debug", "run", windows_path(script_path)])
    peer = serve(run, [[message(20, A, 0x7FFFFFFF)]])
    out = run.finish()
    if peer:
        peer.close()
    at = out.index("bp 1 3") if "bp 1 3" in out else len(out)
    # The stop reaches the host inside the run (before its end), none after the release.
    checks.equal("callbacks: the run's stop", out[at + 5:], [
        "break 0 4", "frame 0 u_p of_g(integer) 4", "end 0", "", "", "end 0"])
    checks.equal("callbacks: the continue", len(calls_of(run, "Continue")), 1)

with temp_dir() as folder:
    run_callbacks(folder)
    client_stops(folder)
    host_stops(folder)
    host_watches(folder)
    client_end(folder)
    damaged_replies(folder)
checks.done()
