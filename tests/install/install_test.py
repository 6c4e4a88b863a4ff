#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The installed game: `cmake --install` into a scratch prefix lays out every file, the tree
still works after it is moved, and with its share folder read-only a whole game keeps the
table in the player's data folder, made from the shipped table and read back by the next run.

Usage: install_test.py BUILD_DIR
"""
import os
import subprocess
import sys
import tempfile

import installed_game as game


def main():
    build = sys.argv[1]
    scratch = tempfile.mkdtemp(prefix="zyzy-install-")
    try:
        prefix = os.path.join(scratch, "prefix")
        game.install(build, prefix)
        missing = [name for name in game.INSTALLED_FILES
                   if not os.path.isfile(os.path.join(prefix, name))]
        assert not missing, f"not installed: {missing}"
        assert game.desktop_exec(prefix) == f'"{prefix}/games/zyzy"', "the menu entry's program"
        for size in game.ICON_SIZES:
            icon = f"{prefix}/share/icons/hicolor/{size}x{size}/apps/{game.APP_ID}.png"
            assert game.png_size(icon) == (size, size), f"{icon} is {game.png_size(icon)}"

        moved = os.path.join(scratch, "moved")
        os.rename(prefix, moved)  # the program finds its files from its own place
        game.make_read_only(os.path.join(moved, game.GAME_FILES))
        before = game.fingerprint(moved)
        home = game.scratch_home(scratch)
        program = os.path.join(moved, "games", "zyzy")

        game.play_whole_game(program, home)
        table = open(game.player_table(home), "rb").read()
        shipped = open(os.path.join(moved, game.GAME_FILES, game.TABLE), "rb").read()
        rows = table.splitlines(keepends=True)
        assert rows[3] == game.ENTERED_ROW, f"the score is not in the player's table: {rows}"
        assert rows[:3] + rows[4:] == shipped.splitlines(keepends=True)[:4], \
            "the player's table did not start as the shipped one"

        game.play_whole_game(program, home)
        rows = open(game.player_table(home), "rb").read().splitlines(keepends=True)
        assert rows[3:5] == [game.ENTERED_ROW] * 2, f"the second game lost the first: {rows}"
        assert game.fingerprint(moved) == before, "the installed tree changed"
        if os.getuid() == 0:
            # Root could write the tree, read-only or not, and must not: its table is the one
            # every new player's starts from.
            root_home = os.path.join(scratch, "root-home")
            os.makedirs(root_home)
            env = {key: value for key, value in os.environ.items() if not key.startswith("XDG_")}
            env.update(HOME=root_home, ASAN_OPTIONS="detect_leaks=0")
            subprocess.run([program, "--headless", "--script",
                            os.path.join(game.HERE, "whole-game.script"), "--shots", root_home],
                           env=env, cwd=root_home, timeout=120, check=True)
            assert game.fingerprint(moved) == before, "root's game changed the installed tree"
            rows = open(game.player_table(root_home), "rb").read().splitlines(keepends=True)
            assert rows[3] == game.ENTERED_ROW, f"root's score is not in root's table: {rows}"
        help_text = game.run_as_player([program, "--help"], home)
        assert help_text.endswith(f"keeps it in {game.player_table(home)}\n"), help_text
        print("install: every file laid out; a moved, read-only tree keeps the table in "
              "the player's data folder across two games")
    finally:
        game.remove_tree(scratch)
    print("1 passed, 0 failed")


if __name__ == "__main__":
    main()
