#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The Windows zip as a player gets it: one folder of the package's name holding exactly the
programs, SDL2.dll, the pictures and the shipped table (the Linux build's, byte for byte),
README.txt and the licences; programs for 64-bit Windows that need no DLL but the system's and
SDL2.dll (which needs only the system's), each with the manifest (per-monitor DPI awareness, UTF-8 code page), the icon and
the version.

Usage: wine_zip_test.py ZIP LINUX_BIN_DIR VERSION WORK_DIR
"""
import os
import re
import subprocess
import sys
import zipfile

from wine import package_name, skip_without

PROGRAMS = ["zyzy.exe", "zyzy-tune.exe", "zyzy-picture.exe"]
GAME_FILES = ["santa.zy", "earth.zy", "level1.zy", "level2.zy", "zyzy.zy", "icon.png"]
OTHERS = ["SDL2.dll", "README.txt", "LICENSE.txt", "licenses/SDL2.txt", "licenses/libpng.txt",
          "licenses/zlib.txt"]
# What a program may load beside SDL2.dll: the system's own DLLs, which every Windows has. The
# compiler's runtime (libstdc++, libgcc, winpthread) must be linked in.
SYSTEM_DLL = re.compile(r"(kernel32|user32|gdi32|shell32|ole32|advapi32|msvcrt|api-ms-win-.*|"
                        r"ws2_32|imm32|winmm|version|setupapi|oleaut32|shlwapi)\.dll", re.I)


def imports_of(exe):
    dump = subprocess.run(["x86_64-w64-mingw32-objdump", "-p", exe], capture_output=True,
                          text=True, check=True).stdout
    assert "file format pei-x86-64" in dump, f"{exe} is not a 64-bit Windows program"
    return re.findall(r"DLL Name: (\S+)", dump)


def check_listing(archive, package):
    names = sorted(archive.namelist())
    files = sorted(name for name in names if not name.endswith("/"))
    expected = sorted(f"{package}/{name}" for name in PROGRAMS + GAME_FILES + OTHERS)
    assert files == expected, f"the zip holds {files}, not {expected}"
    assert all(name.startswith(package + "/") for name in names), names
    print(f"zip: {len(files)} files, all in {package}/")


def check_game_files(archive, package, linux_bin):
    for name in GAME_FILES:
        with open(os.path.join(linux_bin, name), "rb") as f:
            assert archive.read(f"{package}/{name}") == f.read(), f"{name} is not the Linux build's"
    readme = archive.read(f"{package}/README.txt").decode("ascii")
    for said in ("zyzy.exe", "%APPDATA%\\zyzy\\zyzy.zy", "Pictures"):
        assert said in readme, f"README.txt does not say {said!r}"
    print("zip: the pictures and the table are the Linux build's; README.txt says where the "
          "table and the screenshots go")


def check_programs(archive, package, work_dir, version):
    sdl = os.path.join(work_dir, "SDL2.dll")
    with open(sdl, "wb") as f:
        f.write(archive.read(f"{package}/SDL2.dll"))
    foreign = [dll for dll in imports_of(sdl) if not SYSTEM_DLL.fullmatch(dll)]
    assert not foreign, f"SDL2.dll needs {foreign}, which the zip does not hold"
    for name in PROGRAMS:
        path = os.path.join(work_dir, name)
        data = archive.read(f"{package}/{name}")
        with open(path, "wb") as f:
            f.write(data)
        foreign = [dll for dll in imports_of(path) if dll != "SDL2.dll"
                   and not SYSTEM_DLL.fullmatch(dll)]
        assert not foreign, f"{name} needs {foreign}, which the zip does not hold"
        for part in (b"PerMonitorV2", b"<activeCodePage", version.encode("utf-16-le")):
            assert part in data, f"{name} lacks {part!r} in its resources"
        assert b"\x89PNG" in data, f"{name} carries no icon"
    print(f"zip: {', '.join(PROGRAMS)} need only the system's DLLs and SDL2.dll, which needs only "
          "the system's; each carries the manifest, the icon and the version")


def main():
    zip_path, linux_bin, version, work_dir = sys.argv[1:5]
    skip_without(zip_path)
    package = package_name(zip_path)
    assert package == f"zyzy-{version}-windows-x64", package
    os.makedirs(work_dir, exist_ok=True)
    with zipfile.ZipFile(zip_path) as archive:
        check_listing(archive, package)
        check_game_files(archive, package, linux_bin)
        check_programs(archive, package, work_dir, version)
    print("3 passed, 0 failed")


if __name__ == "__main__":
    main()
