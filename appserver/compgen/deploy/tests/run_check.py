"""The exposure tool's entry as the component generator calls it, against a Java stub of the
tool: javac compiles a stub ExposeKXComponent in the package the generator names, and the
descriptor javap -s gives for its ProcessExposing is the signature the generator sent to the
stand-in Java VM (its log, written while the run tests expose a web service)."""
import os
import shutil
import subprocess

import kxcheck
from kxcheck import Checks, temp_dir, windows_path

checks = Checks()

STUB = """package com.talvern.korvexstudio.wst.ravivovoz;

public class ExposeKXComponent {
    public static String ProcessExposing(String host, int port, String login, String password,
                                         String component, String webApplication, String service) {
        return host + ":" + port + "/" + webApplication + "/" + service + " " + component;
    }
}
"""

if not shutil.which("javac") or not shutil.which("javap"):
    print("SKIP: javac and javap are not installed (tools/setup/setup.sh installs openjdk-17-jdk-headless)")
    raise SystemExit(0)

with temp_dir() as folder:
    log = os.path.join(folder, "jvm.log")
    env = dict(os.environ, KX_JVMFAKE_LOG=windows_path(log))
    proc = subprocess.run([kxcheck.WINE_RUN, os.path.join(kxcheck.BIN, "kxcompgen_run_tests.exe"),
                           "--gtest_filter=Run.ExposureAsksTheToolForEachWebServiceAndReportsItsAnswer"],
                          env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=120)
    checks.equal("the exposure test passes", proc.returncode, 0)
    with open(log, encoding="utf-8-sig", errors="replace") as f:
        lines = f.read().splitlines()
    found = [line.split(" ", 1)[1] for line in lines if line.startswith("FindClass ")]
    methods = [line.split(" ")[1:] for line in lines if line.startswith("GetStaticMethodID ")]
    checks.true("the generator looked the class and method up: %r" % lines[:3], bool(found) and bool(methods))
    if found and methods:
        class_path, (method, signature) = found[-1], methods[-1]
        source = os.path.join(folder, "java", *class_path.split("/")) + ".java"
        os.makedirs(os.path.dirname(source))
        with open(source, "w") as f:
            f.write(STUB)
        classes = os.path.join(folder, "classes")
        compiled = subprocess.run(["javac", "-d", classes, source], stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        checks.equal("javac compiles the stub: %s" % compiled.stdout.decode(errors="replace"), compiled.returncode, 0)
        shown = subprocess.run(["javap", "-s", "-cp", classes, class_path.replace("/", ".")],
                               stdout=subprocess.PIPE, stderr=subprocess.STDOUT).stdout.decode(errors="replace")
        out = shown.splitlines()
        descriptors = [out[i + 1].strip()[len("descriptor: "):] for i, line in enumerate(out[:-1])
                       if (" " + method + "(") in line]
        checks.equal("the stub's descriptor of %s is the one sent" % method, descriptors, [signature])
        # Each call passes as many arguments as the descriptor has parameters.
        calls = [line[len("call "):].split("|") for line in lines if line.startswith("call ")]
        checks.true("calls were sent", bool(calls))
        checks.true("seven arguments a call: %r" % calls, all(len(call) == 7 for call in calls))
checks.done()
