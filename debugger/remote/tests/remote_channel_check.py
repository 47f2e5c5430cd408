"""The debug event channel with a peer on the Linux side. kxdevhost --pdbg drives
kxdebugclient over the scripted ORB; this script plays the application server: it reads
the listener's address and port from the CreateDebugger request in the ORB log, connects
over loopback and sends 64-byte messages with big-endian values (whole, in pieces,
unknown types, random bytes), tries a second connection and one from 127.0.0.2, and
reads what kxdevhost printed and the broker calls the ORB log recorded."""
import random
import socket
import time

from kxcheck import Checks, temp_dir
from remote_peer import DEBUGGER_ID, Run as PeerRun, connect, message, var

checks = Checks()


def Run(folder, name, script, operations):
    return PeerRun(checks, folder, name, script, operations)


SCRIPT = (
    "isDebuggingEnabled=0 boolean:1\n"
    f"CreateDebugger=0 ulong:{DEBUGGER_ID}\n"
    "SetComponents=0 ulong:2 ulong:0 ulong:0\n"
    "GetPackageComponentNames=0 string:orders string:n_order\n"
    "GetPackageComponentNames=0 string:stock\\sitems string:n_stock\n"
)


def closed_by_peer(s):
    s.settimeout(5)
    try:
        return s.recv(1) == b""
    except (ConnectionResetError, socket.timeout):
        return True


def main_conversation(folder):
    """Hello, every message type, a split message, an unknown type, the broker calls."""
    run = Run(folder, "main", SCRIPT, [
        "--pdbg", "init", "127.0.0.1", "2000", "dev", "secret",
        "--pdbg", "components", "orders::n_order;stock items::n_stock",
        "--pdbg", "start", "--pdbg", "pump", "2500", "--pdbg", "instances", "--pdbg", "state",
        "--pdbg", "process", "--pdbg", "process", "--pdbg", "continue", "--pdbg", "pump", "2500", "--pdbg", "instances",
        "--pdbg", "release"])
    address = run.listener()
    checks.true("CreateDebugger logged", address is not None)
    if not address:
        run.finish()
        return
    checks.equal("listener on loopback", address[0], "127.0.0.1")
    peer = connect(address)
    peer.sendall(message(10, DEBUGGER_ID))
    # A second connection finds no listener any more.
    time.sleep(0.3)
    try:
        second = connect(address)
        checks.true("second connection closed", closed_by_peer(second))
        second.close()
    except OSError:
        pass
    checks.true("StartDebugging sent", run.wait_for("StartDebugging ") is not None)
    a, b = 0x0A0B0C0D, 0x01020305
    for m in (message(30, a), message(30, b), message(20, a, 0x7FFFFFFF), message(50, b, 2),
              message(50, b, 0), message(60, a)):
        peer.sendall(m)
    checks.true("Continue sent", run.wait_for("Continue ") is not None)
    split = message(70, a, 0x12345)
    for piece in (split[:10], split[10:30], split[30:]):
        peer.sendall(piece)
        time.sleep(0.1)
    for m in (message(40, b), message(50, a, 1), message(0), message(30, 77)):
        peer.sendall(m)
    out = run.finish()
    peer.close()
    checks.equal("init", out[0], "init 0")
    checks.equal("components", out[1], "components 0")
    checks.equal("start", out[2], "start 0x00000000")
    first_pump = out[3:out.index(f"inst {a} 1 orders n_order 2")] if f"inst {a} 1 orders n_order 2" in out else None
    checks.true(f"instances after the first pump: {out}", first_pump is not None)
    if first_pump is not None:
        # Start of a (current), start of b, the stop (next stop, list), idle of b.
        checks.equal("first notifications", first_pump, ["notify 2", "notify 2", "notify 1", "notify 2", "notify 2"])
    checks.true("b idle", f"inst {b} 2 stock items n_stock 0" in out)
    checks.true("state of the current instance", f"state 0x00000000 {a} 2" in out)
    # The queued stop is taken; the run time builds no stop record from the server's
    # location here, so the stop fails, and the empty queue answers 0.
    checks.true("process", "process 0x80004005" in out and "process 0x00000000" in out)
    checks.true("continue", "continue 0x00000000" in out)
    after = out[out.index("continue 0x00000000") + 1:]
    # The message (0x40000 | low 16 bits), b ended, a ended (Continue left no current
    # instance); the unknown type ends the channel, so the last start is not heard.
    checks.equal("second notifications", after[:4], ["notify 0x00042345", "notify 2", "notify 2", "current -1"])
    checks.equal("release", out[-1], "release 0x00000000")
    lines = run.lines()
    calls = [line for line in lines if not line.startswith("log ")]
    port_line = [line for line in calls if line.startswith("CreateDebugger ")]
    expected = [
        "createSession string:dev string:***",
        "create string:KXDebugger/KXDebugBroker170",
        "isDebuggingEnabled",
        port_line[0] if port_line else "CreateDebugger",
        f"SetComponents ulong:{DEBUGGER_ID} ulong:2 ulong:2 string:orders string:stock\\sitems ulong:2 "
        "string:n_order string:n_stock",
        f"SetBreakpoints ulong:{DEBUGGER_ID} ulong:0 ulong:0 boolean:1",
        f"StartDebugging ulong:{DEBUGGER_ID}",
        f"GetPackageComponentNames ulong:{DEBUGGER_ID} ulong:{a}",
        f"GetPackageComponentNames ulong:{DEBUGGER_ID} ulong:{b}",
        f"GetCurrentLocation ulong:{DEBUGGER_ID} ulong:{a}",
        f"Continue ulong:{DEBUGGER_ID} ulong:{a}",
        f"StopDebugging ulong:{DEBUGGER_ID}",
        f"ReleaseDebugger ulong:{DEBUGGER_ID}",
    ]
    checks.equal("broker calls in order", calls, expected)
    checks.true("the password is not logged", not any("secret" in line for line in lines))


def remote_variables(folder):
    """The variable queries of the current instance, converted into run-time records."""
    script = SCRIPT + (
        "GetRemoteVars=0 ulong:4 " + " ".join([
            var("li_count", 15, ulong=15),
            var("li_grid", 2, attributes=0x2001, ulong=55,
                bounds="ushort:2 ulong:2 short:3 short:4 ulong:2 short:1 short:0"),
            var("ld_when", 12, attributes=0x0500, text="2024-01-31"),
            var("lo_order", 0xC005, attributes=0x0C00, ulong=1234, extra="n_order"),
        ]) + "\n"
        "GetRemoteObjVar=0 ulong:1 " + var("text", 6, attributes=0x0D00, text="two\\swords", extra="x") + "\n"
        "LookupRemoteVariable=0 octet:4 ulong:1 " + var("li_total", 2, long=-7) + "\n"
    )
    run = Run(folder, "variables", script, [
        "--pdbg", "init", "127.0.0.1", "2000", "dev", "secret", "--pdbg", "vars", "13",
        "--pdbg", "start", "--pdbg", "pump", "2000", "--pdbg", "vars", "13", "--pdbg", "members", "1234",
        "--pdbg", "lookup", "li_total", "3", "--pdbg", "release"])
    address = run.listener()
    checks.true("variables: CreateDebugger logged", address is not None)
    if address:
        peer = connect(address)
        peer.sendall(message(10, DEBUGGER_ID))
        run.wait_for("StartDebugging ")
        peer.sendall(message(30, 31))
    out = run.finish()
    if address:
        peer.close()
    checks.equal("variables before a current instance", out[1], "vars 0x80004005 0")
    at = out.index("vars 0x00000000 4") if "vars 0x00000000 4" in out else len(out)
    checks.equal("variables of the current instance", out[at:at + 12], [
        "vars 0x00000000 4",
        "var li_count 10 1d00 15 ~",
        "var li_grid 2 2d00 ref=55[1..3,0..4] ~",
        "var ld_when 12 0500 0 2024-01-31",
        "var lo_order 49157 0d00 1234 n_order",
        "members 0x00000000 1",
        'var text 6 0d00 "two words" ~',
        "scope 4",
        "lookup 0x00000000 1",
        "var li_total 2 1d00 -7 ~",
        "release 0x00000000",
    ][:12])
    calls = [line for line in run.lines() if line.split(" ")[0] in
             ("GetRemoteVars", "GetRemoteObjVar", "LookupRemoteVariable")]
    checks.equal("variable queries", calls, [
        f"GetRemoteVars ulong:{DEBUGGER_ID} ulong:31 ushort:13",
        f"GetRemoteObjVar ulong:{DEBUGGER_ID} ulong:31 ulong:1234",
        f"LookupRemoteVariable ulong:{DEBUGGER_ID} ulong:31 string:li_total octet:3",
    ])


def host_session(folder):
    """kxdevhost --debug's remote session: the signal starts debugging, the server's
    instances reach the table through the session's hidden window, the stop ends it."""
    run = Run(folder, "host", SCRIPT, [
        "--debug", "remote", "127.0.0.1", "2000", "dev", "secret", "-", "-", "orders::n_order",
        "--debug", "session", "remote", "--debug", "signal", "--debug", "pump", "2000",
        "--debug", "instances", "--debug", "release", "--debug", "instances"])
    address = run.listener()
    checks.true("host: CreateDebugger logged", address is not None)
    a, b = 0x0A0B0C0D, 0x01020305
    if address:
        peer = connect(address)
        peer.sendall(message(10, DEBUGGER_ID))
        run.wait_for("StartDebugging ")
        for m in (message(30, a), message(30, b), message(50, b, 0)):
            peer.sendall(m)
    out = run.finish()
    if address:
        peer.close()
    at = out.index("0") if "0" in out else len(out)
    checks.equal("host: instances", out[at + 2:at + 5],
                 [f"inst {a} 1 orders n_order 1", f"inst {b} 2 stock items n_stock 0", "current 0"])
    checks.equal("host: none after the release", out[-2:], ["", "current -1"])
    calls = [line.split(" ")[0] for line in run.lines() if not line.startswith("log ")]
    checks.equal("host: broker calls", calls[-4:], ["GetPackageComponentNames", "GetPackageComponentNames",
                                                    "StopDebugging", "ReleaseDebugger"])


def refused_peers(folder):
    """A connection from 127.0.0.2 is closed; the server's own one is taken afterwards."""
    run = Run(folder, "refused", SCRIPT, [
        "--pdbg", "init", "127.0.0.1", "2000", "dev", "secret", "--pdbg", "start",
        "--pdbg", "pump", "3000", "--pdbg", "instances", "--pdbg", "release"])
    address = run.listener()
    if not address:
        checks.true("CreateDebugger logged (refused)", False)
        run.finish()
        return
    stranger = connect(address, source="127.0.0.2")
    stranger.sendall(message(10, DEBUGGER_ID) + message(30, 5))
    checks.true("connection from 127.0.0.2 closed", closed_by_peer(stranger))
    stranger.close()
    run.wait_for("StartDebugging ")
    peer = connect(address)
    # Nothing is dispatched before the hello, and a wrong hello ends the channel: this
    # event comes after the right one.
    peer.sendall(message(10, DEBUGGER_ID) + message(30, 6))
    out = run.finish()
    peer.close()
    checks.true(f"the server's instance arrived: {out}", "inst 6 1 orders n_order 1" in out)
    checks.true("no instance from 127.0.0.2", not any(line.startswith("inst 5 ") for line in out))


def no_hello_first(folder):
    """Events before the hello end the channel."""
    run = Run(folder, "nohello", SCRIPT, [
        "--pdbg", "init", "127.0.0.1", "2000", "dev", "secret", "--pdbg", "start",
        "--pdbg", "pump", "2000", "--pdbg", "instances", "--pdbg", "release"])
    address = run.listener()
    if address:
        peer = connect(address)
        run.wait_for("StartDebugging ")
        peer.sendall(message(30, 5) + message(10, DEBUGGER_ID) + message(30, 6))
    out = run.finish()
    checks.true(f"no instance before the hello: {out}", not any(line.startswith("inst ") for line in out))


def release_without_peer(folder):
    """Destroying the listener while it waits in accept, and after the server closed."""
    run = Run(folder, "accept", SCRIPT, ["--pdbg", "init", "127.0.0.1", "2000", "dev", "secret",
                                         "--pdbg", "release"])
    started = time.time()
    out = run.finish(timeout=60)
    checks.equal("release in accept", out, ["init 0", "release 0x00000000"])
    checks.true("release in accept is quick", time.time() - started < 30)
    run = Run(folder, "closed", SCRIPT, ["--pdbg", "init", "127.0.0.1", "2000", "dev", "secret",
                                         "--pdbg", "start", "--pdbg", "pump", "1500", "--pdbg", "release"])
    address = run.listener()
    if address:
        peer = connect(address)
        peer.sendall(message(10, DEBUGGER_ID))
        peer.close()
    out = run.finish(timeout=60)
    checks.equal("release after close", out, ["init 0", "start 0x00000000", "release 0x00000000"])


def random_bytes(folder):
    """Random bytes in random pieces after the hello: the host survives and releases."""
    rng = random.Random(61)
    for round_ in range(3):
        run = Run(folder, f"fuzz{round_}", SCRIPT, [
            "--pdbg", "init", "127.0.0.1", "2000", "dev", "secret", "--pdbg", "start",
            "--pdbg", "pump", "2000", "--pdbg", "instances", "--pdbg", "release"])
        address = run.listener()
        if address:
            peer = connect(address)
            peer.sendall(message(10, DEBUGGER_ID))
            run.wait_for("StartDebugging ")
            data = bytearray()
            for _ in range(rng.randrange(5, 40)):
                kind = rng.choice([10, 20, 30, 40, 50, 60, 70, rng.randrange(256)])
                data += bytes([kind]) + bytes(rng.randrange(256) for _ in range(63))
            data += bytes(rng.randrange(256) for _ in range(rng.randrange(64)))
            try:
                at = 0
                while at < len(data):
                    n = rng.randrange(1, 100)
                    peer.sendall(bytes(data[at:at + n]))
                    at += n
            except OSError:
                pass
            peer.close()
        out = run.finish(timeout=90)
        checks.true(f"fuzz round {round_} released: {out[-1:]}", out[-1:] == ["release 0x00000000"])


with temp_dir() as folder:
    main_conversation(folder)
    remote_variables(folder)
    host_session(folder)
    refused_peers(folder)
    no_hello_first(folder)
    release_without_peer(folder)
    random_bytes(folder)
checks.done()
