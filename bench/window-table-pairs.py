#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Two windows on one high-score table: PAIRS pairs of games in real windows under Xvfb, each
pair on a game folder of its own, both games of a pair replaying the same whole game in real
time (tests/install/whole-game.script: a level lost, "ELF" typed into the name entry and booked
at the same moment in both). Prints how many of the rows the tables lost and how many games
failed; a table that kept both rows lost none. Takes about three minutes, the length of the
game, whatever the number of pairs.

Usage: bench/window-table-pairs.py [BUILD_DIR] [PAIRS]   (default: build, 4)
"""
import glob
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))
from xvfb import Children, start_own_xvfb  # noqa: E402

SCRIPT = os.path.join(HERE, "..", "tests", "install", "whole-game.script")
ROW = b'"ELF",90'  # the row the script books, as the table holds it
GAME_SECONDS = 181


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build"
    pairs = int(sys.argv[2]) if len(sys.argv) > 2 else 4
    bin_dir = os.path.join(build, "bin")
    work = tempfile.mkdtemp(prefix="zyzy-window-pairs-")
    server, display = start_own_xvfb("1920x1080")
    children = Children()
    env = dict(os.environ, DISPLAY=display, SDL_AUDIODRIVER="dummy", HOME=work,
               MESA_SHADER_CACHE_DISABLE="true")
    try:
        games = []
        for pair in range(pairs):
            folder = os.path.join(work, f"pair-{pair}")
            os.makedirs(folder)
            for picture in glob.glob(os.path.join(bin_dir, "*.zy")):
                shutil.copy(picture, folder)
            for _ in range(2):
                games.append((folder, children.start(
                    [os.path.join(bin_dir, "zyzy"), "--dir", folder, "--scale", "1",
                     "--script", SCRIPT], env=env, stdout=subprocess.DEVNULL,
                    stderr=subprocess.DEVNULL)))
        failed = sum(1 for _, game in games if game.wait(timeout=GAME_SECONDS + 60) != 0)
        lost = 0
        for pair in range(pairs):
            table = open(os.path.join(work, f"pair-{pair}", "zyzy.zy"), "rb").read()
            lost += 2 - min(2, table.count(ROW))
    finally:
        children.kill_leftovers()
        server.terminate()
        server.wait()
        shutil.rmtree(work, ignore_errors=True)
    print(f"two windows on one table: {pairs} pairs, {lost} of {2 * pairs} rows lost, "
          f"{failed} games failed")


if __name__ == "__main__":
    main()
