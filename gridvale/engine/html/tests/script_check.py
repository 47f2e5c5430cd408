"""The client-script library on the Linux side: gvtool writes library files, node checks
and runs them with the probes of script_probes.js (formatters, regional settings, a row
edited and posted back)."""
import os
import shutil
import subprocess
import sys

import kxcheck

HERE = os.path.dirname(os.path.abspath(__file__))
REPORT = ("release 17;\ngridvale(units=1 processing=0)\n"
          "header(height=0) detail(height=20) summary(height=0) footer(height=0)\n"
          "table(column=(type=long name=a dbname=\"a\"))\ndata(1)\n")


def node():
    path = shutil.which("node") or ("/usr/bin/node" if os.path.exists("/usr/bin/node") else None)
    if not path:
        print("FAILED: node is missing: install Debian's nodejs to run the client-script check")
        sys.exit(1)
    return path


def run_node(node_path, *args):
    proc = subprocess.run([node_path, *args], stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=120)
    return proc.returncode, proc.stdout.decode("utf-8", "replace")


def main():
    node_path = node()
    checks = kxcheck.Checks()
    with kxcheck.temp_dir() as tmp:
        report = os.path.join(tmp, "r.srd")
        with open(report, "w") as f:
            f.write(REPORT)
        cases = {"all.js": (15, 3), "all_plain.js": (15, 0), "number.js": (4, 0), "datetime.js": (2, 0)}
        args = [kxcheck.windows_path(report)]
        for name, (groups, options) in cases.items():
            args += ["--script-library", kxcheck.windows_path(os.path.join(tmp, name)), str(groups), str(options)]
        args += ["--script-library", "", "1", "0"]
        _, out = kxcheck.run("gvtool", *args)
        checks.equal("gvtool answers", out.split("\n")[:5], ["1 0"] * 4 + ["1 -3"])
        for name in cases:
            path = os.path.join(tmp, name)
            with open(path, "rb") as f:
                data = f.read()
            checks.true(f"{name} is ASCII", all(b < 0x80 for b in data))
            checks.true(f"{name} has no GV_LogTen", b"GV_LogTen" not in data)
            code, text = run_node(node_path, "--check", path)
            checks.equal(f"node --check {name}: {text}", code, 0)
        with open(os.path.join(tmp, "number.js"), "rb") as f:
            number = f.read()
        checks.true("the number library holds no CommonClass", b"HTGV_GridvaleClass" not in number)

        # The whole library with the probes, run in node.
        runner = os.path.join(tmp, "run.js")
        with open(runner, "w") as f:
            f.write("const fs = require('fs'); const vm = require('vm');\n"
                    "vm.runInThisContext(fs.readFileSync(process.argv[2], 'latin1'));\n"
                    "vm.runInThisContext(fs.readFileSync(process.argv[3], 'utf8'));\n"
                    "const failed = gvScriptProbeFailures();\n"
                    "console.log(JSON.stringify({count: gvScriptProbes().length, failed: failed}));\n")
        code, text = run_node(node_path, runner, os.path.join(tmp, "all.js"), os.path.join(HERE, "script_probes.js"))
        checks.equal(f"the probes ran: {text}", code, 0)
        if code == 0:
            import json
            result = json.loads(text.strip().splitlines()[-1])
            checks.true("the probes reached the page object", result["count"] >= 26)
            for failure in result["failed"]:
                checks.true(failure, False)
        positions(node_path, checks, tmp)
    checks.done()


# POS and LASTPOS on both sides: the server's evaluate and the library's functions.
POSITIONS = [("pos", "abc", ""), ("pos", "", "a"), ("pos", "abcabc", "c"), ("pos", "abcabc", "c", 4),
             ("pos", "abc", "", 2), ("pos", "abc", "a", 9), ("lastpos", "abc", ""), ("lastpos", "", "x"),
             ("lastpos", "abcabc", "c"), ("lastpos", "abcabc", "bc", 5), ("lastpos", "abc", "a", 0)]


def positions(node_path, checks, tmp):
    def literal(v):
        return str(v) if isinstance(v, int) else '"' + v + '"'
    args = [kxcheck.windows_path(os.path.join(tmp, "r.srd"))]
    for name, *operands in POSITIONS:
        expr = name + "(" + ", ".join(literal(v) for v in operands) + ")"
        args += ["--describe", "evaluate('" + expr.replace('"', '~"') + "', 1)"]
    _, out = kxcheck.run("gvtool", *args)
    server = out.strip().splitlines()
    runner = os.path.join(tmp, "positions.js")
    calls = ["GV_" + ("Pos" if name == "pos" else "LastPos") + "(" + ", ".join(literal(v) for v in ops) + ")"
             for name, *ops in POSITIONS]
    with open(runner, "w") as f:
        f.write("const fs = require('fs'); const vm = require('vm');\n"
                "vm.runInThisContext(fs.readFileSync(process.argv[2], 'latin1'));\n"
                "console.log(JSON.stringify([" + ", ".join(calls) + "].map(String)));\n")
    code, text = run_node(node_path, runner, os.path.join(tmp, "all.js"))
    checks.equal(f"the positions ran: {text}", code, 0)
    if code != 0:
        return
    import json
    client = json.loads(text.strip().splitlines()[-1])
    for i, (name, *operands) in enumerate(POSITIONS):
        label = f"{name}{tuple(operands)}"
        checks.equal(f"{label} on the server and the client", server[i] if i < len(server) else None,
                     client[i])


if __name__ == "__main__":
    main()
