#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""End-to-end test of the capture keys in the real window under Xvfb: Shift+F12 records the
speaker while the menu clicks, F12 on the instructions page writes the same PNG as a headless
shot of that page, the title names the files, and the game never polls F12.

Usage: capture_window_test.py BIN_DIR TOOLS_DIR
"""
import glob
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import wave

from headless import run_headless
from window_test import find_window
from xvfb import start_own_xvfb

TITLE = "ZY ZY ZY"
# The same steps in the window and in the headless run: the title skipped, the menu's clicks,
# the instructions page.
HEADLESS_STEPS = "at 0.5 key Esc\nat 3 key Down\nat 3.3 key Up\nat 3.6 key Down\n" \
                 "at 4 key Enter\nat 6 shot instructions\nat 6.1 end\n"
MOST_SHOTS = 10


def headless_shot(bin_dir, env, scratch):
    """The PNG bytes of the instructions page from a headless run of the same steps."""
    run_headless(bin_dir, os.path.join(scratch, "instructions.script"), HEADLESS_STEPS, scratch,
                 env=env)
    with open(os.path.join(scratch, "instructions.png"), "rb") as shot:
        return shot.read()


def new_file(folder, before, timeout=10.0):
    """The screenshot in `folder` that is not among `before`, once it is there."""
    deadline = time.time() + timeout
    while time.time() < deadline:
        added = set(glob.glob(os.path.join(folder, "zyzy-*.png"))) - before
        if added:
            [shot] = added
            return shot
        time.sleep(0.05)
    raise AssertionError("F12 wrote no screenshot")


def end(program):
    """Ends a program of the window as SIGTERM does; the window tests cover the close button."""
    program.send_signal(signal.SIGTERM)
    assert program.wait(timeout=20) == 0, "the program did not end cleanly on SIGTERM"


def title_of(window_id, env):
    return subprocess.run(["xdotool", "getwindowname", str(window_id)], env=env, check=True,
                          capture_output=True, text=True).stdout.strip()


def wait_for_title(window_id, env, part, exact=False, timeout=10.0):
    deadline = time.time() + timeout
    while time.time() < deadline:
        title = title_of(window_id, env)
        if title == part or (part in title and not exact):
            return title
        time.sleep(0.05)
    raise AssertionError(f"the title never said {part!r}: {title_of(window_id, env)!r}")


def loudest_sample(path):
    with wave.open(path) as recording:
        assert (recording.getnchannels(), recording.getsampwidth()) == (1, 2), "not mono 16-bit"
        frames = recording.readframes(recording.getnframes())
    samples = [int.from_bytes(frames[i:i + 2], "little", signed=True)
               for i in range(0, len(frames), 2)]
    return max(map(abs, samples), default=0)


def check_game(bin_dir, env, pictures, scratch):
    game = subprocess.Popen([os.path.join(bin_dir, "zyzy"), "--scale", "2"], env=env)
    window_id = find_window(env, TITLE, game)

    def send(*names):
        subprocess.run(["xdotool", "key", "--window", str(window_id), "--delay", "300", *names],
                       env=env, check=True)

    time.sleep(0.5)
    send("shift+F12")
    wait_for_title(window_id, env, "recording zyzy-")
    send("Escape")
    time.sleep(2.5)  # the title ends at Esc, then the menu waits for the player
    send("Down", "Up", "Down", "Return")
    headless = headless_shot(bin_dir, env, scratch)
    # F12 until the shot shows the page: a busy machine may take a while to draw it.
    for attempt in range(MOST_SHOTS):
        time.sleep(0.5)
        before = set(glob.glob(os.path.join(pictures, "zyzy-*.png")))
        send("F12")
        shot = new_file(pictures, before)
        wait_for_title(window_id, env, f"{TITLE} - {os.path.basename(shot)}", exact=True)
        with open(shot, "rb") as window_png:
            if window_png.read() == headless:
                break
    else:
        raise AssertionError("F12's screenshots differ from the headless shot of the same page")
    send("shift+F12")
    wav_title = wait_for_title(window_id, env, ".wav")
    assert "recording" not in wav_title, wav_title
    wait_for_title(window_id, env, TITLE, exact=True)  # the message goes after two seconds
    end(game)

    [recording] = glob.glob(os.path.join(pictures, "zyzy-*.wav"))
    assert wav_title.endswith(os.path.basename(recording)), wav_title
    loudest = loudest_sample(recording)
    assert loudest > 1000, f"the recording is silent (loudest sample {loudest})"
    print(f"capture: F12 wrote the headless shot's PNG; Shift+F12 recorded the menu's clicks "
          f"(loudest sample {loudest}); the title named both files for a while")


def check_key_is_the_windows(tools_dir, env):
    keys = subprocess.Popen([os.path.join(tools_dir, "zyzy-keys")], env=env,
                            stdout=subprocess.PIPE, text=True)
    assert keys.stdout.readline().strip() == "ready"
    window_id = find_window(env, TITLE, keys)
    time.sleep(0.5)
    subprocess.run(["xdotool", "key", "--window", str(window_id), "--delay", "50", "F12", "a"],
                   env=env, check=True)
    polled = keys.stdout.readline().strip()
    assert polled == "61", f"the game polled {polled} before 'a': F12 reached it"
    end(keys)
    print("capture: the game never polled F12")


def main():
    bin_dir, tools_dir = sys.argv[1:3]
    scratch = tempfile.mkdtemp(prefix="zyzy-capture-")
    # The pictures folder a German desktop names in user-dirs.dirs, made by the game; it comes
    # before $XDG_PICTURES_DIR.
    pictures = os.path.join(scratch, "Bilder")
    os.makedirs(os.path.join(scratch, ".config"))
    with open(os.path.join(scratch, ".config", "user-dirs.dirs"), "w") as f:
        f.write('XDG_DESKTOP_DIR="$HOME/Schreibtisch"\nXDG_PICTURES_DIR="$HOME/Bilder"\n')
    server, name = start_own_xvfb()
    # The dummy sound driver still asks for samples at the sound card's pace.
    env = dict(os.environ, DISPLAY=name, SDL_AUDIODRIVER="dummy", ASAN_OPTIONS="detect_leaks=0",
               HOME=scratch, XDG_PICTURES_DIR=os.path.join(scratch, "not-these"))
    env.pop("XDG_CONFIG_HOME", None)
    try:
        check_game(bin_dir, env, pictures, scratch)
        check_key_is_the_windows(tools_dir, dict(env, XDG_PICTURES_DIR=f"{scratch}/keys"))
    finally:
        server.terminate()  # a killed server would leave its lock file behind
        server.wait()
        shutil.rmtree(scratch, ignore_errors=True)
    print("2 passed, 0 failed")


if __name__ == "__main__":
    main()
