#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The installed desktop entry, metainfo and man pages pass Debian's checkers:
desktop-file-validate, appstreamcli validate --pedantic --no-net, and groff -man -ww -z on each
manual page. Prints what each checker said; skips (exit 77) when one of them is not installed.

Usage: validate_test.py BUILD_DIR
"""
import os
import shutil
import subprocess
import sys
import tempfile

import installed_game as game

CHECKS = [
    (["desktop-file-validate"], game.DESKTOP_ENTRY),
    (["appstreamcli", "validate", "--pedantic", "--no-net"], game.METAINFO),
    *[(["groff", "-man", "-ww", "-z"], page) for page in game.MAN_PAGES],
]


def main():
    absent = [command[0] for command, _ in CHECKS if not shutil.which(command[0])]
    if absent:
        print(f"skipped: {', '.join(absent)} not installed (tools/install-deps.sh)")
        sys.exit(game.SKIPPED)
    scratch = tempfile.mkdtemp(prefix="zyzy-validate-")
    failed = 0
    try:
        game.install(sys.argv[1], scratch)
        for command, name in CHECKS:
            run = subprocess.run([*command, os.path.join(scratch, name)], capture_output=True,
                                 text=True)
            said = (run.stdout + run.stderr).strip()
            # desktop-file-validate and groff say nothing of a clean file; their warnings fail.
            clean = run.returncode == 0 and not (command[0] != "appstreamcli" and said)
            print(f"{'ok' if clean else 'FAILED'}: {' '.join(command)} {name}\n  {said or '(no output)'}")
            failed += not clean
    finally:
        game.remove_tree(scratch)
    print(f"{len(CHECKS) - failed} passed, {failed} failed")
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
