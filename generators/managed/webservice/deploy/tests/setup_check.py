"""The setup package's WiX sources as the deployment patched them, compiled on the Linux side:
the package test builds a package over the fake WiX tools and leaves the patched product
source, the patched harvest and the staged folder _setup_ in KX_SETUP_DIR; wixl compiles the
two sources into an installer (the harvest's Windows separators made "/" for it) and msiinfo
lists the staged files in its File table, under the install folder named after the virtual
directory."""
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
    proc = subprocess.run([kxcheck.WINE_RUN, os.path.join(kxcheck.BIN, "kxwsgen_setup_tests.exe"),
                           "--gtest_filter=SetupTest.APackageIsBuiltOverTheWixToolsAndTheStagingCleanedUp"],
                          env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=120)
    checks.equal("the package test passes: " + proc.stdout.decode(errors="replace")[-2000:], proc.returncode, 0)
    source = os.path.join(folder, "sourcefile.wxs")
    harvest = os.path.join(folder, "productlist.wxs")
    checks.true("the patched sources were left", os.path.exists(source) and os.path.exists(harvest))
    if os.path.exists(source) and os.path.exists(harvest):
        with open(harvest, encoding="utf-8") as f:
            text = f.read()
        with open(harvest, "w", encoding="utf-8") as f:
            f.write(re.sub(r'Source="([^"]*)"', lambda m: 'Source="%s"' % m.group(1).replace("\\", "/"), text))
        msi = os.path.join(folder, "shop.msi")
        built = subprocess.run(["wixl", "-o", msi, source, harvest], cwd=folder,
                               stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        checks.equal("wixl compiles the patched sources: " + built.stdout.decode(errors="replace"),
                     built.returncode, 0)
        if built.returncode == 0:
            files = sorted((row[2], row[3]) for row in table(msi, "File") if len(row) > 3)
            staged = []
            for base, _, names in os.walk(os.path.join(folder, "_setup_")):
                staged += [(name, str(os.path.getsize(os.path.join(base, name)))) for name in names]
            checks.equal("the package holds the staged files with their sizes", files, sorted(staged))
            directories = {row[0]: row for row in table(msi, "Directory") if len(row) > 2}
            checks.equal("the harvest hangs below the install folder", directories.get("dir_shop", [""])[1:],
                         ["INSTALLDIR", "shop"])
            checks.equal("the install folder is named after the virtual directory",
                         directories.get("INSTALLDIR", [""])[2:], ["shop"])
            properties = {row[0]: row[1] for row in table(msi, "Property") if len(row) > 1}
            checks.equal("the product's name", properties.get("ProductName"), "shop")
            checks.equal("the product's maker", properties.get("Manufacturer"), "Norrant")
            checks.true("a product code of its own: %r" % properties.get("ProductCode"),
                        re.fullmatch(r"\{[0-9A-F-]{36}\}", properties.get("ProductCode", "")) is not None)
checks.done()
