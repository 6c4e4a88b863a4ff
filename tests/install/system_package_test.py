#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The Debian package installed on this machine as a player would: `apt-get install ./….deb`,
over an older version of itself (the same package repacked with a lower version); the
installed game plays a whole game as user nobody and as root, each in a home of its own,
and afterwards `dpkg --verify` finds every file of the package as shipped; `apt-get purge`
then leaves no file of it and no folder it made. Only as root, and only where no zyzy package
is installed already (a player's own install is not for a test to replace); else skips
(exit 77).

Usage: system_package_test.py BUILD_DIR
"""
import os
import shutil
import subprocess
import sys
import tempfile

import installed_game as game

PROGRAM = "/usr/games/zyzy"


def skip(why):
    print(f"skipped: {why}")
    sys.exit(game.SKIPPED)


def installed(package):
    status = subprocess.run(["dpkg-query", "-W", "-f=${Status}", package],
                            capture_output=True, text=True).stdout
    return status.endswith(" installed")


def apt_get(*args):
    env = dict(os.environ, DEBIAN_FRONTEND="noninteractive")
    subprocess.run(["apt-get", "-y", "-q", *args], check=True, env=env,
                   stdout=subprocess.DEVNULL)


def older_package(package, scratch):
    """The package repacked as version 0.0.1, to be upgraded from."""
    tree = os.path.join(scratch, "older")
    subprocess.run(["dpkg-deb", "-R", package, tree], check=True)
    control = os.path.join(tree, "DEBIAN", "control")
    lines = open(control).read().splitlines()
    with open(control, "w") as f:
        f.write("\n".join("Version: 0.0.1" if line.startswith("Version:") else line
                          for line in lines) + "\n")
    older = os.path.join(scratch, "zyzy_0.0.1_older.deb")
    subprocess.run(["dpkg-deb", "--root-owner-group", "-b", tree, older], check=True,
                   stdout=subprocess.DEVNULL)
    return older


def play_as_root(home):
    env = {key: value for key, value in os.environ.items() if not key.startswith("XDG_")}
    env.update(HOME=home)
    subprocess.run([PROGRAM, "--headless", "--script",
                    os.path.join(game.HERE, "whole-game.script"), "--shots", home],
                   env=env, cwd=home, timeout=120, check=True, capture_output=True)


def main():
    if os.getuid() != 0:
        skip("installing on this machine needs root")
    if not shutil.which("apt-get"):
        skip("no apt-get")
    if installed("zyzy"):
        skip("a zyzy package is installed already")
    package = game.built_package(sys.argv[1])
    folders_before = {"/", *(root for root, _, _ in os.walk("/usr"))}
    paths = []
    scratch = tempfile.mkdtemp(prefix="zyzy-system-")
    try:
        apt_get("install", "--no-install-recommends", older_package(package, scratch))
        apt_get("install", "--no-install-recommends", package)
        version = subprocess.run(["dpkg-query", "-W", "-f=${Version}", "zyzy"], check=True,
                                 capture_output=True, text=True).stdout
        assert version != "0.0.1", "the package did not replace the older one"
        paths = subprocess.run(["dpkg", "-L", "zyzy"], check=True, capture_output=True,
                               text=True).stdout.split()
        assert PROGRAM in paths, f"{PROGRAM} is not in the installed package"
        player_home = game.scratch_home(scratch)  # nobody's, as root
        game.play_whole_game(PROGRAM, player_home)
        root_home = os.path.join(scratch, "root-home")
        os.makedirs(root_home)
        play_as_root(root_home)
        for home in (player_home, root_home):
            rows = open(game.player_table(home), "rb").read().splitlines(keepends=True)
            assert rows[3] == game.ENTERED_ROW, f"no score in the table in {home}: {rows}"
        verify = subprocess.run(["dpkg", "--verify", "zyzy"], capture_output=True, text=True)
        assert verify.returncode == 0 and not verify.stdout, f"dpkg --verify: {verify.stdout}"
    finally:
        if installed("zyzy"):
            apt_get("purge", "zyzy")
        game.remove_tree(scratch)
    left = [path for path in map(os.path.normpath, paths) if os.path.lexists(path)
            and not (os.path.isdir(path) and path in folders_before)]
    assert not left, f"left after apt-get purge: {left}"
    print(f"system install over 0.0.1: {len(paths)} paths installed, played as nobody and as root, "
          "dpkg --verify clean, nothing left after purge")
    print("1 passed, 0 failed")


if __name__ == "__main__":
    main()
