"""Pages written by gvtool --html from the reports under pages/ are the very bytes kept
beside them: the writers may change how they work, never what they write. A page that
should change on purpose is written again and kept with the change that makes it."""
import os

import kxcheck

REPORTS = ["edit_grid", "controls", "controls_grid"]


def first_difference(got, want):
    at = next((i for i, (a, b) in enumerate(zip(got, want)) if a != b), min(len(got), len(want)))
    return at, got[max(0, at - 60):at + 60], want[max(0, at - 60):at + 60]


def main():
    checks = kxcheck.Checks()
    with kxcheck.temp_dir() as work:
        for name in REPORTS:
            report = kxcheck.fixture("gridvale", "engine", "html", "tests", "pages", name + ".srd")
            page = os.path.join(work, name + ".html")
            kxcheck.run("gvtool", kxcheck.windows_path(report), "--html", kxcheck.windows_path(page))
            if not os.path.exists(page):
                checks.true(f"{name}: gvtool wrote no page", False)
                continue
            with open(page, "rb") as f:
                got = f.read()
            with open(kxcheck.fixture("gridvale", "engine", "html", "tests", "pages", name + ".html"), "rb") as f:
                want = f.read()
            if got != want:
                at, near_got, near_want = first_difference(got, want)
                checks.true(f"{name}: {len(got)} bytes against {len(want)}, first difference at byte {at}:\n"
                            f"  written {near_got!r}\n  kept    {near_want!r}", False)
    checks.done()


if __name__ == "__main__":
    main()
