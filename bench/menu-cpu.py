#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Prints the CPU share the game's window takes while it waits for the player: in the main
menu (whose highlight pulses) and on the instructions page (which only waits for Enter).
Runs the real window under Xvfb, driven with xdotool.

Usage: bench/menu-cpu.py [BUILD_DIR] [SECONDS]
"""
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from window_test import find_window  # noqa: E402
from xvfb import start_own_xvfb  # noqa: E402


def cpu_seconds(pid):
    """User and system time of a process and its threads so far."""
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def measure(pid, seconds):
    start_cpu, start = cpu_seconds(pid), time.monotonic()
    time.sleep(seconds)
    return 100.0 * (cpu_seconds(pid) - start_cpu) / (time.monotonic() - start)


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build"
    seconds = float(sys.argv[2]) if len(sys.argv) > 2 else 10.0
    server, name = start_own_xvfb()
    env = dict(os.environ, DISPLAY=name, SDL_AUDIODRIVER="dummy")
    game = subprocess.Popen([os.path.join(build, "bin", "zyzy"), "--scale", "2"], env=env)
    try:
        window = find_window(env, "ZY ZY ZY", game)

        def send(*keys):
            subprocess.run(["xdotool", "key", "--window", str(window), "--delay", "150", *keys],
                           env=env, check=True)

        time.sleep(0.5)
        send("Escape")
        time.sleep(1)
        print(f"== the window's CPU use over {seconds:g} s (100% is one core)")
        print(f"main menu:         {measure(game.pid, seconds):5.1f} %")
        send("Down", "Return")
        time.sleep(1)
        print(f"instructions page: {measure(game.pid, seconds):5.1f} %")
        send("Return")
    finally:
        game.kill()
        game.wait()
        server.terminate()
        server.wait()


if __name__ == "__main__":
    main()
