#!/usr/bin/env bash
# Builds the sanitizer configuration and the fuzz targets, and runs every test (the command CI runs).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/bootstrap.sh
jobs=$(nproc)
# Both build trees and the compiler's scratch files take about 3 GB: say so before a link fails on it.
free_mb=$(df -Pm . | awk 'NR == 2 { print $4 }')
if [ "${free_mb:-0}" -lt 3500 ]; then
    echo "scripts/test.sh: only ${free_mb} MB free on this disk; the fuzz and sanitizer builds need about 3 GB" >&2
fi
# The fuzz targets built with clang and libFuzzer; the suite replays their corpora with them.
cmake --preset fuzz
cmake --build --preset fuzz -j"$jobs"
cmake --preset asan
cmake --build --preset asan -j"$jobs"
ctest --preset asan -j"$jobs"
