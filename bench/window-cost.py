#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""What the window costs, under Xvfb: for each build given (say the main branch's and this
one), each renderer it has, each scaling and each window size, one game played the way a
player plays it: the title, the main menu, the instructions page (which only waits for Enter)
and the flight. Per screen it prints the game's CPU and the X server's (100 % is one core),
and for the game as a whole: the frames a second of the flight (from the sleigh's motion, which
is 2 frame pixels a frame), resident memory with the graphics driver's share, the time from
the process's start to its first picture in the window, and the time from a key press (sent
through XTEST) to its effect in the window's image (the menu's highlight moving on), median
and least: a press waits for the menu's own loop, which looks at the keys once a pass, thirty
times a second at the game's speed, and the presses fall at random moments of the pass; so the
median is half a pass more than what the drawing adds, and the least is nearest to it. The
variants run interleaved, round after round, so that the machine's moods fall on all of them
alike; the figures are the median of the rounds.

Usage: bench/window-cost.py [--rounds N] [--seconds S] [--all-scalings-at-every-size]
                            [--sizes scale2,...] [--scalings sharp,...] NAME=BIN_DIR[:RENDERERS] ...
  e.g. bench/window-cost.py before=/tmp/base/build/bin:default after=build/bin:cpu,gpu
A build whose program has no --renderer option is run with `default`.
"""
import argparse
import importlib.util
import os
import random
import signal
import statistics
import subprocess
import sys
import time

from Xlib import X, XK, display
from Xlib.ext import xtest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))
from xvfb import start_own_xvfb  # noqa: E402

_spec = importlib.util.spec_from_file_location("window_flight",
                                               os.path.join(HERE, "window-flight.py"))
window_flight = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(window_flight)

# Window sizes: --scale N, or fullscreen on a 1920x1080 screen.
SIZES = {"scale2": ["--scale", "2"], "scale4": ["--scale", "4"], "scale6": ["--scale", "6"],
         "1920x1080": ["--fullscreen"]}
SCREENS = {"scale2": "1920x1440", "scale4": "1920x1440", "scale6": "1920x1440",
           "1920x1080": "1920x1080"}
SCALINGS = ["sharp", "pixel", "smooth"]
MENU_SECOND_ROW = 0.38  # a row through INSTRUCTIONS, as a share of the picture's height
LATENCY_PRESSES = 24
LATENCY_SEED = 25
# The menu's pass at the game's speed 500: 5001 counts of the old loop at 150000 a second.
MENU_PASS_SECONDS = 5001 / 150000


def cpu_seconds(pid):
    return window_flight.cpu_seconds(pid)


def picture_rect(scaling, width, height):
    """Where the window puts the 320x200 frame, as the game works it out."""
    if scaling == "pixel":
        for row_factor in range(height // 200, 0, -1):
            # A pixel's width over its height on the 4:3 monitor is (320 * 200) / (240 * 320).
            column_factor = max(1, (2 * row_factor * 320 * 200 + 240 * 320) // (2 * 240 * 320))
            if column_factor * 320 <= width:
                w, h = column_factor * 320, row_factor * 200
                return (width - w) // 2, (height - h) // 2, w, h
    w = min(width, height * 320 // 240)
    h = w * 240 // 320
    return (width - w) // 2, (height - h) // 2, w, h


class Game:
    """One game in the window: its process, its window, and a connection to grab and type."""

    def __init__(self, program, options, env):
        self.env = env
        self.disp = display.Display(env["DISPLAY"])
        started = time.monotonic()
        self.process = subprocess.Popen([program, *options], env=env,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.window = self._find_window(started)
        geometry = self.window.get_geometry()
        self.width, self.height = geometry.width, geometry.height
        self.first_frame = self._first_picture() - started

    def _find_window(self, started):
        while time.monotonic() - started < 20:
            for child in self.disp.screen().root.query_tree().children:
                try:
                    if child.get_wm_name() == "ZY ZY ZY" and \
                            child.get_attributes().map_state == X.IsViewable:
                        return child
                except Exception:  # a window gone while we looked
                    pass
            time.sleep(0.001)
        raise RuntimeError("the game's window never appeared")

    def _first_picture(self):
        """The moment the title's text first shows in the middle band of the window."""
        top, rows = int(self.height * 0.38), max(1, int(self.height * 0.12))
        while True:
            data = self.window.get_image(0, top, self.width, rows, X.ZPixmap, 0xFFFFFFFF).data
            if any(data[channel::4].strip(b"\0") for channel in range(3)):
                return time.monotonic()
            time.sleep(0.0005)

    def key(self, name):
        code = self.disp.keysym_to_keycode(XK.string_to_keysym(name))
        self.window.set_input_focus(X.RevertToParent, X.CurrentTime)
        xtest.fake_input(self.disp, X.KeyPress, code)
        xtest.fake_input(self.disp, X.KeyRelease, code)
        self.disp.sync()

    def keys(self, *names, pause=0.1):
        for name in names:
            self.key(name)
            time.sleep(pause)

    def row(self, y):
        return self.window.get_image(0, y, self.width, 1, X.ZPixmap, 0xFFFFFFFF).data

    def close(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        self.disp.close()


def measure_cpu(game, server, seconds):
    """The game's and the X server's share of a core over `seconds`."""
    game_before, server_before = cpu_seconds(game.process.pid), cpu_seconds(server.pid)
    start = time.monotonic()
    time.sleep(seconds)
    spent = time.monotonic() - start
    return (100 * (cpu_seconds(game.process.pid) - game_before) / spent,
            100 * (cpu_seconds(server.pid) - server_before) / spent)


def key_latencies(game, scaling):
    """The time from a press of Down to the highlight's move on screen, watched on one window row
    through INSTRUCTIONS, which turns from a steady white to the highlight; Up brings it back
    (unmeasured, as the highlight pulses)."""
    left, top, width, height = picture_rect(scaling, game.width, game.height)
    y = top + int(MENU_SECOND_ROW * height)
    latencies = []
    chance = random.Random(LATENCY_SEED)
    for _ in range(LATENCY_PRESSES):
        # A press at a moment of its own in the menu's pass: a steady 0.3 s between presses
        # is nine passes, and would press at the same point of the pass every time.
        time.sleep(0.15 + chance.uniform(0, MENU_PASS_SECONDS))
        before = game.row(y)
        pressed = time.monotonic()
        game.key("Down")
        while game.row(y) == before and time.monotonic() - pressed < 1:
            pass
        if game.row(y) != before:
            latencies.append(1000 * (time.monotonic() - pressed))
        time.sleep(0.15)
        game.key("Up")
    return latencies


def in_flight(game, scaling):
    """Whether the flight is on: the snow at the picture's foot, and the sleigh moving."""
    left, top, width, height = picture_rect(scaling, game.width, game.height)
    foot = game.row(top + height - 2)
    middle = 4 * (width // 2 + left)
    if sum(foot[middle:middle + 3]) < 500:
        return False
    band = [top + int((y + 0.5) * height / 200) for y in window_flight.BAND]
    before = [game.row(y) for y in band]
    time.sleep(0.2)
    return [game.row(y) for y in band] != before


def flight_fps(game, scaling, seconds):
    """Frames a second, from the sleigh's position sampled ten times a second."""
    left, top, width, height = picture_rect(scaling, game.width, game.height)
    samples = []
    start = time.monotonic()
    while time.monotonic() - start < seconds:
        rows = []
        for y in window_flight.BAND:
            wy = top + int((y + 0.5) * height / 200)
            raw = game.window.get_image(left, wy, width, 1, X.ZPixmap, 0xFFFFFFFF).data
            rows.append(bytes(raw[4 * int((x + 0.5) * width / 320) + c]
                              for x in range(320) for c in (2, 1, 0)))
        samples.append((time.monotonic(), rows))
        time.sleep(max(0.0, 0.1 - (time.monotonic() - samples[-1][0])))
    fps, _ = window_flight.frame_rate(window_flight.sleigh_positions(samples))
    return fps


def play(program, options, scaling, server, env, seconds):
    """One game through the screens; returns its figures."""
    figures = {}
    game = Game(program, options, env)
    try:
        figures["first frame ms"] = 1000 * game.first_frame
        time.sleep(1.0)
        game.keys("Escape")  # the title
        time.sleep(1.0)
        figures["menu"] = measure_cpu(game, server, seconds)
        game.keys("Down", "Return")  # INSTRUCTIONS
        time.sleep(1.0)
        figures["idle"] = measure_cpu(game, server, seconds)
        game.keys("Return")  # back to the menu, START GAME chosen afresh
        time.sleep(1.0)
        game.keys("Return")
        for _ in range(12):  # the map's and the introduction's waits
            time.sleep(0.4)
            game.keys("x", pause=0)
        time.sleep(2.5)  # the route's slow part
        deadline = time.monotonic() + 15
        while not in_flight(game, scaling):
            if time.monotonic() > deadline:
                raise RuntimeError(f"{program} {' '.join(options)}: the flight never began")
            game.keys("x", pause=0.5)
        figures["flight"] = measure_cpu(game, server, seconds)
        driver, rest, _, _ = window_flight.resident_memory(game.process.pid)
        figures["resident MB"] = ((driver + rest) / 1024, driver / 1024)
        figures["fps"] = flight_fps(game, scaling, 5.0)
    finally:
        game.close()
    # The presses in a game of their own: a press the menu takes twice or not at all would
    # leave the game above on another row.
    game = Game(program, options, env)
    try:
        time.sleep(1.0)
        game.keys("Escape")
        time.sleep(1.0)
        latencies = key_latencies(game, scaling)
        figures["key ms"] = (statistics.median(latencies) if latencies else float("nan"),
                             min(latencies) if latencies else float("nan"))
    finally:
        game.close()
    return figures


def main():
    # A stopped benchmark still ends its games and its X servers.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    parser = argparse.ArgumentParser()
    parser.add_argument("--rounds", type=int, default=2)
    parser.add_argument("--seconds", type=float, default=4.0)
    parser.add_argument("--all-scalings-at-every-size", action="store_true")
    parser.add_argument("--sizes", default=",".join(SIZES), help="of " + ",".join(SIZES))
    parser.add_argument("--scalings", default=",".join(SCALINGS))
    parser.add_argument("builds", nargs="+", help="NAME=BIN_DIR[:RENDERERS]")
    arguments = parser.parse_args()
    builds = []
    for build in arguments.builds:
        name, place = build.split("=", 1)
        bin_dir, _, renderers = place.partition(":")
        for renderer in (renderers or "default").split(","):
            builds.append((name, os.path.join(bin_dir, "zyzy"), renderer))
    variants = []
    for size in arguments.sizes.split(","):
        for scaling in arguments.scalings.split(","):
            if scaling != "sharp" and size != "scale4" and not arguments.all_scalings_at_every_size:
                continue
            for name, program, renderer in builds:
                variants.append((size, scaling, name, program, renderer))
    servers = {}
    results = {}
    try:
        for screen in set(SCREENS.values()):
            servers[screen] = start_own_xvfb(screen)
        # A connection held open all along: an X server whose last client leaves starts
        # afresh, and refuses the next one meanwhile.
        held = [display.Display(name) for _, name in servers.values()]
        for round_number in range(arguments.rounds):
            for size, scaling, name, program, renderer in variants:
                server, display_name = servers[SCREENS[size]]
                env = dict(os.environ, DISPLAY=display_name, SDL_AUDIODRIVER="dummy")
                options = [*SIZES[size], "--scaling", scaling]
                if renderer != "default":
                    options += ["--renderer", renderer]
                key = (size, scaling, name, renderer)
                figures = play(program, options, scaling, server, env, arguments.seconds)
                results.setdefault(key, []).append(figures)
                print(f"round {round_number + 1}: {' '.join(key)}: "
                      f"flight {figures['flight'][0]:.1f} %, fps {figures['fps']:.1f}",
                      file=sys.stderr, flush=True)
    finally:
        for connection in locals().get("held", []):
            connection.close()
        for server, _ in servers.values():
            server.terminate()
            server.wait()
    report(results, arguments)


def report(results, arguments):
    def median(key, figure, part=None):
        values = [f[figure] if part is None else f[figure][part] for f in results[key]]
        return statistics.median(values)

    print(f"== the window's cost under Xvfb: median of {arguments.rounds} rounds, "
          f"{arguments.seconds:g} s a screen; CPU in % of one core, game / X server")
    print(f"{'size':10} {'scaling':7} {'build':8} {'renderer':8} | {'menu':>11} | {'idle':>11} | "
          f"{'flight':>11} | {'fps':>5} | {'resident MB':>14} | {'1st frame':>9} | "
          f"{'key ms':>11}")
    for key in results:
        size, scaling, name, renderer = key

        def pair(screen):
            return f"{median(key, screen, 0):5.1f}/{median(key, screen, 1):<5.1f}"

        print(f"{size:10} {scaling:7} {name:8} {renderer:8} | {pair('menu')} | {pair('idle')} | "
              f"{pair('flight')} | {median(key, 'fps'):5.1f} | "
              f"{median(key, 'resident MB', 0):5.1f} ({median(key, 'resident MB', 1):4.1f} drv) | "
              f"{median(key, 'first frame ms'):6.0f} ms | "
              f"{median(key, 'key ms', 0):4.1f} ({median(key, 'key ms', 1):4.1f} least)")


if __name__ == "__main__":
    main()
