"""What the checks of the COM generator's pages share: libraries of objects made by kxlibtool,
each object a source entry with one function and an empty object entry."""
import os

from kxcheck import put_entry, run, windows_path


def source(name, parent="nonvisualobject"):
    """The UTF-16 source of an object inheriting from the parent, with of_value (long) returning its argument."""
    return (f"forward\r\nglobal type {name} from {parent}\r\nend type\r\nend forward\r\n\r\n"
            f"global type {name} from {parent}\r\nend type\r\nglobal {name} {name}\r\n\r\n"
            "forward prototypes\r\npublic function long of_value (long al_n)\r\nend prototypes\r\n\r\n"
            "public function long of_value (long al_n);return al_n\r\nend function\r\n").encode("utf-16-le")


def library(folder, name, objects):
    """A new library in the folder holding objects given as names (nonvisual objects) or as
    (name, ancestor, kind) triples; its Windows path."""
    lib = os.path.join(folder, name)
    run("kxlibtool", "create", windows_path(lib), "--unicode")
    for entry in objects:
        entry, parent, kind = (entry, "nonvisualobject", "udo") if isinstance(entry, str) else entry
        put_entry(windows_path(lib), f"{entry}.sr{kind[0]}", source(entry, parent))
        put_entry(windows_path(lib), f"{entry}.{kind}", b"")
    return windows_path(lib)
