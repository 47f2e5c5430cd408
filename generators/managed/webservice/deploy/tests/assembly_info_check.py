"""The assembly information a web-service build hands the translator, compiled on the Linux
side: the deployment tests leave the translator's view of AssemblyInfo.cs (values with
quotes, backslashes, a line break and a percent sign); mcs compiles it with a probe, and the
probe, run under mono, reads every attribute back, which must be the value as it was set."""
from kxcheck import Checks, temp_dir
from managed_checks import assembly_info, assembly_probe


def main():
    checks = Checks()
    with temp_dir() as folder:
        values = assembly_info(checks, folder, "kxwsgen_deployment_tests", assembly_probe())
        if values is not None:
            checks.equal("product", values.get("product"), 'Shop "Pro"')
            checks.equal("company", values.get("company"), "C:\\Corp\\")
            checks.equal("description", values.get("description"), "two\r\nlines")
            checks.equal("copyright", values.get("copyright"), "\u00a9 2027 100%")
            checks.equal("assembly version", values.get("version"), "2.3.4.5")
            checks.equal("file version", values.get("file"), "1.0.0.1")
            checks.equal("informational version", values.get("informational"), "1.0.0.1")
    checks.done()


if __name__ == "__main__":
    main()
