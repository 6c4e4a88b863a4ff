#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""End-to-end test of the window's outputs under Xvfb: a recording (--record) that the disk
stops taking ends the program with status 1 and the file's name, and keeps whole lines that
replay; a sound recording of Shift+F12 cut off by SIGKILL keeps a header true of the samples on
the disk, and one cut off by SIGHUP is finished as SIGTERM finishes it.

Usage: output_window_test.py BIN_DIR WORK_DIR
"""
import os
import resource
import shutil
import signal
import subprocess
import sys
import time

from close_window import close_window
from window_test import find_window
from xvfb import Children, start_own_xvfb

TITLE = "ZY ZY ZY"
# A recording's first two lines take some 75 bytes, a press some 25: the disk fills up a few
# presses into the game.
FULL_AFTER_BYTES = 200
PRESSES = ["Escape"] + ["Down", "Up"] * 8


def send(window_id, env, *names, delay=150):
    subprocess.run(["xdotool", "key", "--window", str(window_id), "--delay", str(delay), *names],
                   env=env, check=True)


def limit_file_size():
    """In the game's process: files end at FULL_AFTER_BYTES, and a write beyond fails."""
    signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
    resource.setrlimit(resource.RLIMIT_FSIZE, (FULL_AFTER_BYTES, FULL_AFTER_BYTES))


def check_full_recording(children, bin_dir, env, work_dir):
    recording = os.path.join(work_dir, "full.script")
    errors = os.path.join(work_dir, "full.stderr")
    with open(errors, "w") as error_file:
        game = children.start([os.path.join(bin_dir, "zyzy"), "--scale", "2", "--record",
                               recording], env=env, stderr=error_file,
                              preexec_fn=limit_file_size, restore_signals=False)
    window_id = find_window(env, TITLE, game)
    time.sleep(0.5)
    send(window_id, env, *PRESSES)
    time.sleep(0.5)
    close_window(window_id, env)
    status = game.wait(timeout=20)
    said = open(errors).read()
    assert status == 1, f"status {status} for a recording the disk stopped taking: {said!r}"
    assert f"cannot write recording '{recording}': File too large" in said, said
    text = open(recording).read()
    assert text.endswith("\n") and len(text) <= FULL_AFTER_BYTES, f"a line cut in two: {text!r}"
    assert text.count(" key ") >= 2, f"too few presses kept: {text!r}"
    # What the disk kept replays: no line is refused (status 2), and without its end line the
    # run goes on to its time limit.
    replay = subprocess.run([os.path.join(bin_dir, "zyzy"), "--headless", "--script", recording,
                             "--shots", work_dir, "--max-time", "20"], env=env,
                            capture_output=True, text=True)
    assert replay.returncode == 3, f"the kept recording replays with {replay.returncode}: " \
                                   f"{replay.stderr!r}"
    print(f"record: the disk took {len(text)} bytes; status 1 named the file, and the whole "
          f"lines kept replay")


def wav_sizes(path):
    """(the RIFF size, the data size, the bytes of samples the file holds)"""
    with open(path, "rb") as wav:
        data = wav.read()
    assert data[:4] == b"RIFF" and data[36:40] == b"data", f"{path} has no WAV header"
    return (int.from_bytes(data[4:8], "little"), int.from_bytes(data[40:44], "little"),
            len(data) - 44)


def check_cut_capture(children, bin_dir, env, pictures, how):
    shutil.rmtree(pictures, ignore_errors=True)
    game = children.start([os.path.join(bin_dir, "zyzy"), "--scale", "2"],
                          env=dict(env, XDG_PICTURES_DIR=pictures))
    window_id = find_window(env, TITLE, game)
    time.sleep(0.5)
    send(window_id, env, "shift+F12")
    deadline = time.time() + 10
    while not (os.path.isdir(pictures) and os.listdir(pictures)) and time.time() < deadline:
        time.sleep(0.05)
    time.sleep(2.5)  # more than two seconds of the title's sound
    game.send_signal(how)
    status = game.wait(timeout=20)
    [name] = os.listdir(pictures)
    riff, data, held = wav_sizes(os.path.join(pictures, name))
    assert riff == data + 36, f"the RIFF size {riff} is not the data size {data} and 36"
    if how == signal.SIGKILL:
        # Up to about a second of samples may lie beyond what the header counts, never less.
        assert 48000 <= data <= held, f"the header counts {data} bytes of {held} on the disk"
    else:
        assert status == 0, f"status {status} after {how.name}"
        assert data == held and data >= 2 * 96000, f"the header counts {data} of {held} bytes"
    print(f"capture: cut off by {how.name}, the header counts {data} of the {held} bytes of "
          f"samples")


def main():
    bin_dir, work_dir = sys.argv[1], os.path.abspath(sys.argv[2])
    shutil.rmtree(work_dir, ignore_errors=True)
    os.makedirs(work_dir)
    server, name = start_own_xvfb()
    children = Children()
    # A home of the test's own: nothing of the graphics drivers' caches is written elsewhere.
    env = dict(os.environ, DISPLAY=name, SDL_AUDIODRIVER="dummy", ASAN_OPTIONS="detect_leaks=0",
               HOME=work_dir, MESA_SHADER_CACHE_DISABLE="true")
    try:
        check_full_recording(children, bin_dir, env, work_dir)
        pictures = os.path.join(work_dir, "pictures")
        for how in (signal.SIGKILL, signal.SIGHUP):
            check_cut_capture(children, bin_dir, env, pictures, how)
    finally:
        children.kill_leftovers()
        server.terminate()  # a killed server would leave its lock file behind
        server.wait()
    print("1 passed, 0 failed")


if __name__ == "__main__":
    main()
