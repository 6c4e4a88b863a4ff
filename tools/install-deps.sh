#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the Debian packages that are missing: `play` those that building and playing the game
# need (what `make run` installs), `test` those and everything the tests, the page, the fuzzing,
# the package and the Windows game need as well (what `make test` installs).
#   tools/install-deps.sh play|test
set -euo pipefail

play=(cmake make g++ pkg-config libsdl2-dev libpng-dev libjpeg-dev xplanet-images)
test=(libgtest-dev xvfb xdotool python3-xlib clang-format clang
      emscripten chromium python3-websocket
      desktop-file-utils appstream groff-base dpkg-dev debhelper lintian
      g++-mingw-w64-x86-64-posix wine64
      libcpp-httplib-dev nlohmann-json3-dev libsqlite3-dev libssl-dev libpqxx-dev postgresql)

case "${1:-}" in
    play) packages=("${play[@]}") ;;
    test) packages=("${play[@]}" "${test[@]}") ;;
    *) echo "usage: tools/install-deps.sh play|test" >&2; exit 2 ;;
esac

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "ok installed" || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if ! command -v apt-get >/dev/null 2>&1; then
    echo "This machine has no apt-get. Please install: ${missing[*]}" >&2
    echo "(to play: a C++20 compiler, CMake, SDL2, libpng, libjpeg and NASA's Blue Marble" >&2
    echo " earth.jpg from xplanet-images; for the tests also GoogleTest, Xvfb, xdotool," >&2
    echo " python3-xlib, clang-format, clang with libFuzzer, for the web page emscripten," >&2
    echo " Chromium and python3-websocket, and for the install tests and the Debian package" >&2
    echo " desktop-file-utils, appstream, groff, dpkg-dev, debhelper and lintian, for the" >&2
    echo " Windows game MinGW-w64's g++ with POSIX threads and Wine, and for the world" >&2
    echo " table's server cpp-httplib, nlohmann-json, SQLite, OpenSSL, libpqxx and PostgreSQL)" >&2
    exit 1
fi
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq "${missing[@]}"
