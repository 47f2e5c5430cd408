"""The assembly's setup package sources as the build worker rewrote them, compiled on the
Linux side: the package test builds a package over the fake WiX tools and leaves the rewritten
product template, the rewritten harvest of the assembly folder and that folder (bin) in
KX_SETUP_DIR; wixl compiles the two sources into an installer (the harvest's Windows
separators made "/" for it) and msiinfo shows the assembly folder's files in its File table,
the product's name (XML-escaped in the source), maker and version, and a product code of its
own."""
import os
import re

from kxcheck import Checks, temp_dir
from managed_checks import msi_table, require_wix, setup_package

checks = Checks()
require_wix()

with temp_dir() as folder:
    msi = setup_package(checks, folder, "kxasmgen_setup_tests", "AsSetupTest.APackageIsBuiltOverTheWixTools",
                        "nvoassembly.wxs", "rewritten")
    if msi:
        files = sorted((row[2], row[3]) for row in msi_table(msi, "File") if len(row) > 3)
        staged = sorted((name, str(os.path.getsize(os.path.join(folder, "bin", name))))
                        for name in os.listdir(os.path.join(folder, "bin")))
        checks.equal("the package holds the assembly folder's files with their sizes", files, staged)
        properties = {row[0]: row[1] for row in msi_table(msi, "Property") if len(row) > 1}
        checks.equal("the product's name", properties.get("ProductName"), "Shop & Co")
        checks.equal("the product's maker (none set)", properties.get("Manufacturer"), "Talvern")
        checks.equal("the product's version", properties.get("ProductVersion"), "2.0.0.3")
        checks.true("a product code of its own: %r" % properties.get("ProductCode"),
                    re.fullmatch(r"\{[0-9A-F-]{36}\}", properties.get("ProductCode", "")) is not None)
checks.done()
