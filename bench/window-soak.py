#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""The real window over time: random keys into the game under Xvfb for ten minutes (by
default). Prints the resident memory at the start and at the end (graphics driver's libraries
and the rest), a line a minute of memory and CPU use, and the CPU use over the whole run; at
the end the window's close request must end the game with status 0, which shows that it still
answers. Fails when the game ends or dies on the way.

The keys are those of the game and many others, bursts, held keys, Shift, Ctrl and Alt, the
lock keys and the fullscreen toggle, at random moments from a seed. Left out are the ways a
player ends the program on purpose, so that one process lives the whole run: Up and Down, which
reach QUIT GAME, and so also the capital H and P (Shift or Caps Lock with a letter), whose
characters the menus take for the arrows' codes as the old game did; and Ctrl+C, which ends a
name entry with the runtime's report. The headless soak (make soak) presses all of them. The game runs in a scratch copy of its folder, so the
high-score table it rewrites is not the build's.

Usage: bench/window-soak.py [BUILD_DIR] [SECONDS] [SEED]   (default: build, 600, 1)
"""
import importlib.util
import os
import random
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))
from close_window import close_window  # noqa: E402
from window_test import find_window  # noqa: E402
from xvfb import start_own_xvfb  # noqa: E402

# The memory and CPU readers of the flight benchmark.
_spec = importlib.util.spec_from_file_location("window_flight", os.path.join(HERE, "window-flight.py"))
window_flight = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(window_flight)
cpu_seconds, resident_memory = window_flight.cpu_seconds, window_flight.resident_memory

GAME_FILES = ("santa.zy", "earth.zy", "level1.zy", "level2.zy", "zyzy.zy")
WARM_UP_SECONDS = 20  # the driver and the title's pictures are loaded by then
GAME_KEYS = ["Return", "Return", "space", "space", "space", "Escape", "Left", "Right",
             "BackSpace"]
OTHER_KEYS = (list("abcdefghijklmnopqrstuvwxyz0123456789") +
              ["Tab", "Home", "End", "Prior", "Next", "Insert", "Delete", "F1", "F2", "F3",
               "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F12", "KP_1", "KP_5", "KP_9",
               "KP_Enter", "comma", "period", "slash", "minus", "equal", "apostrophe",
               "quotedbl", "Pause", "Scroll_Lock"])
MODIFIERS = ["shift+", "ctrl+", "alt+"]


def megabytes(kb):
    return f"{kb / 1024:.1f} MB"


def memory_line(pid):
    driver, rest = resident_memory(pid)[:2]
    return driver + rest, (f"{megabytes(driver + rest)} = driver {megabytes(driver)} + "
                           f"the rest {megabytes(rest)}")


def game_folder(build):
    folder = tempfile.mkdtemp(prefix="zyzy-window-soak-")
    for name in GAME_FILES:
        shutil.copy(os.path.join(build, "bin", name), folder)
    return folder


class Monkey:
    def __init__(self, env, window, seed):
        self.env, self.window, self.random = env, str(window), random.Random(seed)

    def xdotool(self, *words):
        subprocess.run(["xdotool", *words], env=self.env, check=True)

    def key(self):
        if self.random.random() < 0.7:
            return self.random.choice(GAME_KEYS)
        key = self.random.choice(OTHER_KEYS)
        if key not in ("c", "Pause", "Scroll_Lock") and self.random.random() < 0.25:
            modifier = self.random.choice(MODIFIERS)
            if not (modifier == "shift+" and key.isalpha() and len(key) == 1):
                key = modifier + key
        return key

    def act(self):
        roll = self.random.random()
        if roll < 0.75:
            self.xdotool("key", "--window", self.window, self.key())
        elif roll < 0.87:
            keys = [self.key() for _ in range(self.random.randint(3, 20))]
            self.xdotool("key", "--window", self.window, "--delay", "10", *keys)
        elif roll < 0.95:
            key = self.random.choice(GAME_KEYS[:5])
            self.xdotool("keydown", "--window", self.window, key)
            time.sleep(self.random.uniform(0.2, 2.0))
            self.xdotool("keyup", "--window", self.window, key)
        elif roll < 0.99:
            self.xdotool("key", "--window", self.window, "Num_Lock")
        else:
            self.xdotool("key", "--window", self.window, "F11")  # fullscreen and back later
        time.sleep(self.random.choice([0.05, 0.1, 0.3, 0.6, 1.0, 2.0]) * self.random.random())


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build"
    seconds = float(sys.argv[2]) if len(sys.argv) > 2 else 600.0
    seed = int(sys.argv[3]) if len(sys.argv) > 3 else 1
    server, name = start_own_xvfb()
    env = dict(os.environ, DISPLAY=name, SDL_AUDIODRIVER="dummy", ASAN_OPTIONS="detect_leaks=0")
    folder = game_folder(build)
    game = subprocess.Popen([os.path.join(build, "bin", "zyzy"), "--scale", "2", "--dir", folder],
                            env=env)
    window = None
    try:
        window = find_window(env, "ZY ZY ZY", game)
        monkey = Monkey(env, window, seed)
        print(f"== the window under random keys for {seconds:.0f} s, seed {seed}, under Xvfb")
        started = time.monotonic()
        while time.monotonic() - started < WARM_UP_SECONDS:
            monkey.act()
        start_kb, text = memory_line(game.pid)
        print(f"resident memory at the start ({WARM_UP_SECONDS} s): {text}")
        cpu_start, wall_start = cpu_seconds(game.pid), time.monotonic()
        minute_cpu, minute_wall = cpu_start, wall_start
        while time.monotonic() - wall_start < seconds - WARM_UP_SECONDS:
            monkey.act()
            if game.poll() is not None:
                print(f"FAULT: the game ended with status {game.returncode} after "
                      f"{time.monotonic() - started:.0f} s", file=sys.stderr)
                return 1
            if time.monotonic() - minute_wall >= 60:
                cpu, now = cpu_seconds(game.pid), time.monotonic()
                print(f"  {now - started:4.0f} s: {memory_line(game.pid)[1]}, CPU "
                      f"{100 * (cpu - minute_cpu) / (now - minute_wall):.1f} %")
                sys.stdout.flush()
                minute_cpu, minute_wall = cpu, now
        cpu = (cpu_seconds(game.pid) - cpu_start) / (time.monotonic() - wall_start)
        end_kb, text = memory_line(game.pid)
        print(f"resident memory at the end ({time.monotonic() - started:.0f} s): {text}")
        print(f"growth: {megabytes(end_kb - start_kb)}; CPU use: {100 * cpu:.1f} % of one core")
        close_window(window, env)
        status = game.wait(timeout=20)
        print(f"the close request ended the game with status {status}")
        return 0 if status == 0 else 1
    finally:
        if game.poll() is None:
            game.kill()
            game.wait()
        server.terminate()
        server.wait()
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
