"""kxtilvar through kxtoolapi: library operations, the entry orders of copy, move and
delete, export in the four encodings to a buffer and to a file (decoded here and by iconv),
import of what export wrote, and the codes and messages of each step. Libraries are read
back with kxlibtool."""
import os
import subprocess

import kxcheck

checks = kxcheck.Checks()

SOURCE = "// the query\r\nselect a, b from t where c = '\\x' and d = 'é€'\r\n"


def tilvar(*args, ansi=False):
    lead = ("--ansi",) if ansi else ()
    _, out = kxcheck.run("kxtilvar", *lead, *args)
    return out.splitlines()


def libtool(*args, check=True):
    return kxcheck.run("kxlibtool", *args, check=check)[1]


def hexascii(text):
    out = []
    for unit in memoryview(text.encode("utf-16-le")).cast("H"):
        if 0x20 <= unit <= 0x7E and unit != 0x5C:
            out.append(chr(unit))
        else:
            out.append("\\x%04x" % unit)
    return "".join(out).encode("ascii")


with kxcheck.temp_dir() as tmp:
    lib_a = os.path.join(tmp, "a.kxl")
    lib_b = os.path.join(tmp, "b.kxl")
    win_a, win_b = kxcheck.windows_path(lib_a), kxcheck.windows_path(lib_b)
    src = os.path.join(tmp, "q.txt")
    with open(src, "wb") as f:
        f.write(SOURCE.encode("utf-16-le"))
    w_src = kxcheck.windows_path(src)

    # Creating, the list once, the application after the list.
    out = tilvar("--create", win_a, "first library", "--create", win_a, "again",
                 "--create", win_b, "", "--app", "-", "-", "--libs", win_a + ";" + win_b,
                 "--libs", win_a, "--app", win_a, "-", "--app", win_a, "nosuch",
                 "--app", kxcheck.windows_path(os.path.join(tmp, "c.kxl")), "x")
    checks.equal("create, list and application codes", out, [
        "0", f"-8 Library '{win_a}' already exists", "0",
        "-5 Library list must be set prior to this call", "0",
        "-2 Library list has already been set", "-1 Library list has already been set",
        "-3 Application 'nosuch' not found in library",
        f"-6 Library '{kxcheck.windows_path(os.path.join(tmp, 'c.kxl'))}' is not in library list"])
    missing = kxcheck.windows_path(os.path.join(tmp, "missing.kxl"))
    checks.equal("a list with a library that does not open", tilvar("--libs", win_a + ";" + missing, "--libs", win_a),
                 [f"-4 Library '{missing}' failed to open", "0"])

    # The application entry exists: import needs the application set.
    libtool("put", win_a, "app.apl", w_src, "the app")
    libtool("put", win_a, "app.sra", w_src, "app source")
    out = tilvar("--libs", win_a + ";" + win_b, "--import", win_a, "d_orders", "4", w_src, "orders query",
                 "--app", win_a, "app", "--import", win_b + "x", "d_orders", "4", w_src,
                 "--import", win_a, "1bad", "4", w_src, "--import", win_a, " d_orders ", "4", w_src, "orders query")
    checks.equal("import codes", out, [
        "0", "-13 Current application has not been set", "0",
        f"-6 Library '{win_b}x' is not in library list", "-9 Invalid object name", "0"])
    body = subprocess.run([kxcheck.WINE_RUN, os.path.join(kxcheck.BIN, "kxlibtool.exe"), "read", win_a,
                           "d_orders.srq"], stdout=subprocess.PIPE).stdout
    checks.equal("the stored source's bytes", body, SOURCE.encode("utf-16-le"))

    # Listing: the application once (object entry's size, source entry's comment), the query.
    out = tilvar("--dir", win_a)
    checks.equal("directory", sorted(out), sorted([
        "entry app 0 %d app source" % len(SOURCE.encode("utf-16-le")),
        "entry d_orders 4 %d orders query" % len(SOURCE.encode("utf-16-le")), "0"]))

    # Export to a buffer in the four encodings, with and without the header.
    utf16 = SOURCE.encode("utf-16-le")
    want = {0: utf16, 1: SOURCE.encode("utf-8"), 2: hexascii(SOURCE)}
    for enc, data in want.items():
        out_file = os.path.join(tmp, f"out{enc}.bin")
        for headers in (0, 1):
            header = f"$KXExportHeader$d_orders.srq\r\n$KXExportComments$orders query\r\n" if headers else ""
            full = {0: (header + SOURCE).encode("utf-16-le"), 1: (header + SOURCE).encode("utf-8"),
                    2: hexascii(header + SOURCE)}[enc]
            out = tilvar("--config", "0", str(enc), str(headers), "0", "0", "-", str(enc), "1",
                         "--export", win_a, "d_orders", "4", kxcheck.windows_path(out_file))
            checks.equal(f"export encoding {enc} headers {headers}", out, ["0", f"0 size={len(full)}"])
            with open(out_file, "rb") as f:
                checks.equal(f"exported bytes, encoding {enc} headers {headers}", f.read(), full)
        if enc == 1:
            iconv = subprocess.run(["iconv", "-f", "UTF-8", "-t", "UTF-16LE", out_file], stdout=subprocess.PIPE)
            checks.equal("iconv reads the UTF-8 export", iconv.stdout,
                         ("$KXExportHeader$d_orders.srq\r\n$KXExportComments$orders query\r\n" + SOURCE)
                         .encode("utf-16-le"))
    # The exact buffer sizes: the text alone fits with an out size; one byte less does not.
    n = len(utf16)
    out = tilvar("--export", win_a, "d_orders", "4", kxcheck.windows_path(os.path.join(tmp, "x")), str(n),
                 "--export", win_a, "d_orders", "4", kxcheck.windows_path(os.path.join(tmp, "y")), str(n - 1),
                 "--config", "0", "1", "0", "0", "0", "-", "0", "1",
                 "--export", win_a, "d_orders", "4", kxcheck.windows_path(os.path.join(tmp, "z")),
                 str(len(want[1]) - 1))
    checks.equal("buffer sizes", out, [f"0 size={n}", f"-10 size={n} Buffer size for '' is insufficent",
                                       "0 Buffer size for '' is insufficent",
                                       f"-10 size={len(want[1])} Buffer size for '' is insufficent"])
    # Text outside the code page (the euro sign is in 1252; a CJK letter is not).
    cjk = os.path.join(tmp, "cjk.txt")
    with open(cjk, "wb") as f:
        f.write("x = '\u4e2d'".encode("utf-16-le"))
    out = tilvar("--libs", win_a, "--app", win_a, "app", "--import", win_a, "q_cjk", "4", kxcheck.windows_path(cjk),
                 "--config", "0", "3", "0", "0", "0", "-", "0", "1",
                 "--export", win_a, "q_cjk", "4", kxcheck.windows_path(os.path.join(tmp, "cjk.out")))
    checks.equal("ANSI export of text outside the code page", out[-1],
                 "-33 size=-1 Error converting unicode to ANSI_DBCS. Check your Windows locale setting.")

    # To a file, with its byte-order mark, under the clobber modes; then import it back.
    export_dir = os.path.join(tmp, "exp")
    os.mkdir(export_dir)
    target = os.path.join(export_dir, "d_orders.srq")
    for enc, mark in ((0, b"\xff\xfe"), (1, b"\xef\xbb\xbf"), (2, b""), (3, b"")):
        if os.path.exists(target):
            os.chmod(target, 0o644)
            os.remove(target)
        out = tilvar("--config", "0", str(enc), "1", "0", "1", kxcheck.windows_path(export_dir), str(enc), "1",
                     "--export", win_a, "d_orders", "4", "-")
        header = "$KXExportHeader$d_orders.srq\r\n$KXExportComments$orders query\r\n"
        body = {0: (header + SOURCE).encode("utf-16-le"), 1: (header + SOURCE).encode("utf-8"),
                2: hexascii(header + SOURCE), 3: (header + SOURCE).encode("cp1252")}[enc]
        checks.equal(f"file export {enc}", out, ["0", f"0 size={len(body)}"])
        with open(target, "rb") as f:
            checks.equal(f"file bytes {enc}", f.read(), mark + body)
        out = tilvar("--config", "0", str(enc), "0", "0", "0", "-", str(enc), "1", "--libs", win_b,
                     "--app", "-", "-", "--import", win_b, "d_orders", "4", kxcheck.windows_path(target))
        checks.equal(f"import of the export {enc}", out[-1], "0")
        data = subprocess.run([kxcheck.WINE_RUN, os.path.join(kxcheck.BIN, "kxlibtool.exe"), "read", win_b,
                               "d_orders.srq"], stdout=subprocess.PIPE).stdout
        checks.equal(f"imported text {enc}", data, utf16)
    os.chmod(target, 0o444)
    out = tilvar("--config", "0", "0", "0", "0", "1", kxcheck.windows_path(export_dir), "0", "1",
                 "--export", win_a, "d_orders", "4", "-",
                 "--config", "1", "0", "0", "0", "1", kxcheck.windows_path(export_dir), "0", "1",
                 "--export", win_a, "d_orders", "4", "-",
                 "--config", "2", "0", "0", "0", "1", kxcheck.windows_path(export_dir), "0", "1",
                 "--export", win_a, "d_orders", "4", "-")
    checks.equal("clobber modes", out, ["0", "-8 size=-1", "0", "-8 size=-1", "0", f"0 size={n}"])
    out = tilvar("--export", win_a, "..\\d_orders", "4", "-")
    checks.equal("a name leaving the export folder", out, ["-9 size=-1 Invalid object name"])

    # Copy, move and delete in their orders: a window with its binary entry.
    for entry in ("w_main.srw", "w_main.bin", "w_main.win"):
        libtool("put", win_a, entry, w_src, "window")
    out = tilvar("--copy", win_a, win_b, "w_main", "7", "--delete", win_a, "w_main", "7",
                 "--move", win_b, win_a, "w_main", "7", "--delete", win_b, "w_main", "7",
                 "--copy", win_a, win_b, "nosuch", "7")
    checks.equal("copy, delete and move", out, ["0", "0", "0", "-3 'w_main.srw' was not found",
                                                "-3 'nosuch.srw' was not found"])
    listing = [line.split("\t")[0] for line in libtool("list", win_a).splitlines()]
    checks.true(f"moved entries back in a: {listing}", {"w_main.srw", "w_main.bin", "w_main.win"} <= set(listing))
    libtool("put", win_b, "w_two.srw", w_src, "window")
    checks.equal("deleting a window without its object entry", tilvar("--delete", win_b, "w_two", "7"),
                 ["-3 'w_two.win' was not found"])

    # Entry information and the library comment.
    out = tilvar("--info", win_a, "d_orders", "4", "--comment", win_a, "new comment", "--info", win_a, "nosuch", "7")
    checks.equal("information", out, [f"info 0 {n} orders query", "0", "0", "-3 'nosuch' was not found"])

    # The message buffer, a single-byte session, and an extension that cannot be loaded.
    out = tilvar("--libs", missing, "--error", "1", "--error", "9", "--libs", win_a, "--error", "40")
    checks.equal("message sizes", out, [f"-4 Library '{missing}' failed to open", "", "Library ", "0", ""])
    out = tilvar("--dir", win_a, "--info", win_a, "d_orders", "4", ansi=True)
    checks.true(f"single-byte directory: {out}", f"entry d_orders 4 {n} orders query" in out and out[-1] == "0")
    checks.equal("single-byte information", out[-2:], [f"info 0 {n} orders query", "0"])
    out = tilvar("--import-extension", win_a, "x.dll")
    checks.equal("extension not loaded", out, ["1"])
    checks.equal("deleting the library", tilvar("--delete-library", win_b, "--delete-library", win_b),
                 ["0", f"-7 Probable I/O error processing library '{win_b}'"])

checks.done()
