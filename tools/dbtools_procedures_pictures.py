#!/usr/bin/env python3
"""Draws the database painter's procedure, event and web-service pictures
(dbtools/procedures/res/*.bmp): 16x16 images over magenta 0xFF00FF, their mask colour.

Usage: dbtools_procedures_pictures.py OUTDIR.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from dbtools_pictures import MAGENTA, write_glyph  # noqa: E402

COLORS = {'.': MAGENTA, '#': 0x000000, 'w': 0xFFFFFF, 'g': 0x808080, 'b': 0x0000C0, 'r': 0xC00000,
          'y': 0xE0C000, 'G': 0x008000, 'c': 0x00A0C0}

# One grid per picture: a scroll for a procedure, an "f" page for a function, a grey
# scroll for a system procedure, a clock for an event, a globe for a web service and a
# grid with a globe for a web-service table.
PICTURES = {
    "procedure": [
        "................", "..###########...", ".#wwwwwwwwwww#..", ".#w#########w#..", "..#wwwwwwwww#...",
        "..#w#######w#...", "..#wwwwwwwww#...", "..#w#####www#...", "..#wwwwwwwww#...", "..#w#######w#...",
        "..#wwwwwwwww#...", ".#w#########w#..", ".#wwwwwwwwwww#..", "..###########...", "................",
        "................"],
    "system": [
        "................", "..###########...", ".#ggggggggggg#..", ".#g#########g#..", "..#ggggggggg#...",
        "..#g#######g#...", "..#ggggggggg#...", "..#g#####ggg#...", "..#ggggggggg#...", "..#g#######g#...",
        "..#ggggggggg#...", ".#g#########g#..", ".#ggggggggggg#..", "..###########...", "................",
        "................"],
    "function": [
        "................", "..##########....", "..#wwwwwwww##...", "..#wwwwwwwww#...", "..#wwwbbbww#....",
        "..#wwbwwwww#....", "..#wbbbbwww#....", "..#wwbwwwww#....", "..#wwbwwwww#....", "..#wwbwwwww#....",
        "..#wbbwwwww#....", "..#wwwwwwww#....", "..#wwwwwwww#....", "..##########....", "................",
        "................"],
    "event": [
        "................", ".....######.....", "...##wwwwww##...", "..#wwwwrwwwww#..", "..#wwwwrwwwww#..",
        ".#wwwwwrwwwwww#.", ".#wwwwwrwwwwww#.", ".#wwwwwrrrrrww#.", ".#wwwwwwwwwwww#.", ".#wwwwwwwwwwww#.",
        "..#wwwwwwwwww#..", "..#wwwwwwwwww#..", "...##wwwwww##...", ".....######.....", "................",
        "................"],
    "webservice": [
        "................", ".....######.....", "...##cGGccc##...", "..#cGGGGcccc#...", "..#cGGGccccGc#..",
        ".#cccGcccccGGc#.", ".#ccccccccGGGc#.", ".#ccccGGccGGcc#.", ".#cccGGGGccccc#.", ".#cccGGGGGcccc#.",
        "..#cccGGGcccc#..", "..#ccccGGcccc#..", "...##ccccccc##..", ".....######.....", "................",
        "................"],
    "wstable": [
        "................", "################", "#bbbbbbbbbbbbbb#", "#bbbbbbbbbbbbbb#", "#wwww#wwww#wwww#",
        "################", "#wwww#wwww#wwww#", "#wwww#ww######w#", "#########ccGcc##", "#wwww#w#cGGGccc#",
        "#wwww#w#ccGcGc.#", "########ccccGc..", "........#cccc#..", ".........####...", "................",
        "................"],
}

FILES = {"procedure": "procedure.bmp", "system": "system_procedure.bmp", "function": "function.bmp",
         "event": "event.bmp", "webservice": "web_service.bmp", "wstable": "ws_table.bmp"}


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "dbtools",
                                                             "procedures", "res")
    os.makedirs(out, exist_ok=True)
    for name, rows in PICTURES.items():
        write_glyph(os.path.join(out, FILES[name]), name, rows, COLORS)


if __name__ == "__main__":
    main()
