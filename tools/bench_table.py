#!/usr/bin/env python3
"""The closing table of ./kx bench: every ratio the benchmark programs printed, beside the
figure bench/results.md records for it and its aim, and its verdict. A program's ratio tables
(bench/bench_ratio.h prints them) each start with a heading such as "time per operation
ours ns  baseline ns  ratio", then one row "LABEL OURS BASELINE RATIO" a pair; a label names its
aim as "(aim: under 1.5)" or "(aim < 1.5)". A line "no ratio: LABEL" names a pair whose runs gave no time. RESULTS is the
folder of the programs' outputs, one NAME.txt each; a program that printed no ratio table is
named below the table.

Each row's verdict: "met" or "missed" (its aim), or "worse than recorded" when the ratio exceeds
the figure bench/results.md records for the same program and label (the label without its aim)
by more than 5%, a loaded machine's noise; a row the file does not hold is "new". The file is a
Markdown table of the program, the label, the recorded figure and the one before it ("-" where
none is known); --record writes the run's ratios into it as the recorded figures, the figures
they replace moving to "before", and keeps the rows and text the run did not touch; --results
FILE reads (and records into) another file.

The exit is 1 when a program printed no ratio table, or (without --partial, which a run given
a filter of its benchmarks passes) a pair got no ratio; a ratio that misses its aim or is worse
than recorded is shown, not failed."""
import os
import re
import sys

RESULTS_FILE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "bench", "results.md")
WORSE = 1.05  # a ratio above the recorded one by more than this factor is worse than recorded
RESULTS_HEADING = "| benchmark | row | recorded | before |"

NUMBER = r"(?:[\d.]+|inf|nan|-nan\S*)"
HEADING = re.compile(r"^\S.*\s+ours \S+\s+baseline \S+\s+ratio\s*$")
ROW = re.compile(rf"^(?P<label>.*\S)\s+(?P<ours>{NUMBER})\s+(?P<base>{NUMBER})\s+(?P<ratio>{NUMBER})\s*$")
NO_RATIO = re.compile(r"^no ratio: (?P<label>.*\S)\s*$")
AIM = re.compile(r"\s*\(aim:?\s*(?P<aim>[^)]*)\)")
BOUND = re.compile(r"^(?P<op>under|below|at most|<=|<|over|above|at least|>=|>)\s*(?P<value>[\d.]+)")


def ratio_of(text):
    try:
        return float(text)
    except ValueError:
        return float("nan")


def rows(path):
    """Whether one program's output has a ratio table, and (label, ratio) of each of its
    rows; the ratio is None for a pair that has none."""
    found = []
    tables = 0
    in_table = False
    with open(path, encoding="utf-8", errors="replace") as f:
        for line in f:
            line = line.rstrip("\r\n")
            no_ratio = NO_RATIO.match(line)
            if no_ratio:
                found.append((no_ratio["label"], None))
                continue
            if HEADING.match(line):
                tables += 1
                in_table = True
                continue
            if not in_table:
                continue
            match = ROW.match(line)
            if match:
                found.append((match["label"], ratio_of(match["ratio"])))
            elif line.strip():
                in_table = False
    return tables > 0, found


def verdict(aim, ratio):
    bound = BOUND.match(aim.strip())
    if not bound:
        return ""
    if ratio is None or ratio != ratio:
        return "missed"
    value = float(bound["value"])
    if bound["op"] in ("under", "below", "<"):
        return "met" if ratio < value else "missed"
    if bound["op"] in ("at most", "<="):
        return "met" if ratio <= value else "missed"
    if bound["op"] in ("over", "above", ">"):
        return "met" if ratio > value else "missed"
    return "met" if ratio >= value else "missed"


def key(bench, label):
    """What a row of the run and a row of the results file are matched by: the program and the
    label without its aim, its spaces folded."""
    return bench.strip(), " ".join(AIM.sub("", label).split())


def cells(line):
    """The cells of a Markdown table line ("\\|" is a bar inside a cell), or None for another
    line."""
    line = line.strip()
    if not line.startswith("|") or not line.endswith("|") or len(line) < 2:
        return None
    parts = re.split(r"(?<!\\)\|", line[1:-1])
    return [p.strip().replace("\\|", "|") for p in parts]


def figure(text):
    try:
        value = float(text)
    except ValueError:
        return None
    return value if value == value else None


def read_results(path):
    """The lines of the results file and, by key, (line index, recorded, before) of each row of
    its table; an absent file has none."""
    if not os.path.exists(path):
        return [], {}
    with open(path, encoding="utf-8") as f:
        lines = f.read().splitlines()
    recorded = {}
    for at, line in enumerate(lines):
        row = cells(line)
        if not row or len(row) < 3 or row[0] == "benchmark" or set("".join(row)) <= set("-: "):
            continue
        recorded[key(row[0], row[1])] = (at, figure(row[2]), figure(row[3]) if len(row) > 3 else None)
    return lines, recorded


def shown_figure(value):
    return "-" if value is None else f"{value:.2f}"


def results_line(bench, label, recorded, before):
    label = label.replace("|", "\\|")
    return f"| {bench} | {label} | {shown_figure(recorded)} | {shown_figure(before)} |"


def record(path, lines, recorded, table):
    """Writes the run's ratios into the results file: a row already there takes the run's figure
    as recorded and its recorded one as before; a new row goes at the table's end."""
    lines = list(lines)
    if not any(cells(line) and cells(line)[0] == "benchmark" for line in lines):
        lines += ["# Benchmark ratios", "",
                  "The ratio (ours over baseline) each benchmark row recorded, and the one before it; "
                  "`tools/bench_table.py --record` writes them from a run.", "",
                  RESULTS_HEADING, "|---|---|---|---|"]
    end = max([at for at, _, _ in recorded.values()] + [i for i, line in enumerate(lines) if cells(line)]) + 1
    added = []
    written = 0
    for bench, label, ratio, _, _ in table:
        if ratio is None or ratio != ratio:
            continue
        k = key(bench, label)
        value = round(ratio, 2)
        if k in recorded:
            at, old, _ = recorded[k]
            lines[at] = results_line(k[0], k[1], value, old)
        else:
            added.append(results_line(k[0], k[1], value, None))
            recorded[k] = (None, value, None)
        written += 1
    lines[end:end] = added
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")
    return written


def judged(bench, label, ratio, aim, recorded):
    """The figure the results file records for the row (None for a row it does not hold) and
    the row's verdict: "worse than recorded", else the aim's "met" or "missed" (empty for a
    row without an aim)."""
    entry = recorded.get(key(bench, label))
    then = entry[1] if entry else None
    if ratio is not None and ratio == ratio and then is not None and ratio > then * WORSE:
        return then, "worse than recorded"
    return then, verdict(aim, ratio)


def shown_path(path):
    return "bench/results.md" if os.path.abspath(path) == os.path.abspath(RESULTS_FILE) else path


def main(results, partial, results_file=RESULTS_FILE, record_run=False):
    table = []
    silent = []
    for name in sorted(os.listdir(results)):
        if not name.endswith(".txt"):
            continue
        has_table, found = rows(os.path.join(results, name))
        if not has_table:
            silent.append(name[:-4])
        for label, ratio in found:
            aim = AIM.search(label)
            aim_text = aim["aim"].strip() if aim else "none given"
            shown = AIM.sub("", label).strip()
            table.append((name[:-4], shown, ratio, aim_text, verdict(aim_text, ratio)))
    lines, recorded = read_results(results_file)
    if table:
        width = min(max(len(r[1]) for r in table), 72)
        print(f"\n{'benchmark':<22} {'ratio':<{width}} {'ours/base':>9} {'recorded':>8}  aim")
        worse = new_rows = 0
        for bench, label, ratio, aim, _ in table:
            then, said = judged(bench, label, ratio, aim, recorded)
            new = key(bench, label) not in recorded
            worse += said == "worse than recorded"
            new_rows += new
            shown = f"{ratio:>9.2f}" if ratio is not None else f"{'no run':>9}"
            then_shown = "new" if new else f"{then:.2f}" if then is not None else "-"
            print(f"{bench:<22} {label:<{width}} {shown} {then_shown:>8}  {aim}{'  ' + said if said else ''}")
        missed = sum(1 for r in table if r[4] == "missed")
        without = sum(1 for r in table if r[3] == "none given")
        print(f"\n{len(table)} ratios, {missed} missing their aims, {worse} worse than recorded, {new_rows} new to "
              f"{shown_path(results_file)}, {without} without an aim")
    else:
        print("no ratios were printed")
    for name in silent:
        print(f"{name}: no ratio table printed")
    if record_run and table:
        written = record(results_file, lines, recorded, table)
        print(f"{written} ratios recorded in {shown_path(results_file)}")
    no_run = [r for r in table if r[2] is None]
    return 1 if silent or (no_run and not partial) else 0


USAGE = "usage: bench_table.py [--partial] [--record] [--results FILE] RESULTS"

if __name__ == "__main__":
    args = sys.argv[1:]
    options = {"--partial": False, "--record": False}
    results_file = RESULTS_FILE
    folders = []
    while args:
        arg = args.pop(0)
        if arg in options:
            options[arg] = True
        elif arg == "--results" and args:
            results_file = args.pop(0)
        elif arg.startswith("--results="):
            results_file = arg.split("=", 1)[1]
        elif arg.startswith("--"):
            sys.exit(USAGE)
        else:
            folders.append(arg)
    if len(folders) != 1:
        sys.exit(USAGE)
    sys.exit(main(folders[0], options["--partial"], results_file, options["--record"]))
