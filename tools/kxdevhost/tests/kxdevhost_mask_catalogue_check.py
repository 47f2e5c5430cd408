# kx_add_test: FOCUS
"""Named edit mask styles through the Edit Mask dialog in catalogue mode (kxdevhost
--mask-catalogue and the watcher) on a real SQLite file, the rows read back with sqlite3: a
new string mask; a number mask with spin, range and increment; a spin mask with a code
table; each refusal (a stored name 3839, no name 3840, an unreadable mask 3891, a spin bound
that is no number 3648, a negative increment 3649) writing nothing; a stored mask shown and
changed under its name."""
import os

from kxcheck import Checks, temp_dir
from style_catalogue import boxes, catalogue_lines, rows

checks = Checks()
root = "Software\\KxdevhostMaskCatalogue\\%d" % os.getpid()


def catalogue(db, script, *operation):
    return catalogue_lines(root, db, script, "--mask-catalogue", *operation)


SPIN = 0x20 | 0x20000000

with temp_dir() as tmp:
    db = os.path.join(tmp, "masks.db")

    lines = catalogue(db, "129=zip_mask;112=#####;114=z;1", "new")
    checks.equal("a new mask style: the result and its name", lines[-2:], ["1", "name zip_mask"])
    checks.equal("its row: the mask, type 0, no focus rectangle, the accelerator",
                 rows(db, "zip_mask"), ["1|90|#####|00z|1|32"])

    lines = catalogue(db, "129=qty_mask;130=Number;112=###0;136;143=1;142=500;147=5;1", "new")
    checks.equal("a number spin mask written", lines[-2:], ["1", "name qty_mask"])
    checks.equal("its rows: the mask, then the range and the increment",
                 rows(db, "qty_mask"), ["1|90|###0|10|1|%d" % SPIN, "2|90|1~500|5|1|0"])

    lines = catalogue(db, "129=size_mask;112=!;136;145@1,1=Small;145@1,2=S;131;145@2,1=Large;145@2,2=L;1", "new")
    checks.equal("a string spin mask with a code table written", lines[-2:], ["1", "name size_mask"])
    checks.equal("its rows: the mask, the spin, the code table's pairs",
                 rows(db, "size_mask"),
                 ["1|90|!|00|1|%d" % (SPIN | 0x08000000), "2|90||1|1|0", "3|90|Small||1|0", "4|90|S||1|0",
                  "5|90|Large||1|0", "6|90|L||1|0"])

    # The refusals one after the other in one dialog, each box answered, then Cancel.
    script = ("129=ZIP_MASK;112=###;1;129=;1;129=bad_mask;130=Number;112=[currency(7;1;112=###;136;143=abc;1;"
              "143=10;142=5;1;142=;147=-5;1;2" + "|?65535;2" * 6)
    lines = catalogue(db, script, "new")
    checks.equal("refused: a stored name, no name, an unreadable mask, a spin bound that is no number, a "
                 "reversed number range, a negative increment (in any order)",
                 sorted(boxes(lines)),
                 sorted(["Edit style already exists.", "Need edit style name.", "Specified edit mask is invalid.",
                  "Spin range is invalid.", "Spin range is invalid.", "Spin increment is invalid."]))
    checks.equal("the dialog stayed, then Cancel", lines[-2:], ["0", "name -"])
    checks.equal("the refusals wrote nothing",
                 [r for n in ("bad_mask", "ZIP_MASK") for r in rows(db, n)], [])
    checks.equal("the stored style kept", rows(db, "zip_mask"), ["1|90|#####|00z|1|32"])

    lines = catalogue(db, "?129;?112;?143;?142;?147;142=900;1", "edit", "qty_mask")
    checks.equal("the stored mask shown", [l for l in lines if l[:4] in ("129:", "112:", "143:", "142:", "147:")],
                 ["129: qty_mask", "112: ###0", "143: 1", "142: 500", "147: 5"])
    checks.equal("changed under its name", lines[-2:], ["1", "name qty_mask"])
    checks.equal("its rows replaced", rows(db, "qty_mask"), ["1|90|###0|10|0|%d" % SPIN, "2|90|1~900|5|0|0"])

checks.done()
