#!/usr/bin/env python3
"""Draws the database painter's extended-attribute pictures (dbtools/attributes/res/*.bmp):
16x16 images over magenta 0xFF00FF, their mask colour.

Usage: dbtools_attributes_pictures.py OUTDIR.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from dbtools_pictures import MAGENTA, write_glyph  # noqa: E402

COLORS = {'.': MAGENTA, '#': 0x000000, 'w': 0xFFFFFF, 'g': 0x808080, 'b': 0x0000C0, 'r': 0xC00000,
          'G': 0x008000, 'y': 0xE0C000}

# A ticked page for a validation rule; "Ab" for a string format, "12" for a number
# format, a calendar for a date, a clock for a time, both for a date and time; a "T" on
# a block for a metadata type.
PICTURES = {
    "rule": [
        "................", "..##########....", "..#wwwwwwww#....", "..#wwwwwwwwG....", "..#wwwwwwwGG....",
        "..#wwwwwwGG#....", "..#Gwwwwww#.....", "..#GGwwwGG#.....", "..#wGGwGGw#.....", "..#wwGGGww#.....",
        "..#wwwGwww#.....", "..#wwwwwww#.....", "..#wwwwwww#.....", "..#########.....", "................",
        "................"],
    "string": [
        "................", "................", "................", "...##...........", "..#..#..........",
        "..#..#..#.......", "..####..#.......", "..#..#..###.....", "..#..#..#..#....", "..#..#..#..#....",
        "..#..#..###.....", "................", "..#########.....", "................", "................",
        "................"],
    "number": [
        "................", "................", "................", "...#....###.....", "..##...#...#....",
        "...#.......#....", "...#......#.....", "...#.....#......", "...#....#.......", "...#...#........",
        "..###..#####....", "................", "..##########....", "................", "................",
        "................"],
    "date": [
        "................", "..#..#..#..#....", ".############...", ".#rrrrrrrrrr#...", ".#rrrrrrrrrr#...",
        ".############...", ".#ww#ww#ww#w#...", ".#ww#ww#ww#w#...", ".############...", ".#ww#ww#bb#w#...",
        ".#ww#ww#bb#w#...", ".############...", ".#ww#ww#ww#w#...", ".############...", "................",
        "................"],
    "time": [
        "................", ".....######.....", "...##wwwwww##...", "..#wwwww#wwww#..", "..#wwwww#wwww#..",
        ".#wwwwww#wwwww#.", ".#wwwwww#wwwww#.", ".#wwwwww####ww#.", ".#wwwwwwwwwwww#.", ".#wwwwwwwwwwww#.",
        "..#wwwwwwwwww#..", "..#wwwwwwwwww#..", "...##wwwwww##...", ".....######.....", "................",
        "................"],
    "datetime": [
        "................", ".#..#..#.#......", "##########......", "#rrrrrrrr#......", "##########......",
        "#ww#ww#ww#......", "##########......", "#ww#ww##########", "#####.#wwwww#ww#", "......#wwwww#ww#",
        ".....#wwwwww####", ".....#wwwwwwwww#", "......#wwwwwww#.", "......#wwwwwww#.", ".......#######..",
        "................"],
    "metadata": [
        "................", "................", "..###########...", "..#bbbbbbbbb#...", "..#bbbbbbbbb#...",
        "..#wwww#wwww#...", "..#wwww#wwww#...", "..#wwww#wwww#...", "..#wwww#wwww#...", "..#wwww#wwww#...",
        "..#www###www#...", "..#wwwwwwwww#...", "..###########...", "................", "................",
        "................"],
}

FILES = {"rule": "validation_rule.bmp", "string": "format_string.bmp", "number": "format_number.bmp",
         "date": "format_date.bmp", "time": "format_time.bmp", "datetime": "format_datetime.bmp",
         "metadata": "metadata_type.bmp"}


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "dbtools",
                                                             "attributes", "res")
    os.makedirs(out, exist_ok=True)
    for name, rows in PICTURES.items():
        write_glyph(os.path.join(out, FILES[name]), name, rows, COLORS)


if __name__ == "__main__":
    main()
