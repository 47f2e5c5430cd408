"""The named properties kxlibrary's browser items answer, through kxdevhost's --item and
--itemprop: "URL" as the item's bag, "Label" and "Paste", "Type", the column texts that stay
unset until an item family fills them ("Size", "Modification Date", "Attributes",
"PluginURL"), "Version" (one blank), a library entry's listing columns, the image indexes (absent while -1) read as numbers
and as decimal text, and names that match only with their exact letters."""
import os

from kxcheck import Checks, run, temp_dir, windows_path

checks = Checks()
FAIL = "0x80004005"
OK = "0x00000000"


def host(*args):
    return run("kxdevhost", *args)[1].splitlines()


with temp_dir() as folder:
    lib = windows_path(os.path.join(folder, "lib.kxl"))
    target = windows_path(os.path.join(folder, "app.kxt"))
    notes = windows_path(os.path.join(folder, "notes.txt"))
    lines = host("--item", "object", lib, target, "f_one.fun", "-", "0",
                 "--itemprop", "-", "URL", "Label", "Paste", "Type", "Size", "Modification Date", "Attributes",
                 "Version", "PluginURL", "ImageIndex", "SelectedImageIndex", "ExpandedImageIndex",
                 "StateImageIndex", "path", "label", "Nothing",
                 "--item", "file", notes, "-", "-", "-", "0",
                 "--itemprop", "1", "URL", "Paste", "Type", "Version")
    checks.equal("object item created", lines[0], "0 " + OK + " f_one Function")
    want = ["URL " + OK + " path=" + lib + " target=" + target + " object=f_one.fun",
            "Label " + OK + " [f_one] " + FAIL + " -",
            "Paste " + OK + " [f_one] " + FAIL + " -",
            "Type " + OK + " [Function] " + FAIL + " -"]
    # A library entry's "Size" and "Modification Date" are its listing columns, one blank
    # while the entry was made without a listing line.
    want += [name + " " + OK + " [ ] " + FAIL + " -" for name in ("Size", "Modification Date")]
    want += ["Attributes " + FAIL + " - " + FAIL + " -"]
    want += ["Version " + OK + " [ ] " + FAIL + " -", "PluginURL " + FAIL + " - " + FAIL + " -"]
    want += [name + " " + FAIL + " - " + FAIL + " -"
             for name in ("ImageIndex", "SelectedImageIndex", "ExpandedImageIndex", "StateImageIndex", "path",
                          "label", "Nothing")]
    checks.equal("object item's properties", lines[1:17], want)
    checks.equal("file item's properties", lines[18:],
                 ["URL " + OK + " path=" + notes + " target=- object=-",
                  "Paste " + OK + " [notes.txt] " + FAIL + " -",
                  "Type " + OK + " [File] " + FAIL + " -",
                  "Version " + OK + " [ ] " + FAIL + " -"])

    # Values an item family stores: texts come back as given, image indexes as numbers and
    # as decimal text; an index set back to -1 is absent again; unknown names are refused.
    lines = host("--item", "library", lib, target, "-", "-", "0",
                 "--itemprop", "-", "Size=12 KB", "Modification Date=2026-12-29 21:40", "Attributes=RA",
                 "Version=1.2", "PluginURL=service:\\kxp&srvcid0={X}&cmdid0=5", "Nothing=x",
                 "ImageIndex#7", "SelectedImageIndex#0", "ExpandedImageIndex#-12", "StateImageIndex#3",
                 "StateImageIndex#-1", "Size", "Modification Date", "Attributes", "Version", "PluginURL",
                 "ImageIndex", "SelectedImageIndex", "ExpandedImageIndex", "StateImageIndex")
    checks.equal("stores", lines[1:12],
                 ["set Size " + OK, "set Modification Date " + OK, "set Attributes " + OK, "set Version " + OK,
                  "set PluginURL " + OK, "set Nothing " + FAIL] +
                 ["set " + n + " " + OK for n in ("ImageIndex", "SelectedImageIndex", "ExpandedImageIndex",
                                                  "StateImageIndex", "StateImageIndex")])
    checks.equal("stored values", lines[12:],
                 ["Size " + OK + " [12 KB] " + FAIL + " -",
                  "Modification Date " + OK + " [2026-12-29 21:40] " + FAIL + " -",
                  "Attributes " + OK + " [RA] " + FAIL + " -",
                  "Version " + OK + " [1.2] " + FAIL + " -",
                  "PluginURL " + OK + " [service:\\kxp&srvcid0={X}&cmdid0=5] " + FAIL + " -",
                  "ImageIndex " + OK + " [7] " + OK + " 7",
                  "SelectedImageIndex " + OK + " [0] " + OK + " 0",
                  "ExpandedImageIndex " + OK + " [-12] " + OK + " -12",
                  "StateImageIndex " + FAIL + " - " + FAIL + " -"])

checks.done()
