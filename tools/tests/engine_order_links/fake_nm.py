"""Stands in for nm -C -f sysv over the link check's fixture: each object file holds the
symbol lines nm would print for it, which this prints under nm's heading."""
import sys

for path in sys.argv[1:]:
    if path.startswith("-") or path == "sysv":
        continue
    print(f"\n\nSymbols from {path}:\n")
    print("Name                  Value   Class        Type         Size     Line  Section\n")
    with open(path, encoding="utf-8") as f:
        sys.stdout.write(f.read())
