#!/usr/bin/env python3
"""The stubs against their IDL: omniidl parses ocelin.idl, and a back end of its own
(idl/ocelin_wire.py) lists every operation's parameter and result types. Each operation is
then called once through kxdevhost --ocl stub with an argument of each in type: its
request's logged arguments must have the IDL's types in the IDL's order, and a reply
scripted from the result and out types must print as the result and out values. Last,
every operation gets replies of wrong types, cut short, with lengths of 2^32 - 1, statuses
and exception ids: each call ends in a result or an exception line, the program never
crashes, and the ORB's trace shows every block it allocated freed again."""
import collections
import json
import os
import random
import subprocess
import sys

import kxcheck

IDL = kxcheck.fixture("include", "kxoclclient", "ocelin.idl")
BACK_END = os.path.join(os.path.dirname(os.path.abspath(__file__)), "idl")
STUBS = {"Ocelin::Management": "mgmt", "Ocelin::Repository": "repo", "SessionManager::Manager": "manager",
         "SessionManager::Session": "session"}

checks = kxcheck.Checks()


def operations():
    env = dict(os.environ, PYTHONDONTWRITEBYTECODE="1")
    proc = subprocess.run(["omniidl", "-p", BACK_END, "-b", "ocelin_wire", IDL], capture_output=True, text=True,
                          env=env)
    if proc.returncode != 0:
        raise AssertionError("omniidl does not parse ocelin.idl:\n" + proc.stderr)
    return [json.loads(line) for line in proc.stdout.splitlines() if line.strip()]


# ---- In arguments: what kxdevhost is given and what the request must log.

def argument(t):
    """(kxdevhost arguments, logged TYPE:VALUE tokens; None as a value: any)."""
    kind = t["kind"]
    if kind == "interface":
        return ["object:x"], [("object", None)]
    if kind == "base" and t.get("param") == "password":
        # A password is sent as a secret and never logged.
        return ["string:v\\sw"], [("string", "string:***")]
    if kind == "base":
        sample = {"string": ("string:v\\sw", "string:v\\sw"), "long": ("long:-3", "long:-3"),
                  "ulong": ("ulong:7", "ulong:7"), "boolean": ("boolean:1", "boolean:1"),
                  "object": ("object:x", None)}[t["base"]]
        return [sample[0]], [(t["base"], sample[1])]
    if kind == "sequence":
        element = t["element"]
        if element["kind"] == "base" and element["base"] == "octet":
            return ["octets:2:0aff"], [("octets", "octets:2:0aff")]
        if element["kind"] == "base" and element["base"] == "string":
            return ["list:a|b"], [("ulong", "ulong:2"), ("string", "string:a"), ("string", "string:b")]
        if element["kind"] == "struct" and [m["base"] for m in element["members"]] == ["string", "string"]:
            return ["props:n=v|m=w"], [("ulong", "ulong:2")] + [("string", "string:" + s) for s in "nvmw"]
    if kind == "struct":
        args, logged = [], []
        for m in t["members"]:
            a, l = argument(m)
            args += a
            logged += l
        return args, logged
    raise AssertionError(f"no sample argument of {t}")


# ---- Replies: a value of each result or out type, and how kxdevhost prints it.

def reply(t, letters=None):
    kind = t["kind"]
    if kind == "base":
        if t["base"] == "string":
            return [f"string:{next(letters) if letters else 'r'}"]
        return [{"long": "long:5", "ulong": "ulong:5", "boolean": "boolean:1", "object": "object:o"}[t["base"]]]
    if kind == "interface":
        return ["object:o"]
    if kind == "sequence":
        element = t["element"]
        if element["kind"] == "base" and element["base"] == "octet":
            return ["octets:2:abcd"]
        return ["ulong:1"] + reply(element, iter("abcdef") if element["kind"] == "struct" else None)
    if kind == "struct":
        letters = iter("abcdef")
        return [v for m in t["members"] for v in reply(m, letters)]
    raise AssertionError(f"no reply of {t}")


PRINTED = {"string": "string:r", "long": "long:5", "boolean": "boolean:1", "object": "object:1",
           "SessionManager::Session": "object:1", "CORBA::Object": "object:1", "Ocelin::List": "list:r", "Ocelin::View": "view:[r]",
           "Ocelin::Properties": "props:a=b", "Ocelin::ComponentModelSet": "models:a=b",
           "Ocelin::Data": "octets:2:abcd", "Ocelin::ComponentModelInfo": "info:1|a|b|c"}


def printed(t):
    return PRINTED[t["name"]]


def logged_requests(log):
    with open(log, encoding="utf-8", errors="replace") as f:
        return [line.rstrip("\n") for line in f if not line.startswith(("log ", "orb "))]


def run_host(folder, script, calls, trace=False):
    script_path = os.path.join(folder, "script.txt")
    log_path = os.path.join(folder, "orb.log")
    with open(script_path, "w", encoding="utf-8") as f:
        f.write(script)
    open(log_path, "w").close()
    os.environ["KX_OCLORB_SCRIPT"] = kxcheck.windows_path(script_path)
    os.environ["KX_OCLORB_LOG"] = kxcheck.windows_path(log_path)
    os.environ["KX_OCLORB_TRACE"] = "1" if trace else "0"
    args = []
    for call in calls:
        args += ["--ocl", "stub"] + call
    code, out = kxcheck.run("kxdevhost", *args, check=False, timeout=600)
    return code, out.splitlines(), log_path


def wire_types(ops, folder):
    """Each operation called once: its request's arguments and its printed values."""
    for group in (("Ocelin::Management", "Ocelin::Repository", "SessionManager::Manager"),
                  ("SessionManager::Session",)):
        chosen = [op for op in ops if op["interface"] in group]
        script = ""
        calls, expected_log, expected_out = [], [], []
        for op in chosen:
            values = reply(op["result"]) if op["result"]["name"] != "void" else []
            for t in op["out"]:
                values += reply(t)
            script += f"{op['operation']}={' '.join(values)}\n"
            args, logged = [], []
            for t in op["in"]:
                a, l = argument(t)
                args += a
                logged += l
            calls.append([STUBS[op["interface"]], op["operation"]] + args)
            expected_log.append((op["operation"], logged))
            lines = []
            if op["result"]["name"] != "void":
                lines.append("result " + printed(op["result"]))
            lines += ["out " + printed(t) for t in op["out"]]
            expected_out.append((op["operation"], lines))
        code, out, log = run_host(folder, script, calls)
        checks.equal(f"{group[0]}...: exit code", code, 0)
        requests = logged_requests(log)
        checks.equal(f"{group[0]}...: one request per operation", len(requests), len(chosen))
        for (name, logged), line in zip(expected_log, requests):
            tokens = line.split(" ")
            checks.equal(f"{name}: the request's name", tokens[0], name)
            got = [tuple(tok.split(":", 1)) for tok in tokens[1:]]
            checks.equal(f"{name}: argument types in the IDL's order", [g[0] for g in got], [w[0] for w in logged])
            checks.equal(f"{name}: argument values", [tokens[1 + i] for i, w in enumerate(logged) if w[1]],
                         [w[1] for w in logged if w[1]])
        at = 0
        for name, lines in expected_out:
            checks.equal(f"{name}: printed result and out values", out[at:at + len(lines)], lines)
            at += len(lines)
        checks.equal(f"{group[0]}...: nothing more printed", out[at:], [])


# ---- Fuzz.

def fuzz_reply(op, rng):
    """A reply line's values: mostly broken forms of the right reply."""
    right = (reply(op["result"]) if op["result"]["name"] != "void" else []) + [v for t in op["out"] for v in reply(t)]
    ids = op["raises"] + ["IDL:Ocelin/Other:1.0", "x" * 300, ""]
    kind = rng.randrange(9)
    if kind == 0:
        # Values of the wrong types.
        pool = ["long:1", "ulong:2", "boolean:1", "string:s", "object:o", "octets:1:ff", "short:3", "double:1.5"]
        return " ".join(rng.choice(pool) for _ in range(rng.randrange(1, 5)))
    if kind == 1:
        # The right reply cut short.
        return " ".join(right[:rng.randrange(len(right))]) if right else "long:1"
    if kind == 2:
        # Every length the longest.
        return " ".join("ulong:4294967295" if v.startswith("ulong:") else
                        "octets:4294967295:ab" if v.startswith("octets:") else v for v in right) or "ulong:4294967295"
    if kind == 3:
        return "octets:3:abc" if rng.randrange(2) else "octets:2:zz00"
    if kind == 4:
        members = rng.choice(["", "string:m", "long:7 string:m", "long:7", "ulong:1"])
        return f"status=1 string:{rng.choice(ids) or 'x'} {members}".strip()
    if kind == 5:
        return f"status={rng.choice([2, 7, 18, 29, 29, 31, 99])}"
    if kind == 6:
        return f"stream={rng.choice([1, 7, 20, 29])}"
    if kind == 7:
        # A length that the reply does hold, with elements of another type.
        return "ulong:2 long:1 long:2"
    return " ".join(right)


def fuzz(ops, folder):
    rng = random.Random(93)
    rounds = 6
    for group in (("Ocelin::Management", "Ocelin::Repository", "SessionManager::Manager"),
                  ("SessionManager::Session",)):
        chosen = [op for op in ops if op["interface"] in group]
        script, calls = "", []
        for op in chosen:
            for _ in range(rounds):
                script += f"{op['operation']}={fuzz_reply(op, rng)}\n"
            args = [a for t in op["in"] for a in argument(t)[0]]
            calls += [[STUBS[op["interface"]], op["operation"]] + args] * rounds
        code, out, log = run_host(folder, script, calls, trace=True)
        checks.equal(f"fuzz {group[0]}...: exit code", code, 0)
        strange = [line for line in out if not line.startswith(("result ", "out ", "exception "))]
        checks.equal(f"fuzz {group[0]}...: only results, outs and exceptions", strange, [])
        raised = [line for line in out if line.startswith("exception ")]
        checks.true(f"fuzz {group[0]}...: the broken replies raise", len(raised) > len(chosen))
        names = {line.split(" ")[1] for line in raised}
        checks.true(f"fuzz {group[0]}...: every exception is named: {sorted(names)}",
                    all(n.startswith(("CORBA::", "Ocelin::")) for n in names))
        held = collections.Counter()
        with open(log, encoding="utf-8", errors="replace") as f:
            for line in f:
                if line.startswith("orb OclMemory__alloc "):
                    held[line.split(" ", 2)[2].strip()] += 1
                elif line.startswith("orb OclMemory__free "):
                    held[line.split(" ", 2)[2].strip()] -= 1
        checks.equal(f"fuzz {group[0]}...: blocks left allocated", {k: v for k, v in held.items() if v}, {})


def main():
    ops = operations()
    by_interface = collections.Counter(op["interface"] for op in ops)
    checks.equal("operations per interface", dict(by_interface),
                 {"Ocelin::Management": 29, "Ocelin::Repository": 42, "SessionManager::Session": 2,
                  "SessionManager::Manager": 2})
    with kxcheck.temp_dir() as folder:
        wire_types(ops, folder)
        fuzz(ops, folder)
    checks.done()


if __name__ == "__main__":
    sys.exit(main())
