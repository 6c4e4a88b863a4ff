#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""End-to-end test of the desktop game's --world: a game played in the real window under Xvfb
(a first level without a present, the name typed after the game over) goes, once the window is
closed, to zyzy-scores on loopback, which replays it and books the same row; the game says what
it sent and what the table booked. The server's game files are a copy with a low table, the
one the window's game plays against, so that a game of 0 points enters it.

Usage: world_window_test.py BIN_DIR WORK_DIR [REPLAY_MEMORY_MIB]
"""
import os
import shutil
import subprocess
import sys
import time

from Xlib import display

from close_window import close_window
from record_window_test import (SCALE, game_folder, reference_shot, wait_for_picture,
                                wait_for_still_picture)
from scores_server import Server
from window_test import find_window
from xvfb import start_own_xvfb


def play_and_send(env, bin_dir, work_dir, disp, url):
    name_entry = reference_shot(bin_dir, work_dir, "name-entry",
                                ["at 0.5 key Esc", "at 2.5 key Enter", "at 90 shot name-entry",
                                 "at 90 end"])
    played = game_folder(bin_dir, os.path.join(work_dir, "played"))
    game = subprocess.Popen([os.path.join(bin_dir, "zyzy"), "--scale", str(SCALE), "--dir",
                             played, "--world", url], env=env, stdout=subprocess.PIPE, text=True)
    window_id = find_window(env, "ZY ZY ZY", game)

    def send(*names):
        subprocess.run(["xdotool", "key", "--window", str(window_id), "--delay", "150", *names],
                       env=env, check=True)

    time.sleep(1)
    send("Escape")  # the title
    time.sleep(1.5)
    send("Return")  # START GAME
    # The level's minute, the sleigh's fall, GAME OVER, and the name entry.
    wait_for_picture(disp, window_id, name_entry, timeout=150)
    send("w", "o", "r", "l", "d", "Return")
    time.sleep(2)  # the high-score table
    send("Return")
    time.sleep(1.5)
    send("Down", "Down", "Down", "Down", "Return")  # QUIT GAME
    wait_for_still_picture(disp, window_id, timeout=20)
    close_window(window_id, env)
    said = game.communicate(timeout=60)[0]
    assert game.returncode == 0, f"the game ended with {game.returncode}: {said}"
    return said


def main():
    bin_dir, work_dir = sys.argv[1:3]
    memory = sys.argv[3] if len(sys.argv) > 3 else None
    shutil.rmtree(work_dir, ignore_errors=True)
    os.makedirs(work_dir)
    files = game_folder(bin_dir, os.path.join(work_dir, "server-files"))
    server = Server(bin_dir, ["--db", os.path.join(work_dir, "scores.db")], ["--files", files],
                    replay_memory=memory)
    xvfb, name = start_own_xvfb()
    env = dict(os.environ, DISPLAY=name, SDL_AUDIODRIVER="dummy", ASAN_OPTIONS="detect_leaks=0")
    try:
        said = play_and_send(env, bin_dir, work_dir, display.Display(name),
                             f"http://127.0.0.1:{server.port}")
        assert "sent the recording of this game" in said, said
        assert "the world table booked:\n  WORLD 0 points, world rank 1\n" in said, said
        table = [(r["rank"], r["name"], r["score"]) for r in server.scores()]
        assert table == [(1, "WORLD", 0)], table
        print(said, end="")
    finally:
        xvfb.terminate()
        xvfb.wait()
        server.stop()
    print("the game's --world run: sent, replayed and booked")


if __name__ == "__main__":
    main()
