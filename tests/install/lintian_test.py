#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""lintian --pedantic finds no error and no warning in the Debian package; prints every tag it
found, the info and pedantic ones too. Skips (exit 77) without lintian.

Usage: lintian_test.py BUILD_DIR
"""
import shutil
import subprocess
import sys

import installed_game as game


def main():
    if not shutil.which("lintian"):
        print("skipped: lintian not installed (tools/install-deps.sh)")
        sys.exit(game.SKIPPED)
    package = game.built_package(sys.argv[1])
    # Lintian's own notes (such as that it runs as root) go to stderr, its tags to stdout.
    run = subprocess.run(["lintian", "--pedantic", "--display-info", "--display-experimental",
                          package], capture_output=True, text=True)
    tags = [line for line in run.stdout.splitlines() if line[1:3] == ": "]
    print("\n".join(tags) or "lintian: no tag at all")
    assert run.returncode in (0, 1), f"lintian did not run ({run.returncode}): {run.stderr}"
    bad = [tag for tag in tags if tag[0] in "EW"]
    assert not bad, f"lintian found {len(bad)} errors or warnings"
    print("1 passed, 0 failed")


if __name__ == "__main__":
    main()
