"""What the checks of the library painter's list commands share: libraries of entries made
by kxlibtool, the operations that show a library in the list with rows selected, and the
message boxes shown."""
import os

from kxcheck import run, windows_path


def library(folder, name, *entries):
    """A new library in the folder holding the entries (each a one-byte body)."""
    lib = os.path.join(folder, name)
    run("kxlibtool", "create", windows_path(lib), "--unicode")
    if entries:
        body = os.path.join(folder, "body")
        with open(body, "wb") as f:
            f.write(b"x")
        run("kxlibtool", "put-all", windows_path(lib), windows_path(body), *entries)
    return lib


def in_list(lib, *rows):
    return ["--libpainter", "open", "--libpainter", "view", "list", "--lbrowser", "root", "file://" + windows_path(lib),
            "--lbrowser", "select", *rows]


def boxes(lines):
    return [line for line in lines if line.startswith("box ")]
