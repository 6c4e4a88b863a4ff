#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the libraries the Windows game needs (SDL2 as SDL2.dll, libpng and zlib static) with
# the MinGW-w64 compiler, from Debian's own source packages, into a cache folder named by their
# versions, and prints that folder. A second run finds it there and builds nothing.
#   tools/build-mingw-libs.sh [CACHE]   (default $ZYZY_MINGW_CACHE, else ~/.cache/zyzy-mingw)
# Debian has no SDL2 for MinGW. The sources come through apt with a sources list and package
# lists of the script's own (-o options), so the machine's apt configuration stays as it is.
set -euo pipefail

source_dir="$(cd "$(dirname "$0")/.." && pwd)"
cache="${1:-${ZYZY_MINGW_CACHE:-$HOME/.cache/zyzy-mingw}}"
host=x86_64-w64-mingw32
packages=(libsdl2 libpng1.6 zlib)
jobs="${JOBS:-$(nproc)}"
mkdir -p "$cache"
cache="$(cd "$cache" && pwd)"

# The machine's own Debian release and mirror, with deb-src in place of deb.
apt_dir="$cache/apt"
mkdir -p "$apt_dir/lists/partial" "$apt_dir/parts"
. /etc/os-release
codename="${VERSION_CODENAME:?no release name in /etc/os-release}"
cat >"$apt_dir/sources.list" <<LIST
deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian $codename main
LIST
apt_options=(-o "Dir::Etc::SourceList=$apt_dir/sources.list" -o "Dir::Etc::SourceParts=$apt_dir/parts"
             -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache" -q)
mkdir -p "$apt_dir/cache/archives/partial"

version_of() {
    { apt-cache "${apt_options[@]}" showsrc "$1" 2>/dev/null || true; } | sed -n 's/^Version: //p' | head -n 1
}

versions=()
for package in "${packages[@]}"; do versions+=("$(version_of "$package")"); done
if [[ -z "${versions[0]}" || -z "${versions[1]}" || -z "${versions[2]}" ]]; then
    apt-get "${apt_options[@]}" update -qq >&2
    versions=()
    for package in "${packages[@]}"; do versions+=("$(version_of "$package")"); done
fi
name="sdl2-${versions[0]}_png-${versions[1]}_zlib-${versions[2]}"
name="${name//[^A-Za-z0-9._+-]/_}"
prefix="$cache/$name"
if [[ -f "$prefix/.built" ]]; then
    echo "$prefix"
    exit 0
fi

work="$cache/work-$name"
rm -rf "$work" "$prefix"
mkdir -p "$work" "$prefix/lib" "$prefix/include"
cd "$work"
echo "Fetching the Debian sources of ${packages[*]}" >&2
apt-get "${apt_options[@]}" source "${packages[@]}" >&2

toolchain=("-DCMAKE_TOOLCHAIN_FILE=$source_dir/cmake/MinGW.cmake" "-DZYZY_MINGW_PREFIX=$prefix"
           -DCMAKE_BUILD_TYPE=Release "-DCMAKE_INSTALL_PREFIX=$prefix")

# zlib: the static library alone, compiled file by file (Debian's repack lacks the resource
# file its Windows makefile needs for the DLL).
echo "Building zlib" >&2
cd "$work"/zlib-*/
for file in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast inflate \
            inftrees trees uncompr zutil; do
    "$host-gcc-posix" -O2 -c "$file.c" -o "$file.o"
done
"$host-gcc-ar-posix" rcs "$prefix/lib/libz.a" ./*.o
cp zlib.h zconf.h "$prefix/include/"

echo "Building libpng" >&2
cd "$work"/libpng1.6-*/
cmake -S . -B build-mingw -G "Unix Makefiles" "${toolchain[@]}" -DPNG_SHARED=OFF -DPNG_STATIC=ON \
    -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF -DPNG_BUILD_ZLIB=OFF \
    "-DZLIB_INCLUDE_DIR=$prefix/include" "-DZLIB_LIBRARY=$prefix/lib/libz.a" >&2
cmake --build build-mingw -j "$jobs" >&2
cmake --install build-mingw >&2

echo "Building SDL2" >&2
cd "$work"/libsdl2-*/
cmake -S . -B build-mingw -G "Unix Makefiles" "${toolchain[@]}" -DSDL_SHARED=ON -DSDL_STATIC=OFF \
    -DSDL_TEST=OFF -DSDL2_DISABLE_SDL2MAIN=ON >&2
cmake --build build-mingw -j "$jobs" >&2
cmake --install build-mingw >&2

# Each library's licence travels with the game.
mkdir -p "$prefix/licenses"
cp "$work"/libsdl2-*/LICENSE.txt "$prefix/licenses/SDL2.txt"
cp "$work"/libpng1.6-*/LICENSE "$prefix/licenses/libpng.txt"
sed -n '/Copyright notice/,/^$/p;/(C) 1995/,/madler/p' "$work"/zlib-*/README >"$prefix/licenses/zlib.txt"
printf '%s\n' "${versions[@]}" >"$prefix/versions.txt"
rm -rf "$work"
touch "$prefix/.built"
echo "$prefix"
