"""The object browser's RTF listing read back with unrtf: the listing that kxlibrary's browser
code writes for two filled panes (the test program's document case, run with KX_BROWSER_RTF
naming the file) holds every class and member name as text, a name with braces and a
backslash and one outside ASCII intact, and its pictures as metafile groups of the goal
widths of 16 by 16 and 26 by 15 images."""
import os
import re
import subprocess

from kxcheck import Checks, run, temp_dir, windows_path

checks = Checks()

with temp_dir() as folder:
    path = os.path.join(folder, "browse.rtf")
    os.environ["KX_BROWSER_RTF"] = windows_path(path)
    run("libpainter_object_browser_tests", "--gtest_filter=ObjectBrowser.DocumentEscapesNamesAndIndentsByDepth")
    with open(path, "rb") as f:
        raw = f.read()
    checks.true("the listing is single-byte ASCII text", all(b < 0x80 for b in raw))
    # unrtf writes each picture it meets as a file of the current folder: it runs in the listing's.
    text = subprocess.run(["unrtf", "--text", path], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                          check=True, cwd=folder).stdout.decode("utf-8", "replace")
    body = "\n".join(line for line in text.splitlines() if not line.startswith("###"))
    words = set(body.split())
    # unrtf's text form writes a character it has no mapping for as one "?": the two
    # characters outside ASCII stay two characters of the name, neither lost nor split.
    for name in ["w_odd{}\\name", "w_gr??e", "w_deep", "w_deepest", "Properties", "beyond", "pictures"]:
        checks.true(f"unrtf finds {name!r} in {sorted(words)}", name in words)
    rtf = raw.decode("ascii")
    # The escapes decode to the names exactly: "\uN?" the UTF-16 unit N (signed), "\\",
    # "\{" and "\}" the character itself.
    items = []
    for line in rtf.split("\r\n"):
        # An item's line: its indents, its picture, a blank, the name and a blank.
        rest = line.rsplit("}} ", 1)[-1]
        while rest.startswith(("\\tab ", "\\plain ", "\\f1 ", "\\fs16 ")):
            rest = rest.split(" ", 1)[1]
        if rest.startswith(" ") and rest.endswith(" ") and len(rest) > 2:
            items.append(re.sub(r"\\u(-?\d+)\?|\\([\\{}])",
                                lambda m: chr(int(m.group(1)) & 0xFFFF) if m.group(1) else m.group(2), rest[1:-1]))
    for name in ["w_odd{}\\name", "w_gr\u00f6\u00dfe", "w_deepest", "< Empty List >"]:
        checks.true(f"the listing's items hold {name!r}: {items}", name in items)
    checks.true("the tab's heading", "Window List" in body)
    checks.true("the object heading names the selection", "'w_odd{}\\name' Object Data" in body)
    checks.true("the placeholder's text", "< Empty List >" in body)
    goals = re.findall(r"\\pict\\wmetafile8\\picwgoal(\d+)\\pichgoal250 \\picbmp\\picbpp4 ([0-9a-f]+)}}", rtf)
    checks.true("pictures of both image sizes", {g for g, _ in goals} == {"250", "433"})
    for goal, data in goals:
        # The metafile's size in words from its header: 204 bytes and the 4-bit bitmap's bits.
        size = int.from_bytes(bytes.fromhex(data[12:20]), "little") * 2
        checks.equal(f"picture of goal {goal}: metafile size", size, len(data) // 2)
        checks.equal(f"picture of goal {goal}: bits", size - 204, 128 if goal == "250" else 240)

checks.done()
