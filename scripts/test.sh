#!/usr/bin/env bash
# Builds the sanitizer configuration and the fuzz targets, and runs every test (the command CI runs).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/bootstrap.sh
jobs=$(nproc)
# The fuzz targets built with clang and libFuzzer; the suite replays their corpora with them.
cmake --preset fuzz
cmake --build --preset fuzz -j"$jobs"
cmake --preset asan
cmake --build --preset asan -j"$jobs"
ctest --preset asan -j"$jobs"
