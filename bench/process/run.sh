#!/usr/bin/env bash
# Whole-process figures of the game: start-up to the menu, a level played headless by the
# scripted driver, peak memory (budget 120 MB); times as ratios of the 16.7 ms frame.
#
#   bench/process/run.sh [LUMORA] [--window] [--repeat N] [--json FILE]
#
# LUMORA defaults to build/default/lumora (the optimised preset: cmake --preset default &&
# cmake --build --preset default --target lumora_app). --window also plays the level in a window
# (under xvfb-run when there is no display). Not part of the test suite: figures depend on the
# machine.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
lumora="$root/build/default/lumora"
if [[ $# -gt 0 && "$1" != --* ]]; then
    lumora="$1"
    shift
fi
if [[ ! -x "$lumora" ]]; then
    echo "run.sh: no executable at $lumora (build it first, or pass its path)" >&2
    exit 2
fi
exec /usr/bin/python3 "$root/bench/process/measure.py" "$lumora" "$@"
