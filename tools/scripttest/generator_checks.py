"""What the application-server generators' checks share on the Linux side: a Windows program run
under wine with its output read, a registry key's values as `reg query` lists them, the
framework's password scrambler a saved login's password is kept in, project entries' UTF-16
texts, and kxdevhost's answers to --gen operations."""
import subprocess

from kxcheck import WINE_RUN, run

# The scrambler's keys: each character is shifted within 32..255 by the key of its position.
KEYS = [37, 91, 14, 203, 66, 129, 8, 177, 52, 140, 23, 199, 81, 110, 160]


def scramble(text, direction=1):
    """The text as the framework scrambles it (direction -1 unscrambles it)."""
    return "".join(chr(32 + (ord(c) - 32 + direction * KEYS[i % 15]) % 224) for i, c in enumerate(text))


def wine(*args):
    """(exit code, standard output with Linux line ends) of a program run under wine."""
    proc = subprocess.run([WINE_RUN, *args], stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=300)
    return proc.returncode, proc.stdout.decode("utf-8", "replace").replace("\r\n", "\n")


def reg_values(key, *flags):
    """The values of the key as `reg query` lists them: {name: data}, None when it is missing."""
    code, out = wine("reg", "query", key, *flags)
    if code != 0:
        return None
    values = {}
    for line in out.splitlines():
        parts = line.strip().split(None, 2) if line.startswith("    ") else []
        if len(parts) >= 2:
            values[parts[0]] = parts[2] if len(parts) > 2 else ""
    return values


def read_utf16(path):
    """A project entry's text as the generators write it (UTF-16, no byte-order mark)."""
    with open(path, "rb") as f:
        return f.read().decode("utf-16-le")


def write_utf16(path, text):
    with open(path, "wb") as f:
        f.write(text.encode("utf-16-le"))


def gen_lines(checks, root, ops, target=None):
    """kxdevhost's answers to the --gen operations with the registry root (and target), its exit
    code checked to be 0."""
    args = ["--reg-root", root] + (["--target", target] if target else [])
    for op in ops:
        args += ["--gen", *op]
    code, out = run("kxdevhost", *args, check=False, timeout=120)
    checks.equal("exit code of %r" % (ops,), code, 0)
    return out.splitlines()
