#!/usr/bin/env bash
# Whole-process figures of the game: start-up, a level played headless by the scripted driver,
# peak memory (budget 120 MB headless); with --window also the first presented frame and the peak
# memory in a window against a bare SDL window program; times as ratios of the 16.7 ms frame or
# of that anchor.
#
#   bench/process/run.sh [LUMORA] [--window] [--repeat N] [--json FILE]
#
# LUMORA defaults to build/default/lumora (the optimised preset: cmake --preset default &&
# cmake --build --preset default --target lumora_app lumora_bare_window). --window also measures in
# a window (the whole run under one xvfb-run when there is no display, so that every window run
# meets the same X server). Not part of the test suite: figures depend on the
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
if [[ -z "${DISPLAY:-}" ]] && printf '%s\n' "$@" | grep -qx -- --window; then
    exec xvfb-run -a -s "-screen 0 1280x1024x24" /usr/bin/python3 "$root/bench/process/measure.py" "$lumora" "$@"
fi
exec /usr/bin/python3 "$root/bench/process/measure.py" "$lumora" "$@"
