#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The Debian package that package_build_test.py built: it depends on the Debian libraries the
game links and holds every installed file; unpacked with dpkg -x into a scratch root, it plays a
whole game for a player whose home is a scratch folder, whose data folder then holds the score,
and the unpacked tree stays as it was. Skips (exit 77) without the package and
dpkg-buildpackage.

Usage: package_test.py BUILD_DIR
"""
import os
import subprocess
import sys
import tempfile

import installed_game as game

# The Debian packages of the libraries the game links, as dpkg-shlibdeps names them.
LINKED_LIBRARIES = ("libc6", "libstdc++6", "libsdl2-2.0-0", "libpng16-16")


def dpkg_deb(*args):
    return subprocess.run(["dpkg-deb", *args], check=True, capture_output=True,
                          text=True).stdout


def main():
    package = game.built_package(sys.argv[1])
    scratch = tempfile.mkdtemp(prefix="zyzy-package-")
    try:
        info = dpkg_deb("--info", package)
        print(info)
        depends = next(line for line in info.splitlines() if line.startswith(" Depends:"))
        missing = [name for name in LINKED_LIBRARIES if f" {name} " not in depends + " "]
        assert not missing, f"the package does not depend on {missing}: {depends}"
        listed = {line.split()[-1].removeprefix("./usr/")
                  for line in dpkg_deb("--contents", package).splitlines()}
        # dh_compress gzips the manual pages.
        missing = [name for name in game.INSTALLED_FILES
                   if name not in listed and f"{name}.gz" not in listed]
        assert not missing, f"not in the package: {missing}"

        root = os.path.join(scratch, "root")
        subprocess.run(["dpkg", "-x", package, root], check=True)
        game.make_read_only(os.path.join(root, "usr", game.GAME_FILES))  # as a system install
        assert game.desktop_exec(f"{root}/usr") == '"/usr/games/zyzy"', "the menu entry's program"
        before = game.fingerprint(root)
        home = game.scratch_home(scratch)
        game.play_whole_game(os.path.join(root, "usr", "games", "zyzy"), home)
        rows = open(game.player_table(home), "rb").read().splitlines(keepends=True)
        assert rows[3] == game.ENTERED_ROW, f"the score is not in the player's table: {rows}"
        assert game.fingerprint(root) == before, "the unpacked tree changed"
        print("package: built, depends on the linked libraries, holds every file; unpacked, "
              "it keeps a whole game's score in the player's data folder")
    finally:
        game.remove_tree(scratch)
    print("1 passed, 0 failed")


if __name__ == "__main__":
    main()
