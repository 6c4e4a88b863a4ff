#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""End-to-end test of the window's own drawing under Xvfb, on a bare X server (no window
manager). For each scaling, in one window resized to several sizes (odd ones among them), the
window's image is the picture the tap tables make of the same menu headless, pixel for pixel,
the black border included: no black, stale or shifted line anywhere. F11 and F11 again leave
the picture centred and whole in whatever the window really is. In the flight, a frame where
only the sleigh moved redraws only the rows it crossed. The graphics card's renderer, when
chosen, draws the same picture within one level per colour channel.

Usage: surface_window_test.py BIN_DIR TESTS_DIR WORK_DIR
"""
import os
import re
import subprocess
import sys
import time

from Xlib import display

from close_window import close_window
from headless import run_headless
from png import read_png_indexed
from scaling_window_test import Grab
from window_test import find_window
from xvfb import Children, start_own_xvfb

PULSING = 201  # the menu's highlighted row changes colour with the moment
# --scale 3, then sizes whose rows and columns fall at odd fractions of the frame's.
SIZES = [(960, 720), (1000, 517), (1279, 959), (641, 1000)]
SCALINGS = ["sharp", "pixel", "smooth"]
BAND = range(22, 54)  # the frame rows the bobbing sleigh can cover in the flight
UPDATE = re.compile(r"window update: (\d+) frame rows from (-?\d+) to (-?\d+), (\d+) window rows")


def menu_shot(bin_dir, work_dir, env):
    """The menu as the game draws it headless, and the frame rows that pulse (with the rows
    beside them, which a blend may take in)."""
    run_headless(bin_dir, os.path.join(work_dir, "menu.script"),
                 "at 0.5 key Esc\nat 30 shot menu\nat 30.1 end\n", work_dir, env=env)
    path = os.path.join(work_dir, "menu.png")
    width, height, rows, _ = read_png_indexed(path)
    pulsing = {y for y in range(height) if PULSING in rows[y]}
    return path, height, {y + d for y in pulsing for d in (-1, 0, 1)}


def expected_picture(tests_dir, work_dir, scaling, size, shot):
    """The scaler's picture of the shot for a window of `size`: RGB bytes, row after row."""
    path = os.path.join(work_dir, f"expected-{scaling}-{size[0]}x{size[1]}.ppm")
    subprocess.run([os.path.join(tests_dir, "zyzy-scaled-picture"), scaling, str(size[0]),
                    str(size[1]), shot, path], check=True)
    with open(path, "rb") as f:
        data = f.read()
    return data[-size[0] * size[1] * 3:]


def steady_rows(size, frame_height, unsteady):
    """The window rows that no pulsing frame row reaches, whatever the scaling."""
    width, height = size
    picture_height = min(height, width * 240 // 320)
    top = (height - picture_height) // 2
    scale = picture_height / frame_height
    rows = []
    for y in range(height):
        first, last = int((y - top) / scale) - 1, int((y - top + 1) / scale) + 1
        if not any(row in unsteady for row in range(first, last + 1)):
            rows.append(y)
    return rows


def rgb_rows(grab):
    data = grab.data
    rgb = bytearray(len(data) // 4 * 3)
    rgb[0::3], rgb[1::3], rgb[2::3] = data[2::4], data[1::4], data[0::4]
    return bytes(rgb)


def worst_difference(shown, expected, rows, width):
    """The largest difference of one channel over `rows`, and the first row where it is."""
    worst, where = 0, None
    for y in rows:
        line = slice(y * width * 3, (y + 1) * width * 3)
        if shown[line] == expected[line]:
            continue
        difference = max(abs(a - b) for a, b in zip(shown[line], expected[line]))
        if difference > worst:
            worst, where = difference, y
    return worst, where


def check_picture(name, disp, window_id, expected_for, frame_height, unsteady, work_dir,
                  tolerance=0):
    """Grabs the window until its steady rows are the expected picture, within `tolerance`
    per channel; fails with the worst row after a while."""
    deadline = time.time() + 15
    while True:
        grab = Grab(disp, window_id)
        size = (grab.width, grab.height)
        expected = expected_for(size)
        rows = steady_rows(size, frame_height, unsteady)
        worst, where = worst_difference(rgb_rows(grab), expected, rows, grab.width)
        if worst <= tolerance:
            grab.save_png(os.path.join(work_dir, f"{name}.png"))
            print(f"{name}: the window's {grab.width}x{grab.height} pixels are the tap tables' "
                  f"picture{f' within {tolerance}' if tolerance else ''} ({len(rows)} steady rows)")
            return size
        if time.time() > deadline:
            grab.save_png(os.path.join(work_dir, f"{name}-wrong.png"))
            raise AssertionError(f"{name}: window row {where} differs by up to {worst} levels "
                                 f"from the tap tables' picture")
        time.sleep(0.2)


def start_game(children, bin_dir, work_dir, env, *options):
    """The game in a window of --scale 3, past its title; its standard error goes to a file."""
    with open(os.path.join(work_dir, "game.err"), "w") as errors:
        game = children.start([os.path.join(bin_dir, "zyzy"), "--scale", "3", *options],
                              env=env, stderr=errors)
    window_id = find_window(env, "ZY ZY ZY", game)
    subprocess.run(["xdotool", "key", "--window", str(window_id), "Escape"], env=env, check=True)
    return game, window_id


def resize(window_id, size, env):
    """Gives the window `size`, all of it on the screen, where the X server keeps its pixels."""
    subprocess.run(["xdotool", "windowmove", str(window_id), "0", "0", "windowsize",
                    str(window_id), *map(str, size)], env=env, check=True)


def whole_updates(work_dir):
    """How many times the game has drawn the whole frame so far."""
    with open(os.path.join(work_dir, "game.err")) as f:
        return sum(1 for match in UPDATE.finditer(f.read()) if match.group(1) == "200")


def end_game(game, window_id, work_dir, env):
    """Closes the window; returns what the game wrote on its standard error."""
    close_window(window_id, env)
    status = game.wait(timeout=10)
    with open(os.path.join(work_dir, "game.err")) as f:
        errors = f.read()
    assert status == 0, f"the game did not end cleanly on close: {errors}"
    return errors


def check_scaling(scaling, bin_dir, tests_dir, work_dir, env, shot, children):
    path, frame_height, unsteady = shot
    game, window_id = start_game(children, bin_dir, work_dir, env, "--scaling", scaling)
    disp = display.Display(env["DISPLAY"])

    def expected_for(size):
        return expected_picture(tests_dir, work_dir, scaling, size, path)

    for size in SIZES:
        if size != SIZES[0]:
            resize(window_id, size, env)
        shown = check_picture(f"{scaling}-{size[0]}x{size[1]}", disp, window_id, expected_for,
                              frame_height, unsteady, work_dir)
        assert shown == size, f"{scaling}: the window is {shown}, not {size}"
    if scaling == "sharp":
        # No window manager carries the switch out: SDL believes the window has the screen's
        # size, while it keeps its own. Both ways, the picture must fit the window it has.
        for turn in ("fullscreen", "windowed"):
            before = whole_updates(work_dir)
            subprocess.run(["xdotool", "key", "--window", str(window_id), "F11"], env=env,
                           check=True)
            deadline = time.time() + 10
            while whole_updates(work_dir) == before:  # the switch draws the picture anew
                assert time.time() < deadline, "F11 never redrew the window"
                time.sleep(0.05)
            check_picture(f"{scaling}-f11-{turn}", disp, window_id, expected_for, frame_height,
                          unsteady, work_dir)
    disp.close()
    end_game(game, window_id, work_dir, env)


def check_renderer(bin_dir, tests_dir, work_dir, env, shot, children):
    path, frame_height, unsteady = shot
    size = (1000, 517)
    game, window_id = start_game(children, bin_dir, work_dir, env, "--renderer", "gpu")
    resize(window_id, size, env)
    disp = display.Display(env["DISPLAY"])
    check_picture("sharp-gpu-1000x517", disp, window_id,
                  lambda size: expected_picture(tests_dir, work_dir, "sharp", size, path),
                  frame_height, unsteady, work_dir, tolerance=1)
    disp.close()
    end_game(game, window_id, work_dir, env)


def check_flight_updates(bin_dir, work_dir, env, children):
    """Into the flight as a player gets there, then the updates of a few seconds of it."""
    game, window_id = start_game(children, bin_dir, work_dir, env)

    def send(*keys):
        subprocess.run(["xdotool", "key", "--window", str(window_id), "--delay", "100", *keys],
                       env=env, check=True)

    time.sleep(0.5)
    send("Return")  # START GAME
    for _ in range(12):  # the map's and the introduction's waits
        time.sleep(0.4)
        send("x")
    time.sleep(4)  # the route's slow part, then the flight
    errors = end_game(game, window_id, work_dir, env)
    updates = [tuple(map(int, match.groups())) for match in UPDATE.finditer(errors)]
    # The flight is what the last seconds showed: the updates within the sleigh's band.
    flight = [u for u in updates[-120:] if u[1] in BAND and u[2] in BAND]
    assert len(flight) >= 60, f"only {len(flight)} of the last updates were the sleigh's alone"
    row_scale = 720 / 200
    for frame_rows, first, last, window_rows in flight:
        # Only the rows between the sleigh's old place and its new one, and only the window
        # rows that those reach: each frame row 3.6 window rows, and a blended one at each end.
        assert frame_rows <= last - first + 1 <= len(BAND)
        assert window_rows <= (last - first + 1) * row_scale + 2, (frame_rows, window_rows)
    rows = sorted(u[0] for u in flight)
    print(f"flight: {len(flight)} updates of the sleigh alone, each of {rows[0]} to {rows[-1]} "
          f"frame rows (median {rows[len(rows) // 2]}) of 200")


def main():
    bin_dir, tests_dir, work_dir = sys.argv[1:4]
    os.makedirs(work_dir, exist_ok=True)
    server, name = start_own_xvfb("1600x1200")
    # In the sanitizer build, the X and D-Bus client libraries that SDL loads keep memory to
    # the end of the process, which the leak checker would report as the game's.
    env = dict(os.environ, DISPLAY=name, SDL_AUDIODRIVER="dummy", ASAN_OPTIONS="detect_leaks=0",
               ZYZY_REPORT_UPDATES="1")
    children = Children()
    try:
        shot = menu_shot(bin_dir, work_dir, env)
        for scaling in SCALINGS:
            check_scaling(scaling, bin_dir, tests_dir, work_dir, env, shot, children)
        check_renderer(bin_dir, tests_dir, work_dir, env, shot, children)
        check_flight_updates(bin_dir, work_dir, env, children)
    finally:
        children.kill_leftovers()
        server.terminate()  # a killed server would leave its lock file behind
        server.wait()
    print(f"passed; the windows are in {work_dir}")


if __name__ == "__main__":
    main()
