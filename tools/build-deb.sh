#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the Debian package (dpkg-buildpackage -b -us -uc) in a copy of the source tree in
# OUT/source, so that neither the work tree nor its build folders are touched; the .deb lands
# in OUT. A second run copies the tree anew with its files' times and keeps the copy's build
# folder (debian/build), so it rebuilds only what changed. The checks are left to `make test`
# unless DEB_BUILD_OPTIONS says otherwise.
#
# Usage: tools/build-deb.sh OUT
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: $0 OUT" >&2; exit 2; }
top=$(cd "$(dirname "$0")/.." && pwd)
out=$(realpath -m "$1")
source=$out/source
mkdir -p "$source/debian"

# What a previous run left, but the build folder: its products, its stamps, the old sources.
find "$source" -mindepth 1 -maxdepth 1 ! -name debian -exec rm -rf {} +
find "$source/debian" -mindepth 1 -maxdepth 1 ! -name build -exec rm -rf {} +
rm -f "$out"/*.deb "$out"/*.ddeb "$out"/*.changes "$out"/*.buildinfo

# The files git knows, changed or not, and new ones it does not ignore; without git, the tree
# less the build folders.
if git -C "$top" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git -C "$top" ls-files --cached --others --exclude-standard -z |
        (cd "$top" && xargs -0 sh -c 'for f; do [ -e "$f" ] && printf "%s\0" "$f"; done' sh) |
        tar -C "$top" --null -T - -cf - | tar -C "$source" -xf -
else
    tar -C "$top" --exclude=./.git --exclude='./build*' --exclude=./debian/build \
        --exclude=./debian/zyzy --exclude=./debian/.debhelper -cf - . | tar -C "$source" -xf -
fi

export DEB_BUILD_OPTIONS=${DEB_BUILD_OPTIONS-nocheck parallel=$(nproc)}
profiles=()
case " $DEB_BUILD_OPTIONS " in *" nocheck "*) profiles=(-Pnocheck) ;; esac
cd "$source"
dpkg-buildpackage -b -us -uc --no-pre-clean "${profiles[@]}"
