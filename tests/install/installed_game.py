#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""What the install tests share: the files an installed game must hold, a whole scripted game
played from an installed tree as an ordinary player, and a fingerprint of a tree."""
import glob
import hashlib
import os
import pwd
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
APP_ID = "org.zyzy.Zyzy"
GAME_FILES = "share/games/zyzy"
TABLE = "zyzy.zy"
# The fourth row, where the whole game's 90 points go: below DASHER's 100, above PRANCER's 80.
ENTERED_ROW = b'"ELF",90\r\n'

DESKTOP_ENTRY = f"share/applications/{APP_ID}.desktop"
METAINFO = f"share/metainfo/{APP_ID}.metainfo.xml"
MAN_PAGE = "share/man/man6/zyzy.6"
MAN_PAGES = [f"share/man/man6/{name}.6" for name in ("zyzy", "zyzy-tune", "zyzy-picture")]
ICON_SIZES = (16, 24, 32, 48, 64, 128, 256)

INSTALLED_FILES = [
    "games/zyzy", "games/zyzy-tune", "games/zyzy-picture",
    *[f"{GAME_FILES}/{name}" for name in
      ("santa.zy", "earth.zy", "level1.zy", "level2.zy", TABLE)],
    DESKTOP_ENTRY, METAINFO, *MAN_PAGES,
    *[f"share/icons/hicolor/{size}x{size}/apps/{APP_ID}.png" for size in ICON_SIZES],
]

# The exit status that makes ctest count a test as skipped (SKIP_RETURN_CODE).
SKIPPED = 77


def install(build, prefix):
    """`cmake --install` of the build folder `build` into `prefix`."""
    subprocess.run(["cmake", "--install", build, "--prefix", prefix], check=True,
                   stdout=subprocess.DEVNULL)


def package_folder(build):
    """Where the package tests build the Debian package of the build folder `build`."""
    return os.path.join(os.path.abspath(build), "deb")


def built_package(build):
    """The .deb that package_build_test.py made; skips the calling test when it could not."""
    packages = glob.glob(os.path.join(package_folder(build), "zyzy_*.deb"))
    if not packages and not shutil.which("dpkg-buildpackage"):
        print("skipped: no package, dpkg-buildpackage not installed (tools/install-deps.sh)")
        sys.exit(SKIPPED)
    assert len(packages) == 1, f"not one package in {package_folder(build)}: {packages}"
    return packages[0]


def desktop_exec(prefix):
    """The command line of the installed menu entry."""
    with open(os.path.join(prefix, DESKTOP_ENTRY)) as entry:
        return next(line for line in entry.read().splitlines()
                    if line.startswith("Exec=")).removeprefix("Exec=")


def png_size(path):
    """The width and height in a PNG's header."""
    with open(path, "rb") as data:
        header = data.read(24)
    assert header[:8] == b"\x89PNG\r\n\x1a\n", f"{path} is no PNG"
    return int.from_bytes(header[16:20], "big"), int.from_bytes(header[20:24], "big")


def player():
    """Root writes anywhere, so as root the game plays as nobody, who cannot write the tree."""
    if os.getuid() != 0:
        return None
    entry = pwd.getpwnam("nobody")
    return entry.pw_uid, entry.pw_gid


def make_read_only(folder):
    for root, dirs, files in os.walk(folder):
        for name in files + dirs + ["."]:
            path = os.path.join(root, name)
            os.chmod(path, os.stat(path).st_mode & ~0o222)


def scratch_home(scratch):
    """A home folder of the player's own, in a scratch folder everyone may pass through."""
    os.chmod(scratch, 0o755)
    home = os.path.join(scratch, "home")
    os.makedirs(home)
    who = player()
    if who:
        os.chown(home, *who)
    return home


def run_as_player(command, home, check=True):
    """Runs `command` as the player whose home is `home`; returns what it printed."""
    env = {key: value for key, value in os.environ.items() if not key.startswith("XDG_")}
    env.update(HOME=home, ASAN_OPTIONS="detect_leaks=0")
    who = player()
    if who:
        command = ["setpriv", f"--reuid={who[0]}", f"--regid={who[1]}", "--clear-groups",
                   *command]
    return subprocess.run(command, env=env, cwd=home, timeout=120, check=check,
                          capture_output=True, text=True).stdout


def play_whole_game(program, home):
    """Plays whole-game.script with the installed `program`; fails unless it ends with 0. The
    script is copied into the player's home first: the clone it comes from may lie in a folder
    that only its owner may enter (a home of mode 0700, a mktemp -d), where the player cannot
    read it."""
    script = os.path.join(home, "whole-game.script")
    shutil.copyfile(os.path.join(HERE, "whole-game.script"), script)
    os.chmod(script, 0o644)
    run_as_player([program, "--headless", "--script", script, "--shots", home], home)


def player_table(home):
    return os.path.join(home, ".local", "share", "zyzy", TABLE)


def fingerprint(tree):
    """Every file's path, mode and contents' hash: what an unchanged tree keeps."""
    seen = {}
    for root, dirs, files in os.walk(tree):
        for name in sorted(files + dirs):
            path = os.path.join(root, name)
            info = os.lstat(path)
            digest = ""
            if os.path.isfile(path) and not os.path.islink(path):
                with open(path, "rb") as data:
                    digest = hashlib.sha256(data.read()).hexdigest()
            seen[os.path.relpath(path, tree)] = (info.st_mode, digest)
    return seen


def remove_tree(tree):
    for root, dirs, files in os.walk(tree):
        for name in dirs + ["."]:
            os.chmod(os.path.join(root, name), 0o755)
    shutil.rmtree(tree, ignore_errors=True)
