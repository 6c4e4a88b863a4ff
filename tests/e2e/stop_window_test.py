#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""End-to-end test of ending the program in the real window under Xvfb: a window manager's close
request, SIGINT, SIGTERM and SIGHUP each end it promptly, whatever it is doing at that moment
(starting, playing the title's music and fades, waiting for a key at the menu or in zyzy-keys,
waiting in the run-time error report, which a key also ends, reading a picture that is a pipe
nobody writes to). Without a display it does not start at all.

Usage: stop_window_test.py BIN_DIR TOOLS_DIR WORK_DIR
"""
import os
import shutil
import signal
import subprocess
import sys
import time

from close_window import close_window
from window_test import find_window
from xvfb import Children, start_own_xvfb

# How long a program may take to end once asked: generous, for a machine with every core busy.
ENDING_SECONDS = 10
# Each moment is ended by a close request and by one of the signals, in turn: every start
# costs seconds on a busy machine.
SIGNALS = (signal.SIGINT, signal.SIGTERM, signal.SIGHUP)


def game_files_with_a_pipe(bin_dir, folder):
    """A copy of the game's files whose sprite sheet, read first, is a pipe."""
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    for name in ("earth.zy", "level1.zy", "level2.zy", "zyzy.zy"):
        shutil.copy(os.path.join(bin_dir, name), folder)
    os.mkfifo(os.path.join(folder, "santa.zy"))
    return folder


def cases(bin_dir, tools_dir, work_dir):
    """(what it is doing, command, seconds after the window appears, exit statuses)"""
    game = [os.path.join(bin_dir, "zyzy"), "--scale", "2"]
    empty_dir = os.path.join(work_dir, "no-game-files")
    os.makedirs(empty_dir, exist_ok=True)
    piped = game_files_with_a_pipe(bin_dir, os.path.join(work_dir, "piped-game-files"))
    return [
        ("starting", game, 0.0, (0,)),
        ("in the title", game, 1.5, (0,)),
        # Without its files the game stops at once with the report, which waits for a key.
        ("in the error report", game + ["--dir", empty_dir], 1.0, (1,)),
        ("waiting for a key", [os.path.join(tools_dir, "zyzy-keys")], 0.5, (0,)),
        # The game either waits in the pipe's open, where no stop reaches it and the program
        # ends itself a few seconds after it was asked (0), or refuses the pipe with the report
        # and waits there for a key (1).
        ("reading a picture from a pipe", game + ["--dir", piped], 1.0, (0, 1)),
    ]


def stop(program, window_id, how, env):
    if how == "close":
        close_window(window_id, env)
    elif how == "key":
        # The game may end on the press, and its window be gone before the release reaches it:
        # xdotool then fails, and the exit status tells whether the press was taken.
        subprocess.run(["xdotool", "key", "--window", str(window_id), "Return"], env=env,
                       stderr=subprocess.DEVNULL)
    else:
        program.send_signal(how)


def main():
    bin_dir, tools_dir, work_dir = sys.argv[1:4]
    server, name = start_own_xvfb()
    children = Children()
    # In the sanitizer build, the X and D-Bus client libraries that SDL loads keep memory to
    # the end of the process, which the leak checker would report as the game's.
    env = dict(os.environ, DISPLAY=name, SDL_AUDIODRIVER="dummy", ASAN_OPTIONS="detect_leaks=0")
    failures = []
    # With no display to talk to, the game says so and ends instead of playing on unseen.
    without_display = {key: value for key, value in env.items() if key != "DISPLAY"}
    ended = subprocess.run([os.path.join(bin_dir, "zyzy")], env=without_display,
                           capture_output=True, text=True, timeout=ENDING_SECONDS)
    if ended.returncode != 1 or "cannot open a window" not in ended.stderr:
        failures.append(f"without a display: status {ended.returncode}, {ended.stderr!r}")
    try:
        for index, (doing, command, delay, statuses) in enumerate(
                cases(bin_dir, tools_dir, work_dir)):
            hows = ["close", SIGNALS[index % len(SIGNALS)]]
            if statuses == (1,):
                hows.append("key")  # the report's own way out, once its pause is over
            for how in hows:
                label = f"{how if isinstance(how, str) else how.name} {doing}"
                errors = os.path.join(work_dir, label.replace(" ", "-") + ".stderr")
                with open(errors, "w") as error_file:
                    program = children.start(command, env=env, stdout=subprocess.DEVNULL,
                                             stderr=error_file)
                try:
                    window_id = find_window(env, "ZY ZY ZY", program)
                except AssertionError as error:
                    raise AssertionError(f"{label}: {error}; it said: {open(errors).read()!r}")
                time.sleep(delay)
                stop(program, window_id, how, env)
                try:
                    got = program.wait(timeout=ENDING_SECONDS)
                except subprocess.TimeoutExpired:
                    failures.append(f"{label}: still running {ENDING_SECONDS} s later")
                    continue
                if got not in statuses:
                    failures.append(f"{label}: exit status {got}, expected one of {statuses}")
                else:
                    print(f"ended: {label}")
    finally:
        children.kill_leftovers()
        server.terminate()  # a killed server would leave its lock file behind
        server.wait()
    for failure in failures:
        print(f"FAILED {failure}")
    print("1 passed, 0 failed" if not failures else "0 passed, 1 failed")
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
