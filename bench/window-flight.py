#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Benchmark of the real window in the flight loop at the default speed, under Xvfb: prints the
game's frames per second, the process's CPU use and its resident memory, split into the
graphics driver's libraries and the rest.

It plays the way a player starts a game: Esc skips the title, Enter takes START GAME (the
menu's first row), a few keys end the waits of the world map and the level introduction. Then
it photographs the band of sky the sleigh flies in, ten times a second. The sleigh moves 2
pixels a frame, so the slope of its position over time, between the turns, is the frame rate.

Usage: bench/window-flight.py [BUILD_DIR] [SECONDS]   (default: build, 20)
"""
import os
import subprocess
import sys
import time
from collections import Counter

from Xlib import X, display

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from close_window import close_window  # noqa: E402
from window_test import find_window  # noqa: E402
from xvfb import start_own_xvfb  # noqa: E402

SCALE = 2                    # a 640x480 window: each game pixel is 2 wide and 2.4 high
ROW_SCALE = SCALE * 240 / 200
BAND = range(22, 54)         # game rows the bobbing sleigh can cover
PIXELS_PER_FRAME = 2
EDGE_MARGIN = 40             # samples this close to a turn are left out of the fits
SAMPLE_SECONDS = 0.1
CLOCK_TICKS = os.sysconf("SC_CLK_TCK")

# Mappings of these libraries are the graphics stack: Mesa's GL, EGL and DRI drivers (llvmpipe
# under Xvfb), LLVM that compiles its shaders, libdrm and the GL dispatch.
DRIVER_MARKERS = ("/dri/", "libGL", "libEGL", "libgallium", "libLLVM", "libglapi", "libdrm",
                  "libgbm", "libvulkan", "mesa", "libxcb-glx", "libxcb-dri", "libOpenGL")


def cpu_seconds(pid):
    fields = open(f"/proc/{pid}/stat").read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / CLOCK_TICKS  # utime + stime


def resident_memory(pid):
    """Resident kB of the graphics driver's mappings and of all the others, with both by name."""
    driver, rest, libraries, others = 0, 0, Counter(), Counter()
    path = ""
    for line in open(f"/proc/{pid}/smaps"):
        words = line.split()
        if not words[0].endswith(":"):  # a mapping's header: address, perms, ..., [path]
            path = words[5] if len(words) > 5 else "[anonymous]"
        elif words[0] == "Rss:":
            kb = int(words[1])
            if any(marker in path for marker in DRIVER_MARKERS):
                driver += kb
                libraries[os.path.basename(path)] += kb
            else:
                rest += kb
                others[os.path.basename(path)] += kb
    return driver, rest, libraries, others


def sleigh_band(disp, window_id):
    """The band's game pixels as one bytes object per row (R, G, B each)."""
    window = disp.create_resource_object("window", window_id)
    rows = []
    for y in BAND:
        wy = int((y + 0.5) * ROW_SCALE)
        raw = window.get_image(0, wy, 320 * SCALE, 1, X.ZPixmap, 0xFFFFFFFF).data
        rows.append(bytes(raw[4 * SCALE * x + c] for x in range(320) for c in (2, 1, 0)))
    return rows


def sleigh_positions(samples):
    """(time, mean x of the pixels that differ from the sky) for every sample with a sleigh."""
    background = []
    for row in range(len(BAND)):
        pixels = []
        for x in range(320):
            seen = Counter(rows[row][3 * x:3 * x + 3] for _, rows in samples)
            pixels.append(seen.most_common(1)[0][0])
        background.append(pixels)
    positions = []
    for moment, rows in samples:
        xs = [x for row in range(len(BAND)) for x in range(320)
              if rows[row][3 * x:3 * x + 3] != background[row][x]]
        if xs:
            positions.append((moment, sum(xs) / len(xs)))
    return positions


def frame_rate(positions):
    """Frames per second from straight runs of the sleigh between its turns."""
    runs, run = [], []
    for moment, x in positions:
        inside = EDGE_MARGIN <= x <= 320 - EDGE_MARGIN
        turned = run and len(run) > 1 and (x - run[-1][1]) * (run[-1][1] - run[-2][1]) < 0
        if not inside or turned or (run and moment - run[-1][0] > 3 * SAMPLE_SECONDS):
            if len(run) >= 5:
                runs.append(run)
            run = [] if not inside else [(moment, x)]
            continue
        run.append((moment, x))
    if len(run) >= 5:
        runs.append(run)
    frames = seconds = 0.0
    for run in runs:  # least squares: pixels per second of each run, weighted by its length
        n = len(run)
        mean_t = sum(t for t, _ in run) / n
        mean_x = sum(x for _, x in run) / n
        slope = (sum((t - mean_t) * (x - mean_x) for t, x in run) /
                 sum((t - mean_t) ** 2 for t, _ in run))
        span = run[-1][0] - run[0][0]
        frames += abs(slope) * span / PIXELS_PER_FRAME
        seconds += span
    return (frames / seconds if seconds else 0.0), len(runs)


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build"
    measure = float(sys.argv[2]) if len(sys.argv) > 2 else 20.0
    game_path = os.path.join(build, "bin", "zyzy")
    server, name = start_own_xvfb()
    env = dict(os.environ, DISPLAY=name, SDL_AUDIODRIVER="dummy")
    game = None
    try:
        game = subprocess.Popen([game_path, "--scale", str(SCALE)], env=env)
        window_id = find_window(env, "ZY ZY ZY", game)
        disp = display.Display(name)

        def send(*keys):
            subprocess.run(["xdotool", "key", "--window", str(window_id), "--delay", "100", *keys],
                           env=env, check=True)

        time.sleep(1.5)
        send("Escape")  # the title
        time.sleep(0.5)
        send("Return")  # START GAME
        for _ in range(12):  # the map's and the introduction's waits
            time.sleep(0.4)
            send("x")
        time.sleep(2)  # the slow segment of the route is not shortened by keys

        cpu_before, wall_before = cpu_seconds(game.pid), time.monotonic()
        samples = []
        while time.monotonic() - wall_before < measure:
            shot = sleigh_band(disp, window_id)
            samples.append((time.monotonic(), shot))
            time.sleep(max(0.0, SAMPLE_SECONDS - (time.monotonic() - samples[-1][0])))
        cpu = (cpu_seconds(game.pid) - cpu_before) / (time.monotonic() - wall_before)
        driver, rest, libraries, others = resident_memory(game.pid)

        fps, runs = frame_rate(sleigh_positions(samples))
        print(f"== the flight loop in the window at speed 500, {measure:.0f} s under Xvfb")
        print(f"frames per second: {fps:.1f}  (from {runs} straight runs of the sleigh)")
        print(f"CPU use: {100 * cpu:.1f} % of one core")
        print(f"resident memory: {(driver + rest) / 1024:.1f} MB = graphics driver's libraries "
              f"{driver / 1024:.1f} MB + the rest {rest / 1024:.1f} MB")
        print("largest of the graphics driver's:")
        for library, kb in libraries.most_common(5):
            print(f"  {library}: {kb / 1024:.1f} MB")
        print("largest of the rest:")
        for mapping, kb in others.most_common(6):
            print(f"  {mapping}: {kb / 1024:.1f} MB")
        if runs == 0:
            print("no moving sleigh was seen: did the flight loop start?", file=sys.stderr)
            return 1
        return 0
    finally:
        if game and game.poll() is None:
            close_window(window_id, env)
            try:
                game.wait(timeout=10)
            except subprocess.TimeoutExpired:
                game.kill()
        server.terminate()
        server.wait()


if __name__ == "__main__":
    sys.exit(main())
