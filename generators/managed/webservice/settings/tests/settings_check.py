"""The web-service configuration documents and the default permission set the settings tests
write, read on the Linux side: xmllint takes each document against the WSConfigs schema, the
escaped values read back as they were inserted, and every permission is one well-formed
IPermission element."""
import os
import subprocess
import xml.etree.ElementTree as ElementTree

from kxcheck import Checks, run, temp_dir, windows_path

SCHEMA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "wsconfigs.xsd")


def main():
    checks = Checks()
    with temp_dir() as folder:
        os.environ["KX_WSCFG_DIR"] = windows_path(folder)
        run("kxwsgen_settings_tests", "--gtest_filter=WSSettings.*")
        for name in ("two_libraries.xml", "escaped.xml"):
            path = os.path.join(folder, name)
            checks.true(name + " written", os.path.exists(path))
            if not os.path.exists(path):
                continue
            raw = open(path, "rb").read()
            checks.true(name + " has no byte-order mark", not raw.startswith(b"\xff\xfe"))
            # The document says utf-16; xmllint reads it once it carries its mark.
            marked = os.path.join(folder, "marked_" + name)
            with open(marked, "wb") as f:
                f.write(b"\xff\xfe" + raw)
            proc = subprocess.run(["xmllint", "--noout", "--schema", SCHEMA, marked], capture_output=True, text=True)
            checks.equal(name + " against the schema: " + proc.stderr.strip(), proc.returncode, 0)
            root = ElementTree.fromstring(raw.decode("utf-16-le").replace('encoding="utf-16"', ""))
            if name == "escaped.xml":
                checks.equal("server", root.findtext("IISServerAddress"), "<host>")
                checks.equal("application", root.findtext("AppName"), "a&b")
                checks.equal("code namespace", root.findtext("CodeNamespace"), "cns_a&b")
                checks.equal("assembly", root.findtext("RefAssemblies/string"), "bin/v\"d'.dll")
                first = root.find("NVOSettings/NVOSetting")
                checks.equal("library", first.findtext("LibraryName"), "c:\\R&D\\<lib>.kxl")
                checks.equal("service", first.findtext("WebServiceName"), 'Orders & "Co"')
                checks.equal("message", first.findtext("MethodSettings/MethodSetting/MessageName"), "Get<T>")
            else:
                names = [n.findtext("NVOName") for n in root.findall("NVOSettings/NVOSetting")]
                checks.equal("objects", names, ["n_orders", "n_stock"])
        permissions = os.path.join(folder, "permissions.txt")
        checks.true("permissions written", os.path.exists(permissions))
        if os.path.exists(permissions):
            lines = [l for l in open(permissions, "rb").read().decode("utf-16-le").split("\n") if l]
            checks.equal("permission count", len(lines), 15)
            for line in lines:
                proc = subprocess.run(["xmllint", "--noout", "-"], input=line, capture_output=True, text=True)
                checks.equal("well-formed: " + line[:60], proc.returncode, 0)
                element = ElementTree.fromstring(line)
                checks.equal("element of " + line[:60], element.tag, "IPermission")
                checks.equal("version of " + line[:60], element.get("version"), "1")
                checks.true("class of " + line[:60], ", Version=4.0.0.0, Culture=neutral, PublicKeyToken=" in
                            element.get("class", ""))
    checks.done()


if __name__ == "__main__":
    main()
