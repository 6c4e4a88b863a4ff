#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The Windows game's window under Wine in Xvfb: it opens, takes keys sent with xdotool, and F12
writes into the player's Pictures folder the same PNG as the headless run of the same steps
(the title skipped, the menu's clicks, the instructions page); a close request
(WM_DELETE_WINDOW) ends that game with status 0; in a second one Esc, Down to QUIT GAME, Enter
and Enter end it with status 0, and Ctrl+C (SIGINT, which Wine hands to the console's handler)
ends a third one as a close request does, well before the game's own deadline.

Usage: wine_window_test.py ZIP WINE_DIR WORK_DIR
"""
import os
import signal
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from close_window import close_window  # noqa: E402
from window_test import find_window  # noqa: E402
from wine import end_wine, skip_without, unpack, wine_env  # noqa: E402
from xvfb import Children, start_own_xvfb  # noqa: E402

TITLE = "ZY ZY ZY"
# Wine's first window of a run starts its desktop process as well.
WINDOW_TIMEOUT = 60
SHOT_TIMEOUT = 20


def start_game(children, env, game):
    program = children.start(["wine", os.path.join(game, "zyzy.exe"), "--scale", "2"], env=env,
                             cwd=game)
    return program, find_window(env, TITLE, program, timeout=WINDOW_TIMEOUT)


def send(env, window_id, *names):
    subprocess.run(["xdotool", "key", "--window", str(window_id), "--delay", "150", *names],
                   env=env, check=True)


# The same steps in the window and in the headless run, as the Linux capture test takes them.
INSTRUCTIONS = "at 0.5 key Esc\nat 3 key Down\nat 3.3 key Up\nat 3.6 key Down\n" \
               "at 4 key Enter\nat 6 shot instructions\nat 6.1 end\n"


def headless_instructions(env, game, work_dir):
    with open(os.path.join(work_dir, "instructions.script"), "w") as f:
        f.write(INSTRUCTIONS)
    subprocess.run(["wine", os.path.join(game, "zyzy.exe"), "--headless", "--script",
                    "instructions.script", "--shots", "."], env=env, cwd=work_dir, check=True,
                   timeout=120)
    with open(os.path.join(work_dir, "instructions.png"), "rb") as f:
        return f.read()


def shots_in(pictures):
    return sorted(name for name in os.listdir(pictures) if name.endswith(".png"))


def f12_until(pictures, window_id, env, wanted):
    """F12 until a screenshot that `wanted` accepts lands; returns its bytes. Wine maps the
    window, and the game draws the page, a little after the keys that ask for them."""
    deadline = time.time() + SHOT_TIMEOUT
    while time.time() < deadline:
        before = shots_in(pictures)
        send(env, window_id, "F12")
        time.sleep(0.5)
        for name in set(shots_in(pictures)) - set(before):
            with open(os.path.join(pictures, name), "rb") as f:
                shot = f.read()
            if wanted(shot):
                return shot
    raise AssertionError(f"F12 wrote no screenshot of the wanted page into {pictures}")


def check_shot_and_close(children, env, game, pictures, work_dir):
    headless = headless_instructions(env, game, work_dir)
    program, window_id = start_game(children, env, game)
    first = f12_until(pictures, window_id, env, lambda shot: True)
    assert first.startswith(b"\x89PNG"), "F12 wrote no PNG"
    send(env, window_id, "Escape")
    time.sleep(2.5)  # the title ends at Esc, then the menu waits for the player
    send(env, window_id, "Down", "Up", "Down", "Return")
    f12_until(pictures, window_id, env, lambda shot: shot == headless)
    close_window(window_id, env)
    assert program.wait(timeout=30) == 0, "the close request did not end the game with status 0"
    print("window: F12 wrote the headless run's PNG of the instructions page into Pictures; a "
          "close request ended the game with status 0")


def check_menu_quit(children, env, game, pictures):
    program, window_id = start_game(children, env, game)
    # Once a screenshot lands the window takes keys.
    f12_until(pictures, window_id, env, lambda shot: True)
    send(env, window_id, "Escape")
    time.sleep(2.5)
    send(env, window_id, "Down", "Down", "Down", "Down")
    send(env, window_id, "Return")
    time.sleep(0.5)
    assert program.poll() is None, "the game ended before the quit screen's Enter"
    # The press alone: the window is gone before a release could reach it.
    subprocess.run(["xdotool", "keydown", "--window", str(window_id), "Return"], env=env,
                   check=True)
    assert program.wait(timeout=30) == 0, "the quit screen did not end the game with status 0"
    print("window: Esc, Down to QUIT GAME, Enter, Enter ended the game with status 0")


def check_ctrl_c(children, env, game, pictures, work_dir):
    errors = os.path.join(work_dir, "ctrl-c.txt")
    with open(errors, "w") as out:
        program = children.start(["wine", os.path.join(game, "zyzy.exe"), "--scale", "2"],
                                 env=env, cwd=game, stderr=out)
        window_id = find_window(env, TITLE, program, timeout=WINDOW_TIMEOUT)
        f12_until(pictures, window_id, env, lambda shot: True)
        os.kill(program.pid, signal.SIGINT)
        assert program.wait(timeout=30) == 0, "Ctrl+C did not end the game with status 0"
    with open(errors) as f:
        said = f.read()
    assert "did not stop" not in said, f"the game did not answer Ctrl+C: {said!r}"
    print("window: Ctrl+C ended the game with status 0")


def main():
    zip_path, wine_dir, work_dir = sys.argv[1:4]
    skip_without(zip_path)
    game = unpack(zip_path, os.path.join(work_dir, "zip"))
    server, display = start_own_xvfb()
    env = wine_env(wine_dir, display)
    pictures = os.path.join(env["HOME"], "Pictures")
    for name in os.listdir(pictures):
        os.remove(os.path.join(pictures, name))
    children = Children()
    try:
        check_shot_and_close(children, env, game, pictures, work_dir)
        check_menu_quit(children, env, game, pictures)
        check_ctrl_c(children, env, game, pictures, work_dir)
    finally:
        children.kill_leftovers()
        end_wine(env)
        server.terminate()
        server.wait()
    print("3 passed, 0 failed")


if __name__ == "__main__":
    main()
