# SPDX-License-Identifier: MIT
"""Plays a small script headless, for the screens and sounds the end-to-end tests compare the
window's and the web page's with."""
import os
import subprocess


def run_headless(bin_dir, script_path, script_text, shots_dir, game_dir=None, sound_log=None,
                 env=None):
    """Writes `script_text` to `script_path` and plays it with `zyzy --headless`; its shots go
    to `shots_dir`, its high-score table is the one in `game_dir` when given."""
    with open(script_path, "w") as f:
        f.write(script_text)
    command = [os.path.join(bin_dir, "zyzy"), "--headless", "--script", script_path,
               "--shots", shots_dir]
    if game_dir:
        command += ["--dir", game_dir]
    if sound_log:
        command += ["--sound-log", sound_log]
    subprocess.run(command, check=True, env=env)
