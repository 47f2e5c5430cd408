#!/usr/bin/env python3
"""Draws the pictures of kxdbtools' security objects and edit-style kinds.

Usage: dbtools_security_pictures.py ROOT (the source tree). Writes 16x16 bitmaps over
magenta 0xFF00FF (their mask colour) into dbtools/security/res and dbtools/attributes/res,
each from the glyph grid below: a letter is a colour of PALETTE, '.' stays magenta.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from dbtools_pictures import write_glyph  # noqa: E402

PALETTE = {
    "k": 0x000000, "w": 0xFFFFFF, "g": 0x808080, "s": 0xC0C0C0, "y": 0xE0C040, "b": 0x2050C0,
    "r": 0xC02020, "n": 0x208020, "o": 0xE08020, "p": 0xF0D0B0,
}

GLYPHS = {
    # A person: head and shoulders.
    "user": ["......kkkk......", ".....kppppk.....", "....kppppppk....", "....kppppppk....",
             "....kppppppk....", ".....kppppk.....", "......kkkk......", "....kkbbbbkk....",
             "...kbbbbbbbbk...", "..kbbbbbbbbbbk..", "..kbbbbbbbbbbk..", "..kbbbbbbbbbbk..",
             "..kkkkkkkkkkkk..", "................", "................", "................"],
    # Two persons.
    "group": ["..kkk.....kkk...", ".kpppk...kpppk..", ".kpppk...kpppk..", ".kpppk...kpppk..",
              "..kkk.....kkk...", ".knnnk...kbbbk..", "knnnnnk.kbbbbbk.", "knnnnnk.kbbbbbk.",
              "knnnnnk.kbbbbbk.", "kkkkkkk.kkkkkkk.", "................", "................",
              "................", "................", "................", "................"],
    # A key.
    "login": ["................", "..kkkk..........", ".kyyyyk.........", "kyy..yyk........",
              "kyy..yykkkkkkkk.", "kyy..yyyyyyyyyyk", ".kyyyyk.kyk.kyk.", "..kkkk..kk..kk..",
              "................", "................", "................", "................",
              "................", "................", "................", "................"],
    "folder": ["................", ".kkkk...........", "kyyyyk..........", "kyyyyykkkkkkkk..",
               "kyyyyyyyyyyyyk..", "kyyyyyyyyyyyyk..", "kyyyyyyyyyyyyk..", "kyyyyyyyyyyyyk..",
               "kyyyyyyyyyyyyk..", "kyyyyyyyyyyyyk..", "kyyyyyyyyyyyyk..", "kkkkkkkkkkkkkk..",
               "................", "................", "................", "................"],
    # Edit-style kinds.
    "checkbox": ["................", "................", "..kkkkkkkkkk....", "..kwwwwwwwwk....",
                 "..kwwwwwwkwk....", "..kwwwwwkkwk....", "..kwkwwkkwwk....", "..kwkkkkwwwk....",
                 "..kwwkkwwwwk....", "..kwwwwwwwwk....", "..kkkkkkkkkk....", "................",
                 "................", "................", "................", "................"],
    "radio": ["................", ".....kkkk.......", "....kwwwwk......", "...kwwwwwwk.....",
              "...kwwkkwwk.....", "...kwkkkkwk.....", "...kwkkkkwk.....", "...kwwkkwwk.....",
              "...kwwwwwwk.....", "....kwwwwk......", ".....kkkk.......", "................",
              "................", "................", "................", "................"],
    "dropdown": ["................", "................", "kkkkkkkkkkkkkkkk", "kwwwwwwwwkssssk.",
                 "kwkkkkkwwksssk..", "kwwwwwwwwkskks..", "kwwwwwwwwkssk...", "kkkkkkkkkkkkkkkk",
                 "kwwwwwwwwwwwwwwk", "kwkkkkkwwwwwwwwk", "kwwwwwwwwwwwwwwk", "kwkkkkwwwwwwwwwk",
                 "kkkkkkkkkkkkkkkk", "................", "................", "................"],
    "report": ["................", "kkkkkkkkkkkkkkkk", "kssssssksssssssk", "kkkkkkkkkkkkkkkk",
               "kwwwwwwkwwwwwwwk", "kkkkkkkkkkkkkkkk", "kwwwwwwkwwwwwwwk", "kkkkkkkkkkkkkkkk",
               "kwwwwwwkwwwwwwwk", "kkkkkkkkkkkkkkkk", "....kkkkkkk.....", ".....kkkkk......",
               "......kkk.......", ".......k........", "................", "................"],
    "edit": ["................", "................", "................", "kkkkkkkkkkkkkkkk",
             "kwwwwwwwwwwwwwwk", "kwwkwwwwwwwwwwwk", "kwwkwkkwkkwkkwwk", "kwwkwwwwwwwwwwwk",
             "kwwwwwwwwwwwwwwk", "kkkkkkkkkkkkkkkk", "................", "................",
             "................", "................", "................", "................"],
    "mask": ["................", "................", "................", "kkkkkkkkkkkkkkkk",
             "kwwwwwwwwwwwwwwk", "kwrwrwwwrwrwwwwk", "kwrrrrwrrrrwkwwk", "kwrwrwwwrwrwwwwk",
             "kwwwwwwwwwwwwwwk", "kkkkkkkkkkkkkkkk", "................", "................",
             "................", "................", "................", "................"],
    "ink": ["............kk..", "...........kgk..", "..........kgk...", ".........kgk....",
            "........kgk.....", ".......kgk......", "......kgk.......", ".....kkk........",
            "....kbk.........", "...bb...........", "..b......bb.....", ".b..bb..b..b....",
            ".b.b..bb....b.b.", "..b...........b.", "................", "................"],
}

FILES = {
    "dbtools/security/res": {"user_8053": "user", "group_8054": "group", "login_8214": "login",
                             "folder_8352": "folder"},
    "dbtools/attributes/res": {"style_8020": "checkbox", "style_8019": "radio", "style_8022": "dropdown",
                               "style_8015": "report", "style_8018": "edit", "style_8021": "mask",
                               "style_9050": "ink"},
}


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else "."
    for folder, files in FILES.items():
        os.makedirs(os.path.join(root, folder), exist_ok=True)
        for name, glyph in files.items():
            write_glyph(os.path.join(root, folder, name + ".bmp"), glyph, GLYPHS[glyph], PALETTE)


if __name__ == "__main__":
    main()
