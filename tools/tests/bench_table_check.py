"""The closing table of ./kx bench (tools/bench_table.py) over made program outputs and a made
results file: each row's verdict against its aim and its recorded figure (met, missed, worse
than recorded beyond 5%, new), a label matched without its aim, and --record writing the run's
figures with the recorded ones moved to "before", keeping the rows and text it did not touch."""
import os
import subprocess
import sys

import kxcheck

TABLE = kxcheck.fixture("tools", "bench_table.py")

OUTPUTS = {
    "bench_a": "Running bench_a.exe\n\n"
               "time per operation                     ours ns  baseline ns    ratio\n"
               "steady row (aim < 2)                     10.00         10.00     1.00\n"
               "slower row (aim < 2)                     12.00         10.00     1.20\n"
               "missing row (aim: under 1.5)             31.00         10.00     3.10\n"
               "a | bar row                              10.00         10.00     1.00\n"
               "\nno ratio: unrun row (aim < 2)\n",
    "bench_b": "time per operation                     ours ns  baseline ns    ratio\n"
               "fresh row (aim < 1.2)                    11.00         10.00     1.10\n",
}

RESULTS = """# Ratios

Text kept as it stands.

| benchmark | row | recorded | before |
|---|---|---|---|
| bench_a | steady row | 0.96 | 1.50 |
| bench_a | slower row | 1.10 | - |
| bench_a | missing row | 3.20 | 2.00 |
| bench_a | a \\| bar row | 1.00 | - |
| bench_a | unrun row | 0.50 | 0.40 |
| bench_z | untouched row | 7.00 | 8.00 |

A closing line.
"""


def run(folder, *options):
    result = subprocess.run([sys.executable, TABLE, *options, folder], stdout=subprocess.PIPE,
                            stderr=subprocess.STDOUT, text=True)
    return result.returncode, result.stdout


def row_of(out, label):
    return next((line for line in out.splitlines() if f" {label} " in line), "")


checks = kxcheck.Checks()
with kxcheck.temp_dir() as temp:
    folder = os.path.join(temp, "bench-results")
    os.makedirs(folder)
    for name, text in OUTPUTS.items():
        with open(os.path.join(folder, name + ".txt"), "w", encoding="utf-8") as f:
            f.write(text)
    results = os.path.join(temp, "results.md")
    with open(results, "w", encoding="utf-8") as f:
        f.write(RESULTS)

    code, out = run(folder, "--partial", "--results", results)
    checks.equal(f"a partial run without a pair's ratio exits 0:\n{out}", code, 0)
    cases = [
        # label, recorded shown, verdict (None: no verdict word at the row's end)
        ("steady row", "0.96", "met"),  # 4% above the recorded: a load's noise
        ("slower row", "1.10", "worse than recorded"),  # 9% above, though it meets its aim
        ("missing row", "3.20", "missed"),  # better than recorded, above its aim
        ("a | bar row", "1.00", None),  # no aim given
        ("fresh row", "new", "met"),
    ]
    for label, recorded, said in cases:
        line = row_of(out, label)
        checks.true(f"{label}: recorded {recorded}, verdict {said}:\n{line or out}",
                    line and recorded in line.split() and
                    (line.endswith(said) if said else line.endswith("none given")))
    checks.true(f"the summary counts the verdicts:\n{out}",
                "6 ratios, 2 missing their aims, 1 worse than recorded, 1 new to" in out)
    code, out = run(folder, "--results", results)
    checks.equal(f"a full run with a pair lacking a ratio exits 1:\n{out}", code, 1)

    code, out = run(folder, "--partial", "--record", "--results", results)
    checks.equal(f"--record exits 0:\n{out}", code, 0)
    with open(results, encoding="utf-8") as f:
        written = f.read()
    for line in ["| bench_a | steady row | 1.00 | 0.96 |", "| bench_a | slower row | 1.20 | 1.10 |",
                 "| bench_a | missing row | 3.10 | 3.20 |", "| bench_a | a \\| bar row | 1.00 | 1.00 |",
                 "| bench_a | unrun row | 0.50 | 0.40 |", "| bench_z | untouched row | 7.00 | 8.00 |",
                 "| bench_b | fresh row | 1.10 | - |", "Text kept as it stands.", "A closing line."]:
        checks.true(f"the recorded file holds '{line}':\n{written}", line in written.splitlines())
    checks.true(f"a new row goes at the table's end:\n{written}",
                written.index("untouched row") < written.index("fresh row") < written.index("A closing line."))
    code, out = run(folder, "--partial", "--results", results)
    checks.true(f"after recording, every row is at its recorded figure:\n{out}",
                "0 worse than recorded, 0 new to" in out)
checks.done()
