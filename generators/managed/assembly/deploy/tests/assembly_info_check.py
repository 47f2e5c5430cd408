"""The assembly information an assembly build hands the translator, compiled on the Linux side:
the deployment test leaves the translator's view of AssemblyInfo.cs (values with quotes,
backslashes, a line break and a percent sign; three different versions; partially trusted
callers allowed); mcs compiles it with a probe, and the probe, run under mono, reads every
attribute back, which must be the value as it was set."""
import os
import shutil
import subprocess
from urllib.parse import unquote

from kxcheck import Checks, run, temp_dir, windows_path

PROBE = r"""
using System;
using System.Reflection;
using System.Security;
class Probe {
  static string Text<T>(Assembly a, Func<T, string> value) where T : Attribute {
    object[] found = a.GetCustomAttributes(typeof(T), false);
    return found.Length == 1 ? Uri.EscapeDataString(value((T)found[0])) : "<" + found.Length + ">";
  }
  static void Main() {
    Assembly a = typeof(Probe).Assembly;
    Console.WriteLine("description=" + Text<AssemblyDescriptionAttribute>(a, x => x.Description));
    Console.WriteLine("company=" + Text<AssemblyCompanyAttribute>(a, x => x.Company));
    Console.WriteLine("product=" + Text<AssemblyProductAttribute>(a, x => x.Product));
    Console.WriteLine("copyright=" + Text<AssemblyCopyrightAttribute>(a, x => x.Copyright));
    Console.WriteLine("file=" + Text<AssemblyFileVersionAttribute>(a, x => x.Version));
    Console.WriteLine("informational=" + Text<AssemblyInformationalVersionAttribute>(a, x => x.InformationalVersion));
    Console.WriteLine("version=" + a.GetName().Version);
    Console.WriteLine("partial=" + a.GetCustomAttributes(typeof(AllowPartiallyTrustedCallersAttribute), false).Length);
  }
}
"""


def main():
    checks = Checks()
    if not shutil.which("mcs") or not shutil.which("mono"):
        print("SKIP: mcs and mono are not installed")
        return
    with temp_dir() as folder:
        os.environ["KX_ASSEMBLYINFO_DIR"] = windows_path(folder)
        run("kxasmgen_deployment_tests", "--gtest_filter=*BuildAssemblyRunsTranslatorAndCompilerThenCleansUp")
        info = os.path.join(folder, "AssemblyInfo.cs")
        checks.true("AssemblyInfo.cs left by the test", os.path.exists(info))
        if os.path.exists(info):
            checks.true("written as UTF-16 with its mark", open(info, "rb").read(2) == b"\xff\xfe")
            probe = os.path.join(folder, "probe.cs")
            with open(probe, "w", encoding="utf-8") as f:
                f.write(PROBE)
            exe = os.path.join(folder, "probe.exe")
            built = subprocess.run(["mcs", "-nologo", "-out:" + exe, info, probe], capture_output=True, text=True)
            checks.equal("mcs: " + built.stdout + built.stderr, built.returncode, 0)
            if built.returncode == 0:
                ran = subprocess.run(["mono", exe], capture_output=True, text=True)
                got = dict(line.split("=", 1) for line in ran.stdout.splitlines() if "=" in line)
                values = {key: unquote(value) for key, value in got.items()}
                checks.equal("product", values.get("product"), 'Shop "Pro"')
                checks.equal("company", values.get("company"), "C:\\Corp\\")
                checks.equal("description", values.get("description"), "two\r\nlines")
                checks.equal("copyright", values.get("copyright"), "\u00a9 2027 100%")
                checks.equal("assembly version", values.get("version"), "2.3.4.5")
                checks.equal("file version", values.get("file"), "3.0.0.7")
                checks.equal("informational version", values.get("informational"), "4.1.0.0")
                checks.equal("partially trusted callers allowed", values.get("partial"), "1")
    checks.done()


if __name__ == "__main__":
    main()
