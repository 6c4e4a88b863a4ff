#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""End-to-end test of recordings: a game played in the real window under Xvfb with --record
(the title skipped, a game started, presents dropped, a name typed and edited after the game
over, the quit screen) replays headless to the same end: the same last picture, the same sound
log and the same high-score file. A recording cut off by a kill replays up to its last line,
headless and watched in the window.

Usage: record_window_test.py BIN_DIR WORK_DIR
"""
import os
import shutil
import signal
import subprocess
import sys
import time

from Xlib import X, display

from close_window import close_window
from headless import run_headless
from png import read_png_indexed
from window_test import find_window
from xvfb import start_own_xvfb

SCALE = 2  # the window is 640x480: 320x200 pixels shown at 4:3
GAME_FILES = ["santa.zy", "earth.zy", "level1.zy", "level2.zy"]
# Scores every game beats, even one of 0 points: the name entry always comes.
LOW_SCORES = b'"A",5\r\n"B",4\r\n"C",3\r\n"D",2\r\n"E",-1\r\n'


def game_folder(bin_dir, folder):
    os.makedirs(folder, exist_ok=True)
    for name in GAME_FILES:
        shutil.copy(os.path.join(bin_dir, name), folder)
    with open(os.path.join(folder, "zyzy.zy"), "wb") as f:
        f.write(LOW_SCORES)
    return folder


def window_image(disp, window_id):
    """The window's pixels as the X server holds them: 640x480, 4 bytes each (BGRx)."""
    window = disp.create_resource_object("window", window_id)
    return window.get_image(0, 0, 320 * SCALE, 240 * SCALE, X.ZPixmap, 0xFFFFFFFF).data


def shown_picture(image, width, height):
    """The width x height picture the window shows, read at the middle of each shown pixel."""
    stride = 320 * SCALE * 4
    rows = []
    for y in range(height):
        wy = int((y + 0.5) * 240 * SCALE / height)
        line = []
        for x in range(width):
            at = wy * stride + int((x + 0.5) * 320 * SCALE / width) * 4
            line.append((image[at + 2], image[at + 1], image[at]))
        rows.append(line)
    return rows


def png_picture(path):
    _, _, rows, palette = read_png_indexed(path)
    return [[palette[index] for index in row] for row in rows]


def differences(picture, image):
    """Pixels of `picture` (from a PNG) that the window's `image` does not show."""
    shown = shown_picture(image, len(picture[0]), len(picture))
    return sum(1 for ra, rb in zip(picture, shown) for pa, pb in zip(ra, rb) if pa != pb)


def wait_for_still_picture(disp, window_id, timeout):
    """Waits until the window shows the same picture twice, half a second apart: a screen that
    waits without a pulsing highlight (the menu's pulses)."""
    deadline = time.time() + timeout
    last = window_image(disp, window_id)
    while time.time() < deadline:
        time.sleep(0.5)
        now = window_image(disp, window_id)
        if now == last:
            return now
        last = now
    raise AssertionError("the window never came to rest")


def wait_for_picture(disp, window_id, expected, timeout):
    deadline = time.time() + timeout
    while time.time() < deadline:
        if differences(expected, window_image(disp, window_id)) == 0:
            return
        time.sleep(0.25)
    raise AssertionError("the window never showed the expected screen")


def replay(bin_dir, recording, work_dir, folder, shot, sound_log=None):
    """Replays `recording` headless with a screenshot `shot` just before its end (or 0.5 s after
    its last line when it has no end); returns the picture."""
    lines = open(recording).read().splitlines()
    ends = [line for line in lines if line.endswith(" end")]
    if ends:
        end_time = ends[-1].split()[1]
        body = [line for line in lines if line not in ends]
    else:
        last = [line for line in lines if line.startswith("at ")][-1]
        end_time = str(float(last.split()[1]) + 0.5)
        body = lines
    run_headless(bin_dir, os.path.join(work_dir, shot + "-replay.script"),
                 "\n".join(body + [f"at {end_time} shot {shot}", f"at {end_time} end"]) + "\n",
                 work_dir, game_dir=folder, sound_log=sound_log)
    return png_picture(os.path.join(work_dir, shot + ".png"))


def reference_shot(bin_dir, work_dir, name, lines):
    """A screen of the game drawn headless by a small script, for the window to be waited on."""
    folder = game_folder(bin_dir, os.path.join(work_dir, "reference-" + name))
    run_headless(bin_dir, os.path.join(work_dir, name + ".script"), "\n".join(lines) + "\n",
                 work_dir, game_dir=folder)
    return png_picture(os.path.join(work_dir, name + ".png"))


def check_recorded_game(env, bin_dir, work_dir, disp):
    name_entry = reference_shot(bin_dir, work_dir, "name-entry",
                                ["at 0.5 key Esc", "at 2.5 key Enter", "at 90 shot name-entry",
                                 "at 90 end"])
    played = game_folder(bin_dir, os.path.join(work_dir, "played"))
    recording = os.path.join(work_dir, "game.script")
    window_log = os.path.join(work_dir, "window-sounds.csv")
    game = subprocess.Popen([os.path.join(bin_dir, "zyzy"), "--scale", str(SCALE), "--dir", played,
                             "--record", recording, "--sound-log", window_log], env=env)
    window_id = find_window(env, "ZY ZY ZY", game)

    def send(*names, delay=150):
        subprocess.run(["xdotool", "key", "--window", str(window_id), "--delay", str(delay),
                        *names], env=env, check=True)

    time.sleep(1)
    send("Escape")  # the title
    time.sleep(1.5)
    send("Return")  # START GAME: the map, the level's introduction, the flight
    time.sleep(10)
    for _ in range(3):
        send("space")  # presents, whether they score or not
        time.sleep(1.5)
    # The level's minute, the sleigh's fall, GAME OVER, and the name entry.
    wait_for_picture(disp, window_id, name_entry, timeout=150)
    send("s", "a", "n", "t", "x", "BackSpace", "a", "Home", "Delete", "S", "End", "Return")
    time.sleep(2)  # the high-score table, its title pulsing
    send("Return")
    time.sleep(1.5)
    send("Down", "Down", "Down", "Down", "Return")  # QUIT GAME
    last_picture = wait_for_still_picture(disp, window_id, timeout=20)
    close_window(window_id, env)
    assert game.wait(timeout=20) == 0, "the game did not end cleanly when its window closed"

    lines = open(recording).read().splitlines()
    assert lines[-1].endswith(" end"), f"the recording ends with {lines[-1]!r}"
    presses = [line for line in lines if " key " in line]
    assert len(presses) >= 20, f"only {len(presses)} presses were recorded"

    replayed = game_folder(bin_dir, os.path.join(work_dir, "replayed"))
    replay_log = os.path.join(work_dir, "replay-sounds.csv")
    picture = replay(bin_dir, recording, work_dir, replayed, "game-end", replay_log)
    assert differences(picture, last_picture) == 0, \
        f"{differences(picture, last_picture)} pixels of the last screen differ"
    # Every note with its start, to the player's beat: the game's time in the window is the
    # replay's, whatever the machine's load.
    window_sounds = open(window_log).read().splitlines()
    replay_sounds = open(replay_log).read().splitlines()
    assert len(window_sounds) > 50, f"only {len(window_sounds)} sounds in the window's log"
    assert window_sounds == replay_sounds, "the replay's notes differ from the window's"
    scores = open(os.path.join(played, "zyzy.zy"), "rb").read()
    assert scores != LOW_SCORES, "the game in the window entered no high score"
    assert open(os.path.join(replayed, "zyzy.zy"), "rb").read() == scores, \
        "the replay's high-score file differs from the window's"
    print(f"recording: {len(presses)} presses; the replay ends on the same screen, with the "
          f"same {len(window_sounds) - 1} sounds and the same high-score file")


def check_killed_recording(env, bin_dir, work_dir, disp):
    folder = game_folder(bin_dir, os.path.join(work_dir, "killed"))
    recording = os.path.join(work_dir, "killed.script")
    game = subprocess.Popen([os.path.join(bin_dir, "zyzy"), "--scale", str(SCALE), "--dir", folder,
                             "--record", recording], env=env)
    window_id = find_window(env, "ZY ZY ZY", game)
    time.sleep(1)
    for key in ("Escape", "Down", "Return"):  # the instructions page
        subprocess.run(["xdotool", "key", "--window", str(window_id), key], env=env, check=True)
        time.sleep(0.7)
    shown = wait_for_still_picture(disp, window_id, timeout=20)
    game.send_signal(signal.SIGKILL)
    game.wait(timeout=10)
    text = open(recording).read()
    assert text.endswith("\n") and " end" not in text, f"the killed recording reads {text!r}"
    assert text.count(" key ") == 3, f"the killed recording holds {text!r}"
    picture = replay(bin_dir, recording, work_dir, folder, "killed")
    assert differences(picture, shown) == 0, "the killed recording replays to another screen"
    print("killed recording: replays up to its last line, to the screen the window showed")
    return recording, picture


def check_watched_replay(env, bin_dir, work_dir, disp, recording, expected):
    """The recording watched in the window, in real time, comes to the same screen."""
    folder = game_folder(bin_dir, os.path.join(work_dir, "watched"))
    game = subprocess.Popen([os.path.join(bin_dir, "zyzy"), "--scale", str(SCALE), "--dir", folder,
                             "--script", recording], env=env)
    window_id = find_window(env, "ZY ZY ZY", game)
    wait_for_picture(disp, window_id, expected, timeout=20)
    close_window(window_id, env)
    assert game.wait(timeout=20) == 0, "the watched replay did not end cleanly"
    print("watched replay: the window shows the screen the recording ends on")


def main():
    bin_dir, work_dir = sys.argv[1:3]
    shutil.rmtree(work_dir, ignore_errors=True)
    os.makedirs(work_dir)
    server, name = start_own_xvfb()
    # In the sanitizer build, the X and D-Bus client libraries that SDL loads keep memory to
    # the end of the process, which the leak checker would report as the game's.
    env = dict(os.environ, DISPLAY=name, SDL_AUDIODRIVER="dummy", ASAN_OPTIONS="detect_leaks=0")
    try:
        disp = display.Display(name)
        recording, picture = check_killed_recording(env, bin_dir, work_dir, disp)
        check_watched_replay(env, bin_dir, work_dir, disp, recording, picture)
        check_recorded_game(env, bin_dir, work_dir, disp)
    finally:
        server.terminate()  # a killed server would leave its lock file behind
        server.wait()
    print("3 passed, 0 failed")


if __name__ == "__main__":
    main()
