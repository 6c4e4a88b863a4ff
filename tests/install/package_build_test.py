#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The Debian package builds: tools/build-deb.sh (dpkg-buildpackage -b with debhelper) in
BUILD_DIR/deb, where the package tests find the .deb. The copy of the sources there keeps its
build folder, so a second run rebuilds only what changed. Skips (exit 77) without
dpkg-buildpackage and debhelper.

Usage: package_build_test.py SOURCE_DIR BUILD_DIR
"""
import glob
import os
import shutil
import subprocess
import sys
import time

import installed_game as game


def main():
    absent = [tool for tool in ("dpkg-buildpackage", "dh") if not shutil.which(tool)]
    if absent:
        print(f"skipped: {', '.join(absent)} not installed (tools/install-deps.sh)")
        sys.exit(game.SKIPPED)
    source, build = sys.argv[1], sys.argv[2]
    out = game.package_folder(build)
    os.makedirs(out, exist_ok=True)
    log = os.path.join(out, "build.log")
    started = time.monotonic()
    with open(log, "w") as written:
        run = subprocess.run([os.path.join(source, "tools", "build-deb.sh"), out],
                             stdout=written, stderr=subprocess.STDOUT)
    with open(log) as written:
        said = written.read().splitlines()
    print("\n".join(said[-30:] if run.returncode else said[-6:]))
    assert run.returncode == 0, f"dpkg-buildpackage failed ({run.returncode}), see {log}"
    packages = glob.glob(os.path.join(out, "zyzy_*.deb"))
    assert len(packages) == 1, f"not one zyzy package in {out}: {packages}"
    print(f"built {os.path.basename(packages[0])} in {time.monotonic() - started:.0f} s")
    print("1 passed, 0 failed")


if __name__ == "__main__":
    main()
