#!/usr/bin/env bash
# Installs the Debian packages the build, the game and its tests need, when any is missing.
set -euo pipefail

packages=(cmake make g++ pkg-config libsdl2-dev libgtest-dev libpng-dev libjpeg-dev
          xplanet-images xvfb xdotool python3-xlib clang-format clang
          emscripten chromium python3-websocket
          desktop-file-utils appstream groff-base dpkg-dev debhelper lintian)

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "ok installed" || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if ! command -v apt-get >/dev/null 2>&1; then
    echo "This machine has no apt-get. Please install: ${missing[*]}" >&2
    echo "(a C++20 compiler, CMake, SDL2, GoogleTest, libpng, libjpeg, Xvfb, xdotool," >&2
    echo " python3-xlib, clang-format, clang with libFuzzer, NASA's Blue Marble earth.jpg from" >&2
    echo " xplanet-images, for the web page emscripten, Chromium and python3-websocket, and for" >&2
    echo " the install tests desktop-file-utils, appstream, groff, and for the Debian package" >&2
    echo " dpkg-dev, debhelper and lintian)" >&2
    exit 1
fi
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq "${missing[@]}"
