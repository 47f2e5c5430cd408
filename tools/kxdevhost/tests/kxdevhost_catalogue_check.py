"""The development core's property description catalogue as the binutils' resource
reader sees it in the built DLL (windres -O rc): 527 strings in 60000-60540, the telling
entries exactly, the key, style and group counts of the 502 descriptions; and every
description makes a row of a property list (kxdevhost --props add-catalogue)."""
# kx_add_test: FOCUS
import os
import re
import subprocess
from collections import Counter

from kxcheck import BIN, Checks, run

T = "\t"
QUOTED = {
    60000: "Group=General\tOrder=10\tLabel=Tag\tHelp=Text to be associated with the object\tMax=259",
    60001: "Group=General\tOrder=15\tStyle=Boolean\tLabel=Visible\tHelp=If checked, object is visible; otherwise it is hidden",
    60002: "Group=Other\tOrder=5\tStyle=Number\tLabel=X\tHelp=Horizontal position\tMax=32767\tDivider=Position",
    60009: "Group=General\tOrder=31\tStyle=Enum\tSystemtype=LineStyle\tLabel=LineStyle\tImages=102|24|0|1|2|3|4|-1",
    60018: "Group=Font\tOrder=8\tStyle=Font\tLabel=BackColor\tFontProperty=BackColor\tShowTransparent=true",
    60031: "Group=General\tOrder=52\tLabel=BorderStyle\tStyle=SingleChoice\tItems=StyleLowered!|StyleRaised!\tImages=105|16|5|6",
    60036: "General|Font|Other",
    60058: "Group=Items\tOrder=1\tStyle=Grid\tLabel=Item\tDataType=String\tLines=10",
    60062: "Group=Pictures\tOrder=1\tStyle=Grid\tStyles=Picture\tLabel=PictureName\tdatatype=string",
    60066: "DataType=UnsignedInteger\tGroup=General\tOrder=21\tLabel=MinPosition",
    60125: "Group=General\tOrder=6\tStyle=Picture\tLabel=PictureName\tUI=BRW",
    60200: "Group=Mask\tOrder=20\tStyle=Grid\tLabel=DisplayData\tHeaders=Display Value|Data Value\tValues=editmask\tdatatype=string",
    60231: "DataType=long\tOrder=5\tLabel=ReturnValue",
    60240: "Order=8\tLabel=DBPass\tPassword=true",
    60254: "Group=General\tOrder=11\tStyle=File\tLabel=LibraryName\tCaption=Select Custom Control DLL\tDefExt=dll\tItems=Custom Control(*.dll)|*.dll",
    60281: "Group=General\tOrder=60\tStyle=Enum\tLabel=GraphType\tSystemType=grGraphType\tImages=104|16",
    60296: "Style=Font\tFontSet=%s\tOrder=%s\tGroup=%s\tLabel=Sample\tHelp=Font Sample\tFontProperty=FontSample",
    60297: "Style=Font\tFontSet=%s\tOrder=%s\tGroup=%s\tLabel=\tHelp=\tFontProperty=FontMessage",
    60298: "General",
    60299: "Group=General\tStyle=Number\tOrder=75\tLabel=OverlapPercent\tUI=Spinner\tMin=0\tMax=100",
    60301: "Group=General\tStyle=Number\tOrder=71\tLabel=Elevation\tUI=Slider\tMin=-90\tMax=90",
    60407: "Group=General\tOrder=64\tStyle=DatePicker\tDataType=Date\tLabel=MaxDate\tHelp=Max Date",
    60412: "Group=Calendar\tOrder=12\tStyle=EditDialog\tLabel=Font\tHelp=Font\tDivider=Font\tEdit=true",
    60536: "Group=General\tOrder=2\tStyle=SingleChoice\tLabel=SecureProtocol\tItems=Default (0)|SSL2 (1)|SSL3 (2)|TLS1.0 (3)|TLS1.1 (4)|TLS1.2 (5)\tValues=0|1|2|3|4|5",
}
KEYS = {"order": 502, "label": 502, "group": 460, "style": 433, "help": 151, "max": 60, "systemtype": 50, "ui": 26,
        "items": 26, "fontproperty": 22, "divider": 20, "caption": 20, "datatype": 26, "min": 15, "values": 13,
        "showtransparent": 9, "images": 8, "password": 6, "styles": 5, "multiline": 4, "defext": 3, "fontset": 2,
        "lines": 1, "headers": 1, "edit": 1}
STYLES = {"Boolean": 171, "Color": 63, "Number": 59, "Enum": 41, "SingleChoice": 25, "Font": 22, "EditText": 17,
          "Picture": 11, "Grid": 10, "KXObject": 4, "File": 4, "DatePicker": 3, "EditMenu": 2, "EditDialog": 1}
GROUPS = {"General", "Docking", "Toolbar", "Ink", "Appearance", "Document", "Calendar", "Other", "Font", "Mask",
          "Scroll", "Settings", "TabPage", "Logging", "Pictures", "Position", "Large Picture", "Small Picture",
          "State", "VSQConnect", "QVServer", "Grid/Splitter", "Items", "%s"}
LABELS = {60003: "Y", 60011: "FaceName", 60339: "AccessibleRole", 60392: "RTL Layout", 60476:
          "Sync Registry Key (Under HKEY_CURRENT_USER)", 60506: "TabbedDocumentTabShape ", 60540: "IgnoreCase"}


def unquote(text):
    """An rc string literal's text: "" is a quote, \\t \\n \\\\ escapes."""
    out, i = [], 0
    while i < len(text):
        c = text[i]
        if c == "\\" and i + 1 < len(text):
            out.append({"t": "\t", "n": "\n", "r": "\r", "\\": "\\", '"': '"'}.get(text[i + 1], text[i + 1]))
            i += 2
        elif c == '"' and text[i + 1:i + 2] == '"':
            out.append('"')
            i += 2
        else:
            out.append(c)
            i += 1
    return "".join(out)


def catalogue():
    rc = subprocess.run(["i686-w64-mingw32-windres", "-O", "rc", "-i", os.path.join(BIN, "kxdevcore.dll")],
                        stdout=subprocess.PIPE, check=True).stdout.decode("utf-8", "replace")
    strings = {}
    for m in re.finditer(r'^\s*(\d+),\s*L?"((?:[^"]|"")*)"\s*$', rc, re.M):
        number = int(m.group(1))
        if 60000 <= number <= 60540:
            strings[number] = unquote(m.group(2))
    return strings


checks = Checks()
strings = catalogue()
checks.equal("strings in 60000-60540", len(strings), 527)
for number, text in QUOTED.items():
    checks.equal(f"entry {number}", strings.get(number), text)
for number, label in LABELS.items():
    checks.true(f"label of {number}", ("Label=" + label + T) in strings.get(number, "") + T)
checks.equal("placeholders", sorted(n for n, s in strings.items() if s == "placeholder"),
             [60380, 60381, 60382, 60386, 60387, 60390])
descriptions = {n: s for n, s in strings.items() if "=" in s}
lists = {n: s for n, s in strings.items() if "=" not in s and "|" in s}
checks.equal("descriptions", len(descriptions), 502)
checks.equal("group lists", len(lists), 18)
keys, styles, groups = Counter(), Counter(), Counter()
for text in descriptions.values():
    pairs = [p.split("=", 1) for p in text.split(T)]
    for key, value in pairs:
        keys[key.lower()] += 1
        if key.lower() == "style":
            styles[value] += 1
        if key.lower() == "group":
            groups[value] += 1
checks.equal("key counts", {k: keys[k] for k in KEYS}, KEYS)
checks.equal("style counts", dict(styles), STYLES)
checks.equal("groups used", set(groups), GROUPS)
checks.equal("entries of General", groups["General"], 225)

_, out = run("kxdevhost", "--props", "defer", "--props", "add-catalogue", "60000", "60540")
checks.equal("every description makes a row", out.splitlines(), ["0x00000000", "added 502 refused 0"])
checks.done()
