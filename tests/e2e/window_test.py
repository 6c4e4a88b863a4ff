#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""End-to-end test of the real window under Xvfb: the game's window shows the picture the
headless run shows, keys sent with xdotool are polled as the PC's BIOS returned them, and a
window manager's close request ends the program cleanly (stop_window_test.py ends it in more
ways and at more moments).

Usage: window_test.py BIN_DIR TOOLS_DIR WORK_DIR
"""
import os
import subprocess
import sys
import time

from Xlib import X, display

from close_window import close_window
from headless import run_headless
from png import read_png_indexed
from xvfb import Children, start_own_xvfb

SCALE = 2  # the window is 640x480: 320x200 pixels shown at 4:3


def find_window(env, title, program, timeout=15.0):
    """The id of the window named `title` that `program` opened; gives up early if `program`
    ends before it shows. Only the program's own window will do: another program's window of
    the same name may still be open on the same server."""
    deadline = time.time() + timeout
    while time.time() < deadline:
        if program.poll() is not None:
            raise AssertionError(f"the program ended with status {program.returncode} before "
                                 f"its window {title!r} appeared")
        found = subprocess.run(["xdotool", "search", "--all", "--pid", str(program.pid),
                                "--name", title], env=env, capture_output=True,
                               text=True).stdout.split()
        if found:
            return int(found[0])
        time.sleep(0.1)
    raise AssertionError(f"no window named {title!r} appeared")


def window_pixel(disp, window_id, x, y):
    window = disp.create_resource_object("window", window_id)
    raw = window.get_image(x, y, 1, 1, X.ZPixmap, 0xFFFFFFFF).data
    blue, green, red = raw[0], raw[1], raw[2]
    return (red, green, blue)


def check_picture(env, bin_dir, work_dir, disp, window_id):
    run_headless(bin_dir, os.path.join(work_dir, "still.script"),
                 "at 0.5 key Esc\nat 30 shot still\nat 30.1 end\n", work_dir, env=env)
    width, height, rows, palette = read_png_indexed(os.path.join(work_dir, "still.png"))
    # The menu's highlighted row (palette entry 201) pulses: its colour depends on the moment.
    lit = [(x, y) for y in range(height) for x in range(width) if rows[y][x] not in (0, 201)]
    assert lit, "the headless picture is all black"
    samples = lit[:: max(1, len(lit) // 40)] + [(0, 0), (319, 199), (5, 190)]
    for x, y in samples:
        expected = palette[rows[y][x]]
        wx, wy = int((x + 0.5) * SCALE), int((y + 0.5) * SCALE * 240 / 200)
        got = window_pixel(disp, window_id, wx, wy)
        assert got == expected, f"pixel ({x},{y}) shows {got}, the game drew {expected}"
    print(f"window: {len(samples)} pixels match the headless picture")


def check_keys(children, env, tools_dir):
    keys = children.start([os.path.join(tools_dir, "zyzy-keys")], env=env,
                          stdout=subprocess.PIPE, text=True)
    assert keys.stdout.readline().strip() == "ready"
    window_id = find_window(env, "ZY ZY ZY", keys)
    time.sleep(0.5)

    def send(*names):
        subprocess.run(["xdotool", "key", "--window", str(window_id), "--delay", "50", *names],
                       env=env, check=True)

    send("Up", "Down", "Left", "Right", "KP_Up", "space", "Return", "Escape", "a", "shift+a",
         "ctrl+c")
    send("Caps_Lock")
    send("ctrl+c", "a")  # Ctrl+C with Caps Lock on is trapped; 'a' comes out upper case
    send("Caps_Lock")
    send("F1")
    expected = ["0048", "0050", "004b", "004d", "0048", "20", "0d", "1b", "61", "41", "03",
                "41", "003b"]
    got = []
    for _ in expected:
        got.append(keys.stdout.readline().strip())
    assert got == expected, f"polled {got}, expected {expected}"
    close_window(window_id, env)
    assert keys.wait(timeout=10) == 0, "zyzy-keys did not end cleanly on close"
    print("keys: every key polled as the BIOS returned it; close ended the program")


def main():
    bin_dir, tools_dir, work_dir = sys.argv[1:4]
    os.makedirs(work_dir, exist_ok=True)
    server, name = start_own_xvfb()
    children = Children()
    # In the sanitizer build, the X and D-Bus client libraries that SDL loads keep memory to
    # the end of the process, which the leak checker would report as the game's.
    env = dict(os.environ, DISPLAY=name, SDL_AUDIODRIVER="dummy", ASAN_OPTIONS="detect_leaks=0")
    try:
        game = children.start([os.path.join(bin_dir, "zyzy"), "--scale", str(SCALE)], env=env)
        window_id = find_window(env, "ZY ZY ZY", game)
        time.sleep(0.5)
        subprocess.run(["xdotool", "key", "--window", str(window_id), "Escape"], env=env,
                       check=True)
        time.sleep(2.5)  # the title ends at Esc, then the menu waits for the player
        disp = display.Display(name)
        check_picture(env, bin_dir, work_dir, disp, window_id)
        close_window(window_id, env)
        assert game.wait(timeout=10) == 0, "the game did not end cleanly when its window closed"
        print("window: closing the window ended the game")
        check_keys(children, env, tools_dir)
    finally:
        children.kill_leftovers()
        server.terminate()  # a killed server would leave its lock file behind
        server.wait()
    print("1 passed, 0 failed")


if __name__ == "__main__":
    main()
