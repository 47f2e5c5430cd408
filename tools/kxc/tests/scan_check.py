"""kxc scan: the outline of a source file as the compiler's scanner gives it."""
import os

import kxcheck

checks = kxcheck.Checks()
with kxcheck.temp_dir() as tmp:
    path = os.path.join(tmp, "w_main.srw")
    with open(path, "w", encoding="utf-8", newline="") as f:
        f.write("forward\r\nglobal type w_main from window\r\nend type\r\nend forward\r\n\r\n"
                "global type w_main from window\r\nend type\r\nglobal w_main w_main\r\n\r\n"
                "on w_main.create\r\nif 1 = 1 then\r\nend if\r\nend on\r\n")
    _, out = kxcheck.run("kxc", "scan", kxcheck.windows_path(path))
    checks.equal("outline", out.splitlines(),
                 ["result: 1", "item 0 1 4", "item 3 6 7", "item 2 8 8", "item 4 10 13"])
    with open(path, "w", encoding="utf-8") as f:
        f.write("// no blocks\n")
    _, out = kxcheck.run("kxc", "scan", kxcheck.windows_path(path))
    checks.equal("no outline", out.splitlines(), ["result: 0"])
checks.done()
