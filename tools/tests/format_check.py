"""Every C++ source of the tree has the layout .clang-format gives. A file that differs is
named, with the command that lays it out."""
import concurrent.futures
import os
import re
import shutil
import subprocess

import kxcheck

SUFFIXES = (".cpp", ".h", ".c", ".hpp")
REPORTED = re.compile(r"^(.+?):\d+:\d+: (?:warning|error): code should be clang-formatted", re.M)


def sources():
    listing = subprocess.run(["git", "-C", kxcheck.SOURCE, "ls-files", "-z"], stdout=subprocess.PIPE)
    if listing.returncode == 0:
        names = [n for n in listing.stdout.decode("utf-8").split("\0") if n.endswith(SUFFIXES)]
    else:  # a tree without its history
        names = []
        for folder, subfolders, files in os.walk(kxcheck.SOURCE):
            subfolders[:] = [d for d in subfolders if not d.startswith((".", "build"))]
            rel = os.path.relpath(folder, kxcheck.SOURCE)
            names += [os.path.normpath(os.path.join(rel, f)) for f in files if f.endswith(SUFFIXES)]
    return sorted(names)


def unformatted(tool, chunk):
    run = subprocess.run([tool, "--style=file", "--dry-run", *chunk], cwd=kxcheck.SOURCE,
                         stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    return set(REPORTED.findall(run.stdout)), run.returncode, run.stdout


checks = kxcheck.Checks()
tool = shutil.which("clang-format-14") or shutil.which("clang-format")
checks.true("clang-format is installed (./kx setup installs it)", tool is not None)
if tool:
    names = sources()
    checks.true("the C++ sources are found", len(names) > 100)
    chunks = [names[i:i + 64] for i in range(0, len(names), 64)]
    bad = set()
    with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as pool:
        for files, rc, out in pool.map(lambda c: unformatted(tool, c), chunks):
            bad |= files
            checks.true(f"clang-format runs ({out.strip()[:300]})", rc == 0 or files)
    for name in sorted(bad):
        checks.true(f"{name}: not laid out as .clang-format says (clang-format -i {name})", False)
checks.done()
