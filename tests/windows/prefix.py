#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The Wine tests' fixture: `prefix.py make WINE_DIR ZIP` makes the scratch Wine prefix of this
test run (Wine's first start, which takes some seconds, is paid once), when there is a Windows
zip to test; `prefix.py remove WINE_DIR` removes it at the end."""
import os
import shutil
import subprocess
import sys

from wine import end_wine, skip_without, wine_env


def main():
    action, wine_dir = sys.argv[1], sys.argv[2]
    env = wine_env(wine_dir)
    if os.path.isdir(os.path.join(wine_dir, "prefix")):
        end_wine(env)
    shutil.rmtree(wine_dir, ignore_errors=True)
    if action == "remove":
        return
    skip_without(sys.argv[3])
    # The Pictures folder of the prefix's user is linked to the home's, made first.
    os.makedirs(os.path.join(wine_dir, "home", "Pictures"))
    subprocess.run(["wineboot", "--init"], env=env, check=True, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, timeout=300)
    # Without a window manager (Xvfb has none) Wine waits two seconds for one at every hidden
    # window: unmanaged windows end as fast as on Windows.
    subprocess.run(["wine", "reg", "add", "HKCU\\Software\\Wine\\X11 Driver", "/v", "Managed",
                    "/d", "N", "/f"], env=env, check=True, stdout=subprocess.DEVNULL, timeout=120)
    end_wine(env)
    print(f"Wine prefix made in {wine_dir}")


if __name__ == "__main__":
    main()
