#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""End-to-end test of the menus in the real window under Xvfb: the title skipped with Esc, the
arrow keys down to QUIT GAME, Enter on it and Enter on the quit screen end the program with
status 0 and close the window.

Usage: menu_window_test.py BIN_DIR
"""
import os
import subprocess
import sys
import time

from window_test import find_window
from xvfb import Children, start_own_xvfb

SCALE = 2


def main():
    bin_dir = sys.argv[1]
    server, name = start_own_xvfb()
    children = Children()
    # In the sanitizer build, the X and D-Bus client libraries that SDL loads keep memory to
    # the end of the process, which the leak checker would report as the game's.
    env = dict(os.environ, DISPLAY=name, SDL_AUDIODRIVER="dummy", ASAN_OPTIONS="detect_leaks=0")
    try:
        game = children.start([os.path.join(bin_dir, "zyzy"), "--scale", str(SCALE)], env=env)
        window_id = find_window(env, "ZY ZY ZY", game)

        def send(*names):
            subprocess.run(["xdotool", "key", "--window", str(window_id), "--delay", "150",
                            *names], env=env, check=True)

        time.sleep(0.5)
        send("Escape")
        time.sleep(0.5)
        send("Down", "Down", "Down", "Down")
        send("Return")
        time.sleep(0.5)
        assert game.poll() is None, "the game ended before the quit screen's Enter"
        # The press alone: the window is gone before a release could reach it.
        subprocess.run(["xdotool", "keydown", "--window", str(window_id), "Return"], env=env,
                       check=True)
        assert game.wait(timeout=20) == 0, "the quit screen did not end the game with status 0"
        found = subprocess.run(["xdotool", "search", "--name", "ZY ZY ZY"], env=env,
                               capture_output=True, text=True).stdout.split()
        assert not found, "the window is still open after the game ended"
        print("menu window: Esc, Down to QUIT GAME, Enter, Enter ended the game with status 0")
    finally:
        children.kill_leftovers()
        server.terminate()  # a killed server would leave its lock file behind
        server.wait()
    print("1 passed, 0 failed")


if __name__ == "__main__":
    main()
