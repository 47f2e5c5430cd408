"""The assembly information an assembly build hands the translator, compiled on the Linux side:
the deployment test leaves the translator's view of AssemblyInfo.cs (values with quotes,
backslashes, a line break and a percent sign; three different versions; partially trusted
callers allowed); mcs compiles it with a probe, and the probe, run under mono, reads every
attribute back, which must be the value as it was set."""
import shutil

from kxcheck import Checks, temp_dir
from managed_checks import assembly_info, assembly_probe

PROBE = assembly_probe(
    usings="using System.Security;\n",
    lines='    Console.WriteLine("partial=" + a.GetCustomAttributes(typeof(AllowPartiallyTrustedCallersAttribute), '
          'false).Length);\n')


def main():
    checks = Checks()
    if not shutil.which("mcs") or not shutil.which("mono"):
        print("SKIP: mcs and mono are not installed")
        return
    with temp_dir() as folder:
        values = assembly_info(checks, folder, "kxasmgen_deployment_tests", PROBE)
        if values is not None:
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
