#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The installed game's window is the one its menu entry names, with the game's icon: under Xvfb,
the WM_CLASS of the window that the installed program opens (xprop) equals StartupWMClass in the
installed desktop entry, which is how a desktop puts the running window under its menu entry and
icon, and the window carries the icon itself (_NET_WM_ICON). Skips
(exit 77) without Xvfb, xdotool or xprop.

Usage: desktop_window_test.py BUILD_DIR
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

import installed_game as game

sys.path.insert(0, os.path.join(game.HERE, "..", "e2e"))
import xvfb  # noqa: E402


def desktop_value(prefix, key):
    with open(os.path.join(prefix, game.DESKTOP_ENTRY)) as entry:
        return next(line.split("=", 1)[1] for line in entry.read().splitlines()
                    if line.startswith(f"{key}="))


def window_of(program, env, timeout=15.0):
    """The id of the game's window, by its title and the program's process."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        assert program.poll() is None, f"the game ended ({program.returncode}) before its window"
        found = subprocess.run(["xdotool", "search", "--all", "--pid", str(program.pid),
                                "--name", "ZY ZY ZY"], env=env, capture_output=True,
                               text=True).stdout.split()
        if found:
            return found[0]
        time.sleep(0.1)
    raise AssertionError("the game's window did not appear")


def main():
    absent = [tool for tool in ("Xvfb", "xdotool", "xprop") if not shutil.which(tool)]
    if absent:
        print(f"skipped: {', '.join(absent)} not installed (tools/install-deps.sh)")
        sys.exit(game.SKIPPED)
    scratch = tempfile.mkdtemp(prefix="zyzy-desktop-")
    server, display = xvfb.start_own_xvfb()
    children = xvfb.Children()
    try:
        prefix = os.path.join(scratch, "prefix")
        game.install(sys.argv[1], prefix)
        home = os.path.join(scratch, "home")
        os.makedirs(home)
        env = {key: value for key, value in os.environ.items() if not key.startswith("XDG_")}
        env.update(DISPLAY=display, HOME=home, SDL_AUDIODRIVER="dummy")
        program = children.start([os.path.join(prefix, "games", "zyzy")], env=env, cwd=home,
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        window = window_of(program, env)
        said = subprocess.run(["xprop", "-id", window, "WM_CLASS"], env=env, check=True,
                              capture_output=True, text=True).stdout
        wm_class = re.findall(r'"([^"]*)"', said)
        wanted = desktop_value(prefix, "StartupWMClass")
        print(f"window {window}: {said.strip()}; the menu entry's StartupWMClass={wanted}")
        assert wm_class and wm_class[-1] == wanted, "the window's class is not the menu entry's"
        # The window's icon is the 64-pixel one of the desktop's icons, which the menu shows.
        icon = subprocess.run(["xprop", "-id", window, "_NET_WM_ICON"], env=env, check=True,
                              capture_output=True, text=True).stdout
        print(f"window {window}: {icon.splitlines()[0].strip()}")
        assert "Icon (64 x 64)" in icon, "the window has no icon of the game"
    finally:
        children.kill_leftovers()
        server.kill()
        server.wait()
        game.remove_tree(scratch)
    print("1 passed, 0 failed")


if __name__ == "__main__":
    main()
