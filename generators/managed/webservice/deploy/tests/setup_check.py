"""The setup package's WiX sources as the deployment patched them, compiled on the Linux side:
the package test builds a package over the fake WiX tools and leaves the patched product
source, the patched harvest and the staged folder _setup_ in KX_SETUP_DIR; wixl compiles the
two sources into an installer (the harvest's Windows separators made "/" for it) and msiinfo
lists the staged files in its File table, under the install folder named after the virtual
directory."""
import os
import re

from kxcheck import Checks, temp_dir
from managed_checks import msi_table, require_wix, setup_package

checks = Checks()
require_wix()

with temp_dir() as folder:
    msi = setup_package(checks, folder, "kxwsgen_setup_tests",
                        "SetupTest.APackageIsBuiltOverTheWixToolsAndTheStagingCleanedUp", "sourcefile.wxs", "patched")
    if msi:
        files = sorted((row[2], row[3]) for row in msi_table(msi, "File") if len(row) > 3)
        staged = []
        for base, _, names in os.walk(os.path.join(folder, "_setup_")):
            staged += [(name, str(os.path.getsize(os.path.join(base, name)))) for name in names]
        checks.equal("the package holds the staged files with their sizes", files, sorted(staged))
        directories = {row[0]: row for row in msi_table(msi, "Directory") if len(row) > 2}
        checks.equal("the harvest hangs below the install folder", directories.get("dir_shop", [""])[1:],
                     ["INSTALLDIR", "shop"])
        checks.equal("the install folder is named after the virtual directory",
                     directories.get("INSTALLDIR", [""])[2:], ["shop"])
        properties = {row[0]: row[1] for row in msi_table(msi, "Property") if len(row) > 1}
        checks.equal("the product's name", properties.get("ProductName"), "shop")
        checks.equal("the product's maker", properties.get("Manufacturer"), "Norrant")
        checks.true("a product code of its own: %r" % properties.get("ProductCode"),
                    re.fullmatch(r"\{[0-9A-F-]{36}\}", properties.get("ProductCode", "")) is not None)
checks.done()
