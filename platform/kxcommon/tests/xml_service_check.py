"""xmllint reads the XML service's UTF-8 and UTF-16LE files as well-formed XML."""
import os
import shutil
import subprocess

from kxcheck import Checks, run, temp_dir, windows_path

checks = Checks()
if not shutil.which("xmllint"):
    raise SystemExit("xmllint is missing: install libxml2-utils (tools/setup/setup.sh)")
with temp_dir() as folder:
    os.environ["KX_XML_SAMPLE_DIR"] = windows_path(folder)
    run("kxcommon_xml_service_tests", "--gtest_filter=*WritesSamplesForXmllint*")
    for name in ("UTF-8", "UTF-16LE"):
        path = os.path.join(folder, f"sample-{name}.xml")
        checks.true(f"{name} sample written", os.path.exists(path))
        if not os.path.exists(path):
            continue
        lint = subprocess.run(["xmllint", "--noout", path], capture_output=True, text=True)
        checks.equal(f"xmllint --noout over the {name} sample", (lint.returncode, lint.stderr), (0, ""))
        # The text survives as xmllint reads it.
        text = subprocess.run(["xmllint", "--xpath", "string(/report/row)", path],
                              capture_output=True).stdout.decode("utf-8").rstrip("\n")
        checks.equal(f"row text read by xmllint from the {name} sample", text,
                     "K\u00f6ln \u6771\u4eac \U0001F600 & <tag> \"q\" 'a' \u20ac")
checks.done()
