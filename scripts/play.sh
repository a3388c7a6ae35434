#!/usr/bin/env bash
# Builds the game and opens it in a window; extra arguments go to the game (see README).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/bootstrap.sh
cmake --preset default >/dev/null
cmake --build --preset default -j"$(nproc)" --target lumora_app
exec ./build/default/lumora "$@"
