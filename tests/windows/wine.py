# SPDX-License-Identifier: MIT
"""The Windows game under Wine for the tests: one scratch Wine prefix a test run (made by
prefix.py, the fixture), the zip unpacked where a test wants it, and the programs started with
the prefix's environment. The prefix's user is "Jörg", so the player's folders have a name
beyond ASCII, as C:\\Users\\Jörg has on a German Windows."""
import os
import shutil
import subprocess
import sys
import zipfile

USER = "Jörg"
SKIP = 77  # ctest's SKIP_RETURN_CODE for these tests


def package_name(zip_path):
    return os.path.basename(zip_path)[: -len(".zip")]


def skip_without(zip_path):
    """Ends the test as skipped, saying why, when there is no Windows zip to test."""
    if not os.path.isfile(zip_path):
        print(f"skipped: no {zip_path}; `make windows` builds it")
        sys.exit(SKIP)


def wine_env(wine_dir, display=None):
    """The environment of a program under the test run's prefix. Without `display` the
    programs see no X server at all: the headless runs need none."""
    env = {key: value for key, value in os.environ.items() if key != "DISPLAY"}
    env.update(WINEPREFIX=os.path.join(wine_dir, "prefix"), HOME=os.path.join(wine_dir, "home"),
               USER=USER, LOGNAME=USER, WINEDEBUG="-all", WINEDLLOVERRIDES="mscoree,mshtml=",
               SDL_AUDIODRIVER="dummy")
    if display:
        env["DISPLAY"] = display
    return env


def end_wine(env):
    """Ends the prefix's Wine server and its desktop process, which keep the X display they
    first met: the next test starts its own, on its own display."""
    subprocess.run(["wineserver", "-k"], env=env, check=False)
    subprocess.run(["wineserver", "-w"], env=env, check=False)


def unpack(zip_path, folder):
    """Unpacks the zip into `folder` as a player would; returns the game's folder in it."""
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    with zipfile.ZipFile(zip_path) as archive:
        archive.extractall(folder)
    return os.path.join(folder, package_name(zip_path))


def user_folder(wine_dir):
    """C:\\users\\Jörg as the Linux side sees it."""
    return os.path.join(wine_dir, "prefix", "drive_c", "users", USER)


def run_exe(env, exe, args, cwd, **options):
    return subprocess.run(["wine", exe, *args], env=env, cwd=cwd, capture_output=True,
                          timeout=120, **options)
