#!/usr/bin/env python3
"""The closing table of ./kx bench: every ratio the benchmark programs printed, beside its aim
and whether the run met it. A program's ratio tables (bench/bench_ratio.h prints them) each
start with a heading such as "time per operation  ours ns  baseline ns  ratio", then one row
"LABEL OURS BASELINE RATIO" a pair; a label names its aim as "(aim: under 1.5)" or
"(aim < 1.5)". A line "no ratio: LABEL" names a pair whose runs gave no time. RESULTS is the
folder of the programs' outputs, one NAME.txt each; a program that printed no ratio table is
named below the table.

The exit is 1 when a program printed no ratio table, or (without --partial, which a run given
a filter of its benchmarks passes) a pair got no ratio; a ratio that misses its aim is shown,
not failed."""
import os
import re
import sys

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
        return "MISSED"
    value = float(bound["value"])
    if bound["op"] in ("under", "below", "<"):
        return "met" if ratio < value else "MISSED"
    if bound["op"] in ("at most", "<="):
        return "met" if ratio <= value else "MISSED"
    if bound["op"] in ("over", "above", ">"):
        return "met" if ratio > value else "MISSED"
    return "met" if ratio >= value else "MISSED"


def main(results, partial):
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
    if table:
        width = min(max(len(r[1]) for r in table), 72)
        print(f"\n{'benchmark':<22} {'ratio':<{width}} {'ours/base':>9}  aim")
        for bench, label, ratio, aim, met in table:
            shown = f"{ratio:>9.2f}" if ratio is not None else f"{'no run':>9}"
            print(f"{bench:<22} {label:<{width}} {shown}  {aim}{'  ' + met if met else ''}")
        missed = sum(1 for r in table if r[4] == "MISSED")
        without = sum(1 for r in table if r[3] == "none given")
        print(f"\n{len(table)} ratios, {missed} missing their aims, {without} without an aim")
    else:
        print("no ratios were printed")
    for name in silent:
        print(f"{name}: no ratio table printed")
    no_run = [r for r in table if r[2] is None]
    return 1 if silent or (no_run and not partial) else 0


if __name__ == "__main__":
    args = sys.argv[1:]
    partial = "--partial" in args
    args = [a for a in args if a != "--partial"]
    if len(args) != 1:
        sys.exit("usage: bench_table.py [--partial] RESULTS")
    sys.exit(main(args[0], partial))
