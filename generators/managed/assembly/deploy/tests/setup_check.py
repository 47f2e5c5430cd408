"""The assembly's setup package sources as the build worker rewrote them, compiled on the
Linux side: the package test builds a package over the fake WiX tools and leaves the rewritten
product template, the rewritten harvest of the assembly folder and that folder (bin) in
KX_SETUP_DIR; wixl compiles the two sources into an installer (the harvest's Windows
separators made "/" for it) and msiinfo shows the assembly folder's files in its File table,
the product's name (XML-escaped in the source), maker and version, and a product code of its
own."""
import os
import re
import shutil
import subprocess

import kxcheck
from kxcheck import Checks, temp_dir, windows_path

checks = Checks()

if not shutil.which("wixl") or not shutil.which("msiinfo"):
    print("SKIP: wixl and msiinfo are not installed (tools/setup/setup.sh installs wixl and msitools)")
    raise SystemExit(0)


def table(msi, name):
    """The rows of an installer table as lists of fields (its three heading lines dropped)."""
    out = subprocess.run(["msiinfo", "export", msi, name], stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    return [line.split("\t") for line in out.stdout.decode(errors="replace").splitlines()[3:]]


with temp_dir() as folder:
    env = dict(os.environ, KX_SETUP_DIR=windows_path(folder))
    proc = subprocess.run([kxcheck.WINE_RUN, os.path.join(kxcheck.BIN, "kxasmgen_setup_tests.exe"),
                           "--gtest_filter=AsSetupTest.APackageIsBuiltOverTheWixTools"],
                          env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=120)
    checks.equal("the package test passes: " + proc.stdout.decode(errors="replace")[-2000:], proc.returncode, 0)
    source = os.path.join(folder, "nvoassembly.wxs")
    harvest = os.path.join(folder, "productlist.wxs")
    checks.true("the rewritten sources were left", os.path.exists(source) and os.path.exists(harvest))
    if os.path.exists(source) and os.path.exists(harvest):
        with open(harvest, encoding="utf-8") as f:
            text = f.read()
        with open(harvest, "w", encoding="utf-8") as f:
            f.write(re.sub(r'Source="([^"]*)"', lambda m: 'Source="%s"' % m.group(1).replace("\\", "/"), text))
        msi = os.path.join(folder, "shop.msi")
        built = subprocess.run(["wixl", "-o", msi, source, harvest], cwd=folder,
                               stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        checks.equal("wixl compiles the rewritten sources: " + built.stdout.decode(errors="replace"),
                     built.returncode, 0)
        if built.returncode == 0:
            files = sorted((row[2], row[3]) for row in table(msi, "File") if len(row) > 3)
            staged = sorted((name, str(os.path.getsize(os.path.join(folder, "bin", name))))
                            for name in os.listdir(os.path.join(folder, "bin")))
            checks.equal("the package holds the assembly folder's files with their sizes", files, staged)
            properties = {row[0]: row[1] for row in table(msi, "Property") if len(row) > 1}
            checks.equal("the product's name", properties.get("ProductName"), "Shop & Co")
            checks.equal("the product's maker (none set)", properties.get("Manufacturer"), "Talvern")
            checks.equal("the product's version", properties.get("ProductVersion"), "2.0.0.3")
            checks.true("a product code of its own: %r" % properties.get("ProductCode"),
                        re.fullmatch(r"\{[0-9A-F-]{36}\}", properties.get("ProductCode", "")) is not None)
checks.done()
