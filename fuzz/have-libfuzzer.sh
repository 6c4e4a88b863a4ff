#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Succeeds when clang++ can build a libFuzzer program with the sanitizers the fuzz build uses.
set -euo pipefail
command -v clang++ >/dev/null 2>&1 || exit 1
program=$(mktemp -d)
trap 'rm -rf "$program"' EXIT
echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }' \
    >"$program/probe.cpp"
clang++ -fsanitize=fuzzer,address,undefined "$program/probe.cpp" -o "$program/probe" 2>/dev/null
