"""Records real class-file tool (javap) runs on the Linux side for the tool's stand-in
(bin/jdkfake/bin/javap.exe), which replays them under Wine.

For each class NAME the recording is three files in one folder: NAME.out (what
`javap -s -public -classpath DIR NAME` wrote to its standard output), NAME.err (its standard
error) and NAME.rc (its exit code as decimal text). The texts are stored as a Windows tool
writes them: CR LF line ends, the ANSI code page (1252). NAME is the class name exactly as the
engine asks for it (java.util.Map.Entry, not java.util.Map$Entry).

One JVM runs the tool for a whole batch of classes (the tool's in-process entry); a class the
tool fails on is run once more as its own program, so that what goes to which stream and the
exit code are the real program's.

As a module: compile_sources, record, record_reachable, logged_classes, record_logged,
record_closure, fixture_records (the EJB fixture compiled and recorded once per build tree
and kept there), and java_key (the engine's registry settings for the length of a check). From the command line:
  javap_record.py compile SOURCE_DIR CLASS_DIR
  javap_record.py record --classpath DIR --out DIR [--reachable] CLASS...
  javap_record.py follow --classpath DIR --out DIR LOG    (the classes the stand-in's log names)
"""
import argparse
import collections
import contextlib
import fcntl
import hashlib
import os
import shutil
import re
import subprocess
import sys
import tempfile

# The in-process runner: one JVM start for a batch. Arguments: class path, folder of the raw
# results, then the class names. It writes NAME.raw-out, NAME.raw-err (UTF-8) and NAME.raw-rc.
_BATCH_SOURCE = r"""
import java.io.*;
import java.nio.charset.StandardCharsets;
import java.nio.file.*;
import java.util.spi.ToolProvider;

public class JavapBatch {
  public static void main(String[] args) throws Exception {
    ToolProvider javap = ToolProvider.findFirst("javap").orElseThrow();
    Path folder = Paths.get(args[1]);
    for (int i = 2; i < args.length; ++i) {
      String name = args[i];
      StringWriter out = new StringWriter(), err = new StringWriter();
      int rc;
      try (PrintWriter o = new PrintWriter(out); PrintWriter e = new PrintWriter(err)) {
        rc = javap.run(o, e, "-s", "-public", "-classpath", args[0], name);
      }
      Files.write(folder.resolve(name + ".raw-out"), out.toString().getBytes(StandardCharsets.UTF_8));
      Files.write(folder.resolve(name + ".raw-err"), err.toString().getBytes(StandardCharsets.UTF_8));
      Files.write(folder.resolve(name + ".raw-rc"), Integer.toString(rc).getBytes(StandardCharsets.UTF_8));
    }
  }
}
"""

# Java types the engine maps itself and never inspects.
BUILT_IN = {
    "void", "short", "int", "long", "float", "double", "boolean", "byte", "char",
    "java.lang.String", "java.util.Date", "java.lang.Object", "java.lang.Exception", "java.lang.Throwable",
    "java.lang.Class",
}

_NAME_CHARS = re.compile(r"^[A-Za-z0-9_$.]+$")
_DOTTED = re.compile(r"^[A-Za-z_$][\w$]*(?:\.[A-Za-z_$][\w$]*)+$")


def _windows_text(raw):
    """UTF-8 text with LF line ends -> the bytes a Windows tool writes."""
    text = raw.decode("utf-8").replace("\r\n", "\n").replace("\n", "\r\n")
    return text.encode("cp1252", "replace")


def plain_class_name(name):
    """True for a name the recorder may make file names of."""
    return bool(_NAME_CHARS.match(name)) and ".." not in name


def recorded(out_dir, name):
    return os.path.exists(os.path.join(out_dir, name + ".rc"))


def compile_sources(source_dir, class_dir):
    """Compiles every .java file below source_dir into class_dir with javac."""
    sources = sorted(os.path.join(root, f) for root, _, files in os.walk(source_dir)
                     for f in files if f.endswith(".java"))
    if not sources:
        raise ValueError(f"no Java sources below {source_dir}")
    os.makedirs(class_dir, exist_ok=True)
    proc = subprocess.run(["javac", "-encoding", "UTF-8", "-d", class_dir, *sources],
                          stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    if proc.returncode != 0:
        raise AssertionError("javac failed:\n" + proc.stdout.decode("utf-8", "replace"))
    return sources


def _write(path, data):
    with open(path, "wb") as f:
        f.write(data)


def _record_alone(name, classpath, out_dir):
    proc = subprocess.run(["javap", "-s", "-public", "-classpath", classpath, name],
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    _write(os.path.join(out_dir, name + ".out"), _windows_text(proc.stdout))
    _write(os.path.join(out_dir, name + ".err"), _windows_text(proc.stderr))
    _write(os.path.join(out_dir, name + ".rc"), str(proc.returncode).encode())


def record(classes, classpath, out_dir, again=False):
    """Records each class (not yet recorded ones only, unless again) with one JVM start; answers
    the names recorded now, in the order given."""
    os.makedirs(out_dir, exist_ok=True)
    todo = []
    for name in classes:
        if not plain_class_name(name):
            raise ValueError(f"not a Java class name: {name!r}")
        if name not in todo and (again or not recorded(out_dir, name)):
            todo.append(name)
    if not todo:
        return []
    with tempfile.TemporaryDirectory(prefix="javap-record-") as work:
        runner = os.path.join(work, "JavapBatch.java")
        with open(runner, "w") as f:
            f.write(_BATCH_SOURCE)
        proc = subprocess.run(["java", runner, classpath, work, *todo],
                              stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        if proc.returncode != 0:
            raise AssertionError("the batch runner failed:\n" + proc.stdout.decode("utf-8", "replace"))
        for name in todo:
            with open(os.path.join(work, name + ".raw-rc")) as f:
                rc = int(f.read())
            if rc != 0:
                # In-process the tool prints its errors on the output writer: the program
                # itself says which stream they go to.
                _record_alone(name, classpath, out_dir)
                continue
            for kind in ("out", "err"):
                with open(os.path.join(work, f"{name}.raw-{kind}"), "rb") as f:
                    _write(os.path.join(out_dir, f"{name}.{kind}"), _windows_text(f.read()))
            _write(os.path.join(out_dir, name + ".rc"), b"0")
    return todo


def _tokens(line):
    """The engine's tokens of one line: words, single delimiters, "<...>" groups kept whole."""
    tokens, i, n = [], 0, len(line)
    while i < n:
        c = line[i]
        if c.isspace():
            i += 1
            continue
        if c in "()[]{},;":
            tokens.append(c)
            i += 1
            continue
        start, depth = i, 0
        while i < n:
            c = line[i]
            if depth == 0 and (c.isspace() or c in "()[]{},;"):
                break
            if c == "<":
                depth += 1
            elif c == ">" and depth > 0:
                depth -= 1
            i += 1
        tokens.append(line[start:i])
    return tokens


def _bounds(group):
    """First bounds of a type-parameter list "<A extends B & C, D>"."""
    found = []
    inner = group[group.index("<") + 1:]
    depth, piece, pieces = 0, "", []
    for c in inner:
        if c == "<":
            depth += 1
        elif c == ">":
            if depth == 0:
                break
            depth -= 1
        if c == "," and depth == 0:
            pieces.append(piece)
            piece = ""
            continue
        piece += c
    pieces.append(piece)
    for piece in pieces:
        m = re.search(r"\bextends\s+([\w$./]+)", piece)
        if m:
            found.append(m.group(1).replace("/", "."))
    return found


def _as_requested(type_text):
    name = type_text.split("<", 1)[0]
    while name.endswith("[]"):
        name = name[:-2]
    if name.endswith("..."):
        name = name[:-3]
    return name.replace("/", ".").replace("$", ".", 1)


def referenced_classes(text):
    """The classes a recorded output names in its declarations (its header, members' types,
    parameters, exceptions and type-parameter bounds), as the engine would ask for them;
    type arguments are not followed. A wider net than the engine's, never a narrower one."""
    names = []
    after_class = False
    for line in text.splitlines():
        stripped = line.strip()
        if not stripped or stripped.startswith(("Compiled from", "descriptor:", "Signature:")):
            continue
        for token in _tokens(stripped):
            if token.startswith("<"):
                candidates = _bounds(token)
            else:
                candidates = [_as_requested(token)]
                if after_class and "<" in token:
                    candidates += _bounds(token)
            after_class = token in ("class", "interface")
            for name in candidates:
                if name not in BUILT_IN and _DOTTED.match(name) and name not in names:
                    names.append(name)
    return names


def read_recorded(out_dir, name):
    with open(os.path.join(out_dir, name + ".out"), "rb") as f:
        return f.read().decode("cp1252")


def record_reachable(roots, classpath, out_dir, limit=5000):
    """Records the roots and every class their recorded declarations reach, one JVM start per
    level of the walk; answers every class of the walk in the order met."""
    met, level = [], list(roots)
    while level:
        record(level, classpath, out_dir)
        met += [n for n in level if n not in met]
        following = []
        for name in level:
            for other in referenced_classes(read_recorded(out_dir, name)):
                if other not in met and other not in following:
                    following.append(other)
        if len(met) + len(following) > limit:
            raise AssertionError(f"more than {limit} classes reached from {roots}")
        level = following
    return met


def logged_classes(log_path):
    """The class of each run in the stand-in's log (its last argument), in order, once each."""
    names = []
    if not os.path.exists(log_path):
        return names
    with open(log_path, "rb") as f:
        for raw in f.read().decode("cp1252").splitlines():
            parts = raw.split()
            if parts:
                name = parts[-1].strip('"')
                if name not in names:
                    names.append(name)
    return names


def record_logged(log_path, classpath, out_dir):
    """Records the classes the stand-in's log names that have no recording yet (names the tool
    could not take are left out); answers them."""
    return record([n for n in logged_classes(log_path) if plain_class_name(n)], classpath, out_dir)


def record_closure(run, log_path, classpath, out_dir, rounds=50):
    """Runs run() (which starts the stand-in with KX_JAVAP_LOG=log_path) again and again,
    recording what each run asked for and found no recording of, until a run asks for nothing
    new; answers the number of runs."""
    for count in range(1, rounds + 1):
        if os.path.exists(log_path):
            os.remove(log_path)
        run()
        if not record_logged(log_path, classpath, out_dir):
            return count
    raise AssertionError(f"the runs still asked for new classes after {rounds} rounds")


# The classes the engine asks for first: the fixture's home and remote interfaces, then its six
# support classes.
ENGINE_ROOTS = (
    "orders.AccountHome", "orders.Account", "java.util.Collections", "java.util.Vector",
    "javax.naming.NoInitialContextException", "java.lang.ClassNotFoundException",
    "javax.ejb.DuplicateKeyException", "javax.ejb.ObjectNotFoundException",
)

Records = collections.namedtuple("Records", "classes records names")


def _fixture_key(source_dir, roots):
    digest = hashlib.sha1()
    for root, dirs, files in sorted(os.walk(source_dir)):
        dirs.sort()
        for name in sorted(files):
            path = os.path.join(root, name)
            digest.update(os.path.relpath(path, source_dir).encode() + b"\0")
            with open(path, "rb") as f:
                digest.update(f.read())
    with open(__file__, "rb") as f:
        digest.update(f.read())
    version = subprocess.run(["java", "-version"], stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    digest.update(version.stdout)
    digest.update("\0".join(roots).encode())
    return digest.hexdigest()[:16]


def fixture_records(cache_dir=None, source_dir=None, roots=ENGINE_ROOTS):
    """The EJB fixture (generators/ejb/proxy/tests/fixture) compiled and recorded with every
    class reachable from roots, made once and kept in cache_dir (default: javap-records in the
    build tree, beside KX_BIN_DIR). Answers Records(classes=the compiled classes' folder,
    records=the recordings' folder, names=the recorded classes). Treat both folders as read-only:
    copy them (copy_records) to change a recording."""
    source = os.environ.get("KX_SOURCE_DIR") or os.path.dirname(os.path.dirname(os.path.dirname(
        os.path.abspath(__file__))))
    if source_dir is None:
        source_dir = os.path.join(source, "generators", "ejb", "proxy", "tests", "fixture")
    if cache_dir is None:
        bin_dir = os.environ.get("KX_BIN_DIR")
        if not bin_dir:
            raise ValueError("fixture_records needs a cache folder or KX_BIN_DIR")
        cache_dir = os.path.join(os.path.dirname(os.path.abspath(bin_dir)), "javap-records")
    final = os.path.join(cache_dir, _fixture_key(source_dir, roots))
    names_file = os.path.join(final, "classes.txt")
    if not os.path.exists(names_file):
        os.makedirs(cache_dir, exist_ok=True)
        work = tempfile.mkdtemp(prefix="making-", dir=cache_dir)
        try:
            compile_sources(source_dir, os.path.join(work, "classes"))
            names = record_reachable(roots, os.path.join(work, "classes"), os.path.join(work, "records"))
            with open(os.path.join(work, "classes.txt"), "w") as f:
                f.write("\n".join(names) + "\n")
            try:
                os.rename(work, final)
            except OSError:
                # Another check made it first: theirs is the same.
                if not os.path.exists(names_file):
                    raise
            # Recordings of earlier sources are not read again.
            for other in os.listdir(cache_dir):
                if re.fullmatch(r"[0-9a-f]{16}", other) and os.path.join(cache_dir, other) != final:
                    shutil.rmtree(os.path.join(cache_dir, other), ignore_errors=True)
        finally:
            if os.path.exists(work):
                shutil.rmtree(work)
    with open(names_file) as f:
        names = f.read().split()
    return Records(os.path.join(final, "classes"), os.path.join(final, "records"), names)


def copy_records(records, dest):
    """A changeable copy of a recordings folder; answers dest."""
    shutil.copytree(records, dest, dirs_exist_ok=True)
    return dest


JAVA_KEY = "HKLM\\SOFTWARE\\Talvern\\Korvexstudio\\17.0\\Java"


def _reg(*args):
    from kxcheck import WINE_RUN
    return subprocess.run([WINE_RUN, "reg", *args], stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=120)


def _build_dir():
    bin_dir = os.environ.get("KX_BIN_DIR")
    if not bin_dir:
        raise ValueError("KX_BIN_DIR is not set")
    return os.path.dirname(os.path.abspath(bin_dir))


def _set_java_key(jdk_location, timeout, sysclasspath):
    from kxcheck import BIN, windows_path
    _reg("delete", JAVA_KEY, "/f")
    if jdk_location == "stand-in":
        jdk_location = windows_path(os.path.join(BIN, "jdkfake"))
    if jdk_location is not None:
        _reg("add", JAVA_KEY, "/v", "JDKLocation", "/d", jdk_location, "/f")
    if timeout is not None:
        _reg("add", JAVA_KEY, "/v", "JavapTimeout", "/d", str(timeout), "/f")
    if sysclasspath is not None:
        sub = JAVA_KEY + "\\KXIDEConfig\\KXSysclasspath"
        _reg("add", sub, "/v", "Count", "/d", str(len(sysclasspath)), "/f")
        for i, entry in enumerate(sysclasspath):
            _reg("add", sub, "/v", str(i), "/d", entry, "/f")


def _java_key_is_usual():
    """True when the Java key holds JDKLocation naming BIN/jdkfake and nothing else."""
    from kxcheck import BIN, windows_path
    listing = _reg("query", JAVA_KEY, "/s").stdout.decode("utf-8", "replace")
    values = [line.split(None, 2) for line in listing.splitlines() if line.startswith(" ") and line.strip()]
    return (len(values) == 1 and values[0][0] == "JDKLocation" and len(values[0]) == 3
            and values[0][2].strip() == windows_path(os.path.join(BIN, "jdkfake"))
            and "KXIDEConfig" not in listing)


@contextlib.contextmanager
def java_key(jdk_location="stand-in", timeout=None, sysclasspath=None):
    """The engine's registry settings (the Java key of HKLM) for the length of the block. The
    key is one for the whole Wine prefix and checks run side by side, so every check that runs
    the engine takes it through here, under a lock of that prefix in the build tree. The usual
    settings (JDKLocation naming BIN/jdkfake, nothing else) are shared: any number of checks
    hold them at once. Other values are set for one check alone (None leaves a value out:
    it is deleted for the block, so the engine finds none; sysclasspath is a list of entries:
    Count, 0, 1, ...), and the usual settings come back afterwards."""
    from kxcheck import test_prefix
    lock_dir = os.path.join(_build_dir(), "javap-records")
    os.makedirs(lock_dir, exist_ok=True)
    prefix = hashlib.sha1(os.path.realpath(test_prefix()).encode()).hexdigest()[:12]
    usual = jdk_location == "stand-in" and timeout is None and sysclasspath is None
    with open(os.path.join(lock_dir, f"java-key-{prefix}.lock"), "w") as lock:
        if usual:
            fcntl.flock(lock, fcntl.LOCK_SH)
            if not _java_key_is_usual():
                fcntl.flock(lock, fcntl.LOCK_EX)
                if not _java_key_is_usual():
                    _set_java_key("stand-in", None, None)
                fcntl.flock(lock, fcntl.LOCK_SH)
            yield
            return
        fcntl.flock(lock, fcntl.LOCK_EX)
        try:
            _set_java_key(jdk_location, timeout, sysclasspath)
            yield
        finally:
            _set_java_key("stand-in", None, None)


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    sub = parser.add_subparsers(dest="command", required=True)
    c = sub.add_parser("compile")
    c.add_argument("source_dir")
    c.add_argument("class_dir")
    r = sub.add_parser("record")
    r.add_argument("--classpath", required=True)
    r.add_argument("--out", required=True)
    r.add_argument("--reachable", action="store_true", help="also every class the records reach")
    r.add_argument("classes", nargs="+")
    f = sub.add_parser("follow")
    f.add_argument("--classpath", required=True)
    f.add_argument("--out", required=True)
    f.add_argument("log")
    args = parser.parse_args(argv)
    if args.command == "compile":
        compile_sources(args.source_dir, args.class_dir)
    elif args.command == "record":
        if args.reachable:
            names = record_reachable(args.classes, args.classpath, args.out)
        else:
            names = record(args.classes, args.classpath, args.out)
        print(f"{len(names)} classes")
    else:
        print("\n".join(record_logged(args.log, args.classpath, args.out)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
