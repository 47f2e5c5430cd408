# kx_add_test: SCREEN DATABASE FOCUS
"""The pipeline painter's grids on a real screen (Wine's X11 driver on Xvfb), as Pillow reads
the pixels kxdevhost copies from the painter window: the table options grid across the top,
74 pixels high at 96 dots per inch, the column mapping grid from its bottom edge to the
window's, both the window's full width; the options grid shows its header and its one row
of text, the column grid its header and one line of text per column of the definition. With
KX_SHOTS set to a folder the picture is kept there as a PNG file."""
import os
import sqlite3
import sys

from PIL import Image

import kxcheck
from pipe_entries import reg_args, main_settings, unicode_library

if not os.environ.get("KX_DISPLAY"):
    print("skipped: no X display")
    sys.exit(0)

checks = kxcheck.Checks()


def ink(pixel):
    return sum(pixel[:3]) < 300


def text_lines(image, left, right, top, bottom):
    """The groups of rows of the box that hold dark (text) pixels."""
    found = [y for y in range(top, bottom) if any(ink(image.getpixel((x, y))) for x in range(left, right))]
    return [y for index, y in enumerate(found) if index == 0 or y - found[index - 1] > 2]


COLUMNS = [("id", "integer", 1), ("name", "varchar(20)", 0), ("price", "decimal(10,2)", 0), ("born", "date", 0)]


def entry_text():
    def block(side, table):
        lines = ["@begin %s" % side, '  table "%s";' % table]
        for name, type_text, key in COLUMNS:
            lines += ["  @begin column", '    name "%s";' % name, '    type "%s";' % type_text, '    key "%d";' % key,
                      "  @end;"]
        return lines + ["@end;"]

    lines = ["@begin pipeline", '  option "0";', '  commit "100";', '  errors "100";', '  keyname "src_pkey";',
             '  sourceprofile "main";', '  destinationprofile "main";', "@end;"]
    lines += block("source", "src") + block("destination", "src_copy")
    lines += ["@begin retrieve", '  statement "select id, name, price, born from src";', "@end;"]
    return ("\r\n".join(lines) + "\r\n").encode("utf-16-le")


with kxcheck.temp_dir() as folder:
    database = os.path.join(folder, "screen.db")
    with sqlite3.connect(database) as db:
        db.executescript("create table src (id integer not null, name varchar(20), price decimal(10,2), born date,"
                         " constraint src_pkey primary key (id));")
    ini = main_settings(folder, database)
    library = unicode_library(folder, "screen.kxl", entry_text())
    shot = os.path.join(folder, "grids.bmp")
    _, out = kxcheck.run("kxdevhost", "--ini", ini, *reg_args(ini), "--painter", "pipeline", "entry", library, "p",
                         "--pipe", "picture", kxcheck.windows_path(shot))
    lines = [line.rstrip("\r") for line in out.splitlines()]
    checks.equal("the painter opens and its picture is taken", (lines[:1], lines[-1:]), (["opened"], ["picture"]))
    # "grid ID X Y WIDTH HEIGHT" of each shown grid, in the picture's pixels.
    grids = {int(line.split()[1]): [int(v) for v in line.split()[2:]] for line in lines if line.startswith("grid ")}
    checks.equal("the options and the column grid are shown", sorted(grids), [8500, 8501])
    if sorted(grids) == [8500, 8501] and lines[-1:] == ["picture"]:
        image = Image.open(shot).convert("RGB")
        if os.environ.get("KX_SHOTS"):
            image.save(os.path.join(os.environ["KX_SHOTS"], "pipeline_grids.png"))
        width, height = image.size
        options, columns = grids[8501], grids[8500]
        checks.equal("the options grid: the top, the full width, 74 high", options, [0, 0, width, 74])
        checks.equal("the column grid: from the options grid's bottom to the window's", columns,
                     [0, 74, width, height - 74])
        options_lines = text_lines(image, 4, min(width, 700) - 4, 1, 73)
        checks.true("the options grid shows its header and its row: %r" % options_lines, len(options_lines) >= 2)
        column_lines = text_lines(image, 4, min(width, 700) - 4, 75, min(height, 75 + 20 * 8))
        checks.true("the column grid shows its header and a line per column: %r" % column_lines,
                    len(column_lines) >= 1 + len(COLUMNS))

checks.done()
