"""The application server's side of the debug event channel for the checks: kxdevhost
runs with a scripted ORB (its request log and reply script), and the peer reads the
listener's address from the logged CreateDebugger request and sends 64-byte messages with
big-endian values."""
import os
import socket
import struct
import subprocess
import time

from kxcheck import BIN, WINE_RUN, windows_path

DEBUGGER_ID = 0x01020304


def message(kind, first=0, second=0):
    return struct.pack(">BII", kind, first, second) + bytes(55)


class Run:
    """One kxdevhost run with its ORB script and log."""

    def __init__(self, checks, folder, name, script, operations):
        self.checks = checks
        self.log = os.path.join(folder, name + ".log")
        path = os.path.join(folder, name + ".script")
        with open(path, "w") as f:
            f.write(script)
        open(self.log, "w").close()
        env = dict(os.environ, KX_OCLORB_LOG=windows_path(self.log), KX_OCLORB_SCRIPT=windows_path(path))
        exe = os.path.join(BIN, "kxdevhost.exe")
        self.proc = subprocess.Popen([WINE_RUN, exe, *operations], env=env, stdout=subprocess.PIPE,
                                     stderr=subprocess.PIPE)

    def lines(self):
        with open(self.log, encoding="utf-8", errors="replace") as f:
            return [line.rstrip("\n") for line in f]

    def wait_for(self, prefix, timeout=60):
        """The first log line that starts with prefix (waits for it)."""
        end = time.time() + timeout
        while time.time() < end:
            for line in self.lines():
                if line.startswith(prefix):
                    return line
            if self.proc.poll() is not None:
                break
            time.sleep(0.005)
        return None

    def listener(self):
        line = self.wait_for("CreateDebugger ")
        if not line:
            return None
        address, port = (int(v.split(":")[1]) for v in line.split()[1:3])
        # Both values are the stored network-order bytes read as little-endian numbers.
        host = socket.inet_ntoa(struct.pack("<I", address))
        return host, struct.unpack(">H", struct.pack("<H", port))[0]

    def finish(self, timeout=120):
        try:
            out, err = self.proc.communicate(timeout=timeout)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            out, err = self.proc.communicate()
            self.checks.true("kxdevhost finished in time", False)
        self.output = out.decode("utf-8", "replace").replace("\r\n", "\n").splitlines()
        if self.proc.returncode != 0:
            print(err.decode("utf-8", "replace"))
        self.checks.equal("kxdevhost exit code", self.proc.returncode, 0)
        return self.output


def connect(address, source=None):
    s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    s.settimeout(10)
    if source:
        s.bind((source, 0))
    s.connect(address)
    return s


def var(name, value_type, attributes=0, ulong=0, long=0, text="", extra="", bounds="ushort:0 ulong:0 ulong:0",
        type_name="integer"):
    """One server variable record in the ORB script's token form."""
    return (f"ushort:1 string:{name} string:{type_name} ulong:{ulong} long:{long} ushort:0 short:0 string:{text} "
            f"boolean:0 char:A double:0 longlong:0 float:0 ushort:{attributes} ushort:{value_type} "
            f"string:{extra} ushort:0 ushort:0 ushort:0 ulong:0 {bounds}")
