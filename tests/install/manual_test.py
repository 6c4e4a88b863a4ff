#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The manual pages and the programs' --help list the same options: zyzy's page every option
of `zyzy --help` and no other, zyzy-tune's page at least those of `zyzy-tune --help` (whose
usage leaves --help itself out). Reads the pages the build configured.

Usage: manual_test.py BUILD_DIR
"""
import os
import re
import subprocess
import sys

OPTION = re.compile(r"(?<![\w-])--?[a-z][a-z-]*")

# program, its manual page, whether the page may list more than --help does
CASES = [("zyzy", "zyzy.6", False), ("zyzy-tune", "zyzy-tune.6", True)]


def help_options(program):
    """The options in the first column of --help: "  --scale N    window of ..." gives --scale."""
    text = subprocess.run([program, "--help"], check=True, capture_output=True, text=True,
                          timeout=30).stdout
    options = set()
    for line in text.splitlines():
        match = re.match(r"  (-\S.*?)(?:\s{2,}|$)", line)
        if match:
            options.update(OPTION.findall(match.group(1)))
    return options


def manual_options(page):
    """The options that head an item (the line after .TP) of the page's OPTIONS section."""
    lines = open(page).read().replace(r"\-", "-").splitlines()
    start = lines.index(".SH OPTIONS")
    end = next((i for i in range(start + 1, len(lines)) if lines[i].startswith(".SH ")), len(lines))
    section = lines[start:end]
    return {option for previous, line in zip(section, section[1:]) if previous == ".TP"
            for option in OPTION.findall(line)}


def main():
    build = sys.argv[1]
    failed = 0
    for program, page, page_may_list_more in CASES:
        listed = help_options(os.path.join(build, "bin", program))
        documented = manual_options(os.path.join(build, "install", page))
        assert listed, f"{program} --help lists no option"
        missing, extra = sorted(listed - documented), sorted(documented - listed)
        ok = not missing and (page_may_list_more or not extra)
        print(f"{'ok' if ok else 'FAILED'}: {program} --help lists {sorted(listed)}; "
              f"{page} lacks {missing}" + ("" if page_may_list_more else f", adds {extra}"))
        failed += not ok
    print(f"{len(CASES) - failed} passed, {failed} failed")
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
