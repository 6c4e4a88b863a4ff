#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The Windows game's headless runs under Wine against the Linux build's: the tests' whole games
(the install test's, which enters the high-score table, and the README's, through a won and a
lost level) leave the same shots, sound log, WAV file, table and messages, byte for byte; a
second game reads the rewritten table back as the Linux one does; the game plays from a folder
named beyond ASCII, keeping its table beside it, and from an installed tree, keeping it in
%APPDATA%\\zyzy of a user named beyond ASCII, where --help says it is; and --dir takes a
folder named beyond ASCII.

Usage: wine_headless_test.py ZIP LINUX_BIN_DIR WINE_DIR WORK_DIR SOURCE_DIR
"""
import filecmp
import os
import shutil
import subprocess
import sys

from wine import USER, end_wine, run_exe, skip_without, unpack, user_folder, wine_env

WHOLE_GAMES = ["tests/install/whole-game.script", "docs/screenshots/readme.script"]
# From the menu to HIGH SCORE, and a shot of the table.
HIGH_SCORES = ("at 0.5 key Esc\nat 3 key Down\nat 3.5 key Down\nat 4 key Down\nat 4.5 key Enter\n"
               "at 7 shot scores\nat 7.5 end\n")
TABLE = "zyzy.zy"


def headless_args(script):
    return ["--headless", "--dir", "game", "--script", script, "--shots", "shots",
            "--sound-log", "sound.csv", "--wav", "sound.wav"]


def prepare(run_dir, script_text, table_from):
    shutil.rmtree(run_dir, ignore_errors=True)
    os.makedirs(os.path.join(run_dir, "game"))
    os.makedirs(os.path.join(run_dir, "shots"))
    for name in os.listdir(table_from):
        if name.endswith(".zy"):
            shutil.copy(os.path.join(table_from, name), os.path.join(run_dir, "game"))
    with open(os.path.join(run_dir, "in.script"), "w") as f:
        f.write(script_text)


def files_of(run_dir):
    found = {}
    for folder, _, names in os.walk(run_dir):
        for name in names:
            path = os.path.join(folder, name)
            found[os.path.relpath(path, run_dir)] = path
    return found


def check_same_run(label, linux_dir, windows_dir):
    linux, windows = files_of(linux_dir), files_of(windows_dir)
    assert sorted(linux) == sorted(windows), f"{label}: the files differ: {sorted(linux)} on " \
                                             f"Linux, {sorted(windows)} on Windows"
    differ = [name for name in linux if not filecmp.cmp(linux[name], windows[name], shallow=False)]
    assert not differ, f"{label}: {differ} differ between Linux and Windows"


class Runs:
    def __init__(self, linux_bin, env, work_dir, game_dir):
        self.linux_bin, self.env, self.work_dir, self.game_dir = linux_bin, env, work_dir, game_dir
        self.exe = os.path.join(game_dir, "zyzy.exe")

    def both(self, label, script_text, linux_tables=None, windows_tables=None):
        """Plays `script_text` on both builds, each with a copy of the tables given (the
        shipped ones by default); returns the two run folders, checked equal."""
        linux_dir = os.path.join(self.work_dir, label, "linux")
        windows_dir = os.path.join(self.work_dir, label, "windows")
        prepare(linux_dir, script_text, linux_tables or self.linux_bin)
        prepare(windows_dir, script_text, windows_tables or self.game_dir)
        for run_dir, command in ((linux_dir, [os.path.join(self.linux_bin, "zyzy")]),
                                 (windows_dir, ["wine", self.exe])):
            with open(os.path.join(run_dir, "out.txt"), "wb") as out:
                status = subprocess.run(command + headless_args("in.script"), cwd=run_dir,
                                        env=self.env, stdout=out, stderr=subprocess.STDOUT,
                                        timeout=120).returncode
            assert status == 0, f"{label}: {command[-1]} ended with status {status}"
        check_same_run(label, linux_dir, windows_dir)
        return linux_dir, windows_dir


def check_whole_games(runs, source_dir):
    for script in WHOLE_GAMES:
        with open(os.path.join(source_dir, script)) as f:
            runs.both(os.path.basename(script), f.read())
    print(f"whole games: {', '.join(WHOLE_GAMES)} equal on Linux and Windows, byte for byte")


def check_table_read_back(runs, source_dir):
    with open(os.path.join(source_dir, WHOLE_GAMES[0])) as f:
        linux_dir, windows_dir = runs.both("rewrite", f.read())
    rewritten = os.path.join(windows_dir, "game", TABLE)
    assert not filecmp.cmp(rewritten, os.path.join(runs.game_dir, TABLE), shallow=False), \
        "the whole game did not rewrite the table"
    linux_dir, windows_dir = runs.both("read-back", HIGH_SCORES, os.path.join(linux_dir, "game"),
                                       os.path.join(windows_dir, "game"))
    shipped, _ = runs.both("shipped-scores", HIGH_SCORES)
    assert not filecmp.cmp(os.path.join(linux_dir, "shots", "scores.png"),
                           os.path.join(shipped, "shots", "scores.png"), shallow=False), \
        "the second game's HIGH SCORE shows the shipped table, not the rewritten one"
    print("table: rewritten by a whole game, and read back by a second one, as on Linux")


def table_named_by_help(env, exe, cwd):
    out = run_exe(env, exe, ["--help"], cwd).stdout.decode("utf-8")
    last = out.strip().splitlines()[-1]
    prefix = "This copy of the game keeps it in "
    assert last.startswith(prefix), f"--help ends {last!r}"
    return last[len(prefix):]


def play_whole_game(env, exe, source_dir, work_dir, extra=()):
    play_dir = os.path.join(work_dir, "play")
    os.makedirs(os.path.join(play_dir, "shots"), exist_ok=True)
    shutil.copy(os.path.join(source_dir, WHOLE_GAMES[0]), os.path.join(play_dir, "in.script"))
    done = run_exe(env, exe, ["--headless", "--script", "in.script", "--shots", "shots", *extra],
                   play_dir)
    assert done.returncode == 0, f"{exe}: status {done.returncode}: {done.stderr!r}"


def check_folders_beyond_ascii(runs, env, zip_path, source_dir):
    linux_table = os.path.join(runs.work_dir, "rewrite", "linux", "game", TABLE)
    # The unpacked zip in a folder of that name: the table stays beside the program.
    game = unpack(zip_path, os.path.join(runs.work_dir, "Spiele für Jörg"))
    exe = os.path.join(game, "zyzy.exe")
    named = table_named_by_help(env, exe, runs.work_dir)
    assert named.endswith("\\Spiele für Jörg\\" + os.path.basename(game) + "\\" + TABLE), named
    play_whole_game(env, exe, source_dir, runs.work_dir)
    assert filecmp.cmp(os.path.join(game, TABLE), linux_table, shallow=False), \
        "the table beside the program in 'Spiele für Jörg' is not the Linux game's"
    # The same folder named on the command line, which Windows hands over in wide characters.
    given = os.path.join(runs.work_dir, "Tische für Jörg")
    shutil.rmtree(given, ignore_errors=True)
    shutil.copytree(runs.game_dir, given)
    play_whole_game(env, os.path.join(runs.game_dir, "zyzy.exe"), source_dir, runs.work_dir,
                    ["--dir", given])
    assert filecmp.cmp(os.path.join(given, TABLE), linux_table, shallow=False), \
        "the table in the folder given as --dir 'Tische für Jörg' is not the Linux game's"
    # An installed tree, the pictures in share/games/zyzy: the table is the player's own.
    tree = os.path.join(runs.work_dir, "installed")
    shutil.rmtree(tree, ignore_errors=True)
    os.makedirs(os.path.join(tree, "bin"))
    shutil.copytree(game, os.path.join(tree, "share", "games", "zyzy"))
    for name in ("zyzy.exe", "SDL2.dll"):
        shutil.move(os.path.join(tree, "share", "games", "zyzy", name), os.path.join(tree, "bin"))
    shutil.copy(os.path.join(runs.game_dir, TABLE), os.path.join(tree, "share", "games", "zyzy"))
    exe = os.path.join(tree, "bin", "zyzy.exe")
    appdata = os.path.join(user_folder(os.path.dirname(env["WINEPREFIX"])), "AppData", "Roaming",
                           "zyzy")
    shutil.rmtree(appdata, ignore_errors=True)
    named = table_named_by_help(env, exe, runs.work_dir)
    assert named == f"C:\\users\\{USER}\\AppData\\Roaming\\zyzy\\{TABLE}", named
    play_whole_game(env, exe, source_dir, runs.work_dir)
    assert filecmp.cmp(os.path.join(appdata, TABLE), linux_table, shallow=False), \
        f"the table in %APPDATA%\\zyzy of {USER} is not the Linux game's"
    assert filecmp.cmp(os.path.join(tree, "share", "games", "zyzy", TABLE),
                       os.path.join(runs.game_dir, TABLE), shallow=False), \
        "the shipped table of the installed tree was written"
    print(f"folders: the game in 'Spiele für Jörg' keeps its table beside it, one given --dir "
          f"'Tische für Jörg' there; an installed one keeps it in {named}")


def main():
    zip_path, linux_bin, wine_dir, work_dir, source_dir = sys.argv[1:6]
    skip_without(zip_path)
    env = wine_env(wine_dir)
    os.makedirs(work_dir, exist_ok=True)
    try:
        game = unpack(zip_path, os.path.join(work_dir, "zip"))
        runs = Runs(linux_bin, env, work_dir, game)
        check_whole_games(runs, source_dir)
        check_table_read_back(runs, source_dir)
        check_folders_beyond_ascii(runs, env, zip_path, source_dir)
    finally:
        end_wine(env)
    print("3 passed, 0 failed")


if __name__ == "__main__":
    main()
