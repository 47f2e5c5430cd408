"""What the checks of the catalogue's named edit styles share: a kxdevhost catalogue dialog
run on a SQLite file, the style rows read back with sqlite3 and the message boxes shown."""
import subprocess

from kxcheck import run


def catalogue_lines(root, db, script, switch, *operation):
    """The lines of kxdevhost's catalogue dialog (switch --mask-catalogue or --style-catalogue)
    on the SQLite file, answered by the script."""
    connect = "DRIVER=SQLite3;Timeout=5000;Database=" + db
    _, out = run("kxdevhost", "--reg-root", root, "--db-add", "main", connect, "--db-current", "main",
                 "--dialog", script, switch, *operation)
    return [line.rstrip() for line in out.splitlines() if line.strip()]


def rows(db, name):
    out = subprocess.run(["sqlite3", db, "select seq, kind, value1, value2, is_new, flags from "
                          "kx_catalog_editstyle_rows where name = '%s' order by seq" % name],
                         capture_output=True, text=True, check=True).stdout
    return [line for line in out.splitlines() if line]


def boxes(lines):
    """The texts of the message boxes shown (recorded by their parts' ?65535)."""
    return [line[len("65535: "):] for line in lines if line.startswith("65535: ")]
